/*
 * Tests the path from a grid to a printed report. TdsGridReportDM::BuildReport turns the fixture
 * grid into bands and records, TdsReportPaginator with a text measurer lays these out into pages,
 * and TdsReportRenderer writes a PDF that helper tools read back. The fixture grid has five
 * columns beside the check column and six rows. Handlers in TdsGridReportEvents let tests observe
 * or extend the page header, footer and summary bands. Other tests cover cell formatting, page
 * setup options, the totals band, and the warnings preview and print show instead of producing
 * output; PDF tests skip when the tools are missing.
 */
#include "TFixedTextMeasurer.h"
#include "TPdfTools.h"
#include "TScriptedDialogs.h"
#include "TTestPrinters.h"
#include "UdsGridReportDM.h"
#include "UdsReportRenderer.h"
#include "dsGrid.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// How often each operator occurs in the drawing of all pages: each page's content
// stream inflated and split into its tokens.
QHash<QString, int> PdfOperators(const QString &FileName)
{
    // An unreadable file yields an empty hash, as does any object whose stream cannot be located
    // below.
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Pdf = File.readAll();
    QHash<QString, int> Counts;
    static const QRegularExpression Contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression Operator(QStringLiteral("^[A-Za-z'\"][A-Za-z*]?$"));
    // Each page names its content stream as /Contents N 0 R. Object N is then found by its header
    // at the start of a line, and its raw bytes lie between "stream" plus newline and "endstream".
    // Latin-1 maps every byte to one character, so binary stream data cannot break the match.
    for (const auto &Match : Contents.globalMatch(QString::fromLatin1(Pdf))) {
        const qsizetype Object = Pdf.indexOf('\n' + Match.captured(1).toLatin1() + " 0 obj");
        const qsizetype Start = Pdf.indexOf("stream\n", Object) + 7;
        const qsizetype End = Pdf.indexOf("endstream", Start);
        // A missing stream marker makes indexOf give -1, so Start becomes 6 and fails the check;
        // one malformed object discards the whole count.
        if (Object < 0 || Start < 7 || End < 0)
            return {};
        // qUncompress wants the inflated size up front; it grows a short guess.
        const QByteArray Stream = QByteArray("\x00\x10\x00\x00", 4) + Pdf.mid(Start, End - Start);
        // The inflated text is reduced to single spaces and split. A token counts as an operator
        // only if it is one letter or quote, optionally followed by a letter or star, so numbers,
        // names starting with a slash, and brackets are skipped.
        for (const QByteArray &Token : qUncompress(Stream).simplified().split(' '))
            if (Operator.match(QString::fromLatin1(Token)).hasMatch())
                ++Counts[QString::fromLatin1(Token)];
    }
    return Counts;
}

// Name, amount (currency), count (integer), memo (visible, not printed), rate (float "0.00").
class GridReport : public ::testing::Test
{
protected:
    // Column indexes come back from AddColumn. Column 1 is the check column, and every row starts
    // unticked with 0 in it.
    void SetUp() override
    {
        Name = Grid.AddColumn(QStringLiteral("MC"), QStringLiteral("名称"), 100);
        Amount = Grid.AddColumn(QStringLiteral("JE"), QStringLiteral("金额"), 120, dyCurrency);
        Count = Grid.AddColumn(QStringLiteral("SL"), QStringLiteral("数量"), 60, dyInteger);
        Memo = Grid.AddColumn(QStringLiteral("BZ"), QStringLiteral("备注"), 80);
        Rate = Grid.AddColumn(QStringLiteral("SLV"), QStringLiteral("税率"), 70, dyFloat);
        Grid.Col(Memo).Printable = false;
        Grid.Col(Amount).HorzAlignment = taRightJustify;
        Grid.Col(Rate).DisplayFormat = QStringLiteral("0.00");
        Grid.ColumnsChanged();
        const char *Names[] = {"甲", "乙", "丙", "丁", "戊", "己"};
        Grid.SetRows(6);
        for (int Row = 1; Row <= 6; ++Row) {
            Grid.SetCell(1, Row, QStringLiteral("0"));
            Grid.SetCell(Name, Row, QString::fromUtf8(Names[Row - 1]));
            // Amounts are Row × 1000.5, so row 1 holds 1000.5 and prints as ￥1,000.50.
            Grid.SetCell(Amount, Row, QString::number(Row * 1000.5));
            Grid.SetCell(Count, Row, QString::number(Row));
            Grid.SetCell(Memo, Row, QStringLiteral("备注%1").arg(Row));
            Grid.SetCell(Rate, Row, QStringLiteral("0.13"));
        }
    }

