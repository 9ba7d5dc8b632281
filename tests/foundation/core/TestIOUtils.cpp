/*
 * Tests TdsIOUtils. Covered are file-name splitting for Windows and Unix paths, Base64 without
 * line breaks, and zlib inflation that throws EdsError on damaged or oversized streams. Also
 * covered are whole-file writes and copies that go through hidden part files beside the target,
 * replacing links instead of writing through them, keeping replaced files aside on request, and
 * putting them back. Compress and WriteFile build inputs. Each fixture test runs in its own
 * temporary directory.
 */
#include "UdsErrors.h"
#include "UdsIOUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// compressBound gives the largest possible output size. compress overwrites Size with the real
// length, and the buffer is shrunk to it. A zlib failure is reported through EXPECT but the buffer
// is still returned.
QByteArray Compress(const QByteArray &Bytes)
{
    uLongf Size = compressBound(uLong(Bytes.size()));
    QByteArray Out(qsizetype(Size), Qt::Uninitialized);
    EXPECT_EQ(compress(reinterpret_cast<Bytef *>(Out.data()), &Size, reinterpret_cast<const Bytef *>(Bytes.constData()),
                       uLong(Bytes.size())),
              Z_OK);
    Out.resize(qsizetype(Size));
    return Out;
}

// ASSERT_TRUE in a void helper returns from the helper only. QFile closes the file when it goes
// out of scope.
void WriteFile(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

} // namespace

// The title without extension drops only the last dot part, so "b.c.mdb" gives "b.c", and a name
// with no dot gives an empty title. Asking for the title with extension returns the whole name. A
// path ending in a separator has an empty name.
TEST(IOUtils, FileNameParts)
{
    const struct
    {
        const char *FileName;
        const char *Name;
        const char *Title;
    } Cases[] = {
        {"C:\\a\\b.c.mdb", "b.c.mdb", "b.c"},
        {"C:\\a\\readme", "readme", ""},
        {"C:b.txt", "b.txt", "b"}, // a drive without a folder
        {"\\\\server\\share\\x.doc", "x.doc", "x"},
        {"a\\b.txt", "b.txt", "b"},
        {"b.txt", "b.txt", "b"},
        {"/home/u/a:b.txt", "a:b.txt", "a:b"}, // ":" is no separator without a drive
        {"/home/u/Help.chm", "Help.chm", "Help"},
        {"dir/", "", ""},
    };
    for (const auto &C : Cases) {
        const QString FileName = QString::fromUtf8(C.FileName);
        EXPECT_EQ(TdsIOUtils::ExtractFileNameEx(FileName), QString::fromUtf8(C.Name)) << C.FileName;
        EXPECT_EQ(TdsIOUtils::ExtractFileTitle(FileName, false), QString::fromUtf8(C.Title)) << C.FileName;
        EXPECT_EQ(TdsIOUtils::ExtractFileTitle(FileName, true), QString::fromUtf8(C.Name)) << C.FileName;
    }
}

// Standard alphabet with "=" padding. Each text decodes back to its bytes, with Ok set to true.
TEST(IOUtils, Base64)
{
    const struct
    {
        QByteArray Bytes;
        const char *Text;
    } Cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"qelwomd", "cWVsd29tZA=="},
        {"\xd6\xd0\xce\xc4", "1tDOxA=="},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(TdsIOUtils::EncodeBase64(C.Bytes), QString::fromLatin1(C.Text)) << C.Text;
        bool Ok = false;
        EXPECT_EQ(TdsIOUtils::DecodeBase64(QString::fromLatin1(C.Text), &Ok), C.Bytes) << C.Text;
        EXPECT_TRUE(Ok) << C.Text;
    }
}

// char(I * 7) wraps around, so the 300 bytes cover many values. Wrapping the text every 76
// characters with any of three break styles decodes to the same bytes.
TEST(IOUtils, Base64LineBreaksAreIgnoredAndNeverWritten)
{
    QByteArray Bytes;
    for (int I = 0; I < 300; ++I)
        Bytes += char(I * 7);
    const QString Text = TdsIOUtils::EncodeBase64(Bytes);
    EXPECT_FALSE(Text.contains(u'\n'));
    for (const char *Break : {"\r\n", "\n\r", "\n"}) {
        QString Wrapped;
        for (qsizetype I = 0; I < Text.size(); I += 76)
            Wrapped += Text.mid(I, 76) + QLatin1String(Break);
        bool Ok = false;
        EXPECT_EQ(TdsIOUtils::DecodeBase64(Wrapped, &Ok), Bytes);
        EXPECT_TRUE(Ok);
    }
}

