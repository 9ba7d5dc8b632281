#include "UBusinessForm.h"

#include <QApplication>
#include <QPushButton>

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
