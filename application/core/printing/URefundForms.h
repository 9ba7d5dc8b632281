#pragma once

#include "UPrintData.h"
#include "UdsReportPaginator.h"

// The application form (Page1) with the product list (Page2), whose pictures
// come from the QR files in ReportDir (ending in "/").
TdsReport ApplicationReport(const TRefundPrintData &Data, const QString &ReportDir);
// The approval table (Page3) with the voucher continuation page (Page9), shown
// only with more than two vouchers.
TdsReport ApprovalReport(const TRefundPrintData &Data, const QString &ReportDir);

// The whole refund print: the application form three times, the product list
// pages, the approval table twice, the continuation pages. Each report counts
// its own pages.
TdsPreparedReport PrepareRefundForms(const TRefundPrintData &Data, const QString &ReportDir,
                                     const TdsTextMeasurer &Measurer);
