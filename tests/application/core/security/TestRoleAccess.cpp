/*
 * Tests the level rule in TUserManageBiz: a user may act on users and roles only of his own level
 * or below. A lower number ranks higher, level 0 reaches everything, and level-3 roles rank below
 * the three preset ones. The fixture adds role r3 and users u0 to u3. Each test loads the acting
 * user with ActAs and calls Store. Refusals are read from Dialogs, or from Reason for a role save.
 * Other tests check that the level is read from the database at call time, and which roles are
 * offered.
 */
#include "THostFolder.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsStrUtils.h"

using namespace Qt::StringLiterals;

namespace {

// One user per role level: u0 (sa), u1 (admin), u2 (user), u3 (r3, a role of
// level 3); the test logs in as one of them and acts on the others.
class RoleAccess : public THostTest
{
protected:
    // Base set-up comes first, because the helpers write through GlobalState->SysDBKit.
    void SetUp() override
    {
        THostTest::SetUp();
        AddRole(u"r3"_s, 3);
        for (int Level = 0; Level <= 3; ++Level)
            AddUser(u"u%1"_s.arg(Level), RoleOf(Level));
    }

    TdsAdoDBKit &Kit() { return *GlobalState->SysDBKit; }
    // Maps levels 0 to 3 onto the preset roles and r3.
    static QString RoleOf(int Level) { return QStringList{u"sa"_s, u"admin"_s, u"user"_s, u"r3"_s}.at(Level); }
    // Every role added here has FReserve 0 and a name formed from its code.
    void AddRole(const QString &Code, int Level)
    {
        Exec(Kit(), u"INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES (?, ?, ?, 0)"_s,
             {Code, Code + u"组"_s, Level});
    }
    // The 1000-iteration digest of pw keeps the many inserts cheap.
    void AddUser(const QString &Code, const QString &Role)
    {
        Exec(Kit(),
             u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES (?, ?, ?, ?, 0, 0)"_s,
             {Code, Code + u"名"_s, TPasswordDigest::Make(u"pw"_s, 1000), Role});
    }
    // Loads the stored record, role level included, as the acting user.
    void ActAs(const QString &Code) { ASSERT_TRUE(Store.LoadUser(Code, *GlobalState->UserInfo)) << Code.toStdString(); }
    TUserInfo Loaded(const QString &Code)
    {
        TUserInfo User;
        EXPECT_TRUE(Store.LoadUser(Code, User)) << Code.toStdString();
        return User;
    }

    TUserManageBiz Store;
};

} // namespace

