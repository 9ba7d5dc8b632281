/*
 * Tests the rules between the user and password dialogs and TUserManageBiz: CheckUserInput and
 * CheckPasswordChange return the first failing rule, with its message and the field to focus, or
 * nothing when the input passes. UserToSave turns dialog input into the record to store. The
 * table-driven cases each break several rules at once, so that only the rule checked first may be
 * the one reported. The last tests cover ChangePassword updating the current user only when the
 * row was written, and SaveRoleWithRights writing a role and its rights in one transaction.
 */
#include "THostFolder.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"
#include "UUserRules.h"
#include "UdsAdoDBKit.h"
#include "UdsStrUtils.h"

using namespace Qt::StringLiterals;

namespace {

class UserRules : public THostTest
{
protected:
    // The writes below are checked against the logged-in user's role level.
    void SetUp() override
    {
        THostTest::SetUp();
        // Logging in as "sa" makes the store's role-level check pass for the writes below.
        ASSERT_TRUE(Users.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    }
    TdsAdoDBKit &Kit() { return *GlobalState->SysDBKit; }
    // Binds Value to the query's one placeholder and returns the first cell of the first row as
    // text.
    QString Scalar(const QString &SQL, const QString &Value)
    {
        ResultTable Table;
        Kit().OpenQuery(Table, SQL, TdsParams{Value}, true);
        return Table.Text(0, 0);
    }
    // Sorted, so comparisons do not depend on the order the store returns.
    QStringList Rights(const QString &Role)
    {
        ResultTable Rows;
        Users.OpenRoleAuthorities(Rows, Role);
        QStringList Codes;
        TdsStrUtils::FieldValuesToList(Rows, u"FMenuCode"_s, Codes);
        // An empty role gives an empty list.
        Codes.sort();
        return Codes;
    }

    TUserManageBiz Users;
};

} // namespace

TEST_F(UserRules, UserDialogChecksInOrder)
{
    // Full passes every check when adding; the leading space in both password fields is part of
    // the password as typed.
    const TUserInput Full{u"amy"_s, u"艾米"_s, u"user"_s, u"操作员"_s, u" pw"_s, u" pw"_s};
    // Copies Full and applies one change, so each case differs from a passing input only by its
    // lambda.
    auto With = [&](auto Change) {
        TUserInput Input = Full;
        Change(Input);
        return Input;
    };
    const struct
    {
        const char *Name;
        TUserInput Input;
        bool Adding;
        const char16_t *Message;
        std::optional<TUserField> Field;
    } Cases[] = {
        {"no code comes first", With([](TUserInput &I) {
             I.Code.clear();
             I.Name.clear();
         }),
         true, u"用户代码不能为空！", TUserField::Code},
        {"no name", With([](TUserInput &I) {
             I.Name.clear();
             I.RoleCode.clear();
         }),
         true, u"用户名称不能为空！", TUserField::Name},
        {"no role", With([](TUserInput &I) {
             I.RoleCode.clear();
             I.Password1.clear();
         }),
         true, u"必须指定一个角色！", TUserField::Role},
        {"a new user needs a password", With([](TUserInput &I) { I.Password1.clear(); }), true, u"密码不能为空！",
         TUserField::Password1},
        {"passwords compare as typed", With([](TUserInput &I) { I.Password2 = u"pw"_s; }), true,
         u"两次输入的密码不一致！", TUserField::Password2},
        {"a changed user with one blank field", With([](TUserInput &I) { I.Password2.clear(); }), false,
         u"两次输入的密码不一致！", TUserField::Password2},
        {"a new code that exists", With([](TUserInput &I) { I.Code = u"sa"_s; }), true, u"用户代码已经存在！",
         TUserField::Code},
        {"a changed code that is gone", Full, false, u"用户代码不存在，可能已经被别的用户删除！", std::nullopt},
    };
    for (const auto &C : Cases) {
        const std::optional<TUserFailure> Failure = CheckUserInput(C.Input, C.Adding, Users);
        ASSERT_TRUE(Failure) << C.Name;
        EXPECT_EQ(Failure->Message, QString::fromUtf16(C.Message)) << C.Name;
        EXPECT_EQ(Failure->Field, C.Field) << C.Name;
    }
    // Full passes when adding a new user.
    EXPECT_FALSE(CheckUserInput(Full, true, Users));
    // Changing "sa" with both password fields blank passes, since two blanks keep the stored
    // password.
    EXPECT_FALSE(CheckUserInput(With([](TUserInput &I) {
                                    I.Code = u"sa"_s;
                                    I.Password1.clear();
                                    I.Password2.clear();
                                }),
                                false, Users));
}

TEST_F(UserRules, SavedPasswordsAreDigestsAndBlankFieldsKeepTheStoredOne)
{
    TUserInfo Current;
    Current.Password = u"stored-digest"_s;
    Current.Reserve = 1;
    // Blank password fields on a change keep Current's stored password and its Reserve.
    const TUserInfo Kept = UserToSave({u"sa"_s, u"系统管理员"_s, u"sa"_s, u"系统管理员"_s, {}, {}}, Current, false);
    EXPECT_EQ(Kept.Password, u"stored-digest"_s);
    EXPECT_EQ(Kept.Reserve, 1);

    // Adding makes a digest of the typed text, leading space included, and sets Reserve to 0
    // whatever Current holds.
    const TUserInfo Added =
        UserToSave({u"amy"_s, u"艾米"_s, u"user"_s, u"操作员"_s, u" 新密码"_s, u" 新密码"_s}, Current, true);
    EXPECT_EQ(Added.Reserve, 0);
    EXPECT_TRUE(TPasswordDigest::IsDigest(Added.Password));
    EXPECT_TRUE(TPasswordDigest::Verify(u" 新密码"_s, Added.Password));
    // The same text without its space does not verify: nothing is trimmed before hashing.
    EXPECT_FALSE(TPasswordDigest::Verify(u"新密码"_s, Added.Password));
    TUserInfo Saved = Added;
    // SaveUser stores the digest UserToSave made, unchanged.
    ASSERT_TRUE(Users.SaveUser(false, Saved));
    EXPECT_EQ(Users.GetPassword(u"amy"_s), Added.Password);
}

TEST_F(UserRules, PasswordChangeChecksInOrder)
{
    // A digest of "old" plays the stored password in every case below.
    const QString Stored = TPasswordDigest::Make(u"old"_s, 1000);
    const struct
    {
        const char *Name;
        QString Stored, Current, New1, New2;
        const char16_t *Message;
        TPasswordField Field;
    } Cases[] = {
        {"a wrong current password comes first",
         Stored,
         u"Old"_s,
         {},
         u"x"_s,
         u"当前密码不正确！",
         TPasswordField::Current},
        {"an empty new password", Stored, u"old"_s, {}, {}, u"新密码不能为空！", TPasswordField::New1},
        {"the new passwords differ", Stored, u"old"_s, u"new"_s, u"new "_s, u"两次输入的新密码不一致！",
         TPasswordField::New2},
        {"an empty stored password takes an empty current one", QString(), u" "_s, u"n"_s, u"n"_s, u"当前密码不正确！",
         TPasswordField::Current},
    };
    // Each case also breaks a later rule; the order is current password, empty new password, then
    // mismatch, and the current password compares with case.
    for (const auto &C : Cases) {
        const std::optional<TPasswordFailure> Failure = CheckPasswordChange(C.Stored, C.Current, C.New1, C.New2);
        ASSERT_TRUE(Failure) << C.Name;
        EXPECT_EQ(Failure->Message, QString::fromUtf16(C.Message)) << C.Name;
        EXPECT_EQ(Failure->Field, C.Field) << C.Name;
    }
    // A right current password with two matching new ones passes.
    EXPECT_FALSE(CheckPasswordChange(Stored, u"old"_s, u"new"_s, u"new"_s));
    // An empty stored password with an empty current one passes, while a single space was refused
    // above.
    EXPECT_FALSE(CheckPasswordChange(QString(), QString(), u"n"_s, u"n"_s));
}

TEST_F(UserRules, ChangedPasswordReachesTheCurrentUserOnlyWhenSaved)
{
    TUserInfo &Current = *GlobalState->UserInfo;
    ASSERT_TRUE(Users.LoadUser(u"sa"_s, Current));
    const QString Before = Current.Password;
    // ChangePassword writes the digest to the row and copies it into Current.
    ASSERT_TRUE(Users.ChangePassword(Current, u"新的 pw"_s));
    EXPECT_NE(Current.Password, Before);
    EXPECT_EQ(Users.GetPassword(u"sa"_s), Current.Password);
    EXPECT_TRUE(TPasswordDigest::Verify(u"新的 pw"_s, Users.GetPassword(u"sa"_s)));

    // The row is gone: the UPDATE finds nothing and the user keeps what it had.
    const QString Kept = Current.Password;
    Exec(Kit(), u"DELETE FROM S_User WHERE FCode = 'sa'"_s);
    EXPECT_FALSE(Users.ChangePassword(Current, u"another"_s));
    EXPECT_EQ(Current.Password, Kept);
}

TEST_F(UserRules, RoleAndRightsAreSavedTogetherOrNotAtAll)
{
    QString Reason;
    // A new role gets level 3, and both rights are written with it.
    ASSERT_TRUE(Users.SaveRoleWithRights(false, u"r3"_s, u"查询员"_s, {u"MS"_s, u"TT"_s}, Reason));
    EXPECT_EQ(Scalar(u"SELECT FName FROM S_Role WHERE FCode = ?"_s, u"r3"_s), u"查询员"_s);
    // FLevel is read back as text, so the expected value is the string "3".
    EXPECT_EQ(Scalar(u"SELECT FLevel FROM S_Role WHERE FCode = ?"_s, u"r3"_s), u"3"_s);
    EXPECT_EQ(Rights(u"r3"_s), (QStringList{u"MS"_s, u"TT"_s}));

    // Writing the right "ST" fails inside the batch.
    Exec(Kit(),
         u"CREATE TRIGGER NoST BEFORE INSERT ON S_Authority WHEN NEW.FMenuCode = 'ST' "
         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    // The rename and the failing right roll back together: the old name and both old rights
    // remain.
    EXPECT_FALSE(Users.SaveRoleWithRights(true, u"r3"_s, u"改名"_s, {u"ST"_s}, Reason));
    EXPECT_EQ(Scalar(u"SELECT FName FROM S_Role WHERE FCode = ?"_s, u"r3"_s), u"查询员"_s);
    EXPECT_EQ(Rights(u"r3"_s), (QStringList{u"MS"_s, u"TT"_s}));

    // A new role whose second right fails leaves no S_Role row behind.
    EXPECT_FALSE(Users.SaveRoleWithRights(false, u"r4"_s, u"新角色"_s, {u"MS"_s, u"ST"_s}, Reason));
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM S_Role WHERE FCode = ?"_s, u"r4"_s), u"0"_s);
    EXPECT_TRUE(Rights(u"r4"_s).isEmpty());
    // The reason comes back for the window's one box; nothing is shown here.
    EXPECT_TRUE(Reason.contains(u"injected failure"_s)) << Reason.toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // No transaction is left open on the shared connection after the failure.
    EXPECT_FALSE(Kit().Connection()->InTransaction());

    // A changed role that another user deleted meanwhile writes no rights.
    EXPECT_FALSE(Users.SaveRoleWithRights(true, u"gone"_s, u"无"_s, {u"MS"_s}, Reason));
    EXPECT_TRUE(Rights(u"gone"_s).isEmpty());
    // Reason is empty although the previous call filled it, so each call resets it before trying.
    EXPECT_TRUE(Reason.isEmpty());
}
