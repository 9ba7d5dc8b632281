// A 10,000-row, 8-column grid to PDF: our engine (layout, pagination, rendering)
// against the same rows as an HTML table printed by QTextDocument, with the peak
// memory of each measured in a fresh process of its own.
#include "UdsGridReportDM.h"
#include "UdsReportRenderer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// RowCount is used both to size the grid and to bound the fill loop, and the HTML printout reads
// the same rows back through Grid.Rows().
constexpr int RowCount = 10'000;

// The columns added here are addressed from index 2 onward: Col(7) is JE and Col(8) is SL, which
// matches the SetCell indexes 2..9 below.
void FillGrid(TdsGridCore &Grid)
{
    Grid.AddColumn(QStringLiteral("ID"), QStringLiteral("编号"), 50, dyInteger);
    Grid.AddColumn(QStringLiteral("SQRJMC"), QStringLiteral("软件名称"), 150);
    Grid.AddColumn(QStringLiteral("ZSBH"), QStringLiteral("证书编号"), 90);
    Grid.AddColumn(QStringLiteral("QFRQ"), QStringLiteral("签发日期"), 80, dyDate);
    Grid.AddColumn(QStringLiteral("RJFL"), QStringLiteral("软件分类"), 70);
    Grid.AddColumn(QStringLiteral("JE"), QStringLiteral("金额"), 100, dyCurrency);
    Grid.AddColumn(QStringLiteral("SL"), QStringLiteral("税率"), 50, dyFloat);
    Grid.AddColumn(QStringLiteral("JCJG"), QStringLiteral("检测机构"), 100);
    Grid.Col(7).HorzAlignment = taRightJustify;
    Grid.Col(8).DisplayFormat = QStringLiteral("0.00");
    Grid.ColumnsChanged();
    Grid.SetRows(RowCount);
    // A fixed seed makes the names and amounts identical on every run and in every child process,
    // so the parent and the children print the same data.
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Amount(0, 1'000'000);
    const QString Syllables = QStringLiteral("财务管理软件系统北京上海税务办公平台物流调度医疗影像教育考试数据中心");
    std::uniform_int_distribution<int> Pick(0, int(Syllables.size()) - 1);
    for (int Row = 1; Row <= RowCount; ++Row) {
        QString Name;
        // Name length is 4 + Row%7 syllables, ranging from 4 to 10; row 1 gets 5.
        for (int Count = 4 + Row % 7; Count > 0; --Count)
            Name += Syllables[Pick(Random)];
        Grid.SetCell(2, Row, QString::number(Row));
        Grid.SetCell(3, Row, Name);
        // This gives a zero-padded six-digit code: row 42 becomes "ZS000042".
        Grid.SetCell(4, Row, QStringLiteral("ZS%1").arg(Row, 6, 10, QLatin1Char('0')));
        // The month is Row%12+1 and the day is Row%28+1, so every date is valid in every month;
        // row 13 gives 2011-02-14.
        Grid.SetCell(5, Row,
                     QStringLiteral("2011-%1-%2")
                         .arg(Row % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(Row % 28 + 1, 2, 10, QLatin1Char('0')));
        Grid.SetCell(6, Row, Row % 2 ? QStringLiteral("应用软件") : QStringLiteral("系统软件"));
        // The random amount is rounded to cents before being formatted with two decimals.
        Grid.SetCell(7, Row, QString::number(std::round(Amount(Random) * 100) / 100, 'f', 2));
        Grid.SetCell(8, Row, QStringLiteral("0.17"));
        Grid.SetCell(9, Row, QStringLiteral("软件评测中心"));
    }
}

TdsGridCore &SampleGrid()
{
    static TdsGridCore Grid;
    // The comma expression runs FillGrid exactly once, as the initializer of a function-local
    // static, and then yields true; later calls just return the filled grid.
    static const bool Filled = (FillGrid(Grid), true);
    Q_UNUSED(Filled);
    return Grid;
}

int EnginePdf(const QString &FileName)
{
    TdsFontTextMeasurer Measurer;
    // One measurer serves both pagination and rendering, so the page breaks chosen here match the
    // text widths drawn into the PDF.
    const TdsPreparedReport Prepared = TdsReportPaginator(Measurer).Prepare(TdsGridReportDM::BuildReport(SampleGrid()));
    TdsReportRenderer(Measurer).SavePdf(FileName, Prepared);
    return int(Prepared.Pages.size());
}

// The same table the plain way: printed cells as HTML, laid out and paged by Qt.
void HtmlPdf(const QString &FileName)
{
    TdsGridCore &Grid = SampleGrid();
    QString Html = QStringLiteral(
        "<h2 align=center>默认报表标题</h2><table border=1 cellspacing=0 cellpadding=2><tr><th>序号</th>");
    // The heading row gets a leading row-number column, then every grid column from index 2, the
    // first column filled above.
    for (int Col = 2; Col <= Grid.Cols(); ++Col)
        Html += QStringLiteral("<th>%1</th>").arg(Grid.Col(Col).Heading.toHtmlEscaped());
    Html += QStringLiteral("</tr>");
    for (int Row = 1; Row <= Grid.Rows(); ++Row) {
        Html += QStringLiteral("<tr><td>%1</td>").arg(Row);
        for (int Col = 2; Col <= Grid.Cols(); ++Col)
            Html += QStringLiteral("<td>%1</td>")
                        .arg(TdsGridReportDM::CellText(Grid.Col(Col), Grid.Cell(Col, Row)).toHtmlEscaped());
        Html += QStringLiteral("</tr>");
    }
    Html += QStringLiteral("</table>");
    QTextDocument Document;
    // The default font and paper of the report engine are used here too, so both printouts lay out
    // on equal terms.
    Document.setDefaultFont(TdsReportRenderer::MakeFont(TdsReportFont{}));
    Document.setHtml(Html);
    QPdfWriter Writer(FileName);
    Writer.setPageLayout(TdsReportRenderer::PageLayout(TdsPaper{}));
    Document.print(&Writer);
}

void BM_EnginePdf(benchmark::State &State)
{
    QTemporaryDir Dir;
    SampleGrid();
    const QString FileName = Dir.filePath(QStringLiteral("engine.pdf"));
    for (auto _ : State)
        State.counters["Pages"] = EnginePdf(FileName);
    // The file is measured once, after the loop, which gives the size of the last iteration's
    // output.
    State.counters["Pdf_MiB"] = double(QFileInfo(FileName).size()) / (1 << 20);
}

void BM_TextDocumentPdf(benchmark::State &State)
{
    QTemporaryDir Dir;
    SampleGrid();
    const QString FileName = Dir.filePath(QStringLiteral("html.pdf"));
    for (auto _ : State)
        HtmlPdf(FileName);
    State.counters["Pdf_MiB"] = double(QFileInfo(FileName).size()) / (1 << 20);
}

// A line of the process's own status in /proc, in KiB.
double StatusKiB(const char *Field)
{
    // Linux only. The result is -1 when the file cannot be read or the field is absent; for a line
    // such as "VmRSS:   123456 kB", the text after the field name is trimmed and its first token,
    // 123456, is returned.
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith(Field))
            return Line.mid(int(std::strlen(Field))).trimmed().split(' ').first().toDouble();
    return -1;
}

