#pragma once

#include "UPrintData.h"
#include "UdsReportPaginator.h"

// The software product confirmation table: the form (Page1) and, with more than
// two products, the attachment pages (Page2), eight products a page. Pictures
// come from the QR files in ReportDir (ending in "/").
TdsReport ConfirmationReport(const TConfirmPrintData &Data, const QString &ReportDir);

// The declaration of the form, with the blanks in which the two choices are ticked.
extern const QString ConfirmDeclaration;
