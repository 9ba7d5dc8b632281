#pragma once

#include "UBusinessForm.h"
#include "URoleRightsTree.h"
#include "UUserRules.h"
#include "dsGridCore.h"

#include <memory>

class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdsEdit;
class TdsGrid;
class TdsPanel;
class TUserManageBiz;

// The role window: lists the roles, makes, changes and deletes them, and ticks
// the menu entries granted to a role in a tree of the whole menu.
class TRoleManageForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TRoleManageForm(QWidget *Parent = nullptr);
    ~TRoleManageForm() override;

    TdsGrid *dgdRole;
    TdsPanel *pnlOperation;
    QPushButton *btnNew;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QFrame *pnlRoleInfo;
    TdsEdit *edtRoleCode;
    TdsEdit *edtRoleName;
    QTreeWidget *tvMenu;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnClose;

    void btnNewClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void OpenRoles();
    void BuildTree();
    void SetMode(quint8 Mode);
    void ShowRoleRights(const QString &RoleCode);
    // The tree's check boxes from the rights model.
    void ShowTreeStates();
    void dgdRoleSelectChanged(TdsSelectType SelectType, bool ByUser);
    void tvMenuItemChanged(QTreeWidgetItem *Item);
    // The control that shows a field the role rules name.
    QWidget *Control(TRoleField Field) const;

    std::unique_ptr<TUserManageBiz> FUserManageBiz;
    TRoleRightsTree FRights;
    // The tree's items by node of FRights.
    QList<QTreeWidgetItem *> FItems;
    ResultTable adsRole;
    ResultTable adsAuthority;
    bool FShowingStates = false;
    bool FShown = false;
};
