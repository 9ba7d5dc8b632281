/*
 * Tests the main window: which menu entries and toolbar buttons the role level enables, menu
 * captions, the status bar, closing and relogin, the about box, and the codes linking entries,
 * buttons and commands. The fixture loads sa as the current user. The rights test then rewrites
 * the role in the global user info and calls RefreshRights to recompute. Entries are found by the
 * object name mi plus a two-letter code, and buttons by tb plus the same code; that code is also
 * each action's data.
 */
#include "THostFolder.h"
#include "UAboutForm.h"
#include "UMainForm.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "dsCoolBar.h"
#include "dsStatusBar.h"
#include "dsToolBar.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The twelve codes the main window is expected to have entries for; EnabledCodes walks them in
// this order.
const QStringList CommandCodes{u"UR"_s, u"UU"_s, u"UP"_s, u"SB"_s, u"SR"_s, u"UL"_s,
                               u"UX"_s, u"ST"_s, u"MS"_s, u"TT"_s, u"HC"_s, u"HA"_s};

class MainFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        TUserManageBiz Users;
        ASSERT_TRUE(Users.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    }

    // Returns the codes whose entry exists and is enabled; a missing entry records a failure but
    // is skipped rather than aborting the test.
    QStringList EnabledCodes(const TMainForm &Form) const
    {
        QStringList Result;
        for (const QString &Code : CommandCodes) {
            const auto *Entry = Form.findChild<QAction *>(u"mi"_s + Code);
            EXPECT_NE(Entry, nullptr) << Code.toStdString();
            if (Entry && Entry->isEnabled())
                Result << Code;
        }
        return Result;
    }
    // A missing button counts as disabled.
    static bool ButtonEnabled(const TMainForm &Form, const QString &Name)
    {
        const auto *Button = Form.findChild<QToolButton *>(Name);
        return Button && Button->isEnabled();
    }
};

} // namespace

TEST_F(MainFormTest, RightsFollowTheRoleLevel)
{
    // r3's rows include ZZ, a code with no entry, to show that unknown codes are skipped; the
    // other role's TT row must not reach r3.
    Exec(*GlobalState->SysDBKit,
         u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES ('r3', 'MS'), ('r3', 'UR'), "
         "('r3', 'ZZ'), ('other', 'TT')"_s);
    // Entries enabled at every level, level -1 included.
    const QStringList Everyone{u"UP"_s, u"UL"_s, u"UX"_s, u"HA"_s};
    const struct
    {
        const char *Name;
        int Level;
        const char *RoleCode;
        QStringList Extra;
        bool MS;
        bool TT;
    } Cases[] = {
        {"level 0: FOwner 0, 1 and 2",
         0,
         "sa",
         {u"UR"_s, u"UU"_s, u"SB"_s, u"SR"_s, u"ST"_s, u"MS"_s, u"TT"_s},
         true,
         true},
        {"level 1: FOwner 0 and 1", 1, "admin", {u"UR"_s, u"UU"_s, u"SB"_s, u"SR"_s}, false, false},
        {"level 2: FOwner 0 and 2", 2, "user", {u"ST"_s, u"MS"_s, u"TT"_s}, true, true},
        {"level 3: its S_Authority rows, unknown codes skipped", 3, "r3", {u"UR"_s, u"MS"_s}, true, false},
        {"level 1 never reads S_Authority", 1, "r3", {u"UR"_s, u"UU"_s, u"SB"_s, u"SR"_s}, false, false},
        {"level -1 without rows", -1, "none", {}, false, false},
    };
    // One form serves all cases, so RefreshRights must both enable and disable each time, or an
    // earlier case's rights would carry over.
    TMainForm Form;
    for (const auto &C : Cases) {
        GlobalState->UserInfo->RoleLevel = C.Level;
        GlobalState->UserInfo->RoleCode = QString::fromLatin1(C.RoleCode);
        Form.RefreshRights();
        QStringList Expected = Everyone + C.Extra;
        QStringList Actual = EnabledCodes(Form);
        // Sorting makes the comparison independent of the order of CommandCodes and Extra.
        Expected.sort();
        Actual.sort();
        EXPECT_EQ(Actual, Expected) << C.Name;
        EXPECT_EQ(ButtonEnabled(Form, u"tbMS"_s), C.MS) << C.Name;
        EXPECT_EQ(ButtonEnabled(Form, u"tbTT"_s), C.TT) << C.Name;
        EXPECT_TRUE(ButtonEnabled(Form, u"tbUL"_s)) << C.Name;
        EXPECT_TRUE(ButtonEnabled(Form, u"tbUX"_s)) << C.Name;
        // Top-level entries and separators are never withheld.
        for (const char *Name : {"miS", "miB", "miH", "miS1"})
            EXPECT_TRUE(Form.findChild<QObject *>(QString::fromLatin1(Name))->property("enabled").toBool()) << Name;
    }
}

