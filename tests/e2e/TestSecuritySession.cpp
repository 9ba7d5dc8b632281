#include "TE2ETest.h"

using namespace Qt::StringLiterals;

namespace {

// From the open user list: a new user through the dialog, saved. The role box
// proposes 操作员; Role, when given, is the one just above it, one arrow key up.
void AddUser(TUserSession &Session, const QString &Code, const QString &Name, const QString &Password,
             const QString &Role = QString())
{
    Session.Click(u"btnAdd"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    Session.ExpectText(u"cbxRole"_s, u"操作员"_s);
    Session.TypeInto(u"edtUserCode"_s, Code);
    Session.TypeInto(u"edtUserName"_s, Name);
    if (!Role.isEmpty()) {
        Session.PressKey(Qt::Key_Return);
        Session.ExpectFocus(u"cbxRole"_s);
        Session.PressKey(Qt::Key_Up);
        Session.ExpectText(u"cbxRole"_s, Role);
    }
    Session.TypeInto(u"edtPassword1"_s, Password);
    Session.TypeInto(u"edtPassword2"_s, Password);
    Session.Screenshot(u"user-edit"_s);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"用户信息保存成功！"_s);
}

} // namespace

TEST_F(E2ETest, NewUserLogsInWithItsRoleChangesItsPasswordAndLogsInAgain)
{
    LogInAndOpen(u"miUU"_s, u"UserManageForm"_s);
    AddUser(Session, u"op1"_s, u"张会计"_s, u"first-pw"_s);
    Session.Click(u"btnClose"_s);
    Session.Click(u"tbUL"_s);

    Session.Login(u"op1"_s, u"first-pw"_s);
    Session.WaitForWindow(u"MainForm"_s);
    // The operator role: the business entries and those for everyone, no user or role management.
    for (const QString &Entry : {u"miST"_s, u"miMS"_s, u"miTT"_s, u"miUP"_s, u"miHA"_s})
        Session.ExpectEnabled(Entry, true);
    for (const QString &Entry : {u"miUR"_s, u"miUU"_s, u"miSB"_s, u"miSR"_s})
        Session.ExpectEnabled(Entry, false);
    Session.ClickMenu(u"miUP"_s);
    Session.WaitForWindow(u"ChangePasswordForm"_s);
    Session.TypeInto(u"edtCurrentPwd"_s, u"first-pw"_s);
    Session.TypeInto(u"edtNewPwd1"_s, u"second-pw"_s);
    Session.TypeInto(u"edtNewPwd2"_s, u"second-pw"_s);
    Session.Screenshot(u"change-password"_s);
    Session.Click(u"btnOk"_s);
    Session.AnswerBox(u"确定"_s, u"密码修改成功！"_s);
    Session.Click(u"tbUL"_s);

    Session.Login(u"op1"_s, u"first-pw"_s);
    Session.AnswerBox(u"确定"_s, u"用户代码或密码不正确，请重新输入！"_s);
    Session.TypeInto(u"edtPassword"_s, u"second-pw"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"MainForm"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(
        Session.Runs(),
        (QStringList{u"morv-host 0"_s, u"MORV 0"_s, u"morv-host 0"_s, u"MORV 0"_s, u"morv-host 0"_s, u"MORV 0"_s}));
}

TEST_F(E2ETest, AnAdministratorIsOfferedNoHigherRoleAndCannotChangeTheSystemAdministrator)
{
    LogInAndOpen(u"miUU"_s, u"UserManageForm"_s);
    AddUser(Session, u"adm1"_s, u"李管理"_s, u"adm-pw"_s, u"管理员"_s);
    Session.Click(u"btnClose"_s);
    Session.Click(u"tbUL"_s);

    Session.Login(u"adm1"_s, u"adm-pw"_s);
    Session.WaitForWindow(u"MainForm"_s);
    Session.ClickMenu(u"miUU"_s);
    Session.WaitForWindow(u"UserManageForm"_s);
    // The list opens on sa, preset users coming first.
    Session.Click(u"btnModify"_s);
    Session.AnswerBox(u"确定"_s, u"您不能修改权限比自己高的用户！"_s);
    Session.Click(u"btnAdd"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    // Only the roles he may grant: his own and the ones below it.
    Session.TypeInto(u"edtUserName"_s, u"x"_s);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"cbxRole"_s);
    Session.PressKey(Qt::Key_Up);
    Session.PressKey(Qt::Key_Up);
    Session.ExpectText(u"cbxRole"_s, u"管理员"_s);
    Session.Screenshot(u"admin-roles"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"btnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
}