    // The fixture grid fits on one page, so tests look only at the first page of the built report.
    TdsReportPage Build(const TdsGridReportEvents &Events = {})
    {
        return TdsGridReportDM::BuildReport(Grid, Events).Pages.at(0);
    }

    // Texts of a band's elements in their order, for comparing headings.
    QStringList Texts(const TdsReportBand &Band)
    {
        QStringList Result;
        for (const auto &Element : Band.Elements)
            Result << Element.Text;
        return Result;
    }

    TdsGridCore Grid;
    int Name = 0, Amount = 0, Count = 0, Memo = 0, Rate = 0;
};

} // namespace

TEST_F(GridReport, TickedRowsPrintInDisplayOrderNumberedFromOne)
{
    // Sorting on the count column with 1 shows rows 6 to 1, so display row 2 is data row 5 and
    // display row 5 is data row 2. Ticking those two prints just them, in display order.
    Grid.SortByColumn(Count, 1); // display order 6, 5, ..., 1
    Grid.SetCheckColumnVisible(true);
    Grid.SetCell(1, Grid.DataRowAt(2), QStringLiteral("1")); // 戊
    Grid.SetCell(1, Grid.DataRowAt(5), QStringLiteral("1")); // 乙
    TdsReport Report = TdsGridReportDM::BuildReport(Grid);
    const auto &Records = Report.Pages.at(0).Records;
    ASSERT_EQ(Records.size(), 2);
    EXPECT_EQ(Records.at(0).at(0), QStringLiteral("戊"));
    EXPECT_EQ(Records.at(1).at(0), QStringLiteral("乙"));
    TFixedTextMeasurer Measurer;
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(Report);
    QStringList Items;
    // In the paginated page the serial number sits just before each name. It counts printed rows,
    // 1 and 2, not the data rows 5 and 2.
    for (const auto &Item : Prepared.Pages.at(0).Items)
        Items << Item.Text;
    ASSERT_GT(Items.indexOf(QStringLiteral("戊")), 0);
    ASSERT_GT(Items.indexOf(QStringLiteral("乙")), 0);
    EXPECT_EQ(Items.at(Items.indexOf(QStringLiteral("戊")) - 1), QStringLiteral("1"));
    EXPECT_EQ(Items.at(Items.indexOf(QStringLiteral("乙")) - 1), QStringLiteral("2"));

    Grid.SetCheckColumnVisible(false); // hidden ticks: every row, display order
    const auto All = Build().Records;
    ASSERT_EQ(All.size(), 6);
    EXPECT_EQ(All.first().at(0), QStringLiteral("己"));
    EXPECT_EQ(All.last().at(0), QStringLiteral("甲"));
}

TEST_F(GridReport, PrintsVisiblePrintableColumnsInDisplayOrderOnTheirAbscissas)
{
    // Count is hidden, Memo is not printable and Rate moves to display position 2, so the printed
    // columns are serial, rate, name and amount.
    Grid.SetColVisible(Count, false);
    Grid.SetDisplayCol(Rate, 2); // moved to the front
    QList<double> Abscissas;
    double Usable = 0;
    TdsGridReportEvents Events;
    Events.OnPrepareReportPageHeader = [&](TdsReportBand &, const QList<double> &A, double U) {
        Abscissas = A;
        Usable = U;
    };
    const TdsReportPage Page = Build(Events);
    EXPECT_EQ(
        Texts(*Page.FindBand(bkColumnHeader)),
        (QStringList{QStringLiteral("序号"), QStringLiteral("税率"), QStringLiteral("名称"), QStringLiteral("金额")}));
    // Abscissas accumulate column widths after the serial column's 40: 40 + 70 = 110, then + 100 =
    // 210, then + 120 = 330. Usable is the A4 width of 210 mm less the default margins, 190 mm.
    EXPECT_EQ(Abscissas, (QList<double>{0, 40, 110, 210, 330}));
    EXPECT_NEAR(Usable, 190 * dsUnitsPerMM, 1e-9);
    EXPECT_EQ(Page.FindBand(bkPageHeader)->Height, 25);
    // Records hold only the data columns, without the serial number, and their texts are already
    // formatted.
    EXPECT_EQ(Page.Records.at(0),
              (QStringList{QStringLiteral("0.13"), QStringLiteral("甲"), QStringLiteral("￥1,000.50")}));
    // Data cells: bound by position, aligned as their columns, as tall as the band's tallest.
    const auto &Data = Page.FindBand(bkMasterData)->Elements;
    ASSERT_EQ(Data.size(), 4);
    // Element 0 carries the line token for the serial column. Element 3 is bound to record
    // position 2, the amount, and sits at its abscissa 210 with its width 120.
    EXPECT_EQ(Data.at(0).Text, dsLineToken);
    EXPECT_EQ(Data.at(3).Binding, 2);
    EXPECT_EQ(Data.at(3).HAlign, taRightJustify);
    EXPECT_EQ(Data.at(2).HAlign, taLeftJustify);
    EXPECT_TRUE(Data.at(3).Stretch);
    EXPECT_EQ(Data.at(3).Rect, QRectF(210, 0, 120, 20));
}

