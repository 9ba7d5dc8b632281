// Reading a 30,000-row .xls through the reader program (ds-xls-reader beside this
// executable) against reading it with libfreexl in this process, as the import did
// before the reader ran apart.

#include "UdsExcelUtils.h"
#include "UdsMath.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <freexl.h>

namespace {

constexpr int RowCount = 30'000;

QString SampleFile()
{
    static QTemporaryDir Dir;
    static const QString File = [] {
        const QString Name = Dir.filePath(QStringLiteral("sample.xls"));
        QProcess Python;
        Python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral(R"PY(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("数据")
day = xlwt.easyxf(num_format_str="YYYY-MM-DD")
base = datetime.date(2024, 1, 1)
for i in range(1, %1 + 1):
    ws.write(i, 0, "软件产品%06d" % i); ws.write(i, 1, i); ws.write(i, 2, i * 1.25)
    ws.write(i, 3, base + datetime.timedelta(days=i % 365), day); ws.write(i, 4, "SN%08d" % i)
    ws.write(i, 5, i % 97); ws.write(i, 6, round(i / 7, 2)); ws.write(i, 7, "备注%d" % (i % 10))
wb.save(sys.argv[1])
)PY")
                          .arg(RowCount),
                      Name});
        if (!Python.waitForFinished(-1) || Python.exitCode() != 0)
            return QString();
        return Name;
    }();
    return File;
}

// The reading as it ran inside the importing program.
TdsSheet ReadInProcess(const QString &FileName)
{
    const void *Handle = nullptr;
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    TdsSheet Sheet;
    if (freexl_open(QFile::encodeName(FileName).constData(), &Handle) != FREEXL_OK
        || freexl_select_active_worksheet(Handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(Handle, &Rows, &Cols) != FREEXL_OK)
        std::abort();
    FreeXL_CellValue Value;
    for (unsigned int Row = 0; Row < Rows; ++Row)
        for (unsigned short Col = 0; Col < Cols; ++Col) {
            freexl_get_cell_value(Handle, Row, Col, &Value);
            QString Text;
            if (Value.type == FREEXL_CELL_INT)
                Text = QString::number(Value.value.int_value);
            else if (Value.type == FREEXL_CELL_DOUBLE)
                Text = TdsMath::FloatToStrGeneral(Value.value.double_value);
            else if (Value.type != FREEXL_CELL_NULL)
                Text = QString::fromUtf8(Value.value.text_value);
            if (!Text.isEmpty())
                Sheet.AddCell(int(Row) + 1, Col + 1, Text);
        }
    freexl_close(Handle);
    Sheet.Finish();
    return Sheet;
}

void Check(benchmark::State &State, const TdsSheet &Sheet)
{
    if (Sheet.RowCount() != RowCount + 1 || Sheet.Cell(RowCount + 1, 1) != QStringLiteral("软件产品030000"))
        State.SkipWithError("the sheet did not read back");
}

void BM_XlsInProcess(benchmark::State &State)
{
    if (SampleFile().isEmpty())
        return State.SkipWithError("python3 with xlwt is missing");
    for (auto _ : State)
        Check(State, ReadInProcess(SampleFile()));
}

void BM_XlsThroughReaderProgram(benchmark::State &State)
{
    if (SampleFile().isEmpty())
        return State.SkipWithError("python3 with xlwt is missing");
    for (auto _ : State)
        Check(State, TdsExcelUtils::ReadFirstSheet(SampleFile()));
}

} // namespace

BENCHMARK(BM_XlsInProcess)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_XlsThroughReaderProgram)->Unit(benchmark::kMillisecond)->MinTime(2);
