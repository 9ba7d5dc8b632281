#include "UBackupCommands.h"

#include "UMainForm.h"
#include "UMenuCommands.h"
#include "USystemBiz.h"

using namespace Qt::StringLiterals;

void RegisterBackupCommands(TMenuCommands &Commands)
{
    Commands.Add(u"SB"_s, [](TMainForm &) { TSystemBiz().Backup(); });
    Commands.Add(u"SR"_s, [](TMainForm &Form) {
        if (TSystemBiz().Restore())
            Form.Relogin();
    });
}
