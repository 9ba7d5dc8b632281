// The software product list on a keyed taxpayer database (journal DELETE,
// synchronous FULL): importing 10,000 good rows from an .xlsx through the list
// window (checks, inserts, grid rows, one transaction), and opening the window
// over 10,000 products up to its first painted grid.
#include "UDatabaseBuilder.h"
#include "UGlobal.h"
#include "USoftWareXXForm.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsExcelUtils.h"
#include "dsGrid.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Rows written to the workbook and inserted for the list, and the grid row count both benchmarks
// require.
constexpr int ProductCount = 10'000;

// Answers the file dialog with the workbook and keeps every box quiet.
class TQuietDialogs : public TdsDialogsPort
{
public:
    QString FileName;
    void ShowMessageBox(const QString &, const QString &, TdsMessageKind) override {}
    // IDNO answers every question the import window might ask, so no modal box can stop the timed
    // run.
    int ConfirmBox(const QString &, const QString &, TdsMessageKind) override { return IDNO; }
    QString GetOpenFileName(const QString &, const QString &, const QString &) override { return FileName; }
    QString GetSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// A host folder with a fresh taxpayer database, installed as the global state.
class THost
{
public:
    // Dir is declared first, so DBFile can point into it here. The database is created before
    // TGlobal exists, and the global is installed before its kit connects. Any failure stops the
    // process through qFatal.
    THost()
    {
        const QString Password = u"bench-key"_s;
        QString ErrorText;
        if (!TDatabaseBuilder::CreateTaxpayerDB(DBFile(), Password, u"110"_s, ErrorText))
            qFatal("%s", qPrintable(ErrorText));
        Global = std::make_unique<TGlobal>(Dir.filePath(u"morv-host"_s));
        SetGlobal(Global.get());
        // The user code is set before any form is made, so the forms see a signed-in user.
        Global->UserInfo->Code = u"sa"_s;
        if (!Global->DBKit->ConnectAccess(DBFile(), Password, ErrorText, false))
            qFatal("%s", qPrintable(ErrorText));
        TdsDialogs::Install(&Dialogs);
    }
    // The dialogs port and the global are uninstalled before the members are destroyed, so nothing
    // keeps pointers to the freed objects. Dir goes last, removing the folder after the kit is
    // gone.
    ~THost()
    {
        TdsDialogs::Install(nullptr);
        SetGlobal(nullptr);
    }

    QString DBFile() const { return Dir.filePath(u"dat/110/MORV.db"_s); }

    QTemporaryDir Dir;
    std::unique_ptr<TGlobal> Global;
    TQuietDialogs Dialogs;
};

// Nine texts in the workbook's heading order; index 1 gives "财务管理软件V1". Odd indexes take the
// application-software class and even ones the system-software class.
QStringList ProductRow(int Index)
{
    const QString N = QString::number(Index);
    return {u"财务管理软件V"_s + N,
            u"财务"_s + N,
            Index % 2 ? u"应用软件"_s : u"系统软件"_s,
            u"检测字第"_s + N + u"号"_s,
            u"Kestrow市软件评测中心"_s,
            u"软登字"_s + N,
            u"Kestrow市经济和信息化委员会"_s,
            u"软著登字"_s + N,
            u"中华人民共和国国家版权局"_s};
}

// The import layout as the list exports it: title, headings from column B, rows.
void WriteWorkbook(const QString &FileName)
{
    TdsExportPlan Plan;
    Plan.Title = u"软件产品信息"_s;
    for (const char16_t *Heading :
         {u"申请软件名称", u"软件简称", u"软件分类", u"检测证明字号", u"检测机构名称", u"《软件产品登记证书》字号",
          u"证件发放部门", u"《计算机软件著作权登记证书》字号", u"证件发放部门"})
        Plan.Columns.append({QString::fromUtf16(Heading), efText});
    // Every row is good, so the import is timed on its full path with no rejections.
    for (int Index = 1; Index <= ProductCount; ++Index)
        Plan.Rows.append(ProductRow(Index));
    TdsExcelUtils::WriteWorkbook(Plan, FileName);
}

// Emptying RJXX and building the window are both paused, so only actImportExecute is timed.
// Registered with three iterations and real time, so time spent waiting on the disk counts as
// well.
void BM_ImportProducts(benchmark::State &State)
{
    THost Host;
    Host.Dialogs.FileName = Host.Dir.filePath(u"products.xlsx"_s);
    WriteWorkbook(Host.Dialogs.FileName);
    for (auto _ : State) {
        State.PauseTiming();
        Host.Global->DBKit->ExecSQL(u"DELETE FROM RJXX"_s);
        auto Form = std::make_unique<TSoftWareXXForm>();
        State.ResumeTiming();
        Form->actImportExecute();
        State.PauseTiming();
        // The grid row count after the import is the check that all 10,000 rows went in.
        if (Form->dgdMain->Rows() != ProductCount)
            State.SkipWithError("not every row was imported");
        Form.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * ProductCount);
}

// Waits for the first paint of the grid's rows.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    // Only records that a paint arrived and always passes the event on, so the grid paints as it
    // would anyway.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

// The 10,000 products are inserted once, in one batch, before the timed loop. Each pass then times
// building, sizing and showing the window until its grid first paints.
void BM_OpenListOver10000(benchmark::State &State)
{
    THost Host;
    TdsStatementList Inserts;
    for (int Index = 1; Index <= ProductCount; ++Index) {
        const QStringList Row = ProductRow(Index);
        // RJFL is stored as a code, "03" for odd and "01" for even indexes, in place of Row[2]'s
        // class text; the other columns take the row's texts in order.
        Inserts.append(
            {u"INSERT INTO RJXX (ID, SQRJMC, RJMCJC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM, ZZQZSZH, ZZQZSBM) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             TdsParams{Index, Row[0], Row[1], Index % 2 ? u"03"_s : u"01"_s, Row[3], Row[4], Row[5], Row[6], Row[7],
                       Row[8]}});
    }
    Host.Global->DBKit->ExecBatch(Inserts);
    for (auto _ : State) {
        TPaintWatch Watch;
        auto Form = std::make_unique<TSoftWareXXForm>();
        Form->resize(1024, 700);
        // Installed on the viewport before show, so the first paint cannot arrive before the
        // filter is in place.
        Form->dgdMain->viewport()->installEventFilter(&Watch);
        Form->show();
        // Spins the event loop until the viewport reports a paint, so the time includes the
        // window's first layout and paint.
        while (!Watch.Painted)
            QApplication::processEvents();
        State.PauseTiming();
        if (Form->dgdMain->Rows() != ProductCount)
            State.SkipWithError("the list is not whole");
        Form.reset();
        State.ResumeTiming();
    }
}

} // namespace

// The import is registered with three iterations and timed by the wall clock; opening the list
// uses the library's default iteration count.
BENCHMARK(BM_ImportProducts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenListOver10000)->Unit(benchmark::kMillisecond);
