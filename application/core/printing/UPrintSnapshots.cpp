/*
 * Copies what the refund list window and the software product grid show into the print snapshot
 * structs, so forms and QR records read fixed values instead of live grids. TdsGridCore rows are
 * addressed by data-row numbers from 1, while the products ResultTable is read from row 0. Field
 * names are the grids' column names.
 */
#include "UPrintSnapshots.h"

#include "UdsResultTable.h"
#include "dsGridCore.h"

using namespace Qt::StringLiterals;

namespace {

TRefundAmountRow AmountRow(const TdsGridCore &Amounts, int DataRow)
{
    // All seven amount columns are read from the one data row given.
    const auto Cell = [&](const QString &Field) { return Amounts.GetCellText(DataRow, Field); };
    return {Cell(u"XSE"_s),   Cell(u"XSSE"_s),    Cell(u"JXSE"_s),    Cell(u"JXSEZC"_s),
            Cell(u"YNZZS"_s), Cell(u"HAVEZZS"_s), Cell(u"TSQTHZSS"_s)};
}

QList<int> TickedRows(TdsGridCore &Grid)
{
    QList<int> Rows;
    // Each entry GetCheckedRows returns is converted with toInt and kept in the order returned.
    for (const auto &Row : Grid.GetCheckedRows())
        Rows << Row.toInt();
    return Rows;
}

} // namespace

TRefundPrintData RefundPrintData(const TdsGridCore &Applications, const TdsGridCore &Amounts,
                                 const TdsGridCore &Vouchers, const ResultTable &Products, const TTaxpayer &Taxpayer,
                                 const QDate &Today)
{
    TRefundPrintData Data;
    Data.Taxpayer = TPrintTaxpayer::From(Taxpayer);
    Data.SKSSQ = Applications.GetCurrentCellText(u"SKSSQ"_s);
    Data.TSZL = Applications.GetCurrentCellText(u"TSZL"_s);
    Data.TSYY = Applications.GetCurrentCellText(u"TSYY"_s);
    // The current row only gates the read. The rows read are data rows 1 and 2 whichever row is
    // current. Without a current row both amount rows keep their empty strings.
    Data.HasAmounts = Amounts.Rows() > 0 && Amounts.CurrentDataRow() > 0;
    if (Data.HasAmounts) {
        Data.Amounts[0] = AmountRow(Amounts, 1);
        Data.Amounts[1] = AmountRow(Amounts, 2);
    }
    // Voucher rows run from 1 to Rows(), so an empty grid gives no vouchers.
    for (int Row = 1; Row <= Vouchers.Rows(); ++Row)
        Data.Vouchers.append({Vouchers.GetCellText(Row, u"SZMC"_s), Vouchers.GetCellText(Row, u"YSKM"_s),
                              Vouchers.GetCellText(Row, u"SPHM"_s), Vouchers.GetCellText(Row, u"SE"_s)});
    for (int Row = 0; Row < Products.RecordCount(); ++Row) {
        const auto Text = [&](const QString &Field) { return Products.Text(Row, Field); };
        Data.Products.append({Products.Integer(Row, u"RJID"_s), Text(u"SQRJMC"_s), Text(u"JCZMZH"_s), Text(u"JCJGMC"_s),
                              Text(u"CPZSZH"_s), Text(u"CPZSBM"_s), Text(u"ZZQZSZH"_s), Text(u"ZZQZSBM"_s)});
    }
    Data.Today = Today;
    return Data;
}

QList<qint64> TickedProductIDs(TdsGridCore &Grid)
{
    QList<qint64> IDs;
    for (const int Row : TickedRows(Grid))
        IDs << Grid.GetCellText(Row, u"ID"_s).toLongLong();
    return IDs;
}

TConfirmPrintData ConfirmPrintData(TdsGridCore &Grid, const TTaxpayer &Taxpayer, const QDate &Today)
{
    TConfirmPrintData Data;
    Data.Taxpayer = TPrintTaxpayer::From(Taxpayer);
    for (const int Row : TickedRows(Grid))
        Data.Products.append({Grid.GetCellText(Row, u"SQRJMC"_s), Grid.GetCellText(Row, u"JCZHJG"_s),
                              Grid.GetCellText(Row, u"CPZSZHBM"_s), Grid.GetCellText(Row, u"ZZQZHBM"_s)});
    Data.Today = Today;
    return Data;
}
