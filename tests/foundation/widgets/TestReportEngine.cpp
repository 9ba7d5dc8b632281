/*
 * Tests that the report paginator lays the bands of a TdsReport out onto prepared pages, and that
 * the renderer writes those pages faithfully to PDF, TIFF, images and a printer. TablePage builds
 * the common fixture of a title, a column header, one master row per record and a page footer.
 * Prepare paginates it with the fixed measurer, whose sizes the arithmetic in the comments depends
 * on. The renderer tests use the real fonts instead and read their output back through the PDF
 * tools, libtiff or raw pixels; several of them skip when those tools are absent.
 */
#include "TFixedTextMeasurer.h"
#include "TPdfTools.h"
#include "TTestPrinters.h"
#include "UdsReportRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString PageInfo = QStringLiteral("第 [Page#] 页　　共 [TotalPages#] 页");

// Every element starts at band top 0, framed on all sides; Stretch lets the paginator grow its
// height with the band, as the wrapped-text test shows.
TdsReportElement Text(const QString &Value, double Left, double Width, double Height, bool Stretch = false)
{
    TdsReportElement Element;
    Element.Text = Value;
    Element.Rect = QRectF(Left, 0, Width, Height);
    Element.Stretch = Stretch;
    Element.Frame = fsAll;
    return Element;
}

// A4 portrait, 10 mm margins: title 40, column header 20, rows 20, page footer 20.
TdsReportPage TablePage(int Rows)
{
    TdsReportPage Page;
    Page.Band(bkReportTitle).Height = 40;
    Page.Band(bkReportTitle).Add(Text(QStringLiteral("标题"), 0, 300, 25));
    auto &Header = Page.Band(bkColumnHeader);
    Header.Height = 20;
    Header.Add(Text(QStringLiteral("序号"), 0, 40, 20, true));
    Header.Add(Text(QStringLiteral("名称"), 40, 90, 20, true));
    auto &Master = Page.Band(bkMasterData);
    Master.Height = 20;
    // The line token prints the running row number, which counts on across pages, as the 49 that
    // opens page 2 shows.
    Master.Add(Text(dsLineToken, 0, 40, 20, true));
    TdsReportElement Bound = Text(QString(), 40, 90, 20, true);
    // Binding 0 takes the first value of each record; a record with no values prints this cell
    // empty.
    Bound.Binding = 0;
    Master.Add(Bound);
    auto &Footer = Page.Band(bkPageFooter);
    Footer.Height = 20;
    Footer.Add(Text(PageInfo, 0, Page.UsableWidth(), 20));
    // Each record holds one value, 行1 to 行N, so a page's running number and its bound cell can be
    // checked against each other.
    for (int Row = 1; Row <= Rows; ++Row)
        Page.Records.append({QStringLiteral("行%1").arg(Row)});
    return Page;
}

TdsPreparedReport Prepare(const TdsReport &Report)
{
    TFixedTextMeasurer Measurer;
    // The fixed measurer supplies the widths and heights the test comments count with, rather than
    // those of an installed font.
    return TdsReportPaginator(Measurer).Prepare(Report);
}

// Items keep the order the paginator emits them in, so tests index into this list, for example to
// reach the bound cell right after a line number.
QStringList Texts(const TdsPreparedPage &Page)
{
    QStringList Result;
    for (const auto &Item : Page.Items)
        Result << Item.Text;
    return Result;
}

// Returns the first item with exactly this text, or null when no item has it.
const TdsReportElement *FindItem(const TdsPreparedPage &Page, const QString &Text)
{
    for (const auto &Item : Page.Items)
        if (Item.Text == Text)
            return &Item;
    return nullptr;
}

// A black square of 21 × 21 pixels stored as a BMP, as a QR picture is.
TdsReportElement BlackPicture(const QRectF &Rect)
{
    // The picture is stored as encoded BMP bytes, so the renderer must decode it itself; 21 square
    // pixels placed in an 80 by 40 space test its centring.
    QImage Picture(21, 21, QImage::Format_Mono);
    Picture.fill(0);
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "BMP");
    TdsReportElement Element;
    Element.Kind = ekPicture;
    Element.Picture = Buffer.data();
    Element.Rect = Rect;
    return Element;
}

} // namespace