TEST_F(MainFormTest, MenuCaptionsCarryTheirAccelerators)
{
    TMainForm Form;
    const struct
    {
        const char *Name;
        const char16_t *Text;
    } Cases[] = {
        {"miS", u"系统管理(&S)"},
        {"miUR", u"角色管理(&R)"},
        {"miHA", u"关于(&A)"},
        {"miS1", u""},
    };
    for (const auto &C : Cases) {
        const QObject *Entry = Form.findChild<QObject *>(QString::fromLatin1(C.Name));
        ASSERT_NE(Entry, nullptr) << C.Name;
        // A menu keeps its caption in title and an action in text; the separator miS1 has empty
        // text.
        const QString Text = Entry->property(qobject_cast<const QMenu *>(Entry) ? "title" : "text").toString();
        EXPECT_EQ(Text, QString::fromUtf16(C.Text)) << C.Name;
    }
    EXPECT_FALSE(Form.findChild<QAction *>(u"miUR"_s)->icon().isNull());
}

TEST_F(MainFormTest, ShowingFillsTheStatusBarAndKeepsTheListRectangle)
{
    TMainForm Form;
    Form.resize(800, 600);
    Form.show();
    const TdsStatusPanels &Panels = Form.sbrMain->Panels();
    // Seven panels: three label and value pairs, then an empty last one.
    ASSERT_EQ(Panels.Count(), 7);
    const QStringList Texts{u"用户代码"_s, u"sa"_s,
                            u"用户名称"_s, GlobalState->UserInfo->Name,
                            u"用户组"_s,   GlobalState->UserInfo->RoleName,
                            QString()};
    for (int I = 0; I < Panels.Count(); ++I)
        EXPECT_EQ(Panels.GetItem(I)->Text(), Texts[I]) << I;
    EXPECT_FALSE(GlobalState->UserInfo->Name.isEmpty());
    // The user code value is drawn in blue.
    EXPECT_EQ(Panels.GetItem(1)->FontColor(), QColor(Qt::blue));

    // The list windows cover everything from the top of the menu bar to the top of the status bar.
    Form.resize(900, 640);
    // MainRect is read after the second resize, so it must track the window's current size.
    const QRect &Rect = GlobalState->MainRect;
    EXPECT_EQ(Rect.topLeft(), Form.cbrMenu->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Rect.width(), Form.width());
    // QRect::bottom() is top plus height minus 1, so bottom() + 1 is the status bar's first row;
    // the rectangle thus ends just above it.
    EXPECT_EQ(Rect.bottom() + 1, Form.sbrMain->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(MainFormTest, StatusPanelsHoldTheLongestValuesTheirFieldsTake)
{
    TMainForm Form;
    Form.resize(1024, 600);
    Form.show();
    const struct
    {
        int Panel;
        const char16_t *Longest;
    } Cases[] = {
        {1, u"WWWWWWWWWWWWWWW"}, // a user code of 15 letters
        {1, u"MMMMMMMMMMMMMMM"},
        {3, u"国国国国国国国W"}, // a user name of 15 bytes
        {5, u"系统管理员角色"},  // a role name
    };
    for (const auto &C : Cases) {
        const TdsStatusPanel *Panel = Form.sbrMain->Panels().GetItem(C.Panel);
        // Panel 1 is checked with both a wide and a narrow-looking 15-letter code; each panel must
        // fit its sample plus 4 pixels.
        const int Needed = QFontMetrics(Panel->Font()).horizontalAdvance(QString::fromUtf16(C.Longest));
        EXPECT_GE(Form.sbrMain->PanelRect(C.Panel).width(), Needed + 4) << C.Panel;
    }
}

TEST_F(MainFormTest, ClosingAsksFirstReloginDoesNot)
{
    TMainForm Form;
    Form.show();
    // A no to the exit question keeps the window open, and close() returns false.
    Dialogs.Answers = {IDNO};
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, u"您确定要退出本系统吗？"_s);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_TRUE(Dialogs.Shown[0].Question);

    Dialogs.Answers = {IDNO};
    // The exit toolbar button asks the same question, so Shown now holds two.
    Form.findChild<QToolButton *>(u"tbUX"_s)->click();
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Dialogs.Shown.size(), 2);

    // A code without a command does nothing.
    Form.MenuItem_Click(u"ME"_s);
    // No new message box appears.
    EXPECT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Form.isVisible());

    Dialogs.Answers = {IDYES};
    // Running UX by code with a yes answer closes the window without a relogin request.
    Form.MenuItem_Click(u"UX"_s);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_FALSE(Form.ReloginRequested());

    TMainForm Second;
    Second.show();
    // UL closes Second without asking; the third message is the UX question from above.
    Second.findChild<QAction *>(u"miUL"_s)->trigger();
    EXPECT_FALSE(Second.isVisible());
    EXPECT_TRUE(Second.ReloginRequested());
    EXPECT_EQ(Dialogs.Shown.size(), 3);
}

