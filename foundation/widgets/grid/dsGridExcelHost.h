#pragma once

#include "UdsBusyForm.h"
#include "dsGridExcel.h"

// The spreadsheet export and import as the user sees them: the busy window over the
// owning window, created for one run.
class TdsGridBusyHost : public TdsGridExcelHost
{
public:
    explicit TdsGridBusyHost(QWidget *OwnerForm) : FOwnerForm(OwnerForm) {}

    void ShowBusy(int Kind, int Suffix, const QString &Text) override;
    void ShowProgress(int Kind, int Suffix, const QString &Text) override;
    void SetProgress(int Position) override;
    void HideBusy() override;
    void ProcessMessages() override;

private:
    QWidget *FOwnerForm;
    TdsBusyForm FBusyForm;
};
