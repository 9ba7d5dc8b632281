/*
 * Tests TdsSysUtils: version texts, opening a document through a replaceable opener or the
 * desktop's xdg-open, starting a detached program that reads its input from a pipe, and forcing
 * owner-only permissions on new files. Dialogs are caught by TScriptedDialogs and the desktop
 * opener is faked by TFakeDesktopOpener, so the message text, caption and kind can be compared.
 * Tests that change process state restore it: the application version, the document opener, PATH
 * and the umask.
 */
#include "TFakeDesktopOpener.h"
#include "TScriptedDialogs.h"
#include "UdsSysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Kind 0 gives the major number with a two-digit minor, kind 1 three parts, and kind 2 or any
// other kind all four. The version is restored before the file checks so that later tests see the
// original.
TEST(SysUtils, VersionTextsByKind)
{
    const QString Saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0.1"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(0), QStringLiteral("2.00"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(1), QStringLiteral("2.0.0"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(2), QStringLiteral("2.0.0.1"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(7), QStringLiteral("2.0.0.1"));
    QCoreApplication::setApplicationVersion(Saved);
    for (int Kind : {0, 1, 2})
        EXPECT_EQ(TdsSysUtils::GetFileVersionText(QStringLiteral("/bin/sh"), Kind), QString()) << Kind;
}

// Installs a recording opener for each test, so OpenDocument's calls can be inspected without
// launching anything.
class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this to append each call to Opened and reports success by returning
        // true.
        TdsSysUtils::SetDocumentOpener([this](const QString &FileName, bool Maximized) {
            Opened.append({FileName, Maximized});
            return true;
        });
    }
    // Clears the opener so no later call reaches a lambda bound to this destroyed fixture.
    void TearDown() override { TdsSysUtils::SetDocumentOpener(nullptr); }

    QList<QPair<QString, bool>> Opened;
    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
};

TEST_F(OpenDocumentTest, AnExistingFileGoesToTheOpener)
{
    const QString FileName = Dir.filePath(QStringLiteral("Help.chm"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    // The maximized flag must reach the opener unchanged along with the full path.
    TdsSysUtils::OpenDocument(FileName, true);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], qMakePair(FileName, true));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(OpenDocumentTest, AFailedOpenerIsToldWithTheFileToOpenByHand)
{
    const QString FileName = Dir.filePath(QStringLiteral("ImportResult.txt"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    // Replaces the fixture's opener with one that fails, which must produce an error dialog
    // quoting the full path.
    TdsSysUtils::SetDocumentOpener([](const QString &, bool) { return false; });
    TdsSysUtils::OpenDocument(FileName, false);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("无法打开文件“%1”，请用能显示它的程序打开该文件。").arg(FileName));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}

TEST_F(OpenDocumentTest, AMissingFileIsReportedByName)
{
    // A missing file is reported by its bare name, not its path, under the caption shown in the
    // check below, and never reaches the opener.
    TdsSysUtils::OpenDocument(Dir.filePath(QStringLiteral("Help.chm")), true);
    // A folder is refused like a missing file, giving the second dialog.
    TdsSysUtils::OpenDocument(Dir.path(), false); // a folder is no document
    EXPECT_TRUE(Opened.isEmpty());
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("帮助文件“Help.chm”不存在！"));
    EXPECT_EQ(Dialogs.Shown[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}

// The desktop's opener is asked for real: xdg-open tells by its exit status whether it found a
// program for the file, and a failure is told with the file's whole path.
TEST(DesktopOpener, AFileNoProgramOpensIsToldWithItsPath)
{
    // The file exists, so only the opener's result decides whether a dialog appears.
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("Help.html"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    const QString Unopened = QStringLiteral("无法打开文件“%1”，请用能显示它的程序打开该文件。").arg(FileName);
    // ExitCode and Seconds set how the fake xdg-open exits and how long it takes. Told says
    // whether the unopened message must appear.
    const struct
    {
        const char *Name;
        int ExitCode;
        int Seconds;
        bool Told;
    } Cases[] = {
        {"opened", 0, 0, false},
        {"no program for the file", 3, 0, true},
        {"the program failed", 4, 0, true},
        {"still opening after a while", 0, 5, false},
    };
    for (const auto &C : Cases) {
        TScriptedDialogs Dialogs;
        // A fresh fake and dialog catcher for each case keep calls and messages from carrying
        // over.
        const TFakeDesktopOpener Opener(C.ExitCode, C.Seconds);
        TdsSysUtils::OpenDocument(FileName, true);
        EXPECT_EQ(Opener.Files(), QStringList{FileName}) << C.Name;
        EXPECT_EQ(Dialogs.Texts(), C.Told ? QStringList{Unopened} : QStringList()) << C.Name;
    }
    // PATH is pointed at the temporary folder, which holds no xdg-open, then restored right after
    // the call and before the check.
    const QByteArray Path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Dir.path()));
    TScriptedDialogs Dialogs;
    TdsSysUtils::OpenDocument(FileName, true);
    qputenv("PATH", Path);
    EXPECT_EQ(Dialogs.Texts(), QStringList{Unopened}) << "no xdg-open at all";
}

// A real detached start: the input waits on the program's standard input and
// nowhere on its command line.
TEST(StartProgram, HandsItsInputOnThroughAPipeOnStandardInput)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // cat copies standard input to input.part, the arguments are recorded, and mv renames the file
    // last, so "input" appears only once complete.
    const QString Script = QStringLiteral("cat > input.part; echo \"$0 $*\" > arguments; mv input.part input");
    // The newline and control byte show the input passes through byte for byte.
    const QByteArray Input("pbkdf2-sha256$1000$c2FsdA==$ZGlnZXN0\n\x01 end");
    // "a" becomes $0 of the script, so the arguments file holds it and nothing from Input.
    ASSERT_TRUE(TdsSysUtils::StartProgram(QStringLiteral("/bin/sh"),
                                          {QStringLiteral("-c"), Script, QStringLiteral("a")}, Dir.path(), Input));
    QFile Received(Dir.filePath(QStringLiteral("input")));
    // Polls for up to 500 × 10 ms = 5 s, since the start is detached and returns before the script
    // finishes.
    for (int Tries = 0; Tries < 500 && !Received.exists(); ++Tries)
        QThread::msleep(10);
    ASSERT_TRUE(Received.open(QIODevice::ReadOnly));
    EXPECT_EQ(Received.readAll(), Input);
    QFile Arguments(Dir.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(Arguments.open(QIODevice::ReadOnly));
    EXPECT_FALSE(Arguments.readAll().contains("pbkdf2"));

    // A program that does not exist makes StartProgram return false.
    EXPECT_FALSE(TdsSysUtils::StartProgram(Dir.filePath(QStringLiteral("missing")), {}, Dir.path(), Input));
}

TEST(RestrictNewFiles, MakesNewFilesAndFoldersOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // umask(0) would otherwise let new files keep every permission bit. The old mask is returned
    // and restored after the files are made.
    const mode_t Before = umask(0);
    TdsSysUtils::RestrictNewFiles();
    QFile File(Dir.filePath(QStringLiteral("new")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder")));
    umask(Before);
    const auto Mode = [](const QString &Path) {
        struct stat Info
        {
        };
        // Masking with 07777 keeps the permission bits and drops the file-type bits, and a failed
        // stat gives 0.
        return stat(Path.toLocal8Bit().constData(), &Info) == 0 ? Info.st_mode & 07777 : 0;
    };
    EXPECT_EQ(Mode(File.fileName()), 0600u);
    EXPECT_EQ(Mode(Dir.filePath(QStringLiteral("folder"))), 0700u);
}
