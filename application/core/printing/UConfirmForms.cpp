/*
 * Lays out the software product confirmation report. AddForm draws the form page: taxpayer
 * details, the first products in fixed rows, the declaration, and the tax office's opinion
 * sections. AddAttachment builds a banded page that lists the remaining products one record per
 * row, and hides that page when the plan gives no attachment pages. ConfirmationReport joins the
 * two pages and installs the hook that loads each attachment page's barcode. All positions are in
 * report units within a frame 718 wide.
 */
#include "UConfirmForms.h"

#include "UFormLayout.h"
#include "UPrintRecords.h"

using namespace Qt::StringLiterals;

QString ConfirmDeclaration(const QString &JXSE_FTBZ)
{
    // Only "2" ticks the sales-revenue box; any other value, empty included, ticks actual cost.
    const bool BySales = JXSE_FTBZ == u"2"_s;
    return u"　　我单位承诺此表所申请的软件产品均属于本单位自行开发生产。现就上述软件产品申请享受《财政部　国家税务总局关于软件产品增值税政策的通知》（财税［2011］100号）规定的软件产品增值税优惠政策。我单位销售软件产品的同时销售其他货物或者应税劳务的，对于无法划分的进项税额，选择按照（"_s
        + (BySales ? u'☐' : u'☑') + u" 实际成本  "_s + (BySales ? u'☑' : u'☐')
        + u"销售收入）比例确定软件产品应分摊的进项税额。"_s;
}

