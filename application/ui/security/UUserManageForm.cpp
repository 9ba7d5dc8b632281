/*
 * Lists users from the business object in a grid and adds, changes and deletes them. The grid is
 * refilled after each accepted edit dialog, and each row's status text is derived as the row is
 * filled. Adding and changing share one working record, which the edit dialog overwrites on save;
 * its code then relocates the grid row. Deleting checks the row's flags and the logged-in user
 * before asking the business object, then removes only that grid row.
 */
#include "UUserManageForm.h"

#include "UGridColumns.h"
#include "UUserEditForm.h"
#include "UUserManageBiz.h"
#include "UdsDialogs.h"
#include "dsGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TUserManageForm::TUserManageForm(QWidget *Parent)
    : TBusinessForm(Parent),
      dgdUser(Named(new TdsGrid(this), u"dgdUser"_s)),
      btnAdd(Named(new QPushButton(u"新增(&N)"_s, this), u"btnAdd"_s)),
      btnModify(Named(new QPushButton(u"修改(&M)"_s, this), u"btnModify"_s)),
      btnDelete(Named(new QPushButton(u"删除(&D)"_s, this), u"btnDelete"_s)),
      btnClose(Named(new QPushButton(u"返回"_s, this), u"btnClose"_s)),
      FUserManageBiz(std::make_unique<TUserManageBiz>())
{
    setWindowTitle(u"用户管理"_s);
    dgdUser->GridOptionEnabled = true;
    // Role code, password and numeric status are hidden columns, so changing and deleting can read
    // them from the current row; FStatusDesc is filled for each row from FStatus.
    AddGridColumns(*dgdUser,
                   {{u"FCode"_s, u"用户代码"_s, 75},
                    {u"FName"_s, u"用户名称"_s, 90},
                    {u"FRoleName"_s, u"所属用户组"_s, 90},
                    {u"FStatusDesc"_s, u"状态"_s, 60, TGridColumnDef::Centred},
                    {u"FReserve"_s, u"是否预置"_s, 60, TGridColumnDef::CheckBox},
                    {u"FRoleCode"_s, {}, 0, TGridColumnDef::Hidden},
                    {u"FPassword"_s, {}, 0, TGridColumnDef::Hidden},
                    {u"FStatus"_s, {}, 0, TGridColumnDef::Hidden}});
    // Called for each row filled, so the status text is rebuilt on every refill.
    dgdUser->OnDataRowFilled = [this](int ADataRow) { dgdUserDataRowFilled(ADataRow); };

    auto *Buttons = new QHBoxLayout;
    Buttons->addWidget(btnAdd);
    Buttons->addWidget(btnModify);
    Buttons->addWidget(btnDelete);
    Buttons->addStretch();
    Buttons->addWidget(btnClose);
    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(dgdUser);
    Layout->addLayout(Buttons);
    resize(480, 360);

    connect(btnAdd, &QPushButton::clicked, this, &TUserManageForm::btnAddClick);
    connect(btnModify, &QPushButton::clicked, this, &TUserManageForm::btnModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TUserManageForm::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    OpenUsers();
}

TUserManageForm::~TUserManageForm() = default;

void TUserManageForm::OpenUsers()
{
    FUserManageBiz->OpenUsers(adsUser);
    dgdUser->FillData(adsUser);
}

void TUserManageForm::dgdUserDataRowFilled(int ADataRow)
{
    // Text that is not a number converts to 0 and shows as normal. Example: "0" gives the normal
    // text, the deregistered value gives its own text, and any other number gives an empty cell.
    const qint64 Status = dgdUser->GetCellText(ADataRow, u"FStatus"_s).toLongLong();
    const QString Description = Status == 0            ? u"正常"_s
        : Status == TUserManageBiz::DeregisteredStatus ? u"注销"_s
                                                       : QString();
    dgdUser->SetCellText(ADataRow, u"FStatusDesc"_s, Description);
}

int TUserManageForm::ShowEditDialog(TUserInfo &UserInfo, quint8 Mode)
{
    // The zero rectangle keeps the dialog's own size and position; the list is reloaded only when
    // the dialog was accepted.
    const int Result = ShowModalForm<TUserEditForm>(QRect(0, 0, 0, 0), Mode, UserInfo);
    if (Result == QDialog::Accepted)
        OpenUsers();
    return Result;
}

void TUserManageForm::btnAddClick()
{
    // Mode 0 does not load FUserInfo into the fields, so the record left by an earlier change does
    // not matter; a save writes the new user's code back for locating.
    if (ShowEditDialog(FUserInfo, 0) == QDialog::Accepted)
        dgdUser->LocateRow(u"FCode"_s, FUserInfo.Code);
}

void TUserManageForm::btnModifyClick()
{
    // A current data row below 1 means no user row is selected, so nothing happens.
    if (dgdUser->CurrentDataRow() < 1)
        return;
    // The working record is filled from the row before the checks, so it is overwritten even when
    // the change is refused.
    FUserInfo.Code = dgdUser->GetCurrentCellText(u"FCode"_s);
    FUserInfo.Name = dgdUser->GetCurrentCellText(u"FName"_s);
    FUserInfo.Password = dgdUser->GetCurrentCellText(u"FPassword"_s);
    FUserInfo.RoleCode = dgdUser->GetCurrentCellText(u"FRoleCode"_s);
    FUserInfo.Reserve = dgdUser->GetCurrentCellText(u"FReserve"_s).toInt();
    // A deregistered user is refused before the access check is made.
    if (FUserManageBiz->IsUserDeregistered(FUserInfo.Code)) {
        TdsDialogs::ShowMessage(u"该用户已经被注销，不能修改！"_s, mkWarning);
        return;
    }
    if (!FUserManageBiz->CheckUserAccess(TAccessAct::ChangeUser, FUserInfo.Code))
        return;
    if (ShowEditDialog(FUserInfo, 2) == QDialog::Accepted)
        dgdUser->LocateRow(u"FCode"_s, FUserInfo.Code);
}

void TUserManageForm::btnDeleteClick()
{
    const int Row = dgdUser->CurrentDataRow();
    if (Row < 1)
        return;
    const QString Code = dgdUser->GetCurrentCellText(u"FCode"_s);
    // The checks run in order: preset flag, then deregistered status compared as text, then the
    // logged-in user. The first that holds gives the only message shown.
    if (dgdUser->GetCurrentCellText(u"FReserve"_s).toInt() != 0)
        TdsDialogs::ShowMessage(u"不能删除系统预置用户！"_s, mkWarning);
    else if (dgdUser->GetCurrentCellText(u"FStatus"_s) == QString::number(TUserManageBiz::DeregisteredStatus))
        TdsDialogs::ShowMessage(u"该用户已经被注销，不能删除！"_s, mkWarning);
    else if (Code == Global().UserInfo->Code)
        TdsDialogs::ShowMessage(u"不能删除当前登录的用户！"_s, mkWarning);
    else if (FUserManageBiz->CheckUserAccess(TAccessAct::DeleteUser, Code)
             && TdsDialogs::Confirm(u"您确定要删除当前用户吗？"_s, mkWarning) == IDYES
             && FUserManageBiz->DeleteUser(Code)) {
        // Only the deleted row leaves the grid; the list is not reloaded.
        dgdUser->DeleteRows(Row, Row);
        TdsDialogs::ShowMessage(u"用户删除成功！"_s, mkInformation);
    }
}
