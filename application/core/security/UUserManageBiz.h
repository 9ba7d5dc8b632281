#pragma once

#include "UBusiness.h"
#include "UGrantRights.h"
#include "URoleAccess.h"

#include <QStringList>

#include <optional>

struct TUserInfo;

// Menus, roles, users and role rights in the system database.
class TUserManageBiz : public TBusiness
{
public:
    void OpenRoles(ResultTable &DataSet);
    // The roles that the logged-in user may give to the user of UserCode (a
    // new user when empty), in the order of OpenRoles.
    void OpenGrantableRoles(ResultTable &DataSet, const QString &UserCode = QString());
    // What the logged-in user may do, by the role level stored for him now.
    TRoleAccess Access();
    // The menu entries the logged-in user may grant, by his role and its rights stored now.
    TGrantRights GrantRights();
    // False, after a warning box that says why, when the logged-in user may
    // not do Act to the user or role of that code; true for a code without a row.
    // A user may be changed or deleted only by one who may give him his role,
    // a role deleted only by one who may grant every entry it enables.
    bool CheckUserAccess(TAccessAct Act, const QString &Code);
    bool CheckRoleAccess(TAccessAct Act, const QString &Code);
    void OpenMenus(ResultTable &DataSet, bool WithSeparators);
    int OpenAuthorities(ResultTable &DataSet);
    void OpenRoleAuthorities(ResultTable &DataSet, const QString &RoleCode);
    bool RoleHasUsers(const QString &RoleCode);
    bool RoleExists(const QString &Code);
    // Modify updates the name; otherwise a new role of level 3, not preset.
    // Changing a role above the logged-in user's level is refused, as in the
    // other role and user writes below.
    bool SaveRole(bool Modify, const QString &Code, const QString &Name);
    // Replaces every right of the role in one transaction. Refused with a box
    // when the rights differ in an entry the logged-in user may not grant, or
    // when they add an entry to his own role.
    bool SaveRoleRights(const QString &RoleCode, const QStringList &MenuCodes);
    // The role and its rights in one transaction: both stored, or neither and
    // ErrorText says why (empty when a changed role was no longer there; the
    // refusal when the logged-in user may not change it or its rights).
    bool SaveRoleWithRights(bool Modify, const QString &Code, const QString &Name, const QStringList &MenuCodes,
                            QString &ErrorText);
    // The role and its rights, in one transaction.
    bool DeleteRole(const QString &Code);
    bool DeleteUser(const QString &Code);
    int OpenUsers(ResultTable &DataSet);
    bool UserExists(const QString &Code);
    // Writes UserInfo.Password as a digest: an older base64 text is replaced,
    // and UserInfo then holds the text written. Refused with a box when the
    // logged-in user may not grant the role or an entry it enables, or may not
    // change the user or set his password; his own record he may always change,
    // short of a role that enables an entry his present one does not.
    bool SaveUser(bool Modify, TUserInfo &UserInfo);
    QString GetPassword(const QString &Code);
    // Saves UserInfo with a digest of NewPassword; UserInfo takes it only when the save succeeded.
    bool ChangePassword(TUserInfo &UserInfo, const QString &NewPassword);
    // False, with UserInfo unchanged, for an unknown or deregistered user or
    // one whose role is missing.
    bool LoadUser(const QString &Code, TUserInfo &UserInfo);
    bool IsUserDeregistered(const QString &Code);

    static constexpr int DeregisteredStatus = 4;

private:
    struct TRoleRow
    {
        QString Code;
        QString Name;
        int Level = 3;
    };

    // The first field of the first row as an integer, 0 when there is none.
    qint64 QueryInteger(const QString &Statement, const QString &Value);
    // The role of the first row of a query for Value; none when there is no row.
    std::optional<TRoleRow> QueryRole(const QString &Statement, const QString &Value);
    // The role stored for a user; none for an unknown code or a missing role.
    std::optional<TRoleRow> UserRole(const QString &Code);
    static std::optional<int> LevelOf(const std::optional<TRoleRow> &Role);
    // The role of the logged-in user, read now; none when he is unknown, deregistered or without his role.
    std::optional<TRoleRow> ActingRole();
    std::optional<TRoleRow> ReadRole(const QString &Code);
    // The menu codes of the role's S_Authority rows.
    QStringList RoleRights(const QString &RoleCode);
    TGrantRights GrantRights(const std::optional<TRoleRow> &Acting);
    // The refusal of replacing the rights of RoleCode by MenuCodes; none when allowed.
    std::optional<QString> RightsRefusal(const QString &RoleCode, const QStringList &MenuCodes);
    // The caption of the first entry that Role enables and the logged-in user may not grant; none when he may grant
    // them all.
    std::optional<QString> FirstNotGrantable(const TRoleRow &Role);
    // The refusal of giving Role to a user, ToHimself the logged-in user; none when allowed.
    std::optional<QString> GiveRefusal(const TGrantRights &Grant, const TRoleRow &Role, bool ToHimself);
    // The refusal of Act on the user or role of that code; none when allowed or when there is no such row.
    std::optional<QString> UserRefusal(TAccessAct Act, const QString &Code);
    std::optional<QString> RoleRefusal(TAccessAct Act, const QString &Code);
    bool IsLoggedInUser(const QString &Code) const;
    // The refusal of Act on TargetLevel by the logged-in user; none when allowed or
    // when there is no target (no such row).
    std::optional<QString> Refusal(TAccessAct Act, std::optional<int> TargetLevel);
    // A box with the refusal, if any; true when allowed.
    static bool Allowed(const std::optional<QString> &Refused);
    // The refusal of a write of UserInfo; none when allowed.
    std::optional<QString> UserSaveRefusal(bool Modify, const TUserInfo &UserInfo);
    // A batch in one transaction; on failure the error box shows Prefix and the kit's text.
    bool RunBatch(const QString &FailurePrefix);
    // Into SQL: the role's insert or, with Modify, the change of its name.
    TdsParams PrepareRole(bool Modify, const QString &Code, const QString &Name);
    // Into SQLList: every right of the role deleted, then MenuCodes granted.
    void PrepareRights(const QString &RoleCode, const QStringList &MenuCodes);
};
