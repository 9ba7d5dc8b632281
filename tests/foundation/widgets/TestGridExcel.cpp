/*
 * Tests exporting a grid to Excel and importing it back through TdsGridExcel. ExportPlan turns the
 * grid's shown rows and columns, its formats and its totals into a plan, which the first tests
 * check without touching files. The GridExcelRun tests then run ExportToExcel and ImportFromExcel
 * in a temporary folder. TScriptedDialogs answers the message and file dialogs from a script, and
 * TRecordingHost records the busy-window calls and lets a test run code wherever a run pumps
 * events. Import workbooks are written by Python scripts, so those tests need
 * REQUIRE_PYTHON_SPREADSHEETS. The last tests run through TdsGrid and the real busy window.
 */
#include "TScriptedDialogs.h"
#include "TSpreadsheetFiles.h"
#include "UdsBusyForm.h"
#include "UdsEncoding.h"
#include "UdsResultTable.h"
#include "UdsSysUtils.h"
#include "dsGrid.h"
#include "dsGridExcel.h"
#include "dsGridExcelHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QString U(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Columns 2..6: 名称 text, 数量 integer, 金额 currency, 日期 date, 单价 float shown as money.
void AddSampleColumns(TdsGridCore &Grid)
{
    // The five columns become data columns 2 to 6, after the check column. Column 6's money
    // display format makes this float column export as currency.
    Grid.AddColumn(U("MC"), U("名称"), 90, dyString);
    Grid.AddColumn(U("SL"), U("数量"), 90, dyInteger);
    Grid.AddColumn(U("JE"), U("金额"), 90, dyCurrency);
    Grid.AddColumn(U("RQ"), U("日期"), 90, dyDate);
    Grid.AddColumn(U("DJ"), U("单价"), 90, dyFloat);
    Grid.Col(6).DisplayFormat = U("￥#,##0.00");
    Grid.ColumnsChanged();
}

void AddRows(TdsGridCore &Grid, const QList<QStringList> &Rows)
{
    for (const QStringList &Texts : Rows) {
        // Each row is added by growing the grid by one and writing its tick as "0". Texts fill
        // from column 2, and cells past the given texts stay empty.
        Grid.SetRows(Grid.Rows() + 1);
        Grid.SetCell(1, Grid.Rows(), U("0"));
        for (int Col = 0; Col < Texts.size(); ++Col)
            Grid.SetCell(Col + 2, Grid.Rows(), Texts[Col]);
    }
}

void AddSampleRows(TdsGridCore &Grid)
{
    AddRows(Grid,
            {{U("软件甲"), U("3"), U("100.5"), U("2024-01-05"), U("1.5")},
             {U("软件乙"), U("1"), U("20"), U("2024-02-01"), U("2")},
             {U("软件丙"), U("2"), U("7.25"), U(""), U("3")}});
}

class TSampleGrid : public TdsGridCore
{
public:
    TSampleGrid() { AddSampleColumns(*this); }
    void AddRows(const QList<QStringList> &Rows) { ::AddRows(*this, Rows); }
    void AddSampleRows() { ::AddSampleRows(*this); }
    // Reads a data column in data-row order, not display order.
    QStringList ColumnTexts(int DataCol) const
    {
        QStringList Texts;
        for (int Row = 1; Row <= Rows(); ++Row)
            Texts << Cell(DataCol, Row);
        return Texts;
    }
};

class TRecordingHost : public TdsGridExcelHost
{
public:
    // Holds each busy, progress and hide call as text with its two numbers, so a test can compare
    // the whole sequence.
    QStringList Calls;
    QStringList Opened;
    int Progress = 0;
    QString Output;
    std::function<void()> OnPump;

    void ShowBusy(int Kind, int Suffix, const QString &Text) override
    {
        Calls << QStringLiteral("busy %1 %2 %3").arg(Kind).arg(Suffix).arg(Text);
    }
    void ShowProgress(int Kind, int Suffix, const QString &Text) override
    {
        Calls << QStringLiteral("progress %1 %2 %3").arg(Kind).arg(Suffix).arg(Text);
    }
    void SetProgress(int Position) override { Progress = Position; }
    void HideBusy() override { Calls << QStringLiteral("hide"); }
    // Called wherever a run pumps events; OnPump lets a test start nested runs or process events
    // at exactly those points.
    void ProcessMessages() override
    {
        if (OnPump)
            OnPump();
    }
    void OpenFile(const QString &FileName) override { Opened << FileName; }
    // Output is the folder under which the import writes its result file.
    QString OutputDir() const override { return Output; }
};

QStringList Headings(const TdsExportPlan &Plan)
{
    QStringList Texts;
    for (const TdsExportColumn &Column : Plan.Columns)
        Texts << Column.Heading;
    return Texts;
}

QStringList FirstTexts(const TdsExportPlan &Plan)
{
    QStringList Texts;
    for (const QStringList &Row : Plan.Rows)
        Texts << (Row.isEmpty() ? QStringLiteral("-") : Row.first());
    return Texts;
}

