#pragma once

#include "UPrintData.h"
#include "UQRRecord.h"

// Products on each product list page of the refund forms, and in each of its records.
constexpr int ProductsPerPage = 8;
// Products on the confirmation table itself and on each of its attachment pages.
constexpr int ConfirmFormProducts = 2;
constexpr int ConfirmPageProducts = 8;

int ProductListPageCount(int Products);

// The refund application form's record "2000".
TQRRecord ApplicationRecord(const TRefundPrintData &Data);
// The record "2" + PageNo in three digits: that product list page's products.
TQRRecord ProductListRecord(const TRefundPrintData &Data, int PageNo);
// The approval table's record "3000": every voucher.
TQRRecord VoucherRecord(const TRefundPrintData &Data);
// The ten cells of a voucher's amount, or of any amount cell of the grids.
QString AmountCellsOf(const QString &CellText);

// How the ticked products of a confirmation table spread over its pages.
struct TConfirmPlan
{
    int PrintCount = 0;    // ticked products
    int PageCount = 0;     // attachment pages
    int LastPageCount = 0; // products on the last attachment page

    static TConfirmPlan For(int Ticked);
};

// The confirmation table's record "1000" (the form's products) and, for
// PageNo from 1, "1" + PageNo in three digits (that attachment page's products).
TQRRecord ConfirmFormRecord(const TConfirmPrintData &Data);
TQRRecord ConfirmPageRecord(const TConfirmPrintData &Data, int PageNo);
