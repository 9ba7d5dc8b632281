#pragma once

#include "UPrintData.h"
#include "UdsReportPaginator.h"

class TTaxpayer;

// The refund print's checks before anything is written: the printer, the
// selection, the products, the QR separators; a warning for amounts that need
// more than ten cells. False when the print stops; a box has said why.
bool CheckRefundPrint(const TRefundPrintData &Data, TTaxpayer &Taxpayer);
// The QR pictures and their .dat files written to ReportDir (ending in "/"),
// then the pages prepared. False when the voucher or a product list picture
// failed (its box has been shown).
bool PrepareRefundPrint(const TRefundPrintData &Data, const QString &ReportDir, const TdsTextMeasurer &Measurer,
                        TdsPreparedReport &Prepared);

// What the confirmation table checks before its dialog: the printer, a ticked
// product, every ticked product complete.
bool CheckConfirmationPrint(const QList<qint64> &TickedIDs, TTaxpayer &Taxpayer);
// After the dialog: no field may hold a QR separator.
bool CheckConfirmationRecords(const TConfirmPrintData &Data);
// QR files to ReportDir, the pages prepared; a picture that fails has shown its
// box and the table prints all the same.
TdsPreparedReport PrepareConfirmationPrint(const TConfirmPrintData &Data, const QString &ReportDir,
                                           const TdsTextMeasurer &Measurer);
