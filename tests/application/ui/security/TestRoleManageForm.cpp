/*
 * Exercises the role management window. Its menu tree shows each role's granted rights as ticks,
 * and new, modify, save, cancel and delete follow rules on preset roles, role levels and roles in
 * use. The fixture adds role r3 with one right and logs in as sa. LogInAs switches the current
 * user so tests can check what a lower user may touch. Rights reads the stored menu codes back
 * through the user business object, so tests check the database as well as the tree.
 */
#include "THostFolder.h"
#include "URoleManageForm.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsStrUtils.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class RoleFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // r3 is level 3 and holds only MS, which the tree shows as 软件产品信息.
        AddRole(u"r3"_s, u"查询员"_s, 3, {u"MS"_s});
        ASSERT_TRUE(TUserManageBiz().LoadUser(u"sa"_s, *GlobalState->UserInfo));
    }

    void AddRole(const QString &Code, const QString &Name, int Level, const QStringList &Rights = {})
    {
        // Each granted menu code becomes one S_Authority row for the role.
        Exec(*GlobalState->SysDBKit, u"INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES (?, ?, ?, 0)"_s,
             {Code, Name, Level});
        for (const QString &Menu : Rights)
            Exec(*GlobalState->SysDBKit, u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES (?, ?)"_s,
                 {Code, Menu});
    }
    // A user of that role, logged in.
    void LogInAs(const QString &Code, const QString &Role)
    {
        // The new user has an empty password and status 0, and is then loaded as the current user
        // in place of sa.
        Exec(*GlobalState->SysDBKit,
             u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES (?, ?, '', ?, 0, 0)"_s,
             {Code, Code, Role});
        ASSERT_TRUE(TUserManageBiz().LoadUser(Code, *GlobalState->UserInfo));
    }

    static QTreeWidgetItem *Item(TRoleManageForm &Form, const QString &Caption)
    {
        const QList<QTreeWidgetItem *> Found = Form.tvMenu->findItems(Caption, Qt::MatchExactly | Qt::MatchRecursive);
        // Returns the first exact match found anywhere in the tree, or null when no item has that
        // caption.
        return Found.isEmpty() ? nullptr : Found.first();
    }
    // The captions of the ticked leaves, in tree order.
    static QStringList Ticked(TRoleManageForm &Form)
    {
        QStringList Result;
        // NoChildren visits leaves only, so partly ticked parents are never counted.
        for (QTreeWidgetItemIterator It(Form.tvMenu, QTreeWidgetItemIterator::NoChildren); *It; ++It)
            if ((*It)->checkState(0) == Qt::Checked)
                Result << (*It)->text(0);
        return Result;
    }
    static void Select(TRoleManageForm &Form, const QString &Code)
    {
        Form.dgdRole->LocateRow(u"FCode"_s, Code);
        // The row-select change is raised after locating so that the tree and the edits load that
        // role.
        Form.dgdRole->DoSelectChanged(stRowSelect, true);
    }
    QStringList Rights(const QString &Role)
    {
        ResultTable Rows;
        TUserManageBiz().OpenRoleAuthorities(Rows, Role);
        QStringList Codes;
        TdsStrUtils::FieldValuesToList(Rows, u"FMenuCode"_s, Codes);
        return Codes;
    }
};

// Leaves ticked for every role, a new one included. The tree keeps them checked even when a tick
// is removed.
const QStringList Everyone{u"修改密码"_s, u"重新登录"_s, u"退出系统"_s, u"帮助主题"_s, u"关于"_s};

} // namespace

TEST_F(RoleFormTest, TreeShowsEachRolesRightsAsGranted)
{
    TRoleManageForm Form;
    Form.show();
    EXPECT_EQ(Form.tvMenu->topLevelItem(0)->text(0), u"系统菜单"_s);
    EXPECT_TRUE(Form.dgdRole->GridOptionEnabled);
    // The four roles are sa, admin, user and r3.
    EXPECT_EQ(Form.dgdRole->Rows(), 4);
    const struct
    {
        const char *Role;
        QStringList Extra;
    } Cases[] = {
        {"sa",
         {u"角色管理"_s, u"用户管理"_s, u"数据备份"_s, u"数据恢复"_s, u"纳税人信息管理"_s, u"软件产品信息"_s,
          u"退税审批管理"_s}},
        {"admin", {u"角色管理"_s, u"用户管理"_s, u"数据备份"_s, u"数据恢复"_s}},
        {"user", {u"纳税人信息管理"_s, u"软件产品信息"_s, u"退税审批管理"_s}},
        {"r3", {u"软件产品信息"_s}},
    };
    for (const auto &C : Cases) {
        Select(Form, QString::fromLatin1(C.Role));
        QStringList Expected = Everyone + C.Extra;
        QStringList Actual = Ticked(Form);
        // Both lists are sorted, so they compare as sets.
        Expected.sort();
        Actual.sort();
        EXPECT_EQ(Actual, Expected) << C.Role;
        EXPECT_EQ(Form.edtRoleCode->text(), QString::fromLatin1(C.Role));
    }
    // After r3, its parent menu has only some leaves ticked and shows as partial.
    EXPECT_EQ(Item(Form, u"业务管理"_s)->checkState(0), Qt::PartiallyChecked);

    // Browsing: a click changes nothing.
    Item(Form, u"退税审批管理"_s)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Item(Form, u"退税审批管理"_s)->checkState(0), Qt::Unchecked);
}

