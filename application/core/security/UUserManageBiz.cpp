/*
 * Reads and writes roles, users, menus and role rights in the system database behind
 * Global().SysDBKit, and checks each write against the logged-in user's role as stored at that
 * moment. Every method puts its statement in the shared SQL member, or its statements in SQLList,
 * before running it, and several of them leave their rows in DataTable, so each call overwrites
 * what the one before left there. Permission checks start at ActingRole. From its level
 * TRoleAccess decides what may be done at a target level, and from its rights TGrantRights decides
 * which menu entries may be given. The *Refusal methods return the reason as text. Check*Access,
 * SaveRoleRights, SaveUser and Allowed show it as a warning box, while SaveRoleWithRights hands it
 * back in ErrorText.
 */
#include "UUserManageBiz.h"

#include "UGlobal.h"
#include "UPasswordDigest.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsTransaction.h"

using namespace Qt::StringLiterals;

namespace {

TdsAdoDBKit &Kit()
{
    return *Global().SysDBKit;
}

// An inner join, so a user whose role row is missing has no row here: OpenUsers leaves him out and
// LoadUser returns false for him.
const QString UserWithRole = u"SELECT U.*, R.FName AS FRoleName, R.FLevel AS FRoleLevel FROM S_User AS U "
                             "INNER JOIN S_Role AS R ON U.FRoleCode = R.FCode"_s;

} // namespace

qint64 TUserManageBiz::QueryInteger(const QString &Statement, const QString &Value)
{
    SQL = Statement;
    // A count below 1 means no row, and the result is then 0. For example, SELECT FStatus of an
    // unknown code gives 0, which is never DeregisteredStatus.
    if (Kit().OpenQuery(DataTable, SQL, TdsParams{Value}) < 1)
        return 0;
    return DataTable.Value(0, 0).toLongLong();
}

std::optional<TUserManageBiz::TRoleRow> TUserManageBiz::QueryRole(const QString &Statement, const QString &Value)
{
    SQL = Statement;
    // A local table, so DataTable keeps whatever an earlier query left in it.
    ResultTable Rows;
    if (Kit().OpenQuery(Rows, SQL, TdsParams{Value}) < 1)
        return std::nullopt;
    return TRoleRow{Rows.Text(0, u"FCode"_s), Rows.Text(0, u"FName"_s), int(Rows.Integer(0, u"FLevel"_s))};
}

std::optional<TUserManageBiz::TRoleRow> TUserManageBiz::UserRole(const QString &Code)
{
    // The inner join makes a missing role look the same as an unknown user: both give none.
    return QueryRole(u"SELECT R.FCode, R.FName, R.FLevel FROM S_User AS U "
                     "INNER JOIN S_Role AS R ON U.FRoleCode = R.FCode WHERE U.FCode = ?"_s,
                     Code);
}

std::optional<TUserManageBiz::TRoleRow> TUserManageBiz::ReadRole(const QString &Code)
{
    return QueryRole(u"SELECT FCode, FName, FLevel FROM S_Role WHERE FCode = ?"_s, Code);
}

std::optional<int> TUserManageBiz::LevelOf(const std::optional<TRoleRow> &Role)
{
    return Role ? std::optional<int>(Role->Level) : std::nullopt;
}

std::optional<TUserManageBiz::TRoleRow> TUserManageBiz::ActingRole()
{
    // Read again, not taken from the start: another user may have lowered the role since.
    const QString Code = Global().UserInfo->Code;
    // A deregistered logged-in user acts with no role, just as an unknown one does.
    return IsUserDeregistered(Code) ? std::nullopt : UserRole(Code);
}

bool TUserManageBiz::IsLoggedInUser(const QString &Code) const
{
    // Compared without regard to case, so "SA" and "sa" name the same user.
    return Code.compare(Global().UserInfo->Code, Qt::CaseInsensitive) == 0;
}

