#include "THostFolder.h"
#include "TKilledChild.h"
#include "TSmallDisk.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundSave.h"
#include "UTSCPBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <memory>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A refund application saved with a large buffer of products and vouchers,
// the host folder on a small disk of its own: the save outgrows the engine's
// page cache, so that the disk can fill in the middle of it.
class RefundSaveSmallDisk : public THostTest
{
protected:
    void SetUp() override
    {
        Disk = std::make_unique<TSmallDisk>(32 * 1024 * 1024, Dir.path());
        if (!Disk->IsMounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        THostTest::SetUp();
        GlobalState->UserInfo->Code = u"clerk"_s;
        Exec(Kit(),
             u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE, DJR_DM) WITH RECURSIVE N(I) AS "
             "(SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) SELECT I, I, 1, 0, printf('%040d', I) FROM N"_s,
             {Rows});
        Exec(Kit(),
             u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, SPHM, SE) WITH RECURSIVE N(I) AS "
             "(SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) SELECT I, 0, 1, printf('%040d', I), I FROM N"_s,
             {Rows});
        Application.SKSSQ = u"2011-03"_s;
        Application.TSZL_DM = 1;
        Application.Amounts[1] = {2000, 1000, 100, 0, 900, 900, 840};
    }
    void TearDown() override
    {
        THostTest::TearDown();
        Disk.reset();
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }
    QString Live() const { return GlobalState->PathInfo->GetTaxpayerDBFile(); }
    // The reason of a failed save, as the window would show it.
    QString ErrorText;
    bool Save()
    {
        qint64 ID = -1;
        ErrorText.clear();
        return TRefundSave::Insert(Application, Products, Vouchers, ID, ErrorText);
    }
    // The database after a restart: intact, without any row of the save and
    // with its buffers whole. (Its bytes differ: the engine encrypts every
    // page it writes back with a fresh IV.)
    void ExpectNothingKept()
    {
        ASSERT_TRUE(GlobalState->OpenTaxpayerDB(Live()));
        ResultTable Rows;
        ASSERT_EQ(Kit().OpenQuery(Rows, u"PRAGMA integrity_check"_s), 1);
        EXPECT_EQ(Rows.Text(0, 0), u"ok"_s);
        ASSERT_EQ(Kit().OpenQuery(Rows,
                                  u"SELECT (SELECT COUNT(*) FROM JZJTSQXX) || (SELECT COUNT(*) FROM XMSE) "
                                  "|| (SELECT COUNT(*) FROM TSCP) || (SELECT COUNT(*) FROM JKSXX)"_s),
                  1);
        EXPECT_EQ(Rows.Text(0, 0), u"0000"_s);
        ASSERT_EQ(
            Kit().OpenQuery(Rows, u"SELECT (SELECT COUNT(*) FROM TSCP_Temp) + (SELECT COUNT(*) FROM JKSXX_Temp)"_s), 1);
        EXPECT_EQ(Rows.Text(0, 0), QString::number(2 * this->Rows));
    }

    static constexpr int Rows = 40000;
    std::unique_ptr<TSmallDisk> Disk;
    TJZJTSQXXBiz Application;
    TTSCPBiz Products;
    TJKSBiz Vouchers;
};

// Calls Reached once the engine has changed Rows rows.
struct TKillPoint
{
    int Rows;
    const TKilledChild::TReached &Reached;
};

void ReachedAfterRows(void *Data, int, const char *, const char *, sqlite3_int64)
{
    auto *Point = static_cast<TKillPoint *>(Data);
    if (--Point->Rows == 0)
        Point->Reached();
}

} // namespace

TEST_F(RefundSaveSmallDisk, ASaveThatFillsTheDiskIsReportedAndKeepsNothing)
{
    // Free space when the save starts: none, some, and enough for all but its end.
    for (const qint64 Free : {qint64(0), qint64(256 * 1024), qint64(1536 * 1024), qint64(3 * 1024 * 1024)}) {
        SCOPED_TRACE(Free);
        Disk->Empty();
        ASSERT_TRUE(Disk->LeaveFree(Free));
        EXPECT_FALSE(Save());
        EXPECT_TRUE(ErrorText.contains(u"磁盘空间已满"_s)) << ErrorText.toStdString();
        ExpectNothingKept();
    }
    Disk->Empty();
    EXPECT_TRUE(Save()) << ErrorText.toStdString();
}

TEST_F(RefundSaveSmallDisk, ASaveKilledPartWayKeepsNothingAfterARestart)
{
    // Killed after the application's row, among the products, and among the
    // vouchers after the cache has spilled to the file.
    for (const int KillAfter : {1, 5000, Rows + 20000}) {
        SCOPED_TRACE(KillAfter);
        ASSERT_TRUE(TKilledChild::Run([&](const TKilledChild::TReached &Reached) {
            if (!GlobalState->OpenTaxpayerDB(Live()))
                return;
            TKillPoint Point{KillAfter, Reached};
            sqlite3_update_hook(Kit().Connection()->Handle(), ReachedAfterRows, &Point);
            Save();
        }));
        ExpectNothingKept();
    }
}