TEST_F(RoleFormTest, ANewRoleIsSavedWithItsTicks)
{
    TRoleManageForm Form;
    Form.show();
    // New enters editing: close is hidden, the grid and New are disabled, and only the everyone
    // leaves are ticked.
    Form.btnNew->click();
    EXPECT_FALSE(Form.btnClose->isVisible());
    EXPECT_FALSE(Form.dgdRole->isEnabled());
    EXPECT_FALSE(Form.btnNew->isEnabled());
    EXPECT_EQ(Ticked(Form), Everyone);

    // Ticking a parent ticks all its leaves. Unticking one leaf makes the parent partial, and the
    // everyone leaf refuses to be unticked.
    Item(Form, u"业务管理"_s)->setCheckState(0, Qt::Checked); // the whole sub-menu
    Item(Form, u"纳税人信息管理"_s)->setCheckState(0, Qt::Unchecked);
    Item(Form, u"修改密码"_s)->setCheckState(0, Qt::Unchecked); // for every role: stays
    EXPECT_EQ(Item(Form, u"修改密码"_s)->checkState(0), Qt::Checked);
    EXPECT_EQ(Item(Form, u"业务管理"_s)->checkState(0), Qt::PartiallyChecked);

    Form.btnSave->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"角色代码不能为空！"_s});
    // Save first refuses an empty code, then ' admin ' as existing, so the code is compared
    // without its spaces. Finally it saves r4.
    Form.edtRoleCode->setText(u" admin "_s);
    Form.edtRoleName->setText(u"重复"_s);
    Form.btnSave->click();
    EXPECT_EQ(Dialogs.Texts().value(1), u"角色代码已经存在！"_s);
    Form.edtRoleCode->setText(u"r4"_s);
    Form.btnSave->click();
    EXPECT_EQ(Dialogs.Texts().value(2), u"角色保存成功！"_s);
    EXPECT_EQ(Dialogs.Shown.value(2).Kind, mkInformation);
    // The sub-menu minus 纳税人信息管理 is stored as MS and TT. The everyone entries add no rows.
    EXPECT_EQ(Rights(u"r4"_s), (QStringList{u"MS"_s, u"TT"_s}));
    EXPECT_TRUE(Form.btnClose->isVisible());
    EXPECT_EQ(Form.dgdRole->GetCurrentCellText(u"FCode"_s), u"r4"_s);
    EXPECT_EQ(Form.dgdRole->Rows(), 5);
}

TEST_F(RoleFormTest, ChangingRewritesTheRightsAndCancelShowsTheRowAgain)
{
    TRoleManageForm Form;
    Form.show();
    Select(Form, u"r3"_s);
    Form.btnModify->click();
    // The code cannot be changed while modifying.
    EXPECT_TRUE(Form.edtRoleCode->ReadOnlyEx());
    Item(Form, u"软件产品信息"_s)->setCheckState(0, Qt::Unchecked);
    Item(Form, u"数据备份"_s)->setCheckState(0, Qt::Checked);
    // Cancel leaves the stored rights untouched and reloads the row's ticks.
    Form.btnCancel->click();
    EXPECT_EQ(Rights(u"r3"_s), QStringList{u"MS"_s});
    EXPECT_EQ(Item(Form, u"软件产品信息"_s)->checkState(0), Qt::Checked);

    Form.btnModify->click();
    Item(Form, u"软件产品信息"_s)->setCheckState(0, Qt::Unchecked);
    Item(Form, u"数据备份"_s)->setCheckState(0, Qt::Checked);
    Form.edtRoleName->setText(u"备份员"_s);
    Form.btnSave->click();
    // Save replaces the rights: MS is removed and SB (数据备份) is added.
    EXPECT_EQ(Rights(u"r3"_s), QStringList{u"SB"_s});
    EXPECT_EQ(Form.dgdRole->GetCurrentCellText(u"FName"_s), u"备份员"_s);
}

