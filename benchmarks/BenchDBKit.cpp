// The kit against hand-written sqlite3 code doing the same work on the same file.
// First argument 0: an unkeyed file; 1: a keyed file, as the program opens them.
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Every pass of the read benchmarks must return exactly this many rows; any other count marks the
// run as failed.
constexpr int QueryRows = 100000;
// Each insert benchmark writes this many rows into W per pass, then deletes them again untimed, so
// every pass starts on an empty W.
constexpr int BatchRows = 10000;
// Used both to key the second file and to connect the kit to it, so both sides open the same keyed
// file with the same key.
const QString Password = u"qelwomd"_s;

// SQLITE_DONE and SQLITE_ROW count as success next to SQLITE_OK, so one helper can wrap exec,
// prepare and step alike. Any other code throws with the connection's last message, which stops
// the benchmark binary.
void Check(int Code, sqlite3 *Handle)
{
    if (Code != SQLITE_OK && Code != SQLITE_DONE && Code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(Handle));
}

// One database per argument with a table R of QueryRows rows x 10 columns
// (integers, reals, texts and NULLs) and an empty table W for the inserts.
class TBenchDatabase
{
public:
    // Dir is declared before FileName, so it is built first and filePath already has a folder to
    // point into; reordering the two members would make this initializer read an unbuilt Dir.
    explicit TBenchDatabase(bool Keyed) : FileName(Dir.filePath(u"bench.db"_s))
    {
        // The trailing BEGIN in the exec below leaves one transaction open, so all QueryRows
        // inserts are committed once, at the COMMIT after the loop.
        sqlite3 *Handle = Open(Keyed);
        Check(sqlite3_exec(Handle,
                           "CREATE TABLE R (I1 INTEGER, I2 INTEGER, I3 INTEGER, F1 REAL, F2 REAL, F3 REAL,"
                           " S1 TEXT, S2 TEXT, S3 TEXT, N TEXT);"
                           "CREATE TABLE W (ID INTEGER, Name TEXT, Amount REAL);"
                           "BEGIN;",
                           nullptr, nullptr, nullptr),
              Handle);
        // Prepared once and reused: each row rebinds all ten parameters, steps, and resets the
        // statement.
        sqlite3_stmt *Insert = nullptr;
        Check(sqlite3_prepare_v2(Handle, "INSERT INTO R VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &Insert, nullptr),
              Handle);
        for (int Row = 0; Row < QueryRows; ++Row) {
            // Row 5 gives "纳税人5号 Software Co.", so the text column mixes Chinese and Latin UTF-8.
            // The bytes die at the end of the loop body, which is why the bind uses
            // SQLITE_TRANSIENT, while the literals below can be SQLITE_STATIC.
            const QByteArray Name = u"纳税人%1号 Software Co."_s.arg(Row).toUtf8();
            sqlite3_bind_int64(Insert, 1, Row);
            // Widened to qint64 before multiplying: at Row 99,999 the product is about 1.0e11, far
            // beyond int.
            sqlite3_bind_int64(Insert, 2, qint64(Row) * 1000003);
            sqlite3_bind_int64(Insert, 3, Row % 7);
            sqlite3_bind_double(Insert, 4, Row * 1.25);
            sqlite3_bind_double(Insert, 5, Row / 3.0);
            sqlite3_bind_double(Insert, 6, 900.0);
            sqlite3_bind_text(Insert, 7, Name.constData(), int(Name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(Insert, 8, "2026-03-05", -1, SQLITE_STATIC);
            sqlite3_bind_text(Insert, 9, "91110108MA01ABCD2X", -1, SQLITE_STATIC);
            // Odd rows bind NULL and even rows bind text, so half of column N is NULL and the
            // readers' NULL branch runs as often as their text branch.
            if (Row % 2)
                sqlite3_bind_null(Insert, 10);
            else
                sqlite3_bind_text(Insert, 10, "备注", -1, SQLITE_STATIC);
            Check(sqlite3_step(Insert), Handle);
            sqlite3_reset(Insert);
        }
        sqlite3_finalize(Insert);
        Check(sqlite3_exec(Handle, "COMMIT", nullptr, nullptr, nullptr), Handle);
        // The building connection is closed; each benchmark then opens its own through Open or the
        // kit.
        sqlite3_close(Handle);
    }

    // A bare connection the way the kit makes one, for the hand-written side.
    sqlite3 *Open(bool Keyed) const
    {
        // NOMUTEX opens the connection without its own locking; every benchmark uses its handle
        // from one thread only.
        sqlite3 *Handle = nullptr;
        Check(sqlite3_open_v2(FileName.toUtf8().constData(), &Handle,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
              Handle);
        // The key is set right after opening, before any statement reads the file; the unkeyed
        // file gets no key call at all.
        if (Keyed) {
            const QByteArray Key = Password.toUtf8();
            Check(sqlite3_key(Handle, Key.constData(), int(Key.size())), Handle);
        }
        return Handle;
    }

    QTemporaryDir Dir;
    QString FileName;
};

// Both files live in function-local statics, built the first time control reaches the declaration
// and reused by every later benchmark. Their QTemporaryDir folders are removed when the statics
// are destroyed at exit.
TBenchDatabase &Database(bool Keyed)
{
    static TBenchDatabase Plain(false), WithKey(true);
    return Keyed ? WithKey : Plain;
}

// Connects the kit to the same file the bare loops use. The unkeyed file gets an empty password,
// and a failed connect throws the kit's error text.
std::unique_ptr<TdsAdoDBKit> ConnectKit(bool Keyed)
{
    auto Kit = std::make_unique<TdsAdoDBKit>();
    QString ErrorText;
    if (!Kit->ConnectAccess(Database(Keyed).FileName, Keyed ? Password : QString(), ErrorText, false))
        throw std::runtime_error(ErrorText.toStdString());
    return Kit;
}

// TextsAsQString: what any Qt caller pays to keep a text, for comparison.
void ReadEveryColumn(sqlite3_stmt *Statement, int Columns, bool TextsAsQString)
{
    // Reads each column by its stored type, so the hand-written side pays only for the value
    // actually kept. NULLs fall through to default and read nothing.
    for (int C = 0; C < Columns; ++C)
        switch (sqlite3_column_type(Statement, C)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(Statement, C));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(Statement, C));
            break;
        case SQLITE_TEXT: {
            const auto *Text = reinterpret_cast<const char *>(sqlite3_column_text(Statement, C));
            const int Bytes = sqlite3_column_bytes(Statement, C);
            if (TextsAsQString)
                benchmark::DoNotOptimize(QString::fromUtf8(Text, Bytes));
            else
                benchmark::DoNotOptimize(Text);
            break;
        }
        case SQLITE_BLOB:
            benchmark::DoNotOptimize(sqlite3_column_blob(Statement, C));
            benchmark::DoNotOptimize(sqlite3_column_bytes(Statement, C));
            break;
        default:
            break;
        }
}

// range(0) picks the file and range(1) switches texts to QString. The statement is prepared and
// finalized inside every pass, so its compile time is measured along with the steps.
void BM_BareStepLoop(benchmark::State &State)
{
    const bool Keyed = State.range(0);
    sqlite3 *Handle = Database(Keyed).Open(Keyed);
    for (auto _ : State) {
        sqlite3_stmt *Statement = nullptr;
        Check(sqlite3_prepare_v2(Handle, "SELECT * FROM R", -1, &Statement, nullptr), Handle);
        const int Columns = sqlite3_column_count(Statement);
        int Rows = 0;
        while (sqlite3_step(Statement) == SQLITE_ROW) {
            ReadEveryColumn(Statement, Columns, State.range(1));
            ++Rows;
        }
        sqlite3_finalize(Statement);
        if (Rows != QueryRows)
            State.SkipWithError("wrong row count");
    }
    sqlite3_close(Handle);
}

// A fresh ResultTable each pass keeps one pass's rows from carrying into the next, and the
// returned row count is checked against QueryRows.
void BM_OpenQuery(benchmark::State &State)
{
    const auto Kit = ConnectKit(State.range(0));
    for (auto _ : State) {
        ResultTable Table;
        if (Kit->OpenQuery(Table, u"SELECT * FROM R"_s, true) != QueryRows)
            State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(Table);
    }
}

// Runs on whichever connection the caller passes, so the kit's benchmark clears W through its own
// handle.
void ClearInserts(sqlite3 *Handle)
{
    Check(sqlite3_exec(Handle, "DELETE FROM W", nullptr, nullptr, nullptr), Handle);
}

// One BEGIN/COMMIT wraps each batch, as in the table build. Only the DELETE of the inserted rows
// runs with timing paused.
void BM_HandWrittenInserts(benchmark::State &State)
{
    const bool Keyed = State.range(0);
    sqlite3 *Handle = Database(Keyed).Open(Keyed);
    const QByteArray Name = u"软件产品 O'Brien"_s.toUtf8();
    for (auto _ : State) {
        Check(sqlite3_exec(Handle, "BEGIN", nullptr, nullptr, nullptr), Handle);
        sqlite3_stmt *Insert = nullptr;
        Check(sqlite3_prepare_v2(Handle, "INSERT INTO W (ID, Name, Amount) VALUES (?, ?, ?)", -1, &Insert, nullptr),
              Handle);
        for (int Row = 0; Row < BatchRows; ++Row) {
            sqlite3_bind_int64(Insert, 1, Row);
            sqlite3_bind_text(Insert, 2, Name.constData(), int(Name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(Insert, 3, Row * 0.01);
            Check(sqlite3_step(Insert), Handle);
            sqlite3_reset(Insert);
        }
        sqlite3_finalize(Insert);
        Check(sqlite3_exec(Handle, "COMMIT", nullptr, nullptr, nullptr), Handle);
        State.PauseTiming();
        ClearInserts(Handle);
        State.ResumeTiming();
    }
    sqlite3_close(Handle);
}

// Building the statement list is paused, so only ExecBatch itself is timed. Every entry carries
// the same SQL and its own parameters, and the total reported must equal BatchRows.
void BM_ExecBatch(benchmark::State &State)
{
    const auto Kit = ConnectKit(State.range(0));
    const QString Name = u"软件产品 O'Brien"_s;
    for (auto _ : State) {
        State.PauseTiming();
        TdsStatementList Batch;
        Batch.reserve(BatchRows);
        for (int Row = 0; Row < BatchRows; ++Row)
            Batch.append({u"INSERT INTO W (ID, Name, Amount) VALUES (?, ?, ?)"_s, TdsParams{Row, Name, Row * 0.01}});
        State.ResumeTiming();
        if (Kit->ExecBatch(Batch, true) != BatchRows)
            State.SkipWithError("wrong rows affected");
        State.PauseTiming();
        // The rows are cleared through the kit's own connection, so no second connection has to
        // see its commit.
        ClearInserts(Kit->Connection()->Handle());
        State.ResumeTiming();
    }
}

} // namespace

// Second argument 1: the bare loop also turns every text into a QString.
BENCHMARK(BM_BareStepLoop)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
// Arg 0 is the unkeyed file and 1 the keyed one, as for the two benchmarks below. The bare loop
// above runs four ways: both files, each with and without QString texts.
BENCHMARK(BM_OpenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenInserts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
