#pragma once

#include "URuleFailure.h"

#include <QString>

#include <optional>

class TUserManageBiz;
struct TUserInfo;

// The fields that the user, password and role rules can name.
enum class TUserField { Code, Name, Role, Password1, Password2 };
enum class TPasswordField { Current, New1, New2 };
enum class TRoleField { Code, Name };
using TUserFailure = TRuleFailure<TUserField>;
using TPasswordFailure = TRuleFailure<TPasswordField>;
using TRoleFailure = TRuleFailure<TRoleField>;

// What the user dialog collected; passwords as typed.
struct TUserInput
{
    QString Code;
    QString Name;
    QString RoleCode;
    QString RoleName;
    QString Password1;
    QString Password2;
};

// The user dialog's checks in order. A new user needs a password; a changed
// user whose two password fields are both blank keeps the stored one.
std::optional<TUserFailure> CheckUserInput(const TUserInput &Input, bool Adding, TUserManageBiz &Users);

// The record to save over Current: typed passwords become a fresh digest,
// blank ones keep Current's stored text.
TUserInfo UserToSave(const TUserInput &Input, const TUserInfo &Current, bool Adding);

// The password dialog's checks in order, the current password against the stored digest.
std::optional<TPasswordFailure> CheckPasswordChange(const QString &Stored, const QString &Current, const QString &New1,
                                                    const QString &New2);

// The role window's checks in order, on the trimmed code and name.
std::optional<TRoleFailure> CheckRoleInput(const QString &Code, const QString &Name, bool Adding,
                                           TUserManageBiz &Users);
