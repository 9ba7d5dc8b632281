/*
 * Turns role levels into allow-or-refuse answers, with the message for each act on a user or role.
 * May compares the levels. Refusal first reports an unknown acting user, then gives the act's text
 * when the target level is lower than his own.
 */
#include "URoleAccess.h"

using namespace Qt::StringLiterals;

namespace {

QString RefusalText(TAccessAct Act)
{
    switch (Act) {
    case TAccessAct::GrantRole:
        return u"您不能授予比自己权限更高的角色！"_s;
    case TAccessAct::ChangeUser:
        return u"您不能修改权限比自己高的用户！"_s;
    case TAccessAct::DeleteUser:
        return u"您不能删除权限比自己高的用户！"_s;
    case TAccessAct::SetPassword:
        return u"您不能设置权限比自己高的用户的密码！"_s;
    case TAccessAct::ChangeRole:
        return u"您不能修改权限比自己高的角色！"_s;
    case TAccessAct::DeleteRole:
        return u"您不能删除权限比自己高的角色！"_s;
    }
    // Reached only for a value outside the six acts; the refusal then carries an empty message.
    return {};
}

} // namespace

bool TRoleAccess::May(int TargetLevel) const
{
    // Equal levels are allowed: level 2 may act on level 2 or 3 but not on 1.
    return FActingLevel && TargetLevel >= *FActingLevel;
}

std::optional<QString> TRoleAccess::Refusal(TAccessAct Act, int TargetLevel) const
{
    if (!FActingLevel)
        return u"当前登录用户已不存在或其角色已删除，不能进行此操作，请重新登录！"_s;
    if (May(TargetLevel))
        return std::nullopt;
    return RefusalText(Act);
}
