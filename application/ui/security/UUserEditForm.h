#pragma once

#include "UBusinessForm.h"
#include "UUserRules.h"

#include <memory>

class QPushButton;
class TdsComboBox;
class TdsEdit;
class TUserManageBiz;
struct TUserInfo;

// Adds a user (mode 0) or changes one (mode 2). A stored password is never
// shown: the password fields start blank, and left blank they keep it.
class TUserEditForm : public TBusinessForm
{
    Q_OBJECT

public:
    // UserInfo is the caller's working record: read when changing, overwritten by a save.
    TUserEditForm(quint8 Mode, TUserInfo &UserInfo, QWidget *Parent = nullptr);
    ~TUserEditForm() override;

    TdsEdit *edtUserCode;
    TdsEdit *edtUserName;
    TdsComboBox *cbxRole;
    TdsEdit *edtPassword1;
    TdsEdit *edtPassword2;
    QPushButton *btnSave;
    QPushButton *btnCancel;

    void btnSaveClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void FormShow();
    // The control that shows a field the user rules name.
    QWidget *Control(TUserField Field) const;
    // The main window's status bar and rights anew, after the logged-in user changed.
    static void RefreshMainWindow();

    std::unique_ptr<TUserManageBiz> FUserManageBiz;
    TUserInfo &FUserInfo;
    bool FShown = false;
};
