/*
 * Checks and prepares the two prints: the refund forms and the confirmation table. Each Check
 * function runs its tests in a fixed order and stops at the first failure through Refuse, so the
 * user sees a single warning box. The Prepare functions build the QR records again from the same
 * data, write their pictures into ReportDir and hand the report to the paginator. Only the Check
 * functions look for QR separators; the Prepare functions do not repeat that test, so it must
 * already have passed.
 */
#include "UFormPrints.h"

#include "UAmountCells.h"
#include "UCommon.h"
#include "UConfirmForms.h"
#include "UPrintRecords.h"
#include "URefundForms.h"
#include "UTaxpayer.h"
#include "UdsDialogs.h"
#include "UdsMath.h"
#include "UdsPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Shows Message in a warning box and returns false, so a check can refuse and explain in one
// return statement.
bool Refuse(const QString &Message)
{
    TdsDialogs::ShowMessage(Message, mkWarning);
    return false;
}

// The amounts that fill cells; those that need more than ten are named in one warning.
void WarnOfLargeAmounts(const TRefundPrintData &Data)
{
    // Large gathers every over-large amount with its label and thousands-separated value, so the
    // user gets one box naming them all instead of one box per amount.
    QStringList Large;
    double Sum = 0;
    // An amount that ParseAmount rejects arrives as nullopt and is never listed; only amounts that
    // AmountExceedsCells flags are added.
    const auto Look = [&Large](const QString &Label, std::optional<double> Amount) {
        if (Amount && AmountExceedsCells(*Amount))
            Large << u"%1：%2"_s.arg(Label, TdsMath::FormatFloat(u"#,##0.00"_s, *Amount));
    };
    // Vouchers are labelled by their 1-based position. An unparsable amount adds zero to Sum, as
    // in VoucherTotalCells, so the total checked here is the total the approval table prints.
    for (qsizetype Index = 0; Index < Data.Vouchers.size(); ++Index) {
        const auto Amount = ParseAmount(Data.Vouchers.at(Index).SE);
        Look(u"第%1张缴款书税额"_s.arg(Index + 1), Amount);
        Sum += Amount.value_or(0);
    }
    // The total is tested only when there is a voucher; with none, the form prints blank total
    // cells.
    if (!Data.Vouchers.isEmpty())
        Look(u"缴款书税额合计"_s, Sum);
    // The refund amount comes from amount row 1, the same value the approval table splits into
    // cells and capital figures.
    Look(u"申请退还的增值税"_s, ParseAmount(Data.Amounts[1].TSQTHZSS));
    // This box only warns: CheckRefundPrint still returns true after it.
    if (!Large.isEmpty())
        TdsDialogs::ShowMessage(
            u"以下金额达到一亿元，超出表中金额格子的位数，这些格子将空白打印，请在打印件上手工填写：\n"_s
                + Large.join(u'\n'),
            mkWarning);
}

// The products' RJIDs in list order, for the taxpayer's completeness check.
QList<qint64> ProductIDs(const TRefundPrintData &Data)
{
    QList<qint64> IDs;
    for (const auto &Product : Data.Products)
        IDs << Product.RJID;
    return IDs;
}

// The records of a refund print: the form's, the vouchers', one per product list page.
struct TRefundRecords
{
    TQRRecord Application;
    TQRRecord Vouchers;
    QList<TQRRecord> Lists;

    // Lists holds one record per product list page, PageNo from 1. With 9 products it holds two
    // records: products 1–8 and product 9.
    explicit TRefundRecords(const TRefundPrintData &Data)
        : Application(ApplicationRecord(Data)), Vouchers(VoucherRecord(Data))
    {
        for (int PageNo = 1; PageNo <= ProductListPageCount(int(Data.Products.size())); ++PageNo)
            Lists << ProductListRecord(Data, PageNo);
    }
};

// The form's record comes first, then one record per attachment page. With two or fewer products
// only the form's record is present. PrepareConfirmationPrint names the picture files by this
// order.
QList<TQRRecord> ConfirmRecords(const TConfirmPrintData &Data)
{
    QList<TQRRecord> Records{ConfirmFormRecord(Data)};
    for (int PageNo = 1; PageNo <= TConfirmPlan::For(int(Data.Products.size())).PageCount; ++PageNo)
        Records << ConfirmPageRecord(Data, PageNo);
    return Records;
}

} // namespace

