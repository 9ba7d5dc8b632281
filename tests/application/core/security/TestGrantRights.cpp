/*
 * Tests that TUserManageBiz lets the acting user grant only the menu entries he may grant. It
 * covers ticking or unticking a role's rights, making a role, giving a role to a new user or to
 * himself, setting a password, and deleting a user or a role. Before every case the fixture wipes
 * and reseeds S_Role, S_Authority and S_User, so each case starts from the same four level-3 roles
 * and six users. The acting user is loaded into GlobalState->UserInfo before the Store call. Each
 * case then checks three things: the returned flag, what the database holds afterwards, and the
 * single refusal text, which comes either in Reason or through Dialogs.
 */
#include "THostFolder.h"
#include "UGrantRights.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

namespace {

// Roles of level 3 beside the three preset ones, and one user of each role;
// the test logs in as one of them and grants entries, roles or passwords.
class GrantRights : public THostTest
{
protected:
    // Reset runs only after the host set-up, because it writes through GlobalState->SysDBKit.
    void SetUp() override
    {
        THostTest::SetUp();
        Reset();
    }

    TdsAdoDBKit &Kit() { return *GlobalState->SysDBKit; }

    // Clears every right, every role with FReserve 0 and every user but sa, then inserts four
    // level-3 roles with their rights and six users. Roles with a nonzero FReserve are never
    // deleted, which is why sa, admin and user still appear in the offer lists further down. The
    // main test calls this again before each case, so an allowed write in one case never reaches
    // the next.
    void Reset()
    {
        Exec(Kit(), u"DELETE FROM S_Authority"_s);
        Exec(Kit(), u"DELETE FROM S_Role WHERE FReserve = 0"_s);
        Exec(Kit(), u"DELETE FROM S_User WHERE FCode <> 'sa'"_s);
        // A GiveSelf case acting as sa moves sa onto rBiz, so his role is put back here.
        Exec(Kit(), u"UPDATE S_User SET FRoleCode = 'sa' WHERE FCode = 'sa'"_s);
        const struct
        {
            const char *Code;
            const char16_t *Name;
            // The rights go into S_Authority in this order, and Rights() reads them back by rowid,
            // so expected lists can be written in the same order.
            QStringList Rights;
        } Roles[] = {
            {"rUR", u"角色员", {u"UR"_s}},
            {"rUU", u"用户员", {u"UU"_s}},
            {"rSys", u"系统员", {u"UR"_s, u"UU"_s, u"SB"_s}},
            {"rBiz", u"业务员", {u"SB"_s, u"SR"_s, u"ST"_s, u"MS"_s, u"TT"_s}},
        };
        for (const auto &R : Roles) {
            const QString Code = QString::fromLatin1(R.Code);
            Exec(Kit(), u"INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES (?, ?, 3, 0)"_s,
                 {Code, QString::fromUtf16(R.Name)});
            for (const QString &Menu : R.Rights)
                Exec(Kit(), u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES (?, ?)"_s, {Code, Menu});
        }
        // Pairs of user code and role code. peer shares rUR with mUR, and op holds the preset user
        // role.
        const char *const Users[][2] = {{"adm", "admin"}, {"op", "user"},   {"mUR", "rUR"},
                                        {"mUU", "rUU"},   {"mSys", "rSys"}, {"peer", "rUR"}};
        // Each user is named after his code and gets the password pw digested at 1000 iterations
        // rather than the 600000 default, which keeps the set-up cheap.
        for (const auto &U : Users)
            Exec(Kit(),
                 u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) "
                 "VALUES (?, ?, ?, ?, 0, 0)"_s,
                 {QString::fromLatin1(U[0]), QString::fromLatin1(U[0]), TPasswordDigest::Make(u"pw"_s, 1000),
                  QString::fromLatin1(U[1])});
    }

