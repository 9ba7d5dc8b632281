/*
 * Manages roles and the menu rights each role grants. Roles come from adsRole and granted menu
 * codes from adsAuthority. FRights models the menu tree, and FItems mirrors its nodes index for
 * index. EditMode drives the form: 0 adds a role, 2 modifies one, 3 browses. Tree boxes can be
 * ticked only in modes 0 and 2; each tick goes through FRights, and its states are written back
 * over the whole tree. Saving checks the input, stores the role with its granted codes, then
 * reloads roles and authorities and returns to browsing.
 */
#include "URoleManageForm.h"

#include "UGridColumns.h"
#include "UUserManageBiz.h"
#include "UUserRules.h"
#include "UdsDialogs.h"
#include "dsEdit.h"
#include "dsGrid.h"
#include "dsPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

Qt::CheckState CheckStateOf(TGrantState State)
{
    // For example, gsPartlyGranted becomes a partially checked box; any state other than the two
    // named ones is unchecked.
    return State == gsGranted ? Qt::Checked : State == gsPartlyGranted ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

TRoleManageForm::TRoleManageForm(QWidget *Parent)
    : TBusinessForm(Parent),
      dgdRole(Named(new TdsGrid(this), u"dgdRole"_s)),
      pnlOperation(Named(new TdsPanel(this), u"pnlOperation"_s)),
      btnNew(Named(new QPushButton(u"新增(&N)"_s, pnlOperation), u"btnNew"_s)),
      btnModify(Named(new QPushButton(u"修改(&M)"_s, pnlOperation), u"btnModify"_s)),
      btnDelete(Named(new QPushButton(u"删除(&D)"_s, pnlOperation), u"btnDelete"_s)),
      pnlRoleInfo(Named(new QFrame(this), u"pnlRoleInfo"_s)),
      edtRoleCode(Named(new TdsEdit(pnlRoleInfo), u"edtRoleCode"_s)),
      edtRoleName(Named(new TdsEdit(pnlRoleInfo), u"edtRoleName"_s)),
      tvMenu(Named(new QTreeWidget(this), u"tvMenu"_s)),
      btnSave(Named(new QPushButton(u"保存"_s, this), u"btnSave"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s, this), u"btnCancel"_s)),
      btnClose(Named(new QPushButton(u"返回"_s, this), u"btnClose"_s)),
      FUserManageBiz(std::make_unique<TUserManageBiz>())
{
    setWindowTitle(u"角色管理"_s);

    dgdRole->GridOptionEnabled = true;
    AddGridColumns(*dgdRole,
                   {{u"FCode"_s, u"角色代码"_s, 75},
                    {u"FName"_s, u"角色名称"_s, 100},
                    {u"FReserve"_s, u"是否预置"_s, 60, TGridColumnDef::CheckBox}});
    dgdRole->OnSelectChanged = [this](TdsSelectType SelectType, bool ByUser) {
        dgdRoleSelectChanged(SelectType, ByUser);
    };
    edtRoleCode->SetMaxLength(15);
    edtRoleName->SetMaxLength(15);
    tvMenu->setHeaderHidden(true);
    tvMenu->setRootIsDecorated(false);

    auto *Operations = new QHBoxLayout(pnlOperation);
    Operations->setContentsMargins(0, 0, 0, 0);
    Operations->addWidget(btnNew);
    Operations->addWidget(btnModify);
    Operations->addWidget(btnDelete);
    auto *Info = new QGridLayout(pnlRoleInfo);
    Info->setContentsMargins(0, 0, 0, 0);
    Info->addWidget(new QLabel(u"角色代码:"_s, pnlRoleInfo), 0, 0);
    Info->addWidget(edtRoleCode, 0, 1);
    Info->addWidget(new QLabel(u"角色名称:"_s, pnlRoleInfo), 1, 0);
    Info->addWidget(edtRoleName, 1, 1);
    auto *Left = new QVBoxLayout;
    Left->addWidget(dgdRole);
    Left->addWidget(pnlOperation);
    auto *Right = new QVBoxLayout;
    Right->addWidget(pnlRoleInfo);
    Right->addWidget(tvMenu);
    auto *Columns = new QHBoxLayout;
    Columns->addLayout(Left, 1);
    Columns->addLayout(Right, 1);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnSave);
    Buttons->addWidget(btnCancel);
    Buttons->addWidget(btnClose);
    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Columns);
    Layout->addLayout(Buttons);

    connect(btnNew, &QPushButton::clicked, this, &TRoleManageForm::btnNewClick);
    connect(btnModify, &QPushButton::clicked, this, &TRoleManageForm::btnModifyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TRoleManageForm::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TRoleManageForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TRoleManageForm::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvMenu, &QTreeWidget::itemChanged, this, &TRoleManageForm::tvMenuItemChanged);
    // The root stays open.
    connect(tvMenu, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *Item) {
        // Collapsing the root expands it again at once; child items may still collapse.
        if (!Item->parent())
            Item->setExpanded(true);
    });

    // The tree must be built before SetMode, which walks FItems; the authorities must be loaded
    // before any role's rights are shown.
    OpenRoles();
    BuildTree();
    FUserManageBiz->OpenAuthorities(adsAuthority);
    // The role's rights are not shown here: dgdRoleSelectChanged ignores calls while the form is
    // hidden, so showEvent does this once the form is visible.
    SetMode(3);
}

