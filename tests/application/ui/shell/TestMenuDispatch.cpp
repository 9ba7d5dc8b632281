/*
 * Tests the main window's menu dispatch: MenuItem_Click with a code opens a modal window, runs
 * backup or restore, or opens help. The THostTest fixture supplies GlobalState and the scripted
 * Dialogs. SetUp logs in as "sa" and swaps the document opener for one that records file names.
 * WindowOf reports which modal dialog a code opened by closing it from inside its event loop. The
 * last test checks the command registry directly, without a window.
 */
#include "THostFolder.h"
#include "UHelpFile.h"
#include "UMainForm.h"
#include "UUserManageBiz.h"
#include "UdsSysUtils.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class MenuDispatchTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        ASSERT_TRUE(TUserManageBiz().LoadUser(u"sa"_s, *GlobalState->UserInfo));
        // The replacement opener records each file and requires that it be opened maximized.
        // Returning true reports success to the caller.
        TdsSysUtils::SetDocumentOpener([this](const QString &FileName, bool Maximized) {
            Opened << FileName;
            EXPECT_TRUE(Maximized);
            return true;
        });
    }
    void TearDown() override
    {
        // Reset before the base teardown, because the installed lambda captures this fixture,
        // which is about to be destroyed.
        TdsSysUtils::SetDocumentOpener({});
        THostTest::TearDown();
    }

    // The class of the modal window that Code opens, closed at once.
    static QString WindowOf(TMainForm &Form, const QString &Code)
    {
        QString ClassName;
        // The zero timer runs inside the modal loop that MenuItem_Click starts. It records the
        // dialog's class and rejects it so the call returns. If no modal window opens, ClassName
        // is still empty when WindowOf returns.
        QTimer::singleShot(0, [&] {
            if (auto *Dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ClassName = QString::fromLatin1(Dialog->metaObject()->className());
                Dialog->reject();
            }
        });
        Form.MenuItem_Click(Code);
        return ClassName;
    }

    QStringList Opened;
};

} // namespace

TEST_F(MenuDispatchTest, EachCodeOpensItsWindow)
{
    TMainForm Form;
    Form.show();
    const struct
    {
        const char *Code;
        const char *Window;
    } Cases[] = {
        {"UR", "TRoleManageForm"},
        {"UU", "TUserManageForm"},
        {"UP", "TChangePasswordForm"},
        {"HA", "TAboutForm"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(WindowOf(Form, QString::fromLatin1(C.Code)), QString::fromLatin1(C.Window)) << C.Code;
    // Unknown codes, the picture-only "ME" among them, do nothing.
    for (const QString &Code : {u"ME"_s, u"ZZ"_s, u""_s, u"ur"_s}) {
        EXPECT_TRUE(WindowOf(Form, Code).isEmpty()) << Code.toStdString();
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Code.toStdString();
        EXPECT_TRUE(Form.isVisible());
    }
}

TEST_F(MenuDispatchTest, BackupAndRestoreRunFromTheMenuAndOnlyASuccessfulRestoreLogsInAnew)
{
    TMainForm Form;
    Form.show();
    // With FileNames empty the save dialog reads as a cancel, so the backup stops without any box.
    Form.MenuItem_Click(u"SB"_s); // no file chosen
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    const QString Backup = HostDir() + u"b.bak"_s;
    Dialogs.FileNames = {Backup};
    Form.MenuItem_Click(u"SB"_s);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"数据备份成功！"_s});

    // ConfirmBox takes answers from the front of the queue. IDNO declines the restore, so the
    // window stays and no new login is asked for.
    Dialogs.Answers = {IDNO};
    Form.MenuItem_Click(u"SR"_s);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_FALSE(Form.ReloginRequested());

    // With IDYES and a file chosen the restore runs, asks for a new login and hides the main
    // window.
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Backup};
    Form.MenuItem_Click(u"SR"_s);
    EXPECT_EQ(Dialogs.Texts().last(), u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    EXPECT_TRUE(Form.ReloginRequested());
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(MenuDispatchTest, HelpIsOfferedWhenItsFileIsThere)
{
    {
        TMainForm Form;
        Form.show();
        EXPECT_FALSE(Form.findChild<QAction *>(u"miHC"_s)->isEnabled());
        // Dispatching "HC" by code, past the disabled action, still checks for the file and only
        // reports it missing.
        Form.MenuItem_Click(u"HC"_s);
        EXPECT_EQ(Dialogs.Texts(), QStringList{u"帮助文件“Help.html”不存在！"_s});
        EXPECT_TRUE(Opened.isEmpty());
    }
    // An empty file is enough for the help entry to be enabled and opened.
    QFile Help(THelpFile::FileName());
    ASSERT_TRUE(Help.open(QIODevice::WriteOnly));
    Help.close();
    TMainForm Form;
    Form.show();
    EXPECT_TRUE(Form.findChild<QAction *>(u"miHC"_s)->isEnabled());
    Form.findChild<QAction *>(u"miHC"_s)->trigger();
    EXPECT_EQ(Opened, QStringList{HostDir() + u"Help.html"_s});
}

TEST(MenuCommands, EveryCodeOfTheMenuHasItsCommand)
{
    TMenuCommands All;
    // Fills All with every command the menu uses. "ME" has no command, matching its being ignored
    // by dispatch.
    RegisterMenuCommands(All);
    for (const QString &Code : {u"UR"_s, u"UU"_s, u"UP"_s, u"UL"_s, u"UX"_s, u"SB"_s, u"SR"_s, u"HA"_s, u"HC"_s})
        EXPECT_NE(All.Find(Code), nullptr) << Code.toStdString();
    EXPECT_EQ(All.Find(u"ME"_s), nullptr);
}
