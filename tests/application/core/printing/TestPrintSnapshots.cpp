/*
 * Checks that the print data builders copy their values from grids, a ResultTable and the taxpayer
 * record. RefundPrintData takes the current application row, every amount row, every voucher row
 * and the product rows. TickedProductIDs and ConfirmPrintData take the ticked rows of a product
 * grid in the order the grid shows them. The helpers fill grids from column 2 onward. In the
 * confirmation test column 1 holds the tick.
 */
#include "UPrintSnapshots.h"
#include "UTaxpayer.h"
#include "UdsResultTable.h"
#include "dsGridCore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each field is added with itself as both arguments. ColumnsChanged runs once, after the whole
// loop.
void AddColumns(TdsGridCore &Grid, const QStringList &Fields)
{
    for (const auto &Field : Fields)
        Grid.AddColumn(Field, Field);
    Grid.ColumnsChanged();
}

// Texts[0] lands in grid column 2, so a four-text row fills columns 2 to 5. Data rows are numbered
// from 1.
void SetRow(TdsGridCore &Grid, int DataRow, const QStringList &Texts)
{
    for (int Column = 0; Column < Texts.size(); ++Column)
        Grid.SetCell(Column + 2, DataRow, Texts.at(Column));
}

// What the taxpayer record holds when the print reads it.
const TTaxpayer &Taxpayer()
{
    // The record is static so that the returned reference stays valid. SetData runs on every call,
    // so each call gives the same values again.
    static TTaxpayer Record;
    Record.SetData(u"110108123456789"_s, u"北京华林软件有限公司"_s, u"软件"_s, u"张三"_s, u"海淀区"_s, u"010-1"_s,
                   u"工行"_s, u"0200"_s);
    // Set after SetData; the confirmation test checks that this value reaches the print data.
    Record.JXSE_FTBZ = u"2"_s;
    return Record;
}

} // namespace

TEST(PrintSnapshots, RefundDataIsReadFromTheListWindowsGrids)
{
    TdsGridCore Applications, Amounts, Vouchers;
    AddColumns(Applications, {u"TSZL"_s, u"SKSSQ"_s, u"ID"_s, u"TSYY"_s});
    AddColumns(Amounts,
               {u"XMMC"_s, u"XSE"_s, u"XSSE"_s, u"JXSE"_s, u"JXSEZC"_s, u"YNZZS"_s, u"HAVEZZS"_s, u"TSQTHZSS"_s});
    AddColumns(Vouchers, {u"SZMC"_s, u"YSKM"_s, u"SPHM"_s, u"SE"_s});
    Applications.SetRows(2);
    SetRow(Applications, 1, {u"软件产品"_s, u"2011-08"_s, u"1"_s, u"甲"_s});
    SetRow(Applications, 2, {u"软件产品"_s, u"2011-09"_s, u"2"_s, u"乙"_s});
    // Row 2 is current, and its SKSSQ and TSYY are the values expected below, so the print reads
    // the current application row and not the first one.
    Applications.SetCurrentDataRow(2);
    ResultTable Products;
    Products.SetFields(
        {u"SQRJMC"_s, u"RJID"_s, u"JCZMZH"_s, u"JCJGMC"_s, u"CPZSZH"_s, u"CPZSBM"_s, u"ZZQZSZH"_s, u"ZZQZSBM"_s});
    Products.AppendRow({u"财务软件"_s, 7, u"检1"_s, u"评测中心"_s, u"登1"_s, QVariant(), u"著1"_s, u"版权局"_s});

    // Right after a delete the amounts grid is empty: nothing is current.
    TRefundPrintData Data = RefundPrintData(Applications, Amounts, Vouchers, Products, Taxpayer(), QDate(2011, 10, 8));
    EXPECT_FALSE(Data.HasAmounts);

    Amounts.SetRows(2);
    SetRow(Amounts, 1, {u"一般"_s, u"1000"_s, u"170"_s, u"50"_s, u"0"_s, u"120"_s, u"120"_s, QString()});
    SetRow(Amounts, 2, {u"即征即退"_s, u"800"_s, u"136"_s, u"40"_s, u"0"_s, u"96"_s, u"96"_s, u"72"_s});
    // Only row 1 is current, yet both rows appear in Data.Amounts, so the amounts are read in full
    // and not from the current row.
    Amounts.SetCurrentDataRow(1);
    Vouchers.SetRows(2);
    SetRow(Vouchers, 1, {u"增值税"_s, u"101"_s, u"32011"_s, u"100.5"_s});
    SetRow(Vouchers, 2, {u"增值税"_s, u"102"_s, u"32012"_s, u"200"_s});
    Data = RefundPrintData(Applications, Amounts, Vouchers, Products, Taxpayer(), QDate(2011, 10, 8));
    ASSERT_TRUE(Data.HasAmounts);
    EXPECT_EQ(Data.SKSSQ, u"2011-09"_s);
    EXPECT_EQ(Data.TSYY, u"乙"_s);
    EXPECT_EQ(Data.Amounts[0].XSE, u"1000"_s);
    EXPECT_EQ(Data.Amounts[1].TSQTHZSS, u"72"_s);
    ASSERT_EQ(Data.Vouchers.size(), 2);
    EXPECT_EQ(Data.Vouchers[1].SPHM, u"32012"_s);
    EXPECT_EQ(Data.Vouchers[1].SE, u"200"_s);
    ASSERT_EQ(Data.Products.size(), 1);
    EXPECT_EQ(Data.Products[0].RJID, 7);
    // CPZSZHBM is the number followed by four blanks and then the issuer. A null CPZSBM adds
    // nothing after the blanks.
    EXPECT_EQ(Data.Products[0].CPZSZHBM(), u"登1    "_s); // a missing issuer leaves the number
    EXPECT_EQ(Data.Taxpayer.KHYHZH, u"0200"_s);
    EXPECT_EQ(Data.Today, QDate(2011, 10, 8));
}

TEST(PrintSnapshots, ConfirmationTakesTheTickedRowsInDisplayOrder)
{
    TdsGridCore Grid;
    AddColumns(Grid, {u"ID"_s, u"SQRJMC"_s, u"JCZHJG"_s, u"CPZSZHBM"_s, u"ZZQZHBM"_s});
    Grid.SetRows(3);
    for (int Row = 1; Row <= 3; ++Row) {
        Grid.SetCell(1, Row, Row == 2 ? u"0"_s : u"1"_s);
        SetRow(Grid, Row,
               {QString::number(Row * 10), u"软件%1"_s.arg(Row), u"检%1"_s.arg(Row), u"登%1"_s.arg(Row),
                u"著%1"_s.arg(Row)});
    }
    Grid.SortByColumn(3, 1); // by name, descending: 软件3, 软件2, 软件1
    // Row 2 is unticked (column 1 is "0"). After the descending sort the ticked rows are rows 3
    // and 1, which give IDs 30 and 10 in that order.
    EXPECT_EQ(TickedProductIDs(Grid), (QList<qint64>{30, 10}));
    const TConfirmPrintData Data = ConfirmPrintData(Grid, Taxpayer(), QDate(2011, 10, 8));
    ASSERT_EQ(Data.Products.size(), 2);
    EXPECT_EQ(Data.Products[0].SQRJMC, u"软件3"_s);
    EXPECT_EQ(Data.Products[1].ZZQZHBM, u"著1"_s);
    EXPECT_EQ(Data.Taxpayer.JXSE_FTBZ, u"2"_s);
}
