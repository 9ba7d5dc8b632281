/*
 * Lays out the refund print's four pages in the report model: the application form, the product
 * list, the approval table and the voucher continuation page. It also assembles the prepared
 * copies. The fixed forms sit on one bandless band at absolute positions. The list and
 * continuation pages use header, data and footer bands, whose data elements are filled from
 * Page.Records by Binding index, so each record's entries must stay in binding order. Pictures
 * come from the files PrepareRefundPrint wrote to ReportDir, except the list's QR, which
 * OnBeforePrint loads page by page.
 */
#include "URefundForms.h"

#include "UAmountCells.h"
#include "UFormLayout.h"
#include "UPrintRecords.h"

using namespace Qt::StringLiterals;

namespace {

// PageInfo serves the application form, approval table and continuation page. ListPageInfo is the
// product list's footer, spaced with ideographic spaces.
const QString PageInfo = u"第 [Page#] 页  共 [TotalPages#] 页"_s;
const QString ListPageInfo = u"第 [Page#] 页　　共 [TotalPages#] 页"_s;
const QString ListTitle = u"《申请退还增值税款的软件产品清单》"_s;
// Five edges give the product list's four columns. The header and data bands share them so their
// vertical rules meet.
const QList<double> ListColumns{0, 216, 384, 552, 718};

constexpr TFormLook Centred{.HAlign = taCenter};
constexpr TFormLook Right{.HAlign = taRightJustify};
constexpr TFormLook Middle{.VAlign = vaCenter};
constexpr TFormLook Bottom{.VAlign = vaBottom};
// Title is larger, bold, centred and unwrapped, for each page's heading.
constexpr TFormLook Title{.HAlign = taCenter, .Size = 19, .Bold = true, .WordWrap = false};

QString TaxPeriodText(const QString &SKSSQ)
{
    // The first four characters become the year and the last two the month; any characters between
    // them are dropped.
    return SKSSQ.left(4) + u" 年 "_s + SKSSQ.right(2) + u" 月"_s;
}

// Page1: the refund application form, no bands.
void AddApplicationForm(TdsReport &Report, const TRefundPrintData &Data, const QString &ReportDir)
{
    TdsReportPage Page = FormPage(u"Page1"_s, 15);
    TFormBand Form(BandlessBand(Page));
    // The picture is empty when tssp.bmp is missing, since a failed application QR does not stop
    // the print.
    Form.Picture(u"pvBarCode1"_s, 452, 8, 220, 220).Picture = ReadPicture(ReportDir + u"tssp.bmp"_s);
    Form.Text(u"Memo56"_s, 0, 108.5, 444.3, 18.9, u"增值税即征即退申请表"_s, Title);
    Form.Text(u"Memo61"_s, 0, 236.9, 105.8, 18.9, u"税款所属时间："_s);
    Form.Text(u"Memo62"_s, 105.8, 236.9, 120.9, 18.9, TaxPeriodText(Data.SKSSQ));
    Form.Text(u"Memo63"_s, 544.2, 236.9, 136.1, 18.9, u"金额单位：元至角分"_s);
    Form.Text(u"Memo82"_s, 3.8, 274.9, 152.1, 18.9, u"纳税人名称（公章）："_s);
    // The name box is 34 high and vertically centred, so a long name can take two lines between
    // the rules.
    Form.Text(u"Memo98"_s, 152, 266, 224.9, 34, Data.Taxpayer.NSRMC, Middle);
    Form.Text(u"Memo84"_s, 380.7, 274.9, 109.6, 18.9, u"纳税人识别号："_s);
    Form.Text(u"Memo100"_s, 492.2, 274.9, 180, 18.9, Data.Taxpayer.NSRSBH);
    Form.Text(u"Memo83"_s, 3.8, 312.7, 151.2, 18.9, u"主要产品及劳务名称："_s);
    Form.Text(u"Memo12"_s, 160, 312, 151.2, 18.9, u"软件"_s);
    Form.Text(u"Memo86"_s, 5.7, 350.7, 670.9, 50.9,
              u"其中：申请增值税即征即退的产品及劳务名称："_s + u"见附件"_s + ListTitle, {.LineSpacing = 12});

    // Labels, serial numbers and amounts are all bottom-aligned so their text sits on the row
    // rules below.
    constexpr TFormLook Cell{.VAlign = vaBottom};
    constexpr TFormLook Number{.HAlign = taCenter, .VAlign = vaBottom};
    constexpr TFormLook Amount{.HAlign = taRightJustify, .VAlign = vaBottom};
    Form.Text(u"Memo64"_s, 11.3, 428.9, 173.9, 18.9, u"项目"_s, Number);
    Form.Text(u"Memo65"_s, 198.4, 428.9, 158.7, 18.9, u"序号"_s, Number);
    Form.Text(u"Memo66"_s, 366.6, 428.9, 158.7, 18.9, u"一般货物及劳务"_s, Number);
    Form.Text(u"Memo67"_s, 536.7, 428.9, 138.2, 18.9, u"即征即退货物及劳务"_s, Number);
    const struct
    {
        double Y;
        const char16_t *Item;
        const char16_t *Field;
    } Rows[] = {
        {476.1, u"销售额", u"XSE"},
        {515.8, u"销项税额", u"XSSE"},
        {553.6, u"进项税额", u"JXSE"},
        {589.5, u"进项税额转出", u"JXSEZC"},
        {627.3, u"应纳增值税", u"YNZZS"},
        {668.7, u"已缴纳增值税", u"HAVEZZS"},
        {706.5, u"申请退还的增值税", u"TSQTHZSS"},
    };
    // Seven rows. Element names are offsets 68, 87, 106 and 113 plus the row index, so each row's
    // four elements keep distinct names.
    for (int Index = 0; Index < 7; ++Index) {
        const auto &Row = Rows[Index];
        const QString Field = QString::fromUtf16(Row.Field);
        Form.Text(u"Memo%1"_s.arg(68 + Index), 11.3, Row.Y, 173.9, 18.9, QString::fromUtf16(Row.Item), Cell);
        Form.Text(u"Memo%1"_s.arg(87 + Index), 198.4, Row.Y, 158.7, 18.9, QString::number(Index + 1), Number);
        // Row 6, the refund row, gets no general-goods text. The short rule below stands in that
        // cell instead, matching the "－" that ApplicationRecord writes for it.
        if (Index < 6)
            Form.Text(u"Memo%1"_s.arg(106 + Index), 366.6, Row.Y, 158.7, 18.9,
                      FormatAmount(Data.Amounts[0].Cell(Field)), Amount);
        Form.Text(u"Memo%1"_s.arg(113 + Index), 534.8, Row.Y, 139.8, 18.9, FormatAmount(Data.Amounts[1].Cell(Field)),
                  Amount);
    }
    // A 56.7-wide stroke inside the general-goods column at the refund row.
    Form.Rule(417.6, 711.9, 417.6 + 56.7, 711.9);

    Form.Text(u"Memo13"_s, 12, 740, 173.9, 18.9, u"以上由纳税人负责填写"_s, Bottom);
    Form.Text(u"Memo77"_s, 11.3, 782.4, 173.9, 18.9, u"税务所意见："_s, Middle);
    Form.Text(u"Memo80"_s, 83.9, 839.5, 151.2, 18.9, u"　　（公章）"_s, Centred);
    Form.Text(u"Memo81"_s, 83.9, 892.1, 151.2, 18.9, u"　　　年　　月　　日"_s);
    Form.Text(u"Memo8"_s, 252, 782.4, 200.9, 18.9, u"货物和劳务税管理部门意见："_s, Middle);
    Form.Text(u"Memo15"_s, 312.4, 839.5, 143.6, 18.9, u"　（公章）"_s, Centred);
    Form.Text(u"Memo14"_s, 312.4, 892.1, 143.6, 18.9, u"　　年　　月　　日"_s, Right);
    Form.Text(u"Memo79"_s, 482.4, 782.4, 120.9, 18.9, u"局领导意见："_s, Middle);
    Form.Text(u"Memo105"_s, 522.8, 839.5, 143.6, 18.9, u"　（公章）"_s, Centred);
    Form.Text(u"Memo102"_s, 522.8, 892.1, 143.6, 18.9, u"　　年　　月　　日"_s, Right);
    Form.Text(u"Memo60"_s, 0, 939.8, 680.3, 39.1,
              u"注：1.实行增值税即征即退优惠政策的纳税人，应按月向主管国税机关报送本表；\n"
              u"　　2. 本表一式三份，税务所、货物和劳务税管理部门、收入规划核算部门各留存一份。"_s,
              {.LineSpacing = 8});
    Form.Text(u"mvPageInfo2"_s, 0, 990.2, 680.3, 18.9, PageInfo, {.HAlign = taCenter, .VAlign = vaBottom});

    // Full-width rules separating the header rows, the amount rows and the opinion block.
    Form.HRules({260, 304, 344, 406, 466.6, 504.4, 542.2, 580, 617.8, 655.6, 693.4, 732, 766, 928}, 0, 680);
    // The form's left and right sides, from the name row down to the bottom of the opinion block.
    Form.VRules({0, 680}, 260, 928);
    // Splits the name row between the name and the taxpayer number.
    Form.VRules({379.2}, 260, 304);
    // Column dividers of the amount table.
    Form.VRules({190.9, 363.2, 531}, 406, 732);
    // Dividers between the three opinion columns.
    Form.VRules({244, 464}, 766, 928);
    Report.Pages.append(Page);
}

// Page2: the product list, one band per product, eight to a page.
void AddProductList(TdsReport &Report, const TRefundPrintData &Data)
{
    TdsReportPage Page = FormPage(u"Page2"_s, 10);
    {
        TdsReportBand &Band = Page.Band(bkPageHeader);
        Band.Height = 316;
        TFormBand Header(Band);
        // No picture is set here; the OnBeforePrint set in ApplicationReport loads one per list
        // page.
        Header.Picture(u"pvBarCodeList"_s, 471, 4, 240, 240);
        Header.Text(u"Memo1"_s, 100.8, 87.8, 324.6, 42.5, ListTitle, Title);
        constexpr TFormLook Heading{.HAlign = taCenter, .VAlign = vaCenter, .Size = 12, .Bold = true};
        constexpr TFormLook Label{.VAlign = vaCenter, .Size = 12, .Bold = true};
        Header.Text(u"Memo2"_s, 40, 251.8, 136.1, 60, u"申请软件名称"_s, Heading);
        Header.Text(u"Memo4"_s, 244.8, 251.8, 111.1, 60, u"检测证明的字号及检测机构名称"_s, Label);
        Header.Text(u"Memo5"_s, 401.6, 251.8, 135.1, 60, u"《软件产品登记证书》的字号及证件发放部门"_s, Label);
        Header.Text(u"Memo3"_s, 556.4, 251.8, 155.1, 60, u"《计算机软件著作权登记证书》的字号及证件发放部门"_s, Label);
        Header.HRules({248, 316}, 0, 718);
        Header.VRules(ListColumns, 248, 316);
    }
    {
        TdsReportBand &Band = Page.Band(bkMasterData);
        Band.Height = 78;
        TFormBand Row(Band);
        constexpr TFormLook Value{.VAlign = vaCenter, .Size = 12};
        Row.Text(u"Memo10"_s, 4, 4, 208, 72, {}, Value).Binding = 0;
        Row.Text(u"Memo7"_s, 220.3, 4, 160, 72, {}, Value).Binding = 1;
        Row.Text(u"Memo11"_s, 389.1, 4, 160, 72, {}, Value).Binding = 2;
        Row.Text(u"Memo9"_s, 553.9, 4, 160, 72, {}, Value).Binding = 3;
        Row.HRules({0, 78}, 0, 718);
        Row.VRules(ListColumns, 0, 78);
    }
    {
        TdsReportBand &Band = Page.Band(bkPageFooter);
        Band.Height = 86.9;
        TFormBand Footer(Band);
        Footer.Text(u"Memo17"_s, 580, 8, 100, 18.9, u"盖章"_s, Centred);
        Footer.Text(u"mvRJDate"_s, 536, 48, 166.3, 18.9, StampDateText(Data.Today));
        Footer.Text(u"Memo6"_s, 0, 68, 718, 18.9, ListPageInfo, {.HAlign = taCenter, .VAlign = vaCenter});
    }
    // The record entries use the same getters as ProductListRecord, so the printed list and its QR
    // carry the same text.
    for (const auto &Product : Data.Products)
        Page.Records.append({Product.SQRJMC, Product.JCZHJG(), Product.CPZSZHBM(), Product.ZZQZHBM()});
    Report.Pages.append(Page);
}

// The voucher rows of the approval table: both filled only for one or two vouchers.
struct TVoucherRow
{
    QString SZ, YSKM, SSSQ, SPHM, Cells;
};

TVoucherRow VoucherRow(const TRefundPrintData &Data, int Row)
{
    const qsizetype Count = Data.Vouchers.size();
    // With more than two vouchers both rows are blank and every voucher goes to Page9; a row past
    // the count is blank too. For example, one voucher fills row 0 and blanks row 1.
    if (Count > 2 || Row >= Count)
        return {{}, {}, {}, {}, AmountToCells(std::nullopt)};
    const auto &Voucher = Data.Vouchers.at(Row);
    return {Voucher.SZMC, Voucher.YSKM, Data.SKSSQ, Voucher.SPHM, AmountCellsOf(Voucher.SE)};
}

// The sum of the vouchers' amounts; blank cells without a voucher.
QString VoucherTotalCells(const TRefundPrintData &Data)
{
    // Unparsable amounts count as zero. The sum covers every voucher, even when the rows above are
    // blank.
    if (Data.Vouchers.isEmpty())
        return AmountToCells(std::nullopt);
    double Sum = 0;
    for (const auto &Voucher : Data.Vouchers)
        Sum += ParseAmount(Voucher.SE).value_or(0);
    return AmountToCells(Sum);
}

// The capital row's mark: no Wingdings on this platform, so the circled cross itself.
QString CapitalRowText(const QString &Cells)
{
    return AmountToCapitalCells(Cells).replace(u'V', u'⊗');
}

// The taxpayer number one character to a box: fifteen boxes, more when the number is longer.
QList<QRectF> NumberBoxes(int Count)
{
    QList<double> Edges{113.4, 134.2, 156.8, 179.5, 200.3, 221.1, 243.8, 264.6,
                        287.2, 308,   330.7, 351.5, 374.2, 395,   417.6, 438.4};
    // The pitch of the fifteen standard boxes, 325 / 15 ≈ 21.67, used to extend the row.
    const double Pitch = (438.4 - 113.4) / 15;
    // Sixteen edges give fifteen boxes. The loop stops at Count + 1 edges, so an 18-character
    // number gets 18 boxes, while any number up to 15 characters keeps 15.
    while (Edges.size() <= Count)
        Edges << Edges.last() + Pitch;
    return TFormBand::Between(Edges, 49.4, 30.2);
}

// Page3: the approval table, no bands.
void AddApprovalTable(TdsReport &Report, const TRefundPrintData &Data, const QString &ReportDir)
{
    TdsReportPage Page = FormPage(u"Page3"_s, 10);
    TFormBand Form(BandlessBand(Page));
    Form.Text(u"Memo19"_s, 0, 4, 718.1, 22.7, u"Hollinvale退税申请审批表"_s, Title);
    Form.Text(u"Memo20"_s, 0, 56.9, 105.8, 18.9, u"纳税人识别号："_s);
    const QList<QRectF> Boxes = NumberBoxes(int(Data.Taxpayer.NSRSBH.size()));
    Form.Cells(u"Memo18"_s, Boxes, Data.Taxpayer.NSRSBH, {.Bold = true});
    // One frame spans from the first box's left to the last box's right. The loop then draws a
    // divider at each box's left except the first.
    Form.Rectangle(Boxes.first().left(), 49.4, Boxes.last().right() - Boxes.first().left(), 30.2);
    for (qsizetype Index = 1; Index < Boxes.size(); ++Index)
        Form.Rule(Boxes.at(Index).left(), 49.4, Boxes.at(Index).left(), 79.6);
    Form.Text(u"Memo21"_s, 0, 90.9, 92.6, 18.9, u"纳税人名称："_s);
    Form.Text(u"Memo26"_s, 96.4, 90.9, 413.9, 34, Data.Taxpayer.NSRMC);
    Form.Text(u"Memo22"_s, 529.1, 90.9, 77.5, 18.9, u"填表时间："_s);
    Form.Text(u"Memo23"_s, 606.6, 90.9, 109.6, 18.9, FillDateText(Data.Today));
    Form.Text(u"Memo28"_s, 3.8, 138.2, 109.6, 18.9, u"退 税 种 类"_s, Centred);
    Form.Text(u"Memo29"_s, 115.3, 130.6, 136.1, 34, Data.TSZL, Middle);
    Form.Text(u"Memo30"_s, 274, 138.2, 49.1, 18.9, u"经办人"_s);
    Form.Text(u"Memo104"_s, 347.7, 138.2, 139.8, 18.9, Data.Taxpayer.JBR);
    Form.Text(u"Memo31"_s, 498.9, 138.2, 64.2, 18.9, u"联系电话"_s, Middle);
    Form.Text(u"Memo32"_s, 576.4, 138.2, 134.2, 18.9, Data.Taxpayer.LXDH);
    Form.Text(u"Memo33"_s, 3.8, 177.9, 109.6, 18.9, u"纳税人开户银行"_s, Centred);
    Form.Text(u"Memo111"_s, 115.3, 170.3, 228.7, 34, Data.Taxpayer.KHYH, Middle);
    Form.Text(u"Memo49"_s, 347.7, 177.9, 139.8, 18.9, u"纳税人开户银行账号"_s, Centred);
    Form.Text(u"Memo118"_s, 497, 177.9, 215.4, 18.9, Data.Taxpayer.KHYHZH);

    const QString Column = u"本月即征即退缴款书"_s;
    QList<QRectF> ColumnCells;
    // The nine characters stack vertically in the left column, each 148.9 / 9 tall, from y 212.
    for (qsizetype Index = 0; Index < Column.size(); ++Index)
        ColumnCells << QRectF(7.6, 212 + Index * 148.9 / Column.size(), 26.5, 148.9 / Column.size());
    Form.Cells(u"Memo38"_s, ColumnCells, Column);
    Form.Text(u"Memo37"_s, 51, 227, 52.9, 17, u"税种"_s, Centred);
    Form.Text(u"Memo36"_s, 132.3, 227, 71.8, 17, u"预算科目"_s, Centred);
    Form.Text(u"Memo35"_s, 234.3, 227, 105.8, 17, u"税款所属时期"_s, {.HAlign = taCenter, .VAlign = vaCenter});
    Form.Text(u"Memo34"_s, 353.4, 227, 132.3, 17, u"税票号码"_s, Centred);
    Form.Text(u"Memo27"_s, 570.7, 210, 92.6, 17, u"税　　　　额"_s);
    const QList<double> DigitEdges{489.4, 514, 536.7, 559.4, 582, 604.7, 627.4, 650.1, 672.8, 695.4, 718.1};
    // The unit labels over the ten digit columns of the voucher rows.
    Form.Cells(u"Memo46"_s, TFormBand::Between(DigitEdges, 238.3, 18.9), AmountCellUnits);

    // The left x of each voucher digit cell; Row makes each cell 18.9 wide.
    const QList<double> DigitXs{491.3, 515.9, 538.6, 561.3, 583.9, 606.6, 629.3, 652, 674.6, 699.2};
    const char16_t *RowNames[][5] = {{u"Memo39", u"Memo47", u"Memo119", u"Memo45", u"mvA"},
                                     {u"Memo179", u"Memo181", u"Memo182", u"Memo180", u"mvAA"}};
    const double RowYs[] = {268.6, 302.6};
    // Two fixed voucher rows, whose element names come from RowNames by row.
    for (int RowNo = 0; RowNo < 2; ++RowNo) {
        const TVoucherRow Row = VoucherRow(Data, RowNo);
        const double Y = RowYs[RowNo];
        Form.Text(QString::fromUtf16(RowNames[RowNo][0]), 45.4, Y, 66.1, 18.9, Row.SZ);
        Form.Text(QString::fromUtf16(RowNames[RowNo][1]), 117.2, Y, 107.7, 18.9, Row.YSKM);
        Form.Text(QString::fromUtf16(RowNames[RowNo][2]), 230.6, Y, 111.5, 18.9, Row.SSSQ, Centred);
        Form.Text(QString::fromUtf16(RowNames[RowNo][3]), 349.6, Y, 136.1, 18.9, Row.SPHM);
        Form.Cells(QString::fromUtf16(RowNames[RowNo][4]), TFormBand::Row(DigitXs, Y, 18.9, 17), Row.Cells, Centred);
    }
    Form.Text(u"Memo40"_s, 45.4, 340.4, 64.2, 18.9, u"合计"_s, Centred);
    QList<double> TotalXs = DigitXs;
    TotalXs[2] = 536.7;
    Form.Cells(u"mvB"_s, TFormBand::Row(TotalXs, 338.5, 18.9, 17), VoucherTotalCells(Data), Centred);
    // Short strokes in the budget, period and ticket columns of the total row, which holds no
    // values there.
    Form.HRules({347.9}, 137.9, 137.9 + 60.5);
    Form.HRules({347.9}, 256.1, 256.1 + 60.5);
    Form.HRules({347.9}, 379.8, 379.8 + 75.6);

    Form.Text(u"Memo41"_s, 1.9, 381.9, 62.4, 37.8, u"申请退税\n　金额"_s, {.WordWrap = false});
    const QList<double> RefundEdges{66.1, 90.7, 113.4, 136.1, 158.7, 181.4, 204.1, 226.8, 249.4, 272.1, 294.8};
    Form.Cells(u"Memo42"_s, TFormBand::Between(RefundEdges, 376.3, 18.9), AmountCellUnits);
    // Both the digit cells and the capital row derive from this one string, so the two cannot
    // disagree.
    const QString RefundCells = AmountCellsOf(Data.Amounts[1].TSQTHZSS);
    Form.Cells(u"mvC"_s,
               TFormBand::Row({69.9, 92.6, 115.3, 138, 160.6, 183.3, 206, 228.7, 251.3, 274}, 404.6, 18.9, 17),
               RefundCells, Centred);
    Form.Text(u"Memo44"_s, 304.2, 376.3, 109.6, 18.9, u"人民币（大写）"_s);
    const QList<double> CapitalXs{321.3, 361, 400.6, 438.4, 478.1, 515.9, 553.7, 593.4, 631.2, 670.9};
    // Printed in the cells' own style, regular like the unit labels beside them.
    Form.Cells(u"mvD"_s, TFormBand::Row(CapitalXs, 404.6, 18.9, 18.9), CapitalRowText(RefundCells),
               {.HAlign = taCenter, .VAlign = vaCenter});
    // Each unit label sits directly right of its capital cell.
    QList<double> UnitXs;
    for (const double X : CapitalXs)
        UnitXs << X + 18.9;
    Form.Cells(u"Memo43"_s, TFormBand::Row(UnitXs, 404.6, 18.9, 18.9), AmountCellUnits);

    Form.Text(u"Memo135"_s, 7.6, 438.6, 94.5, 18.9, u"退税原因："_s);
    Form.Text(u"Memo48"_s, 37.8, 468.9, 472.4, 75.6, Data.TSYY, {.LineSpacing = 8});
    Form.Picture(u"pvBarCodeJKS"_s, 548.8, 450, 151.2, 151.2).Picture = ReadPicture(ReportDir + u"jks.bmp"_s);
    Form.Text(u"Memo50"_s, 9.4, 565.3, 94.5, 17, u"经办人："_s, Middle);
    Form.Text(u"Memo51"_s, 9.4, 595.5, 173.9, 17, u"法定代表人（负责人）："_s, Middle);
    Form.Text(u"Memo52"_s, 283.5, 565.3, 194.7, 17, u"　　　申请退税单位（签章）"_s, Centred);
    Form.Text(u"Memo53"_s, 283.5, 595.5, 190.9, 17, u"　　　　年　　月　　日"_s, Middle);
    const QString DateLine = u"　　　　年　　月　　日"_s;
    const struct
    {
        const char16_t *Name;
        double X, Y, W;
        const char16_t *Text;
        bool Centre;
    } Opinions[] = {
        {u"Memo59", 7.6, 631.4, 94.5, u"初审意见：", false},
        {u"Memo85", 7.6, 724, 94.5, u"初审人：", false},
        {u"Memo54", 151.2, 724, 170.1, nullptr, false},
        {u"Memo78", 342.1, 631.4, 94.5, u"初审意见：", false},
        {u"Memo93", 536.7, 680.5, 170.1, u"　　　税务所（签章）", true},
        {u"Memo92", 342.1, 724, 94.5, u"所　长：", false},
        {u"Memo55", 536.7, 724, 170.1, nullptr, false},
        {u"Memo73", 7.6, 759.9, 94.5, u"审核意见：", false},
        {u"Memo96", 7.6, 827.9, 94.5, u"审核人：", false},
        {u"Memo99", 151.2, 827.9, 170.1, u"　　　科室（签章）", true},
        {u"Memo97", 7.6, 867.6, 94.5, u"科　长：", false},
        {u"Memo57", 151.2, 867.6, 170.1, nullptr, false},
        {u"Memo74", 342.1, 759.9, 94.5, u"审批意见：", false},
        {u"Memo101", 342.1, 827.9, 94.5, u"局　长：", false},
        {u"Memo103", 536.7, 827.9, 170.1, u"　　　税务局（签章）", true},
        {u"Memo58", 536.7, 867.6, 170.1, nullptr, false},
    };
    // A null Text prints DateLine. Centre picks Centred, otherwise the default look.
    for (const auto &Opinion : Opinions)
        Form.Text(QString::fromUtf16(Opinion.Name), Opinion.X, Opinion.Y, Opinion.W, 18.9,
                  Opinion.Text ? QString::fromUtf16(Opinion.Text) : DateLine, Opinion.Centre ? Centred : TFormLook{});
    Form.Text(
        u"Memo24"_s, 11.3, 903.5, 706.8, 113.4,
        u"注：1、退税申请审批表一式二份，各项目必须填写齐全、字迹清晰、内容准确真实、印章完整清晰。\n"
        u"　　2、退税种类：（1）社会福利企业；（2）软件产品；（3）森工企业（包括三剩物、次小薪材）；（4）资源综合利用企"
        u"业（仅包　　　括享受增值税退税的资源综合利用企业）；（5）销售供出口货物退税；（6）误收退税；（7）汇算清缴、结"
        u"算清缴退税；　　　　　（8）出口退税；（9）其他退税。\n"
        u"　　3、“退税原因”一栏必须说明退税原因和理由，并注明退税性质、享受相关优惠政策的文件文号、减免批复文号、出口退税　　　　　批复文号。"_s,
        {.Size = 12, .LineSpacing = 8});
    Form.Text(u"Memo25"_s, 0, 1024.5, 718.1, 18.9, PageInfo, Centred);

    // The table's outer frame, from y 128.7 to 892.2.
    Form.Rectangle(0, 128.7, 718.1, 763.5);
    Form.HRules({166.5, 204.3, 366.8, 427.3, 620.1, 748.6}, 0, 718.1);
    Form.HRules({261, 293.1, 329}, 41.6, 718.1);
    Form.HRules({230.8}, 489.4, 718.1);
    Form.HRules({399}, 66.1, 294.8);
    Form.VRules({113.4}, 128.7, 427.3);
    Form.VRules({253.2, 568.8}, 128.7, 166.5);
    Form.VRules({345.8, 489.4}, 128.7, 366.8);
    Form.VRules({41.6}, 204.3, 366.8);
    Form.VRules({226.8}, 204.3, 427.3);
    // The nine inner dividers of the tax digit columns; the outer edges come from the rule at
    // 489.4 and the frame's right side.
    Form.VRules(DigitEdges.mid(1, 9), 230.8, 366.8);
    // The refund digit dividers. 113.4 and 226.8 are absent because full-height rules at those x
    // already cross this band.
    Form.VRules({66.1, 90.7, 136.1, 158.7, 181.4, 204.1, 249.4, 272.1, 294.8}, 366.8, 427.3);
    Form.VRules({332.6}, 620.1, 892.2);
    Report.Pages.append(Page);
}

// The rules that every row of the continuation page shares.
void AddVoucherRowRules(TFormBand &Band, double Height)
{
    // The data rows and the total band share these rules, so their columns line up with the
    // header's.
    Band.Rectangle(0, 0, 680.3, Height);
    Band.VRules({94.5, 217.3, 313.7, 451.6}, 0, Height);
    Band.VRules({476.2, 498.9, 521.6, 546.1, 568.8, 589.6, 614.2, 635, 657.6}, 0, Height);
}

// The left x of the ten digit cells, shared by the data rows and the total.
const QList<double> ContinuationDigitXs{455.4, 478.1, 500.8, 525.4, 548, 570.7, 593.4, 616.1, 636.9, 659.5};

// Page9: every voucher with its cells, then the total; only with more than two vouchers.
void AddContinuationPage(TdsReport &Report, const TRefundPrintData &Data)
{
    TdsReportPage Page = FormPage(u"Page9"_s, 15);
    // Visible is false with two or fewer vouchers, when the approval table's own rows hold them.
    Page.Visible = Data.Vouchers.size() > 2;
    {
        TdsReportBand &Band = Page.Band(bkPageHeader);
        Band.Height = 113.4;
        TFormBand Header(Band);
        Header.Text(u"Memo122"_s, 0, 9.4, 680.3, 18.9, u"缴款书信息"_s, Title);
        Header.Rectangle(0, 56.7, 680.3, 56.7);
        Header.Text(u"Memo125"_s, 3.8, 75.6, 86.9, 18.9, u"税种"_s, Centred);
        Header.Text(u"Memo126"_s, 96.4, 75.6, 119.1, 18.9, u"预算科目"_s, Centred);
        Header.Text(u"Memo127"_s, 219.2, 75.6, 92.6, 18.9, u"税款所属时期"_s, Centred);
        Header.Text(u"Memo128"_s, 315.6, 75.6, 136.1, 18.9, u"税票号码"_s, Centred);
        Header.Text(u"Memo123"_s, 455.4, 64.2, 221.1, 18.9, u"税　　　　额"_s, Centred);
        Header.Cells(
            u"Memo124"_s,
            TFormBand::Between({451.6, 476.2, 498.9, 521.6, 546.1, 568.8, 589.6, 614.2, 635, 657.6, 680.3}, 90.7, 18.9),
            AmountCellUnits);
        Header.VRules({94.5, 217.3, 313.7, 451.6}, 56.7, 113.4);
        Header.HRules({85}, 451.6, 680.3);
        Header.VRules({476.2, 498.9, 521.6, 546.1, 568.8, 589.6, 614.2, 635, 657.6}, 85, 113.4);
    }
    {
        TdsReportBand &Band = Page.Band(bkMasterData);
        Band.Height = 28.4;
        TFormBand Row(Band);
        AddVoucherRowRules(Row, 28.4);
        Row.Text(u"Memo130"_s, 3.8, 7.6, 85, 17, {}, Centred).Binding = 0;
        Row.Text(u"Memo131"_s, 96.4, 7.6, 119.1, 17, {}).Binding = 1;
        Row.Text(u"Memo132"_s, 219.2, 7.6, 92.6, 17, {}, Centred).Binding = 2;
        Row.Text(u"Memo133"_s, 315.6, 7.6, 136.1, 17, {}).Binding = 3;
        // Binding 4 receives the whole cell string; Cells spreads it one character per cell.
        Row.Cells(u"mvE"_s, TFormBand::Row(ContinuationDigitXs, 7.6, 18.9, 17), {}, Centred).Binding = 4;
    }
    {
        TdsReportBand &Band = Page.Band(bkFooter);
        Band.Height = 28.4;
        TFormBand Total(Band);
        AddVoucherRowRules(Total, 28.4);
        Total.Text(u"Memo129"_s, 15.1, 7.6, 64.2, 17, u"合计"_s, Centred);
        Total.HRules({14.2}, 127.6, 127.6 + 56.7);
        Total.HRules({14.2}, 242.8, 242.8 + 45.4);
        Total.HRules({14.2}, 355.3, 355.3 + 56.7);
        Total.Cells(u"mvF"_s, TFormBand::Row(ContinuationDigitXs, 7.6, 18.9, 17), VoucherTotalCells(Data), Centred);
    }
    {
        TdsReportBand &Band = Page.Band(bkPageFooter);
        Band.Height = 37.8;
        TFormBand(Band).Text(u"mvPageInfo3"_s, 0, 13.2, 680.3, 18.9, PageInfo, Centred);
    }
    // Every voucher is listed, the first two included, with entries in binding order 0–4.
    for (const auto &Voucher : Data.Vouchers)
        Page.Records.append({Voucher.SZMC, Voucher.YSKM, Data.SKSSQ, Voucher.SPHM, AmountCellsOf(Voucher.SE)});
    Report.Pages.append(Page);
}

// The first Count prepared pages, or those from From on.
TdsPreparedReport Slice(const TdsPreparedReport &Report, qsizetype From, qsizetype Count = -1)
{
    TdsPreparedReport Part;
    // A Count of -1 makes mid run to the end. Only Pages is copied into the new report.
    Part.Pages = Report.Pages.mid(From, Count);
    return Part;
}

} // namespace

