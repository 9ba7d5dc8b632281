#include "UdsIOUtils.h"

#include "UdsErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

#include <climits>

namespace {

bool IsRunningProgram(const QString &FileName)
{
    const QString Own = QCoreApplication::applicationFilePath();
    return !Own.isEmpty() && QFileInfo(FileName).canonicalFilePath() == QFileInfo(Own).canonicalFilePath();
}

} // namespace

QString TdsIOUtils::GetVersionInfoValue(const QString &FileName, const QString &Key)
{
    if (Key.compare(QLatin1String("FileVersion"), Qt::CaseInsensitive) == 0 && IsRunningProgram(FileName))
        return QCoreApplication::applicationVersion();
    return QString();
}

QString TdsIOUtils::GetFileVersion(const QString &FileName)
{
    return GetVersionInfoValue(FileName, QStringLiteral("FileVersion"));
}

QString TdsIOUtils::ExtractFileNameEx(const QString &FileName)
{
    // A drive ("C:") or a share ("\\server\share") makes ":" a separator too.
    const bool HasDrive = (FileName.size() >= 2 && FileName[1] == u':') || FileName.startsWith(QLatin1String("\\\\"));
    qsizetype Last = qMax(FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u'/'));
    if (HasDrive)
        Last = qMax(Last, FileName.lastIndexOf(u':'));
    return FileName.mid(Last + 1);
}

QString TdsIOUtils::ExtractFileTitle(const QString &FileName, bool WithExtension)
{
    const QString Name = ExtractFileNameEx(FileName);
    if (WithExtension)
        return Name;
    const qsizetype Dot = Name.lastIndexOf(u'.');
    return Dot < 0 ? QString() : Name.left(Dot);
}

bool TdsIOUtils::DeleteFileEx(const QString &FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.exists() && !Info.isSymLink())
        return true;
    if (!Info.isSymLink())
        QFile::setPermissions(FileName, Info.permissions() | QFileDevice::WriteOwner);
    return QFile::remove(FileName);
}

QString TdsIOUtils::EncodeBase64(const QByteArray &Bytes)
{
    return QString::fromLatin1(Bytes.toBase64());
}

QByteArray TdsIOUtils::DecodeBase64(const QString &Text, bool *Ok)
{
    QString Clean = Text;
    Clean.remove(u'\r');
    Clean.remove(u'\n');
    const QByteArray Latin = Clean.toLatin1();
    // A lone last character carries less than a byte: the text was cut.
    const bool Whole = (Latin.size() - Latin.count('=')) % 4 != 1;
    auto Result = QByteArray::fromBase64Encoding(Latin, QByteArray::AbortOnBase64DecodingErrors);
    const bool Decoded = Whole && Result.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    if (Ok)
        *Ok = Decoded;
    return Decoded ? Result.decoded : QByteArray();
}

bool TdsIOUtils::StringToFile(const QByteArray &Bytes, const QString &FileName)
{
    // A read-only file is replaced all the same; it keeps its mode only if the write fails.
    const QFileInfo Info(FileName);
    const QFileDevice::Permissions Original = Info.permissions();
    const bool MadeWritable = Info.exists() && !Info.isWritable()
        && QFile::setPermissions(FileName, Original | QFileDevice::WriteOwner);
    QSaveFile File(FileName);
    const bool Written = File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit();
    if (!Written && MadeWritable)
        QFile::setPermissions(FileName, Original);
    return Written;
}

QByteArray TdsIOUtils::FileToString(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EdsError(QStringLiteral("无法读取文件“%1”：%2").arg(FileName, File.errorString()));
    return File.readAll();
}

QByteArray TdsIOUtils::DecompressString(const QByteArray &Bytes, qsizetype MaxOutput)
{
    z_stream Stream{};
    if (inflateInit(&Stream) != Z_OK)
        throw EdsError(QStringLiteral("无法初始化解压缩。"));
    struct TEnd
    {
        z_stream &Stream;
        ~TEnd() { inflateEnd(&Stream); }
    } End{Stream};

    QByteArray Output;
    char Chunk[16384];
    const char *Next = Bytes.constData();
    qsizetype Left = Bytes.size();
    int Status = Z_OK;
    while (Status != Z_STREAM_END) {
        if (Stream.avail_in == 0 && Left > 0) {
            Stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Next));
            Stream.avail_in = uInt(qMin(Left, qsizetype(UINT_MAX)));
            Next += Stream.avail_in;
            Left -= Stream.avail_in;
        }
        Stream.next_out = reinterpret_cast<Bytef *>(Chunk);
        Stream.avail_out = sizeof Chunk;
        Status = inflate(&Stream, Z_NO_FLUSH);
        // With room for output, no progress means the input ended early.
        if (Status != Z_OK && Status != Z_STREAM_END)
            throw EdsError(Status == Z_BUF_ERROR ? QStringLiteral("压缩数据不完整。")
                                                 : QStringLiteral("压缩数据已损坏：%1").arg(QString::fromLatin1(Stream.msg ? Stream.msg : "")));
        const qsizetype Produced = qsizetype(sizeof Chunk - Stream.avail_out);
        if (Output.size() + Produced > MaxOutput)
            throw EdsError(QStringLiteral("解压后的数据超过 %1 字节的上限。").arg(MaxOutput));
        Output.append(Chunk, Produced);
    }
    return Output;
}
