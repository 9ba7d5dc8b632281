/*
 * Maps three menu command codes to the role window, the user window and the password dialog. Each
 * command builds its window over the main window, shows it modally and frees it when it closes.
 */
#include "USecurityCommands.h"

#include "UChangePasswordForm.h"
#include "UMenuCommands.h"
#include "URoleManageForm.h"
#include "UUserManageForm.h"

using namespace Qt::StringLiterals;

void RegisterSecurityCommands(TMenuCommands &Commands)
{
    Commands.Add(u"UR"_s, [](TMainForm &) { TBusinessForm::ShowModalForm<TRoleManageForm>(); });
    Commands.Add(u"UU"_s, [](TMainForm &) { TBusinessForm::ShowModalForm<TUserManageForm>(); });
    Commands.Add(u"UP"_s, [](TMainForm &) { TBusinessForm::ShowModalForm<TChangePasswordForm>(); });
}
