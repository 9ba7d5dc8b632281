#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class THostLogin;

// The host's login: the taxpayer, the user code and the password.
class TLoginForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLoginForm(const THostLogin &Login, QWidget *Parent = nullptr);

    QComboBox *cmbTaxpayer;
    QLineEdit *edtUserCode;
    QLineEdit *edtPassword;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Checks the password; closes the window with OK when the user may log in.
    void btnOkClick();
    // The proof of the accepted login, for the main program.
    const QByteArray &Proof() const { return FProof; }

protected:
    // The window opens in the first field still empty.
    void showEvent(QShowEvent *Event) override;
    // Enter in the user code goes on to the password instead of logging in without one.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    const THostLogin &FLogin;
    QByteArray FProof;
};