TEST_F(MainFormTest, AboutBoxShowsTheVersionOfTheCaption)
{
    TMainForm Form;
    TAboutForm About;
    EXPECT_EQ(About.windowTitle(), u"关于"_s);
    EXPECT_EQ(About.Label2->text(), u"Hollin软件退税系统 V"_s);
    EXPECT_EQ(About.lblVersion->text(), GlobalState->Version);
    EXPECT_FALSE(GlobalState->Version.isEmpty());
    // The caption ends with " V" followed by the same version the about box shows.
    EXPECT_TRUE(Form.windowTitle().endsWith(u" V"_s + About.lblVersion->text()));
    EXPECT_FALSE(About.CnWaterImage1->pixmap().isNull());
    EXPECT_EQ(About.BitBtn1->text(), u"确定"_s);
    About.show();
    About.BitBtn1->click();
    EXPECT_FALSE(About.isVisible());
}

TEST_F(MainFormTest, EntriesAndButtonsCarryTheirCodes)
{
    TMainForm Form;
    for (const QString &Code : CommandCodes) {
        const auto *Entry = Form.findChild<QAction *>(u"mi"_s + Code);
        ASSERT_NE(Entry, nullptr) << Code.toStdString();
        EXPECT_EQ(Entry->data().toString(), Code);
    }
    // The list joins both toolbars, so each button's widget is looked up in either one; its name
    // must be tb plus its action's code.
    for (QAction *Button : Form.tbrMain->actions() + Form.tbrSystem->actions()) {
        const QWidget *Widget = Form.tbrMain->widgetForAction(Button);
        if (!Widget)
            Widget = Form.tbrSystem->widgetForAction(Button);
        ASSERT_NE(Widget, nullptr);
        EXPECT_EQ(u"tb"_s + Button->data().toString(), Widget->objectName());
    }
}

TEST(MenuCommands, RunsWhatWasAddedUnderItsCodeOnly)
{
    TMenuCommands Commands;
    Commands.Add(u"ZZ"_s, [](TMainForm &) {});
    // Find returns null for a code never added.
    EXPECT_EQ(Commands.Find(u"YY"_s), nullptr);
    ASSERT_NE(Commands.Find(u"ZZ"_s), nullptr);
    TMenuCommands All;
    // RegisterMenuCommands fills the table, and at least the relogin, exit and about codes must be
    // found there.
    RegisterMenuCommands(All);
    for (const QString &Code : {u"UL"_s, u"UX"_s, u"HA"_s})
        EXPECT_NE(All.Find(Code), nullptr) << Code.toStdString();
}