TEST(ReportPaginator, HundredTwentyRowsBreakIntoThreePagesWithHeadersAndRunningLines)
{
    TdsReport Report;
    Report.Pages.append(TablePage(120));
    const TdsPreparedReport Prepared = Prepare(Report);

    // 1046.9 units between the margins, 20 for the page footer: the first page
    // loses 60 to the title and the header (48 rows), the next ones 20 (50 rows).
    ASSERT_EQ(Prepared.Pages.size(), 3);
    // Worked from the layout: 1046.9 − 20 − 40 − 20 = 966.9 leaves room for 48 rows of 20 on page
    // 1, and 1046.9 − 20 − 20 = 1006.9 leaves 50 on each later page, so the pages hold rows 1–48,
    // 49–98 and 99–120.
    const QStringList FirstRows{QStringLiteral("1"), QStringLiteral("49"), QStringLiteral("99")};
    const QStringList LastRows{QStringLiteral("48"), QStringLiteral("98"), QStringLiteral("120")};
    for (int Index = 0; Index < 3; ++Index) {
        const QStringList PageTexts = Texts(Prepared.Pages.at(Index));
        // The header repeats on every page, while the title prints only on the first.
        EXPECT_EQ(PageTexts.count(QStringLiteral("序号")), 1) << Index;
        EXPECT_EQ(PageTexts.count(QStringLiteral("标题")), Index == 0 ? 1 : 0) << Index;
        const qsizetype First = PageTexts.indexOf(FirstRows.at(Index));
        ASSERT_GE(First, 0) << Index;
        EXPECT_EQ(PageTexts.at(First + 1), QStringLiteral("行%1").arg(FirstRows.at(Index))) << Index;
        EXPECT_TRUE(PageTexts.contains(LastRows.at(Index))) << Index;
        // The row after the page's last one must be absent, so no row appears twice across a
        // break.
        EXPECT_FALSE(PageTexts.contains(QString::number(LastRows.at(Index).toInt() + 1))) << Index;
        // The footer is the last item on each page, with both tokens filled in: 3 pages in all.
        EXPECT_EQ(PageTexts.last(), QStringLiteral("第 %1 页　　共 3 页").arg(Index + 1));
    }
    // The page footer sits on the bottom margin.
    const auto &Footer = Prepared.Pages.at(1).Items.last();
    // A4's 297 mm less the 10 mm bottom margin puts the footer's lower edge at 287 mm; 10 mm is
    // also the left margin.
    EXPECT_NEAR(Footer.Rect.bottom(), 287 * dsUnitsPerMM, 0.01);
    EXPECT_NEAR(Footer.Rect.left(), 10 * dsUnitsPerMM, 0.01);
}

TEST(ReportPaginator, WrappedTextStretchesTheBandAndItsStretchedNeighbours)
{
    TdsReport Report;
    Report.Pages.append(TablePage(0));
    // 86 units inside the gaps hold 7 characters of 12: 20 characters take 3 lines.
    Report.Pages[0].Records = {{QStringLiteral("一二三四五六七八九十一二三四五六七八九十")}, {QStringLiteral("短")}};
    auto &Master = Report.Pages[0].Band(bkMasterData);
    // A cell without Stretch in the same band, which must keep its own height of 20 while the band
    // grows.
    TdsReportElement Fixed = Text(QStringLiteral("定"), 130, 40, 20);
    Master.Add(Fixed);
    const TdsPreparedPage Page = Prepare(Report).Pages.at(0);

    const auto *Line1 = FindItem(Page, QStringLiteral("1"));
    const auto *Line2 = FindItem(Page, QStringLiteral("2"));
    ASSERT_TRUE(Line1 && Line2);
    // 86 / 12 gives 7 characters a line, so 20 characters need 3 lines of 12 plus 2, which is 38
    // units; the stretched line-number cell takes that height as well.
    EXPECT_DOUBLE_EQ(Line1->Rect.height(), 3 * 12 + 2); // took the wrapped cell's height
    // The second row starts right below the grown first row, not 20 below the first row's top.
    EXPECT_DOUBLE_EQ(Line2->Rect.top() - Line1->Rect.top(), 38);
    EXPECT_DOUBLE_EQ(Line2->Rect.height(), 20); // a short row keeps the band's height
    EXPECT_DOUBLE_EQ(FindItem(Page, QStringLiteral("定"))->Rect.height(), 20);
}

TEST(ReportPaginator, ColumnHeaderNeverEndsAPageAloneAndFollowsTotalsOntoTheirPage)
{
    // 48 rows fill the first page exactly: the totals go to page 2 under the header.
    TdsReport Report;
    // Worked: 60 + 48 × 20 + 20 = 1040 fits within 1046.9, but the 20-unit totals band would bring
    // it to 1060, so the totals break to page 2.
    Report.Pages.append(TablePage(48));
    auto &Footer = Report.Pages[0].Band(bkFooter);
    Footer.Height = 20;
    Footer.Add(Text(QStringLiteral("合计"), 0, 40, 20));
    TdsPreparedReport Prepared = Prepare(Report);
    ASSERT_EQ(Prepared.Pages.size(), 2);
    // Page 2 opens with the header's two cells and then the totals, with no data row between them.
    EXPECT_EQ(Texts(Prepared.Pages.at(1)).mid(0, 3),
              (QStringList{QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("合计")}));

    // A title that leaves no room for the first row moves the header with it.
    Report.Pages[0].Band(bkReportTitle).Height = 1046.9 - 20 - 30;
    // The totals band is emptied, so only the header and the rows are weighed against the space
    // left.
    Report.Pages[0].Band(bkFooter).Elements.clear();
    Report.Pages[0].Band(bkFooter).Height = 0;
    Prepared = Prepare(Report);
    EXPECT_FALSE(Texts(Prepared.Pages.at(0)).contains(QStringLiteral("序号")));
    // The title stays alone on page 1, and page 2 starts with the header rather than a repeated
    // title.
    EXPECT_EQ(Texts(Prepared.Pages.at(1)).first(), QStringLiteral("序号"));
}