TRoleAccess TUserManageBiz::Access()
{
    return TRoleAccess(LevelOf(ActingRole()));
}

QStringList TUserManageBiz::RoleRights(const QString &RoleCode)
{
    ResultTable Rows;
    OpenRoleAuthorities(Rows, RoleCode);
    QStringList Codes;
    // One code per row, in the order the query returns them, with any duplicates kept.
    for (int Row = 0; Row < Rows.RecordCount(); ++Row)
        Codes << Rows.Text(Row, u"FMenuCode"_s);
    return Codes;
}

TGrantRights TUserManageBiz::GrantRights(const std::optional<TRoleRow> &Acting)
{
    ResultTable Menu;
    // The tree is built without the separator rows. With no acting role the user's own rights list
    // is empty.
    OpenMenus(Menu, false);
    return TGrantRights(LevelOf(Acting), Acting ? RoleRights(Acting->Code) : QStringList(), BuildMenuTree(Menu));
}

TGrantRights TUserManageBiz::GrantRights()
{
    return GrantRights(ActingRole());
}

std::optional<QString> TUserManageBiz::RightsRefusal(const QString &RoleCode, const QStringList &MenuCodes)
{
    const std::optional<TRoleRow> Acting = ActingRole();
    const std::optional<TRoleRow> Role = ReadRole(RoleCode);
    // A role that is gone is judged at the default level 3 with no stored rights. The last
    // argument is true only when the acting user is editing his own role.
    return GrantRights(Acting).ChangeRefusal(Role ? Role->Level : TRoleRow().Level, RoleRights(RoleCode), MenuCodes,
                                             Acting && Acting->Code.compare(RoleCode, Qt::CaseInsensitive) == 0);
}

std::optional<QString> TUserManageBiz::GiveRefusal(const TGrantRights &Grant, const TRoleRow &Role, bool ToHimself)
{
    const QStringList Rights = RoleRights(Role.Code);
    // Every grant must pass the entry check. The check for entries the user lacks applies only
    // when he gives the role to himself.
    if (const std::optional<QString> Entry = Grant.FirstNotGrantable(Role.Level, Rights))
        return u"您不能授予角色“%1”：其中的“%2”权限不在您可以授予的权限之内，请选择别的角色！"_s.arg(Role.Name, *Entry);
    if (ToHimself)
        if (const std::optional<QString> Entry = Grant.FirstGained(Role.Level, Rights))
            return u"您不能给自己授予角色“%1”：它含有您当前没有的“%2”权限，请选择别的角色！"_s.arg(Role.Name, *Entry);
    return std::nullopt;
}

std::optional<QString> TUserManageBiz::FirstNotGrantable(const TRoleRow &Role)
{
    return GrantRights().FirstNotGrantable(Role.Level, RoleRights(Role.Code));
}

std::optional<QString> TUserManageBiz::Refusal(TAccessAct Act, std::optional<int> TargetLevel)
{
    // No row means no refusal here; the write that follows finds nothing to change.
    if (!TargetLevel)
        return std::nullopt;
    return Access().Refusal(Act, *TargetLevel);
}

bool TUserManageBiz::Allowed(const std::optional<QString> &Refused)
{
    if (Refused)
        TdsDialogs::ShowMessage(*Refused, mkWarning);
    return !Refused;
}