TRoleManageForm::~TRoleManageForm() = default;

void TRoleManageForm::OpenRoles()
{
    FUserManageBiz->OpenRoles(adsRole);
    dgdRole->FillData(adsRole);
}

void TRoleManageForm::BuildTree()
{
    ResultTable adsMenu;
    FUserManageBiz->OpenMenus(adsMenu, false);
    FRights.Build(BuildMenuTree(adsMenu));
    // Setting item text raises itemChanged; without the blocker, tvMenuItemChanged would run on a
    // half-built tree.
    const QSignalBlocker Blocker(tvMenu);
    tvMenu->clear();
    FItems.clear();
    for (int I = 0; I < FRights.Count(); ++I) {
        const TRoleRightsTree::TNode &Node = FRights.Node(I);
        // Node 0 is the root. Each other node's Parent must index an item already in FItems, so
        // parents have to come before their children in FRights.
        auto *Item = I == 0 ? new QTreeWidgetItem(tvMenu) : new QTreeWidgetItem(FItems[Node.Parent]);
        Item->setText(0, Node.Caption);
        // The node index stored on each item lets tvMenuItemChanged find the node that was
        // clicked.
        Item->setData(0, Qt::UserRole, I);
        FItems.append(Item);
    }
    FItems[0]->setIcon(0, QIcon(u":/icons/MORV.svg"_s));
    FItems[0]->setExpanded(true);
}

void TRoleManageForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    // Only the first show resets the mode and loads the current role's rights.
    if (FShown)
        return;
    FShown = true;
    SetMode(3);
    dgdRoleSelectChanged(stRowSelect, false);
}

void TRoleManageForm::SetMode(quint8 Mode)
{
    EditMode = Mode;
    // A mode other than 0, 2 or 3 is stored in EditMode but changes nothing else: SetMode(1) only
    // sets EditMode to 1.
    const bool Editing = Mode == 0 || Mode == 2;
    if (!Editing && Mode != 3)
        return;
    dgdRole->setEnabled(!Editing);
    // Only a new role's code can be typed; modifying keeps the code.
    edtRoleCode->SetReadOnlyEx(Mode != 0);
    edtRoleName->SetReadOnlyEx(!Editing);
    pnlOperation->SetControlsEnabled(!Editing, true);
    btnSave->setVisible(Editing);
    btnCancel->setVisible(Editing);
    btnClose->setVisible(!Editing);
    {
        const QSignalBlocker Blocker(tvMenu);
        // The loop starts at 1, so the root never gets a check box; the blocker keeps the flag
        // changes from reaching tvMenuItemChanged.
        for (int I = 1; I < FItems.size(); ++I)
            FItems[I]->setFlags(Editing ? FItems[I]->flags() | Qt::ItemIsUserCheckable
                                        : FItems[I]->flags() & ~Qt::ItemIsUserCheckable);
    }
    if (Mode == 0) {
        edtRoleCode->clear();
        edtRoleName->clear();
        edtRoleCode->setFocus();
        // An empty code shows level 3 with nothing granted, as for a new role.
        ShowRoleRights(QString());
    }
}

void TRoleManageForm::ShowRoleRights(const QString &RoleCode)
{
    // A new role is made with level 3 and no rights.
    int Level = 3;
    QStringList Codes;
    if (!RoleCode.isEmpty()) {
        // If several rows share the code, the last one's level wins; if none match, the level
        // stays 3.
        for (int Row = 0; Row < adsRole.RecordCount(); ++Row)
            if (adsRole.Text(Row, u"FCode"_s) == RoleCode)
                Level = int(adsRole.Integer(Row, u"FLevel"_s));
        for (int Row = 0; Row < adsAuthority.RecordCount(); ++Row)
            if (adsAuthority.Text(Row, u"FRoleCode"_s) == RoleCode)
                Codes << adsAuthority.Text(Row, u"FMenuCode"_s);
    }
    const TGrantRights Grant = FUserManageBiz->GrantRights();
    FRights.ShowRoleRights(Level, Codes, &Grant);
    ShowTreeStates();
}