    // Gives the role's menu codes in insertion order, or an empty list when the role has none or
    // does not exist. The Make cases rely on this, since their Target is the empty string. The
    // code is pasted into the SQL, so it must be one of the plain codes used here.
    QStringList Rights(const QString &Role)
    {
        return FirstColumn(Kit(),
                           u"SELECT FMenuCode FROM S_Authority WHERE FRoleCode = '%1' ORDER BY rowid"_s.arg(Role));
    }
    // value(0) yields an empty string when the user is missing, which the give and delete checks
    // compare against.
    QString RoleOf(const QString &User)
    {
        return FirstColumn(Kit(), u"SELECT FRoleCode FROM S_User WHERE FCode = '%1'"_s.arg(User)).value(0);
    }
    // EXPECT, not ASSERT: a failed load records a failure but still returns a default TUserInfo,
    // and the case goes on.
    TUserInfo Loaded(const QString &Code)
    {
        TUserInfo User;
        EXPECT_TRUE(Store.LoadUser(Code, User)) << Code.toStdString();
        return User;
    }

    // The object under test. It is kept across all the cases of a test.
    TUserManageBiz Store;
};

// MadeRole is the code and name of the role a Make case creates. NewUser is the user a GiveOther
// case creates. Gone is the user or role a delete case inserts just to remove it.
const QString MadeRole = u"made"_s;
const QString NewUser = u"newbie"_s;
const QString Gone = u"gone"_s;

} // namespace

