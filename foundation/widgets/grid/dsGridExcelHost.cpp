/*
 * Passes the spreadsheet run's busy, progress and event-pumping calls to the one busy window it
 * holds over the owner window, narrowing kind and suffix to bytes.
 */
#include "dsGridExcelHost.h"

#include <QCoreApplication>

void TdsGridBusyHost::ShowBusy(int Kind, int Suffix, const QString &Text)
{
    FBusyForm.ShowBusy(FOwnerForm, quint8(Kind), Text, quint8(Suffix));
}

void TdsGridBusyHost::ShowProgress(int Kind, int Suffix, const QString &Text)
{
    FBusyForm.ShowProgress(FOwnerForm, quint8(Kind), Text, quint8(Suffix));
}

void TdsGridBusyHost::SetProgress(int Position)
{
    FBusyForm.SetProgress(Position);
}

void TdsGridBusyHost::HideBusy()
{
    FBusyForm.HideBusy();
}

void TdsGridBusyHost::ProcessMessages()
{
    QCoreApplication::processEvents();
}