TEST(GridExportPlan, RowsAndColumnsAsShown)
{
    const struct
    {
        const char *Name;
        std::function<void(TSampleGrid &)> Setup;
        QStringList Headings;
        QStringList Rows;
    } Cases[] = {
        {"all rows in display order after a sort",
         [](TSampleGrid &G) { G.SortByColumn(3, 0); },
         {U("名称"), U("数量"), U("金额"), U("日期"), U("单价")},
         {U("软件乙"), U("软件丙"), U("软件甲")}},
        {"ticks count only while the check column shows",
         [](TSampleGrid &G) { G.SetCell(1, 2, U("1")); },
         {U("名称"), U("数量"), U("金额"), U("日期"), U("单价")},
         {U("软件甲"), U("软件乙"), U("软件丙")}},
        {"the ticked rows in display order",
         [](TSampleGrid &G) {
             // Rows 1 and 3 are ticked and then sorted by quantity, so 软件丙 (2) comes before 软件甲
             // (3).
             G.SetCheckColumnVisible(true);
             G.SetCell(1, 1, U("1"));
             G.SetCell(1, 3, U("1"));
             G.SortByColumn(3, 0);
         },
         {U("名称"), U("数量"), U("金额"), U("日期"), U("单价")},
         {U("软件丙"), U("软件甲")}},
        {"moved and hidden columns",
         [](TSampleGrid &G) {
             // Date column 5, moved to position 2, leads the headings, and hidden column 3 is left
             // out.
             G.SetDisplayCol(5, 2);
             G.SetColVisible(3, false);
         },
         {U("日期"), U("名称"), U("金额"), U("单价")},
         {U("2024-01-05"), U("2024-02-01"), U("")}},
        {"no columns",
         [](TSampleGrid &G) {
             // With every data column hidden, each row is still exported, as an empty list.
             for (int Col = 2; Col <= G.Cols(); ++Col)
                 G.SetColVisible(Col, false);
         },
         {},
         {U("-"), U("-"), U("-")}},
    };
    // Each case sets up a fresh sample grid. The plan's headings and first cells must follow
    // display order and hold only shown columns and, while the check column is visible, only
    // ticked rows.
    for (const auto &C : Cases) {
        TSampleGrid Grid;
        Grid.AddSampleRows();
        C.Setup(Grid);
        const TdsExportPlan Plan = TdsGridExcel::ExportPlan(Grid);
        EXPECT_EQ(Headings(Plan), C.Headings) << C.Name;
        EXPECT_EQ(FirstTexts(Plan), C.Rows) << C.Name;
        // No case turns the total band on, so no plan has totals.
        EXPECT_FALSE(Plan.HasTotals) << C.Name;
    }
}

TEST(GridExportPlan, FormatsByDataType)
{
    TSampleGrid Grid;
    Grid.AddColumn(U("SJ"), U("时间"), 90, dyDateTime);
    Grid.AddColumn(U("ZS"), U("整数金额"), 90, dyInteger);
    Grid.Col(8).DisplayFormat = U("￥#,##0");
    Grid.AddColumn(U("BL"), U("比例"), 90, dyFloat);
    Grid.Col(9).DisplayFormat = U("0.00");
    // The expected formats for columns 2 to 9. The money display format makes both float column 6
    // and integer column 8 currency, while "0.00" leaves float column 9 general, and date-time
    // stays general.
    const TdsExportFormat Expected[] = {efText,     efGeneral, efCurrency, efDate,
                                        efCurrency, efGeneral, efCurrency, efGeneral};
    for (int Col = 2; Col <= Grid.Cols(); ++Col)
        EXPECT_EQ(TdsGridExcel::ExportFormat(Grid, Col), Expected[Col - 2]) << Grid.Col(Col).Heading.toStdString();
    // The title and orientation are taken over from the report options.
    Grid.ReportOptions.Title = U("清单");
    Grid.ReportOptions.Orientation = poLandscape;
    const TdsExportPlan Plan = TdsGridExcel::ExportPlan(Grid);
    EXPECT_EQ(Plan.Title, U("清单"));
    EXPECT_EQ(Plan.Orientation, poLandscape);
}

TEST(GridExportPlan, TotalsPerOperation)
{
    // A count goes in as text and keeps its alignment, while a sum and an average come as numbers.
    // Without the check column all three rows count: the sum is 100.5 + 20 + 7.25 = 127.75 and the
    // average is (1.5 + 2 + 3) / 3. With it, only ticked rows 1 and 3 count: 100.5 + 7.25 = 107.75
    // and (1.5 + 3) / 2 = 2.25.
    const struct
    {
        bool CheckShown;
        const char *CountText;
        double Sum;
        double AvgColumn;
    } Cases[] = {
        {false, "3", 127.75, 6.5 / 3}, // over all rows, each operation its own
        {true, "2", 107.75, 2.25},     // over the ticked rows, as the total band shows them
    };
    for (const auto &C : Cases) {
        TSampleGrid Grid;
        Grid.AddSampleRows();
        Grid.SetCheckColumnVisible(C.CheckShown);
        Grid.SetCell(1, 1, U("1"));
        Grid.SetCell(1, 3, U("1"));
        Grid.Col(3).GroupSummaryOp = gsoCount;
        Grid.Col(3).TotalAlignment = taRightJustify;
        Grid.Col(4).GroupSummaryOp = gsoSum;
        Grid.Col(6).GroupSummaryOp = gsoAvg;
        Grid.ColumnsChanged();
        Grid.SetTotalBandOn(true);
        Grid.SetTotalBandSummary(U("合计"));

        const TdsExportPlan Plan = TdsGridExcel::ExportPlan(Grid);
        ASSERT_TRUE(Plan.HasTotals);
        EXPECT_EQ(Plan.TotalSummary, U("合计"));
        // There is one total per exported column. The name column has no operation, so its entry
        // is empty and has no alignment.
        ASSERT_EQ(Plan.Totals.size(), 5);
        EXPECT_FALSE(Plan.Totals[0].IsNumber);
        EXPECT_EQ(Plan.Totals[0].Text, QString());
        EXPECT_EQ(Plan.Totals[0].Align, std::nullopt);
        EXPECT_FALSE(Plan.Totals[1].IsNumber);
        EXPECT_EQ(Plan.Totals[1].Text, U(C.CountText));
        EXPECT_EQ(Plan.Totals[1].Align, taRightJustify);
        EXPECT_TRUE(Plan.Totals[2].IsNumber);
        EXPECT_DOUBLE_EQ(Plan.Totals[2].Number, C.Sum);
        EXPECT_TRUE(Plan.Totals[4].IsNumber);
        EXPECT_DOUBLE_EQ(Plan.Totals[4].Number, C.AvgColumn);
    }
}

