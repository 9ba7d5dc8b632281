/*
 * Checks TSoftWare against the RJXX table of the host test database: case-insensitive name lookup
 * through an index, ID allocation, insert, update and delete, filtered listing, and the code-table
 * loaders. Insert and update report problems through their return value and ErrorText, never
 * through a dialog. NextID and ExistsByName throw EdsError instead. SetUp sets the user code to
 * "u01", which insert and update write into DJR_DM and XGR_DM.
 */
#include "THostFolder.h"
#include "USoftWare.h"
#include "UdsAdoDBKit.h"
#include "UdsDateUtils.h"
#include "UdsErrors.h"

using namespace Qt::StringLiterals;

namespace {

class SoftWareTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // Insert stores this code in DJR_DM; Update stores it in XGR_DM.
        GlobalState->UserInfo->Code = u"u01"_s;
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    // Only ID, name and category are written; the other columns keep their defaults. The default
    // category "01" has a name in the code table, so rows added this way show up in LoadList.
    void AddProduct(qint64 ID, const QString &Name, const QString &Category = u"01"_s)
    {
        Exec(Kit(), u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (?, ?, ?)"_s, {ID, Name, Category});
    }

    void Fill(const QString &Name)
    {
        SoftWare.SQRJMC = Name;
        SoftWare.RJMCJC = u"简称"_s;
        SoftWare.RJFL = u"03"_s;
        SoftWare.JCZMZH = u"JC-1"_s;
        SoftWare.JCJGMC = u"Kestrow市软件评测中心"_s;
        SoftWare.CPZSZH = u"CP-1"_s;
        SoftWare.CPZSBM = u"Kestrow市经济和信息化委员会"_s;
        SoftWare.ZZQZSZH = QString();
        SoftWare.ZZQZSBM = QString();
    }

    // The names are sorted so that the comparison does not depend on the order LoadList returns.
    QStringList ListedNames(const TSoftWareFilter &Filter = {})
    {
        ResultTable Rows;
        EXPECT_TRUE(SoftWare.LoadList(Rows, Filter));
        QStringList Names;
        for (int Row = 0; Row < Rows.RecordCount(); ++Row)
            Names << Rows.Text(Row, u"SQRJMC"_s);
        Names.sort();
        return Names;
    }

    ResultTable Stored(qint64 ID)
    {
        ResultTable Rows;
        Kit().OpenQuery(Rows, u"SELECT * FROM RJXX WHERE ID = ?"_s, TdsParams{ID}, true);
        return Rows;
    }

    TSoftWare SoftWare;
};

} // namespace

// The lookup by name must not read the whole table: every imported row makes one.
TEST_F(SoftWareTest, NameLookupIgnoresLetterCaseThroughTheNamesIndex)
{
    AddProduct(3, u"Editor 编辑器"_s);
    const struct
    {
        const char16_t *Name;
        bool Found;
    } Cases[] = {
        {u"Editor 编辑器", true}, {u"editor 编辑器", true}, {u"EDITOR 编辑器", true},
        {u"Editor编辑器", false}, {u"Editor 编辑", false},
    };
    for (const auto &C : Cases) {
        QString ID;
        EXPECT_EQ(SoftWare.ExistsByName(QString::fromUtf16(C.Name), ID), C.Found)
            << QString::fromUtf16(C.Name).toStdString();
        EXPECT_EQ(ID, C.Found ? u"3"_s : QString());
    }
    ResultTable Plan;
    // SQLite plans SoftWare.SQL with a single parameter. The first plan row must name
    // RJXX_SQRJMC_NOCASE, so the lookup uses that index instead of scanning the table.
    ASSERT_GE(Kit().OpenQuery(Plan, u"EXPLAIN QUERY PLAN "_s + SoftWare.SQL, TdsParams{u"x"_s}), 1);
    EXPECT_TRUE(Plan.Text(0, u"detail"_s).contains(u"RJXX_SQRJMC_NOCASE"_s)) << Plan.Text(0, u"detail"_s).toStdString();
}