// Ok starts true so the test sees it cleared. A bad character, an inner space, a single character,
// data after padding and non-ASCII text all give empty bytes.
TEST(IOUtils, Base64RefusesWhatIsNotBase64)
{
    for (const char *Text : {"Zm9v!", "Zm 9v", "Z", "Zg==Zg==", "中文"}) {
        bool Ok = true;
        EXPECT_EQ(TdsIOUtils::DecodeBase64(QString::fromUtf8(Text), &Ok), QByteArray()) << Text;
        EXPECT_FALSE(Ok) << Text;
    }
}

namespace {

// Larger than one output chunk, and not all alike, so that a damaged byte shows.
QByteArray VariedText()
{
    QByteArray Plain;
    for (int I = 0; I < 20000; ++I)
        Plain += QByteArray::number(I * 7919 % 10007) + ',';
    return Plain;
}

} // namespace

// A cap equal to the inflated size is accepted, so the limit is inclusive. An empty input
// compresses to a valid stream that inflates to nothing.
TEST(IOUtils, InflateAWholeStream)
{
    const QByteArray Plain = VariedText();
    EXPECT_EQ(TdsIOUtils::DecompressString(Compress(Plain)), Plain);
    EXPECT_EQ(TdsIOUtils::DecompressString(Compress(Plain), Plain.size()), Plain); // exactly at the cap
    EXPECT_EQ(TdsIOUtils::DecompressString(Compress(QByteArray())), QByteArray());
}

// Damaged flips bits in the middle of the stream. BadChecksum flips the last byte, which lies in
// the Adler-32 trailer of a zlib stream. mid(2) drops the two-byte zlib header. The last case
// compresses to a small stream that would inflate one byte past the default cap.
TEST(IOUtils, InflateFailsCleanlyOnBadStreams)
{
    const QByteArray Plain = VariedText();
    const QByteArray Stream = Compress(Plain);
    QByteArray Damaged = Stream;
    Damaged[Damaged.size() / 2] = char(Damaged[Damaged.size() / 2] ^ 0x55);
    QByteArray BadChecksum = Stream;
    BadChecksum[BadChecksum.size() - 1] = char(BadChecksum[BadChecksum.size() - 1] ^ 1);
    const struct
    {
        const char *What;
        QByteArray Bytes;
        qsizetype Cap;
    } Cases[] = {
        {"empty", QByteArray(), TdsIOUtils::DefaultInflateLimit},
        {"truncated", Stream.left(Stream.size() - 4), TdsIOUtils::DefaultInflateLimit},
        {"half", Stream.left(Stream.size() / 2), TdsIOUtils::DefaultInflateLimit},
        {"not zlib", QByteArray("plain text, not a stream"), TdsIOUtils::DefaultInflateLimit},
        {"raw deflate without header", Stream.mid(2), TdsIOUtils::DefaultInflateLimit},
        {"damaged", Damaged, TdsIOUtils::DefaultInflateLimit},
        {"bad checksum", BadChecksum, TdsIOUtils::DefaultInflateLimit},
        {"over the cap", Stream, Plain.size() - 1},
        {"over the default cap", Compress(QByteArray(TdsIOUtils::DefaultInflateLimit + 1, '\0')),
         TdsIOUtils::DefaultInflateLimit},
    };
    for (const auto &C : Cases)
        EXPECT_THROW(TdsIOUtils::DecompressString(C.Bytes, C.Cap), EdsError) << C.What;
}

// QTemporaryDir removes the directory and its contents when each test's fixture is destroyed.
class IOUtilsFiles : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return FDir.filePath(Name); }

    QTemporaryDir FDir;
};

