/*
 * Tests the print paths for the refund forms and the confirmation table. Each path goes from the
 * print functions to the recorded preview, and from there to PDF or TIFF files read back by
 * poppler, libtiff and zbar tools. The FormPrinting fixture stores twenty products. SavePdf
 * renders the single previewed report and remembers its path in PdfFile, which PagePng then
 * rasterises. The free helpers fill a product grid, compare extracted text with blanks ignored,
 * and find the words printed inside a given text element. Tests that need external tools skip when
 * those tools are not installed.
 */
#include "THostFolder.h"
#include "TPdfTools.h"
#include "TPrintSamples.h"
#include "TTestPrinters.h"
#include "UConfirmForms.h"
#include "UFormPrinting.h"
#include "UFormPrints.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "dsGridCore.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The print buttons' path to the preview, and the previewed pages saved as the
// preview's PDF export saves them.
class FormPrinting : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // Twenty products with only the certificate fields filled; these tests that print take
        // their rows from samples or grids.
        for (int ID = 1; ID <= 20; ++ID)
            Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, JCZMZH, JCJGMC, ZZQZSZH) VALUES (?, 'T', 'B', 'Z')"_s,
                 {ID});
        // Kept for a look at the pages when asked for.
        Dir.setAutoRemove(qEnvironmentVariableIsEmpty("MORV_KEEP_TEST_FILES"));
    }

    // The previewed pages as a PDF; the text of each page, in page order.
    QStringList SavePdf(const QString &Name)
    {
        // Each test expects exactly one preview; the early return turns zero previews into an
        // empty page list instead of indexing an empty list.
        EXPECT_EQ(Output.Previewed.size(), 1);
        if (Output.Previewed.isEmpty())
            return {};
        PdfFile = HostDir() + Name;
        TdsFontTextMeasurer Measurer;
        EXPECT_TRUE(TdsReportRenderer(Measurer).SavePdf(PdfFile, Output.Previewed.first()));
        // pdftotext ends every page with a form feed, so splitting on '\f' leaves one trailing
        // empty entry after the last page.
        QStringList Pages = PdfText(PdfFile).split(u'\f');
        Pages.removeLast(); // after the last page's form feed
        return Pages;
    }
    // One page rendered as zbarimg reads a printout: 150 dpi.
    QString PagePng(int PageNo)
    {
        // PdfFile must already be set by SavePdf or by the test itself; -f and -l equal to PageNo
        // render just that page.
        const QString Prefix = HostDir() + u"page%1"_s.arg(PageNo);
        QProcess::execute(u"pdftoppm"_s,
                          {u"-r"_s, u"150"_s, u"-png"_s, u"-singlefile"_s, u"-f"_s, QString::number(PageNo), u"-l"_s,
                           QString::number(PageNo), PdfFile, Prefix});
        // With -singlefile pdftoppm appends no page number, so the PNG is exactly the prefix plus
        // ".png".
        return Prefix + u".png"_s;
    }
    QString ReportFile(const QString &Name) const { return GlobalState->PathInfo->GetReportDir() + Name; }

    TTestPrintEnvironment Printers;
    TRecordedReportOutput Output;
    // Shared by SavePdf, PagePng and the tests that write their own PDF; it holds the last PDF
    // written.
    QString PdfFile;
};

QString WithoutBlanks(QString Text)
{
    return Text.remove(QRegularExpression(u"\\s"_s)).remove(u'　');
}

// pdftotext gives full-width blanks as blanks, and places by position: blanks are not compared.
// The product grid as the list window fills it, every row ticked.
void FillProductGrid(TdsGridCore &Grid, int Products)
{
    // Column names match the fields the print code reads from the grid; data columns start at 2
    // because column 1 holds the tick.
    const QStringList Fields{u"ID"_s, u"SQRJMC"_s, u"JCZHJG"_s, u"CPZSZHBM"_s, u"ZZQZHBM"_s};
    for (const auto &Field : Fields)
        Grid.AddColumn(Field, Field);
    Grid.ColumnsChanged();
    // Rows are numbered from 1, so row R shows sample product R-1.
    Grid.SetRows(Products);
    const TConfirmPrintData Data = SampleConfirmation(Products);
    for (int Row = 1; Row <= Products; ++Row) {
        const auto &Product = Data.Products.at(Row - 1);
        // Every row is ticked, so the print path sees all the products as chosen.
        Grid.SetCell(1, Row, u"1"_s);
        const QStringList Texts{QString::number(Row), Product.SQRJMC, Product.JCZHJG, Product.CPZSZHBM,
                                Product.ZZQZHBM};
        for (int Column = 0; Column < Texts.size(); ++Column)
            Grid.SetCell(Column + 2, Row, Texts.at(Column));
    }
}

