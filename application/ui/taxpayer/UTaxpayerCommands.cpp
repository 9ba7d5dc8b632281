/*
 * Binds the menu command "ST" to opening the taxpayer record form as a modal window.
 */
#include "UTaxpayerCommands.h"

#include "UMenuCommands.h"
#include "UNsrxx.h"

using namespace Qt::StringLiterals;

void RegisterTaxpayerCommands(TMenuCommands &Commands)
{
    Commands.Add(u"ST"_s, [](TMainForm &) { TBusinessForm::ShowModalForm<TNsrxxForm>(); });
}
