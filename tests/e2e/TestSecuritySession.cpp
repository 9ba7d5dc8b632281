#include "TE2ETest.h"

#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

namespace {

// Moves the role box of the open user dialog by Steps arrow keys (down when
// positive, up when negative), to show Role.
void ChooseRole(TUserSession &Session, int Steps, const QString &Role)
{
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"cbxRole"_s);
    for (int Step = 0; Step < qAbs(Steps); ++Step)
        Session.PressKey(Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    Session.ExpectText(u"cbxRole"_s, Role);
}

// From the open user list: a new user through the dialog, saved. The role box
// proposes 操作员; Role, when given, is RoleSteps arrow keys from it.
void AddUser(TUserSession &Session, const QString &Code, const QString &Name, const QString &Password,
             const QString &Role = QString(), int RoleSteps = -1)
{
    Session.Click(u"btnAdd"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    Session.ExpectText(u"cbxRole"_s, u"操作员"_s);
    Session.TypeInto(u"edtUserCode"_s, Code);
    Session.TypeInto(u"edtUserName"_s, Name);
    if (!Role.isEmpty())
        ChooseRole(Session, RoleSteps, Role);
    Session.TypeInto(u"edtPassword1"_s, Password);
    Session.TypeInto(u"edtPassword2"_s, Password);
    Session.Screenshot(u"user-edit"_s);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"用户信息保存成功！"_s);
}

// From the open role list: a new role with the entries of Ticks, saved.
void AddRole(TUserSession &Session, const QString &Code, const QString &Name, const QStringList &Ticks)
{
    Session.Click(u"btnNew"_s);
    Session.TypeInto(u"edtRoleCode"_s, Code);
    Session.TypeInto(u"edtRoleName"_s, Name);
    for (const QString &Tick : Ticks)
        Session.ClickItemCheck(u"tvMenu"_s, Tick);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"角色保存成功！"_s);
}

// Selects a row of the open list by keys: the first, then Down Row times.
void SelectRow(TUserSession &Session, const QString &Grid, int Row)
{
    Session.Click(Grid);
    Session.PressKey(Qt::Key_Home, Qt::ControlModifier);
    for (int Step = 0; Step < Row; ++Step)
        Session.PressKey(Qt::Key_Down);
}