// Peak memory of one printout, each in a fresh process of its own: the resident
// size with the grid filled, and the high-water mark after printing.
std::pair<double, double> ChildMiB(const QString &Variant)
{
    QProcess Child;
    // Re-runs this same executable with the child flag; main sees the flag and goes to RunChild
    // instead of the benchmarks.
    Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-child=") + Variant});
    // Waits up to 600,000 ms, which is ten minutes.
    Child.waitForFinished(600000);
    const QList<QByteArray> Figures = Child.readAllStandardOutput().trimmed().split(' ');
    // When the child fails or prints anything other than two figures, both results are -1, and the
    // counters derived from them come out negative.
    if (Figures.size() != 2)
        return {-1, -1};
    // Converts KiB to MiB: 204800 becomes 200.
    return {Figures.at(0).toDouble() / 1024, Figures.at(1).toDouble() / 1024};
}

void BM_PeakMemory(benchmark::State &State)
{
    for (auto _ : State) {
        const auto [GridMiB, EngineMiB] = ChildMiB(QStringLiteral("engine"));
        // The HTML printout gets its own child and its own grid baseline, so neither peak includes
        // memory left over from the other.
        const auto [GridMiB2, DocumentMiB] = ChildMiB(QStringLiteral("html"));
        State.counters["Grid_MiB"] = GridMiB;
        State.counters["EnginePeak_MiB"] = EngineMiB;
        // Subtracting the resident size with the grid filled from the peak leaves what printing
        // added.
        State.counters["EngineAdded_MiB"] = EngineMiB - GridMiB;
        State.counters["TextDocumentPeak_MiB"] = DocumentMiB;
        State.counters["TextDocumentAdded_MiB"] = DocumentMiB - GridMiB2;
    }
}

int RunChild(const QString &Variant)
{
    QTemporaryDir Dir;
    SampleGrid();
    // This is read after SampleGrid, so the baseline already includes the filled grid. VmHWM, read
    // later, is the high-water mark over the child's whole life.
    const double Before = StatusKiB("VmRSS:");
    if (Variant == QStringLiteral("engine"))
        EnginePdf(Dir.filePath(QStringLiteral("engine.pdf")));
    else
        HtmlPdf(Dir.filePath(QStringLiteral("html.pdf")));
    // Prints both figures in KiB, separated by one space, which is the form ChildMiB splits and
    // checks.
    std::printf("%.0f %.0f\n", Before, StatusKiB("VmHWM:"));
    return 0;
}

} // namespace

BENCHMARK(BM_EnginePdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextDocumentPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Offscreen is used unless the caller chose a platform; children started through QProcess
    // inherit this environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    const QString ChildFlag = QStringLiteral("--peak-child=");
    // Child mode is decided before the benchmark library runs, so a child prints only its two
    // figures and runs no benchmarks.
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).startsWith(ChildFlag))
        return RunChild(QString::fromLocal8Bit(argv[1]).mid(ChildFlag.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