std::optional<QString> TUserManageBiz::UserRefusal(TAccessAct Act, const QString &Code)
{
    const std::optional<TRoleRow> Role = UserRole(Code);
    // The level check comes first, and its text wins over the entry check below.
    if (const std::optional<QString> Refused = Refusal(Act, LevelOf(Role)))
        return Refused;
    // Whoever may change a user may log in as him, and whoever deletes him may
    // make a new user of his code: only one who may give him his role.
    QString Text;
    // Only these three acts also need the entry check. Any other act has passed once its level
    // check passes.
    switch (Act) {
    case TAccessAct::ChangeUser:
        Text = u"您不能修改用户“%1”：其角色中的“%2”权限不在您可以授予的权限之内！"_s;
        break;
    case TAccessAct::SetPassword:
        Text = u"您不能设置用户“%1”的密码：其角色中的“%2”权限不在您可以授予的权限之内！"_s;
        break;
    case TAccessAct::DeleteUser:
        Text = u"您不能删除用户“%1”：其角色中的“%2”权限不在您可以授予的权限之内！"_s;
        break;
    default:
        return std::nullopt;
    }
    // %1 takes the user code and %2 the caption of the first entry that cannot be granted. A user
    // without a role gets no refusal from this check.
    const std::optional<QString> Entry = Role ? FirstNotGrantable(*Role) : std::nullopt;
    return Entry ? std::optional<QString>(Text.arg(Code, *Entry)) : std::nullopt;
}

std::optional<QString> TUserManageBiz::RoleRefusal(TAccessAct Act, const QString &Code)
{
    const std::optional<TRoleRow> Role = ReadRole(Code);
    if (const std::optional<QString> Refused = Refusal(Act, LevelOf(Role)))
        return Refused;
    // Deleting a role takes its entries from everyone: only one who may grant them all.
    if (!Role || Act != TAccessAct::DeleteRole)
        return std::nullopt;
    if (const std::optional<QString> Entry = FirstNotGrantable(*Role))
        return u"您不能删除角色“%1”：其中的“%2”权限不在您可以授予的权限之内！"_s.arg(Role->Name, *Entry);
    return std::nullopt;
}

bool TUserManageBiz::CheckUserAccess(TAccessAct Act, const QString &Code)
{
    return Allowed(UserRefusal(Act, Code));
}

bool TUserManageBiz::CheckRoleAccess(TAccessAct Act, const QString &Code)
{
    return Allowed(RoleRefusal(Act, Code));
}

bool TUserManageBiz::RunBatch(const QString &FailurePrefix)
{
    // SQL is left holding the last statement of the batch, or empty when the batch is empty.
    SQL = SQLList.isEmpty() ? QString() : SQLList.last().SQL;
    QString ErrorText;
    // A negative result is a failure. The error box shows FailurePrefix followed by the kit's
    // text; SaveRoleRights passes an empty prefix.
    if (Kit().ExecBatch(SQLList, ErrorText) >= 0)
        return true;
    TdsDialogs::ShowMessage(FailurePrefix + ErrorText, mkError);
    return false;
}

void TUserManageBiz::OpenRoles(ResultTable &DataSet)
{
    // Lowest level first, then by code. OpenGrantableRoles keeps this order.
    SQL = u"SELECT * FROM S_Role ORDER BY FLevel, FCode"_s;
    Kit().OpenQuery(DataSet, SQL);
}

void TUserManageBiz::OpenGrantableRoles(ResultTable &DataSet, const QString &UserCode)
{
    ResultTable All;
    OpenRoles(All);
    // The acting role is read once and then serves both the level check and the entry check for
    // every row.
    const std::optional<TRoleRow> Acting = ActingRole();
    const TRoleAccess Rights(LevelOf(Acting));
    const TGrantRights Grant = GrantRights(Acting);
    const bool ToHimself = IsLoggedInUser(UserCode);
    // The columns are copied before the rows, so DataSet has S_Role's fields even when no role
    // passes.
    DataSet.Clear();
    DataSet.SetFields(All.Fields());
    for (int Row = 0; Row < All.RecordCount(); ++Row) {
        const TRoleRow Role{All.Text(Row, u"FCode"_s), All.Text(Row, u"FName"_s), int(All.Integer(Row, u"FLevel"_s))};
        // A role is kept only if its level is allowed and GiveRefusal returns no text. ToHimself
        // holds when UserCode is the logged-in user.
        if (!Rights.May(Role.Level) || GiveRefusal(Grant, Role, ToHimself))
            continue;
        QList<QVariant> Values;
        for (int Column = 0; Column < All.FieldCount(); ++Column)
            Values << All.Value(Row, Column);
        DataSet.AppendRow(std::move(Values));
    }
}

