#pragma once

#include "UPrintData.h"

class QWidget;

// The print buttons' work: QR pictures into the taxpayer's report folder, the
// pages prepared with the fonts they print in, shown in the preview (from
// which the user prints or saves a PDF). Every failure ends in a box.
void PrintRefundForms(const TRefundPrintData &Data, QWidget *Parent);
void PrintConfirmationTable(const TConfirmPrintData &Data, QWidget *Parent);
