/*
 * Lets the logged-in user change their own password. The constructor creates three masked edits of
 * at most ten characters each. btnOkClick fetches the stored password for the current user's code
 * and has CheckPasswordChange judge the three entries against it. A failure is shown at the
 * control that Control maps the failing field to. Only a passed check reaches ChangePassword, and
 * the dialog closes with Accepted only when that call succeeds.
 */
#include "UChangePasswordForm.h"

#include "UGlobal.h"
#include "ULabelledForm.h"
#include "UUserManageBiz.h"
#include "UUserRules.h"
#include "UdsDialogs.h"
#include "dsEdit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

TChangePasswordForm::TChangePasswordForm(QWidget *Parent)
    : TBusinessForm(Parent),
      edtCurrentPwd(Named(new TdsEdit(this), u"edtCurrentPwd"_s)),
      edtNewPwd1(Named(new TdsEdit(this), u"edtNewPwd1"_s)),
      edtNewPwd2(Named(new TdsEdit(this), u"edtNewPwd2"_s)),
      btnOk(Named(new QPushButton(u"确定"_s, this), u"btnOk"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s, this), u"btnCancel"_s)),
      FUserManageBiz(std::make_unique<TUserManageBiz>())
{
    setWindowTitle(u"修改密码"_s);
    for (TdsEdit *Password : {edtCurrentPwd, edtNewPwd1, edtNewPwd2}) {
        Password->SetMaxLength(10);
        Password->setEchoMode(QLineEdit::Password);
    }
    LayOut(LabelledRows({{u"当前密码:"_s, edtCurrentPwd}, {u"新密码:"_s, edtNewPwd1}, {u"新密码确认:"_s, edtNewPwd2}}),
           {btnOk, btnCancel});
    resize(sizeHint().expandedTo(QSize(300, 0)));
    connect(btnOk, &QPushButton::clicked, this, &TChangePasswordForm::btnOkClick);
    SetCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TChangePasswordForm::~TChangePasswordForm() = default;

QWidget *TChangePasswordForm::Control(TPasswordField Field) const
{
    switch (Field) {
    case TPasswordField::Current:
        return edtCurrentPwd;
    case TPasswordField::New1:
        return edtNewPwd1;
    case TPasswordField::New2:
        return edtNewPwd2;
    }
    // Reached only for a value outside the three listed fields.
    return nullptr;
}

void TChangePasswordForm::btnOkClick()
{
    TUserInfo &Current = *Global().UserInfo;
    const QString Stored = FUserManageBiz->GetPassword(Current.Code);
    if (const std::optional<TPasswordFailure> Failure =
            CheckPasswordChange(Stored, edtCurrentPwd->text(), edtNewPwd1->text(), edtNewPwd2->text())) {
        ShowRuleFailure(*Failure, &TChangePasswordForm::Control);
        return;
    }
    // A failed change leaves the dialog open; no message is shown here.
    if (!FUserManageBiz->ChangePassword(Current, edtNewPwd1->text()))
        return;
    TdsDialogs::ShowMessage(u"密码修改成功！"_s, mkInformation);
    accept();
}
