#include "UdsIOUtils.h"

#include "UdsErrors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype CopyChunk = qsizetype(1024) * 1024;

QString SystemErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

QString WriteErrorText(int Error, const QString &FileName)
{
    if (Error == ENOSPC || Error == EDQUOT || Error == EFBIG)
        return u"磁盘空间已满，文件“%1”无法完整写入。请清理磁盘或另选一个位置后重试。"_s.arg(FileName);
    return u"无法写入文件“%1”：%2"_s.arg(FileName, SystemErrorText(Error));
}

class TFileHandle
{
public:
    explicit TFileHandle(int Fd) : FFd(Fd) {}
    ~TFileHandle()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;

    int Fd() const { return FFd; }

private:
    int FFd;
};

// A short write is a failure too: the rest is written until the system refuses.
bool WriteAll(int Fd, const char *Data, qint64 Size, int &Error)
{
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, size_t(Size));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            Error = Written < 0 ? errno : ENOSPC;
            return false;
        }
        Data += Written;
        Size -= Written;
    }
    return true;
}

// Reads Fd to its end in chunks, each handed to Take (which may stop the read
// by returning false); false on a read error, with Error set.
bool ReadChunks(int Fd, const std::function<bool(QByteArrayView Chunk)> &Take, int &Error)
{
    QByteArray Buffer(CopyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t Read = ::read(Fd, Buffer.data(), size_t(Buffer.size()));
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0) {
            Error = errno;
            return false;
        }
        if (Read == 0 || !Take(QByteArrayView(Buffer.constData(), Read)))
            return true;
    }
}

// Size and SHA-256 of what Fd holds from its start; false on a read error.
bool ReadDigest(int Fd, qint64 &Size, QByteArray &Digest, int &Error)
{
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    Size = 0;
    const bool Read = ReadChunks(
        Fd,
        [&](QByteArrayView Chunk) {
            Hash.addData(Chunk);
            Size += Chunk.size();
            return true;
        },
        Error);
    Digest = Hash.result();
    return Read;
}

// The copy beside the target until it is renamed over it; removed otherwise.
class TPartFile
{
public:
    explicit TPartFile(const QString &Target)
    {
        const QFileInfo Info(Target);
        QDir Folder(Info.absolutePath());
        // Parts left by a copy that was killed would fill the disk over time.
        const QString Lead = u"."_s + Info.fileName() + u'.';
        for (const QString &Name : Folder.entryList(QDir::Files | QDir::Hidden))
            if (Name.size() == Lead.size() + 6 && Name.startsWith(Lead))
                Folder.remove(Name);
        FName = Folder.filePath(u"."_s + Info.fileName() + u".XXXXXX"_s).toLocal8Bit();
        // mkstemp creates the file owner-only, whatever the umask.
        FCreated = (FFd = mkstemp(FName.data())) >= 0;
    }
    ~TPartFile()
    {
        Close();
        if (FCreated && !FKept)
            ::unlink(FName.constData());
    }
    TPartFile(const TPartFile &) = delete;
    TPartFile &operator=(const TPartFile &) = delete;

    int Fd() const { return FFd; }
    // Close can report a write that failed late.
    bool Close()
    {
        const bool Ok = FFd < 0 || ::close(FFd) == 0;
        FFd = -1;
        return Ok;
    }
    QString Name() const { return QString::fromLocal8Bit(FName); }
    const char *LocalName() const { return FName.constData(); }
    void Keep() { FKept = true; }

private:
    QByteArray FName;
    int FFd = -1;
    bool FCreated = false;
    bool FKept = false;
};

// A rename is only durable once the folder that holds it is synced.
void SyncFolder(const QString &FileName)
{
    const TFileHandle Folder(
        ::open(QFileInfo(FileName).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder.Fd() >= 0)
        ::fsync(Folder.Fd());
}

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

bool TdsIOUtils::MakeOwnerOnly(const QString &FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.exists() || Info.isSymLink())
        return false;
    constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions Permissions = Info.permissions();
    return !(Permissions & Others) || QFile::setPermissions(FileName, Permissions & ~Others);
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
    const bool MadeWritable =
        Info.exists() && !Info.isWritable() && QFile::setPermissions(FileName, Original | QFileDevice::WriteOwner);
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
            throw EdsError(
                Status == Z_BUF_ERROR
                    ? QStringLiteral("压缩数据不完整。")
                    : QStringLiteral("压缩数据已损坏：%1").arg(QString::fromLatin1(Stream.msg ? Stream.msg : "")));
        const qsizetype Produced = qsizetype(sizeof Chunk - Stream.avail_out);
        if (Output.size() + Produced > MaxOutput)
            throw EdsError(QStringLiteral("解压后的数据超过 %1 字节的上限。").arg(MaxOutput));
        Output.append(Chunk, Produced);
    }
    return Output;
}

bool TdsIOUtils::CopyFileWhole(const QString &Source, const QString &Target, QString &ErrorText,
                               const TdsCopyChecks &Checks)
{
    const auto Fails = [&Checks](TdsCopyStep Step) { return Checks.StepFails && Checks.StepFails(Step); };
    const TFileHandle Input(::open(Source.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
    if (Input.Fd() < 0) {
        ErrorText = u"无法读取文件“%1”：%2"_s.arg(Source, SystemErrorText(errno));
        return false;
    }
    TPartFile Part(Target);
    if (Part.Fd() < 0) {
        ErrorText = WriteErrorText(errno, Target);
        return false;
    }
    const QString Failed = u"复制文件“%1”时出错。"_s.arg(Source);
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    qint64 Size = 0;
    int Error = 0;
    bool Written = true;
    const bool Read = ReadChunks(
        Input.Fd(),
        [&](QByteArrayView Chunk) {
            Written = WriteAll(Part.Fd(), Chunk.data(), Chunk.size(), Error);
            if (!Written) {
                ErrorText = WriteErrorText(Error, Target);
                return false;
            }
            if (Fails(csWrite)) {
                Written = false;
                ErrorText = Failed;
                return false;
            }
            Hash.addData(Chunk);
            Size += Chunk.size();
            return true;
        },
        Error);
    if (!Read)
        ErrorText = u"无法读取文件“%1”：%2"_s.arg(Source, SystemErrorText(Error));
    if (!Read || !Written)
        return false;
    if (::fsync(Part.Fd()) != 0 || !Part.Close()) {
        ErrorText = WriteErrorText(errno, Target);
        return false;
    }
    if (Fails(csSync)) {
        ErrorText = Failed;
        return false;
    }

    const TFileHandle Copy(::open(Part.LocalName(), O_RDONLY | O_CLOEXEC));
    qint64 CopySize = -1;
    QByteArray CopyDigest;
    if (Copy.Fd() < 0 || !ReadDigest(Copy.Fd(), CopySize, CopyDigest, Error) || CopySize != Size
        || CopyDigest != Hash.result() || Fails(csVerify)) {
        ErrorText = u"复制出的文件“%1”与原文件不一致，请检查磁盘后重试。"_s.arg(Target);
        return false;
    }
    if (Checks.CheckCopy && !Checks.CheckCopy(Part.Name(), ErrorText))
        return false;

    if (Fails(csReplace)) {
        ErrorText = u"无法替换文件“%1”。"_s.arg(Target);
        return false;
    }
    if (::rename(Part.LocalName(), Target.toLocal8Bit().constData()) != 0) {
        ErrorText = u"无法替换文件“%1”：%2"_s.arg(Target, SystemErrorText(errno));
        return false;
    }
    Part.Keep();
    // The copy is in place; a folder that cannot be synced leaves it there all the same.
    SyncFolder(Target);
    return true;
}