class GridExcelRun : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the grid and host go before the scripted dialogs
    // and the temporary folder.
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    TRecordingHost Host;
    TSampleGrid Grid;

    void SetUp() override
    {
        // Each test gets its own output folder, which the host reports as the place for result
        // files.
        QDir(Dir.path()).mkpath(U("output"));
        Host.Output = Path("output");
    }
    QString Path(const char *Name) const { return Dir.filePath(U(Name)); }
    // The result file sits in a Temp folder under the given folder.
    QString ResultIn(const char *Folder) const { return Path(Folder) + U("/Temp/ImportResult.txt"); }
    static QByteArray Contents(const QString &FileName)
    {
        QFile File(FileName);
        // A file that cannot be opened reads as empty bytes, so a missing file does not compare
        // equal to any written content.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    static void Put(const QString &FileName, const QByteArray &Bytes)
    {
        // Creates any missing parent folders first, so a test can place a file anywhere under the
        // temporary folder.
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
};

TEST_F(GridExcelRun, ExportRefusesWithoutRowsOrTicks)
{
    // An empty grid, and then a grid whose check column shows with nothing ticked, must each be
    // refused with a warning before any file dialog opens.
    TdsGridExcel::ExportToExcel(Grid, Host);
    Grid.AddSampleRows();
    Grid.SetCheckColumnVisible(true);
    TdsGridExcel::ExportToExcel(Grid, Host);
    EXPECT_EQ(Dialogs.Texts(), (QStringList{U("没有数据可供导出！"), U("请复选要导出的行！")}));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_TRUE(Dialogs.FileDialogFilters.isEmpty());

    Grid.SetCheckColumnVisible(false);
    // No file name is scripted, so the save dialog returns nothing. The run must then stop without
    // a message and without any busy-window call.
    TdsGridExcel::ExportToExcel(Grid, Host); // the save dialog cancelled
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{U("Microsoft Excel 文件(*.xlsx)")});
    EXPECT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Host.Calls.isEmpty());
}

TEST_F(GridExcelRun, ExportWritesXlsxAndAsksBeforeReplacing)
{
    Grid.AddSampleRows();
    // A name ending in .xls is written as .xlsx, and nothing is created under the name as typed.
    Dialogs.FileNames = {Path("out.xls")};
    TdsGridExcel::ExportToExcel(Grid, Host);
    const QString Written = Path("out.xlsx");
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("数据成功导出到“") + Written + U("”！")});
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    EXPECT_EQ(Host.Calls, (QStringList{U("busy 4 2 正在将数据导出到“Excel”"), U("hide")}));
    // The first data row's name is read back from cell (3, 2) of the written sheet.
    EXPECT_EQ(TdsExcelUtils::ReadFirstSheet(Written).Cell(3, 2), U("软件甲"));
    EXPECT_FALSE(QFile::exists(Path("out.xls")));

    const QByteArray First = Contents(Written);
    Grid.SetCell(2, 1, U("改过"));
    Dialogs.Shown.clear();
    // A name without an extension also gets .xlsx. That file now exists, so the run asks first,
    // and No must leave it byte for byte as it was.
    Dialogs.FileNames = {Path("out")};
    Dialogs.Answers = {IDNO};
    TdsGridExcel::ExportToExcel(Grid, Host);
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("目标文件“out.xlsx”已经存在，是否将其覆盖？")});
    EXPECT_TRUE(Dialogs.Shown[0].Question);
    EXPECT_EQ(Contents(Written), First);

    Dialogs.FileNames = {Written};
    Dialogs.Answers = {IDYES};
    // Yes overwrites the file with the changed cell.
    TdsGridExcel::ExportToExcel(Grid, Host);
    EXPECT_EQ(TdsExcelUtils::ReadFirstSheet(Written).Cell(3, 2), U("改过"));
}

TEST_F(GridExcelRun, FailedExportShowsNoSuccess)
{
    Grid.AddSampleRows();
    // The missing folder makes the write fail. The error names only the file, and the busy window
    // is still hidden afterwards.
    Dialogs.FileNames = {Path("missing/out.xlsx")};
    TdsGridExcel::ExportToExcel(Grid, Host);
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("无法写入文件“out.xlsx”，请确认该文件夹可以写入并且磁盘空间足够！")});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
    EXPECT_EQ(Host.Calls.last(), U("hide"));
}