void TUserManageBiz::OpenMenus(ResultTable &DataSet, bool WithSeparators)
{
    // Rows whose caption is "-" are the separators.
    SQL = WithSeparators ? u"SELECT * FROM S_Menu ORDER BY FOrder"_s
                         : u"SELECT * FROM S_Menu WHERE FCaption <> '-' ORDER BY FOrder"_s;
    Kit().OpenQuery(DataSet, SQL);
}

int TUserManageBiz::OpenAuthorities(ResultTable &DataSet)
{
    SQL = u"SELECT * FROM S_Authority"_s;
    return Kit().OpenQuery(DataSet, SQL);
}

void TUserManageBiz::OpenRoleAuthorities(ResultTable &DataSet, const QString &RoleCode)
{
    SQL = u"SELECT * FROM S_Authority WHERE FRoleCode = ?"_s;
    Kit().OpenQuery(DataSet, SQL, TdsParams{RoleCode});
}

bool TUserManageBiz::RoleHasUsers(const QString &RoleCode)
{
    return QueryInteger(u"SELECT COUNT(*) FROM S_User WHERE FRoleCode = ?"_s, RoleCode) > 0;
}

bool TUserManageBiz::RoleExists(const QString &Code)
{
    return QueryInteger(u"SELECT COUNT(*) FROM S_Role WHERE FCode = ?"_s, Code) > 0;
}

TdsParams TUserManageBiz::PrepareRole(bool Modify, const QString &Code, const QString &Name)
{
    if (Modify) {
        // A change renames the role and nothing else; FLevel and FReserve stay as stored. The
        // parameters follow the placeholders, Name before Code.
        SQL = u"UPDATE S_Role SET FName = ? WHERE FCode = ?"_s;
        return TdsParams{Name, Code};
    }
    // A new role gets level 3 and FReserve 0.
    SQL = u"INSERT INTO S_Role(FCode, FName, FLevel, FReserve) VALUES(?, ?, 3, 0)"_s;
    return TdsParams{Code, Name};
}

void TUserManageBiz::PrepareRights(const QString &RoleCode, const QStringList &MenuCodes)
{
    // SQLList is cleared first so that statements from an earlier batch do not run again. The
    // delete comes before the inserts, so the role ends with exactly MenuCodes; an empty list
    // leaves it with no rights.
    SQLList.clear();
    SQLList.append({u"DELETE FROM S_Authority WHERE FRoleCode = ?"_s, TdsParams{RoleCode}});
    for (const QString &MenuCode : MenuCodes)
        SQLList.append(
            {u"INSERT INTO S_Authority (FRoleCode, FMenuCode) VALUES (?, ?)"_s, TdsParams{RoleCode, MenuCode}});
}

bool TUserManageBiz::SaveRole(bool Modify, const QString &Code, const QString &Name)
{
    // Only a change is checked here. A new role is inserted without any level or rights check.
    if (Modify && !CheckRoleAccess(TAccessAct::ChangeRole, Code))
        return false;
    const TdsParams Params = PrepareRole(Modify, Code, Name);
    // A result of 0 rows, for example when a changed role was deleted meanwhile, returns false.
    return Kit().ExecSQL(SQL, Params) > 0;
}

bool TUserManageBiz::SaveRoleRights(const QString &RoleCode, const QStringList &MenuCodes)
{
    // The short-circuit means the rights check runs, and shows its box, only after the role-level
    // check has passed.
    if (!CheckRoleAccess(TAccessAct::ChangeRole, RoleCode) || !Allowed(RightsRefusal(RoleCode, MenuCodes)))
        return false;
    PrepareRights(RoleCode, MenuCodes);
    return RunBatch(QString());
}

