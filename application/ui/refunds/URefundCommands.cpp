/*
 * Registers the "TT" menu command, which opens the refund application manager over the main window
 * once the taxpayer's details pass CheckTaxpayerComplete.
 */
#include "URefundCommands.h"

#include "UGlobal.h"
#include "UMenuCommands.h"
#include "UTSSQSPXX.h"
#include "UTaxpayer.h"

using namespace Qt::StringLiterals;

void RegisterRefundCommands(TMenuCommands &Commands)
{
    Commands.Add(u"TT"_s, [](TMainForm &) {
        if (CheckTaxpayerComplete(*Global().Taxpayer))
            TBusinessForm::ShowModalForm<TTSSQSPManageForm>(Global().MainRect);
    });
}