TEST_F(GridExcelRun, ARunCannotStartAnotherOnTheSameGrid)
{
    Grid.AddSampleRows();
    int Nested = 0;
    // The pump runs once, before the import's open dialog. The nested export and import on the
    // same grid must show nothing and open no dialog, because a run is already under way.
    Host.OnPump = [&] {
        ++Nested;
        TdsGridExcel::ExportToExcel(Grid, Host);
        TdsGridExcel::ImportFromExcel(Grid, Host);
    };
    TdsGridExcel::ImportFromExcel(Grid, Host); // pumps before its open dialog, then is cancelled
    EXPECT_EQ(Nested, 1);
    // Only the outer run's open dialog appears, and it offers both .xls and .xlsx.
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{U("Microsoft Excel 文件(*.xls *.xlsx)")});
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

// Writes the sheet the import tests read. Headings are in row 2 from column B, the first padded
// with spaces. Three data rows follow, with an empty date and a boolean. An empty row 6 ends the
// data before row 7, a cell in column H lies past the five columns, and a second sheet is not
// read.
const char *const ImportWorkbook = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "标题"
for i, h in enumerate([" 名称 ", "数量", "金额", "日期", "单价"]):
    ws.cell(2, 2 + i, h)
rows = [["软件丁", 12345, 99.5, datetime.date(2024, 3, 1), 1.25],
        ["软件戊", 7, 0.1, datetime.date(2024, 3, 2), 2],
        ["软件己", 1, 1, None, True]]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is not None:
            ws.cell(3 + r, 2 + c, v)
ws.cell(7, 2, "空行之后不导入")
ws.cell(3, 8, "右边的列不看")
wb.create_sheet("第二页")["B3"] = "不读"
wb.save(sys.argv[1])
)PY";

TEST_F(GridExcelRun, ImportAppendsRowsAndClearsTicks)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    // An old result file is placed first, to see whether the import touches it.
    Put(ResultIn("output"), "old");
    Grid.SetCheckColumnVisible(true);
    // A ticked row already in the grid shows that imported rows are appended and that ticks are
    // cleared on all rows.
    Grid.AddRows({{U("原有")}});
    Grid.SetCell(1, 1, U("1"));
    QList<int> Imported;
    int After = 0;
    Grid.OnDataRowImported = [&](int Row, QString &) { Imported << Row; };
    Grid.AfterDataImported = [&] { ++After; };

    TdsGridExcel::ImportFromExcel(Grid, Host, File);
    // Numbers come in as plain text (12345, 0.1, and 1 for an integer-valued cell). Dates come as
    // year-month-day, the missing cell as empty text and the boolean as TRUE.
    EXPECT_EQ(Grid.ColumnTexts(2), (QStringList{U("原有"), U("软件丁"), U("软件戊"), U("软件己")}));
    EXPECT_EQ(Grid.ColumnTexts(3), (QStringList{U(""), U("12345"), U("7"), U("1")}));
    EXPECT_EQ(Grid.ColumnTexts(4), (QStringList{U(""), U("99.5"), U("0.1"), U("1")}));
    EXPECT_EQ(Grid.ColumnTexts(5), (QStringList{U(""), U("2024-03-01"), U("2024-03-02"), U("")}));
    EXPECT_EQ(Grid.ColumnTexts(6), (QStringList{U(""), U("1.25"), U("2"), U("TRUE")}));
    EXPECT_EQ(Grid.ColumnTexts(1), (QStringList{U("0"), U("0"), U("0"), U("0")}));
    // The new rows are data rows 2 to 4, each handed to the row handler, and the after-import
    // handler runs once.
    EXPECT_EQ(Imported, (QList<int>{2, 3, 4}));
    EXPECT_EQ(After, 1);
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("共3条数据，导入成功3条，失败0条！")});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkInformation);
    // The expected busy calls are counting rows, a progress window for the rows that ends at 100,
    // releasing resources, and then hide.
    EXPECT_EQ(Host.Calls,
              (QStringList{U("busy 1 2 正在计算有效数据行数"), U("progress 0 2 正在批量导入数据"),
                           U("busy 0 1 正在释放创建的Excel资源"), U("hide")}));
    EXPECT_EQ(Host.Progress, 100);
    EXPECT_EQ(Contents(ResultIn("output")), QByteArray("old")); // nothing refused: left alone
    EXPECT_TRUE(Host.Opened.isEmpty());
}

TEST_F(GridExcelRun, RefusedRowsGoToTheResultFile)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    Put(ResultIn("output"), "old");
    // Rows whose quantity is not 12345 are refused by setting the handler's Error text.
    Grid.OnDataRowImported = [&](int Row, QString &Error) {
        if (Grid.Cell(3, Row) != U("12345"))
            Error = U("数量不对€");
    };
    TdsGridExcel::ImportFromExcel(Grid, Host, File);
    // Refused rows are taken out of the grid again, so only 软件丁 stays.
    EXPECT_EQ(Grid.ColumnTexts(2), QStringList{U("软件丁")});
    // The result file is replaced with each refused row's cells, tab-separated, with its reason
    // last. Lines end in CRLF, and the text is encoded in GB18030.
    EXPECT_EQ(
        Contents(ResultIn("output")),
        TdsEncoding::ToGB18030(U("软件戊\t7\t0.1\t2024-03-02\t2\t数量不对€\r\n软件己\t1\t1\t\tTRUE\t数量不对€\r\n")));
    EXPECT_EQ(Dialogs.Texts(),
              QStringList{U("共3条数据，导入成功1条，失败2条！\n失败的数据及原因见“") + ResultIn("output") + U("”。")});
    // With refusals the summary becomes an error that names the result file, and the host is then
    // asked to open that file.
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
    EXPECT_EQ(Host.Opened, QStringList{ResultIn("output")});
}