namespace {

const QString PageInfo = u"第 [Page#] 页　　共 [TotalPages#] 页"_s;
// These are the edges of the four product columns, so five values bound four columns.
const QList<double> ProductColumns{0, 216, 384, 552, 718};
const QStringList ProductHeadings{u"软件产品名称"_s, u"检测证明的字号及检测机构名称"_s,
                                  u"《软件产品登记证书》的字号及证件发放部门"_s,
                                  u"《计算机软件著作权登记证书》的字号及证件发放部门"_s};

constexpr TFormLook Centred{.HAlign = taCenter, .VAlign = vaCenter};
constexpr TFormLook Middle{.VAlign = vaCenter};
constexpr TFormLook Title{.HAlign = taCenter, .Size = 19, .Bold = true, .WordWrap = false};
constexpr TFormLook ProductText{.VAlign = vaCenter, .Size = 12};

QStringList ProductCells(const TConfirmProduct &Product)
{
    return {Product.SQRJMC, Product.JCZHJG, Product.CPZSZHBM, Product.ZZQZHBM};
}

// Four texts in the product columns between Top and Bottom; Binding from 0 when Bound.
void AddProductRow(TFormBand &Band, const QString &Prefix, double Top, double Bottom, const QStringList &Texts,
                   const TFormLook &Look, bool Bound = false)
{
    for (int Column = 0; Column < 4; ++Column) {
        // Each cell sits 4 inside its column edges on each side and 2 inside its row edges.
        // Example: the first column, 0 to 216, gives x 4 and width 208. The elements are named
        // Prefix1 to Prefix4.
        auto &Element = Band.Text(Prefix + QString::number(Column + 1), ProductColumns.at(Column) + 4, Top + 2,
                                  ProductColumns.at(Column + 1) - ProductColumns.at(Column) - 8, Bottom - Top - 4,
                                  Texts.value(Column), Look);
        if (Bound)
            Element.Binding = Column;
    }
}

// The tax office's three opinion sections, headed at Top.
void AddOpinionSection(TFormBand &Form, double Top, const QString &Heading)
{
    Form.Text({}, 56, Top + 6, 200, 18.9, Heading);
    Form.Text({}, 56, Top + 48, 150, 18.9, u"经办人："_s);
    Form.Text({}, 352, Top + 48, 150, 18.9, u"负责人："_s);
    Form.Text({}, 553, Top + 48, 160, 18.9, u"税务机关（签章）"_s);
    Form.Text({}, 160, Top + 72, 180, 18.9, u"　　　　年　　月　　日"_s);
}

void AddForm(TdsReport &Report, const TConfirmPrintData &Data, const QString &ReportDir)
{
    TdsReportPage Page = FormPage(u"Page1"_s, 10);
    TFormBand Form(BandlessBand(Page));
    Form.Picture(u"pvBarCodeMain"_s, 548, 4, 170, 170).Picture = ReadPicture(ReportDir + u"rjcp.bmp"_s);
    Form.Text({}, 191, 84, 320, 22.7, u"软件产品增值税优惠政策审批确认表"_s, Title);

    const QList<double> InfoColumns{0, 144, 460, 584, 718};
    // Even columns hold centred labels and odd columns hold the values, aligned left.
    const QStringList InfoRows[] = {{u"纳税人名称"_s, Data.Taxpayer.NSRMC, u"纳税人识别号"_s, Data.Taxpayer.NSRSBH},
                                    {u"经营地址"_s, Data.Taxpayer.JYDZ, u"联系电话"_s, Data.Taxpayer.LXDH}};
    for (int Row = 0; Row < 2; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            Form.Text({}, InfoColumns.at(Column) + 2, 180 + Row * 40,
                      InfoColumns.at(Column + 1) - InfoColumns.at(Column) - 4, 40, InfoRows[Row].at(Column),
                      Column % 2 ? Middle : Centred);
    Form.Text({}, 0, 260, 718, 32, u"纳税人申请享受增值税优惠政策的软件产品情况"_s, Centred);
    AddProductRow(Form, u"Heading"_s, 292, 352, ProductHeadings, {.HAlign = taCenter, .VAlign = vaCenter, .Size = 12});
    // Three edges bound two product rows, 352 to 432 and 432 to 516, so ConfirmFormProducts must
    // not exceed two here.
    const double ProductEdges[] = {352, 432, 516};
    for (int Index = 0; Index < ConfirmFormProducts; ++Index)
        AddProductRow(Form, u"Product%1_"_s.arg(Index + 1), ProductEdges[Index], ProductEdges[Index + 1],
                      Index < Data.Products.size() ? ProductCells(Data.Products.at(Index)) : QStringList(),
                      ProductText);

    Form.Text({}, 4, 522, 300, 18.9, u"纳税人申请意见及声明："_s);
    Form.Text(u"mvDeclaration"_s, 7, 549, 704, 72, ConfirmDeclaration(Data.Taxpayer.JXSE_FTBZ));
    Form.Text({}, 8, 640, 150, 18.9, u"经办人："_s);
    Form.Text({}, 240, 640, 200, 18.9, u"法人代表（负责人）："_s);
    Form.Text({}, 553, 640, 160, 18.9, u"纳税人（公章）"_s);
    Form.Text({}, 160, 672, 180, 18.9, u"　　　　年　　月　　日"_s);

    // A strip 52 wide holds the stacked heading and spans all three opinion sections, from 696 to
    // 978.
    Form.Text({}, 0, 696, 52, 282, u"税务\n\n机关\n\n意见"_s, Centred);
    AddOpinionSection(Form, 696, u"初审意见："_s);
    AddOpinionSection(Form, 796, u"复审意见："_s);
    AddOpinionSection(Form, 888, u"审批意见："_s);
    Form.Text({}, 0, 984, 718, 40,
              u"注：1、因纳税人申请的软件产品数量较多无法在本表中全部填列的，可以在附件中列明并加盖纳税人公章；\n"
              u"　　2、本表一式一份，主管局长进行审批后由税务所留存。"_s);
    Form.Text(u"mvPageInfo"_s, 0, 1026, 718, 18.9, PageInfo, {.HAlign = taCenter});

    // The outer frame runs from 180 to 978, which is 180 + 798.
    Form.Rectangle(0, 180, 718, 798);
    Form.HRules({220, 260, 292, 352, 432, 516, 696}, 0, 718);
    Form.VRules({144, 460, 584}, 180, 260);
    Form.VRules({216, 384, 552}, 292, 516);
    Form.VRules({52}, 696, 978);
    Form.HRules({796, 888}, 52, 718);
    Report.Pages.append(Page);
}

void AddAttachment(TdsReport &Report, const TConfirmPrintData &Data, int PageCount)
{
    TdsReportPage Page = FormPage(u"Page2"_s, 10);
    // With no attachment pages planned, the page is still added but is invisible, and the loop
    // below gives it no records.
    Page.Visible = PageCount > 0;
    {
        TdsReportBand &Band = Page.Band(bkPageHeader);
        Band.Height = 316;
        TFormBand Header(Band);
        Header.Picture(u"pvBarCodeSub"_s, 471, 4, 240, 240);
        Header.Text({}, 101, 88, 292, 50, u"纳税人申请享受增值税优惠政策的软件产品清单"_s,
                    {.HAlign = taCenter, .Size = 19, .Bold = true});
        QStringList Headings = ProductHeadings;
        Headings[0] = u"申请软件名称"_s;
        AddProductRow(Header, u"Heading"_s, 248, 316, Headings,
                      {.HAlign = taCenter, .VAlign = vaCenter, .Size = 12, .Bold = true});
        Header.HRules({248, 316}, 0, 718);
        Header.VRules(ProductColumns, 248, 316);
    }
    {
        TdsReportBand &Band = Page.Band(bkMasterData);
        Band.Height = 78;
        TFormBand Row(Band);
        // The texts are empty because the data band fills each cell from its bound field of the
        // current record.
        AddProductRow(Row, u"Product"_s, 0, 78, {}, ProductText, true);
        Row.HRules({0, 78}, 0, 718);
        Row.VRules(ProductColumns, 0, 78);
    }
    {
        TdsReportBand &Band = Page.Band(bkPageFooter);
        Band.Height = 87;
        TFormBand Footer(Band);
        Footer.Text({}, 580, 8, 100, 18.9, u"盖章"_s, {.HAlign = taCenter});
        Footer.Text(u"mvRJDate"_s, 536, 48, 166.3, 18.9, StampDateText(Data.Today));
        Footer.Text({}, 0, 68, 718, 18.9, PageInfo, Centred);
    }
    // Records start after the products already printed on the form, so each product appears once.
    // Example: with five products and two on the form, the third to the fifth become records.
    for (qsizetype Index = ConfirmFormProducts; PageCount > 0 && Index < Data.Products.size(); ++Index)
        Page.Records.append(ProductCells(Data.Products.at(Index)));
    Report.Pages.append(Page);
}

} // namespace

TdsReport ConfirmationReport(const TConfirmPrintData &Data, const QString &ReportDir)
{
    const TConfirmPlan Plan = TConfirmPlan::For(int(Data.Products.size()));
    TdsReport Report;
    AddForm(Report, Data, ReportDir);
    AddAttachment(Report, Data, Plan.PageCount);
    // Before each page prints, its "pvBarCodeSub" picture is read from rjcp<PageNo-1>.bmp, so page
    // 2 reads rjcp1.bmp. The form's own picture was read once from rjcp.bmp.
    Report.OnBeforePrint = PagePictures(u"pvBarCodeSub"_s, ReportDir + u"rjcp%1.bmp"_s);
    return Report;
}