// Each case names the acting user, the operation, the target and the entries involved. For
// example, mUR may tick UR onto rUU because his own role holds UR, but he may not tick UU onto his
// own role rUR because he lacks UU.
TEST_F(GrantRights, NoOneGrantsAnEntryHeCouldNotUseHimself)
{
    enum TOp { Tick, Untick, Make, GiveOther, GiveSelf, SetPassword, DeleteUser, DeleteRole };
    const struct
    {
        const char *Name;
        const char *Acting;
        TOp Op;
        const char *Target;      // a role; the user for SetPassword; the role of the user deleted
        QStringList Entries;     // for DeleteRole: the rights of the unused role deleted
        const char16_t *Refusal; // none when allowed
    } Cases[] = {
        {"his own role gains no entry he lacks",
         "mUR",
         Tick,
         "rUR",
         {u"UU"_s},
         u"您不能授予“用户管理”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"},
        {"nor a system entry of level 1",
         "mUR",
         Tick,
         "rUR",
         {u"SR"_s},
         u"您不能授予“数据恢复”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"},
        {"another role takes what he holds", "mUR", Tick, "rUU", {u"UR"_s}, nullptr},
        {"and keeps what he may not grant",
         "mUR",
         Untick,
         "rUU",
         {u"UU"_s},
         u"您不能取消“用户管理”权限：它不在您可以授予的权限之内，请保留原来的勾选后再保存！"},
        {"what he holds he may take away", "mUR", Untick, "rSys", {u"UR"_s}, nullptr},
        {"his own role may lose an entry", "mSys", Untick, "rSys", {u"SB"_s}, nullptr},
        {"a new role of his entries", "mUR", Make, "", {u"UR"_s}, nullptr},
        {"a new role of more",
         "mUR",
         Make,
         "",
         {u"UR"_s, u"TT"_s},
         u"您不能授予“退税审批管理”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"},
        {"a user-only user gives no richer role",
         "mUU",
         GiveOther,
         "rBiz",
         {},
         u"您不能授予角色“业务员”：其中的“数据备份”权限不在您可以授予的权限之内，请选择别的角色！"},
        {"not even to himself",
         "mUU",
         GiveSelf,
         "rBiz",
         {},
         u"您不能授予角色“业务员”：其中的“数据备份”权限不在您可以授予的权限之内，请选择别的角色！"},
        {"he gives his own role", "mUU", GiveOther, "rUU", {}, nullptr},
        {"he sets no password of a richer user",
         "mUU",
         SetPassword,
         "peer",
         {},
         u"您不能设置用户“peer”的密码：其角色中的“角色管理”权限不在您可以授予的权限之内！"},
        {"an administrator makes a business role", "adm", Make, "", {u"ST"_s, u"MS"_s, u"TT"_s}, nullptr},
        {"and gives it to others", "adm", GiveOther, "rBiz", {}, nullptr},
        {"but not to himself",
         "adm",
         GiveSelf,
         "rBiz",
         {},
         u"您不能给自己授予角色“业务员”：它含有您当前没有的“纳税人信息管理”权限，请选择别的角色！"},
        {"not even the lower operator role",
         "adm",
         GiveSelf,
         "user",
         {},
         u"您不能给自己授予角色“操作员”：它含有您当前没有的“纳税人信息管理”权限，请选择别的角色！"},
        {"he may take a role of fewer entries", "adm", GiveSelf, "rUR", {}, nullptr},
        {"he still makes operators", "adm", GiveOther, "user", {}, nullptr},
        {"and sets their passwords", "adm", SetPassword, "op", {}, nullptr},
        {"and adds business entries to a role", "adm", Tick, "rUR", {u"ST"_s}, nullptr},
        {"an operator makes a role of his entries", "op", Make, "", {u"MS"_s}, nullptr},
        {"but of no level-1 entry",
         "op",
         Make,
         "",
         {u"UR"_s},
         u"您不能授予“角色管理”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"},
        {"and gives no level-3 role with one",
         "op",
         GiveOther,
         "rUR",
         {},
         u"您不能授予角色“角色员”：其中的“角色管理”权限不在您可以授予的权限之内，请选择别的角色！"},
        {"the level rule speaks first", "op", GiveOther, "admin", {}, u"您不能授予比自己权限更高的角色！"},
        {"he deletes no user of a richer role",
         "mUU",
         DeleteUser,
         "rSys",
         {},
         u"您不能删除用户“gone”：其角色中的“角色管理”权限不在您可以授予的权限之内！"},
        {"he deletes a user of his own role", "mUU", DeleteUser, "rUU", {}, nullptr},
        {"he deletes no role holding an entry he may not grant",
         "mUR",
         DeleteRole,
         "",
         {u"UR"_s, u"UU"_s, u"SR"_s},
         u"您不能删除角色“gone”：其中的“用户管理”权限不在您可以授予的权限之内！"},
        {"he deletes a role of his entries", "mUR", DeleteRole, "", {u"UR"_s}, nullptr},
        {"the level rule speaks first on a delete", "op", DeleteUser, "admin", {}, u"您不能删除权限比自己高的用户！"},
        {"sa ticks anything", "sa", Tick, "rUR", {u"UU"_s}, nullptr},
        {"sa deletes a user of any role", "sa", DeleteUser, "rSys", {}, nullptr},
        {"and any unused role", "sa", DeleteRole, "", {u"UR"_s, u"UU"_s, u"SR"_s}, nullptr},
        {"sa gives any role to others", "sa", GiveOther, "rBiz", {}, nullptr},
        {"and to himself", "sa", GiveSelf, "rBiz", {}, nullptr},
    };
    // Every case starts from the seed data and the acting user's stored record.
    for (const auto &C : Cases) {
        Reset();
        const QString Acting = QString::fromLatin1(C.Acting);
        const QString Target = QString::fromLatin1(C.Target);
        // ASSERT stops the whole test if a login fails, since every later case would then act as
        // the wrong user.
        ASSERT_TRUE(Store.LoadUser(Acting, *GlobalState->UserInfo)) << C.Name;
        // Only dialogs shown by this case are compared at the end.
        Dialogs.Shown.clear();
        const bool Allowed = C.Refusal == nullptr;
        // For a Tick, Before is the role's stored list; for Make, GiveOther and GiveSelf the
        // target is not read, and for Make it is empty.
        const QStringList Before = Rights(Target);
        QStringList After = Before;
        QString Reason;
        bool Result = false;
        switch (C.Op) {
        case Tick:
            // Example: the first case turns rUR's {UR} into {UR, UU}; mUR lacks UU, so the stored
            // list must stay {UR}.
            After += C.Entries;
            Result = Store.SaveRoleWithRights(true, Target, Target, After, Reason);
            // A refused save must leave the stored rights exactly as they were, and an allowed one
            // must store After in its order.
            EXPECT_EQ(Rights(Target), Allowed ? After : Before) << C.Name;
            break;
        // Example: mUR may drop UR from rSys, turning {UR, UU, SB} into {UU, SB}, because he holds
        // UR. He may not drop UU from rUU, because he does not hold UU.
        case Untick:
            for (const QString &Entry : C.Entries)
                After.removeAll(Entry);
            Result = Store.SaveRoleWithRights(true, Target, Target, After, Reason);
            EXPECT_EQ(Rights(Target), Allowed ? After : Before) << C.Name;
            break;
        // The first argument is false for a new role, against true for the edits above; code and
        // name are both MadeRole.
        case Make:
            Result = Store.SaveRoleWithRights(false, MadeRole, MadeRole, C.Entries, Reason);
            EXPECT_EQ(Store.RoleExists(MadeRole), Allowed) << C.Name;
            // A refused make must leave neither the role nor any of its rights behind.
            EXPECT_EQ(Rights(MadeRole), Allowed ? C.Entries : QStringList()) << C.Name;
            break;
        case GiveOther: {
            // The new user gets the target role; if refused, RoleOf finds no such user and gives
            // an empty string.
            TUserInfo User;
            User.Code = NewUser;
            User.Name = NewUser;
            User.RoleCode = Target;
            Result = Store.SaveUser(false, User);
            EXPECT_EQ(RoleOf(NewUser), Allowed ? Target : QString()) << C.Name;
            break;
        }
        case GiveSelf: {
            // Present keeps the stored role, so a refusal can be checked to have left it in place.
            TUserInfo Own = Loaded(Acting);
            const QString Present = Own.RoleCode;
            Own.RoleCode = Target;
            Result = Store.SaveUser(true, Own);
            EXPECT_EQ(RoleOf(Acting), Allowed ? Target : Present) << C.Name;
            break;
        }
        case SetPassword: {
            // The new password is digested at 1000 iterations; whether Verify accepts it against
            // the stored text shows whether the save was written.
            TUserInfo User = Loaded(Target);
            User.Password = TPasswordDigest::Make(u"新"_s, 1000);
            Result = Store.SaveUser(true, User);
            EXPECT_EQ(TPasswordDigest::Verify(u"新"_s, Store.GetPassword(Target)), Allowed) << C.Name;
            break;
        }
        case DeleteUser: {
            // The victim is inserted straight into S_User, not through Store, so only the delete
            // itself is subject to the checks.
            Exec(Kit(),
                 u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) "
                 "VALUES (?, ?, '', ?, 0, 0)"_s,
                 {Gone, Gone, Target});
            Result = Store.DeleteUser(Gone);
            // A refused delete leaves the user with his role; an allowed one leaves RoleOf empty.
            EXPECT_EQ(RoleOf(Gone), Allowed ? QString() : Target) << C.Name;
            break;
        }
        case DeleteRole:
            // The role is of level 3 and no user holds it, so only its rights can make the delete
            // refused.
            Exec(Kit(), u"INSERT INTO S_Role (FCode, FName, FLevel, FReserve) VALUES (?, ?, 3, 0)"_s, {Gone, Gone});
            for (const QString &Menu : C.Entries)
                Exec(Kit(), u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES (?, ?)"_s, {Gone, Menu});
            Result = Store.DeleteRole(Gone);
            EXPECT_EQ(Store.RoleExists(Gone), !Allowed) << C.Name;
            // A refused delete keeps the rights in insertion order, and an allowed one removes
            // them along with the role.
            EXPECT_EQ(Rights(Gone), Allowed ? QStringList() : C.Entries) << C.Name;
            break;
        }
        EXPECT_EQ(Result, Allowed) << C.Name;
        // The role window shows a refused save in its own box; the user writes show theirs.
        const QStringList Shown = Reason.isEmpty() ? Dialogs.Texts() : QStringList{Reason} + Dialogs.Texts();
        // A refused case must yield exactly its one text, whether it arrived in Reason or in a
        // dialog; an allowed case must yield none.
        EXPECT_EQ(Shown, Allowed ? QStringList() : QStringList{QString::fromUtf16(C.Refusal)}) << C.Name;
    }
}

