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
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype CopyChunk = qsizetype(1024) * 1024;

QString ReadErrorText(int Error, const QString &FileName)
{
    return u"无法读取文件“%1”：%2"_s.arg(FileName, TdsErrors::SystemErrorText(Error));
}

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

using TAdvance = std::function<void(qint64 Bytes)>;

// Size and SHA-256 of what Fd holds from its start, each chunk told to
// Advance; false on a read error.
bool ReadDigest(int Fd, qint64 &Size, QByteArray &Digest, int &Error, const TAdvance &Advance)
{
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    Size = 0;
    const bool Read = ::lseek(Fd, 0, SEEK_SET) == 0
        && ReadChunks(
                          Fd,
                          [&](QByteArrayView Chunk) {
                              Hash.addData(Chunk);
                              Size += Chunk.size();
                              Advance(Chunk.size());
                              return true;
                          },
                          Error);
    Digest = Hash.result();
    return Read;
}

bool SameFileState(const struct stat &Left, const struct stat &Right)
{
    return Left.st_dev == Right.st_dev && Left.st_ino == Right.st_ino && Left.st_size == Right.st_size
        && Left.st_mtim.tv_sec == Right.st_mtim.tv_sec && Left.st_mtim.tv_nsec == Right.st_mtim.tv_nsec;
}

// The source that Fd reads is still the file at Name as it was opened (Before)
// and holds the bytes that were copied (Digest): a writer that put its time
// back is caught by the second reading, one that replaced the file by its name.
bool SourceUnchanged(int Fd, const QByteArray &Name, const struct stat &Before, const QByteArray &Digest,
                     const TAdvance &Advance)
{
    struct stat Now
    {
    };
    struct stat AtName
    {
    };
    if (::fstat(Fd, &Now) != 0 || ::stat(Name.constData(), &AtName) != 0 || !SameFileState(Now, Before)
        || !SameFileState(AtName, Before))
        return false;
    qint64 Size = 0;
    QByteArray Again;
    int Error = 0;
    return ReadDigest(Fd, Size, Again, Error, Advance) && Again == Digest;
}

// Part files are named ".<target>.~morv-XXXXXX.part": a tail no user gives a
// file, so the clean-up below never takes one of theirs. A file kept aside
// ends in ".kept" instead, which no clean-up takes: it may be the only copy.
const QString PartTag = u".~morv-"_s;
const QString PartEnd = u".part"_s;
const QString KeptEnd = u".kept"_s;
constexpr int PartRandomLength = 6;
constexpr qsizetype DigestLength = 8;

// The longest target name that a part name in Folder holds whole: a part
// name, with the journal that a database engine may name after it
// ("-journal"), must stay within the limit of the folder's file system.
qsizetype PartNameRoom(const QString &Folder)
{
    const long Limit = ::pathconf(Folder.toLocal8Bit().constData(), _PC_NAME_MAX);
    return (Limit > 0 ? qsizetype(Limit) : qsizetype(NAME_MAX)) - (1 + 7 + PartRandomLength + 5 + 8);
}

// A name too long to be held whole in Room bytes: as many of its first
// characters as fit, "~" and the start of its digest, so that two long names
// share no part name.
QString ShortenedName(const QString &Name, const QByteArray &Local, qsizetype Room)
{
    const qsizetype Kept = Room - 1 - DigestLength;
    QString Lead;
    qsizetype Bytes = 0;
    for (const char32_t C : Name.toUcs4()) {
        const QString Character = QString::fromUcs4(&C, 1);
        Bytes += Character.toLocal8Bit().size();
        if (Bytes > Kept)
            break;
        Lead += Character;
    }
    const QByteArray Digest = QCryptographicHash::hash(Local, QCryptographicHash::Sha256).toHex().left(DigestLength);
    return Lead + u'~' + QString::fromLatin1(Digest);
}

