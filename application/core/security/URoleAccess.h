#pragma once

#include <QString>

#include <optional>

// What one user may do to another user or to a role, by role level: a lower
// level is more powerful. A user may grant, change or delete only what is not
// above his own level, so level 0 is reached only from level 0.
enum class TAccessAct { GrantRole, ChangeUser, DeleteUser, SetPassword, ChangeRole, DeleteRole };

class TRoleAccess
{
public:
    // ActingLevel: the role level of the logged-in user; none when he is no
    // longer known, and then nothing is allowed.
    explicit TRoleAccess(std::optional<int> ActingLevel) : FActingLevel(ActingLevel) {}

    bool May(int TargetLevel) const;
    // The message that refuses Act on a user or role of TargetLevel; none when allowed.
    std::optional<QString> Refusal(TAccessAct Act, int TargetLevel) const;

private:
    std::optional<int> FActingLevel;
};
