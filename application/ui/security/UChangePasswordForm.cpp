#include "UChangePasswordForm.h"

#include "UFormLayout.h"
#include "UGlobal.h"
#include "UUserManageBiz.h"
#include "UUserRules.h"
#include "UdsDialogs.h"
#include "dsEdit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

TChangePasswordForm::TChangePasswordForm(QWidget *Parent)
    : TBusinessForm(Parent),
      edtCurrentPwd(new TdsEdit(this)),
      edtNewPwd1(new TdsEdit(this)),
      edtNewPwd2(new TdsEdit(this)),
      btnOk(new QPushButton(u"确定"_s, this)),
      btnCancel(new QPushButton(u"取消"_s, this)),
      FUserManageBiz(std::make_unique<TUserManageBiz>())
{
    setWindowTitle(u"修改密码"_s);
    edtCurrentPwd->setObjectName(u"edtCurrentPwd"_s);
    edtNewPwd1->setObjectName(u"edtNewPwd1"_s);
    edtNewPwd2->setObjectName(u"edtNewPwd2"_s);
    btnOk->setObjectName(u"btnOk"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    for (TdsEdit *Password : {edtCurrentPwd, edtNewPwd1, edtNewPwd2}) {
        Password->SetMaxLength(10);
        Password->setEchoMode(QLineEdit::Password);
    }
    LayOutFields(*this, {{u"当前密码:"_s, edtCurrentPwd}, {u"新密码:"_s, edtNewPwd1}, {u"新密码确认:"_s, edtNewPwd2}},
                 {btnOk, btnCancel});
    connect(btnOk, &QPushButton::clicked, this, &TChangePasswordForm::btnOkClick);
    SetCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TChangePasswordForm::~TChangePasswordForm() = default;

void TChangePasswordForm::btnOkClick()
{
    TUserInfo &Current = *Global().UserInfo;
    const QString Stored = FUserManageBiz->GetPassword(Current.Code);
    if (const std::optional<TRuleFailure> Failure
        = CheckPasswordChange(Stored, edtCurrentPwd->text(), edtNewPwd1->text(), edtNewPwd2->text())) {
        ShowRuleFailure(*Failure);
        return;
    }
    if (!FUserManageBiz->ChangePassword(Current, edtNewPwd1->text()))
        return;
    TdsDialogs::ShowMessage(u"密码修改成功！"_s);
    accept();
}
