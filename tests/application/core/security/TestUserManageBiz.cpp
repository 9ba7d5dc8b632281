/*
 * Exercises the user, role and rights store against the system database that THostTest provides,
 * logging in as "sa" before each test so that every write passes the role-level check. AddUser
 * writes rows straight into S_User to set up cases the store's own save methods would not make,
 * such as users whose role does not exist or whose status is deregistered. Results come back as
 * ResultTable rows, which Column flattens to one field's texts and Rights to a role's menu codes,
 * so expectations compare plain string lists. The recorded Dialogs tell a failure the store
 * reports to the user from one it returns silently as false.
 */
#include "THostFolder.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"
#include "UdsResultTable.h"

using namespace Qt::StringLiterals;

class UserStore : public THostTest
{
protected:
    // The writes below are checked against the logged-in user's role level.
    void SetUp() override
    {
        THostTest::SetUp();
        // Loading into the shared GlobalState user makes "sa" the current user; ASSERT ends the
        // test at once if the preset user cannot be loaded.
        ASSERT_TRUE(Store.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    }
    TdsAdoDBKit &Kit() { return *GlobalState->SysDBKit; }

    void AddUser(const QString &Code, const QString &RoleCode, const QString &Password = QString(), int Status = 0,
                 int Reserve = 0)
    {
        // Bound parameters put the row in directly, past the store's checks; the name is the code
        // plus a suffix, so a listing can show that FName comes through for the right row.
        Exec(Kit(),
             u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {Code, Code + u" 名"_s, Password, RoleCode, Status, Reserve});
    }

    // One field of every row, in the table's order; an empty table gives an empty list.
    static QStringList Column(const ResultTable &Rows, const QString &Field)
    {
        QStringList Result;
        for (int Row = 0; Row < Rows.RecordCount(); ++Row)
            Result << Rows.Text(Row, Field);
        return Result;
    }

    // A role's granted menu codes in the order OpenRoleAuthorities returns them, with no sorting.
    QStringList Rights(const QString &RoleCode)
    {
        ResultTable Rows;
        Store.OpenRoleAuthorities(Rows, RoleCode);
        return Column(Rows, u"FMenuCode"_s);
    }

    TUserManageBiz Store;
};

TEST_F(UserStore, UsersListPresetFirstThenByRoleLevelAndCode)
{
    AddUser(u"zed"_s, u"user"_s);
    AddUser(u"Amy"_s, u"user"_s);
    AddUser(u"bob"_s, u"admin"_s);
    AddUser(u"orphan"_s, u"norole"_s);
    ResultTable Rows;
    // Five users exist but the count is four: "orphan" names a role that is not in S_Role, so the
    // listing leaves it out.
    EXPECT_EQ(Store.OpenUsers(Rows), 4);
    // "bob" holds admin, which ranks ahead of user; "Amy" and "zed" share a role and fall back to
    // code order.
    EXPECT_EQ(Column(Rows, u"FCode"_s), (QStringList{u"sa"_s, u"bob"_s, u"Amy"_s, u"zed"_s}));
    EXPECT_EQ(Column(Rows, u"FRoleName"_s), (QStringList{u"系统管理员"_s, u"管理员"_s, u"操作员"_s, u"操作员"_s}));
    EXPECT_EQ(Column(Rows, u"FName"_s).at(1), u"bob 名"_s);
}

TEST_F(UserStore, MenusInOrderWithOrWithoutSeparators)
{
    ResultTable All;
    Store.OpenMenus(All, true);
    // The 18 rows include three "-" separator entries; leaving separators out gives the 15 below.
    EXPECT_EQ(All.RecordCount(), 18);
    // Ordering by the menu order puts the three top-level entries before any of their children.
    EXPECT_EQ(Column(All, u"FCode"_s).mid(0, 6), (QStringList{u"S"_s, u"B"_s, u"H"_s, u"UR"_s, u"UU"_s, u"S1"_s}));
    ResultTable Entries;
    Store.OpenMenus(Entries, false);
    EXPECT_EQ(Entries.RecordCount(), 15);
    EXPECT_FALSE(Column(Entries, u"FCaption"_s).contains(u"-"_s));

    ResultTable Roles;
    Store.OpenRoles(Roles);
    // Roles come back in level order, the three presets at levels 0, 1 and 2.
    EXPECT_EQ(Column(Roles, u"FCode"_s), (QStringList{u"sa"_s, u"admin"_s, u"user"_s}));
}

TEST_F(UserStore, CodesCompareWithoutCase)
{
    // Codes stored in lower case are found by codes in upper or mixed case.
    EXPECT_TRUE(Store.RoleExists(u"ADMIN"_s));
    EXPECT_TRUE(Store.UserExists(u"SA"_s));
    EXPECT_FALSE(Store.UserExists(u"sa2"_s));
    EXPECT_TRUE(Store.RoleHasUsers(u"SA"_s));
    // The seed gives role "sa" its one user and leaves role admin without any.
    EXPECT_FALSE(Store.RoleHasUsers(u"admin"_s));
    TUserInfo User;
    ASSERT_TRUE(Store.LoadUser(u"Sa"_s, User));
    EXPECT_EQ(User.Code, u"sa"_s);
    EXPECT_EQ(User.RoleName, u"系统管理员"_s);
    EXPECT_EQ(User.RoleLevel, 0);
    EXPECT_EQ(User.Reserve, 1);
    // The stored password is a digest of the host folder's admin password, not the password
    // itself.
    EXPECT_TRUE(TPasswordDigest::Verify(THostFolder::AdminPassword, User.Password));
}

TEST_F(UserStore, RightsAreReplacedWholeOrNotAtAll)
{
    ASSERT_TRUE(Store.SaveRole(false, u"clerk"_s, u"办事员"_s));
    ASSERT_TRUE(Store.SaveRoleRights(u"clerk"_s, {u"UR"_s, u"SB"_s}));
    // A second save replaces the whole set: UR and SB are gone, not merged with MS.
    ASSERT_TRUE(Store.SaveRoleRights(u"clerk"_s, {u"MS"_s}));
    EXPECT_EQ(Rights(u"clerk"_s), QStringList{u"MS"_s});

    // The trigger aborts any insert of XX, so this save fails partway, after its delete and
    // possibly after inserting TT.
    Exec(Kit(),
         u"CREATE TRIGGER Refuse BEFORE INSERT ON S_Authority WHEN NEW.FMenuCode = 'XX' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_FALSE(Store.SaveRoleRights(u"clerk"_s, {u"TT"_s, u"XX"_s}));
    // MS alone still present shows the delete and any insert of the failed save were rolled back
    // together.
    EXPECT_EQ(Rights(u"clerk"_s), QStringList{u"MS"_s});
    // The failure is reported once, as an error box carrying the database's own message.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
    EXPECT_TRUE(Dialogs.Shown[0].Text.contains(u"refused"_s));

    // An empty list removes every right and still counts as a success.
    ASSERT_TRUE(Store.SaveRoleRights(u"clerk"_s, {}));
    EXPECT_TRUE(Rights(u"clerk"_s).isEmpty());
}

TEST_F(UserStore, NewRolesAreLevelThreeAndNotPreset)
{
    // An apostrophe in both code and name must reach the table unchanged.
    ASSERT_TRUE(Store.SaveRole(false, u"o'role"_s, u"O'Neil 组"_s));
    // With true the role is changed, not added; the code matches without case, so "O'ROLE" renames
    // "o'role".
    ASSERT_TRUE(Store.SaveRole(true, u"O'ROLE"_s, u"改名"_s));
    // Changing a role that does not exist returns false without any box.
    EXPECT_FALSE(Store.SaveRole(true, u"none"_s, u"x"_s));
    // A code that differs only in letter case counts as a duplicate when adding.
    EXPECT_FALSE(Store.SaveRole(false, u"O'Role"_s, u"again"_s));
    ResultTable Roles;
    Store.OpenRoles(Roles);
    ASSERT_EQ(Roles.RecordCount(), 4);
    // The new role sorts fourth because it has level 3, after the presets; FReserve 0 sets it
    // apart from them.
    EXPECT_EQ(Roles.Text(3, u"FCode"_s), u"o'role"_s);
    EXPECT_EQ(Roles.Text(3, u"FName"_s), u"改名"_s);
    EXPECT_EQ(Roles.Integer(3, u"FLevel"_s), 3);
    EXPECT_EQ(Roles.Integer(3, u"FReserve"_s), 0);
    // The duplicate insert is the only failure reported, with the warning icon.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
}

TEST_F(UserStore, DeletingARoleDeletesItsRightsOnly)
{
    ASSERT_TRUE(Store.SaveRole(false, u"clerk"_s, u"办事员"_s));
    ASSERT_TRUE(Store.SaveRoleRights(u"clerk"_s, {u"MS"_s, u"TT"_s}));
    ASSERT_TRUE(Store.SaveRoleRights(u"user"_s, {u"MS"_s}));
    // Deletion finds "clerk" from a code in another case.
    ASSERT_TRUE(Store.DeleteRole(u"CLERK"_s));
    EXPECT_FALSE(Store.RoleExists(u"clerk"_s));
    ResultTable All;
    // Only the one right of "user" is left; both rights of the deleted role went with it.
    EXPECT_EQ(Store.OpenAuthorities(All), 1);
    EXPECT_EQ(Column(All, u"FRoleCode"_s), QStringList{u"user"_s});
}

TEST_F(UserStore, SavedPasswordsAreDigestsThatVerify)
{
    TUserInfo User;
    User.Code = u"o'neil"_s;
    User.Name = u"O'Neil"_s;
    User.RoleCode = u"user"_s;
    // The caller makes the digest; SaveUser stores it exactly as given.
    User.Password = TPasswordDigest::Make(u"p1"_s, 1000);
    ASSERT_TRUE(Store.SaveUser(false, User));
    // GetPassword also looks the code up without case.
    const QString Stored = Store.GetPassword(u"O'NEIL"_s);
    EXPECT_EQ(Stored, User.Password);
    EXPECT_TRUE(TPasswordDigest::Verify(u"p1"_s, Stored));
    EXPECT_FALSE(TPasswordDigest::Verify(u"p2"_s, Stored));
    // An unknown user yields a null string.
    EXPECT_EQ(Store.GetPassword(u"nobody"_s), QString());

    // A blank password saved on a change is stored as empty, and Verify accepts an empty input
    // against it.
    User.Password.clear();
    ASSERT_TRUE(Store.SaveUser(true, User));
    EXPECT_EQ(Store.GetPassword(u"o'neil"_s), QString());
    EXPECT_TRUE(TPasswordDigest::Verify(QString(), Store.GetPassword(u"o'neil"_s)));

    User.Code = u"ghost"_s;
    // Changing a user that is not there returns false and shows no box.
    EXPECT_FALSE(Store.SaveUser(true, User));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(UserStore, OlderBase64RowIsAcceptedAndBecomesADigestWhenSaved)
{
    // The older form stores the GBK bytes of the password in Base64 instead of a digest.
    const QString Older = TdsIOUtils::EncodeBase64(TdsEncoding::ToGBK(u"旧密码1"_s));
    AddUser(u"old"_s, u"user"_s, Older);
    TUserInfo User;
    ASSERT_TRUE(Store.LoadUser(u"old"_s, User));
    // LoadUser turns the older form into a digest in memory, so Verify works against it.
    EXPECT_TRUE(TPasswordDigest::Verify(u"旧密码1"_s, User.Password));

    // Saving writes that in-memory digest back over the Base64 row.
    ASSERT_TRUE(Store.SaveUser(true, User));
    const QString Stored = Store.GetPassword(u"old"_s);
    EXPECT_TRUE(TPasswordDigest::IsDigest(Stored));
    EXPECT_EQ(User.Password, Stored);
    EXPECT_TRUE(TPasswordDigest::Verify(u"旧密码1"_s, Stored));
}

TEST_F(UserStore, UnknownDeregisteredAndRolelessUsersAreNotLoaded)
{
    AddUser(u"gone"_s, u"user"_s, QString(), TUserManageBiz::DeregisteredStatus);
    AddUser(u"lost"_s, u"norole"_s);
    TUserInfo User;
    // Preset values reveal whether a failed load wrote anything into User.
    User.Code = u"keep"_s;
    User.RoleLevel = 7;
    // Each failure kind (unknown code, deregistered status, missing role) must leave User
    // untouched.
    for (const QString &Code : {u"nobody"_s, u"gone"_s, u"lost"_s}) {
        EXPECT_FALSE(Store.LoadUser(Code, User)) << Code.toStdString();
        EXPECT_EQ(User.Code, u"keep"_s);
        EXPECT_EQ(User.RoleLevel, 7);
    }
    EXPECT_TRUE(Store.IsUserDeregistered(u"GONE"_s));
    // Only the status field marks a deregistered user; a role-less user and a missing one are not
    // deregistered.
    EXPECT_FALSE(Store.IsUserDeregistered(u"lost"_s));
    EXPECT_FALSE(Store.IsUserDeregistered(u"nobody"_s));
}

TEST_F(UserStore, DeletingAMissingUserCountsAsDeleted)
{
    AddUser(u"temp"_s, u"user"_s);
    EXPECT_TRUE(Store.DeleteUser(u"TEMP"_s));
    EXPECT_FALSE(Store.UserExists(u"temp"_s));
    // Deleting a user that is already gone still returns true.
    EXPECT_TRUE(Store.DeleteUser(u"temp"_s));
}