TEST_F(GridReport, CellsPrintThroughTheirMasksAndTextsThatAreNoNumberAsThemselves)
{
    TdsGridColumn Currency;
    Currency.DataType = dyCurrency;
    TdsGridColumn Masked;
    Masked.DataType = dyFloat;
    Masked.DisplayFormat = QStringLiteral("#,##0.0");
    TdsGridColumn Integer;
    Integer.DataType = dyInteger;
    TdsGridColumn Text;
    // A 2.25 under the mask #,##0.0 becomes 2.3, and -0.001 under the currency format loses its
    // sign once it rounds to 0.00.
    const struct
    {
        const TdsGridColumn *Column;
        const char *Value;
        const char *Expected;
    } Cases[] = {
        {&Currency, "1234567.5", "￥1,234,567.50"},
        {&Currency, "", ""}, // an empty amount prints empty
        {&Currency, "-0.001", "￥0.00"},
        {&Currency, "待定", "待定"}, // no number: its text, the printout goes on
        {&Masked, "2.25", "2.3"},
        {&Masked, "12 34", "12 34"},
        {&Integer, "0012", "0012"}, // no mask: as stored
        {&Text, "3.10", "3.10"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsGridReportDM::CellText(*C.Column, QString::fromUtf8(C.Value)), QString::fromUtf8(C.Expected))
            << C.Value;
}

TEST_F(GridReport, DuplicateFieldNamesEachPrintTheirOwnColumn)
{
    // This column reuses the field name MC. Cells are taken by column, so the record's first entry
    // comes from Name and its last, from the column added after all others, comes from this one.
    const int Second = Grid.AddColumn(QStringLiteral("MC"), QStringLiteral("名称二"), 90);
    Grid.SetCell(Second, 1, QStringLiteral("第二列"));
    const auto Record = Build().Records.at(0);
    EXPECT_EQ(Record.first(), QStringLiteral("甲"));
    EXPECT_EQ(Record.last(), QStringLiteral("第二列"));
}

TEST_F(GridReport, TotalsRowOnlyWhenTheTotalBandShows)
{
    // Without the total band the footer band exists but holds nothing.
    EXPECT_TRUE(Build().FindBand(bkFooter)->IsEmpty());

    Grid.SetTotalBandOn(true);
    Grid.SetTotalBandSummary(QStringLiteral("合计"));
    Grid.Col(Amount).GroupSummaryOp = gsoSum;
    Grid.Col(Name).GroupSummaryOp = gsoCount;
    Grid.Col(Name).TotalAlignment = taRightJustify;
    Grid.ColumnsChanged();
    // With the band on, element 0 is the summary label, and elements 1 and 2 are the totals of
    // Name and Amount in the same text the grid displays.
    const TdsReportBand Footer = *Build().FindBand(bkFooter);
    EXPECT_EQ(Footer.Height, 20);
    ASSERT_EQ(Footer.Elements.size(), 5);
    EXPECT_EQ(Footer.Elements.at(0).Text, QStringLiteral("合计"));
    EXPECT_EQ(Footer.Elements.at(1).Text, Grid.ShownTotalText(Name));
    EXPECT_EQ(Footer.Elements.at(1).HAlign, taRightJustify); // a count takes its total alignment
    EXPECT_EQ(Footer.Elements.at(2).Text, Grid.ShownTotalText(Amount));
    EXPECT_EQ(Footer.Elements.at(2).HAlign, taRightJustify); // a sum keeps its column's
    EXPECT_TRUE(Footer.Elements.at(2).Font.Bold);
}

TEST_F(GridReport, PageSetupDecidesPaperMarginsAndTheTitlesWidthWithoutScalingTheTable)
{
    // Paper 8 is 297 × 420 mm. The page keeps the upright size and records landscape separately.
    Grid.ReportOptions.PaperSize = 8;
    Grid.ReportOptions.Orientation = poLandscape;
    Grid.ReportOptions.MarginLeft = Grid.ReportOptions.MarginRight = 2;
    Grid.ReportOptions.Title = QStringLiteral("软件产品列表");
    Grid.Col(Name).Width = 2000; // wider than any paper
    Grid.ColumnsChanged();
    TdsReportPage Page = Build();
    EXPECT_EQ(Page.Paper, (TdsPaper{297, 420, poLandscape}));
    EXPECT_EQ(Page.MarginLeft, 20);
    // Margins are given in centimetres and the page holds millimetres: 2 becomes 20, and the
    // untouched top margin of 1 becomes 10.
    EXPECT_EQ(Page.MarginTop, 10);
    const TdsReportElement *Title = Page.Band(bkReportTitle).Find(QStringLiteral("mvTitle"));
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->Text, QStringLiteral("软件产品列表"));
    // The title spans the landscape width between the margins, 420 − 2 × 20 mm. The columns keep
    // their widths: the amount cell starts after the 40 wide serial column and the 2000 wide name,
    // at 2040, rather than being scaled.
    EXPECT_NEAR(Title->Rect.width(), (420 - 40) * dsUnitsPerMM, 1e-9);
    EXPECT_EQ(Page.Band(bkMasterData).Elements.at(2).Rect.left(), 2040);

    Grid.ReportOptions.PaperSize = 256; // a custom size without dimensions stays A4
    Grid.ReportOptions.Orientation = poPortrait;
    EXPECT_EQ(Build().Paper, (TdsPaper{210, 297, poPortrait}));
}

