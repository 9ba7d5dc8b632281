/*
 * Builds the login dialog over a THostLogin. The combo lists the login's taxpayers, and Enter in
 * the user code moves on to the password. OK checks the fields before it asks CheckLogin. Only a
 * passed check accepts the dialog, which leaves in FProof the proof that the caller hands to
 * StartMain. A failed check clears the password and keeps the dialog open.
 */
#include "ULoginForm.h"

#include "UHostLogin.h"
#include "UdsDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TLoginForm::TLoginForm(const THostLogin &Login, QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      cmbTaxpayer(new QComboBox(this)),
      edtUserCode(new QLineEdit(this)),
      edtPassword(new QLineEdit(this)),
      btnOk(new QPushButton(u"登录"_s, this)),
      btnCancel(new QPushButton(u"取消"_s, this)),
      FLogin(Login)
{
    setObjectName(u"LoginForm"_s);
    setWindowTitle(u"登录 - Hollin软件退税系统"_s);
    cmbTaxpayer->setObjectName(u"cmbTaxpayer"_s);
    edtUserCode->setObjectName(u"edtUserCode"_s);
    edtPassword->setObjectName(u"edtPassword"_s);
    btnOk->setObjectName(u"btnOk"_s);
    btnCancel->setObjectName(u"btnCancel"_s);

    // Taxpayers is read once, here. An empty list leaves the combo blank, and showEvent and
    // btnOkClick both treat that as nothing chosen.
    cmbTaxpayer->addItems(Login.Taxpayers());
    edtUserCode->setMaxLength(15);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOk->setDefault(true);

    auto *Picture = new QLabel(this);
    Picture->setPixmap(QIcon(u":/icons/MORV.svg"_s).pixmap(48, 48));
    auto *Title = new QLabel(u"Hollin软件退税系统"_s, this);
    QFont TitleFont = Title->font();
    TitleFont.setPointSize(TitleFont.pointSize() + 4);
    TitleFont.setBold(true);
    Title->setFont(TitleFont);
    auto *Head = new QHBoxLayout;
    Head->addWidget(Picture);
    Head->addWidget(Title, 1);

    auto *Fields = new QFormLayout;
    Fields->addRow(u"纳税人识别号："_s, cmbTaxpayer);
    Fields->addRow(u"用户代码："_s, edtUserCode);
    Fields->addRow(u"密码："_s, edtPassword);

    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);

    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Head);
    Layout->addSpacing(8);
    Layout->addLayout(Fields);
    Layout->addSpacing(8);
    Layout->addLayout(Buttons);
    // The window is fixed at its natural size, widened to 360 pixels when the layout asks for
    // less.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(btnOk, &QPushButton::clicked, this, &TLoginForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter watches only the user code; Enter in the other fields still reaches the default
    // OK button.
    edtUserCode->installEventFilter(this);
}

void TLoginForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Only a show the program asked for moves the focus; a spontaneous one from the window system
    // keeps the user's place.
    if (Event->spontaneous())
        return;
    // These use the same emptiness tests as btnOkClick, so focus lands on the first field it would
    // complain about, or otherwise on the password.
    if (cmbTaxpayer->currentText().isEmpty())
        cmbTaxpayer->setFocus();
    else if (edtUserCode->text().trimmed().isEmpty())
        edtUserCode->setFocus();
    else
        edtPassword->setFocus();
}

bool TLoginForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtUserCode && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            edtPassword->setFocus();
            // Returning true swallows the key, so the default button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TLoginForm::btnOkClick()
{
    if (cmbTaxpayer->currentText().isEmpty()) {
        TdsDialogs::ShowMessage(u"请选择纳税人识别号！"_s, mkWarning);
        cmbTaxpayer->setFocus();
        return;
    }
    if (edtUserCode->text().trimmed().isEmpty()) {
        TdsDialogs::ShowMessage(u"请输入用户代码！"_s, mkWarning);
        edtUserCode->setFocus();
        return;
    }
    // The password is passed exactly as typed. The proof only matters after an empty Failure,
    // because accept() below is the only way to close with Accepted.
    const QString Failure = FLogin.CheckLogin(edtUserCode->text().trimmed(), edtPassword->text(), &FProof);
    if (!Failure.isEmpty()) {
        TdsDialogs::ShowMessage(Failure, mkWarning);
        edtPassword->clear();
        edtPassword->setFocus();
        return;
    }
    accept();
}
