// Spreadsheet export and import of 100,000 rows x 12 columns, each against openpyxl
// (write-only and read-only mode) doing the same work in the same run. Times are
// the work alone; peak memory is the high-water mark of a child process that does
// one run from a fresh start (interpreter included on the Python side). The import runs
// once more into a grid on screen (offscreen platform) under the real busy window.

#include "TSpreadsheetFiles.h"
#include "UdsBusyForm.h"
#include "UdsExcelUtils.h"
#include "dsGrid.h"
#include "dsGridExcel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr int RowCount = 100'000;
constexpr int ColCount = 12;

// The same values on both sides: text, integer, money, date, code, ... per column.
const char *const PythonValues = R"PY(
import datetime
base = datetime.date(2024, 1, 1)
def row(i):
    return ["软件产品%06d" % i, i, i * 1.25, base + datetime.timedelta(days=i % 365), "SN%08d" % i, i % 97,
            round(i * 0.01, 2), "备注%d" % (i % 10), i * 3, base + datetime.timedelta(days=i % 30),
            round(i / 7, 2), "A" * (i % 5 + 1)]
)PY";

const TdsExportFormat Formats[ColCount] = {efText,    efGeneral, efCurrency, efDate, efText,    efGeneral,
                                           efGeneral, efText,    efGeneral,  efDate, efGeneral, efText};

