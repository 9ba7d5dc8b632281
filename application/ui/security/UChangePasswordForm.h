#pragma once

#include "UBusinessForm.h"
#include "UUserRules.h"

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
    // The control that shows a field the password rules name.
    QWidget *Control(TPasswordField Field) const;

    std::unique_ptr<TUserManageBiz> FUserManageBiz;
};