bool HasAll(const QString &Page, const QStringList &Texts)
{
    // Stops at the first text not found and reports it together with the whole page, so one
    // failure names one text.
    for (const auto &Text : Texts)
        if (!WithoutBlanks(Page).contains(WithoutBlanks(Text))) {
            ADD_FAILURE() << "missing " << qPrintable(Text) << " in\n" << qPrintable(Page);
            return false;
        }
    return true;
}

// The words inside the first text element that shows Whole, in reading order, without blanks.
QString PrintedInside(const TdsPreparedReport &Report, const QList<TPdfWord> &Words, const QString &Whole)
{
    // Only the first text element whose text equals Whole is used; later copies, such as the
    // form's repeats, are ignored.
    for (int PageNo = 1; PageNo <= Report.Pages.size(); ++PageNo)
        for (const auto &Item : Report.Pages.at(PageNo - 1).Items) {
            if (Item.Kind != ekText || Item.Text != Whole)
                continue;
            // The element's rectangle is scaled by 0.75 to match the PDF word boxes: a cell at
            // (100, 200) of size 400×40 becomes (75, 150) of size 300×30.
            const QRectF Cell(Item.Rect.topLeft() * 0.75, Item.Rect.size() * 0.75);
            QString Printed;
            for (const auto &Word : Words)
                if (Word.Page == PageNo && Cell.contains(Word.Box.center()))
                    Printed += WithoutBlanks(Word.Text);
            return Printed;
        }
    return {};
}

} // namespace

TEST_F(FormPrinting, TheLongestTextsTheDialogsAcceptStayInsideTheirCells)
{
    // Needs poppler-utils to extract word boxes.
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    const TdsFontTextMeasurer Measurer;
    const QString ReportDir = GlobalState->PathInfo->GetReportDir();
    // Four products are as many as a list page's barcode holds at these lengths; three
    // vouchers make the continuation page, two put theirs on the approval table.
    const TRefundPrintData Refund = LongestRefund(4, 3);
    TdsPreparedReport Prepared;
    ASSERT_TRUE(PrepareRefundPrint(Refund, ReportDir, Measurer, Prepared)) << qPrintable(Dialogs.Texts().join(u'\n'));
    TdsPreparedReport TwoVouchers;
    ASSERT_TRUE(PrepareRefundPrint(LongestRefund(1, 2), ReportDir, Measurer, TwoVouchers));
    // The three reports are appended into one so a single PDF and a single word list cover all of
    // the form kinds.
    Prepared.Append(TwoVouchers);
    Prepared.Append(PrepareConfirmationPrint(LongestConfirmation(4), ReportDir, Measurer));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));

    // First check, on the measurer's own fitting: no text element may need clipping.
    for (const auto &Page : Prepared.Pages)
        for (const auto &Item : Page.Items)
            EXPECT_FALSE(Item.Kind == ekText && Measurer.FitText(Item).Clipped)
                << qPrintable(Item.Name) << ' ' << qPrintable(Item.Text);

    PdfFile = HostDir() + u"longest.pdf"_s;
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(PdfFile, Prepared));
    const QList<TPdfWord> Words = PdfWords(PdfFile);
    // Guards against an extraction that silently returned almost nothing, which would make the
    // next check pass trivially.
    ASSERT_GT(Words.size(), 1000);
    EXPECT_EQ(WordsOutsideTheirCells(Prepared, Words), QStringList());
    // Each of these long texts must come out whole inside its own cell, not just somewhere on the
    // page.
    for (const auto &Whole : {Refund.TSYY, Refund.Taxpayer.NSRMC, Refund.Taxpayer.KHYH, Refund.Products.first().SQRJMC,
                              Refund.Vouchers.last().SPHM})
        EXPECT_EQ(PrintedInside(Prepared, Words, Whole), WithoutBlanks(Whole));
}