QString PartLead(const QString &Target)
{
    const QFileInfo Info(Target);
    const QString Folder = Info.absolutePath();
    const QString Name = Info.fileName();
    const QByteArray Local = Name.toLocal8Bit();
    const qsizetype Room = PartNameRoom(Folder);
    return QDir(Folder).filePath(u"."_s + (Local.size() > Room ? ShortenedName(Name, Local, Room) : Name) + PartTag);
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

// Tries fresh names of Target's that end in End until Make takes one (Make answers 0 or an errno).
bool MakeUniqueName(const QString &Target, const QString &End, const std::function<int(const QByteArray &Name)> &Make,
                    QByteArray &Name, int &Error)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString Lead = PartLead(Target);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        QString Random;
        for (int I = 0; I < PartRandomLength; ++I)
            Random += QLatin1Char(Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))]);
        Name = (Lead + Random + End).toLocal8Bit();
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
    // A second part of the same target made while the first is in use leaves the others be.
    TPartFile(const QString &Target, mode_t Mode, bool CleanUp = true)
    {
        // Parts left by a copy that was killed would fill the disk over time.
        const QFileInfo LeadInfo(PartLead(Target));
        QDir Folder(LeadInfo.absolutePath());
        if (CleanUp)
            for (const QString &Name : Folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (IsPartName(Name, LeadInfo.fileName()))
                    Folder.remove(Name);
        // Exclusive and never through a link: whatever stands at a name, it is not written.
        FCreated = MakeUniqueName(
            Target, PartEnd,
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

// What a writer made of a part by its name must be on the disk before the
// rename; false with errno.
bool SyncWritten(const TPartFile &Part)
{
    const TFileHandle Written(::open(Part.LocalName(), O_RDONLY | O_CLOEXEC));
    return Written.Fd() >= 0 && ::fsync(Written.Fd()) == 0;
}

using TPartWriter = std::function<bool(const QString &PartFile, QString &ErrorText)>;

// A new, empty part file of Target that Write has filled by its name, on the
// disk; none, with ErrorText, when that failed (and no part is left).
std::unique_ptr<TPartFile> WrittenPart(const QString &Target, mode_t Mode, bool CleanUp, const TPartWriter &Write,
                                       QString &ErrorText)
{
    auto Part = std::make_unique<TPartFile>(Target, Mode, CleanUp);
    if (Part->Fd() < 0) {
        ErrorText = WriteErrorText(Part->Error(), Target);
        return nullptr;
    }
    Part->Close();
    if (!Write(Part->Name(), ErrorText))
        return nullptr;
    if (!SyncWritten(*Part)) {
        ErrorText = WriteErrorText(errno, Target);
        return nullptr;
    }
    return Part;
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

// Gives the finished part Target's name only while no file stands there;
// false with errno, EEXIST when one does.
bool PutInPlaceNew(TPartFile &Part, const QString &Target)
{
    const QByteArray Name = Target.toLocal8Bit();
    if (::renameat2(AT_FDCWD, Part.LocalName(), AT_FDCWD, Name.constData(), RENAME_NOREPLACE) != 0) {
        // A file system without the flag: a second name, then the part's taken away.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        if (::link(Part.LocalName(), Name.constData()) != 0)
            return false;
        ::unlink(Part.LocalName());
    }
    Part.Keep();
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

qint64 TdsIOUtils::FreeSpace(const QString &Folder)
{
    struct statvfs Info
    {
    };
    if (::statvfs(Folder.toLocal8Bit().constData(), &Info) != 0)
        return -1;
    return qint64(Info.f_bavail) * qint64(Info.f_frsize);
}

QString TdsIOUtils::SizeText(qint64 Bytes)
{
    constexpr double Mega = 1024.0 * 1024.0;
    const double MB = double(Bytes) / Mega;
    if (MB >= 1024)
        return u"%1 GB"_s.arg(MB / 1024, 0, 'f', 1);
    return u"%1 MB"_s.arg(MB, 0, 'f', MB < 10 ? 1 : 0);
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
    if (Checks.SourceChanged)
        *Checks.SourceChanged = false;
    const QByteArray SourceName = Source.toLocal8Bit();
    const TFileHandle Input(::open(SourceName.constData(), O_RDONLY | O_CLOEXEC));
    struct stat Before
    {
    };
    if (Input.Fd() < 0 || ::fstat(Input.Fd(), &Before) != 0) {
        ErrorText = ReadErrorText(errno, Source);
        return false;
    }
    TPartFile Part(Target, 0600);
    if (Part.Fd() < 0) {
        ErrorText = WriteErrorText(Part.Error(), Target);
        return false;
    }
    // Copied, read back and the source read again.
    const qint64 Total = qint64(Before.st_size) * 3;
    qint64 Done = 0;
    const TAdvance Advance = [&](qint64 Bytes) {
        Done += Bytes;
        if (Checks.Progress)
            Checks.Progress(Done, Total);
    };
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
            Advance(Chunk.size());
            return true;
        },
        Error);
    if (!Read)
        ErrorText = ReadErrorText(Error, Source);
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
    if (Copy.Fd() < 0 || !ReadDigest(Copy.Fd(), CopySize, CopyDigest, Error, Advance) || CopySize != Size
        || CopyDigest != Hash.result() || Fails(csVerify)) {
        ErrorText = u"复制出的文件“%1”与原文件不一致，请检查磁盘后重试。"_s.arg(Target);
        return false;
    }
    if (!SourceUnchanged(Input.Fd(), SourceName, Before, CopyDigest, Advance)) {
        ErrorText = u"文件“%1”在复制过程中被改动，请重新复制。"_s.arg(Source);
        if (Checks.SourceChanged)
            *Checks.SourceChanged = true;
        return false;
    }
    if (Checks.CheckCopy && !Checks.CheckCopy(Part.Name(), ErrorText))
        return false;
    std::unique_ptr<TPartFile> Made;
    if (Checks.MakeReplacement) {
        // Beside the copy that it is made from: the copy's part is not cleaned up.
        Made = WrittenPart(
            Target, 0600, false,
            [&](const QString &MadeFile, QString &Error) {
                return Checks.MakeReplacement(Part.Name(), MadeFile, Error);
            },
            ErrorText);
        if (!Made)
            return false;
    }

    if (Fails(csReplace)) {
        ErrorText = u"无法替换文件“%1”。"_s.arg(Target);
        return false;
    }
    if (Checks.KeptTarget && !KeepAside(Target, *Checks.KeptTarget, ErrorText))
        return false;
    if (!PutInPlace(Made ? *Made : Part, Target)) {
        ErrorText = u"无法替换文件“%1”：%2"_s.arg(Target, TdsErrors::SystemErrorText(errno));
        if (Checks.KeptTarget)
            DeleteKept(*Checks.KeptTarget);
        return false;
    }
    return true;
}

bool TdsIOUtils::CreateFileWhole(const QString &FileName,
                                 const std::function<bool(const QString &PartFile, QString &ErrorText)> &Write,
                                 QString &ErrorText)
{
    const std::unique_ptr<TPartFile> Part = WrittenPart(FileName, 0666, true, Write, ErrorText);
    if (!Part)
        return false;
    if (!PutInPlaceNew(*Part, FileName)) {
        ErrorText = errno == EEXIST
            ? u"文件“%1”已经存在，不能覆盖。"_s.arg(FileName)
            : u"无法把“%1”改名为“%2”：%3"_s.arg(Part->Name(), FileName, TdsErrors::SystemErrorText(errno));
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
    if (MakeUniqueName(
            FileName, KeptEnd,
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