bool CheckRefundPrint(const TRefundPrintData &Data, TTaxpayer &Taxpayer)
{
    if (!TdsPrinters::CheckPrinter())
        return false;
    // HasAmounts is false when the amounts grid has no current row; the product and separator
    // tests then never run.
    if (!Data.HasAmounts)
        return Refuse(u"请选择要打印的记录！"_s);
    if (Data.Products.isEmpty())
        return Refuse(u"申请退还增值税税款的软件产品不能为空！"_s);
    if (!Taxpayer.AreProductsComplete(ProductIDs(Data)))
        return Refuse(u"申请退还增值税税款的软件产品信息填写不完整！"_s);
    const TRefundRecords Records(Data);
    // Records are tested in order: application, vouchers, then list pages. Only the first label
    // that holds a separator is named.
    if (const auto Message = SeparatorMessage(QList<TQRRecord>{Records.Application, Records.Vouchers} + Records.Lists))
        return Refuse(*Message);
    // Reached only after every refusing test has passed, so the large-amount box never comes
    // before a refusal.
    WarnOfLargeAmounts(Data);
    return true;
}

bool PrepareRefundPrint(const TRefundPrintData &Data, const QString &ReportDir, const TdsTextMeasurer &Measurer,
                        TdsPreparedReport &Prepared)
{
    // The records are rebuilt from Data. They equal the ones CheckRefundPrint tested only while
    // Data is the same.
    const TRefundRecords Records(Data);
    // The form prints without its barcode when only that one fails.
    TCommon::SaveQRFiles(Records.Application.Text(), ReportDir + u"tssp.bmp"_s);
    // A failed voucher or list picture returns false before any page is prepared, and Prepared is
    // left as it was.
    if (!TCommon::SaveQRFiles(Records.Vouchers.Text(), ReportDir + u"jks.bmp"_s))
        return false;
    // Files are numbered from 1 (index + 1). This matches PagePictures, where the list's first
    // page reads picture 1.
    for (qsizetype Index = 0; Index < Records.Lists.size(); ++Index)
        if (!TCommon::SaveQRFiles(Records.Lists.at(Index).Text(), ReportDir + u"tsrjcp%1.bmp"_s.arg(Index + 1)))
            return false;
    Prepared = PrepareRefundForms(Data, ReportDir, Measurer);
    return true;
}

bool CheckConfirmationPrint(const QList<qint64> &TickedIDs, TTaxpayer &Taxpayer)
{
    if (!TdsPrinters::CheckPrinter())
        return false;
    if (TickedIDs.isEmpty())
        return Refuse(u"请复选要打印的记录！"_s);
    if (!Taxpayer.AreProductsComplete(TickedIDs))
        return Refuse(u"要打印的软件产品信息填写不完整！"_s);
    return true;
}

bool CheckConfirmationRecords(const TConfirmPrintData &Data)
{
    // The records are built from the data as it stands after the dialog, in the same order
    // PrepareConfirmationPrint writes them.
    const auto Message = SeparatorMessage(ConfirmRecords(Data));
    return Message ? Refuse(*Message) : true;
}

TdsPreparedReport PrepareConfirmationPrint(const TConfirmPrintData &Data, const QString &ReportDir,
                                           const TdsTextMeasurer &Measurer)
{
    // Index 0 writes rjcp.bmp; index n writes rjcpn.bmp. Each result is ignored, so the table is
    // prepared whatever the pictures did.
    const QList<TQRRecord> Records = ConfirmRecords(Data);
    for (qsizetype Index = 0; Index < Records.size(); ++Index)
        TCommon::SaveQRFiles(Records.at(Index).Text(),
                             ReportDir + (Index ? u"rjcp%1.bmp"_s.arg(Index) : u"rjcp.bmp"_s));
    return TdsReportPaginator(Measurer).Prepare(ConfirmationReport(Data, ReportDir));
}
