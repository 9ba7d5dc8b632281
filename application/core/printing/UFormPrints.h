#pragma once

#include "UPrintData.h"
#include "UdsReportPaginator.h"

class TTaxpayer;

// The refund print up to its prepared pages: the printer, the selection and the
// products are checked, the QR pictures and their .dat files are written to
// ReportDir (ending in "/"), the pages are prepared. False when the print stops;
// a box has said why.
bool PrepareRefundPrint(const TRefundPrintData &Data, TTaxpayer &Taxpayer, const QString &ReportDir,
                        const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared);

// What the confirmation table checks before its dialog: the printer, a ticked
// product, every ticked product complete.
bool CheckConfirmationPrint(const QList<qint64> &TickedIDs, TTaxpayer &Taxpayer);
// The confirmation table after its dialog: QR files to ReportDir, the pages
// prepared. False only when a field holds a QR separator (a box has said so).
bool PrepareConfirmationPrint(const TConfirmPrintData &Data, const QString &ReportDir,
                              const TdsTextMeasurer &Measurer, TdsPreparedReport &Prepared);