bool TUserManageBiz::SaveRoleWithRights(bool Modify, const QString &Code, const QString &Name,
                                        const QStringList &MenuCodes, QString &ErrorText)
{
    std::optional<QString> Refused;
    // A new role has no stored row to check. RightsRefusal then judges it at level 3 with no
    // stored rights.
    if (Modify)
        Refused = RoleRefusal(TAccessAct::ChangeRole, Code);
    if (!Refused)
        Refused = RightsRefusal(Code, MenuCodes);
    if (Refused) {
        ErrorText = *Refused;
        return false;
    }
    return TdsTransaction::Run(
        Kit(),
        [&] {
            const TdsParams Params = PrepareRole(Modify, Code, Name);
            // Zero rows means the changed role is gone. Returning false stores neither the role
            // nor its rights, and no refusal text is set.
            if (Kit().ExecSQL(SQL, Params, true) == 0)
                return false;
            PrepareRights(Code, MenuCodes);
            Kit().ExecBatch(SQLList, true);
            return true;
        },
        ErrorText);
}

bool TUserManageBiz::DeleteRole(const QString &Code)
{
    if (!CheckRoleAccess(TAccessAct::DeleteRole, Code))
        return false;
    SQLList.clear();
    // S_User rows still name the deleted role after this. UserWithRole's inner join then leaves
    // them out of OpenUsers and makes LoadUser return false for them.
    SQLList.append({u"DELETE FROM S_Role WHERE FCode = ?"_s, TdsParams{Code}});
    SQLList.append({u"DELETE FROM S_Authority WHERE FRoleCode = ?"_s, TdsParams{Code}});
    return RunBatch(u"角色删除失败！\r\n\r\n"_s);
}

bool TUserManageBiz::DeleteUser(const QString &Code)
{
    if (!CheckUserAccess(TAccessAct::DeleteUser, Code))
        return false;
    SQL = u"DELETE FROM S_User WHERE FCode = ?"_s;
    // Any result of 0 or more counts as success, so a user that was already gone is also reported
    // deleted.
    return Kit().ExecSQL(SQL, TdsParams{Code}) >= 0;
}

int TUserManageBiz::OpenUsers(ResultTable &DataSet)
{
    // Rows with a higher FReserve come first (the seeded administrator has 1), then rows by role
    // level and code.
    SQL = UserWithRole + u" ORDER BY U.FReserve DESC, R.FLevel, U.FCode"_s;
    return Kit().OpenQuery(DataSet, SQL);
}

bool TUserManageBiz::UserExists(const QString &Code)
{
    return QueryInteger(u"SELECT COUNT(*) FROM S_User WHERE FCode = ?"_s, Code) > 0;
}

std::optional<QString> TUserManageBiz::UserSaveRefusal(bool Modify, const TUserInfo &UserInfo)
{
    const bool Own = IsLoggedInUser(UserInfo.Code);
    // The user's own record skips the change and password check. A user that is not found is not
    // checked here either.
    if (Modify && !Own) {
        SQL = UserWithRole + u" WHERE U.FCode = ?"_s;
        if (Kit().OpenQuery(DataTable, SQL, TdsParams{UserInfo.Code}) > 0) {
            // Unchanged name and role (compared without case) together with a different stored
            // password count as a password change only. For example, the same name, role "SA"
            // against stored "sa", and a new digest give SetPassword. Identical password text
            // counts as ChangeUser.
            const bool PasswordOnly = DataTable.Text(0, u"FName"_s) == UserInfo.Name
                && DataTable.Text(0, u"FRoleCode"_s).compare(UserInfo.RoleCode, Qt::CaseInsensitive) == 0
                && DataTable.Text(0, u"FPassword"_s) != UserInfo.Password;
            if (const std::optional<QString> Refused =
                    UserRefusal(PasswordOnly ? TAccessAct::SetPassword : TAccessAct::ChangeUser, UserInfo.Code))
                return Refused;
        }
    }
    // The role must still exist, even for the user's own record.
    const std::optional<TRoleRow> Granted = ReadRole(UserInfo.RoleCode);
    if (!Granted)
        return u"所选角色不存在，可能已经被别的用户删除！"_s;
    const std::optional<TRoleRow> Acting = ActingRole();
    if (const std::optional<QString> Refused =
            TRoleAccess(LevelOf(Acting)).Refusal(TAccessAct::GrantRole, Granted->Level))
        return Refused;
    return GiveRefusal(GrantRights(Acting), *Granted, Own);
}

