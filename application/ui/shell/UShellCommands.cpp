/*
 * Registers four commands: UL requests a new login, UX closes the main window, HA shows TAboutForm
 * modally and HC opens the help document.
 */
#include "UShellCommands.h"

#include "UAboutForm.h"
#include "UBusinessForm.h"
#include "UHelpFile.h"
#include "UMainForm.h"
#include "UMenuCommands.h"

using namespace Qt::StringLiterals;

void RegisterShellCommands(TMenuCommands &Commands)
{
    Commands.Add(u"UL"_s, [](TMainForm &Form) { Form.Relogin(); });
    // close() goes through TMainForm::closeEvent, so the user is asked first.
    Commands.Add(u"UX"_s, [](TMainForm &Form) { Form.close(); });
    Commands.Add(u"HA"_s, [](TMainForm &) { TBusinessForm::ShowModalForm<TAboutForm>(); });
    Commands.Add(u"HC"_s, [](TMainForm &) { THelpFile::Open(); });
}