TdsReport ApplicationReport(const TRefundPrintData &Data, const QString &ReportDir)
{
    TdsReport Report;
    AddApplicationForm(Report, Data, ReportDir);
    AddProductList(Report, Data);
    // %1 is filled per list page, reading the tsrjcp files PrepareRefundPrint numbered from 1.
    Report.OnBeforePrint = PagePictures(u"pvBarCodeList"_s, ReportDir + u"tsrjcp%1.bmp"_s);
    return Report;
}

TdsReport ApprovalReport(const TRefundPrintData &Data, const QString &ReportDir)
{
    TdsReport Report;
    AddApprovalTable(Report, Data, ReportDir);
    AddContinuationPage(Report, Data);
    return Report;
}

TdsPreparedReport PrepareRefundForms(const TRefundPrintData &Data, const QString &ReportDir,
                                     const TdsTextMeasurer &Measurer)
{
    const TdsReportPaginator Paginator(Measurer);
    const TdsReport Application = ApplicationReport(Data, ReportDir);
    // The first prepared page alone is the application form, printed twice before the full report.
    TdsPreparedReport Result = Slice(Paginator.Prepare(Application), 0, 1);
    Result.Append(Slice(Paginator.Prepare(Application), 0, 1));
    // The full report adds the form a third time, followed by every list page.
    Result.Append(Paginator.Prepare(Application));
    const TdsReport Approval = ApprovalReport(Data, ReportDir);
    // The approval table alone, then the whole approval report with the continuation page after
    // it, so the table comes out twice.
    Result.Append(Slice(Paginator.Prepare(Approval), 0, 1));
    Result.Append(Paginator.Prepare(Approval));
    return Result;
}
