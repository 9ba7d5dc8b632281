// The grid against Qt's stock item models: filling 100,000 rows of 12 columns from a
// result table, sorting them by a Chinese text column and by a numeric column, and
// the memory the filled rows take.
#include "dsGrid.h"

#include "UdsResultTable.h"

#include <QApplication>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Also the count each fill and sort reports as items processed per pass.
constexpr int RowCount = 100'000;
constexpr int NameCol = 3;   // data column of the Chinese names (SQRJMC)
constexpr int DateCol = 6;   // QFRQ
constexpr int AmountCol = 8; // JE

// Twelve fields, in the order SampleTable appends each row's values.
const QStringList Fields = {u"ID"_s, u"SQRJMC"_s, u"RJMCJC"_s, u"ZSBH"_s,   u"QFRQ"_s,   u"RJFL_NAME"_s,
                            u"JE"_s, u"JCZMZH"_s, u"JCJGMC"_s, u"CPZSZH"_s, u"CPZSBM"_s, u"BZ"_s};

// Builds a name of 4 to 10 characters, each drawn evenly from the string below. The generator is
// shared, so a name depends on every draw made before it, including the second name each row
// takes.
QString ChineseName(std::mt19937 &Random)
{
    static const QString Syllables = u"财务管理软件系统北京上海税务办公平台物流调度医疗影像教育考试数据中心安全网络"_s;
    std::uniform_int_distribution<int> Length(4, 10);
    std::uniform_int_distribution<int> Pick(0, int(Syllables.size()) - 1);
    QString Name;
    for (int Count = Length(Random); Count > 0; --Count)
        Name += Syllables[Pick(Random)];
    return Name;
}

// A product list as the database gives it: numbers, dates and Chinese texts.
const ResultTable &SampleTable()
{
    // Built once, on the first call, and shared by every benchmark. The fixed seed 7 gives the
    // same names and amounts on every run, so sort times can be compared.
    static const ResultTable Table = [] {
        ResultTable Result;
        Result.SetFields(Fields);
        Result.Reserve(RowCount);
        std::mt19937 Random(7);
        std::uniform_real_distribution<double> Amount(0, 1'000'000);
        for (int Row = 0; Row < RowCount; ++Row) {
            const QString Name = ChineseName(Random);
            // Row 42 gives ZSBH "ZS000042". Amounts are rounded to cents: 123456.789 becomes
            // 12345678.9, rounds to 12345679, and comes back as 123456.79. BZ is always a null
            // QVariant.
            Result.AppendRow(
                {qint64(Row + 1), Name, Name.left(4), u"ZS%1"_s.arg(Row, 6, 10, QLatin1Char('0')),
                 u"2011-%1-%2"_s.arg(Row % 12 + 1, 2, 10, QLatin1Char('0')).arg(Row % 28 + 1, 2, 10, QLatin1Char('0')),
                 Row % 2 ? u"应用软件"_s : u"系统软件"_s, std::round(Amount(Random) * 100) / 100,
                 u"检测字第%1号"_s.arg(Row), ChineseName(Random), u"软登字%1"_s.arg(Row), u"Kestrow市科学技术委员会"_s,
                 QVariant()});
        }
        return Result;
    }();
    return Table;
}

// The column constants count the grid's data columns, which run two ahead of the result table's
// fields. So Col(2) types ID, DateCol types QFRQ and AmountCol types JE, and the stock models
// below subtract 2 to reach the same field.
void DefineColumns(TdsGridCore &Grid)
{
    for (const QString &Field : Fields)
        Grid.AddColumn(Field, Field);
    Grid.Col(2).DataType = dyInteger;
    Grid.Col(DateCol).DataType = dyDate;
    Grid.Col(AmountCol).DataType = dyFloat;
}

// With NumbersAsNumbers, only JE (field AmountCol - 2) is stored as a double, so the proxy sorts
// that column by number rather than by text. Every other cell, and every cell of the plain fill,
// keeps the table's text.
void FillStandardModel(QStandardItemModel &Model, const ResultTable &Table, bool NumbersAsNumbers)
{
    Model.setColumnCount(Table.FieldCount());
    for (int Row = 0; Row < Table.RecordCount(); ++Row) {
        QList<QStandardItem *> Items;
        Items.reserve(Table.FieldCount());
        for (int Field = 0; Field < Table.FieldCount(); ++Field) {
            auto *Item = new QStandardItem;
            if (NumbersAsNumbers && Field == AmountCol - 2)
                Item->setData(Table.Value(Row, Field).toDouble(), Qt::DisplayRole);
            else
                Item->setData(Table.Text(Row, Field), Qt::DisplayRole);
            Items.append(Item);
        }
        Model.appendRow(Items);
    }
}