TEST_F(GridExcelRun, ALinkPlacedAtTheResultFileIsReplacedNotWrittenThrough)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    // Places a file outside the output folder and a symbolic link to it where the result file
    // goes.
    Put(Path("elsewhere/victim.txt"), "not the import's");
    QDir().mkpath(QFileInfo(ResultIn("output")).absolutePath());
    ASSERT_TRUE(QFile::link(Path("elsewhere/victim.txt"), ResultIn("output")));
    Grid.OnDataRowImported = [](int, QString &Error) { Error = U("拒绝"); };
    TdsGridExcel::ImportFromExcel(Grid, Host, File);
    // The linked-to file keeps its content, and the link is replaced by a regular file that holds
    // the refusals.
    EXPECT_EQ(Contents(Path("elsewhere/victim.txt")), "not the import's");
    EXPECT_FALSE(QFileInfo(ResultIn("output")).isSymLink());
    EXPECT_TRUE(Contents(ResultIn("output")).contains(TdsEncoding::ToGB18030(U("拒绝"))));
    EXPECT_EQ(Host.Opened, QStringList{ResultIn("output")});
}

TEST_F(GridExcelRun, AResultFileThatCannotBeWrittenInTheOutputFolderIsToldWithTheReason)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    Grid.OnDataRowImported = [](int, QString &Error) { Error = U("拒绝"); };
    // Each case blocks the result file in its own way: a file where the output folder should be,
    // or a folder where the file should be. The message must name the full path, followed by the
    // case's reason text.
    const struct
    {
        const char *Name;
        std::function<void()> Block;
        const char *Reason;
    } Cases[] = {
        {"a file where the output folder should be",
         [this] {
             Put(Path("output-file"), "a file, not a folder");
             Host.Output = Path("output-file");
         },
         "无法建立文件夹"},
        {"a folder where the result file should be",
         [this] { QDir(Path("output")).mkpath(U("Temp/ImportResult.txt")); }, ""},
    };
    for (const auto &C : Cases) {
        // Host.Output is reset before each Block, since the first case points it elsewhere.
        Host.Output = Path("output");
        C.Block();
        Host.Opened.clear();
        Dialogs.Shown.clear();
        TdsGridExcel::ImportFromExcel(Grid, Host, File);
        const QString Expected = Host.Output + U("/Temp/ImportResult.txt");
        EXPECT_TRUE(Host.Opened.isEmpty()) << C.Name;
        // Both the counts and the write error are shown, and no result file is opened.
        ASSERT_EQ(Dialogs.Texts().size(), 2) << C.Name;
        EXPECT_EQ(Dialogs.Texts()[0], U("共3条数据，导入成功0条，失败3条！")) << C.Name;
        EXPECT_TRUE(Dialogs.Texts()[1].startsWith(U("无法写入导入结果文件“") + Expected + U("”：") + U(C.Reason)))
            << C.Name << ": " << Dialogs.Texts()[1].toStdString();
        // Some reason text must stand between the colon and the line that asks the user to check
        // the folder.
        EXPECT_GT(Dialogs.Texts()[1].indexOf(U("\n请确认")), Dialogs.Texts()[1].indexOf(U("：")) + 1)
            << C.Name << ": the reason stands in the box";
        // Removes the folder the second case placed at the result path; for the first case that
        // path does not exist.
        QDir(Path("output/Temp/ImportResult.txt")).removeRecursively();
    }
}

// The program chooses where its own files go; until it does, beside the executable.
TEST(GridExcelHost, TheResultFolderIsTheProgramsOutputFolder)
{
    TRecordingHost Host;
    // Calls the base class's OutputDir, bypassing the override, to check the default. It is the
    // application folder until SetOutputDir sets another, and again once it is cleared with a null
    // string.
    EXPECT_EQ(Host.TdsGridExcelHost::OutputDir(), QCoreApplication::applicationDirPath());
    TdsSysUtils::SetOutputDir(U("/srv/host/"));
    EXPECT_EQ(Host.TdsGridExcelHost::OutputDir(), U("/srv/host/"));
    TdsSysUtils::SetOutputDir(QString());
    EXPECT_EQ(Host.TdsGridExcelHost::OutputDir(), QCoreApplication::applicationDirPath());
}

TEST_F(GridExcelRun, HeadingsAreCheckedInDataColumnOrder)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    // Sheet columns are matched against shown data columns taken in data order, not display order.
    // Hiding the last column still lines up with the first sheet headings, but hiding column 3
    // shifts the rest out of place, and an added column finds no heading cell.
    const struct
    {
        const char *Name;
        std::function<void(TSampleGrid &)> Setup;
        bool Accepted;
    } Cases[] = {
        {"a hidden last column takes no sheet column", [](TSampleGrid &G) { G.SetColVisible(6, false); }, true},
        {"a hidden middle column shifts the rest", [](TSampleGrid &G) { G.SetColVisible(3, false); }, false},
        {"columns moved on the screen still read in data order", [](TSampleGrid &G) { G.SetDisplayCol(6, 2); }, true},
        {"a heading that differs", [](TSampleGrid &G) { G.Col(4).Heading = U("总额"); }, false},
        {"a column with no heading cell", [](TSampleGrid &G) { G.AddColumn(U("X"), U("其他")); }, false},
    };
    for (const auto &C : Cases) {
        TSampleGrid Target;
        Target.AddRows({{U("原有")}});
        Target.SetCell(1, 1, U("1"));
        C.Setup(Target);
        Dialogs.Shown.clear();
        TdsGridExcel::ImportFromExcel(Target, Host, File);
        // Accepted runs add the three sheet rows to the one row already there; refused runs add
        // nothing.
        EXPECT_EQ(Target.Rows(), C.Accepted ? 4 : 1) << C.Name;
        EXPECT_EQ(Target.Cell(1, 1), U("0")) << C.Name; // ticks cleared on every way out
        EXPECT_EQ(Dialogs.Texts(),
                  C.Accepted ? QStringList{U("共3条数据，导入成功3条，失败0条！")}
                             : QStringList{U("导入文件的格式不符合要求！")})
            << C.Name;
    }
}