// sizeof Raw - 1 keeps the embedded NUL and drops only the terminator. A shorter second write
// leaves no old tail, and an empty write leaves a zero-byte file.
TEST_F(IOUtilsFiles, StringToFileWritesExactBytes)
{
    static const char Raw[] = "<BEGIN>\r\n\xd6\xd0\0tail";
    const QByteArray Bytes(Raw, sizeof Raw - 1);
    ASSERT_TRUE(TdsIOUtils::StringToFile(Bytes, Path(u"a.dat"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"a.dat"_s)), Bytes); // no line break added
    ASSERT_TRUE(TdsIOUtils::StringToFile("short", Path(u"a.dat"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"a.dat"_s)), QByteArray("short"));
    ASSERT_TRUE(TdsIOUtils::StringToFile(QByteArray(), Path(u"empty.dat"_s)));
    EXPECT_EQ(QFileInfo(Path(u"empty.dat"_s)).size(), 0);
}

// The read-only target is replaced, and afterwards the folder holds only it.
TEST_F(IOUtilsFiles, StringToFileReplacesAReadOnlyFile)
{
    WriteFile(Path(u"ro.dat"_s), "old");
    QFile::setPermissions(Path(u"ro.dat"_s), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(TdsIOUtils::StringToFile("new", Path(u"ro.dat"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"ro.dat"_s)), QByteArray("new"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{u"ro.dat"_s}); // no temporary left behind
}

// A missing parent folder or a target that is a folder makes the write return false, and the
// folder stays.
TEST_F(IOUtilsFiles, StringToFileReportsWhatItCannotWrite)
{
    EXPECT_FALSE(TdsIOUtils::StringToFile("x", Path(u"missing/a.dat"_s)));
    QDir(FDir.path()).mkdir(u"folder"_s);
    EXPECT_FALSE(TdsIOUtils::StringToFile("x", Path(u"folder"_s))); // a folder is not replaced
    EXPECT_TRUE(QFileInfo(Path(u"folder"_s)).isDir());
}

// Each case recreates Temp/ImportResult.txt as a symbolic link. After the write it is a regular
// file holding the new bytes. The link's target keeps its content, the missing target is not
// created, and Temp holds no other entry, hidden ones included.
TEST_F(IOUtilsFiles, StringToFileReplacesALinkAndNeverWritesThroughIt)
{
    // Somebody else's file, outside the folder the program writes to.
    QDir(FDir.path()).mkdir(u"elsewhere"_s);
    QDir(FDir.path()).mkdir(u"Temp"_s);
    const QString Victim = Path(u"elsewhere/victim.txt"_s);
    const QString Missing = Path(u"elsewhere/created.txt"_s);
    WriteFile(Victim, "not yours");
    const struct
    {
        const char *Name;
        QString LinkTo;
    } Cases[] = {
        {"a link to a file", Victim},
        {"a link to a file that does not exist yet", Missing},
        {"a link to itself", Path(u"Temp/ImportResult.txt"_s)},
    };
    for (const auto &C : Cases) {
        const QString Name = Path(u"Temp/ImportResult.txt"_s);
        QFile::remove(Name);
        ASSERT_TRUE(QFile::link(C.LinkTo, Name)) << C.Name;
        ASSERT_TRUE(TdsIOUtils::StringToFile("result", Name)) << C.Name;
        EXPECT_FALSE(QFileInfo(Name).isSymLink()) << C.Name;
        EXPECT_EQ(TdsIOUtils::FileToString(Name), QByteArray("result")) << C.Name;
        EXPECT_EQ(TdsIOUtils::FileToString(Victim), QByteArray("not yours")) << C.Name;
        EXPECT_FALSE(QFileInfo::exists(Missing)) << C.Name;
        EXPECT_EQ(QDir(Path(u"Temp"_s)).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{u"ImportResult.txt"_s})
            << C.Name;
    }
}

// Only the part file shaped like the writer's own leftover beside a.dat is removed. The three
// look-alike names stay byte for byte.
TEST_F(IOUtilsFiles, StringToFileLeavesTheUsersFilesBesideIt)
{
    const QStringList Theirs = {u".a.dat.notes1"_s, u".a.dat.XXXXXX"_s, u".a.dat.~morv-abc.part"_s};
    for (const QString &Name : Theirs)
        WriteFile(Path(Name), Name.toUtf8());
    WriteFile(Path(u".a.dat.~morv-Q1w2E3.part"_s), "left by a killed write");
    ASSERT_TRUE(TdsIOUtils::StringToFile("x", Path(u"a.dat"_s)));
    QStringList Expected = Theirs;
    Expected << u"a.dat"_s;
    Expected.sort();
    QStringList Present = QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
    Present.sort();
    EXPECT_EQ(Present, Expected);
    for (const QString &Name : Theirs)
        EXPECT_EQ(TdsIOUtils::FileToString(Path(Name)), Name.toUtf8()) << Name.toStdString();
}

// With KeptTarget set, the old target is moved aside under a hidden name starting
// ".live.db.~morv-" and its path is reported. A later StringToFile leaves it alone. PutBackKept
// restores its bytes to the target and takes the kept name away, leaving only the two real files.
TEST_F(IOUtilsFiles, AKeptFileGoesBackByteForByte)
{
    WriteFile(Path(u"live.db"_s), "the old one");
    QString Kept;
    QString ErrorText;
    TdsCopyChecks Checks;
    Checks.KeptTarget = &Kept;
    WriteFile(Path(u"new.db"_s), "the new one");
    ASSERT_TRUE(TdsIOUtils::CopyFileWhole(Path(u"new.db"_s), Path(u"live.db"_s), ErrorText, Checks))
        << ErrorText.toStdString();
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"live.db"_s)), QByteArray("the new one"));
    EXPECT_EQ(TdsIOUtils::FileToString(Kept), QByteArray("the old one"));
    EXPECT_TRUE(QFileInfo(Kept).fileName().startsWith(u".live.db.~morv-"_s)) << Kept.toStdString();
    // The next write through a part file of the same target leaves it be: it may be the only copy.
    ASSERT_TRUE(TdsIOUtils::StringToFile("newer still", Path(u"live.db"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Kept), QByteArray("the old one"));
    ASSERT_TRUE(TdsIOUtils::PutBackKept(Kept, Path(u"live.db"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"live.db"_s)), QByteArray("the old one"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"live.db"_s, u"new.db"_s}));
}