TEST(ReportPaginator, AppendedReportsEachCountTheirOwnPages)
{
    TdsReport Form; // one page without bands of data, printed once
    TdsReportPage FormPage;
    FormPage.Band(bkReportTitle).Height = 30;
    FormPage.Band(bkReportTitle).Add(Text(PageInfo, 0, 300, 20));
    Form.Pages.append(FormPage);
    TdsReport List;
    List.Pages.append(TablePage(120));

    // Each Prepare numbers its own report from 1, and Append keeps those numbers: form, form, then
    // the list's three pages of 120 rows make 5.
    TdsPreparedReport Document = Prepare(Form);
    Document.Append(Prepare(Form));
    Document.Append(Prepare(List));
    ASSERT_EQ(Document.Pages.size(), 5);
    // Page index 1 is the second form, still page 1 of 1; index 3 is the list's middle page, page
    // 2 of 3.
    EXPECT_EQ(Texts(Document.Pages.at(1)).last(), QStringLiteral("第 1 页　　共 1 页"));
    EXPECT_EQ(Texts(Document.Pages.at(3)).last(), QStringLiteral("第 2 页　　共 3 页"));
}

TEST(ReportPaginator, PagesOfOneReportNumberOnAndHiddenPagesPrintNothing)
{
    TdsReport Report;
    TdsReportPage Form;
    Form.Band(bkReportTitle).Height = 30;
    Form.Band(bkReportTitle).Add(Text(PageInfo, 0, 300, 20));
    Report.Pages.append(Form);
    // The 60 rows take two pages, 48 and 12, after the form's one page; the hidden copy adds none,
    // so the report counts 3.
    Report.Pages.append(TablePage(60));
    TdsReportPage Hidden = Form;
    Hidden.Visible = false;
    Report.Pages.append(Hidden);
    QList<int> Seen;
    // The hook receives each element before it prints, with a page number counted over the whole
    // report, and its edits to the element reach the prepared page.
    Report.OnBeforePrint = [&Seen](TdsReportElement &Element, int PageNo) {
        if (Element.Text == QStringLiteral("标题")) {
            Seen.append(PageNo);
            Element.Text = QStringLiteral("第%1页的标题").arg(PageNo);
        }
    };
    const TdsPreparedReport Prepared = Prepare(Report);
    ASSERT_EQ(Prepared.Pages.size(), 3);
    EXPECT_EQ(Texts(Prepared.Pages.at(0)).first(), QStringLiteral("第 1 页　　共 3 页"));
    EXPECT_EQ(Texts(Prepared.Pages.at(2)).last(), QStringLiteral("第 3 页　　共 3 页"));
    // The table's title prints only on the table's first page, which is page 2 of the report, so
    // the hook sees it exactly once.
    EXPECT_EQ(Seen, QList<int>{2});
    EXPECT_TRUE(Texts(Prepared.Pages.at(1)).contains(QStringLiteral("第2页的标题")));
}

TEST(ReportPaginator, BoundValuesPrintAsStoredAndMissingValuesEmpty)
{
    TdsReport Report;
    Report.Pages.append(TablePage(0));
    // A value that holds the tokens prints untouched, and the second record, which has no value
    // for binding 0, yields an empty cell.
    Report.Pages[0].Records = {{QStringLiteral("[Page#] [Line#]")}, {}};
    const TdsPreparedPage Page = Prepare(Report).Pages.at(0);
    EXPECT_NE(FindItem(Page, QStringLiteral("[Page#] [Line#]")), nullptr);
    const auto *Line2 = FindItem(Page, QStringLiteral("2"));
    ASSERT_NE(Line2, nullptr);
    // The bound cell is the item emitted right after the line number on the same row.
    EXPECT_TRUE((Line2 + 1)->Text.isEmpty());
}

