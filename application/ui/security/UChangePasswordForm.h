#pragma once

#include "UBusinessForm.h"

#include <memory>

class QPushButton;
class TdsEdit;
class TUserManageBiz;

// The logged-in user changes their own password.
class TChangePasswordForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TChangePasswordForm(QWidget *Parent = nullptr);
    ~TChangePasswordForm() override;

    TdsEdit *edtCurrentPwd;
    TdsEdit *edtNewPwd1;
    TdsEdit *edtNewPwd2;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void btnOkClick();

private:
    std::unique_ptr<TUserManageBiz> FUserManageBiz;
};