TEST(GridImportRules, HeadingMatchIgnoresBlanksAndLatinCase)
{
    const struct
    {
        // Sheet headings lose surrounding blanks such as spaces and tabs, and only Latin a to z
        // match across case. Full-width letters, a blank inside a heading, or blanks on the grid's
        // side do not match.
        const char *Sheet;
        const char *Heading;
        bool Match;
    } Cases[] = {
        {" 名称\t", "名称", true}, {"Code", "CODE", true}, {"ｃｏｄｅ", "ＣＯＤＥ", false}, // only a to z
        {"名称", " 名称", false}, // the grid's heading is not trimmed
        {"名 称", "名称", false},  {"", "", true},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsGridExcel::HeadingMatches(U(C.Sheet), U(C.Heading)), C.Match) << C.Sheet << '|' << C.Heading;
}

TEST_F(GridExcelRun, RefusesMissingInvalidAndEmptySheets)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // A text file with an .xlsx name, which must be refused as not a workbook.
    Put(Path("notes.xlsx"), "名称,数量\n");
    const QString Empty = Path("empty.xlsx");
    // Writes headings with nothing in row 3, so the data end before they start and the cell in row
    // 4 is never reached.
    TSpreadsheetFiles::Run(U(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
for i, h in enumerate(["名称", "数量", "金额", "日期", "单价"]):
    wb.active.cell(2, 2 + i, h)
wb.active.cell(4, 2, "空行之后")
wb.save(sys.argv[1])
)PY"),
                           {Empty});
    const struct
    {
        QString File;
        QString Message;
        TdsMessageKind Kind;
    } Cases[] = {
        {Path("missing.xlsx"), U("文件“") + Path("missing.xlsx") + U("”不存在！"), mkWarning},
        {Path("notes.xlsx"), U("“notes.xlsx”不是一个有效的Excel文件！"), mkError},
        {Empty, U("未发现要导入的数据！"), mkError},
    };
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        TdsGridExcel::ImportFromExcel(Grid, Host, C.File);
        EXPECT_EQ(Dialogs.Texts(), QStringList{C.Message});
        // value(0) returns a default entry when no message was shown, so a missing message fails
        // the comparison instead of reading past the list.
        EXPECT_EQ(Dialogs.Shown.value(0).Kind, C.Kind);
        // No case may add rows.
        EXPECT_EQ(Grid.Rows(), 0);
    }
}

TEST_F(GridExcelRun, AThrowingHandlerStillGetsCleanUpButNoCountsThatItsOwnerMayHaveUndone)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("in.xlsx");
    TSpreadsheetFiles::Run(U(ImportWorkbook), {File});
    Grid.SetCheckColumnVisible(true);
    int Calls = 0;
    // The second call throws while its row is already in the grid.
    Grid.OnDataRowImported = [&](int, QString &) {
        if (++Calls == 2)
            throw std::runtime_error("handler failed");
    };
    // The exception reaches the caller, yet the rows added so far stay, their ticks are cleared
    // and the busy window is hidden. No summary message is shown.
    EXPECT_THROW(TdsGridExcel::ImportFromExcel(Grid, Host, File), std::runtime_error);
    EXPECT_EQ(Grid.Rows(), 2); // the rows appended so far stay
    EXPECT_EQ(Grid.ColumnTexts(1), (QStringList{U("0"), U("0")}));
    EXPECT_TRUE(Dialogs.Texts().isEmpty()) << Dialogs.Texts().join(u' ').toStdString();
    EXPECT_EQ(Host.Calls.last(), U("hide"));

    // With the handler cleared, importing again must work and add all three rows to the two
    // already there, making five.
    Grid.OnDataRowImported = nullptr; // and the grid is free for the next run
    TdsGridExcel::ImportFromExcel(Grid, Host, File);
    EXPECT_EQ(Grid.Rows(), 5);
}

// xlwt counts from 0, so this script writes headings in sheet row 2 from column B and one data
// row, with a formatted date, in row 3.
const char *const OneRowXls = R"PY(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("数据")
for i, h in enumerate(["名称", "数量", "金额", "日期", "单价"]):
    ws.write(1, 1 + i, h)
ws.write(2, 1, "软件庚"); ws.write(2, 2, 12345); ws.write(2, 3, 8.5)
ws.write(2, 4, datetime.date(2024, 1, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
wb.save(sys.argv[1])
)PY";

TEST_F(GridExcelRun, ImportsAnXlsWorkbook)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("old.xls");
    TSpreadsheetFiles::Run(U(OneRowXls), {File});
    TdsGridExcel::ImportFromExcel(Grid, Host, File, 3, 2);
    ASSERT_EQ(Grid.Rows(), 1);
    EXPECT_EQ(Grid.ColumnTexts(2), QStringList{U("软件庚")});
    EXPECT_EQ(Grid.ColumnTexts(3), QStringList{U("12345")});
    EXPECT_EQ(Grid.ColumnTexts(4), QStringList{U("8.5")});
    // The date cell comes back as year-month-day text, and the integer comes back without
    // decimals.
    EXPECT_EQ(Grid.ColumnTexts(5), QStringList{U("2024-01-05")});
}