TEST(ReportRenderer, PdfHoldsTheTextsCellsAndPictureOnEachPagesPaper)
{
    // Skips when the PDF tools used to read the file back are not installed.
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    TdsReport Report;
    TdsReportPage Table = TablePage(60);
    // A3 given as 297 by 420 mm and turned landscape is 420 × 297 mm, which is 1191 × 842 points.
    Table.Paper = {297, 420, poLandscape}; // A3 landscape
    auto &Title = Table.Band(bkReportTitle);
    TdsReportElement Amount;
    Amount.Kind = ekCells;
    // Ten characters (three blanks, the sign and six digits) for ten cells of 19 units, placed 20
    // apart from x = 320.
    Amount.Text = QStringLiteral("   ￥123456");
    for (int Cell = 0; Cell < 10; ++Cell)
        Amount.Cells.append(QRectF(320 + Cell * 20, 5, 19, 19));
    Amount.Frame = fsAll;
    Title.Add(Amount);
    Title.Add(BlackPicture(QRectF(600, 0, 80, 40)));
    Report.Pages.append(Table);

    TdsFontTextMeasurer Measurer;
    // The real font measurer is used here, so layout and rendering agree on the installed faces.
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(Report);
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("table.pdf"));
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, Prepared));

    EXPECT_EQ(PdfPageCount(FileName), Prepared.Pages.size());
    EXPECT_TRUE(PdfPageSize(FileName).startsWith(QStringLiteral("1191 x 842 pts"))); // A3 landscape
    const QString Text = PdfText(FileName);
    for (const auto &Expected : {QStringLiteral("标题"), QStringLiteral("序号"), QStringLiteral("行60"),
                                 QStringLiteral("￥"), QStringLiteral("第 1 页")})
        EXPECT_TRUE(Text.contains(Expected)) << Expected.toStdString() << '\n' << Text.toStdString();

    // The black picture lands centred and square in its place, at 96 dpi one pixel a unit.
    const QImage Image = TdsReportRenderer(Measurer).RenderImage(Prepared.Pages.at(0), 96);
    // Band coordinates start at the margins, 10 mm in from the paper's edge, so the origin is that
    // margin converted to pixels.
    const QPoint Origin(qRound(10 * dsUnitsPerMM), qRound(10 * dsUnitsPerMM));
    // An 80 × 40 space fits the square picture as 40 × 40, centred from 620 to 660, so x = 640 is
    // inside and black and x = 610 lies left of it and is white.
    EXPECT_EQ(qGray(Image.pixel(Origin + QPoint(640, 20))), 0);
    EXPECT_EQ(qGray(Image.pixel(Origin + QPoint(610, 20))), 255);
}

TEST(ReportRenderer, ExportsReplaceALinkAtTheirNameAndLeaveItsTargetAlone)
{
    // The target stands for a file someone else owns; each export is aimed at a link to it and
    // must neither write through the link nor change the target.
    QTemporaryDir Dir;
    const QString Target = Dir.filePath(u"别人的文件"_s);
    QFile Other(Target);
    ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
    Other.write("kept");
    Other.close();
    TdsFontTextMeasurer Measurer;
    const TdsReportRenderer Renderer(Measurer);
    const TdsPreparedReport Report = ThreeNamedPages();
    const struct
    {
        const char *Name;
        std::function<bool(const QString &)> Save;
        QByteArray Starts;
    } Cases[] = {
        {"pdf", [&](const QString &FileName) { return Renderer.SavePdf(FileName, Report); }, "%PDF"},
        {"tiff", [&](const QString &FileName) { return Renderer.SaveTiff(FileName, Report, 50); }, "II*"},
    };
    for (const auto &C : Cases) {
        // One link per case, named pdf or tiff, so the cases do not disturb each other.
        const QString Link = Dir.filePath(QString::fromLatin1(C.Name));
        ASSERT_TRUE(QFile::link(Target, Link));
        ASSERT_TRUE(C.Save(Link)) << C.Name;
        // After the save the name is a plain file holding the format's magic bytes: %PDF, or II*
        // for a little-endian TIFF.
        EXPECT_FALSE(QFileInfo(Link).isSymLink()) << C.Name;
        QFile Written(Link);
        ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(Written.read(4).startsWith(C.Starts)) << C.Name;
        // The target still reads kept, so the export did not write through the link.
        ASSERT_TRUE(Other.open(QIODevice::ReadOnly));
        EXPECT_EQ(Other.readAll(), QByteArray("kept")) << C.Name;
        Other.close();
    }
}