TEST_F(FormPrinting, RefundPrintExportsToAMultiPageTiffWhoseCodesDecode)
{
    if (QStandardPaths::findExecutable(u"tiffinfo"_s).isEmpty() || !HasZbar())
        GTEST_SKIP() << "libtiff-tools or zbarimg missing";
    // Seventeen products and three vouchers prepare nine pages, the same sample as the PDF test
    // below.
    PrintRefundForms([] { return SampleRefund(17, 3); }, nullptr);
    ASSERT_EQ(Output.Previewed.size(), 1);
    const TdsPreparedReport &Prepared = Output.Previewed.first();
    ASSERT_EQ(Prepared.Pages.size(), 9);
    const QString TiffFile = HostDir() + u"refund.tif"_s;
    TdsFontTextMeasurer Measurer;
    ASSERT_TRUE(TdsReportRenderer(Measurer).SaveTiff(TiffFile, Prepared));

    QProcess Info;
    Info.start(u"tiffinfo"_s, {TiffFile});
    // Gives tiffinfo up to sixty seconds on a nine-page 300 dpi file before failing.
    ASSERT_TRUE(Info.waitForFinished(60000));
    const QString Directories = QString::fromUtf8(Info.readAllStandardOutput());
    // One TIFF directory per page, each compressed as CCITT Group 4.
    EXPECT_EQ(Directories.count(u"TIFF Directory"_s), 9);
    EXPECT_EQ(Directories.count(u"CCITT Group 4"_s), 9);
    EXPECT_TRUE(Directories.contains(u"Resolution: 300, 300 pixels/inch"_s)) << qPrintable(Directories);

    // Three application forms, three product lists, two approval tables; the
    // continuation page has no code.
    const QStringList Records{u"tssp"_s,    u"tssp"_s, u"tssp"_s, u"tsrjcp1"_s, u"tsrjcp2"_s,
                              u"tsrjcp3"_s, u"jks"_s,  u"jks"_s,  QString()};
    for (int Page = 0; Page < Records.size(); ++Page)
        EXPECT_EQ(DecodeQR(TiffFile + u"[%1]"_s.arg(Page)),
                  Records.at(Page).isEmpty() ? QByteArray() : FramedDat(ReportFile(Records.at(Page) + u".dat"_s)))
            << "page " << Page + 1;
}

// Uses no fixture because it only prepares the report; a temporary folder takes the report files.
TEST(FormLines, TheDeclarationBreaksAsChineseTypesettingAsksAndKeepsEveryCharacter)
{
    const TdsFontTextMeasurer Measurer;
    // No line may start with one of these closing marks, and none may end with an opening mark, as
    // the checks on each line below require.
    const QString Closing = u"。，、；：？！）》」』.,;:?!)]"_s;
    const QString Opening = u"（《「『([☐☑"_s;
    // Both apportioning choices are run because each produces its own declaration text.
    for (const auto &Choice : {u"1"_s, u"2"_s}) {
        TConfirmPrintData Data = SampleConfirmation(1);
        Data.Taxpayer.JXSE_FTBZ = Choice;
        const QTemporaryDir ReportDir;
        const TdsPreparedReport Prepared = PrepareConfirmationPrint(Data, ReportDir.path() + u'/', Measurer);
        const TdsReportElement *Declaration = nullptr;
        // If several elements share the name, the last one is kept.
        for (const auto &Item : Prepared.Pages.first().Items)
            if (Item.Name == u"mvDeclaration"_s)
                Declaration = &Item;
        ASSERT_NE(Declaration, nullptr);
        const TdsFittedText Fitted = Measurer.FitText(*Declaration);
        ASSERT_GE(Fitted.Lines.size(), 3);
        EXPECT_FALSE(Fitted.Clipped);
        QString Joined;
        for (const auto &Line : Fitted.Lines) {
            EXPECT_FALSE(Closing.contains(Line.Text.front())) << qPrintable(Line.Text);
            EXPECT_FALSE(Opening.contains(Line.Text.back())) << qPrintable(Line.Text);
            // Each fitted line must lie inside the declaration's rectangle, which means no text is
            // drawn outside the box.
            EXPECT_TRUE(Declaration->Rect.contains(Line.Box)) << qPrintable(Line.Text);
            Joined += Line.Text;
        }
        // The joined lines must equal the full declaration apart from blanks, so breaking drops no
        // character.
        EXPECT_EQ(WithoutBlanks(Joined), WithoutBlanks(ConfirmDeclaration(Choice)));
        EXPECT_TRUE(Fitted.Lines.first().Text.startsWith(u"　　我单位"_s)); // the indent stays
        // The tick box must stay on one line with 实际成本, with at most one space between them.
        const QRegularExpression TickedWord(u"[☐☑] ?实际成本"_s);
        bool TickWithWord = false;
        for (const auto &Line : Fitted.Lines)
            TickWithWord = TickWithWord || Line.Text.contains(TickedWord);
        EXPECT_TRUE(TickWithWord);
    }
}