// Busy-looping shells, twice as many as the machine has cores, ended with the object.
class TCpuHogs
{
public:
    TCpuHogs()
    {
        // Starts two busy shell loops per core the machine reports, waiting for each one to start.
        for (int I = 0; I < 2 * QThread::idealThreadCount(); ++I) {
            auto &Hog = FHogs.emplace_back(std::make_unique<QProcess>());
            Hog->start(U("/bin/sh"), {U("-c"), U("while :; do :; done")});
            Hog->waitForStarted();
        }
    }
    ~TCpuHogs()
    {
        // Kills every loop and waits for it, so none outlives the test.
        for (const auto &Hog : FHogs) {
            Hog->kill();
            Hog->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> FHogs;
};

// On a loaded machine the event pump of a slow read often sees the reader program
// end before its last cells are taken; that end must then be judged as it is, not
// waited for once more.
TEST_F(GridExcelRun, AGoodXlsImportsEveryTimeOnABusyMachine)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("one.xls");
    TSpreadsheetFiles::Run(U(OneRowXls), {File});
    // Each pump processes events, so the run's event handling can see the reader program end
    // during a read.
    Host.OnPump = [] { QCoreApplication::processEvents(); }; // as the busy window does
    const TCpuHogs Hogs;
    constexpr int Runs = 40;
    // Each of the forty runs must report its one row imported, with no failure caused by the
    // reader ending early.
    for (int Run = 1; Run <= Runs; ++Run) {
        Dialogs.Shown.clear();
        TdsGridExcel::ImportFromExcel(Grid, Host, File, 3, 2);
        EXPECT_EQ(Dialogs.Texts(), QStringList{U("共1条数据，导入成功1条，失败0条！")}) << "run " << Run;
    }
    // Every run appends its row, so forty runs leave forty rows.
    ASSERT_EQ(Grid.Rows(), Runs);
    EXPECT_EQ(Grid.ColumnTexts(2), QStringList(Runs, U("软件庚")));
}

TEST_F(GridExcelRun, XlsTheReaderFailsOnLeavesTheGridAsItWas)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString Sound = Path("sound.xls");
    // A file made with the "none" damage reads normally and adds one row.
    TSpreadsheetFiles::MakeDamagedXls(Sound, U("none"));
    TdsGridExcel::ImportFromExcel(Grid, Host, Sound, 3, 2);
    ASSERT_EQ(Grid.Rows(), 1);

    const QString Damaged = Path("damaged.xls");
    TSpreadsheetFiles::MakeDamagedXls(Damaged, U("directory-name"));
    Dialogs.Shown.clear();
    // The damaged file must be refused as invalid, and the grid must still hold that one row, with
    // the busy window hidden.
    TdsGridExcel::ImportFromExcel(Grid, Host, Damaged, 3, 2);
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("“damaged.xls”不是一个有效的Excel文件！")});
    EXPECT_EQ(Grid.Rows(), 1);
    EXPECT_EQ(Grid.ColumnTexts(2), QStringList{U("软件庚")});
    EXPECT_EQ(Host.Calls.last(), U("hide"));
}

TEST_F(GridExcelRun, ExportThenImportGivesTheRowsBack)
{
    Grid.AddSampleRows();
    // Names as an earlier import of escaped cells left them: characters XML cannot
    // carry, and the text of an escape that stands for no character.
    Grid.AddRows({{QString::fromUtf16(u"软件\uFFFE\uFFFF丁"), U("4"), U("1"), U(""), U("1")},
                  {U("软件_xD800_戊"), U("5"), U("2"), U(""), U("1")}});
    // Sorting makes the display order differ from data order. The added names hold U+FFFE and
    // U+FFFF, or the literal text _xD800_, and must come back unchanged.
    Grid.SortByColumn(4, 1);
    Dialogs.FileNames = {Path("round.xlsx")};
    TdsGridExcel::ExportToExcel(Grid, Host);

    TSampleGrid Copy;
    // A fresh grid with the same columns imports the file.
    TdsGridExcel::ImportFromExcel(Copy, Host, Path("round.xlsx"));
    ASSERT_EQ(Copy.Rows(), 5);
    for (int Position = 1; Position <= 5; ++Position)
        for (int Col = 2; Col <= Grid.Cols(); ++Col)
            EXPECT_EQ(Copy.Cell(Col, Position), Grid.Cell(Col, Grid.DataRowAt(Position))) << Position << ',' << Col;
}

TEST(GridView, SpreadsheetsRunUnderTheBusyWindow)
{
    TScriptedDialogs Dialogs;
    // A zero pause lets the busy window run without waiting.
    TdsBusyForm::SetPauseMs(0);
    QTemporaryDir Dir;
    QWidget Owner;
    // The button represents the rest of the owner window. It must be disabled while the import
    // runs under the busy window and enabled again afterwards.
    auto *Button = new QPushButton(&Owner);
    auto *Source = new TdsGrid(&Owner);
    AddSampleColumns(*Source);
    AddSampleRows(*Source);
    const QString File = Dir.filePath(U("grid.xlsx"));
    Dialogs.FileNames = {File};
    // TdsGrid's own export runs with the owner window, using the scripted file name.
    Source->ExportToExcel(&Owner);
    EXPECT_EQ(Dialogs.Texts(), QStringList{U("数据成功导出到“") + File + U("”！")});

    auto *Target = new TdsGrid(&Owner);
    AddSampleColumns(*Target);
    bool EnabledDuringImport = true;
    Target->OnDataRowImported = [&](int, QString &) { EnabledDuringImport = Button->isEnabled(); };
    // The import reads the file that was just written.
    Target->ImportFromExcel(&Owner, File, 3, 2);
    EXPECT_FALSE(EnabledDuringImport);
    EXPECT_TRUE(Button->isEnabled());
    ASSERT_EQ(Target->Rows(), 3);
    EXPECT_EQ(Target->Cell(2, 3), U("软件丙"));
    EXPECT_EQ(Dialogs.Texts().last(), U("共3条数据，导入成功3条，失败0条！"));
}

