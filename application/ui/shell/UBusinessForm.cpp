#include "UBusinessForm.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsSysUtils.h"
#include "dsEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TBusinessForm::TBusinessForm(QWidget *Parent)
    : QDialog(Parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::CustomizeWindowHint)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(633, 447);
}

void TBusinessForm::SetMainWindow(QWidget *Window)
{
    FMainWindow = Window;
}

QWidget *TBusinessForm::MainWindow()
{
    return FMainWindow ? FMainWindow.data() : QApplication::activeWindow();
}

int TBusinessForm::ShowModal(const QRect &Rect)
{
    // The rectangle's right edge is left + width: QRect::right() is one less, -1 for the empty rectangle.
    if (Rect.left() + Rect.width() != 0) {
        setGeometry(Rect);
        setFixedSize(Rect.size());
    }
    return exec();
}

TdsEdit *TBusinessForm::NewEdit(int MaxBytes)
{
    auto *Edit = new TdsEdit;
    Edit->SetMaxLength(MaxBytes);
    return Edit;
}

void TBusinessForm::LayOut(QLayout *Content, std::initializer_list<QPushButton *> Buttons)
{
    auto *Row = new QHBoxLayout;
    Row->addStretch();
    for (QPushButton *Button : Buttons)
        Row->addWidget(Button);
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(16, 16, 16, 12);
    Layout->addLayout(Content);
    Layout->addStretch();
    Layout->addSpacing(8);
    Layout->addLayout(Row);
}

void TBusinessForm::ShowRuleFailure(const QString &Message, TdsMessageKind Kind, QWidget *Focus)
{
    TdsDialogs::ShowMessage(Message, Kind);
    if (Focus)
        Focus->setFocus();
}

void TBusinessForm::ShowFailure(const QString &Message, const QString &Reason, TdsMessageKind Kind)
{
    TdsDialogs::ShowMessage(Reason.isEmpty() ? Message : Message + QStringLiteral("\r\n\r\n") + Reason, Kind);
}

void TBusinessForm::Guarded(const std::function<void()> &Action)
{
    try {
        Action();
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(TdsErrors::ExceptionText(Error), mkError);
    }
}

void TBusinessForm::showEvent(QShowEvent *Event)
{
    // A window is known by its class name without the T (TAboutForm: AboutForm), unless it names itself.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
    if (minimumSize() != maximumSize())
        setFixedSize(size());
    QDialog::showEvent(Event);
}

void TBusinessForm::SetCancelButton(QPushButton *Button)
{
    FCancelButton = Button;
}

void TBusinessForm::SetDefaultButton(QPushButton *Button)
{
    FDefaultButton = Button;
}

void TBusinessForm::FormCreate()
{
    TdsSysUtils::SetControlsProperty(this, QStringLiteral("ImeName"), QString());
}

void TBusinessForm::setVisible(bool Visible)
{
    // A constructor cannot reach its descendants' controls; the first showing comes after them all.
    if (Visible && !FCreated) {
        FCreated = true;
        FormCreate();
    }
    // Showing makes Qt choose the first auto-default button as the window's default, which Enter
    // would press from anywhere. Only the window's own default button is one; an auto-default
    // button is pressed by Enter while it has the focus, and is drawn so.
    const QList<QPushButton *> Buttons = findChildren<QPushButton *>();
    for (QPushButton *Button : Buttons) {
        Button->setAutoDefault(false);
        Button->setDefault(Button == FDefaultButton);
    }
    QDialog::setVisible(Visible);
    for (QPushButton *Button : Buttons)
        Button->setAutoDefault(true);
}

void TBusinessForm::keyPressEvent(QKeyEvent *Event)
{
    // The edits, combo boxes and push buttons take Enter themselves; a focused tool button is
    // pressed like a push button, and what else reaches the window presses the default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Event->accept();
        if (auto *Button = qobject_cast<QToolButton *>(focusWidget()))
            Button->click();
        else if (FDefaultButton && FDefaultButton->isVisible() && FDefaultButton->isEnabled())
            FDefaultButton->click();
        return;
    }
    if (Event->matches(QKeySequence::Cancel)) {
        Event->accept();
        if (FCancelButton && FCancelButton->isVisible() && FCancelButton->isEnabled())
            FCancelButton->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}
