/*
 * Registers the menu code "MS", which opens the software product list modally only when the
 * taxpayer record passes its completeness check.
 */
#include "UProductCommands.h"

#include "UGlobal.h"
#include "UMenuCommands.h"
#include "USoftWareXXForm.h"
#include "UTaxpayer.h"

using namespace Qt::StringLiterals;

void RegisterProductCommands(TMenuCommands &Commands)
{
    Commands.Add(u"MS"_s, [](TMainForm &) {
        if (CheckTaxpayerComplete(*Global().Taxpayer))
            TBusinessForm::ShowModalForm<TSoftWareXXForm>(Global().MainRect);
    });
}
