// A restore of a keyed backup of about 300 MB (1.2 million payment vouchers)
// over the live taxpayer database of a host folder, as the menu command runs
// it: the question and the file dialog answered, the copy checked and put in
// place, the database opened again.
#include "TScriptedDialogs.h"
#include "UDatabaseBuilder.h"
#include "UGlobal.h"
#include "USystemBiz.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Vouchers = 1200000;
const QString Password = u"qelwomd"_s;
const QString NSRSBH = u"110"_s;

// A host folder whose taxpayer database is open as the global state's, and a
// backup of it grown to the size above.
class TRestoreData
{
public:
    TRestoreData()
    {
        const QString Host = Dir.path() + u'/';
        QFile Ini(Host + u"MORV.ini"_s);
        if (!Ini.open(QIODevice::WriteOnly) || Ini.write("[Database]\nPassword=" + Password.toUtf8() + '\n') < 0)
            qFatal("cannot write MORV.ini");
        Ini.close();
        const QString File = Host + u"dat/110/MORV.db"_s;
        QString ErrorText;
        if (!TDatabaseBuilder::CreateTaxpayerDB(File, Password, NSRSBH, ErrorText)
            || !TDatabaseBuilder::CreateTaxpayerDB(Backup, Password, NSRSBH, ErrorText))
            qFatal("%s", qPrintable(ErrorText));
        Fill();
        Global = std::make_unique<TGlobal>(Host + u"morv-host"_s);
        SetGlobal(Global.get());
        Global->Taxpayer->NSRSBH = NSRSBH;
        if (!Global->OpenTaxpayerDB(File))
            qFatal("cannot open the taxpayer database");
    }
    ~TRestoreData() { SetGlobal(nullptr); }

    QTemporaryDir Dir;
    const QString Backup = Dir.filePath(u"backup.bak"_s);
    std::unique_ptr<TGlobal> Global;

private:
    void Fill()
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        if (!Kit.ConnectAccess(Backup, Password, ErrorText, true)
            || Kit.ExecSQL(u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                           "INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SKSSQ, SE, DJR_DM, DJ_RQ) "
                           "SELECT I, I / 4, 1, '101', hex(randomblob(90)), '2026-01', 225, 'sa', '2026-02-01' "
                           "FROM N"_s,
                           {Vouchers}, ErrorText)
                < 0)
            qFatal("%s", qPrintable(ErrorText));
    }
};

void BM_Restore(benchmark::State &State)
{
    static TRestoreData Data;
    TScriptedDialogs Dialogs;
    for (auto _ : State) {
        Dialogs.Shown.clear();
        Dialogs.Answers = {IDYES};
        Dialogs.FileNames = {Data.Backup};
        if (!TSystemBiz().Restore())
            State.SkipWithError(qPrintable(Dialogs.Texts().join(u' ')));
    }
    State.counters["MB"] = double(QFileInfo(Data.Backup).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
