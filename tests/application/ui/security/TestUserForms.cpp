/*
 * Exercises the user list, the user edit dialog and the password dialog against a system database
 * that the fixture seeds. Each test drives the forms through field entries and button clicks. It
 * then checks the message boxes recorded in Dialogs, the grid rows, and what TUserManageBiz reads
 * back from S_User. After SetUp the users are sa, bob (admin) and the deregistered gone, and sa is
 * logged in. Where a click opens an edit form, the test registers a WhenShown handler before the
 * click, so the handler can act on the form while it is shown.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "UChangePasswordForm.h"
#include "UMainForm.h"
#include "UPasswordDigest.h"
#include "UUserEditForm.h"
#include "UUserManageBiz.h"
#include "UUserManageForm.h"
#include "UdsAdoDBKit.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"
#include "dsStatusBar.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Users is the business object the tests query afterwards to confirm what the forms wrote to
// S_User.
class UserFormsTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // bob's role admin is what the list shows by its role name, and his digest lets later
        // tests Verify his password.
        AddUser(u"bob"_s, u"admin"_s, u"bob-pw"_s);
        // gone is stored with the deregistered status, which the list shows as its own description
        // and which the delete and modify buttons refuse.
        AddUser(u"gone"_s, u"user"_s, u"x"_s, TUserManageBiz::DeregisteredStatus);
        // sa becomes the current user, so deleting bob is refused as deleting oneself only after
        // the test switches the current code to bob.
        ASSERT_TRUE(Users.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    }

    // Stores a digest, never the plain password, so the forms meet users as a normal save would
    // leave them; Status defaults to 0, which the list shows as the active description.
    void AddUser(const QString &Code, const QString &Role, const QString &Password, int Status = 0)
    {
        Exec(*GlobalState->SysDBKit,
             u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES (?, ?, ?, ?, ?, 0)"_s,
             {Code, Code + u"名"_s, TPasswordDigest::Make(Password, 1000), Role, Status});
    }
    // Rows are numbered from 1 up to Rows() inclusive; the result is 0 when no row carries the
    // code.
    static int RowOf(TdsGrid &Grid, const QString &Code)
    {
        for (int Row = 1; Row <= Grid.Rows(); ++Row)
            if (Grid.GetCellText(Row, u"FCode"_s) == Code)
                return Row;
        return 0;
    }
    static void Select(TdsGrid &Grid, const QString &Code) { Grid.SetCurrentDataRow(RowOf(Grid, Code)); }

    TUserManageBiz Users;
};

} // namespace

TEST_F(UserFormsTest, UserListShowsStatusAndRefusesWhatMayNotBeDeleted)
{
    TUserManageForm Form;
    TdsGrid &Grid = *Form.dgdUser;
    EXPECT_TRUE(Grid.GridOptionEnabled);
    // Three rows: sa plus the fixture's bob and gone, so deregistered users stay listed.
    ASSERT_EQ(Grid.Rows(), 3);
    EXPECT_EQ(Grid.GetCellText(RowOf(Grid, u"bob"_s), u"FStatusDesc"_s), u"正常"_s);
    EXPECT_EQ(Grid.GetCellText(RowOf(Grid, u"gone"_s), u"FStatusDesc"_s), u"注销"_s);
    EXPECT_EQ(Grid.GetCellText(RowOf(Grid, u"bob"_s), u"FRoleName"_s), u"管理员"_s);

    // Each of these users is refused outright, so only a refusal message appears and no question
    // is asked.
    const struct
    {
        const char *Code;
        const char16_t *Message;
    } Refused[] = {
        {"sa", u"不能删除系统预置用户！"},
        {"gone", u"该用户已经被注销，不能删除！"},
    };
    for (const auto &C : Refused) {
        // Cleared per case so that each case's expectation holds exactly one message.
        Dialogs.Shown.clear();
        Select(Grid, QString::fromLatin1(C.Code));
        Form.btnDelete->click();
        EXPECT_EQ(Dialogs.Texts(), QStringList{QString::fromUtf16(C.Message)}) << C.Code;
    }
    // With bob as the current code, the selected bob is the logged-in user and gets the third
    // refusal.
    GlobalState->UserInfo->Code = u"bob"_s;
    Dialogs.Shown.clear();
    Select(Grid, u"bob"_s);
    Form.btnDelete->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"不能删除当前登录的用户！"_s});

    // Back as sa; bob is still selected, so the next two clicks both target him.
    GlobalState->UserInfo->Code = u"sa"_s;
    Dialogs.Shown.clear();
    // Question boxes take the answers in order; a no keeps bob, so the grid still has 3 rows.
    Dialogs.Answers = {IDNO};
    Form.btnDelete->click();
    EXPECT_EQ(Grid.Rows(), 3);
    Dialogs.Answers = {IDYES};
    Form.btnDelete->click();
    // Shown was not cleared between the two clicks, so it holds two confirmation questions and one
    // success note.
    EXPECT_EQ(Dialogs.Texts(),
              (QStringList{u"您确定要删除当前用户吗？"_s, u"您确定要删除当前用户吗？"_s, u"用户删除成功！"_s}));
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    // The delete removes the row from the grid and the user from S_User.
    EXPECT_EQ(Grid.Rows(), 2);
    EXPECT_FALSE(Users.UserExists(u"bob"_s));

    Dialogs.Shown.clear();
    // After bob is gone, gone's row remains, and modifying a deregistered user is refused just as
    // deleting one is.
    Select(Grid, u"gone"_s);
    Form.btnModify->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"该用户已经被注销，不能修改！"_s});
}

TEST_F(UserFormsTest, AddingAUserSavesADigestAndMakesItCurrent)
{
    TUserManageForm Form;
    WhenShown<TUserEditForm>([&](TUserEditForm &Edit) {
        EXPECT_EQ(Edit.windowTitle(), u"用户--新增"_s);
        EXPECT_EQ(Edit.cbxRole->GetSelectedValue(), u"user"_s); // proposed
        Edit.edtUserCode->setText(u" amy "_s);
        Edit.edtUserName->setText(u"艾米"_s);
        Edit.btnSave->click();
        // The first save has no password, so it is refused and the dialog stays open; that refusal
        // is entry 0, which makes the success note entry 1.
        EXPECT_EQ(Dialogs.Texts().value(0), u"密码不能为空！"_s);
        EXPECT_TRUE(Edit.isVisible());
        // The leading and inner spaces belong to the password and are kept, unlike the trimmed
        // user code.
        Edit.edtPassword1->setText(u" 密 码"_s);
        Edit.edtPassword2->setText(u" 密 码"_s);
        Edit.btnSave->click();
        EXPECT_FALSE(Edit.isVisible());
    });
    Form.btnAdd->click();
    EXPECT_EQ(Dialogs.Texts().value(1), u"用户信息保存成功！"_s);
    EXPECT_EQ(Dialogs.Shown.value(1).Kind, mkInformation);
    // The new user becomes the grid's current row, with its role shown by name.
    EXPECT_EQ(Form.dgdUser->GetCurrentCellText(u"FCode"_s), u"amy"_s);
    EXPECT_EQ(Form.dgdUser->GetCurrentCellText(u"FRoleName"_s), u"操作员"_s);
    const QString Stored = Users.GetPassword(u"amy"_s);
    // What is stored is a digest, not the entered text.
    EXPECT_TRUE(TPasswordDigest::IsDigest(Stored));
    EXPECT_TRUE(TPasswordDigest::Verify(u" 密 码"_s, Stored));
}

TEST_F(UserFormsTest, ChangingNeverShowsThePasswordAndBlankKeepsIt)
{
    // A snapshot of sa's digest, to show that a save with blank password fields leaves it
    // unchanged.
    const QString Before = Users.GetPassword(u"sa"_s);
    TUserManageForm Form;
    Select(*Form.dgdUser, u"sa"_s);
    WhenShown<TUserEditForm>([&](TUserEditForm &Edit) {
        EXPECT_EQ(Edit.windowTitle(), u"用户--修改"_s);
        EXPECT_EQ(Edit.edtUserCode->text(), u"sa"_s);
        // Both password fields start empty, so the stored digest never reaches the form.
        EXPECT_TRUE(Edit.edtPassword1->text().isEmpty());
        EXPECT_TRUE(Edit.edtPassword2->text().isEmpty());
        // A preset user: only the password may change.
        EXPECT_FALSE(Edit.edtUserCode->isEnabled());
        EXPECT_FALSE(Edit.edtUserName->isEnabled());
        EXPECT_FALSE(Edit.cbxRole->isEnabled());
        EXPECT_EQ(Edit.cbxRole->GetSelectedValue(), u"sa"_s);
        // Saving with both password fields blank is accepted and keeps the old password.
        Edit.btnSave->click();
    });
    Form.btnModify->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"用户信息保存成功！"_s});
    EXPECT_EQ(Users.GetPassword(u"sa"_s), Before);
    EXPECT_TRUE(TPasswordDigest::Verify(THostFolder::AdminPassword, Users.GetPassword(u"sa"_s)));
}

TEST_F(UserFormsTest, ChangingOnesOwnRoleRefreshesTheMainWindowAtOnce)
{
    // rUR is a level 3 role whose only S_Authority entry is UR, so after the change the main
    // window should enable miUR but not miUU.
    Exec(*GlobalState->SysDBKit,
         u"INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES ('rUR', '角色员', 3, 0)"_s);
    Exec(*GlobalState->SysDBKit, u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES ('rUR', 'UR')"_s);
    // bob is logged in as admin, which gives him miUU but not miST.
    ASSERT_TRUE(Users.LoadUser(u"bob"_s, *GlobalState->UserInfo));
    TMainForm Main;
    Main.show();
    EXPECT_TRUE(Main.findChild<QAction *>(u"miUU"_s)->isEnabled());
    EXPECT_FALSE(Main.findChild<QAction *>(u"miST"_s)->isEnabled());

    // The edit form works on a copy, so the global user info changes only through the save; the
    // later checks on RoleLevel and the status bar rely on that.
    TUserInfo Working = *GlobalState->UserInfo;
    TUserEditForm Edit(2, Working, &Main);
    Edit.show();
    // Himself he gives no role with an entry he lacks, the operator's business entries included.
    EXPECT_EQ(Edit.cbxRole->Values(), (QStringList{u"admin"_s, u"rUR"_s}));
    Edit.edtUserName->setText(u"鲍勃"_s);
    Edit.cbxRole->SelectByValue(u"rUR"_s);
    Edit.btnSave->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"用户信息保存成功！"_s});
    // The saved role's level, 3, is copied into the global user info at once.
    EXPECT_EQ(GlobalState->UserInfo->RoleLevel, 3);
    // Status panels 3 and 5 hold the user name and role name, and both follow the save without
    // reopening the main window.
    EXPECT_EQ(Main.sbrMain->Panels().GetItem(3)->Text(), u"鲍勃"_s);
    EXPECT_EQ(Main.sbrMain->Panels().GetItem(5)->Text(), u"角色员"_s);
    EXPECT_FALSE(Main.findChild<QAction *>(u"miUU"_s)->isEnabled());
    EXPECT_TRUE(Main.findChild<QAction *>(u"miUR"_s)->isEnabled());
    EXPECT_FALSE(Main.findChild<QAction *>(u"miST"_s)->isEnabled());
    // Blank password fields left bob's password unchanged.
    EXPECT_TRUE(TPasswordDigest::Verify(u"bob-pw"_s, Users.GetPassword(u"bob"_s)));
}

TEST_F(UserFormsTest, PasswordChangeNeedsTheCurrentPassword)
{
    TChangePasswordForm Form;
    Form.show();
    // Before is also what the global user info holds as Password, so a refused change must leave
    // both untouched.
    const QString Before = Users.GetPassword(u"sa"_s);
    Form.edtCurrentPwd->setText(u"wrong"_s);
    Form.edtNewPwd1->setText(u"new"_s);
    Form.edtNewPwd2->setText(u"new"_s);
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"当前密码不正确！"_s});
    EXPECT_EQ(Users.GetPassword(u"sa"_s), Before);
    EXPECT_EQ(GlobalState->UserInfo->Password, Before);
    EXPECT_TRUE(Form.isVisible());

    // Only the current password is corrected; the new passwords typed in the first attempt are
    // still in their fields.
    Form.edtCurrentPwd->setText(THostFolder::AdminPassword);
    Form.btnOk->click();
    // Two messages: the earlier refusal and now the success note.
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown[1].Text, u"密码修改成功！"_s);
    EXPECT_EQ(Dialogs.Shown[1].Kind, mkInformation);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(TPasswordDigest::Verify(u"new"_s, Users.GetPassword(u"sa"_s)));
    // The global user info takes the new digest too, equal to the stored one.
    EXPECT_EQ(GlobalState->UserInfo->Password, Users.GetPassword(u"sa"_s));
}

TEST_F(UserFormsTest, EachRefusedFieldTakesTheFocus)
{
    // The cases build on each other: each Enter fills one more field correctly, so the next check
    // in the form's order is the one that fails.
    TUserInfo Working;
    TUserEditForm Edit(0, Working);
    Edit.show();
    const struct
    {
        const char *Name;
        std::function<void()> Enter;
        QWidget *Focus;
    } UserCases[] = {
        {"no code", [] {}, Edit.edtUserCode},
        {"no name", [&] { Edit.edtUserCode->setText(u"amy"_s); }, Edit.edtUserName},
        {"no role",
         [&] {
             Edit.edtUserName->setText(u"艾米"_s);
             // Index -1 leaves the combo box with no selection.
             Edit.cbxRole->setCurrentIndex(-1);
         },
         Edit.cbxRole},
        {"no password", [&] { Edit.cbxRole->SelectByValue(u"user"_s); }, Edit.edtPassword1},
        {"passwords differ",
         [&] {
             Edit.edtPassword1->setText(u"a"_s);
             Edit.edtPassword2->setText(u"b"_s);
         },
         Edit.edtPassword2},
    };
    for (const auto &C : UserCases) {
        C.Enter();
        // Focus is put on cancel before each save, so the check shows that the form itself moved
        // focus to the refused field.
        Edit.btnCancel->setFocus();
        Edit.btnSave->click();
        EXPECT_EQ(Edit.focusWidget(), C.Focus) << C.Name;
    }

    TChangePasswordForm Password;
    Password.show();
    const struct
    {
        const char *Name;
        std::function<void()> Enter;
        QWidget *Focus;
    } PasswordCases[] = {
        {"wrong current password", [] {}, Password.edtCurrentPwd},
        {"no new password", [&] { Password.edtCurrentPwd->setText(THostFolder::AdminPassword); }, Password.edtNewPwd1},
        {"new passwords differ", [&] { Password.edtNewPwd1->setText(u"a"_s); }, Password.edtNewPwd2},
    };
    // The same scheme for the password dialog; the first case fails on an empty current password,
    // which counts as wrong.
    for (const auto &C : PasswordCases) {
        C.Enter();
        Password.btnCancel->setFocus();
        Password.btnOk->click();
        EXPECT_EQ(Password.focusWidget(), C.Focus) << C.Name;
    }
}

TEST_F(UserFormsTest, EscapeClosesOnlyTheDialogsWithACancelButton)
{
    TUserManageForm List;
    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&List));
    // The list window has no cancel button, so Escape on its grid leaves it open.
    QTest::keyClick(List.dgdUser, Qt::Key_Escape);
    EXPECT_TRUE(List.isVisible()) << "the user list has no cancel button";

    TChangePasswordForm Password;
    Password.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Password));
    // Escape rejects the password dialog without showing any message box.
    QTest::keyClick(Password.edtCurrentPwd, Qt::Key_Escape);
    EXPECT_FALSE(Password.isVisible());
    EXPECT_EQ(Password.result(), int(QDialog::Rejected));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(UserFormsTest, AnAdministratorReachesNoUserAndNoRoleAboveHim)
{
    // root has role sa and an empty password, so it ranks above an admin.
    Exec(*GlobalState->SysDBKit,
         u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES ('root', '根', '', 'sa', "
         "0, 0)"_s);
    // The current user becomes bob, an admin.
    ASSERT_TRUE(Users.LoadUser(u"bob"_s, *GlobalState->UserInfo));
    TUserInfo Working;
    TUserEditForm Edit(0, Working);
    // The admin is offered admin and user but not sa.
    EXPECT_EQ(Edit.cbxRole->Values(), (QStringList{u"admin"_s, u"user"_s}));

    TUserManageForm Form;
    const QString SaPassword = Users.GetPassword(u"sa"_s);
    const struct
    {
        const char *Code;
        QPushButton *Button;
        const char16_t *Message;
    } Cases[] = {
        {"sa", Form.btnModify, u"您不能修改权限比自己高的用户！"}, // not even to set the password
        {"root", Form.btnModify, u"您不能修改权限比自己高的用户！"},
        {"root", Form.btnDelete, u"您不能删除权限比自己高的用户！"}, // refused before the question
    };
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        bool Opened = false;
        // TModal::Optional lets the case pass when no edit form ever appears; Opened turns true
        // only if one does.
        WhenShown<TUserEditForm>([&](TUserEditForm &) { Opened = true; }, TModal::Optional, 5);
        Select(*Form.dgdUser, QString::fromLatin1(C.Code));
        C.Button->click();
        // Gives a wrongly opened edit form time to show before Opened is checked.
        QTest::qWait(100);
        EXPECT_FALSE(Opened) << C.Code;
        EXPECT_EQ(Dialogs.Texts(), QStringList{QString::fromUtf16(C.Message)}) << C.Code;
    }
    // Neither refused action changed the database.
    EXPECT_TRUE(Users.UserExists(u"root"_s));
    EXPECT_EQ(Users.GetPassword(u"sa"_s), SaPassword);
}