TEST_F(GridReport, HandlersAddToTheirBandsAndKeepThePageNumbers)
{
    TdsGridReportEvents Events;
    // The footer handler gets the page info element by reference so it can adjust it. The 20 empty
    // elements it adds must not displace that element, which keeps its page and total page
    // placeholders.
    Events.OnPrepareReportPageFooter = [](TdsReportBand &Band, const QList<double> &, double, TdsReportElement &Info) {
        for (int Index = 0; Index < 20; ++Index)
            Band.Add(TdsReportElement());
        Info.HAlign = taRightJustify;
    };
    // The summary handler receives the usable width as its last argument and adds one sign line
    // across it; the band comes out 60 high.
    Events.OnPrepareReportSummary = [](TdsReportBand &Band, double, double Width) {
        TdsReportElement Sign;
        Sign.Text = QStringLiteral("制表人：");
        Sign.Rect = QRectF(0, 0, Width, 20);
        Band.Add(Sign);
    };
    TdsReportPage Page = Build(Events);
    const TdsReportElement *Info = Page.Band(bkPageFooter).Find(QStringLiteral("mvPageInfo"));
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->Text, QStringLiteral("第 [Page#] 页　　共 [TotalPages#] 页"));
    EXPECT_EQ(Info->HAlign, taRightJustify);
    EXPECT_EQ(Page.Band(bkReportSummary).Height, 60);
    EXPECT_EQ(Page.Band(bkReportSummary).Elements.size(), 1);
    // No handler touches the page header here, so it stays empty.
    EXPECT_TRUE(Page.Band(bkPageHeader).IsEmpty());
}