TEST_F(RoleAccess, NoOneActsOnAUserOrRoleAboveHisOwnLevel)
{
    enum TOp { Grant, ChangeUser, SetPassword, DeleteUser, ChangeRole, DeleteRole };
    // Indexed by TOp, so the order must match the enum.
    const char16_t *const Refusals[] = {
        u"您不能授予比自己权限更高的角色！", u"您不能修改权限比自己高的用户！", u"您不能设置权限比自己高的用户的密码！",
        u"您不能删除权限比自己高的用户！",   u"您不能修改权限比自己高的角色！", u"您不能删除权限比自己高的角色！",
    };
    const struct
    {
        int Acting;
        int Target;
        TOp Op;
        bool Allowed;
    } Cases[] = {
        // An administrator of level 1 reaches nothing of level 0.
        {1, 0, Grant, false},
        {1, 0, ChangeUser, false},
        {1, 0, SetPassword, false},
        {1, 0, DeleteUser, false},
        {1, 0, ChangeRole, false},
        {1, 0, DeleteRole, false},
        // Level 0 reaches everything, level 0 included.
        {0, 0, Grant, true},
        {0, 0, ChangeUser, true},
        {0, 0, SetPassword, true},
        {0, 0, DeleteUser, true},
        {0, 0, ChangeRole, true},
        {0, 0, DeleteRole, true},
        {0, 1, SetPassword, true},
        {0, 3, Grant, true},
        // His own level and below.
        {1, 1, Grant, true},
        {1, 1, ChangeUser, true},
        {1, 2, SetPassword, true},
        {1, 3, DeleteUser, true},
        {1, 3, ChangeRole, true},
        {2, 2, ChangeUser, true},
        {2, 1, Grant, false},
        {2, 1, SetPassword, false},
        {2, 0, DeleteRole, false},
        // A role that grants by its rights only ranks below the three levels.
        {3, 3, Grant, true},
        {3, 3, DeleteRole, true},
        {3, 2, Grant, false},
        {3, 2, DeleteUser, false},
        {3, 1, ChangeRole, false},
    };
    // Case numbers the target user t<n> and role k<n>, so no case touches what an earlier one
    // created or changed; the data is never reset.
    int Case = 0;
    for (const auto &C : Cases) {
        ++Case;
        const std::string Name =
            std::to_string(C.Acting) + " on " + std::to_string(C.Target) + ", operation " + std::to_string(int(C.Op));
        const QString Target = u"t%1"_s.arg(Case);
        const QString Role = u"k%1"_s.arg(Case);
        AddUser(Target, RoleOf(C.Target));
        AddRole(Role, C.Target);
        ActAs(u"u%1"_s.arg(C.Acting));
        Dialogs.Shown.clear();
        QString Reason;
        // Loading the target first lets Grant copy the target's role onto a new user n<Case>.
        TUserInfo User = Loaded(Target);
        bool Result = false;
        bool Done = false;
        switch (C.Op) {
        case Grant:
            // The new user has the target's role, so the grant is judged by the target level.
            User.Code = u"n%1"_s.arg(Case);
            Result = Store.SaveUser(false, User);
            Done = Store.UserExists(User.Code);
            break;
        case ChangeUser:
            User.Name = u"改名"_s;
            Result = Store.SaveUser(true, User);
            Done = Loaded(Target).Name == User.Name;
            break;
        case SetPassword:
            User.Password = TPasswordDigest::Make(u"新"_s, 1000);
            Result = Store.SaveUser(true, User);
            Done = TPasswordDigest::Verify(u"新"_s, Store.GetPassword(Target));
            break;
        case DeleteUser:
            Result = Store.DeleteUser(Target);
            Done = !Store.UserExists(Target);
            break;
        case ChangeRole:
            // Renames the role and sets its rights to MS; Done is judged by the stored name alone.
            Result = Store.SaveRoleWithRights(true, Role, u"改名"_s, {u"MS"_s}, Reason);
            Done = FirstColumn(Kit(), u"SELECT FName FROM S_Role WHERE FCode = '%1'"_s.arg(Role))
                == QStringList{u"改名"_s};
            break;
        case DeleteRole:
            Result = Store.DeleteRole(Role);
            Done = !Store.RoleExists(Role);
            break;
        }
        EXPECT_EQ(Result, C.Allowed) << Name;
        EXPECT_EQ(Done, C.Allowed) << Name;
        const QString Refusal = QString::fromUtf16(Refusals[C.Op]);
        // An allowed case must show no dialog and leave Reason empty.
        if (C.Allowed)
            EXPECT_TRUE(Dialogs.Shown.isEmpty() && Reason.isEmpty()) << Name;
        else if (C.Op == ChangeRole)
            EXPECT_EQ(Reason, Refusal) << Name; // the window shows it in its own box
        else
            EXPECT_EQ(Dialogs.Texts(), QStringList{Refusal}) << Name;
    }
}

// u1 holds admin, level 1. Raising himself to sa is refused, while keeping admin and changing his
// name is allowed.
TEST_F(RoleAccess, AnAdministratorKeepsHisOwnRecordButCannotRaiseHisRole)
{
    ActAs(u"u1"_s);
    TUserInfo Own = Loaded(u"u1"_s);
    Own.RoleCode = u"sa"_s;
    EXPECT_FALSE(Store.SaveUser(true, Own));
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"您不能授予比自己权限更高的角色！"_s});
    EXPECT_EQ(Loaded(u"u1"_s).RoleCode, u"admin"_s);

    Own.RoleCode = u"admin"_s;
    Own.Name = u"新名"_s;
    ASSERT_TRUE(Store.SaveUser(true, Own));
    // ChangePassword acts on the logged-in record itself.
    ASSERT_TRUE(Store.ChangePassword(*GlobalState->UserInfo, u"新密码"_s));
    EXPECT_TRUE(TPasswordDigest::Verify(u"新密码"_s, Store.GetPassword(u"u1"_s)));
    // Lowering his own role to one of fewer entries is his to do.
    Own = Loaded(u"u1"_s);
    Own.RoleCode = u"r3"_s;
    EXPECT_TRUE(Store.SaveUser(true, Own));
    // Dialogs was not cleared after the first refusal, so the one message is that earlier one; the
    // lowering showed nothing new.
    EXPECT_EQ(Dialogs.Shown.size(), 1);
}