TEST(ReportRenderer, APictureOnSeveralPagesIsHeldInThePdfOnce)
{
    TdsReportPage Form;
    Form.Band(bkReportTitle).Height = 100;
    TdsReportElement Barcode = BlackPicture(QRectF(0, 0, 80, 80));
    Form.Band(bkReportTitle).Add(Barcode);
    // detach gives this copy its own buffer with equal bytes, so the renderer cannot recognise
    // repeats by shared data and must compare contents.
    Barcode.Picture.detach(); // the same bytes, as each copy of a form reads its file anew
    Barcode.Rect = QRectF(100, 0, 80, 80);
    Form.Band(bkReportTitle).Add(Barcode);
    TdsReport Report;
    // Three pages with two drawings each, six in all, must share a single image object.
    Report.Pages = {Form, Form, Form};

    TdsFontTextMeasurer Measurer;
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("copies.pdf"));
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, TdsReportPaginator(Measurer).Prepare(Report)));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Pdf = File.readAll();
    EXPECT_EQ(Pdf.count("/Subtype /Image"), 1);
}

TEST(ReportRenderer, BoldTakesARealBoldFaceOfTheSameStyleAndOutlinesOnlyWhereNoneIsInstalled)
{
    const struct
    {
        const char16_t *Name;
        bool Bold;
        const char *Family; // what the font resolves to
        // True where the renderer draws an outlined stroke instead of choosing a bold face; in
        // that case the QFont is also left not bold.
        bool Emboldened;
    } Cases[] = {
        {u"宋体", false, "AR PL UMing CN", false},
        {u"宋体", true, "Noto Serif CJK SC", false}, // UMing has no bold: its serif substitute's
        {u"SimSun", true, "Noto Serif CJK SC", false},
        {u"楷体", false, "AR PL UKai CN", false},
        {u"楷体", true, "Noto Serif CJK SC", false}, // no Kai bold anywhere: the serif bold
        {u"楷体_GB2312", true, "Noto Serif CJK SC", false},
        {u"AR PL UKai CN", true, "AR PL UKai CN", true}, // no bold face stands for it
        {u"DejaVu Sans", true, "DejaVu Sans", false},    // its own bold face
    };
    for (const auto &C : Cases) {
        const TdsReportFont Font{QString::fromUtf16(C.Name), 15, C.Bold};
        const QFont Made = TdsReportRenderer::MakeFont(Font);
        const QFontInfo Info(Made);
        // QFontInfo reports the face actually matched, so this checks the substitution and not
        // just the requested name.
        EXPECT_EQ(Info.family(), QString::fromLatin1(C.Family)) << Font.Name.toStdString() << ' ' << C.Bold;
        EXPECT_EQ(TdsReportRenderer::Emboldened(Font), C.Emboldened) << Font.Name.toStdString() << ' ' << C.Bold;
        // A QFont is marked bold only when a real bold face is used; an outlined face keeps the
        // regular weight.
        EXPECT_EQ(Made.bold(), C.Bold && !C.Emboldened) << Font.Name.toStdString() << ' ' << C.Bold;
        EXPECT_EQ(Info.bold(), C.Bold && !C.Emboldened) << Font.Name.toStdString() << ' ' << C.Bold;

        // Lines are laid out by the regular face, so a bold title keeps the size its
        // cell was drawn for; the bold glyphs must stay inside those lines.
        const TdsReportFont Large{Font.Name, 100, C.Bold};
        // Size 100 magnifies small overhangs, which makes the ink checks below meaningful.
        const TdsReportRenderer::TLineMetrics Line = TdsReportRenderer::LineMetrics(Large);
        const QFontMetricsF Regular(TdsReportRenderer::MakeFont({Font.Name, 100, false}));
        // Both measures must equal the regular face's exactly, whichever face draws the glyphs.
        EXPECT_DOUBLE_EQ(Line.Ascent, Regular.ascent()) << Font.Name.toStdString();
        EXPECT_DOUBLE_EQ(Line.Descent, Regular.descent()) << Font.Name.toStdString();
        const QRectF Ink = QFontMetricsF(TdsReportRenderer::MakeFont(Large))
                               .tightBoundingRect(u"增值税即征即退申请表Hollinvale退税申请审批表（第1页）"_s);
        // The tight rectangle's top is negative above the baseline, so −top is the ink's height
        // above it; that height must be positive yet within the ascent, and the ink's bottom must
        // lie within the descent.
        EXPECT_GE(-Ink.top(), 0) << Font.Name.toStdString();
        EXPECT_LE(-Ink.top(), Line.Ascent) << Font.Name.toStdString() << ' ' << C.Bold;
        EXPECT_LE(Ink.bottom(), Line.Descent) << Font.Name.toStdString() << ' ' << C.Bold;
    }
}