TEST_F(RoleFormTest, PresetRolesAndRolesWithUsersAreKept)
{
    // A user of r3 blocks its deletion.
    Exec(*GlobalState->SysDBKit, u"INSERT INTO S_User (FCode, FName, FRoleCode) VALUES ('amy', '艾米', 'r3')"_s);
    TRoleManageForm Form;
    Form.show();
    Select(Form, u"admin"_s);
    // Preset admin can be neither modified nor deleted, and r3 is refused while it has a user.
    // Each refusal is a message, and the window stays in browsing.
    Form.btnModify->click();
    Form.btnDelete->click();
    Select(Form, u"r3"_s);
    Form.btnDelete->click();
    EXPECT_EQ(
        Dialogs.Texts(),
        (QStringList{u"不能修改预置角色！"_s, u"不能删除预置角色！"_s, u"当前角色中已经建立了用户，不能删除！"_s}));
    EXPECT_TRUE(Form.btnClose->isVisible());

    Exec(*GlobalState->SysDBKit, u"DELETE FROM S_User WHERE FCode = 'amy'"_s);
    // With the user gone and yes queued, delete asks and then removes the role together with its
    // rights.
    Dialogs.Answers = {IDYES};
    Form.btnDelete->click();
    EXPECT_EQ(Dialogs.Texts().mid(3), (QStringList{u"您确定要删除当前角色吗？"_s, u"角色删除成功！"_s}));
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    EXPECT_EQ(Form.dgdRole->Rows(), 3);
    EXPECT_TRUE(Rights(u"r3"_s).isEmpty());
}

TEST_F(RoleFormTest, EscapeNeverDropsARoleBeingEdited)
{
    TRoleManageForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // Escape neither closes the window while browsing nor ends an edit, and shows no message.
    QTest::keyClick(Form.dgdRole, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible()) << "browsing";

    Form.btnNew->click();
    Form.edtRoleCode->setText(u"r5"_s);
    QTest::keyClick(Form.edtRoleCode, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_TRUE(Form.btnSave->isVisible()) << "the new role is still being edited";
    EXPECT_EQ(Form.edtRoleCode->text(), u"r5"_s);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(RoleFormTest, AnAdministratorCannotChangeOrDeleteARoleAboveHim)
{
    // Level 0 counts as above bob's admin role, so modify stays in browsing and delete is refused,
    // leaving top stored. r3 at level 3 may be changed.
    AddRole(u"top"_s, u"总管"_s, 0);
    LogInAs(u"bob"_s, u"admin"_s);
    TRoleManageForm Form;
    Form.show();
    Select(Form, u"top"_s);
    Form.btnModify->click();
    EXPECT_TRUE(Form.btnClose->isVisible()) << "still browsing";
    Form.btnDelete->click();
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"您不能修改权限比自己高的角色！"_s, u"您不能删除权限比自己高的角色！"_s}));
    EXPECT_TRUE(TUserManageBiz().RoleExists(u"top"_s));

    Select(Form, u"r3"_s);
    Form.btnModify->click();
    EXPECT_TRUE(Form.btnSave->isVisible()) << "a role below him he may change";
}

TEST_F(RoleFormTest, EntriesHeMayNotGrantAreDisabledWithTheirStoredTicks)
{
    // ron holds only UR (角色管理). While editing, entries he holds or that every role holds are
    // enabled, and the rest are disabled with their clicks undone.
    AddRole(u"rUR"_s, u"角色员"_s, 3, {u"UR"_s});
    LogInAs(u"ron"_s, u"rUR"_s);
    TRoleManageForm Form;
    Form.show();

    Select(Form, u"rUR"_s);
    Form.btnModify->click();
    EXPECT_FALSE(Item(Form, u"角色管理"_s)->isDisabled());
    EXPECT_FALSE(Item(Form, u"修改密码"_s)->isDisabled());
    EXPECT_TRUE(Item(Form, u"用户管理"_s)->isDisabled());
    Item(Form, u"用户管理"_s)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Item(Form, u"用户管理"_s)->checkState(0), Qt::Unchecked);
    Form.btnSave->click();
    EXPECT_EQ(Rights(u"rUR"_s), QStringList{u"UR"_s});
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"角色保存成功！"_s});

    // Another role: what he may not grant stays as stored, what he holds he adds.
    Select(Form, u"r3"_s);
    Form.btnModify->click();
    EXPECT_TRUE(Item(Form, u"软件产品信息"_s)->isDisabled());
    EXPECT_EQ(Item(Form, u"软件产品信息"_s)->checkState(0), Qt::Checked);
    Item(Form, u"业务管理"_s)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Item(Form, u"软件产品信息"_s)->checkState(0), Qt::Checked);
    Item(Form, u"角色管理"_s)->setCheckState(0, Qt::Checked);
    Form.btnSave->click();
    EXPECT_EQ(Rights(u"r3"_s), (QStringList{u"UR"_s, u"MS"_s}));
}
