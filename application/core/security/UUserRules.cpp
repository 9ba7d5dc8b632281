#include "UUserRules.h"

#include "UGlobal.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"

using namespace Qt::StringLiterals;

namespace {

bool KeepsStoredPassword(const TUserInput &Input, bool Adding)
{
    return !Adding && Input.Password1.isEmpty() && Input.Password2.isEmpty();
}

} // namespace

std::optional<TRuleFailure> CheckUserInput(const TUserInput &Input, bool Adding, TUserManageBiz &Users)
{
    if (Input.Code.isEmpty())
        return TRuleFailure{u"用户代码不能为空！"_s, u"edtUserCode"_s};
    if (Input.Name.isEmpty())
        return TRuleFailure{u"用户名称不能为空！"_s, u"edtUserName"_s};
    if (Input.RoleCode.isEmpty())
        return TRuleFailure{u"必须指定一个角色！"_s, u"cbxRole"_s};
    if (Adding && Input.Password1.isEmpty())
        return TRuleFailure{u"密码不能为空！"_s, u"edtPassword1"_s};
    if (Input.Password1 != Input.Password2)
        return TRuleFailure{u"两次输入的密码不一致！"_s, u"edtPassword2"_s};
    if (Adding && Users.UserExists(Input.Code))
        return TRuleFailure{u"用户代码已经存在！"_s, u"edtUserCode"_s};
    if (!Adding && !Users.UserExists(Input.Code))
        return TRuleFailure{u"用户代码不存在，可能已经被别的用户删除！"_s, QString(), mkError};
    return std::nullopt;
}

TUserInfo UserToSave(const TUserInput &Input, const TUserInfo &Current, bool Adding)
{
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

std::optional<TRuleFailure> CheckPasswordChange(const QString &Stored, const QString &Current, const QString &New1,
                                                const QString &New2)
{
    if (!TPasswordDigest::Verify(Current, Stored))
        return TRuleFailure{u"当前密码不正确！"_s, u"edtCurrentPwd"_s};
    if (New1.isEmpty())
        return TRuleFailure{u"新密码不能为空！"_s, u"edtNewPwd1"_s};
    if (New1 != New2)
        return TRuleFailure{u"两次输入的新密码不一致！"_s, u"edtNewPwd2"_s};
    return std::nullopt;
}

std::optional<TRuleFailure> CheckRoleInput(const QString &Code, const QString &Name, bool Adding, TUserManageBiz &Users)
{
    if (Code.isEmpty())
        return TRuleFailure{u"角色代码不能为空！"_s, u"edtRoleCode"_s};
    if (Name.isEmpty())
        return TRuleFailure{u"角色名称不能为空！"_s, u"edtRoleName"_s};
    if (Adding && Users.RoleExists(Code))
        return TRuleFailure{u"角色代码已经存在！"_s, u"edtRoleCode"_s};
    return std::nullopt;
}