TEST(ReportRenderer, TextIsFoundAsPrintedInPdfsWrittenAndPrintedToAFile)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    // Characters that the Noto CJK faces draw with the glyph of a radical or another
    // blank; Latin letters and digits, which their shaping draws after a letter with
    // glyphs that their character maps do not reach; a tick box that another face draws.
    const QStringList Texts{u"金额合计"_s,        u"一人日月"_s,        u"见附件第 1 页"_s, u"页　　共"_s,
                            u"Total 12,345.00"_s, u"No.12345"_s,        u"A12"_s,           u"税票号码No.00123456"_s,
                            u"2026年12月"_s,      u"ABC-09 软件V1.2"_s, u"Ⅱ类 x2"_s,        u"0123456789"_s,
                            u"☑销售收入"_s};
    // Each text on its own line in every face the forms print with.
    const TdsReportFont Fonts[] = {
        {u"宋体"_s, 15, false}, {u"宋体"_s, 15, true}, {u"楷体"_s, 15, false}, {u"楷体"_s, 15, true}};
    // 13 texts in each of 4 faces give 52 lines of 20 units, 1040 in all, which fits the 1046.9 of
    // an A4 page, so a single page holds them.
    TdsReportPage Page;
    auto &Title = Page.Band(bkReportTitle);
    QStringList Expected;
    for (const auto &Font : Fonts)
        for (const auto &Value : Texts) {
            TdsReportElement Element = Text(Value, 0, 400, 20);
            // Expected.size() counts the lines added so far, so each element goes 20 units below
            // the one before it.
            Element.Rect.moveTop(20 * double(Expected.size()));
            Element.Font = Font;
            Element.Frame = fsNone;
            Title.Add(Element);
            Expected << Value;
        }
    Title.Height = 20 * double(Expected.size());
    TdsReport Report;
    Report.Pages.append(Page);
    TdsFontTextMeasurer Measurer;
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(Report);
    ASSERT_EQ(Prepared.Pages.size(), 1);
    const TdsReportRenderer Renderer(Measurer);
    QTemporaryDir Dir;
    const QString Written = Dir.filePath(QStringLiteral("written.pdf"));
    ASSERT_TRUE(Renderer.SavePdf(Written, Prepared));
    // Printing through QPrinter to a PDF file takes the Render path, whose output is checked below
    // in the same way as SavePdf's.
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFormat(QPrinter::PdfFormat);
    const QString Printed = Dir.filePath(QStringLiteral("printed.pdf"));
    Printer.setOutputFileName(Printed);
    ASSERT_TRUE(Renderer.Render(Printer, Prepared));

    // pdftotext gives full-width blanks as blanks: blanks are not compared.
    const auto WithoutBlanks = [](QString Text) {
        // \s removes ordinary blanks and line ends; U+3000, the full-width blank, is removed
        // explicitly as well.
        return Text.remove(QRegularExpression(QStringLiteral("\\s"))).remove(QChar(0x3000));
    };
    for (const auto &FileName : {Written, Printed}) {
        QStringList Lines = PdfText(FileName).split(u'\n');
        for (auto &Line : Lines)
            Line = WithoutBlanks(Line);
        // Empty lines between texts are dropped, so each remaining line pairs with exactly one
        // expected text.
        Lines.removeAll(QString());
        ASSERT_EQ(Lines.size(), Expected.size()) << qPrintable(Lines.join(u'\n'));
        for (qsizetype Index = 0; Index < Expected.size(); ++Index)
            EXPECT_EQ(Lines.at(Index).toStdString(), WithoutBlanks(Expected.at(Index)).toStdString())
                << qPrintable(Fonts[Index / Texts.size()].Name) << ' ' << Fonts[Index / Texts.size()].Bold << ' '
                << qPrintable(QFileInfo(FileName).fileName());
    }
}

namespace {

// The report of one page whose title holds Value in each of Fonts, a line of
// Height each, unframed; prepared with the real fonts.
TdsPreparedReport PreparedLines(const QString &Value, QList<TdsReportFont> Fonts, double Width, double Height)
{
    TdsReportPage Page;
    auto &Title = Page.Band(bkReportTitle);
    for (qsizetype Index = 0; Index < Fonts.size(); ++Index) {
        TdsReportElement Element = Text(Value, 0, Width, Height);
        // Line i starts Height × i down the title, and the title is made tall enough to hold all
        // of them.
        Element.Rect.moveTop(Height * double(Index));
        Element.Font = Fonts.at(Index);
        Element.Frame = fsNone;
        Title.Add(Element);
    }
    Title.Height = Height * double(Fonts.size());
    TdsReport Report;
    Report.Pages.append(Page);
    TdsFontTextMeasurer Measurer;
    return TdsReportPaginator(Measurer).Prepare(Report);
}

// pdftotext's lines, blanks within them made single, empty ones left out.
QStringList PdfLines(const QString &FileName)
{
    // simplified trims both ends and folds each run of blanks into one space, so a tab read back
    // as several blanks compares as one.
    QStringList Lines;
    for (const QString &Line : PdfText(FileName).split(u'\n'))
        if (!Line.simplified().isEmpty())
            Lines << Line.simplified();
    return Lines;
}

} // namespace