TEST_F(GridReport, PdfOfAGridHoldsTitleHeadingsRowsAndPageNumbers)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    // 120 rows force at least two pages. Rows 7 to 120 fill only name and amount, so row 120's
    // amount of 1200 prints as ￥1,200.00.
    Grid.SetRows(120);
    for (int Row = 7; Row <= 120; ++Row) {
        Grid.SetCell(Name, Row, QStringLiteral("产品%1").arg(Row));
        Grid.SetCell(Amount, Row, QString::number(Row * 10));
    }
    Grid.ReportOptions.Title = QStringLiteral("软件产品列表");
    TdsFontTextMeasurer Measurer;
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(TdsGridReportDM::BuildReport(Grid));
    ASSERT_GE(Prepared.Pages.size(), 2);
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, Prepared));

    EXPECT_EQ(PdfPageCount(FileName), Prepared.Pages.size());
    // The default paper is A4 portrait, 595 by 842 points.
    EXPECT_TRUE(PdfPageSize(FileName).startsWith(QStringLiteral("595 x 842 pts")));
    const QString Text = PdfText(FileName);
    // The page info template has wide spaces. QString::simplified counts those as whitespace and
    // collapses every run to one plain space, so this form can match.
    const QString LastPage = QStringLiteral("第 %1 页 共 %1 页").arg(Prepared.Pages.size());
    for (const auto &Expected : {QStringLiteral("软件产品列表"), QStringLiteral("序号"), QStringLiteral("金额"),
                                 QStringLiteral("产品120"), QStringLiteral("￥1,200.00"), LastPage})
        EXPECT_TRUE(Text.simplified().contains(Expected)) << Expected.toStdString() << '\n' << Text.toStdString();
    // Memo is not printable, so its heading never reaches the PDF.
    EXPECT_FALSE(Text.contains(QStringLiteral("备注")));
    EXPECT_TRUE(PdfRendersToPng(FileName, Dir.filePath(QStringLiteral("page"))));
}

TEST_F(GridReport, PdfDrawsBoldTextInABoldFaceAndRulesAsStrokedLines)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    Grid.ReportOptions.Title = QStringLiteral("软件产品列表");
    TdsFontTextMeasurer Measurer;
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(TdsGridReportDM::BuildReport(Grid));
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, Prepared));

    const QHash<QString, int> Operators = PdfOperators(FileName);
    EXPECT_GT(Operators.value(QStringLiteral("Tj")) + Operators.value(QStringLiteral("TJ")), 0);
    // Glyphs go as text: a bold heading stroked as outlines would bring curves.
    EXPECT_EQ(Operators.value(QStringLiteral("c")), 0);
    // Each rule a stroked segment, never a filled outline of one.
    EXPECT_GE(Operators.value(QStringLiteral("S")), 1);
    EXPECT_GE(Operators.value(QStringLiteral("l")), 6 * 6);
    // None of the fill or fill-and-stroke painting operators may appear.
    for (const char *Fill : {"f", "f*", "B", "B*", "b", "b*"})
        EXPECT_EQ(Operators.value(QString::fromLatin1(Fill)), 0) << Fill;

    // pdffonts lists the embedded fonts; its output must name a bold NotoSerifCJK face. The wait
    // is capped at 60 seconds.
    QProcess Fonts;
    Fonts.start(QStringLiteral("pdffonts"), {FileName});
    ASSERT_TRUE(Fonts.waitForFinished(60000));
    const QString Listed = QString::fromUtf8(Fonts.readAllStandardOutput());
    EXPECT_TRUE(Listed.contains(QStringLiteral("NotoSerifCJK")) && Listed.contains(QStringLiteral("Bold")))
        << Listed.toStdString();
    // The title, a heading and the page number, all drawn bold, must still come out as extractable
    // text.
    const QString Text = PdfText(FileName).simplified();
    for (const auto &Bold : {QStringLiteral("软件产品列表"), QStringLiteral("名称"), QStringLiteral("第 1 页")})
        EXPECT_TRUE(Text.contains(Bold)) << Bold.toStdString() << '\n' << Text.toStdString();
}

