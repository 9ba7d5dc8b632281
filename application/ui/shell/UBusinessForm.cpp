#include "UBusinessForm.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "dsEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

TBusinessForm::TBusinessForm(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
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
    } catch (const EdsError &Error) {
        TdsDialogs::ShowMessage(Error.Message(), mkError);
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(QString::fromLocal8Bit(Error.what()), mkError);
    }
}

void TBusinessForm::showEvent(QShowEvent *Event)
{
    // A window is known by its class name without the T (TAboutForm: AboutForm), unless it names itself.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
    // Enter moves on through the edit and combo controls; it must never press a button.
    for (QPushButton *Button : findChildren<QPushButton *>()) {
        Button->setAutoDefault(false);
        Button->setDefault(false);
    }
    if (minimumSize() != maximumSize())
        setFixedSize(size());
    QDialog::showEvent(Event);
}
