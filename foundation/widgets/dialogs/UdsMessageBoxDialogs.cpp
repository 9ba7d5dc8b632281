/*
 * Shows the program's message, confirm and file boxes through Qt's standard dialogs, each parented
 * to whichever window is active when it opens. The message kind picks the icon through two small
 * mappings, and the boxes get their own captioned buttons instead of Qt's standard ones.
 */
#include "UdsMessageBoxDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Information and error keep their own icons; every other kind shows a warning.
QMessageBox::Icon OkBoxIcon(TdsMessageKind Kind)
{
    switch (Kind) {
    case mkInformation:
        return QMessageBox::Information;
    case mkError:
        return QMessageBox::Critical;
    default:
        return QMessageBox::Warning;
    }
}

// A yes/no question about information shows the question mark instead.
QMessageBox::Icon YesNoBoxIcon(TdsMessageKind Kind)
{
    return Kind == mkInformation ? QMessageBox::Question : OkBoxIcon(Kind);
}

} // namespace

void TdsMessageBoxDialogs::ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    QMessageBox Box(OkBoxIcon(Kind), Caption, Text, QMessageBox::NoButton, QApplication::activeWindow());
    Box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    Box.exec();
}

int TdsMessageBoxDialogs::ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    QMessageBox Box(YesNoBoxIcon(Kind), Caption, Text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *Yes = Box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *No = Box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // No is both default and escape button, so Enter, Esc or closing the box answers IDNO; only a
    // click on Yes gives IDYES.
    Box.setDefaultButton(No);
    Box.setEscapeButton(No);
    Box.exec();
    return Box.clickedButton() == Yes ? IDYES : IDNO;
}

QString TdsMessageBoxDialogs::GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Caption, InitialPath, Filter);
}

QString TdsMessageBoxDialogs::GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter)
{
    // The file dialog asks nothing when the chosen file already exists.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), Caption, InitialPath, Filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