void LogInAgain(TUserSession &Session, const QString &Code, const QString &Password)
{
    Session.Click(u"tbUL"_s);
    Session.Login(Code, Password);
    Session.WaitForWindow(u"MainForm"_s);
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

TEST_F(E2ETest, NoOneGrantsHimselfAnEntryHeLacksButTheSystemAdministrator)
{
    LogInAndOpen(u"miUR"_s, u"RoleManageForm"_s);
    AddRole(Session, u"rur"_s, u"角色员"_s, {u"角色管理"_s});
    AddRole(Session, u"biz"_s, u"业务员"_s, {u"业务管理"_s});
    Session.Click(u"btnClose"_s);
    Session.ClickMenu(u"miUU"_s);
    Session.WaitForWindow(u"UserManageForm"_s);
    // The roles: 系统管理员, 管理员, 操作员, 业务员, 角色员.
    AddUser(Session, u"ron"_s, u"罗角色"_s, u"ron-pw"_s, u"角色员"_s, 2);
    AddUser(Session, u"adm1"_s, u"李管理"_s, u"adm-pw"_s, u"管理员"_s, -1);
    Session.Click(u"btnClose"_s);

    // He who holds only 角色管理 finds 用户管理 disabled in his role and cannot tick it.
    LogInAgain(Session, u"ron"_s, u"ron-pw"_s);
    Session.ClickMenu(u"miUR"_s);
    Session.WaitForWindow(u"RoleManageForm"_s);
    SelectRow(Session, u"dgdRole"_s, 4);
    Session.ExpectText(u"edtRoleCode"_s, u"rur"_s);
    Session.Click(u"btnModify"_s);
    Session.ExpectItem(u"tvMenu"_s, u"角色管理"_s, true, Qt::Checked);
    Session.ExpectItem(u"tvMenu"_s, u"用户管理"_s, false, Qt::Unchecked);
    Session.ClickItemCheck(u"tvMenu"_s, u"用户管理"_s);
    Session.ClickItemCheck(u"tvMenu"_s, u"数据恢复"_s);
    Session.ExpectItem(u"tvMenu"_s, u"用户管理"_s, false, Qt::Unchecked);
    Session.ExpectItem(u"tvMenu"_s, u"数据恢复"_s, false, Qt::Unchecked);
    Session.Screenshot(u"role-entries-he-may-not-grant"_s);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"角色保存成功！"_s);
    Session.ExpectItem(u"tvMenu"_s, u"用户管理"_s, false, Qt::Unchecked);
    // Nor does he delete the unused 业务员, whose entries he may not grant.
    SelectRow(Session, u"dgdRole"_s, 3);
    Session.ExpectText(u"edtRoleCode"_s, u"biz"_s);
    Session.Click(u"btnDelete"_s);
    Session.AnswerBox(u"确定"_s, u"您不能删除角色“业务员”：其中的“纳税人信息管理”权限不在您可以授予的权限之内！"_s);
    Session.ExpectText(u"edtRoleCode"_s, u"biz"_s);
    Session.Click(u"btnClose"_s);

    // An administrator is offered for himself no role with an entry he lacks:
    // neither 操作员 nor 业务员, whose business entries he may give others.
    LogInAgain(Session, u"adm1"_s, u"adm-pw"_s);
    Session.ClickMenu(u"miUU"_s);
    Session.WaitForWindow(u"UserManageForm"_s);
    SelectRow(Session, u"dgdUser"_s, 1);
    Session.Click(u"btnModify"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    Session.ExpectText(u"edtUserCode"_s, u"adm1"_s);
    ChooseRole(Session, 1, u"角色员"_s);
    Session.PressKey(Qt::Key_Down);
    Session.ExpectText(u"cbxRole"_s, u"角色员"_s);
    Session.Screenshot(u"roles-for-himself"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"btnClose"_s);

    // sa ticks 用户管理 and gives the business role.
    LogInAgain(Session, u"sa"_s, AdminPassword);
    Session.ClickMenu(u"miUR"_s);
    Session.WaitForWindow(u"RoleManageForm"_s);
    SelectRow(Session, u"dgdRole"_s, 4);
    Session.Click(u"btnModify"_s);
    Session.ExpectItem(u"tvMenu"_s, u"用户管理"_s, true, Qt::Unchecked);
    Session.ClickItemCheck(u"tvMenu"_s, u"用户管理"_s);
    Session.ExpectItem(u"tvMenu"_s, u"用户管理"_s, true, Qt::Checked);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"角色保存成功！"_s);
    Session.Click(u"btnClose"_s);
    Session.ClickMenu(u"miUU"_s);
    Session.WaitForWindow(u"UserManageForm"_s);
    SelectRow(Session, u"dgdUser"_s, 1);
    Session.Click(u"btnModify"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    ChooseRole(Session, 2, u"业务员"_s);
    Session.Click(u"btnSave"_s);
    Session.AnswerBox(u"确定"_s, u"用户信息保存成功！"_s);
    Session.Click(u"btnClose"_s);

    // adm1 now holds the business entries and no system one beyond those for everyone.
    LogInAgain(Session, u"adm1"_s, u"adm-pw"_s);
    for (const QString &Entry : {u"miST"_s, u"miMS"_s, u"miTT"_s})
        Session.ExpectEnabled(Entry, true);
    for (const QString &Entry : {u"miUR"_s, u"miUU"_s, u"miSB"_s})
        Session.ExpectEnabled(Entry, false);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
    // The role that ron could not delete kept its entries, and sa gave it to adm1.
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenSystemDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT FMenuCode FROM S_Authority WHERE FRoleCode = 'biz' ORDER BY FMenuCode"_s),
              u"MS;ST;TT"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT FRoleCode FROM S_User WHERE FCode = 'adm1'"_s), u"biz"_s);
}