TEST_F(GridReport, PreviewAndPrintSayWhyNothingIsPrinted)
{
    TScriptedDialogs Dialogs;
    TRecordedReportOutput Output;
    {
        // The printer-less environment lives only in this block; the Printer environment is
        // declared after the block ends.
        TTestPrintEnvironment NoPrinter{QStringList()};
        TdsGridReportDM::PreviewReport(Grid, {}, nullptr);
        TdsGridReportDM::PrintReport(Grid, {}, nullptr);
        EXPECT_EQ(Dialogs.Texts(), QStringList(2, QStringLiteral("没有可用的打印机驱动程序！")));
    }
    TTestPrintEnvironment Printer;
    // Earlier messages are cleared so the next check sees only two: a visible check column with no
    // row ticked, then a grid with no rows.
    Dialogs.Shown.clear();
    Grid.SetCheckColumnVisible(true);
    TdsGridReportDM::PreviewReport(Grid, {}, nullptr);
    Grid.SetRows(0);
    TdsGridReportDM::PrintReport(Grid, {}, nullptr);
    EXPECT_EQ(Dialogs.Texts(),
              (QStringList{QStringLiteral("请复选要打印的行！"), QStringLiteral("没有数据可供打印！")}));
    EXPECT_EQ(Dialogs.Shown.at(0).Kind, mkWarning);
    EXPECT_TRUE(Output.Previewed.isEmpty());
    EXPECT_TRUE(Output.Printed.isEmpty());
}

TEST_F(GridReport, PreviewAndPrintHandOverThePreparedPages)
{
    TScriptedDialogs Dialogs;
    TRecordedReportOutput Output;
    TTestPrintEnvironment Printer;
    TdsGridReportDM::PreviewReport(Grid, {}, nullptr);
    TdsGridReportDM::PrintReport(Grid, {}, nullptr);
    // With a printer, no check column and six rows, neither action shows a dialog, and each hands
    // one prepared report to Output. The six rows fit on one page.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    ASSERT_EQ(Output.Previewed.size(), 1);
    ASSERT_EQ(Output.Printed.size(), 1);
    EXPECT_EQ(Output.Previewed.at(0).Pages.size(), 1);
}

TEST(GridViewReport, TheGridsHandlersShapeItsPrintout)
{
    TScriptedDialogs Dialogs;
    TRecordedReportOutput Output;
    TTestPrintEnvironment Printer;
    TdsGrid Grid;
    Grid.AddColumn(QStringLiteral("MC"), QStringLiteral("名称"));
    Grid.SetRows(1);
    Grid.SetCell(2, 1, QStringLiteral("甲"));
    // TdsGrid passes its own handler into the report. CreateReportMemo sizes the memo, and the
    // handler then widens it to the band's width.
    Grid.OnPrepareReportSummary = [](TdsReportBand &Band, double, double Width) {
        TdsReportElement &Sign = Band.Add(TdsGrid::CreateReportMemo(Band, QStringLiteral("制表人：")));
        EXPECT_EQ(Sign.Rect, QRectF(0, 0, 90, 14)); // 90 wide, one line of the band's 12 high
        Sign.Rect.setWidth(Width);
    };
    // Preview runs the full path, so the prepared page items carry both the cell text and the
    // memo.
    Grid.PreviewReport();
    ASSERT_EQ(Output.Previewed.size(), 1);
    QStringList Texts;
    for (const auto &Item : Output.Previewed.at(0).Pages.at(0).Items)
        Texts << Item.Text;
    EXPECT_TRUE(Texts.contains(QStringLiteral("甲")));
    EXPECT_TRUE(Texts.contains(QStringLiteral("制表人：")));
}

TEST_F(GridReport, LongHeadingsCellsAndTitleStayInsideTheirCells)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    Grid.Col(Name).Heading = QStringLiteral("《软件产品登记证书》的字号及证件发放部门");
    Grid.SetCell(Name, 1, QStringLiteral("华林企业资源计划（Professional Edition）V5.0 财务管理系统　国家版权局"));
    Grid.ReportOptions.Title = QStringLiteral(
        "软件产品增值税优惠政策审批确认表所列全部软件产品及其检测证明、登记证书、著作权登记证书的字号和发放部门一览");
    TdsFontTextMeasurer Measurer;
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(TdsGridReportDM::BuildReport(Grid));
    // Every text item must fit its rectangle as the font measurer sees it, so long headings, cells
    // and the title are wrapped or shrunk rather than clipped.
    for (const auto &Page : Prepared.Pages)
        for (const auto &Item : Page.Items)
            EXPECT_FALSE(Item.Kind == ekText && Measurer.FitText(Item).Clipped) << Item.Text.toStdString();
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, Prepared));
    // Words read back from the PDF must each fall inside the cell they were laid out in. More than
    // 20 words shows the extraction found the text at all.
    const QList<TPdfWord> Words = PdfWords(FileName);
    ASSERT_GT(Words.size(), 20);
    EXPECT_EQ(WordsOutsideTheirCells(Prepared, Words), QStringList());
}
