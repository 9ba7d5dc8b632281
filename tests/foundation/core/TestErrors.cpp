/*
 * Checks that failures reach the user as Chinese texts: SystemErrorText turns errno values and
 * system texts into messages, FileErrorText reads a failed QFile, and ExceptionText turns a caught
 * exception into a message. The file-error test provokes real failures in a temporary folder,
 * arranging an ordinary user, a read-only folder or a small disk where a case needs one, and skips
 * the cases the machine cannot arrange.
 */
#include "TFileRights.h"
#include "TSmallDisk.h"
#include "UdsErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// True when any UTF-16 unit lies in U+4E00 to U+9FFF, the main CJK ideograph block; enough to tell
// a localised text from an English one.
bool HasChinese(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(),
                       [](QChar C) { return C.unicode() >= 0x4e00 && C.unicode() <= 0x9fff; });
}

} // namespace

TEST(SystemErrors, CommonErrorNumbersAreToldInChinese)
{
    const struct
    {
        int Number;
        const char16_t *Told;
    } Cases[] = {
        {ENOENT, u"文件或文件夹不存在"}, {EACCES, u"没有访问权限"},   {ENOSPC, u"磁盘空间已满"},
        {EROFS, u"磁盘是只读的"},        {EDQUOT, u"磁盘配额已用完"}, {ENOMEM, u"内存不足"},
        {EISDIR, u"这是一个文件夹"},     {EMFILE, u"打开的文件过多"},
    };
    for (const auto &C : Cases) {
        const QString Text = TdsErrors::SystemErrorText(C.Number);
        EXPECT_TRUE(Text.startsWith(QString::fromUtf16(C.Told))) << C.Number << ' ' << Text.toStdString();
        // The system's own text follows in brackets for support, whatever language it speaks.
        EXPECT_TRUE(Text.endsWith(u'）')) << Text.toStdString();
    }
    // A number with no Chinese text of its own gets the generic text with the number in it.
    const QString Unknown = TdsErrors::SystemErrorText(4000);
    EXPECT_TRUE(Unknown.startsWith(u"系统错误 4000"_s)) << Unknown.toStdString();
}

// The texts Qt's files give, from real failures.
TEST(SystemErrors, FileErrorsReachTheClerkInChinese)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // Others need search rights on the temporary folder to reach the folders inside it when a case
    // runs as another user.
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | QFileDevice::ExeOther));
    const QString Locked = Dir.filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(Locked));
    // The owner keeps full rights while others may read and enter but not write, so creating a
    // file there fails for another user.
    ASSERT_TRUE(QFile::setPermissions(Locked,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString ReadOnly = Dir.filePath(u"read-only"_s);
    ASSERT_TRUE(QDir().mkpath(ReadOnly));
    const QString DiskFolder = Dir.filePath(u"disk"_s);
    // 256 KB of space, so the 1 MB write of the full-disk case cannot fit.
    TSmallDisk Disk(qint64(256) * 1024, DiskFolder);

    enum TNeeds { Nothing, OrdinaryUser, ReadOnlyFolder, SmallDisk };
    const struct
    {
        const char *Name;
        QString File;
        QIODevice::OpenMode Mode;
        qint64 Write;
        TNeeds Needs;
        const char16_t *Told;
    } Cases[] = {
        {"missing file", Dir.filePath(u"无此文件.txt"_s), QIODevice::ReadOnly, 0, Nothing, u"文件或文件夹不存在"},
        {"missing folder", Dir.filePath(u"无此文件夹/a.txt"_s), QIODevice::WriteOnly, 0, Nothing,
         u"文件或文件夹不存在"},
        {"folder without rights", Locked + u"/a.txt"_s, QIODevice::WriteOnly, 0, OrdinaryUser, u"没有访问权限"},
        {"read-only disk", ReadOnly + u"/a.txt"_s, QIODevice::WriteOnly, 0, ReadOnlyFolder, u"磁盘是只读的"},
        {"full disk", DiskFolder + u"/a.bin"_s, QIODevice::WriteOnly, qint64(1024) * 1024, SmallDisk, u"磁盘空间已满"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::unique_ptr<TOrdinaryUser> User;
        std::unique_ptr<TReadOnlyFolder> Frozen;
        // Cases with no needs always run; the others run only when their helper reports that it
        // could be arranged.
        bool Possible = true;
        if (C.Needs == OrdinaryUser) {
            User = std::make_unique<TOrdinaryUser>();
            Possible = User->IsOrdinary();
        } else if (C.Needs == ReadOnlyFolder) {
            Frozen = std::make_unique<TReadOnlyFolder>(ReadOnly);
            Possible = Frozen->IsMounted();
        } else if (C.Needs == SmallDisk) {
            Possible = Disk.IsMounted();
        }
        if (!Possible) {
            std::cout << "[ SKIPPED  ] " << C.Name << ": cannot be arranged on this machine\n";
            continue;
        }
        QFile File(C.File);
        // A case fails at the open or at any write or flush: 1 MB in 64 KB blocks is 16 writes,
        // and the loop stops at the first short write or failed flush.
        bool Failed = !File.open(C.Mode);
        if (!Failed && C.Write > 0) {
            const QByteArray Block(qsizetype(64) * 1024, 'x');
            for (qint64 Done = 0; !Failed && Done < C.Write; Done += Block.size())
                Failed = File.write(Block) != Block.size() || !File.flush();
        }
        // Every case that runs must fail, or FileErrorText would describe a file without an error.
        ASSERT_TRUE(Failed);
        const QString Text = TdsErrors::FileErrorText(File);
        EXPECT_TRUE(Text.startsWith(QString::fromUtf16(C.Told))) << Text.toStdString();
    }
}

TEST(SystemErrors, TextsThatAreNoSystemErrorStayAsTheyAre)
{
    for (const QString &Text : {u"无法读取"_s, u"Unknown error"_s, QString()})
        EXPECT_EQ(TdsErrors::SystemErrorText(Text), Text);
}

TEST(CaughtExceptions, AFailedAllocationIsToldInChinese)
{
    // Runs the thrower and returns the text for what it threw; a thrower that throws nothing gives
    // a null QString, which no expected text equals.
    const auto TextOf = [](const std::function<void()> &Throw) {
        try {
            Throw();
        } catch (const std::exception &Error) {
            return TdsErrors::ExceptionText(Error);
        }
        return QString();
    };
    const struct
    {
        const char *Name;
        std::function<void()> Throw;
        QString Told;
    } Cases[] = {
        // Qt refuses a size it cannot even compute before it asks for memory.
        {"Qt's own", [] { QByteArray Huge(std::numeric_limits<qsizetype>::max(), 'x'); }, TdsErrors::OutOfMemoryText()},
        {"plain", [] { throw std::bad_alloc(); }, TdsErrors::OutOfMemoryText()},
        {"array length", [] { throw std::bad_array_new_length(); }, TdsErrors::OutOfMemoryText()},
        {"the foundation's", [] { throw EdsError(u"数据库尚未连接。"_s); }, u"数据库尚未连接。"_s},
        {"any other", [] { throw std::runtime_error("some failure"); }, u"some failure"_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TextOf(C.Throw), C.Told) << C.Name;
    // The out-of-memory text must be Chinese and must not show the C++ exception's name.
    EXPECT_TRUE(HasChinese(TdsErrors::OutOfMemoryText()));
    EXPECT_FALSE(TdsErrors::OutOfMemoryText().contains(u"bad_alloc"_s));
}
