#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

class TTaxpayer;

// What the printed forms read of the taxpayer record.
struct TPrintTaxpayer
{
    QString NSRSBH;
    QString NSRMC;
    QString ZYCPLWMC;
    QString JBR;
    QString JYDZ;
    QString LXDH;
    QString KHYH;
    QString KHYHZH;
    QString JXSE_FTBZ;

    static TPrintTaxpayer From(const TTaxpayer &Taxpayer);
};

// One amount row of the refund application as the amounts grid holds its cells.
struct TRefundAmountRow
{
    QString XSE;
    QString XSSE;
    QString JXSE;
    QString JXSEZC;
    QString YNZZS;
    QString HAVEZZS;
    QString TSQTHZSS;

    // The cell of a field named as the grid names it; empty for any other name.
    QString Cell(const QString &FieldName) const;
};

struct TRefundVoucher
{
    QString SZMC; // tax kind name
    QString YSKM; // budget account
    QString SPHM; // ticket number
    QString SE;   // amount cell
};

// A refund product with its software product's certificate data.
struct TRefundProduct
{
    qint64 RJID = 0;
    QString SQRJMC;
    QString JCZMZH;
    QString JCJGMC;
    QString CPZSZH;
    QString CPZSBM;
    QString ZZQZSZH;
    QString ZZQZSBM;

    // Each number with its issuer, four blanks between, as the product list shows them.
    QString JCZHJG() const;
    QString CPZSZHBM() const;
    QString ZZQZHBM() const;
};

// What the refund forms read of the list window: the current application, its
// amount rows (general goods first), vouchers and products in grid order.
struct TRefundPrintData
{
    TPrintTaxpayer Taxpayer;
    QString SKSSQ;
    QString TSZL;
    QString TSYY;
    bool HasAmounts = false;
    std::array<TRefundAmountRow, 2> Amounts;
    QList<TRefundVoucher> Vouchers;
    QList<TRefundProduct> Products;
    QDate Today;
};

// A ticked software product as the product grid shows it (numbers joined with issuers).
struct TConfirmProduct
{
    QString SQRJMC;
    QString JCZHJG;
    QString CPZSZHBM;
    QString ZZQZHBM;
};

// What the confirmation table reads: the ticked products in display order.
struct TConfirmPrintData
{
    TPrintTaxpayer Taxpayer;
    QList<TConfirmProduct> Products;
    QDate Today;
};
