// The refund application list over 5,000 applications (20,000 vouchers and
// 40,000 product rows): its first paint and a selection switch with the
// details reloaded; and saving an application of 50 products and 10 vouchers
// in its one transaction. On a real taxpayer database, offscreen.
#include "UDatabaseBuilder.h"
#include "UGlobal.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundSave.h"
#include "UTSCPBiz.h"
#include "UTSSQSPXX.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "dsGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Applications = 5000;
constexpr int VouchersEach = 4;
constexpr int ProductsEach = 8;

// Any negative result from ExecBatch ends the process through qFatal, so no benchmark ever runs
// against a partly filled database.
void Run(TdsAdoDBKit &Kit, const TdsStatementList &Statements)
{
    QString ErrorText;
    if (Kit.ExecBatch(Statements, ErrorText) < 0)
        qFatal("%s", qPrintable(ErrorText));
}

// A host folder with one taxpayer database, installed as the global state.
class TRefundData
{
public:
    // The database file is created inside the temporary folder before TGlobal exists; Fill comes
    // last because it writes through Kit(), which dereferences the global's DBKit and so needs the
    // database opened first.
    TRefundData()
    {
        const QString Host = Dir.path() + u'/';
        const QString File = Host + u"dat/110/MORV.db"_s;
        QString ErrorText;
        if (!TDatabaseBuilder::CreateTaxpayerDB(File, QString(), u"110"_s, ErrorText))
            qFatal("%s", qPrintable(ErrorText));
        Global = std::make_unique<TGlobal>(Host + u"morv-host"_s);
        SetGlobal(Global.get());
        Global->Taxpayer->NSRSBH = u"110"_s;
        if (!Global->OpenTaxpayerDB(File))
            qFatal("cannot open the taxpayer database");
        Global->UserInfo->Code = u"sa"_s;
        Fill();
    }
    // Clears the installed global in the destructor body, which runs before the Global member is
    // destroyed, so the global pointer is never left pointing at a freed object.
    ~TRefundData() { SetGlobal(nullptr); }

    TdsAdoDBKit &Kit() { return *Global->DBKit; }

private:
    // Each of the 5,000 applications gets 1 JZJTSQXX row, 2 XMSE rows, 4 JKSXX rows and 8 TSCP
    // rows; with the 100 RJXX rows this makes 100 + 5000 × 15 = 75,100 statements.
    void Fill()
    {
        TdsStatementList Statements;
        for (int Product = 1; Product <= 100; ++Product)
            Statements << TdsStatement{
                u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC) VALUES (?, ?, '03', 'JC', '中心')"_s,
                TdsParams{Product, u"软件产品%1"_s.arg(Product)}};
        for (int ID = 1; ID <= Applications; ++ID) {
            Statements << TdsStatement{
                u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM, TSYY) VALUES (?, ?, 1, '理由')"_s,
                TdsParams{ID, u"%1-%2"_s.arg(1600 + ID / 12).arg(ID % 12 + 1, 2, 10, QChar(u'0'))}};
            for (int Item = 1; Item <= 2; ++Item)
                Statements << TdsStatement{
                    u"INSERT INTO XMSE (ID, JZJTSQXX_DM, XM_DM, XSE, XSSE, JXSE, JXSEZC, YNZZS, HAVEZZS) "
                    "VALUES (?, ?, ?, 2000, 1000, 100, 0, 900, 900)"_s,
                    TdsParams{ID * 2 + Item - 2, ID, Item}};
            for (int V = 0; V < VouchersEach; ++V)
                Statements << TdsStatement{
                    u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (?, ?, 1, '101', ?, 225)"_s,
                    TdsParams{(ID - 1) * VouchersEach + V + 1, ID, u"%1"_s.arg(ID * 10 + V, 18, 10, QChar(u'0'))}};
            for (int P = 0; P < ProductsEach; ++P)
                Statements << TdsStatement{u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE) VALUES (?, ?, 1, ?)"_s,
                                           TdsParams{(ID - 1) * ProductsEach + P + 1, (ID + P) % 100 + 1, ID}};
        }
        Run(Kit(), Statements);
    }

    // Dir is declared before Global, so it is built first and destroyed last, and the open
    // database file inside it outlives the global state that uses it.
    QTemporaryDir Dir;
    std::unique_ptr<TGlobal> Global;
};

