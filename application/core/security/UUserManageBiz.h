#pragma once

#include "UBusiness.h"

#include <QStringList>

struct TUserInfo;

// Menus, roles, users and role rights in the system database.
class TUserManageBiz : public TBusiness
{
public:
    void OpenRoles(ResultTable &DataSet);
    void OpenMenus(ResultTable &DataSet, bool WithSeparators);
    int OpenAuthorities(ResultTable &DataSet);
    void OpenRoleAuthorities(ResultTable &DataSet, const QString &RoleCode);
    bool RoleHasUsers(const QString &RoleCode);
    bool RoleExists(const QString &Code);
    // Modify updates the name; otherwise a new role of level 3, not preset.
    bool SaveRole(bool Modify, const QString &Code, const QString &Name);
    // Replaces every right of the role in one transaction.
    bool SaveRoleRights(const QString &RoleCode, const QStringList &MenuCodes);
    // The role and its rights in one transaction: both stored, or neither and
    // ErrorText says why (empty when a changed role was no longer there).
    bool SaveRoleWithRights(bool Modify, const QString &Code, const QString &Name, const QStringList &MenuCodes,
                            QString &ErrorText);
    // The role and its rights, in one transaction.
    bool DeleteRole(const QString &Code);
    bool DeleteUser(const QString &Code);
    int OpenUsers(ResultTable &DataSet);
    bool UserExists(const QString &Code);
    // Writes UserInfo.Password as a digest: an older base64 text is replaced,
    // and UserInfo then holds the text written.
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
    // The first field of the first row as an integer, 0 when there is none.
    qint64 QueryInteger(const QString &Statement, const QString &Value);
    // A batch in one transaction; on failure the error box shows Prefix and the kit's text.
    bool RunBatch(const QString &FailurePrefix);
    // Into SQL: the role's insert or, with Modify, the change of its name.
    TdsParams PrepareRole(bool Modify, const QString &Code, const QString &Name);
    // Into SQLList: every right of the role deleted, then MenuCodes granted.
    void PrepareRights(const QString &RoleCode, const QStringList &MenuCodes);
};