TEST(ReportRenderer, AGlyphSharedByAnIdeographAndItsRadicalReadsAsTheIdeograph)
{
    // qpdf is needed for QpdfFindsNoFault, in addition to the poppler tools that read the text.
    if (!HasPdfTools() || QStandardPaths::findExecutable(u"qpdf"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    // The Noto CJK faces draw the radicals ⾦ and ⼀ with the glyphs of 金 and 一.
    const TdsReportFont Fonts[] = {{u"宋体"_s, 15, false}, {u"Noto Serif CJK SC"_s, 15, false}, {u"宋体"_s, 15, true}};
    QTemporaryDir Dir;
    // Each value holds the radicals and their ideographs in both orders, so whichever one the PDF
    // meets first for a shared glyph, the other must still read correctly.
    for (const QString &Value : {u"⾦额金额⼀一"_s, u"金额⾦额一⼀"_s})
        for (const auto &Font : Fonts) {
            const QString Trace = Value + u' ' + Font.Name + (Font.Bold ? u" bold"_s : QString());
            const QString FileName = Dir.filePath(u"shared.pdf"_s);
            ASSERT_TRUE(
                TdsReportRenderer(TdsFontTextMeasurer()).SavePdf(FileName, PreparedLines(Value, {Font}, 400, 20)));
            QString Report;
            EXPECT_TRUE(QpdfFindsNoFault(FileName, &Report)) << qPrintable(Trace) << '\n' << qPrintable(Report);
            const QString Read = PdfLines(FileName).value(0);
            // The text read back must keep one character for each drawn one, or the index-by-index
            // comparison below would misalign.
            ASSERT_EQ(Read.size(), Value.size()) << qPrintable(Trace) << ": " << qPrintable(Read);
            // A radical may read as its ideograph; an ideograph never reads as a radical.
            for (qsizetype Index = 0; Index < Value.size(); ++Index) {
                const QString Drawn = Value.mid(Index, 1);
                // NFKC maps a Kangxi radical to its ideograph while leaving an ideograph
                // unchanged, so Drawn != Normal marks a radical.
                const QString Normal = Drawn.normalized(QString::NormalizationForm_KC);
                const QString Got = Read.mid(Index, 1);
                EXPECT_TRUE(Got == Drawn || (Drawn != Normal && Got == Normal))
                    << qPrintable(Trace) << ": " << qPrintable(Read);
            }
        }
}

TEST(ReportRenderer, ATabPrintsAsABlankInsideItsField)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    // The tab sits between 制表 and 软件甲; it must come out as a single blank, which pdftotext reads
    // as a space.
    const QString Value = u"制表\t软件甲"_s;
    const QList<TdsReportFont> Fonts{{u"宋体"_s, 15, false}, {u"宋体"_s, 15, true}};
    const TdsPreparedReport Prepared = PreparedLines(Value, Fonts, 200, 30);
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"tab.pdf"_s);
    TdsFontTextMeasurer Measurer;
    ASSERT_TRUE(TdsReportRenderer(Measurer).SavePdf(FileName, Prepared));
    EXPECT_EQ(PdfLines(FileName), (QStringList{u"制表 软件甲"_s, u"制表 软件甲"_s}));
    // No word the PDF tools read may fall outside its element's cell.
    EXPECT_EQ(WordsOutsideTheirCells(Prepared, PdfWords(FileName)), QStringList());

    // At 96 dots an inch a pixel is a layout unit: all ink lies in the fields,
    // and each field's reaches past "制表 软件", so 甲 is drawn there.
    ASSERT_TRUE(PdfRendersToPng(FileName, Dir.filePath(u"tab"_s), 96));
    const QImage Page(Dir.filePath(u"tab-1.png"_s));
    ASSERT_FALSE(Page.isNull());
    const QList<TdsReportElement> &Items = Prepared.Pages.at(0).Items;
    // Rightmost[i] holds the largest x of dark ink inside item i, or −1 while none has been found;
    // Stray counts dark pixels that fall in no item.
    QList<int> Rightmost(Items.size(), -1);
    int Stray = 0;
    for (int Y = 0; Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X) {
            // Pixels at 128 or lighter count as paper.
            if (qGray(Page.pixel(X, Y)) >= 128)
                continue;
            qsizetype Field = 0;
            // Each rect is grown by 2 on every side so antialiased edges still count; the first
            // matching item takes the pixel.
            while (Field < Items.size() && !Items.at(Field).Rect.adjusted(-2, -2, 2, 2).contains(X, Y))
                ++Field;
            if (Field == Items.size())
                ++Stray;
            else
                Rightmost[Field] = std::max(Rightmost[Field], X);
        }
    EXPECT_EQ(Stray, 0);
    // PreparedLines adds one item per font in order, so Field also indexes Fonts; ink reaching
    // past left plus the width of 制表 软件 means 甲 was drawn on that line inside its field.
    for (qsizetype Field = 0; Field < Items.size(); ++Field)
        EXPECT_GT(Rightmost[Field], Items.at(Field).Rect.left() + Measurer.TextWidth(u"制表 软件", Fonts.at(Field)))
            << Field;
}