// U+7A0E takes three bytes in UTF-8, so the names test the 255-byte limit exactly. The third name
// shares its first 84 characters with the second. Part and kept names stay within 255 bytes and
// keep the shape checked below.
TEST_F(IOUtilsFiles, NamesAsLongAsTheFileSystemTakesAreWrittenThroughPartFiles)
{
    // 3 bytes a character: 78 of them and ".pdf" make 238 bytes, 85 make 255.
    const QString Longest = QString(85, QChar(0x7a0e));
    const QString Names[] = {QString(78, QChar(0x7a0e)) + u".pdf"_s, Longest, Longest.left(84) + u"甲"_s};
    ASSERT_EQ(Names[0].toUtf8().size(), 238);
    ASSERT_EQ(Names[1].toUtf8().size(), 255);
    WriteFile(Path(u"source.bin"_s), "copied");
    QStringList Kept;
    for (const QString &Name : Names) {
        SCOPED_TRACE(Name.toUtf8().size());
        QString ErrorText;
        ASSERT_TRUE(TdsIOUtils::StringToFile("written", Path(Name), &ErrorText)) << ErrorText.toStdString();
        EXPECT_EQ(TdsIOUtils::FileToString(Path(Name)), QByteArray("written"));
        TdsCopyChecks Checks;
        QString Aside;
        Checks.KeptTarget = &Aside;
        ASSERT_TRUE(TdsIOUtils::CopyFileWhole(Path(u"source.bin"_s), Path(Name), ErrorText, Checks))
            << ErrorText.toStdString();
        EXPECT_EQ(TdsIOUtils::FileToString(Path(Name)), QByteArray("copied"));
        // The old file kept under a name of the part names' shape, which the file system takes too.
        const QString AsideName = QFileInfo(Aside).fileName();
        EXPECT_EQ(TdsIOUtils::FileToString(Aside), QByteArray("written"));
        EXPECT_LE(AsideName.toUtf8().size(), 255);
        EXPECT_TRUE(AsideName.startsWith(u'.') && AsideName.contains(u".~morv-"_s) && AsideName.endsWith(u".kept"_s))
            << AsideName.toStdString();
        Kept << Aside;
    }
    // A part that a killed write left beside each of the two 255-byte names.
    QStringList Left;
    // Only the two 255-byte names are used; chopping 5 characters turns ".kept" into ".part".
    for (const QString &Aside : Kept.mid(1)) {
        Left << Aside.chopped(5) + u".part"_s;
        WriteFile(Left.back(), "left");
    }
    // The next write takes away the part left beside its own target only,
    // though the two names share their first 84 characters, and no kept file.
    ASSERT_TRUE(TdsIOUtils::StringToFile("again", Path(Names[1])));
    EXPECT_FALSE(QFileInfo::exists(Left[0]));
    EXPECT_TRUE(QFileInfo::exists(Left[1]));
    for (const QString &Aside : Kept)
        EXPECT_TRUE(QFileInfo::exists(Aside)) << Aside.toStdString();
}