// A function-local static builds the data once, on the first call, and all three benchmarks share
// it; each benchmark calls this before its loop, so the setup is never timed.
TRefundData &Data()
{
    static TRefundData Instance;
    return Instance;
}

void BM_ListWindowFirstPaint(benchmark::State &State)
{
    Data();
    // Only construction, show and grab are timed; destroying the window and handling the events
    // left over from it are paused, so they do not count toward the next paint.
    for (auto _ : State) {
        auto Form = std::make_unique<TTSSQSPManageForm>();
        Form->show();
        // grab renders the whole widget into a pixmap, which forces a full paint even on the
        // offscreen platform.
        benchmark::DoNotOptimize(Form->grab());
        State.PauseTiming();
        Form.reset();
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
}

void BM_ListWindowSelectionSwitch(benchmark::State &State)
{
    Data();
    TTSSQSPManageForm Form;
    Form.show();
    // Handles the events from the first show before the loop, so the opening layout and paint do
    // not land in the first timed iteration.
    QCoreApplication::processEvents();
    int Row = 1;
    for (auto _ : State) {
        // Row cycles through 2, 3, …, 5000, 1, 2, …, so every iteration selects a row different
        // from the current one.
        Row = Row % Applications + 1;
        Form.dgdTSSQ->SetCurrentDataRow(Form.dgdTSSQ->DataRowAt(Row));
        Form.dgdTSSQ->DoSelectChanged(stRowSelect, true);
        // Reading the voucher grid's row count ties the measured work to the detail grid, so that
        // work is not optimized away.
        benchmark::DoNotOptimize(Form.dgdJKS->Rows());
    }
}

void BM_SaveApplication(benchmark::State &State)
{
    TRefundData &D = Data();
    // The temp tables are emptied and then refilled with 50 products and 10 vouchers. Their IDs
    // start at 1,000,000, well above the seeded maximums of 40,000 and 20,000, and each RDID P+1
    // is one of the 100 RJXX rows.
    TdsStatementList Buffers{{u"DELETE FROM TSCP_Temp"_s, {}}, {u"DELETE FROM JKSXX_Temp"_s, {}}};
    for (int P = 0; P < 50; ++P)
        Buffers << TdsStatement{u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (?, ?, 1, 0)"_s,
                                TdsParams{1000000 + P, P + 1}};
    for (int V = 0; V < 10; ++V)
        Buffers << TdsStatement{
            u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (?, 0, 1, '101', ?, 90)"_s,
            TdsParams{1000000 + V, u"%1"_s.arg(V, 18, 10, QChar(u'0'))}};
    TJZJTSQXXBiz Application;
    TTSCPBiz Products;
    TJKSBiz Vouchers;
    Application.SKSSQ = u"2999-01"_s;
    Application.TSZL_DM = 1;
    Application.Amounts[1] = {2000, 1000, 100, 0, 900, 900, 840};
    for (auto _ : State) {
        // The buffers are rebuilt untimed before every save, so each timed Insert starts from
        // identical temp-table contents.
        State.PauseTiming();
        Run(D.Kit(), Buffers);
        State.ResumeTiming();
        qint64 ID = 0;
        QString ErrorText;
        // On success, Insert hands back the new application's key in ID.
        if (!TRefundSave::Insert(Application, Products, Vouchers, ID, ErrorText))
            State.SkipWithError("the save failed");
        State.PauseTiming();
        // Deleting the saved application outside the timing keeps the database the same size from
        // one iteration to the next.
        TRefundSave::Delete(Application, Products, Vouchers, ID, ErrorText);
        State.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ListWindowFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWindowSelectionSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveApplication)->Unit(benchmark::kMillisecond);