TEST_F(RoleAccess, TheActingLevelIsTheOneStoredNow)
{
    ActAs(u"u1"_s);
    TUserInfo New;
    New.Code = u"amy"_s;
    New.Name = u"艾米"_s;
    New.RoleCode = u"sa"_s;
    // Setting the held level to 0 does not make the sa grant pass, so the level comes from the
    // stored role.
    GlobalState->UserInfo->RoleLevel = 0; // what the program holds is not believed
    EXPECT_FALSE(Store.SaveUser(false, New));

    New.RoleCode = u"admin"_s;
    // Now the stored role is user, level 2, which ranks below admin, so even granting admin is
    // refused.
    Exec(Kit(), u"UPDATE S_User SET FRoleCode = 'user' WHERE FCode = 'u1'"_s); // lowered by another user
    EXPECT_FALSE(Store.SaveUser(false, New));
    EXPECT_EQ(Dialogs.Texts(), (QStringList(2, u"您不能授予比自己权限更高的角色！"_s)));

    const QString Gone = u"当前登录用户已不存在或其角色已删除，不能进行此操作，请重新登录！"_s;
    // The statements run one after another without being undone. The second also resets FStatus,
    // so only the missing role can cause the refusal; the third removes the row.
    const struct
    {
        const char *Name;
        const char *Statement;
    } Cases[] = {
        {"deregistered", "UPDATE S_User SET FStatus = 4 WHERE FCode = 'u1'"},
        {"role deleted", "UPDATE S_User SET FStatus = 0, FRoleCode = 'none' WHERE FCode = 'u1'"},
        {"user deleted", "DELETE FROM S_User WHERE FCode = 'u1'"},
    };
    New.RoleCode = u"r3"_s;
    for (const auto &C : Cases) {
        Exec(Kit(), QString::fromLatin1(C.Statement));
        Dialogs.Shown.clear();
        // Both the write and the delete must give the same message, and neither may proceed.
        EXPECT_FALSE(Store.SaveUser(false, New)) << C.Name;
        EXPECT_FALSE(Store.DeleteUser(u"u3"_s)) << C.Name;
        EXPECT_EQ(Dialogs.Texts(), (QStringList{Gone, Gone})) << C.Name;
    }
    // No case created amy or deleted u3.
    EXPECT_FALSE(Store.UserExists(u"amy"_s));
    EXPECT_TRUE(Store.UserExists(u"u3"_s));
}

TEST_F(RoleAccess, OnlyGrantableRolesAreOfferedAndAMissingRoleIsRefused)
{
    // Each level is offered its own role and those below, in level order.
    const struct
    {
        const char *Acting;
        QStringList Offered;
    } Cases[] = {
        {"u0", {u"sa"_s, u"admin"_s, u"user"_s, u"r3"_s}},
        {"u1", {u"admin"_s, u"user"_s, u"r3"_s}},
        {"u2", {u"user"_s, u"r3"_s}},
        {"u3", {u"r3"_s}},
    };
    for (const auto &C : Cases) {
        ActAs(QString::fromLatin1(C.Acting));
        ResultTable Roles;
        Store.OpenGrantableRoles(Roles);
        QStringList Codes;
        TdsStrUtils::FieldValuesToList(Roles, u"FCode"_s, Codes);
        EXPECT_EQ(Codes, C.Offered) << C.Acting;
        // The offer table must carry exactly these four columns in this order.
        EXPECT_EQ(Roles.Fields(), (QStringList{u"FCode"_s, u"FName"_s, u"FLevel"_s, u"FReserve"_s})) << C.Acting;
    }

    TUserInfo New;
    New.Code = u"amy"_s;
    New.Name = u"艾米"_s;
    // No role none exists; u3 is still the acting user from the last loop.
    New.RoleCode = u"none"_s;
    EXPECT_FALSE(Store.SaveUser(false, New));
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"所选角色不存在，可能已经被别的用户删除！"_s});
    EXPECT_FALSE(Store.UserExists(u"amy"_s));
}