void TRoleManageForm::ShowTreeStates()
{
    // setCheckState raises itemChanged; the flag makes tvMenuItemChanged ignore these changes
    // instead of recursing.
    FShowingStates = true;
    for (int I = 1; I < FItems.size(); ++I) {
        FItems[I]->setCheckState(0, CheckStateOf(FRights.Node(I).State));
        // Locked nodes are disabled, so the user cannot change them.
        FItems[I]->setDisabled(FRights.Node(I).Locked);
    }
    FShowingStates = false;
}

void TRoleManageForm::tvMenuItemChanged(QTreeWidgetItem *Item)
{
    if (FShowingStates)
        return;
    if (EditMode == 0 || EditMode == 2)
        FRights.Tick(Item->data(0, Qt::UserRole).toInt());
    // The model decides; a box that Qt toggled on its own is set back.
    ShowTreeStates();
}

void TRoleManageForm::dgdRoleSelectChanged(TdsSelectType SelectType, bool)
{
    // Cell-only selection changes and calls made before the form is shown are ignored.
    if (!isVisible() || SelectType != stRowSelect)
        return;
    const QString Code = dgdRole->GetCurrentCellText(u"FCode"_s);
    ShowRoleRights(Code);
    edtRoleCode->setText(Code);
    edtRoleName->setText(dgdRole->GetCurrentCellText(u"FName"_s));
}

void TRoleManageForm::btnNewClick()
{
    SetMode(0);
}

void TRoleManageForm::btnModifyClick()
{
    // Only a role whose FReserve text is "0" can be modified.
    if (dgdRole->GetCurrentCellText(u"FReserve"_s) != u"0"_s)
        TdsDialogs::ShowMessage(u"不能修改预置角色！"_s, mkWarning);
    else if (FUserManageBiz->CheckRoleAccess(TAccessAct::ChangeRole, dgdRole->GetCurrentCellText(u"FCode"_s)))
        SetMode(2);
}

void TRoleManageForm::btnDeleteClick()
{
    const QString Code = dgdRole->GetCurrentCellText(u"FCode"_s);
    if (dgdRole->GetCurrentCellText(u"FReserve"_s) != u"0"_s)
        TdsDialogs::ShowMessage(u"不能删除预置角色！"_s, mkWarning);
    else if (FUserManageBiz->RoleHasUsers(Code))
        TdsDialogs::ShowMessage(u"当前角色中已经建立了用户，不能删除！"_s, mkWarning);
    else if (FUserManageBiz->CheckRoleAccess(TAccessAct::DeleteRole, Code)
             && TdsDialogs::Confirm(u"您确定要删除当前角色吗？"_s, mkWarning) == IDYES
             && FUserManageBiz->DeleteRole(Code)) {
        OpenRoles();
        FUserManageBiz->OpenAuthorities(adsAuthority);
        // Shows the rights of whichever role is current after the reload.
        dgdRoleSelectChanged(stRowSelect, false);
        TdsDialogs::ShowMessage(u"角色删除成功！"_s, mkInformation);
    }
}

QWidget *TRoleManageForm::Control(TRoleField Field) const
{
    switch (Field) {
    case TRoleField::Code:
        return edtRoleCode;
    case TRoleField::Name:
        return edtRoleName;
    }
    return nullptr;
}

void TRoleManageForm::btnSaveClick()
{
    const QString Code = edtRoleCode->GetTrimmedText();
    const QString Name = edtRoleName->GetTrimmedText();
    const bool Adding = EditMode == 0;
    if (const std::optional<TRoleFailure> Failure = CheckRoleInput(Code, Name, Adding, *FUserManageBiz)) {
        ShowRuleFailure(*Failure, &TRoleManageForm::Control);
        return;
    }
    QString Reason;
    // The first argument is true when an existing role is updated; the granted codes are taken
    // from FRights as the user ticked them.
    if (!FUserManageBiz->SaveRoleWithRights(!Adding, Code, Name, FRights.GrantedCodes(), Reason)) {
        ShowFailure(u"角色保存失败！"_s, Reason);
        return;
    }
    OpenRoles();
    // The saved role is made current and the authorities reloaded before dgdRoleSelectChanged, so
    // the tree shows the rights just stored.
    dgdRole->LocateRow(u"FCode"_s, Code);
    FUserManageBiz->OpenAuthorities(adsAuthority);
    SetMode(3);
    dgdRoleSelectChanged(stRowSelect, false);
    TdsDialogs::ShowMessage(u"角色保存成功！"_s, mkInformation);
}

void TRoleManageForm::btnCancelClick()
{
    // Cancelling drops the ticks: the current role's rights are shown again from adsAuthority.
    SetMode(3);
    dgdRoleSelectChanged(stRowSelect, false);
}
