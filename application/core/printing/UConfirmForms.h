#pragma once

#include "UPrintData.h"
#include "UdsReportPaginator.h"

// The software product confirmation table: the form (Page1) and, with more than
// two products, the attachment pages (Page2), eight products a page. Pictures
// come from the QR files in ReportDir (ending in "/").
TdsReport ConfirmationReport(const TConfirmPrintData &Data, const QString &ReportDir);

// The declaration of the form; its two choices carry their check boxes as
// characters in the blanks before them, so the boxes stay on their words in any font.
QString ConfirmDeclaration(const QString &JXSE_FTBZ);