// Columns that arrive while the grid is on screen must reach its header only after the
// model has announced them; the import then shows its rows through one reset.
TEST(GridView, ColumnsAddedWhileShownThenFilledAndImported)
{
    TScriptedDialogs Dialogs;
    TdsBusyForm::SetPauseMs(0);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(U("grid.xlsx"));
    {
        TSampleGrid Source;
        Source.AddSampleRows();
        TRecordingHost Host;
        Dialogs.FileNames = {File};
        TdsGridExcel::ExportToExcel(Source, Host);
    }

    QWidget Owner;
    Owner.resize(640, 400);
    auto *Button = new QPushButton(&Owner);
    auto *Grid = new TdsGrid(&Owner);
    Grid->setGeometry(0, 40, 640, 360);
    // The grid is shown with its check column before any other column exists, so the later columns
    // reach a header that is already on screen.
    Grid->SetCheckColumnVisible(true);
    Owner.show();
    QApplication::processEvents();
    AddSampleColumns(*Grid);
    // Column 3 gets width 60, which is checked against its header section afterwards.
    Grid->Col(3).Width = 60;
    Grid->ColumnsChanged();
    QApplication::processEvents();

    ResultTable Table;
    // One existing row comes from a result table and is then sorted by data column 2, so the sort
    // indicator must survive the import.
    Table.SetFields({U("MC"), U("SL")});
    Table.AppendRow({U("原有"), qint64(5)});
    Grid->FillData(Table);
    Grid->SortByColumn(2, 0);
    QApplication::processEvents();

    int Resets = 0;
    // Counts model resets from here on; the import must show all its rows through exactly one
    // reset.
    QObject::connect(Grid->model(), &QAbstractItemModel::modelReset, Grid, [&] { ++Resets; });
    QStringList Seen;
    Grid->OnDataRowImported = [&](int Row, QString &Error) {
        // The handler reads cells by field name, here in lower case. It refuses the row whose
        // quantity is 1 and writes 0 into the amount of the others.
        Seen << Grid->GetCellText(Row, U("mc"));
        if (Grid->GetCellText(Row, U("SL")) == U("1"))
            Error = U("拒绝");
        else
            Grid->SetCellText(Row, U("JE"), U("0"));
        EXPECT_FALSE(Button->isEnabled());
        // The window repaints between rows: the view keeps the shape it was told of.
        Grid->viewport()->repaint();
        // Even after a forced repaint, the model still reports only the row it had before the
        // import, because the new rows are announced only by the reset at the end.
        EXPECT_EQ(Grid->model()->rowCount(), 1);
    };
    // The real busy window, with the result file kept in the test's folder.
    struct TBusyHost : TdsGridBusyHost
    {
        using TdsGridBusyHost::TdsGridBusyHost;
        // This host keeps the real busy window but puts the result file in the test's folder and
        // records the files it is asked to open.
        QString Folder;
        QStringList Opened;
        void OpenFile(const QString &FileName) override { Opened << FileName; }
        QString OutputDir() const override { return Folder; }
    } Host(&Owner);
    Host.Folder = Dir.path();
    TdsGridExcel::ImportFromExcel(*Grid, Host, File, 3, 2);
    QApplication::processEvents();

    // The grid ends with the old row plus 软件甲 and 软件丙, because 软件乙 is refused.
    EXPECT_EQ(Resets, 1);
    EXPECT_EQ(Seen, (QStringList{U("软件甲"), U("软件乙"), U("软件丙")}));
    ASSERT_EQ(Grid->Rows(), 3);
    EXPECT_EQ(Grid->model()->rowCount(), 3);
    EXPECT_EQ(Grid->model()->index(2, 1).data().toString(), U("软件丙"));
    // Data row 3, 软件丙, had its amount set to 0 by the handler.
    EXPECT_EQ(Grid->Cell(4, 3), U("0"));
    const QHeaderView *Header = Grid->horizontalHeader();
    // Every column reached the header with its own width, including 60 for column 3. The sort
    // indicator is still on model column 1, which is data column 2.
    ASSERT_EQ(Header->count(), Grid->Cols());
    for (int Col = 1; Col <= Grid->Cols(); ++Col)
        EXPECT_EQ(Header->sectionSize(Col - 1), Grid->Col(Col).Width) << Col;
    EXPECT_EQ(Header->sortIndicatorSection(), 1);
    EXPECT_TRUE(Dialogs.Texts().last().startsWith(U("共3条数据，导入成功2条，失败1条！\n失败的数据及原因见“")));
    // The one refusal means the result file is opened once.
    EXPECT_EQ(Host.Opened.size(), 1);
    EXPECT_TRUE(Button->isEnabled());
}

} // namespace