bool TUserManageBiz::SaveUser(bool Modify, TUserInfo &UserInfo)
{
    if (const std::optional<QString> Refusal = UserSaveRefusal(Modify, UserInfo)) {
        TdsDialogs::ShowMessage(*Refusal, mkWarning);
        return false;
    }
    // This runs before the write, so UserInfo holds the upgraded text even when the write then
    // fails.
    UserInfo.Password = TPasswordDigest::Upgrade(UserInfo.Password);
    if (Modify) {
        // A change leaves FStatus and FReserve as stored.
        SQL = u"UPDATE S_User SET FName = ?, FPassword = ?, FRoleCode = ? WHERE FCode = ?"_s;
        return Kit().ExecSQL(SQL, TdsParams{UserInfo.Name, UserInfo.Password, UserInfo.RoleCode, UserInfo.Code}) > 0;
    }
    SQL = u"INSERT INTO S_User(FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES(?, ?, ?, ?, 0, ?)"_s;
    return Kit().ExecSQL(
               SQL, TdsParams{UserInfo.Code, UserInfo.Name, UserInfo.Password, UserInfo.RoleCode, UserInfo.Reserve})
        > 0;
}

QString TUserManageBiz::GetPassword(const QString &Code)
{
    SQL = u"SELECT FPassword FROM S_User WHERE FCode = ?"_s;
    // An unknown code gives an empty string.
    if (Kit().OpenQuery(DataTable, SQL, TdsParams{Code}) < 1)
        return QString();
    return DataTable.Text(0, 0);
}

bool TUserManageBiz::ChangePassword(TUserInfo &UserInfo, const QString &NewPassword)
{
    // The caller's UserInfo keeps the old digest when the save is refused or fails.
    TUserInfo Changed = UserInfo;
    Changed.Password = TPasswordDigest::Make(NewPassword);
    if (!SaveUser(true, Changed))
        return false;
    UserInfo.Password = Changed.Password;
    return true;
}

bool TUserManageBiz::LoadUser(const QString &Code, TUserInfo &UserInfo)
{
    SQL = UserWithRole + u" WHERE U.FCode = ?"_s;
    if (Kit().OpenQuery(DataTable, SQL, TdsParams{Code}) < 1)
        return false;
    // Checked before any field is filled, so a deregistered user leaves UserInfo unchanged.
    if (DataTable.Integer(0, u"FStatus"_s) == DeregisteredStatus)
        return false;
    UserInfo.Code = DataTable.Text(0, u"FCode"_s);
    UserInfo.Name = DataTable.Text(0, u"FName"_s);
    UserInfo.Password = DataTable.Text(0, u"FPassword"_s);
    UserInfo.RoleCode = DataTable.Text(0, u"FRoleCode"_s);
    UserInfo.RoleName = DataTable.Text(0, u"FRoleName"_s);
    UserInfo.RoleLevel = int(DataTable.Integer(0, u"FRoleLevel"_s));
    UserInfo.Reserve = int(DataTable.Integer(0, u"FReserve"_s));
    return true;
}

bool TUserManageBiz::IsUserDeregistered(const QString &Code)
{
    // An unknown code reads as 0 and so does not count as deregistered.
    return QueryInteger(u"SELECT FStatus FROM S_User WHERE FCode = ?"_s, Code) == DeregisteredStatus;
}