TEST_F(FormPrinting, RefundPrintGoesToThePreviewAndToPdf)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    // The same nine-page sample as the TIFF test.
    PrintRefundForms([] { return SampleRefund(17, 3); }, nullptr);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));
    const QStringList Pages = SavePdf(u"refund.pdf"_s);
    ASSERT_EQ(Pages.size(), 9);
    EXPECT_EQ(PdfPageCount(PdfFile), 9);
    EXPECT_TRUE(PdfPageSize(PdfFile).contains(u"A4"_s));
    // Pages 0 to 2 are the three copies of the application form.
    for (int Copy = 0; Copy < 3; ++Copy)
        EXPECT_TRUE(HasAll(Pages[Copy],
                           {u"增值税即征即退申请表"_s, u"2011 年 09 月"_s, u"北京华林软件有限公司"_s,
                            u"110108123456789"_s, u"1000.00"_s, u"800.00"_s, u"72.00"_s,
                            u"见附件《申请退还增值税款的软件产品清单》"_s, u"第 1 页  共 4 页"_s}));
    // Pages 3 to 5 are product lists; List*8-7 gives V1, V9 and V17, so each page starts eight
    // products after the previous one.
    for (int List = 1; List <= 3; ++List)
        EXPECT_TRUE(HasAll(Pages[2 + List],
                           {u"《申请退还增值税款的软件产品清单》"_s, u"2011 年 10 月 08 日"_s,
                            u"华林财务软件V%1.0"_s.arg(List * 8 - 7), u"第 %1 页　　共 4 页"_s.arg(List + 1)}));
    // Pages 6 and 7 are the two copies of the approval table, and page 8 is its continuation with
    // the voucher totals.
    for (int Copy = 6; Copy < 8; ++Copy)
        EXPECT_TRUE(HasAll(Pages[Copy],
                           {u"Hollinvale退税申请审批表"_s, u"2011年10月08日"_s, u"软件产品"_s, u"张三"_s,
                            u"010-12345678"_s, u"中国工商银行海淀支行"_s, u"0200001234567890"_s,
                            u"软件产品增值税实际税负超过3%的部分即征即退"_s, u"第 1 页  共 2 页"_s}));
    EXPECT_TRUE(
        HasAll(Pages[8], {u"缴款书信息"_s, u"32011"_s, u"32012"_s, u"32013"_s, u"合计"_s, u"第 2 页  共 2 页"_s}));

    // The barcode as printed on the form page reads back as the framed record.
    if (!HasZbar())
        GTEST_SKIP() << "zbarimg missing";
    ASSERT_TRUE(PdfRendersToPng(PdfFile, HostDir() + u"refund"_s));
    EXPECT_EQ(DecodeQR(PagePng(1)), FramedDat(ReportFile(u"tssp.dat"_s)));
}

