/*
 * Builds the QR records of the refund forms and the confirmation table, and works out how products
 * spread over pages. Each record opens with its kind code, which is either a four-digit string or
 * a prefix plus a three-digit page number. Taxpayer fields follow, then one list group per product
 * or voucher. The order of the Field and List calls is the order of the QR text. TRefundRecords
 * and ConfirmRecords loop PageNo from 1 up to the page counts computed here, using
 * ProductsPerPage, ConfirmFormProducts and ConfirmPageProducts.
 */
#include "UPrintRecords.h"

#include "UAmountCells.h"

using namespace Qt::StringLiterals;

namespace {

// The prefix followed by the page number padded to three digits. For example, ('2', 1) gives
// "2001" and ('1', 12) gives "1012". A page above 999 gives five characters.
QString PageKind(QChar Prefix, int PageNo)
{
    return Prefix + QString::number(PageNo).rightJustified(3, u'0');
}

// Index is 0-based and the label 1-based: index 0 with 软件产品 gives "第1个软件产品".
QString Numbered(const QString &Label, int Index)
{
    return u"第%1个%2"_s.arg(Index + 1).arg(Label);
}

// No tail is passed, so each product group ends with the list separator after its fourth cell,
// then an empty tail and the field separator.
void AddProductGroup(TQRRecord &Record, int Index, const QStringList &Cells)
{
    Record.List(Numbered(u"软件产品"_s, Index), Cells);
}

// Taxpayer fields that open both kinds of confirmation records.
TQRRecord ConfirmRecord(const QString &Kind, const TConfirmPrintData &Data, qsizetype First, qsizetype Count)
{
    TQRRecord Record(Kind);
    Record.Field(u"纳税人名称"_s, Data.Taxpayer.NSRMC)
        .Field(u"纳税人识别号"_s, Data.Taxpayer.NSRSBH)
        .Field(u"经营地址"_s, Data.Taxpayer.JYDZ)
        .Field(u"联系电话"_s, Data.Taxpayer.LXDH)
        .Field(u"进项税额分摊方式"_s, Data.Taxpayer.JXSE_FTBZ);
    // The end is clipped to the product count. Labels use the global index, so the first
    // attachment page's first product (index 2) is "第3个软件产品".
    for (qsizetype Index = First; Index < std::min(First + Count, Data.Products.size()); ++Index) {
        const auto &Product = Data.Products.at(Index);
        AddProductGroup(Record, int(Index), {Product.SQRJMC, Product.JCZHJG, Product.CPZSZHBM, Product.ZZQZHBM});
    }
    return Record;
}

} // namespace

int ProductListPageCount(int Products)
{
    // Rounds up: 0 products give 0 pages, 8 give 1, 9 give 2.
    return (Products + ProductsPerPage - 1) / ProductsPerPage;
}

QString AmountCellsOf(const QString &CellText)
{
    return AmountToCells(ParseAmount(CellText));
}

TQRRecord ApplicationRecord(const TRefundPrintData &Data)
{
    TQRRecord Record(u"2000"_s);
    // The attachment count is the same page count that TRefundRecords loops over for the list
    // records.
    Record.Field(u"附件页数"_s, QString::number(ProductListPageCount(int(Data.Products.size()))))
        .Field(u"税款所属时间"_s, Data.SKSSQ)
        .Field(u"纳税人名称"_s, Data.Taxpayer.NSRMC)
        .Field(u"纳税人识别号"_s, Data.Taxpayer.NSRSBH)
        .Field(u"主要产品及劳务名称"_s, u"软件"_s)
        .Field(u"附件名称"_s, u"《申请退还增值税款的软件产品清单》"_s);
    // TSQTHZSS is left out here because the general row's refund value is the fixed "－" added
    // after the loop.
    const std::pair<const char16_t *, const char16_t *> Items[] = {
        {u"XSE", u"销售额"},          {u"XSSE", u"销项税额"},    {u"JXSE", u"进项税额"},
        {u"JXSEZC", u"进项税额转出"}, {u"YNZZS", u"应纳增值税"}, {u"HAVEZZS", u"已缴纳增值税"},
    };
    // Each item writes its general-goods field, then its 即征即退 field, before the next item.
    for (const auto &[Field, Label] : Items) {
        Record.Field(QString::fromUtf16(Label) + u"（一般货物及劳务）"_s,
                     Data.Amounts[0].Cell(QString::fromUtf16(Field)));
        Record.Field(QString::fromUtf16(Label) + u"（即征即退货物及劳务）"_s,
                     Data.Amounts[1].Cell(QString::fromUtf16(Field)));
    }
    return Record.Field(u"申请退还的增值税（一般货物及劳务）"_s, u"－"_s)
        .Field(u"申请退还的增值税"_s, Data.Amounts[1].TSQTHZSS);
}