// CreateFileWhole hands the maker a part file path and moves the part into place only if the
// target is still absent. Here a file appears meanwhile, so the call returns false with the
// message checked below, keeps the other file's bytes and leaves no part behind.
TEST_F(IOUtilsFiles, ACreatedFileNeverReplacesOneThatCameMeanwhile)
{
    QString ErrorText;
    const auto Made = [](const QString &PartFile, QString &) { return TdsIOUtils::StringToFile("made", PartFile); };
    ASSERT_TRUE(TdsIOUtils::CreateFileWhole(Path(u"new.db"_s), Made, ErrorText)) << ErrorText.toStdString();
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"new.db"_s)), QByteArray("made"));

    // Another writer puts a file at the name while the part is being filled.
    const auto Race = [this](const QString &PartFile, QString &) {
        WriteFile(Path(u"raced.db"_s), "theirs");
        return TdsIOUtils::StringToFile("ours", PartFile);
    };
    EXPECT_FALSE(TdsIOUtils::CreateFileWhole(Path(u"raced.db"_s), Race, ErrorText));
    EXPECT_EQ(ErrorText, u"文件“%1”已经存在，不能覆盖。"_s.arg(Path(u"raced.db"_s)));
    EXPECT_EQ(TdsIOUtils::FileToString(Path(u"raced.db"_s)), QByteArray("theirs"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"new.db"_s, u"raced.db"_s}));
}

TEST_F(IOUtilsFiles, FileToStringOfAMissingFileRaises)
{
    EXPECT_THROW(TdsIOUtils::FileToString(Path(u"missing.vqk"_s)), EdsError);
}

// A read-only file is removed, and a missing file also counts as success. A folder is refused.
TEST_F(IOUtilsFiles, DeleteFileEx)
{
    WriteFile(Path(u"ro.txt"_s), "x");
    QFile::setPermissions(Path(u"ro.txt"_s), QFileDevice::ReadOwner);
    EXPECT_TRUE(TdsIOUtils::DeleteFileEx(Path(u"ro.txt"_s)));
    EXPECT_FALSE(QFile::exists(Path(u"ro.txt"_s)));
    EXPECT_TRUE(TdsIOUtils::DeleteFileEx(Path(u"missing.txt"_s)));
    QDir(FDir.path()).mkdir(u"folder"_s);
    EXPECT_FALSE(TdsIOUtils::DeleteFileEx(Path(u"folder"_s)));
}

// The running program's version comes from applicationVersion, restored right after. Other files,
// and every version-info value such as CompanyName, give empty text.
TEST(IOUtils, OnlyTheRunningProgramHasAVersion)
{
    const QString Saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4.1"));
    EXPECT_EQ(TdsIOUtils::GetFileVersion(QCoreApplication::applicationFilePath()), QStringLiteral("3.1.4.1"));
    QCoreApplication::setApplicationVersion(Saved);
    EXPECT_EQ(TdsIOUtils::GetVersionInfoValue(QCoreApplication::applicationFilePath(), u"CompanyName"_s), QString());
    EXPECT_EQ(TdsIOUtils::GetFileVersion(QStringLiteral("/bin/sh")), QString());
    EXPECT_EQ(TdsIOUtils::GetFileVersion(QStringLiteral("/nonexistent/MORV")), QString());
}
