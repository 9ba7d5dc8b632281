#include "UFormPrinting.h"

#include "UFormPrints.h"
#include "UGlobal.h"
#include "UdsBusyForm.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsReportPreviewForm.h"

namespace {

template <typename TPrepare>
void PrintForms(QWidget *Parent, TPrepare Prepare)
{
    try {
        TdsPreparedReport Prepared;
        {
            TdsWaitCursor Cursor;
            Cursor.Set();
            const TdsFontTextMeasurer Measurer;
            if (!Prepare(Global().PathInfo->GetReportDir(), Measurer, Prepared))
                return;
        }
        TdsReportOutput::Current().Preview(Prepared, Parent);
    } catch (const EdsError &Error) {
        TdsDialogs::ShowMessage(Error.Message(), mkError);
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(QString::fromLocal8Bit(Error.what()), mkError);
    }
}

} // namespace

void PrintRefundForms(const TRefundPrintData &Data, QWidget *Parent)
{
    PrintForms(Parent, [&Data](const QString &ReportDir, const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared) {
        return PrepareRefundPrint(Data, *Global().Taxpayer, ReportDir, Measurer, Prepared);
    });
}

void PrintConfirmationTable(const TConfirmPrintData &Data, QWidget *Parent)
{
    PrintForms(Parent, [&Data](const QString &ReportDir, const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared) {
        return PrepareConfirmationPrint(Data, ReportDir, Measurer, Prepared);
    });
}
