#pragma once

#include "UPrintData.h"
#include "UPrintRecords.h"

#include <functional>

class QWidget;
class TdsGridCore;

// The print buttons' work: QR pictures into the taxpayer's report folder, the
// pages prepared with the fonts they print in, shown in the preview (from which
// the user prints or saves a PDF). Reading the window runs inside the print's
// error handling: every failure ends in a box.
void PrintRefundForms(const std::function<TRefundPrintData()> &ReadData, QWidget *Parent);

// The confirmation table from the product grid's ticked rows: the checks, then
// ConfirmChoice (the apportioning dialog, true on OK), then the print. The plan
// of the products that went to the preview; an empty plan when nothing did.
TConfirmPlan PrintConfirmationTable(TdsGridCore &Grid, const std::function<bool()> &ConfirmChoice, QWidget *Parent);
