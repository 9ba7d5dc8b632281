/*
 * Validates what the user, password and role dialogs collected, and builds the user record that
 * will be saved. Each check returns the first failure it finds, together with the field to focus.
 * The field checks run before any database lookup through TUserManageBiz, so a blank field never
 * costs a query.
 */
#include "UUserRules.h"

#include "UGlobal.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"

using namespace Qt::StringLiterals;

namespace {

bool KeepsStoredPassword(const TUserInput &Input, bool Adding)
{
    // Keeping the stored password applies only to a change; a new user always gets a digest.
    return !Adding && Input.Password1.isEmpty() && Input.Password2.isEmpty();
}

} // namespace

std::optional<TUserFailure> CheckUserInput(const TUserInput &Input, bool Adding, TUserManageBiz &Users)
{
    if (Input.Code.isEmpty())
        return TUserFailure{u"用户代码不能为空！"_s, TUserField::Code};
    if (Input.Name.isEmpty())
        return TUserFailure{u"用户名称不能为空！"_s, TUserField::Name};
    if (Input.RoleCode.isEmpty())
        return TUserFailure{u"必须指定一个角色！"_s, TUserField::Role};
    if (Adding && Input.Password1.isEmpty())
        return TUserFailure{u"密码不能为空！"_s, TUserField::Password1};
    // Two blank fields pass. One blank field against one typed field fails, for example "" against
    // "abc".
    if (Input.Password1 != Input.Password2)
        return TUserFailure{u"两次输入的密码不一致！"_s, TUserField::Password2};
    if (Adding && Users.UserExists(Input.Code))
        return TUserFailure{u"用户代码已经存在！"_s, TUserField::Code};
    // No field to focus and an error box: nothing in the dialog can fix a user that is gone.
    if (!Adding && !Users.UserExists(Input.Code))
        return TUserFailure{u"用户代码不存在，可能已经被别的用户删除！"_s, std::nullopt, mkError};
    return std::nullopt;
}

TUserInfo UserToSave(const TUserInput &Input, const TUserInfo &Current, bool Adding)
{
    // Starting from Current carries over what the dialog does not edit, such as RoleLevel, Reserve
    // and, when kept, Password.
    TUserInfo User = Current;
    User.Code = Input.Code;
    User.Name = Input.Name;
    User.RoleCode = Input.RoleCode;
    User.RoleName = Input.RoleName;
    if (Adding)
        User.Reserve = 0;
    if (!KeepsStoredPassword(Input, Adding))
        User.Password = TPasswordDigest::Make(Input.Password1);
    return User;
}

std::optional<TPasswordFailure> CheckPasswordChange(const QString &Stored, const QString &Current, const QString &New1,
                                                    const QString &New2)
{
    // The current password is checked first, so a wrong one is reported before any mistake in the
    // new fields.
    if (!TPasswordDigest::Verify(Current, Stored))
        return TPasswordFailure{u"当前密码不正确！"_s, TPasswordField::Current};
    if (New1.isEmpty())
        return TPasswordFailure{u"新密码不能为空！"_s, TPasswordField::New1};
    if (New1 != New2)
        return TPasswordFailure{u"两次输入的新密码不一致！"_s, TPasswordField::New2};
    return std::nullopt;
}

std::optional<TRoleFailure> CheckRoleInput(const QString &Code, const QString &Name, bool Adding, TUserManageBiz &Users)
{
    if (Code.isEmpty())
        return TRoleFailure{u"角色代码不能为空！"_s, TRoleField::Code};
    if (Name.isEmpty())
        return TRoleFailure{u"角色名称不能为空！"_s, TRoleField::Name};
    // Only a new code is looked up; a changed role's code is taken as it is.
    if (Adding && Users.RoleExists(Code))
        return TRoleFailure{u"角色代码已经存在！"_s, TRoleField::Code};
    return std::nullopt;
}
