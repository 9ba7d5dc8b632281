/*
 * Edits one user in a modal dialog. The constructor builds the fields and fills the role list, and
 * the first showing loads the record when changing. Saving checks the input against the user rules
 * and writes it through the business object, then copies it into the caller's record. When the
 * saved user is the one logged in, the global record is reloaded and the main window refreshed.
 */
#include "UUserEditForm.h"

#include "UGlobal.h"
#include "ULabelledForm.h"
#include "UMainForm.h"
#include "UUserManageBiz.h"
#include "UUserRules.h"
#include "UdsDialogs.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

TUserEditForm::TUserEditForm(quint8 Mode, TUserInfo &UserInfo, QWidget *Parent)
    : TBusinessForm(Parent),
      edtUserCode(Named(new TdsEdit(this), u"edtUserCode"_s)),
      edtUserName(Named(new TdsEdit(this), u"edtUserName"_s)),
      cbxRole(Named(new TdsComboBox(this), u"cbxRole"_s)),
      edtPassword1(Named(new TdsEdit(this), u"edtPassword1"_s)),
      edtPassword2(Named(new TdsEdit(this), u"edtPassword2"_s)),
      btnSave(Named(new QPushButton(u"保存(&S)"_s, this), u"btnSave"_s)),
      btnCancel(Named(new QPushButton(u"取消"_s, this), u"btnCancel"_s)),
      FUserManageBiz(std::make_unique<TUserManageBiz>()),
      FUserInfo(UserInfo)
{
    EditMode = Mode;
    edtUserCode->SetMaxLength(15);
    edtUserCode->SetKind(dekLetter);
    edtUserName->SetMaxLength(15);
    cbxRole->setMaxVisibleItems(20);
    for (TdsEdit *Password : {edtPassword1, edtPassword2}) {
        Password->SetMaxLength(10);
        Password->setEchoMode(QLineEdit::Password);
    }
    LayOut(LabelledRows({{u"用户代码:"_s, edtUserCode},
                         {u"用户名称:"_s, edtUserName},
                         {u"用户组:"_s, cbxRole},
                         {u"密码:"_s, edtPassword1},
                         {u"密码确认:"_s, edtPassword2}}),
           {btnSave, btnCancel});
    resize(sizeHint().expandedTo(QSize(300, 0)));

    ResultTable adsRole;
    // Mode 0 (adding) passes a null code to the grantable-role query; every other mode passes the
    // record's code.
    FUserManageBiz->OpenGrantableRoles(adsRole, Mode == 0 ? QString() : UserInfo.Code);
    cbxRole->FillFromDataSet(adsRole, u"FName"_s, u"FCode"_s);
    // The role with value "user" is the starting choice; FormShow replaces it when changing.
    cbxRole->SelectByValue(u"user"_s);

    connect(btnSave, &QPushButton::clicked, this, &TUserEditForm::btnSaveClick);
    SetCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TUserEditForm::~TUserEditForm() = default;

void TUserEditForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    // FormShow runs on the first showing only, so showing the dialog again does not reload the
    // fields over the user's edits.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TUserEditForm::FormShow()
{
    if (EditMode == 0) {
        setWindowTitle(u"用户--新增"_s);
        edtUserCode->setFocus();
        return;
    }
    setWindowTitle(u"用户--修改"_s);
    edtUserCode->setText(FUserInfo.Code);
    edtUserName->setText(FUserInfo.Name);
    // Clears the constructor's "user" choice before selecting the record's own role.
    cbxRole->setCurrentIndex(-1);
    cbxRole->SelectByValue(FUserInfo.RoleCode);
    for (TdsEdit *Password : {edtPassword1, edtPassword2})
        Password->setPlaceholderText(u"不修改密码请留空"_s);
    edtUserCode->setEnabled(false);
    // A preset user (Reserve not 0) keeps its name and role, so only the passwords can change and
    // the focus goes to the first of them.
    const bool Preset = FUserInfo.Reserve != 0;
    edtUserName->setEnabled(!Preset);
    cbxRole->setEnabled(!Preset);
    (Preset ? edtPassword1 : edtUserName)->setFocus();
}

QWidget *TUserEditForm::Control(TUserField Field) const
{
    switch (Field) {
    case TUserField::Code:
        return edtUserCode;
    case TUserField::Name:
        return edtUserName;
    case TUserField::Role:
        return cbxRole;
    case TUserField::Password1:
        return edtPassword1;
    case TUserField::Password2:
        return edtPassword2;
    }
    // Reached only for a value outside the enumeration; ShowRuleFailure then leaves the focus
    // where it is.
    return nullptr;
}

void TUserEditForm::btnSaveClick()
{
    const bool Adding = EditMode == 0;
    // The input carries both the role code and its shown name; passwords are not trimmed, so
    // spaces in them count.
    const TUserInput Input{edtUserCode->GetTrimmedText(), edtUserName->GetTrimmedText(), cbxRole->GetSelectedValue(),
                           cbxRole->currentText(),        edtPassword1->text(),          edtPassword2->text()};
    // The first broken rule is reported and the focus moves to the control Control gives for its
    // field; nothing is saved.
    if (const std::optional<TUserFailure> Failure = CheckUserInput(Input, Adding, *FUserManageBiz)) {
        ShowRuleFailure(*Failure, &TUserEditForm::Control);
        return;
    }
    TUserInfo User = UserToSave(Input, FUserInfo, Adding);
    // A failed save leaves the dialog open and the caller's record untouched, because FUserInfo is
    // assigned only after it.
    if (!FUserManageBiz->SaveUser(!Adding, User))
        return;
    // FUserInfo refers to the caller's record, so the user window reads the saved code from it to
    // locate the row.
    FUserInfo = User;
    TUserInfo &Current = *Global().UserInfo;
    // Only a change to the logged-in user's own record reloads the global record, so the main
    // window shows the new name and rights.
    if (!Adding && User.Code == Current.Code) {
        FUserManageBiz->LoadUser(User.Code, Current);
        RefreshMainWindow();
    }
    TdsDialogs::ShowMessage(u"用户信息保存成功！"_s, mkInformation);
    accept();
}

void TUserEditForm::RefreshMainWindow()
{
    // If the main window is not a TMainForm, nothing is refreshed.
    if (auto *Main = qobject_cast<TMainForm *>(MainWindow()))
        Main->RefreshRights();
}