// SaveRoleRights has no Reason argument, so its refusal reaches Dialogs. mUR sets rUU to {UR},
// which drops UU; he may not change UU, so the save is refused and rUU keeps {UU}. Setting {UU,
// UR} keeps UU and adds UR, which he holds, so that save is allowed and stored in the given order.
TEST_F(GrantRights, TheRightsStandaloneSaveRefusesInABox)
{
    ASSERT_TRUE(Store.LoadUser(u"mUR"_s, *GlobalState->UserInfo));
    EXPECT_FALSE(Store.SaveRoleRights(u"rUU"_s, {u"UR"_s}));
    EXPECT_EQ(Dialogs.Texts(),
              QStringList{u"您不能取消“用户管理”权限：它不在您可以授予的权限之内，请保留原来的勾选后再保存！"_s});
    EXPECT_EQ(Rights(u"rUU"_s), QStringList{u"UU"_s});
    EXPECT_TRUE(Store.SaveRoleRights(u"rUU"_s, {u"UU"_s, u"UR"_s}));
    EXPECT_EQ(Rights(u"rUU"_s), (QStringList{u"UU"_s, u"UR"_s}));
}

// mUR's rights are read from S_Authority at save time, not from the record loaded at login.
TEST_F(GrantRights, TheActingRightsAreTheOnesStoredNow)
{
    ASSERT_TRUE(Store.LoadUser(u"mUR"_s, *GlobalState->UserInfo));
    // Another user took 角色管理 from his role meanwhile.
    Exec(Kit(), u"UPDATE S_Authority SET FMenuCode = 'UP' WHERE FRoleCode = 'rUR'"_s);
    QString Reason;
    // Making a role with UR is therefore refused, although the loaded user record still belongs to
    // rUR.
    EXPECT_FALSE(Store.SaveRoleWithRights(false, MadeRole, MadeRole, {u"UR"_s}, Reason));
    EXPECT_EQ(Reason, u"您不能授予“角色管理”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"_s);
    EXPECT_FALSE(Store.RoleExists(MadeRole));
}

