#include "UdsIOUtils.h"

#include "UdsErrors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype CopyChunk = qsizetype(1024) * 1024;

QString WriteErrorText(int Error, const QString &FileName)
{
    if (Error == ENOSPC || Error == EDQUOT || Error == EFBIG)
        return u"磁盘空间已满，文件“%1”无法完整写入。请清理磁盘或另选一个位置后重试。"_s.arg(FileName);
    return u"无法写入文件“%1”：%2"_s.arg(FileName, TdsErrors::SystemErrorText(Error));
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

// Part files are named ".<target>.~morv-XXXXXX.part": a tail no user gives a
// file, so the clean-up below never takes one of theirs.
const QString PartTag = u".~morv-"_s;
const QString PartEnd = u".part"_s;
constexpr int PartRandomLength = 6;

QString PartLead(const QString &Target)
{
    const QFileInfo Info(Target);
    return QDir(Info.absolutePath()).filePath(u"."_s + Info.fileName() + PartTag);
}

// A part of Target's, or a file that a database engine named after one (its journal).
bool IsPartName(const QString &Name, const QString &LeadName)
{
    if (!Name.startsWith(LeadName))
        return false;
    QStringView Rest = QStringView(Name).mid(LeadName.size());
    if (Rest.size() < PartRandomLength + PartEnd.size())
        return false;
    for (const QChar C : Rest.left(PartRandomLength))
        if (C.unicode() > 127 || !C.isLetterOrNumber())
            return false;
    Rest = Rest.mid(PartRandomLength);
    if (!Rest.startsWith(PartEnd))
        return false;
    Rest = Rest.mid(PartEnd.size());
    return Rest.isEmpty() || Rest == u"-journal" || Rest == u"-wal" || Rest == u"-shm";
}

// Tries fresh part names of Target until Make takes one (Make answers 0 or an errno).
bool MakeUniquePart(const QString &Target, const std::function<int(const QByteArray &Name)> &Make, QByteArray &Name,
                    int &Error)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString Lead = PartLead(Target);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        QString Random;
        for (int I = 0; I < PartRandomLength; ++I)
            Random += QLatin1Char(Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))]);
        Name = (Lead + Random + PartEnd).toLocal8Bit();
        Error = Make(Name);
        if (Error != EEXIST)
            return Error == 0;
    }
    return false;
}

// The new file beside the target until it is renamed over it; removed otherwise.
class TPartFile
{
public:
    // Mode before the umask: a copy of a database is owner-only whatever the umask.
    TPartFile(const QString &Target, mode_t Mode)
    {
        // Parts left by a copy that was killed would fill the disk over time.
        const QString Lead = PartLead(Target);
        const QFileInfo LeadInfo(Lead);
        QDir Folder(LeadInfo.absolutePath());
        for (const QString &Name : Folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (IsPartName(Name, LeadInfo.fileName()))
                Folder.remove(Name);
        // Exclusive and never through a link: whatever stands at a name, it is not written.
        FCreated = MakeUniquePart(
            Target,
            [this, Mode](const QByteArray &Name) {
                FFd = ::open(Name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
                return FFd < 0 ? errno : 0;
            },
            FName, FError);
    }
    ~TPartFile()
    {
        Close();
        if (!FCreated)
            return;
        if (!FKept)
            ::unlink(FName.constData());
        // A check that opened the part as a database may have left its journal.
        for (const char *Companion : {"-journal", "-wal", "-shm"})
            ::unlink((FName + Companion).constData());
    }
    TPartFile(const TPartFile &) = delete;
    TPartFile &operator=(const TPartFile &) = delete;

    int Fd() const { return FFd; }
    int Error() const { return FError; }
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
    int FError = 0;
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

// Renames the finished part over Target, which it then is; false with errno.
bool PutInPlace(TPartFile &Part, const QString &Target)
{
    if (::rename(Part.LocalName(), Target.toLocal8Bit().constData()) != 0)
        return false;
    Part.Keep();
    // The file is in place; a folder that cannot be synced leaves it there all the same.
    SyncFolder(Target);
    return true;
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

bool TdsIOUtils::StringToFile(const QByteArray &Bytes, const QString &FileName, QString *ErrorText)
{
    const auto Fail = [ErrorText](int Error) {
        if (ErrorText)
            *ErrorText = TdsErrors::SystemErrorText(Error);
        return false;
    };
    // A file that stands there keeps its mode (a read-only one is replaced all
    // the same); a link is replaced by the new file, its target left alone.
    struct stat Existing
    {
    };
    const bool ReplacesFile = ::lstat(FileName.toLocal8Bit().constData(), &Existing) == 0 && S_ISREG(Existing.st_mode);
    TPartFile Part(FileName, 0666);
    if (Part.Fd() < 0)
        return Fail(Part.Error());
    int Error = 0;
    if (!WriteAll(Part.Fd(), Bytes.constData(), Bytes.size(), Error))
        return Fail(Error);
    if ((ReplacesFile && ::fchmod(Part.Fd(), Existing.st_mode & 07777) != 0) || ::fsync(Part.Fd()) != 0
        || !Part.Close())
        return Fail(errno);
    if (!PutInPlace(Part, FileName))
        return Fail(errno);
    if (ErrorText)
        ErrorText->clear();
    return true;
}

QByteArray TdsIOUtils::FileToString(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EdsError(QStringLiteral("无法读取文件“%1”：%2").arg(FileName, TdsErrors::FileErrorText(File)));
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
        ErrorText = u"无法读取文件“%1”：%2"_s.arg(Source, TdsErrors::SystemErrorText(errno));
        return false;
    }
    TPartFile Part(Target, 0600);
    if (Part.Fd() < 0) {
        ErrorText = WriteErrorText(Part.Error(), Target);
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
        ErrorText = u"无法读取文件“%1”：%2"_s.arg(Source, TdsErrors::SystemErrorText(Error));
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
    if (Checks.KeptTarget && !KeepAside(Target, *Checks.KeptTarget, ErrorText))
        return false;
    if (!PutInPlace(Part, Target)) {
        ErrorText = u"无法替换文件“%1”：%2"_s.arg(Target, TdsErrors::SystemErrorText(errno));
        if (Checks.KeptTarget)
            DeleteKept(*Checks.KeptTarget);
        return false;
    }
    return true;
}

bool TdsIOUtils::KeepAside(const QString &FileName, QString &Kept, QString &ErrorText)
{
    // A second name of the same file: it is never without one while the new one is tried.
    QByteArray Name;
    int Error = 0;
    const QByteArray Local = FileName.toLocal8Bit();
    if (MakeUniquePart(
            FileName,
            [&Local](const QByteArray &Link) { return ::link(Local.constData(), Link.constData()) == 0 ? 0 : errno; },
            Name, Error)) {
        Kept = QString::fromLocal8Bit(Name);
        return true;
    }
    Kept.clear();
    ErrorText = u"无法保留文件“%1”：%2"_s.arg(FileName, TdsErrors::SystemErrorText(Error));
    return false;
}

bool TdsIOUtils::PutBackKept(const QString &Kept, const QString &FileName)
{
    if (::rename(Kept.toLocal8Bit().constData(), FileName.toLocal8Bit().constData()) != 0)
        return false;
    SyncFolder(FileName);
    return true;
}

void TdsIOUtils::DeleteKept(const QString &Kept)
{
    if (!Kept.isEmpty())
        ::unlink(Kept.toLocal8Bit().constData());
}