TEST(ReportRenderer, TiffPagesHoldThePagesPixelsThresholdedAtMidGrey)
{
    // Widths of 300 dpi pages that end inside a byte and on a byte's end.
    for (const double WidthMM : {100.3, 67.73}) {
        TdsReport Report;
        TdsReportPage Page;
        Page.Paper = {WidthMM, 40, poPortrait};
        // 2 mm margins on 40 mm paper leave 36 mm, about 136 units, for the 100-unit title.
        Page.MarginLeft = Page.MarginTop = Page.MarginRight = Page.MarginBottom = 2;
        auto &Title = Page.Band(bkReportTitle);
        Title.Height = 100;
        TdsReportElement Heading = Text(QStringLiteral("增值税即征即退申请表 ABC 123"), 0, Page.UsableWidth(), 40);
        Heading.Font.Bold = true;
        Title.Add(Heading);
        Title.Add(Text(QStringLiteral("仟佰拾万仟佰拾元角分"), 20, 200, 30));
        Report.Pages.append(Page);
        // Adding the same page twice checks that the second TIFF directory is written as fully as
        // the first.
        Report.Pages.append(Page);

        TdsFontTextMeasurer Measurer;
        const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(Report);
        ASSERT_EQ(Prepared.Pages.size(), 2);
        const TdsReportRenderer Renderer(Measurer);
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("pages.tif"));
        ASSERT_TRUE(Renderer.SaveTiff(FileName, Prepared));

        // The greyscale rendering at the TIFF's resolution is the reference; both pages are
        // compared against page 0's rendering, since the pages are identical.
        const QImage Grey =
            Renderer.RenderImage(Prepared.Pages.at(0), TdsReportRenderer::TiffDpi, QImage::Format_Grayscale8);
        TIFF *Tiff = TIFFOpen(QFile::encodeName(FileName).constData(), "r");
        ASSERT_NE(Tiff, nullptr);
        for (int PageNo = 0; PageNo < 2; ++PageNo) {
            // TIFFSetDirectory returns 1 on success; directory N holds page N.
            ASSERT_EQ(TIFFSetDirectory(Tiff, tdir_t(PageNo)), 1);
            uint32_t Width = 0, Height = 0;
            uint16_t Bits = 0, Photometric = 0;
            TIFFGetField(Tiff, TIFFTAG_IMAGEWIDTH, &Width);
            TIFFGetField(Tiff, TIFFTAG_IMAGELENGTH, &Height);
            TIFFGetField(Tiff, TIFFTAG_BITSPERSAMPLE, &Bits);
            TIFFGetField(Tiff, TIFFTAG_PHOTOMETRIC, &Photometric);
            ASSERT_EQ(QSize(int(Width), int(Height)), Grey.size()) << WidthMM;
            EXPECT_EQ(Bits, 1);
            // Min-is-white means a set bit is black ink.
            EXPECT_EQ(Photometric, PHOTOMETRIC_MINISWHITE);
            // TIFFScanlineSize gives the packed bytes of one row, rounded up to whole bytes when
            // the width ends inside a byte.
            QByteArray Line(TIFFScanlineSize(Tiff), 0);
            int Ink = 0, Wrong = 0;
            for (uint32_t Row = 0; Row < Height; ++Row) {
                ASSERT_EQ(TIFFReadScanline(Tiff, Line.data(), Row, 0), 1);
                const uchar *Expected = Grey.constScanLine(int(Row));
                for (uint32_t X = 0; X < Width; ++X) {
                    // Bits are packed most significant first: pixel X is bit 7 − X % 8 of byte X /
                    // 8, so X = 9 is bit 6 of byte 1.
                    const bool IsInk = (uchar(Line.at(X / 8)) >> (7 - X % 8)) & 1;
                    Ink += IsInk;
                    // A pixel is wrong when its TIFF bit disagrees with whether the reference is
                    // darker than 128, the mid-grey threshold.
                    Wrong += IsInk != (Expected[X] < 128);
                }
            }
            EXPECT_EQ(Wrong, 0) << WidthMM << " page " << PageNo;
            // Requiring more than 1000 ink pixels keeps a blank page from passing as a match.
            EXPECT_GT(Ink, 1000) << WidthMM << " page " << PageNo;
        }
        TIFFClose(Tiff);
    }
}