// For each acting user, OpenGrantableRoles must offer exactly these codes in this order. The order
// is sa, admin and user first, then the level-3 roles by code. For his own record adm loses user
// and rBiz, which hold entries he lacks. op may offer user only, because rUR holds a level-1
// entry.
TEST_F(GrantRights, OnlyTheRolesHeMayGiveAreOffered)
{
    const struct
    {
        const char *Acting;
        const char *ForUser; // empty: a new user
        QStringList Offered;
    } Cases[] = {
        {"sa", "", {u"sa"_s, u"admin"_s, u"user"_s, u"rBiz"_s, u"rSys"_s, u"rUR"_s, u"rUU"_s}},
        {"adm", "", {u"admin"_s, u"user"_s, u"rBiz"_s, u"rSys"_s, u"rUR"_s, u"rUU"_s}},
        {"adm", "adm", {u"admin"_s, u"rSys"_s, u"rUR"_s, u"rUU"_s}}, // himself: nothing he lacks
        {"op", "", {u"user"_s}},
        {"mUR", "peer", {u"rUR"_s}},
        {"mSys", "", {u"rSys"_s, u"rUR"_s, u"rUU"_s}},
    };
    // The cases only read, so the seed data from SetUp serves them all without a Reset.
    for (const auto &C : Cases) {
        ASSERT_TRUE(Store.LoadUser(QString::fromLatin1(C.Acting), *GlobalState->UserInfo));
        ResultTable Roles;
        // An empty code asks for the roles of a new user; otherwise the roles are those that may
        // be given to that user.
        Store.OpenGrantableRoles(Roles, QString::fromLatin1(C.ForUser));
        QStringList Codes;
        for (int Row = 0; Row < Roles.RecordCount(); ++Row)
            Codes << Roles.Text(Row, u"FCode"_s);
        EXPECT_EQ(Codes, C.Offered) << C.Acting << " for " << C.ForUser;
    }
}
