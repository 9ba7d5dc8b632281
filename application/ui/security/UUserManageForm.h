#pragma once

#include "UBusinessForm.h"
#include "UGlobal.h"

#include <memory>

class QPushButton;
class TdsGrid;
class TUserManageBiz;

// The user window: lists the users and adds, changes and deletes them.
class TUserManageForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TUserManageForm(QWidget *Parent = nullptr);
    ~TUserManageForm() override;

    TdsGrid *dgdUser;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnClose;

    void btnAddClick();
    void btnModifyClick();
    void btnDeleteClick();

private:
    void OpenUsers();
    void dgdUserDataRowFilled(int ADataRow);
    int ShowEditDialog(TUserInfo &UserInfo, quint8 Mode);

    std::unique_ptr<TUserManageBiz> FUserManageBiz;
    // The working record of every add and change.
    TUserInfo FUserInfo;
    ResultTable adsUser;
};
