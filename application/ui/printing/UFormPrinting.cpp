/*
 * Runs both print buttons through one sequence: a check that may ask or warn, preparation under
 * the hourglass, then the preview. Reading the window and the apportioning choice both happen
 * inside the check, so a std::exception from reading, checking or preparing ends in one error box
 * and a false result. The confirmation table turns that result into the plan it returns.
 */
#include "UFormPrinting.h"

#include "UFormPrints.h"
#include "UGlobal.h"
#include "UPrintSnapshots.h"
#include "UTaxpayer.h"
#include "UdsBusyForm.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsReportPreviewForm.h"

namespace {

// Check runs first, without the hourglass, as it may ask or warn; then Prepare
// under the hourglass; then the preview.
template <typename TCheck, typename TPrepare>
bool PrintForms(QWidget *Parent, TCheck Check, TPrepare Prepare)
{
    try {
        // A false check returns before any cursor or report is made, so nothing reaches the
        // preview.
        if (!Check())
            return false;
        TdsPreparedReport Prepared;
        {
            // The inner block limits the cursor's lifetime to the preparation, so it ends before
            // the preview opens or before a failed Prepare returns.
            TdsWaitCursor Cursor;
            Cursor.Set();
            const TdsFontTextMeasurer Measurer;
            if (!Prepare(Global().PathInfo->GetReportDir(), Measurer, Prepared))
                return false;
        }
        TdsReportOutput::Current().Preview(Prepared, Parent);
        return true;
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(TdsErrors::ExceptionText(Error), mkError);
    }
    return false;
}

} // namespace

void PrintRefundForms(const std::function<TRefundPrintData()> &ReadData, QWidget *Parent)
{
    TRefundPrintData Data;
    PrintForms(
        Parent,
        [&] {
            // Data is captured by reference, so the prepare step prints exactly what the check
            // read and checked.
            Data = ReadData();
            return CheckRefundPrint(Data, *Global().Taxpayer);
        },
        [&](const QString &ReportDir, const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared) {
            return PrepareRefundPrint(Data, ReportDir, Measurer, Prepared);
        });
}

TConfirmPlan PrintConfirmationTable(TdsGridCore &Grid, const std::function<bool()> &ConfirmChoice, QWidget *Parent)
{
    TConfirmPrintData Data;
    const bool Printed = PrintForms(
        Parent,
        [&] {
            TTaxpayer &Taxpayer = *Global().Taxpayer;
            // The apportioning dialog opens only after the ticked products pass their check; a
            // cancelled dialog stops the print.
            if (!CheckConfirmationPrint(TickedProductIDs(Grid), Taxpayer) || !ConfirmChoice())
                return false;
            // The dialog has stored the choice and reloaded the taxpayer record.
            Data = ConfirmPrintData(Grid, Taxpayer, QDate::currentDate());
            return CheckConfirmationRecords(Data);
        },
        [&](const QString &ReportDir, const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared) {
            Prepared = PrepareConfirmationPrint(Data, ReportDir, Measurer);
            return true;
        });
    // Three products in Data give For(3); a failed check or preparation gives an empty plan even
    // when Data was already filled.
    return Printed ? TConfirmPlan::For(int(Data.Products.size())) : TConfirmPlan();
}
