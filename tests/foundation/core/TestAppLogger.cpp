/*
 * Tests the application logger, writing into a temporary folder where neither the log folder nor
 * its parent exists yet. Start gives each logger a fixed clock, so the file names and timestamps
 * in the expected bytes are exact. The tests cover the opening block, the closing line written on
 * destruction, the file name chosen by mode, and the lines handed to a display target. They also
 * cover reloading an existing log, and the two ways of failing: a folder that cannot be made and a
 * write that fails on destruction.
 */
#include "UdsAppLogger.h"
#include "UdsErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One line of 100 dashes ending in CRLF. The logger writes it after its opening line and again
// when it is destroyed.
const QByteArray Dashes = QByteArray(100, '-') + "\r\n";

QByteArray ReadFile(const QString &FileName)
{
    QFile File(FileName);
    // The marker returned for a missing file keeps it from comparing equal to an empty file.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

class AppLogger : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // A logger whose clock reads the given time.
    std::unique_ptr<TdsAppLogger> Start(quint8 Mode, const char *Now, TdsAppLogger::TTarget Target = {},
                                        bool LoadExisting = false)
    {
        // The time is parsed once and captured by value, so every call of the clock returns the
        // same instant.
        const QDateTime Time = QDateTime::fromString(QString::fromLatin1(Now), Qt::ISODate);
        return std::make_unique<TdsAppLogger>(Mode, LogDir, std::move(Target), LoadExisting, [Time] { return Time; });
    }

    QTemporaryDir Dir;
    const QString LogDir = Dir.filePath(u"host/Log"_s); // missing, with a missing parent
};

TEST_F(AppLogger, FirstAndSecondRunOfADayWriteTheirBlocks)
{
    // Mode 1 names the file after the date, so 2026-03-05 gives 20260305.log. LogDir is stored
    // with a trailing slash.
    auto First = Start(1, "2026-03-05T09:07:03");
    EXPECT_EQ(First->LogDir, LogDir + u'/');
    EXPECT_EQ(First->FileName, LogDir + u"/20260305.log"_s);
    const QByteArray FirstBlock = "2026-03-05 09:07:03  Start Logger ...\r\n" + Dashes;
    EXPECT_EQ(ReadFile(First->FileName), FirstBlock);
    First.reset();
    const QString FileName = LogDir + u"/20260305.log"_s;
    // Destroying the logger adds exactly one more line of dashes.
    EXPECT_EQ(ReadFile(FileName), FirstBlock + Dashes);

    Start(1, "2026-03-05T23:59:59").reset();
    // A second run on the same day appends to the same file. Its block starts after an empty line
    // and ends with its own two lines of dashes.
    EXPECT_EQ(ReadFile(FileName),
              FirstBlock + Dashes + "\r\n2026-03-05 23:59:59  Start Logger ...\r\n" + Dashes + Dashes);
}

TEST_F(AppLogger, FileNameFollowsTheMode)
{
    const QString Program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const struct
    {
        quint8 Mode;
        QString Name;
    } Cases[] = {
        {0, Program + u".log"_s},
        {1, u"20261231.log"_s},
        {2, u"todo.log"_s},
        {200, u"todo.log"_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Start(C.Mode, "2026-12-31T12:00:00")->FileName, LogDir + u'/' + C.Name) << int(C.Mode);
}

TEST_F(AppLogger, TargetReceivesTheLinesOfTheOpening)
{
    QStringList Shown;
    auto Logger = Start(2, "2026-01-02T03:04:05", [&](const QStringList &Lines) { Shown = Lines; });
    // The target gets the opening line and the dashes as plain lines, without CRLF.
    EXPECT_EQ(Shown, QStringList({u"2026-01-02 03:04:05  Start Logger ..."_s, QString(100, u'-')}));
}

TEST_F(AppLogger, LoadExistingShowsOldLinesWithoutWritingThemAgain)
{
    ASSERT_TRUE(QDir().mkpath(LogDir));
    const QByteArray Old = "\xD6\xD0\xCE\xC4\r\nold\r\n"; // "中文" in code page 936
    QFile File(LogDir + u"/todo.log"_s);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Old);
    File.close();
    QStringList Shown;
    auto Logger = Start(
        2, "2026-01-02T03:04:05", [&](const QStringList &Lines) { Shown = Lines; }, true);
    // The old bytes are decoded for display and shown first, followed by an empty line. The file
    // keeps them byte for byte, with only the new block appended.
    EXPECT_EQ(Shown.mid(0, 3), QStringList({u"中文"_s, u"old"_s, QString()}));
    EXPECT_EQ(ReadFile(Logger->FileName), Old + "\r\n2026-01-02 03:04:05  Start Logger ...\r\n" + Dashes);
}

TEST_F(AppLogger, FolderThatCannotBeMadeRaises)
{
    QFile Blocker(Dir.filePath(u"host"_s));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly)); // a file where the folder's parent should be
    Blocker.close();
    // A regular file named host stands where the parent folder should be, so host/Log cannot be
    // made and the constructor throws EdsError.
    EXPECT_THROW(Start(1, "2026-01-02T03:04:05"), EdsError);
}

TEST_F(AppLogger, DestructorSwallowsAWriteFailure)
{
    auto Logger = Start(1, "2026-01-02T03:04:05");
    // Removing the folder under a live logger makes its closing write fail. The destructor must
    // not let that failure escape, and it must not make the folder again.
    ASSERT_TRUE(QDir(Dir.filePath(u"host"_s)).removeRecursively());
    EXPECT_NO_THROW(Logger.reset());
    EXPECT_FALSE(QFileInfo::exists(LogDir));
}

} // namespace