// Formats to two decimals and then strips the trailing zeros and a bare point: 2.50 becomes "2.5",
// 3.00 becomes "3", and 1.25 stays "1.25".
QString Money(double Value)
{
    return QString::number(Value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// For I = 1 this yields "软件产品000001", "1", "1.25", "2024-01-02", "SN00000001", "1", "0.01", "备注1",
// "3", "2024-01-02", "0.14" and "AA".
QStringList RowTexts(int I)
{
    const QDate Base(2024, 1, 1);
    return {QStringLiteral("软件产品%1").arg(I, 6, 10, QChar(u'0')),
            QString::number(I),
            Money(I * 1.25),
            Base.addDays(I % 365).toString(u"yyyy-MM-dd"),
            QStringLiteral("SN%1").arg(I, 8, 10, QChar(u'0')),
            QString::number(I % 97),
            Money(I * 0.01),
            QStringLiteral("备注%1").arg(I % 10),
            QString::number(I * 3),
            Base.addDays(I % 30).toString(u"yyyy-MM-dd"),
            Money(qRound(I / 7.0 * 100) / 100.0),
            QString(I % 5 + 1, u'A')};
}

// Holds all 100,000 rows of text in memory at once; BM_ExportXlsx builds this plan before its
// loop, so only the writing is timed.
TdsExportPlan MakePlan()
{
    TdsExportPlan Plan;
    Plan.Title = QStringLiteral("软件产品清单");
    for (int Col = 0; Col < ColCount; ++Col)
        Plan.Columns.append({QStringLiteral("列%1").arg(Col + 1), Formats[Col]});
    Plan.Rows.reserve(RowCount);
    for (int I = 1; I <= RowCount; ++I)
        Plan.Rows.append(RowTexts(I));
    return Plan;
}

// The headings 列1..列12 match the plan's column titles, and the per-column types follow the same
// order as Formats.
void AddColumns(TdsGridCore &Grid)
{
    static const TdsDataType Types[ColCount] = {dyString, dyInteger, dyCurrency, dyDate, dyString, dyInteger,
                                                dyFloat,  dyString,  dyInteger,  dyDate, dyFloat,  dyString};
    for (int Col = 0; Col < ColCount; ++Col)
        Grid.AddColumn(QStringLiteral("F%1").arg(Col + 1), QStringLiteral("列%1").arg(Col + 1), 90, Types[Col]);
}

QString Python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Runs a script that prints "seconds peak_kilobytes"; false when Python or openpyxl is missing.
bool RunPython(const QString &Script, const QStringList &Args, double &Seconds, double &PeakMB)
{
    QProcess Process;
    // With -c, the first entry of Args becomes sys.argv[1] in the script.
    Process.start(Python(), QStringList{QStringLiteral("-c"), Script} + Args);
    // This waits without a timeout. A non-zero exit, for example when openpyxl fails to import,
    // returns false.
    if (!Process.waitForFinished(-1) || Process.exitCode() != 0)
        return false;
    // Missing parts read as 0; ru_maxrss arrives in KiB, and dividing by 1024 gives MB.
    const QStringList Parts = QString::fromUtf8(Process.readAllStandardOutput()).split(u' ');
    Seconds = Parts.value(0).toDouble();
    PeakMB = Parts.value(1).toDouble() / 1024;
    return true;
}

// Only %1 in the second literal is replaced with RowCount; the rows are built before the timer
// starts, so the printed seconds cover only writing and saving.
const QString PythonWrite = QString::fromUtf8(PythonValues)
    + QStringLiteral(R"PY(
import sys, time, resource, openpyxl
rows = [row(i) for i in range(1, %1 + 1)]
start = time.perf_counter()
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet()
ws.append(["软件产品清单"])
ws.append(["序号"] + ["列%d" % (c + 1) for c in range(12)])
for i, r in enumerate(rows, 1):
    ws.append([i] + r)
wb.save(sys.argv[1])
print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
)PY")
          .arg(RowCount);

// Counting non-empty cells makes every value actually get read; the timer starts before the
// workbook is loaded.
const QString PythonRead = QStringLiteral(R"PY(
import sys, time, resource, openpyxl
start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
for row in wb.worksheets[0].iter_rows(values_only=True):
    for value in row:
        cells += value is not None
wb.close()
print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
)PY");

// Peak resident memory of a child that runs Work from here, in MB.
double ChildPeakMB(const std::function<void()> &Work)
{
    const pid_t Child = fork();
    // The child calls _exit rather than exit, so static destructors do not run there; in
    // particular, the shared QTemporaryDir is not removed out from under the parent.
    if (Child == 0) {
        Work();
        _exit(0);
    }
    int Status = 0;
    rusage Usage{};
    // wait4 gathers the child's resource usage as it is reaped, and ru_maxrss in KiB is converted
    // to MB.
    wait4(Child, &Status, 0, &Usage);
    return Usage.ru_maxrss / 1024.0;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir Dir;
    return Dir;
}

QString SampleFile()
{
    // The lambda runs once, on the first call, and writes the sample workbook; later calls return
    // the cached path.
    static const QString File = [] {
        const QString Name = Folder().filePath(QStringLiteral("sample.xlsx"));
        TdsExcelUtils::WriteWorkbook(MakePlan(), Name);
        return Name;
    }();
    return File;
}

void ImportSample()
{
    TdsGridCore Grid;
    AddColumns(Grid);
    TQuietGridHost Host;
    TdsGridExcel::ImportFromExcel(Grid, Host, SampleFile());
    // Aborts when the row count differs, so a short import cannot pass for a faster one.
    if (Grid.Rows() != RowCount)
        std::abort();
}

void BM_ExportXlsx(benchmark::State &State)
{
    const TdsExportPlan Plan = MakePlan();
    const QString File = Folder().filePath(QStringLiteral("export.xlsx"));
    for (auto _ : State)
        TdsExcelUtils::WriteWorkbook(Plan, File);
    // The child builds its own plan, so its peak includes the plan as well as the writing.
    State.counters["peak_MB"] = ChildPeakMB([&] { TdsExcelUtils::WriteWorkbook(MakePlan(), File); });
    State.counters["file_MB"] = QFileInfo(File).size() / 1048576.0;
}

void BM_ExportOpenpyxlWriteOnly(benchmark::State &State)
{
    const QString File = Folder().filePath(QStringLiteral("openpyxl.xlsx"));
    double PeakMB = 0;
    for (auto _ : State) {
        double Seconds = 0;
        // PeakMB is overwritten on each iteration, so the counter reports the last run.
        if (!RunPython(PythonWrite, {File}, Seconds, PeakMB)) {
            State.SkipWithError("python3 with openpyxl is missing");
            return;
        }
        // With UseManualTime, the reported time is the script's own measurement, which excludes
        // interpreter start-up and row building.
        State.SetIterationTime(Seconds);
    }
    State.counters["peak_MB"] = PeakMB;
}

void BM_ImportIntoGrid(benchmark::State &State)
{
    SampleFile();
    for (auto _ : State)
        ImportSample();
    State.counters["peak_MB"] = ChildPeakMB(ImportSample);
}

void BM_ImportIntoShownGrid(benchmark::State &State)
{
    SampleFile();
    TdsBusyForm::SetPauseMs(0); // the busy window's lingering is for the eye, not work
    QWidget Owner;
    Owner.resize(1000, 700);
    auto *Grid = new TdsGrid(&Owner);
    Grid->setGeometry(Owner.rect());
    AddColumns(*Grid);
    Owner.show();
    QApplication::processEvents();
    for (auto _ : State) {
        State.PauseTiming();
        // The grid is emptied, and the repaint handled, outside the timing, so every timed import
        // starts from an empty grid.
        Grid->SetRows(0);
        QApplication::processEvents();
        State.ResumeTiming();
        Grid->ImportFromExcel(&Owner, SampleFile(), 3, 2);
        if (Grid->Rows() != RowCount)
            std::abort();
    }
}

void BM_ImportOpenpyxlReadOnly(benchmark::State &State)
{
    double PeakMB = 0;
    for (auto _ : State) {
        double Seconds = 0;
        // Calling SampleFile on the first iteration may write the workbook, but the manual time
        // comes from the script, so that write is not counted.
        if (!RunPython(PythonRead, {SampleFile()}, Seconds, PeakMB)) {
            State.SkipWithError("python3 with openpyxl is missing");
            return;
        }
        State.SetIterationTime(Seconds);
    }
    State.counters["peak_MB"] = PeakMB;
}

} // namespace

BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
// Manual time is used because the Python benchmarks report their in-script seconds through
// SetIterationTime.
BENCHMARK(BM_ExportOpenpyxlWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ImportIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportIntoShownGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportOpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