TQRRecord ProductListRecord(const TRefundPrintData &Data, int PageNo)
{
    TQRRecord Record(PageKind(u'2', PageNo));
    Record.Field(u"纳税人名称"_s, Data.Taxpayer.NSRMC).Field(u"纳税人识别号"_s, Data.Taxpayer.NSRSBH);
    // Page 2 covers indices 8–15, labelled 第9 to 第16. A page past the last product holds only the
    // two taxpayer fields.
    const qsizetype First = qsizetype(PageNo - 1) * ProductsPerPage;
    for (qsizetype Index = First; Index < std::min<qsizetype>(First + ProductsPerPage, Data.Products.size()); ++Index) {
        const auto &Product = Data.Products.at(Index);
        AddProductGroup(Record, int(Index), {Product.SQRJMC, Product.JCZHJG(), Product.CPZSZHBM(), Product.ZZQZHBM()});
    }
    return Record;
}

TQRRecord VoucherRecord(const TRefundPrintData &Data)
{
    TQRRecord Record(u"3000"_s);
    Record.Field(u"税款所属时间"_s, Data.SKSSQ)
        .Field(u"纳税人名称"_s, Data.Taxpayer.NSRMC)
        .Field(u"纳税人识别号"_s, Data.Taxpayer.NSRSBH);
    for (qsizetype Index = 0; Index < Data.Vouchers.size(); ++Index) {
        const auto &Voucher = Data.Vouchers.at(Index);
        // Every voucher carries the application's tax period, Data.SKSSQ, rather than a value of
        // its own.
        QStringList Cells{Voucher.SZMC, Voucher.YSKM, Data.SKSSQ, Voucher.SPHM};
        // Each character of the cell string becomes one sub-field, trimmed so a blank cell becomes
        // an empty sub-field. The formatted amount follows as the tail.
        for (const QChar Cell : AmountCellsOf(Voucher.SE))
            Cells << QString(Cell).trimmed();
        Record.List(Numbered(u"缴款书"_s, int(Index)), Cells, FormatAmount(Voucher.SE));
    }
    return Record;
}

TConfirmPlan TConfirmPlan::For(int Ticked)
{
    TConfirmPlan Plan;
    // With Ticked at most ConfirmFormProducts (2), PageCount and LastPageCount stay 0.
    Plan.PrintCount = Ticked;
    if (Ticked > ConfirmFormProducts) {
        const int Rest = Ticked - ConfirmFormProducts;
        // For example, 11 ticked leave Rest 9, giving 2 pages with 1 on the last. 18 ticked leave
        // Rest 16, giving 2 pages with 8 on the last.
        Plan.PageCount = (Rest + ConfirmPageProducts - 1) / ConfirmPageProducts;
        Plan.LastPageCount = Rest % ConfirmPageProducts ? Rest % ConfirmPageProducts : ConfirmPageProducts;
    }
    return Plan;
}

TQRRecord ConfirmFormRecord(const TConfirmPrintData &Data)
{
    return ConfirmRecord(u"1000"_s, Data, 0, ConfirmFormProducts);
}

TQRRecord ConfirmPageRecord(const TConfirmPrintData &Data, int PageNo)
{
    // Page 1 starts at product index 2 and page 2 at index 10.
    return ConfirmRecord(PageKind(u'1', PageNo), Data,
                         ConfirmFormProducts + qsizetype(PageNo - 1) * ConfirmPageProducts, ConfirmPageProducts);
}
