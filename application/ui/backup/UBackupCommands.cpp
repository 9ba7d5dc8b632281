#include "UBackupCommands.h"

#include "UMainForm.h"
#include "UMenuCommands.h"
#include "USystemBiz.h"
#include "UdsBusyForm.h"

using namespace Qt::StringLiterals;

namespace {

// The busy window over the main window: the transferring animation, the text
// with ", 请稍候..." and the gauge (the wide copying animation leaves no room
// for a gauge).
class TBackupBusy : public TBusyProgress
{
public:
    explicit TBackupBusy(QWidget *OwnerForm) : FOwnerForm(OwnerForm) {}

    void ShowProgress(const QString &Text) override
    {
        FBusyForm.ShowProgress(FOwnerForm, TransferKind, Text, PleaseWaitSuffix);
    }
    void SetProgress(int Percent) override { FBusyForm.SetProgress(Percent); }
    void HideBusy() override { FBusyForm.HideBusy(); }

private:
    static constexpr quint8 TransferKind = 3;
    static constexpr quint8 PleaseWaitSuffix = 2;

    QWidget *FOwnerForm;
    TdsBusyForm FBusyForm;
};

} // namespace

void RegisterBackupCommands(TMenuCommands &Commands)
{
    Commands.Add(u"SB"_s, [](TMainForm &Form) {
        TBackupBusy Busy(&Form);
        TSystemBiz System;
        System.Busy = &Busy;
        System.Backup();
    });
    Commands.Add(u"SR"_s, [](TMainForm &Form) {
        TBackupBusy Busy(&Form);
        TSystemBiz System;
        System.Busy = &Busy;
        if (System.Restore())
            Form.Relogin();
    });
}
