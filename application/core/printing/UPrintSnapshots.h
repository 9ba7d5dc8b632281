#pragma once

#include "UPrintData.h"

class ResultTable;
class TdsGridCore;

// What the refund list window shows, read as the forms read it: the current row
// of the applications grid, data rows 1 and 2 of the amounts grid (while it has a
// current row), every voucher row, the products table with its software fields.
TRefundPrintData RefundPrintData(const TdsGridCore &Applications, const TdsGridCore &Amounts,
                                 const TdsGridCore &Vouchers, const ResultTable &Products, const TTaxpayer &Taxpayer,
                                 const QDate &Today);

// The ticked rows of the software product grid, in display order.
QList<qint64> TickedProductIDs(TdsGridCore &Grid);
TConfirmPrintData ConfirmPrintData(TdsGridCore &Grid, const TTaxpayer &Taxpayer, const QDate &Today);