// Heap bytes in use, mapped blocks included.
double HeapMiB()
{
    // mallinfo2 is glibc's. Reading it before and after a fill gives the bytes the fill left
    // allocated.
    const struct mallinfo2 Info = mallinfo2();
    return double(Info.uordblks + Info.hblkhd) / (1024.0 * 1024.0);
}

// Runs for TdsGridCore and for TdsGrid. The columns are defined once, outside the loop, and only
// FillData is timed.
template <class TGrid>
void BM_FillGrid(benchmark::State &State)
{
    const ResultTable &Table = SampleTable();
    TGrid Grid;
    DefineColumns(Grid);
    for (auto _ : State) {
        State.PauseTiming(); // freeing the last fill's cells is not filling
        Grid.SetRows(0);
        State.ResumeTiming();
        Grid.FillData(Table);
    }
    State.SetItemsProcessed(State.iterations() * RowCount);
}

// The floor under both fills: making the cell texts by the result table's one text rule.
void BM_CellTextsOnly(benchmark::State &State)
{
    const ResultTable &Table = SampleTable();
    for (auto _ : State)
        for (int Row = 0; Row < Table.RecordCount(); ++Row)
            for (int Field = 0; Field < Table.FieldCount(); ++Field)
                benchmark::DoNotOptimize(Table.Text(Row, Field));
    // Counts rows, like the fill benchmarks, so the items per second line up with theirs.
    State.SetItemsProcessed(State.iterations() * RowCount);
}

// A new model each pass, so every pass fills from empty.
void BM_FillStandardItemModel(benchmark::State &State)
{
    const ResultTable &Table = SampleTable();
    for (auto _ : State) {
        auto Model = std::make_unique<QStandardItemModel>();
        FillStandardModel(*Model, Table, false);
        benchmark::DoNotOptimize(Model->rowCount());
        State.PauseTiming(); // freeing the items is not filling
        Model.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * RowCount);
}

// Each pass sorts the other way round, so every pass is a full sort.
template <class TGrid>
void BM_SortGrid(benchmark::State &State)
{
    // Arrives as NameCol or AmountCol, in grid data columns.
    const int DataCol = int(State.range(0));
    TGrid Grid;
    DefineColumns(Grid);
    // Filled once, untimed; every pass re-sorts the same 100,000 rows.
    Grid.FillData(SampleTable());
    for (auto _ : State)
        Grid.SortByColumn(DataCol, 2);
    State.SetItemsProcessed(State.iterations() * RowCount);
}

// Locale-aware and case-insensitive comparison makes the proxy collate the names by the default
// Chinese locale, as the grid is meant to be compared.
void BM_SortProxyModel(benchmark::State &State)
{
    const int DataCol = int(State.range(0));
    QStandardItemModel Model;
    FillStandardModel(Model, SampleTable(), true);
    QSortFilterProxyModel Proxy;
    Proxy.setSortLocaleAware(true);
    Proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    Proxy.setSourceModel(&Model);
    // The order is flipped after each sort, matching the grid's alternating passes, so neither
    // side ever sorts rows already in order.
    Qt::SortOrder Order = Qt::AscendingOrder;
    for (auto _ : State) {
        Proxy.sort(DataCol - 2, Order);
        Order = Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    State.SetItemsProcessed(State.iterations() * RowCount);
}

// The memory that stays with the filled rows.
void BM_MemoryGrid(benchmark::State &State)
{
    // Registered with a single iteration, so each counter is one clean before-and-after
    // difference.
    const ResultTable &Table = SampleTable();
    for (auto _ : State) {
        // Taken before the grid is made, so the grid object and its column definitions count along
        // with the filled rows.
        const double Before = HeapMiB();
        auto Grid = std::make_unique<TdsGrid>();
        DefineColumns(*Grid);
        Grid->FillData(Table);
        State.counters["Heap_MiB"] = HeapMiB() - Before;
        State.PauseTiming();
        Grid.reset();
        State.ResumeTiming();
    }
}

// The same measure for the stock model, filled as its fill benchmark does, all as text.
void BM_MemoryStandardItemModel(benchmark::State &State)
{
    const ResultTable &Table = SampleTable();
    for (auto _ : State) {
        const double Before = HeapMiB();
        auto Model = std::make_unique<QStandardItemModel>();
        FillStandardModel(*Model, Table, false);
        State.counters["Heap_MiB"] = HeapMiB() - Before;
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_MemoryGrid)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryStandardItemModel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillGrid, TdsGridCore)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillGrid, TdsGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillStandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellTextsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SortGrid, TdsGridCore)->Arg(NameCol)->Arg(AmountCol)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SortGrid, TdsGrid)->Arg(NameCol)->Arg(AmountCol)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortProxyModel)->Arg(NameCol)->Arg(AmountCol)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when no platform is chosen, so the widgets can be
    // made without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before any benchmark runs, since the grid and the models need a QApplication.
    QApplication Application(argc, argv);
    // Both sides collate Chinese as a Chinese desktop does.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