TEST_F(FormPrinting, ConfirmationTableGoesToThePreviewAndToPdf)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    TdsGridCore Grid;
    FillProductGrid(Grid, 11);
    // The record as the dialog leaves it; the number names the host folder's taxpayer.
    const TPrintTaxpayer Sample = SampleConfirmation(0).Taxpayer;
    // The taxpayer record is filled from the sample so the printed header can be checked against
    // known texts.
    GlobalState->Taxpayer->SetData(THostFolder::NSRSBH, Sample.NSRMC, Sample.ZYCPLWMC, Sample.JBR, Sample.JYDZ,
                                   Sample.LXDH, Sample.KHYH, Sample.KHYHZH);
    int Asked = 0;
    // The ask callback counts calls and returns true, standing for a confirmed dialog.
    const TConfirmPlan Plan = PrintConfirmationTable(
        Grid, [&Asked] { return ++Asked > 0; }, nullptr);
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_EQ(Plan.PrintCount, 11);
    EXPECT_EQ(Plan.PageCount, 2);
    EXPECT_EQ(Plan.LastPageCount, 1);
    const QStringList Pages = SavePdf(u"confirmation.pdf"_s);
    ASSERT_EQ(Pages.size(), 3);
    EXPECT_TRUE(HasAll(Pages[0],
                       {u"软件产品增值税优惠政策审批确认表"_s, u"北京华林软件有限公司"_s, THostFolder::NSRSBH,
                        u"北京市海淀区中关村大街1号"_s, u"010-12345678"_s, u"华林财务软件V1.0"_s, u"华林财务软件V2.0"_s,
                        u"财税［2011］100号"_s, u"第 1 页　　共 3 页"_s}));
    // The first page holds only V1 and V2; V3 moves to the second page.
    EXPECT_FALSE(Pages[0].contains(u"华林财务软件V3.0"_s));
    EXPECT_TRUE(HasAll(Pages[1],
                       {u"纳税人申请享受增值税优惠政策的软件产品清单"_s, u"华林财务软件V3.0"_s, u"华林财务软件V10.0"_s,
                        u"第 2 页　　共 3 页"_s}));
    EXPECT_TRUE(HasAll(Pages[2], {u"华林财务软件V11.0"_s, u"第 3 页　　共 3 页"_s}));
    if (!HasZbar())
        GTEST_SKIP() << "zbarimg missing";
    ASSERT_TRUE(PdfRendersToPng(PdfFile, HostDir() + u"confirmation"_s));
    // Page 2's barcode holds the first product list's data file.
    EXPECT_EQ(DecodeQR(PagePng(2)), FramedDat(ReportFile(u"rjcp1.dat"_s)));
}

TEST_F(FormPrinting, ConfirmationStopsBeforeAndAtItsDialog)
{
    TdsGridCore Grid;
    FillProductGrid(Grid, 3);
    int Asked = 0;
    // Returns false on every call, since ++Asked is never below zero, so the dialog counts as
    // cancelled.
    const auto Cancel = [&Asked] { return ++Asked < 0; };
    // With rows ticked, the call asks once and stops at the cancellation.
    EXPECT_EQ(PrintConfirmationTable(Grid, Cancel, nullptr).PrintCount, 0);
    EXPECT_EQ(Asked, 1);
    Grid.CheckRows(1);
    // After CheckRows(1) the second call stops at the box before asking, so Asked stays 1.
    EXPECT_EQ(PrintConfirmationTable(Grid, Cancel, nullptr).PrintCount, 0);
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请复选要打印的记录！"_s});
    EXPECT_TRUE(Output.Previewed.isEmpty());
    // Neither stop writes anything into the report folder.
    EXPECT_TRUE(QDir(GlobalState->PathInfo->GetReportDir()).isEmpty());
}

TEST_F(FormPrinting, AFailureEndsInABoxAndNoPreview)
{
    // An error thrown while gathering the data ends in a box carrying its message.
    PrintRefundForms([]() -> TRefundPrintData { throw EdsError(u"Unknown field name 'SE'"_s); }, nullptr);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"Unknown field name 'SE'"_s});
    // Cleared so the second case counts only its own box.
    Dialogs.Shown.clear();

    QDir(GlobalState->PathInfo->GetReportDir()).removeRecursively();
    // A plain file named Report takes the report folder's place, so writing the report files
    // fails.
    QFile(GlobalState->PathInfo->GetTaxpayerDir() + u"Report"_s)
        .open(QIODevice::WriteOnly); // a file in the folder's place
    PrintRefundForms([] { return SampleRefund(1, 1); }, nullptr);
    EXPECT_TRUE(Output.Previewed.isEmpty());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}
