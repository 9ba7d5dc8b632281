/*
 * Exports a grid's visible columns and output rows to an .xlsx workbook, and imports rows from the
 * first sheet of a spreadsheet into a grid. Export builds a TdsExportPlan from display order, the
 * output rows and, with the total band on, one total per column, then passes it to
 * TdsExcelUtils::WriteWorkbook behind a busy window. Import reads the whole first sheet, checks
 * its heading row against the visible columns, counts data rows down the first column, and appends
 * each row inside one batch update, letting OnDataRowImported refuse it with an error text.
 * Refused rows are removed again and saved with their reasons to a GB18030 result file, which is
 * opened afterwards. A per-grid run guard keeps export and import from overlapping on one grid
 * while events are pumped.
 */
#include "dsGridExcel.h"

#include "UdsDialogs.h"
#include "UdsEncoding.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "UdsStrUtils.h"
#include "UdsSysUtils.h"
#include "dsGridCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

void TdsGridExcelHost::OpenFile(const QString &FileName)
{
    TdsSysUtils::OpenDocument(FileName, false);
}

QString TdsGridExcelHost::OutputDir() const
{
    return TdsSysUtils::GetOutputDir();
}

namespace {

// One spreadsheet run per grid at a time: the busy window pumps events, and a second
// click on export or import must not start another run over the same rows.
class TRunGuard
{
public:
    // FEntered is false when the grid is already in the set; only the guard that inserted the grid
    // removes it, so a refused second run leaves the first run's entry in place.
    explicit TRunGuard(const TdsGridCore &Grid) : FGrid(&Grid), FEntered(!Running().contains(FGrid))
    {
        if (FEntered)
            Running().insert(FGrid);
    }
    ~TRunGuard()
    {
        if (FEntered)
            Running().remove(FGrid);
    }
    TRunGuard(const TRunGuard &) = delete;
    TRunGuard &operator=(const TRunGuard &) = delete;
    explicit operator bool() const { return FEntered; }

private:
    // A function-local static set, keyed by grid address and shared by every export and import.
    static QSet<const TdsGridCore *> &Running()
    {
        static QSet<const TdsGridCore *> Grids;
        return Grids;
    }
    const TdsGridCore *FGrid;
    bool FEntered;
};

// Lets the window repaint and the busy window animate, by time rather than per cell.
class TPump
{
public:
    explicit TPump(TdsGridExcelHost &Host) : FHost(Host) { FTimer.start(); }
    void Tick()
    {
        // Events are processed at most about every 50 ms, so a callback per cell costs little more
        // than a timer read.
        if (FTimer.elapsed() >= 50) {
            FHost.ProcessMessages();
            FTimer.restart();
        }
    }

private:
    TdsGridExcelHost &FHost;
    QElapsedTimer FTimer;
};

// Hides the busy window when its scope ends, also when the write raises something other than
// EdsError.
class TBusyGuard
{
public:
    explicit TBusyGuard(TdsGridExcelHost &Host) : FHost(Host) {}
    ~TBusyGuard() { FHost.HideBusy(); }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;

private:
    TdsGridExcelHost &FHost;
};

// Replaces the last extension with .xlsx, or appends it when the last dot lies in a folder name.
// "C:\out.v1\data": dot at 6, separator at 9, so the result is "C:\out.v1\data.xlsx"; "report.xls"
// becomes "report.xlsx".
QString WithXlsxExtension(const QString &FileName)
{
    const qsizetype Folder = qMax(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    return (Dot > Folder ? FileName.left(Dot) : FileName) + QStringLiteral(".xlsx");
}

// Data columns 2..Cols in data-column order whose Visible is set: what an import reads.
QList<int> ImportedColumns(const TdsGridCore &Grid)
{
    QList<int> Columns;
    // Data-column order, unlike ExportPlan's display order: after columns are moved, an exported
    // sheet can fail the heading check on import.
    for (int Col = 2; Col <= Grid.Cols(); ++Col)
        if (Grid.Col(Col).Visible)
            Columns.append(Col);
    return Columns;
}

// Keeps the counts and refused lines from Execute for CleanUp; the caller runs CleanUp after
// Execute on every exit, normal or exceptional.
class TImportRun
{
public:
    TImportRun(TdsGridCore &Grid, TdsGridExcelHost &Host) : FGrid(Grid), FHost(Host), FPump(Host) {}

    void Execute(const QString &FileName, int FirstRow, int FirstCol)
    {
        // Returning before FTotal is set keeps CleanUp from showing a summary.
        if (!QFileInfo::exists(FileName)) {
            TdsDialogs::ShowMessage(QStringLiteral("文件“%1”不存在！").arg(FileName), mkWarning);
            return;
        }
        FHost.ShowBusy(1, 2, QStringLiteral("正在计算有效数据行数"));
        TdsSheet Sheet;
        try {
            // A read failure ends the import with its message; FTotal stays 0, so CleanUp adds no
            // summary.
            Sheet = TdsExcelUtils::ReadFirstSheet(FileName, {}, [this] { FPump.Tick(); });
        } catch (const EdsError &Error) {
            TdsDialogs::ShowMessage(Error.Message(), mkError);
            return;
        }

        const QList<int> Columns = ImportedColumns(FGrid);
        // The heading row is the one just above FirstRow; sheet column FirstCol + K must match the
        // K-th imported column, ignoring ASCII letter case.
        for (int K = 0; K < Columns.size(); ++K)
            if (!TdsGridExcel::HeadingMatches(Sheet.Cell(FirstRow - 1, FirstCol + K), FGrid.Col(Columns[K]).Heading)) {
                TdsDialogs::ShowMessage(QStringLiteral("导入文件的格式不符合要求！"), mkError);
                return;
            }

        // The first empty cell of the first column ends the data, whatever follows below.
        const auto HasData = [&](int Row) { return !TdsStrUtils::Trim(Sheet.Cell(Row, FirstCol)).isEmpty(); };
        // Counts consecutive rows from FirstRow whose first-column cell is not blank after
        // trimming: three filled rows, then a blank one, give 3.
        while (HasData(FirstRow + FTotal))
            ++FTotal;
        if (FTotal == 0) {
            TdsDialogs::ShowMessage(QStringLiteral("未发现要导入的数据！"), mkError);
            return;
        }

        FHost.ShowProgress(0, 2, QStringLiteral("正在批量导入数据"));
        {
            // A view rebuilt per appended row would cost more than the whole import.
            const TdsGridUpdate Update(FGrid);
            int Percent = 0;
            for (int Index = 0; Index < FTotal; ++Index) {
                ImportRow(Sheet, FirstRow + Index, FirstCol, Columns);
                // With FTotal 3 the progress goes 33, 67, 100; with 1000 rows it changes only
                // every 10 rows.
                const int Now = qRound((Index + 1) * 100.0 / FTotal);
                if (Now != Percent)
                    FHost.SetProgress(Percent = Now);
                FPump.Tick();
            }
        }
        // Fires after the batch has ended, so the view has already been reset.
        if (FGrid.AfterDataImported)
            FGrid.AfterDataImported();
    }

    // Every way out passes here, also when the handler raised.
    void CleanUp(bool Interrupted)
    {
        // Mode 1 unticks every row that is not read-only, rows present before the import included.
        FGrid.CheckRows(1);
        FHost.ShowBusy(0, 1, QStringLiteral("正在释放创建的Excel资源"));
        FHost.HideBusy();
        const QString ResultPath = QDir::toNativeSeparators(
            QDir(FHost.OutputDir()).filePath(TdsGridExcel::ResultFolder + u'/' + TdsGridExcel::ResultFileName));
        // The result file is written whenever a row was refused, also for an interrupted run.
        const QString WriteFailure = FFailed > 0 ? WriteResultFile(ResultPath) : QString();
        // An interrupted import is told by its error: the owner may have
        // undone the rows counted so far, and the counts would claim them.
        if (FTotal == 0 || Interrupted)
            return;
        const QString Summary =
            QStringLiteral("共%1条数据，导入成功%2条，失败%3条！").arg(FTotal).arg(FSucceeded).arg(FFailed);
        if (FFailed == 0) {
            TdsDialogs::ShowMessage(Summary, mkInformation);
            return;
        }
        // When the file was written, it is named and opened; otherwise the summary is followed by
        // a message with the write failure.
        if (WriteFailure.isEmpty()) {
            TdsDialogs::ShowMessage(Summary + QStringLiteral("\n失败的数据及原因见“%1”。").arg(ResultPath), mkError);
            FHost.OpenFile(ResultPath);
            return;
        }
        TdsDialogs::ShowMessage(Summary, mkError);
        TdsDialogs::ShowMessage(QStringLiteral("无法写入导入结果文件“%1”：%2\n请确认该文件夹可以写入并且磁盘空间足够！")
                                    .arg(ResultPath, WriteFailure),
                                mkError);
    }

private:
    TdsGridCore &FGrid;
    TdsGridExcelHost &FHost;
    TPump FPump;
    int FTotal = 0;
    int FSucceeded = 0;
    int FFailed = 0;
    QStringList FRefused;

    void ImportRow(const TdsSheet &Sheet, int SheetRow, int FirstCol, const QList<int> &Columns)
    {
        // The row is appended at the end, so DataRow is the new last row, and the handler sees its
        // cells already set.
        FGrid.SetRows(FGrid.Rows() + 1);
        const int DataRow = FGrid.Rows();
        QString Line;
        for (int K = 0; K < Columns.size(); ++K) {
            const QString Text = Sheet.Cell(SheetRow, FirstCol + K);
            FGrid.SetCell(Columns[K], DataRow, Text);
            // Each cell text is followed by a tab, and the error text is appended last, so a
            // result line holds the row's cells and then the reason.
            Line += Text + u'\t';
        }
        QString ErrorInfo;
        if (FGrid.OnDataRowImported)
            FGrid.OnDataRowImported(DataRow, ErrorInfo);
        if (ErrorInfo.isEmpty()) {
            ++FSucceeded;
            return;
        }
        ++FFailed;
        // Removing the last row keeps earlier row numbers, so the next imported row reuses this
        // number.
        FGrid.DeleteRows(DataRow, DataRow);
        FRefused.append(Line + ErrorInfo);
    }

    // The reason the file could not be written at Path, "" when it was.
    QString WriteResultFile(const QString &Path) const
    {
        // The folder is created under OutputDir; an existing folder also succeeds.
        if (!QDir(FHost.OutputDir()).mkpath(TdsGridExcel::ResultFolder))
            return QStringLiteral("无法建立文件夹“%1”").arg(QFileInfo(Path).absolutePath());
        const QByteArray Bytes = TdsGridExcel::ResultFileBytes(FRefused);
        QString ErrorText;
        // An empty ErrorText is taken as success.
        TdsIOUtils::StringToFile(Bytes, Path, &ErrorText);
        return ErrorText;
    }
};

} // namespace

// Strings export as text; currency columns, and integer or float columns whose mask begins with ￥,
// as currency; dates as dates; everything else, times and booleans included, as general.
TdsExportFormat TdsGridExcel::ExportFormat(const TdsGridCore &Grid, int DataCol)
{
    const TdsGridColumn &Column = Grid.Col(DataCol);
    switch (Column.DataType) {
    case dyString:
        return efText;
    case dyCurrency:
        return efCurrency;
    case dyInteger:
    case dyFloat:
        return Column.DisplayFormat.startsWith(u'￥') ? efCurrency : efGeneral;
    case dyDate:
        return efDate;
    default:
        return efGeneral;
    }
}

TdsExportPlan TdsGridExcel::ExportPlan(TdsGridCore &Grid)
{
    TdsExportPlan Plan;
    Plan.Title = Grid.ReportOptions.Title;
    Plan.Orientation = Grid.ReportOptions.Orientation;

    QList<int> Columns;
    // Display positions 2..Cols, in display order, skipping hidden columns; Columns keeps the data
    // columns for reading cells.
    for (int Position = 2; Position <= Grid.Cols(); ++Position) {
        const int Col = Grid.DataColAt(Position);
        if (!Grid.Col(Col).Visible)
            continue;
        Columns.append(Col);
        Plan.Columns.append({Grid.Col(Col).Heading, ExportFormat(Grid, Col)});
    }

    // The same rule as OutputDataRows and ShownTotalText, so rows and totals cover the same rows.
    const bool CheckedOnly = Grid.CheckColumnVisible();
    const QList<int> Rows = Grid.OutputDataRows();
    Plan.Rows.reserve(Rows.size());
    for (const int Row : std::as_const(Rows)) {
        QStringList Texts;
        Texts.reserve(Columns.size());
        for (const int Col : std::as_const(Columns))
            Texts.append(Grid.Cell(Col, Row));
        Plan.Rows.append(std::move(Texts));
    }

    Plan.HasTotals = Grid.TotalBandOn();
    if (!Plan.HasTotals)
        return Plan;
    Plan.TotalSummary = Grid.TotalBandSummary();
    // One total per exported column, even for gsoNone, so Totals lines up with Plan.Columns by
    // index.
    for (const int Col : std::as_const(Columns)) {
        TdsExportTotal Total;
        switch (Grid.Col(Col).GroupSummaryOp) {
        case gsoNone:
            break;
        case gsoCount:
            // A count exports as text formatted by the column's TotalFormat; other operations give
            // raw numbers for the workbook to format.
            Total.Text = Grid.ShownTotalText(Col);
            Total.Align = Grid.Col(Col).TotalAlignment;
            break;
        default:
            // each operation over the ticked rows while the check column shows, as the total band
            Total.IsNumber = true;
            Total.Number = CheckedOnly ? Grid.CheckedSummaryValue(Col) : Grid.SummaryValue(Col);
            break;
        }
        Plan.Totals.append(Total);
    }
    return Plan;
}

void TdsGridExcel::ExportToExcel(TdsGridCore &Grid, TdsGridExcelHost &Host)
{
    const TRunGuard Guard(Grid);
    // A second export or import on this grid while one runs returns silently.
    if (!Guard)
        return;
    if (Grid.Rows() == 0) {
        TdsDialogs::ShowMessage(QStringLiteral("没有数据可供导出！"), mkWarning);
        return;
    }
    // With the check column shown, only ticked rows export, so at least one row must be ticked.
    if (Grid.CheckColumnVisible() && Grid.GetCheckedRows().isEmpty()) {
        TdsDialogs::ShowMessage(QStringLiteral("请复选要导出的行！"), mkWarning);
        return;
    }
    const QString Chosen = TdsDialogs::GetSaveFileName(QStringLiteral("数据导出"), QString(),
                                                       QStringLiteral("Microsoft Excel 文件(*.xlsx)"));
    if (Chosen.isEmpty())
        return;
    const QString FileName = WithXlsxExtension(Chosen);
    const QFileInfo Target(FileName);
    if (Target.exists()) {
        if (TdsDialogs::Confirm(QStringLiteral("目标文件“%1”已经存在，是否将其覆盖？").arg(Target.fileName()),
                                mkWarning)
            != IDYES)
            return;
        // Checked after the user agrees to overwrite: a folder or a read-only file is refused
        // before anything is written.
        if (Target.isDir() || !Target.isWritable()) {
            TdsDialogs::ShowMessage(QStringLiteral("无法覆盖文件“") + Target.fileName()
                                        + QStringLiteral("”，该文件可能正在被使用！"),
                                    mkError);
            return;
        }
    }

    // The failure is shown after the busy guard's scope, so the busy window is gone before the
    // error box appears.
    QString Failure;
    {
        const TBusyGuard Busy(Host);
        Host.ShowBusy(4, 2, QStringLiteral("正在将数据导出到“Excel”"));
        TPump Pump(Host);
        try {
            // The plan is built in full before writing starts.
            TdsExcelUtils::WriteWorkbook(ExportPlan(Grid), FileName, [&Pump] { Pump.Tick(); });
        } catch (const EdsError &Error) {
            Failure = Error.Message();
        }
    }
    if (!Failure.isEmpty()) {
        TdsDialogs::ShowMessage(Failure, mkError);
        return;
    }
    TdsDialogs::ShowMessage(QStringLiteral("数据成功导出到“") + FileName + QStringLiteral("”！"), mkInformation);
}

void TdsGridExcel::ImportFromExcel(TdsGridCore &Grid, TdsGridExcelHost &Host, const QString &FileName, int FirstRow,
                                   int FirstCol)
{
    const TRunGuard Guard(Grid);
    if (!Guard)
        return;
    QString File = FileName;
    if (File.isEmpty()) {
        Host.ProcessMessages();
        File = TdsDialogs::GetOpenFileName(QStringLiteral("数据导入"), QString(),
                                           QStringLiteral("Microsoft Excel 文件(*.xls *.xlsx)"));
        if (File.isEmpty())
            return;
    }
    TImportRun Run(Grid, Host);
    // Anything raised, by OnDataRowImported or AfterDataImported for instance, still gets CleanUp
    // with Interrupted set, and is then rethrown unchanged to the caller.
    try {
        Run.Execute(File, FirstRow, FirstCol);
    } catch (...) {
        Run.CleanUp(true);
        throw;
    }
    Run.CleanUp(false);
}

QByteArray TdsGridExcel::ResultFileBytes(const QStringList &Lines)
{
    QString Text;
    for (const QString &Line : Lines)
        Text += Line + QStringLiteral("\r\n");
    // Each line ends with CRLF, and the text is encoded as GB18030.
    return TdsEncoding::ToGB18030(Text);
}

// Compares the trimmed sheet text with the untrimmed heading, ignoring case for ASCII A–Z only; "
// name " matches "Name". Lengths are compared in UTF-16 units.
bool TdsGridExcel::HeadingMatches(const QString &SheetText, const QString &Heading)
{
    const QString Text = TdsStrUtils::Trim(SheetText);
    if (Text.size() != Heading.size())
        return false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t A = Text[I].unicode();
        const char16_t B = Heading[I].unicode();
        const auto Lower = [](char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; };
        if (Lower(A) != Lower(B))
            return false;
    }
    return true;
}