// A file made before names were compared without case gets the index when it opens.
TEST_F(SoftWareTest, AnOlderDatabaseGetsTheNamesIndexWhenItOpens)
{
    // This puts the database back to the older shape: the case-insensitive index is replaced by a
    // plain one on the same column.
    Exec(Kit(), u"DROP INDEX RJXX_SQRJMC_NOCASE"_s);
    Exec(Kit(), u"CREATE INDEX RJXX_SQRJMC ON RJXX (SQRJMC)"_s);
    const auto Indexes = [&] {
        return FirstColumn(Kit(), u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'RJXX'"_s);
    };
    ASSERT_EQ(Indexes(), QStringList{u"RJXX_SQRJMC"_s});
    // Opening twice shows the upgrade can repeat: the second open still succeeds and leaves
    // exactly one index.
    for (int Open = 0; Open < 2; ++Open) {
        ASSERT_TRUE(GlobalState->OpenTaxpayerDB(GlobalState->PathInfo->GetTaxpayerDBFile()));
        EXPECT_EQ(Indexes(), QStringList{u"RJXX_SQRJMC_NOCASE"_s}) << Open;
    }
}

TEST_F(SoftWareTest, NextIDIsOneAboveTheLargestAndGivesAFreedHighestAgain)
{
    // The new ID is one above the largest stored ID, which gives 1 on an empty table. After 1, 2
    // and 7 it is 8. After 7 is deleted it is 3, so the gap from 3 to 6 is not searched.
    EXPECT_EQ(SoftWare.NextID(), 1);
    for (const qint64 ID : {1, 2, 7})
        AddProduct(ID, u"P"_s + QString::number(ID));
    EXPECT_EQ(SoftWare.NextID(), 8);
    QString ErrorText;
    ASSERT_TRUE(SoftWare.DeleteByIDs({7}, ErrorText));
    EXPECT_EQ(SoftWare.NextID(), 3);
}

TEST_F(SoftWareTest, InsertStoresEveryFieldWithQuotesIntactAndTheFixedApprovalValues)
{
    AddProduct(4, u"已有"_s);
    // Quotes, a semicolon and "--" in the name must come back unchanged, both from the lookup and
    // from the stored row.
    Fill(u"O'Neil's \"编辑器\"; --"_s);
    QString ErrorText;
    QString NewID;
    ASSERT_TRUE(SoftWare.Insert(ErrorText, NewID)) << ErrorText.toStdString();
    // 5 is one above the stored product 4.
    EXPECT_EQ(NewID, u"5"_s);
    EXPECT_TRUE(ErrorText.isEmpty());

    QString FoundID;
    EXPECT_TRUE(SoftWare.ExistsByName(u"O'Neil's \"编辑器\"; --"_s, FoundID));
    EXPECT_EQ(FoundID, u"5"_s);
    // A prefix of the stored name is not a match, and FoundID is cleared.
    EXPECT_FALSE(SoftWare.ExistsByName(u"O'Neil"_s, FoundID));
    EXPECT_TRUE(FoundID.isEmpty());

    const ResultTable Row = Stored(5);
    ASSERT_EQ(Row.RecordCount(), 1);
    const struct
    {
        const char *Field;
        QString Expected;
    } Cases[] = {
        {"SQRJMC", u"O'Neil's \"编辑器\"; --"_s},
        {"RJMCJC", u"简称"_s},
        {"RJFL", u"03"_s},
        {"JDDW", u""_s},
        {"JDRQ", u"1900-01-01"_s},
        {"JCZMZH", u"JC-1"_s},
        {"JCJGMC", u"Kestrow市软件评测中心"_s},
        {"CPZSZH", u"CP-1"_s},
        {"CPZSBM", u"Kestrow市经济和信息化委员会"_s},
        {"ZZQZSZH", u""_s},
        {"ZZQZSBM", u""_s},
        {"DJR_DM", u"u01"_s},
        {"DJ_RQ", TdsDateUtils::FormatDate(QDate::currentDate())},
        {"XGR_DM", u""_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Row.Text(0, QString::fromLatin1(C.Field)), C.Expected) << C.Field;
    // An empty text is stored as text, never NULL: the completeness check looks for both.
    EXPECT_FALSE(Row.IsNull(0, Row.FieldIndex(u"ZZQZSZH"_s)));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(SoftWareTest, FailedInsertReportsOnlyThroughItsOutputs)
{
    // With the table gone, every statement on RJXX fails.
    Exec(Kit(), u"DROP TABLE RJXX"_s);
    Fill(u"甲"_s);
    QString ErrorText;
    QString NewID = u"stale"_s;
    EXPECT_FALSE(SoftWare.Insert(ErrorText, NewID));
    EXPECT_TRUE(ErrorText.contains(u"RJXX"_s)) << ErrorText.toStdString();
    // The stale ID is cleared on failure, and the error text names the missing table.
    EXPECT_TRUE(NewID.isEmpty());
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // These two calls raise EdsError instead of reporting through outputs the way Insert does.
    EXPECT_THROW(SoftWare.NextID(), EdsError);
    QString ID;
    EXPECT_THROW(SoftWare.ExistsByName(u"甲"_s, ID), EdsError);
}

TEST_F(SoftWareTest, UpdateChangesExactlyThatProductAndReportsAMissingOne)
{
    AddProduct(1, u"甲"_s);
    AddProduct(2, u"乙"_s);
    Fill(u"甲'新"_s);
    QString ErrorText;
    ASSERT_TRUE(SoftWare.Update(1, ErrorText));
    const ResultTable Row = Stored(1);
    EXPECT_EQ(Row.Text(0, u"SQRJMC"_s), u"甲'新"_s);
    EXPECT_EQ(Row.Text(0, u"XGR_DM"_s), u"u01"_s);
    EXPECT_EQ(Row.Text(0, u"XG_DATE"_s), TdsDateUtils::FormatDate(QDate::currentDate()));
    // Update does not write DJR_DM, so the value AddProduct left stays in place.
    EXPECT_EQ(Row.Text(0, u"DJR_DM"_s), u""_s);
    EXPECT_EQ(Stored(2).Text(0, u"SQRJMC"_s), u"乙"_s);

    // A missing product returns false with an empty ErrorText, so a missing row can be told apart
    // from a failed statement.
    EXPECT_FALSE(SoftWare.Update(99, ErrorText));
    EXPECT_TRUE(ErrorText.isEmpty());

    // A failure is told through ErrorText only, for the window's one box.
    Exec(Kit(), u"CREATE TRIGGER Injected BEFORE UPDATE ON RJXX BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    EXPECT_FALSE(SoftWare.Update(1, ErrorText));
    EXPECT_TRUE(ErrorText.contains(u"injected failure"_s)) << ErrorText.toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(SoftWareTest, ListJoinsTheCategoryNameAndLeavesOutUnknownCategories)
{
    AddProduct(1, u"甲"_s, u"01"_s);
    // Category 77 has no name in the code table, so this product is not listed.
    AddProduct(2, u"乙"_s, u"77"_s);
    ResultTable Rows;
    ASSERT_TRUE(SoftWare.LoadList(Rows));
    ASSERT_EQ(Rows.RecordCount(), 1);
    EXPECT_EQ(Rows.Text(0, u"SQRJMC"_s), u"甲"_s);
    EXPECT_EQ(Rows.Text(0, u"RJFL_NAME"_s), u"系统软件"_s);
}

TEST_F(SoftWareTest, FilterTakesTheNameAsALiteralPrefixAndTheCategoryByCode)
{
    AddProduct(1, u"50%_折扣"_s, u"01"_s);
    AddProduct(2, u"50x折扣"_s, u"01"_s);
    AddProduct(3, u"50%x折扣"_s, u"03"_s);
    AddProduct(4, u"O'Neil"_s, u"03"_s);
    const struct
    {
        const char *Name;
        TSoftWareFilter Filter;
        QStringList Expected;
    } Cases[] = {
        {"nothing ticked", {}, {u"50%_折扣"_s, u"50%x折扣"_s, u"50x折扣"_s, u"O'Neil"_s}},
        {"an empty name matches all",
         {true, u""_s, false, {}},
         {u"50%_折扣"_s, u"50%x折扣"_s, u"50x折扣"_s, u"O'Neil"_s}},
        {"% is no wildcard", {true, u"50%"_s, false, {}}, {u"50%_折扣"_s, u"50%x折扣"_s}},
        {"_ is no wildcard", {true, u" 50%_ "_s, false, {}}, {u"50%_折扣"_s}},
        {"a quote", {true, u"O'"_s, false, {}}, {u"O'Neil"_s}},
        {"category", {false, {}, true, u"03"_s}, {u"50%x折扣"_s, u"O'Neil"_s}},
        {"both", {true, u"50"_s, true, u"03"_s}, {u"50%x折扣"_s}},
        {"category text is no SQL", {false, {}, true, u"03' OR '1'='1"_s}, {}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ListedNames(C.Filter), C.Expected) << C.Name;
}

TEST_F(SoftWareTest, DeleteTakesIntegerIDsAndAnEmptyListDeletesNothing)
{
    for (const qint64 ID : {3, 5, 8})
        AddProduct(ID, u"P"_s + QString::number(ID));
    QString ErrorText;
    // An empty ID list and an unknown ID both return false without any error text.
    EXPECT_FALSE(SoftWare.DeleteByIDs({}, ErrorText));
    EXPECT_FALSE(SoftWare.DeleteByIDs({42}, ErrorText));
    EXPECT_TRUE(ErrorText.isEmpty());
    EXPECT_EQ(ListedNames().size(), 3);
    EXPECT_TRUE(SoftWare.DeleteByIDs({3, 8}, ErrorText));
    EXPECT_EQ(ListedNames(), QStringList{u"P5"_s});
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(SoftWareTest, UseByARefundApplicationCountsSavedProductsOnly)
{
    AddProduct(1, u"甲"_s);
    AddProduct(2, u"乙"_s);
    // The stored TSCP row refers to product 2 and the buffered TSCP_Temp row to product 1. Only
    // the stored row counts as use.
    Exec(Kit(), u"INSERT INTO TSCP (ID, RDID) VALUES (1, 2)"_s);
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID) VALUES (2, 1)"_s);
    EXPECT_FALSE(SoftWare.IsUsedByRefund(1));
    EXPECT_TRUE(SoftWare.IsUsedByRefund(2));
}

TEST_F(SoftWareTest, CodeTablesLoadInTheirOrder)
{
    ResultTable Rows;
    ASSERT_TRUE(SoftWare.LoadCategories(Rows));
    // There are six categories: the first row is the system-software name and the last carries
    // code 99, which shows the order the loader returns.
    EXPECT_EQ(Rows.RecordCount(), 6);
    EXPECT_EQ(Rows.Text(0, u"FName"_s), u"系统软件"_s);
    EXPECT_EQ(Rows.Text(5, u"FCode"_s), u"99"_s);
    ASSERT_TRUE(SoftWare.LoadTestInstitutions(Rows));
    EXPECT_EQ(Rows.Text(0, u"FName"_s), u"Kestrow市软件评测中心"_s);

    Exec(Kit(), u"DELETE FROM DM_RJFL"_s);
    Exec(Kit(), u"DELETE FROM DM_RJJCJG"_s);
    // An empty category table gives false, while an empty institution table still gives true with
    // no rows.
    EXPECT_FALSE(SoftWare.LoadCategories(Rows));
    EXPECT_TRUE(SoftWare.LoadTestInstitutions(Rows));
    EXPECT_EQ(Rows.RecordCount(), 0);
}
