/*
 * Checks the refund business objects on the host database. TJZJTSQXXBiz handles an application row
 * in JZJTSQXX and its amount rows in XMSE. TTSCPBiz and TJKSBiz edit product rows of TSCP and
 * voucher rows of JKSXX through TSCP_Temp and JKSXX_Temp: loading copies one application's stored
 * rows into the buffer, and committing replaces that application's stored rows with the whole
 * buffer. Application code 0 in a buffer marks rows of an application not yet saved. TRefundSave
 * inserts, updates or deletes all of these as one act. Failures are forced with a trigger that
 * aborts a chosen statement.
 */
#include "THostFolder.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundSave.h"
#include "UTSCPBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsErrors.h"

#include <QDate>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class RefundBizTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // This code is what DJR_DM holds on inserted rows.
        GlobalState->UserInfo->Code = u"clerk"_s;
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    // Each row is turned into its cells joined by '|', with NULL written out, so NULL and empty
    // text can be told apart.
    QStringList Column(const QString &SQL)
    {
        ResultTable Rows;
        EXPECT_GE(Kit().OpenQuery(Rows, SQL), 0) << SQL.toStdString();
        QStringList Result;
        for (int R = 0; R < Rows.RecordCount(); ++R) {
            QStringList Cells;
            for (int C = 0; C < Rows.FieldCount(); ++C)
                Cells << (Rows.IsNull(R, C) ? u"NULL"_s : Rows.Text(R, C));
            Result << Cells.join(u'|');
        }
        return Result;
    }

    // The application of 2011-03 with B amounts of the worked example.
    void FillApplication(TJZJTSQXXBiz &Application)
    {
        Application.SKSSQ = u"2011-03"_s;
        Application.TSZL_DM = 1;
        Application.TSYY = u"O'Brien's reason"_s;
        // Amounts[0] is stored as item 1 and Amounts[1] as item 2. Item 1's last value is
        // MissingRefund, which the insert test expects to find stored as NULL.
        Application.Amounts[0] = {1, 2, 3, 4, 5, 6, TJZJTSQXXBiz::MissingRefund};
        // The same values as the amount sheet's worked example: 2000, 1000 and 100 give 900, 900
        // and 840.
        Application.Amounts[1] = {2000, 1000, 100, 0, 900, 900, 840};
    }

    // Product 4 has a NULL CPZSZH. The buffered product and voucher rows carry the given
    // application code, and 0 marks a new application.
    void BufferOneProductAndVoucher(qint64 ApplicationID)
    {
        Exec(Kit(),
             u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM) "
             "VALUES (4, '记账软件', '03', 'JC-1', '评测中心', NULL, '部门')"_s);
        Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (1, 4, 1, ?)"_s, {ApplicationID});
        Exec(Kit(), u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, SPHM, SE) VALUES (1, ?, 1, 'T1', 900)"_s,
             {ApplicationID});
    }

    // The trigger is always named Injected, so a test must drop it before creating another one.
    void FailOn(const QString &Event, const QString &Table)
    {
        Exec(Kit(),
             u"CREATE TRIGGER Injected BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s.arg(
                 Event, Table));
    }
};

TEST_F(RefundBizTest, IdentifiersStartAtOneAndSpanTableAndBuffer)
{
    TJZJTSQXXBiz Application;
    TJKSBiz Vouchers;
    TTSCPBiz Products;
    EXPECT_EQ(Application.NewApplicationID(), 1);
    EXPECT_EQ(Application.NewAmountID(), 1);
    EXPECT_EQ(Vouchers.NewVoucherID(), 1);
    EXPECT_EQ(Products.NewProductID(), 1);

    Exec(Kit(), u"INSERT INTO JKSXX (ID) VALUES (7)"_s);
    Exec(Kit(), u"INSERT INTO JKSXX_Temp (ID) VALUES (9)"_s);
    // The next ID is one above the largest ID in the table and its buffer together: max(7, 9) + 1
    // = 10, and for products max(12, 3) + 1 = 13.
    EXPECT_EQ(Vouchers.NewVoucherID(), 10);
    Exec(Kit(), u"INSERT INTO TSCP (ID) VALUES (12)"_s);
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID) VALUES (3)"_s);
    EXPECT_EQ(Products.NewProductID(), 13);

    FillApplication(Application);
    EXPECT_EQ(Application.InsertApplication(), 1);
    // Amount rows get IDs 1 and 2, the new application's ID, and XM_DM 1 and 2 in array order.
    EXPECT_EQ(Column(u"SELECT ID, JZJTSQXX_DM, XM_DM FROM XMSE ORDER BY ID"_s), (QStringList{u"1|1|1"_s, u"2|1|2"_s}));
}

TEST_F(RefundBizTest, InsertStoresValuesBoundAndOnlyRowOnesMinusOneAsNull)
{
    TJZJTSQXXBiz Application;
    FillApplication(Application);
    Application.Amounts[1].TSQTHZSS = -1;
    const qint64 ID = Application.InsertApplication();
    const QString Today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    // The apostrophe in TSYY is stored intact, and DJ_RQ is today in yyyy-MM-dd.
    EXPECT_EQ(Column(u"SELECT ID, SKSSQ, TSZL_DM, TSYY, DJR_DM, DJ_RQ FROM JZJTSQXX"_s),
              QStringList{u"1|2011-03|1|O'Brien's reason|clerk|"_s + Today});
    EXPECT_EQ(Column(u"SELECT XM_DM, XSE, HAVEZZS, TSQTHZSS FROM XMSE ORDER BY XM_DM"_s),
              (QStringList{u"1|1|6|NULL"_s, u"2|2000|900|-1"_s}));

    // Row 1 keeps any other value, 0 and -1.5 among them.
    Application.Amounts[0].TSQTHZSS = -1.5;
    Application.Amounts[1].TSQTHZSS = 0;
    Application.TSYY = u"changed"_s;
    Application.UpdateApplication(ID);
    // The update rewrites both amounts: -1.5 on item 1 and 0 on item 2 are stored as they are.
    EXPECT_EQ(Column(u"SELECT TSQTHZSS FROM XMSE ORDER BY XM_DM"_s), (QStringList{u"-1.5"_s, u"0"_s}));
    EXPECT_EQ(Column(u"SELECT TSYY FROM JZJTSQXX"_s), QStringList{u"changed"_s});
}

TEST_F(RefundBizTest, ListsFilterByKindAndEscapedPeriodPrefix)
{
    Exec(Kit(), u"INSERT INTO DM_TSZL (FCODE, NAME) VALUES (2, '其他')"_s);
    // Application 5 uses kind 9, which has no DM_TSZL row, and application 4's period has an
    // underscore in place of the dash.
    Exec(Kit(),
         u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM) VALUES (1, '2011-03', 1), (2, '2011-10', 1), "
         "(3, '2012-03', 2), (4, '2011_03', 1), (5, '2011-04', 9)"_s);
    TJZJTSQXXBiz Application;
    const struct
    {
        const char *Name;
        TApplicationFilter Filter;
        QStringList IDs;
    } Cases[] = {
        {"no condition (an unknown kind is not listed)", {}, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}},
        {"kind", {u"其他"_s, std::nullopt}, {u"3"_s}},
        {"whole year", {std::nullopt, u"2011-"_s}, {u"1"_s, u"2"_s}},
        {"one month", {std::nullopt, u"2011-03"_s}, {u"1"_s}},
        {"both", {u"软件产品"_s, u"2012-"_s}, {}},
        {"an underscore is a character", {std::nullopt, u"2011_"_s}, {u"4"_s}},
        {"a percent sign matches nothing", {std::nullopt, u"%"_s}, {}},
    };
    for (const auto &C : Cases) {
        ResultTable Rows;
        ASSERT_TRUE(Application.ListApplications(Rows, C.Filter)) << C.Name;
        QStringList IDs;
        for (int R = 0; R < Rows.RecordCount(); ++R)
            IDs << Rows.Text(R, u"ID"_s);
        IDs.sort();
        EXPECT_EQ(IDs, C.IDs) << C.Name;
    }
    ResultTable Rows;
    Application.ListApplications(Rows, {});
    EXPECT_EQ(Rows.Text(0, u"TSZL"_s), u"软件产品"_s);

    EXPECT_EQ(Application.GetRefundKindCode(u"其他"_s), 2);
    // An unknown kind name gives -1; the save test later uses that value as a kind that cannot be
    // found.
    EXPECT_EQ(Application.GetRefundKindCode(u"没有"_s), -1);
}

TEST_F(RefundBizTest, AmountsListInItemOrderWhateverTheirIDs)
{
    // Application 3 has item 2 as ID 8 and item 1 as ID 9. They are listed by item, so row 0 is
    // item 1 and row 1 is item 2 with XSE 20.
    Exec(Kit(), u"INSERT INTO XMSE (ID, JZJTSQXX_DM, XM_DM, XSE) VALUES (8, 3, 2, 20), (9, 3, 1, 10), (10, 4, 1, 0)"_s);
    TJZJTSQXXBiz Application;
    ResultTable Rows;
    ASSERT_TRUE(Application.ListAmounts(Rows, 3));
    ASSERT_EQ(Rows.RecordCount(), 2);
    EXPECT_EQ(Rows.Text(0, u"XMMC"_s), u"一般货物及劳务"_s);
    EXPECT_EQ(Rows.Text(1, u"XSE"_s), u"20"_s);
    EXPECT_EQ(Application.DeleteAmounts(3), 2);
    // DeleteAmounts returns the number of rows deleted. No JZJTSQXX row 3 exists, so
    // DeleteApplication returns 0.
    EXPECT_EQ(Application.DeleteApplication(3), 0);
}

TEST_F(RefundBizTest, CommitReplacesTheApplicationsRowsByTheWholeBuffer)
{
    // Application 5 has stored rows 1 and 2 and application 6 has row 3. The buffer holds 2 and 4
    // for application 5, plus row 5 under code 0.
    Exec(Kit(), u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE) VALUES (1, 1, 1, 5), (2, 2, 1, 5), (3, 1, 1, 6)"_s);
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (2, 2, 1, 5), (4, 3, 1, 5), (5, 4, 1, 0)"_s);
    TTSCPBiz Products;
    ASSERT_TRUE(Products.CommitProductBuffer(5));
    // Row 1 is gone, row 3 of application 6 is untouched, and buffered row 5 now carries 5. The
    // buffer keeps its three rows after the commit.
    EXPECT_EQ(Column(u"SELECT ID, RDID, SQCODE FROM TSCP ORDER BY ID"_s),
              (QStringList{u"2|2|5"_s, u"3|1|6"_s, u"4|3|5"_s, u"5|4|5"_s}));
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM TSCP_Temp"_s), QStringList{u"3"_s});

    // A new application's vouchers (0) take its ID.
    Exec(Kit(), u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, SPHM, SE) VALUES (1, 0, 1, 'A', 1.5)"_s);
    TJKSBiz Vouchers;
    ASSERT_TRUE(Vouchers.CommitVoucherBuffer(8));
    EXPECT_EQ(Column(u"SELECT ID, JZJTSQXX_DM, SE FROM JKSXX"_s), QStringList{u"1|8|1.5"_s});
    // Nothing to move for an application without rows.
    Exec(Kit(), u"DELETE FROM JKSXX_Temp"_s);
    // An empty buffer commits nothing and returns false.
    EXPECT_FALSE(Vouchers.CommitVoucherBuffer(9));
}

TEST_F(RefundBizTest, LoadingTheBuffersCopiesTheApplicationsRowsOrEmptiesThem)
{
    Exec(Kit(), u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE) VALUES (1, 1, 1, 5), (2, 2, 1, 6)"_s);
    Exec(Kit(), u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SPHM) VALUES (1, 5, 'A'), (2, 6, 'B')"_s);
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, SQCODE) VALUES (9, 0)"_s);
    TTSCPBiz Products;
    TJKSBiz Vouchers;
    ASSERT_TRUE(Products.LoadProductBuffer(5));
    ASSERT_TRUE(Vouchers.LoadVoucherBuffer(5));
    // Loading first removes the leftover row 9, then copies only application 5's rows.
    EXPECT_EQ(Column(u"SELECT ID, SQCODE FROM TSCP_Temp"_s), QStringList{u"1|5"_s});
    EXPECT_EQ(Column(u"SELECT SPHM FROM JKSXX_Temp"_s), QStringList{u"A"_s});
    ASSERT_TRUE(Products.LoadProductBuffer(0));
    ASSERT_TRUE(Vouchers.LoadVoucherBuffer(0));
    // Loading for code 0 empties both buffers. The second SELECT pads JKSXX_Temp to TSCP_Temp's
    // six columns so that UNION ALL can run.
    EXPECT_TRUE(Column(u"SELECT * FROM TSCP_Temp UNION ALL SELECT ID, 0, 0, 0, 0, 0 FROM JKSXX_Temp"_s).isEmpty());

    FailOn(u"INSERT"_s, u"JKSXX_Temp"_s);
    // A failing insert into the buffer makes the load return false.
    EXPECT_FALSE(Vouchers.LoadVoucherBuffer(5));
}

TEST_F(RefundBizTest, BuffersMoveRowsByColumnNameWhateverOrderTheBufferKeeps)
{
    TJKSBiz Vouchers;
    TTSCPBiz Products;
    // Each buffer is rebuilt with its columns in a different order from its table. Rows must still
    // travel column by column under the same names.
    const struct
    {
        const char *Buffer;
        // The buffer's columns in another order than its table's.
        const char *Reordered;
        const char *Columns;
        const char *Stored;
        const char *Buffered;
        std::function<bool(qint64)> Load;
        std::function<bool(qint64)> Commit;
    } Cases[] = {
        {"JKSXX_Temp",
         "ID INTEGER NOT NULL PRIMARY KEY, JZJTSQXX_DM INTEGER, SZDM INTEGER, SPHM TEXT, YSKM TEXT, SKSSQ TEXT, "
         "SE REAL, DJR_DM TEXT, DJ_RQ TEXT, XGR_DM TEXT, XG_DATE TEXT",
         "ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SKSSQ, SE, DJR_DM, DJ_RQ, XGR_DM, XG_DATE",
         "1, 5, 1, 'KM-101', 'SP-202', '2011-03', 900, 'clerk', '2011-04-01', 'boss', '2011-04-02'",
         "2, 0, 1, 'KM-303', 'SP-404', '', 1.5, 'clerk', '2011-05-01', NULL, NULL",
         [&](qint64 ID) { return Vouchers.LoadVoucherBuffer(ID); },
         [&](qint64 ID) { return Vouchers.CommitVoucherBuffer(ID); }},
        {"TSCP_Temp",
         "DJ_RQ TEXT, SQCODE INTEGER, ID INTEGER NOT NULL PRIMARY KEY, TYPE INTEGER, RDID INTEGER, DJR_DM TEXT",
         "ID, RDID, TYPE, SQCODE, DJR_DM, DJ_RQ", "1, 4, 2, 5, 'clerk', '2011-04-01'",
         "2, 7, 1, 0, 'clerk', '2011-05-01'", [&](qint64 ID) { return Products.LoadProductBuffer(ID); },
         [&](qint64 ID) { return Products.CommitProductBuffer(ID); }},
    };
    for (const auto &C : Cases) {
        const QString Buffer = QString::fromUtf8(C.Buffer);
        // Dropping "_Temp" gives the table name.
        const QString Table = Buffer.chopped(5);
        const QString Columns = QString::fromUtf8(C.Columns);
        const auto Rows = [&](const QString &From) {
            return Column(u"SELECT %1 FROM %2 ORDER BY ID"_s.arg(Columns, From));
        };
        Exec(Kit(), u"DROP TABLE "_s + Buffer);
        Exec(Kit(), u"CREATE TABLE %1 (%2)"_s.arg(Buffer, QString::fromUtf8(C.Reordered)));
        Exec(Kit(), u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Table, Columns, QString::fromUtf8(C.Stored)));

        ASSERT_TRUE(C.Load(5)) << C.Buffer;
        const QStringList Stored = Rows(Table);
        EXPECT_EQ(Rows(Buffer), Stored) << C.Buffer;

        // A row buffered by the dialog reaches the table with the others.
        Exec(Kit(), u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Buffer, Columns, QString::fromUtf8(C.Buffered)));
        ASSERT_TRUE(C.Commit(5)) << C.Buffer;
        EXPECT_EQ(Rows(Table), Rows(Buffer)) << C.Buffer;
        // The stored row comes back unchanged after loading and committing, and the buffered row
        // sits beside it.
        EXPECT_EQ(Rows(Table).constFirst(), Stored.constFirst()) << C.Buffer;
    }
}

TEST_F(RefundBizTest, ABufferWithOtherColumnsThanItsTableIsNeitherLoadedNorCommitted)
{
    TTSCPBiz Products;
    const struct
    {
        const char *Name;
        const char *BufferColumns;
        // The reason names the table that lacks a column: a buffer without DJ_RQ, or a table
        // without the buffer's extra NOTE.
        const char16_t *Reason;
    } Cases[] = {
        {"a buffer without DJ_RQ",
         "ID INTEGER NOT NULL PRIMARY KEY, RDID INTEGER, TYPE INTEGER, SQCODE INTEGER, DJR_DM TEXT",
         u"“TSCP_Temp”缺少列 DJ_RQ"},
        {"a buffer with a column of its own",
         "ID INTEGER NOT NULL PRIMARY KEY, RDID INTEGER, TYPE INTEGER, SQCODE INTEGER, DJR_DM TEXT, DJ_RQ TEXT, "
         "NOTE TEXT",
         u"“TSCP”缺少列 NOTE"},
    };
    Exec(Kit(),
         u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE, DJR_DM, DJ_RQ) VALUES (1, 4, 1, 5, 'clerk', '2011-04-01')"_s);
    const QStringList Stored = Column(u"SELECT * FROM TSCP ORDER BY ID"_s);
    for (const auto &C : Cases) {
        Exec(Kit(), u"DROP TABLE TSCP_Temp"_s);
        Exec(Kit(), u"CREATE TABLE TSCP_Temp (%1)"_s.arg(QString::fromUtf8(C.BufferColumns)));
        Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE, DJR_DM) VALUES (2, 7, 1, 5, 'clerk')"_s);
        const QStringList Buffered = Column(u"SELECT * FROM TSCP_Temp"_s);
        const QString Refusal =
            u"数据表“TSCP”与其编辑缓冲表“TSCP_Temp”的列不一致（%1），为免丢失数据，"
            "本次没有做任何改动。请升级或重新安装本系统后再试。"_s.arg(QString::fromUtf16(C.Reason));
        Dialogs.Shown.clear();
        EXPECT_FALSE(Products.LoadProductBuffer(5)) << C.Name;
        EXPECT_EQ(Dialogs.Texts(), QStringList{Refusal}) << C.Name;
        // The refused load shows its one dialog and leaves the buffer as it was.
        EXPECT_EQ(Column(u"SELECT * FROM TSCP_Temp"_s), Buffered) << C.Name;
        try {
            Products.CommitProductBuffer(5);
            ADD_FAILURE() << C.Name << ": committed";
        } catch (const EdsError &Error) {
            // Commit raises the same text instead of showing it, and both tables stay unchanged.
            EXPECT_EQ(Error.Message(), Refusal) << C.Name;
        }
        EXPECT_EQ(Column(u"SELECT * FROM TSCP ORDER BY ID"_s), Stored) << C.Name;
        EXPECT_EQ(Column(u"SELECT * FROM TSCP_Temp"_s), Buffered) << C.Name;
    }
}

TEST_F(RefundBizTest, BufferedProductsAreCountedPerProductTypeAndApplication)
{
    TTSCPBiz Products;
    Products.RDID = 4;
    Products.SQCODE = 0;
    // A product counts as buffered only under the current SQCODE, so the same RDID under code 3
    // does not count.
    EXPECT_FALSE(Products.IsProductBuffered());
    ASSERT_TRUE(Products.InsertBufferedProduct());
    EXPECT_TRUE(Products.IsProductBuffered());
    Products.SQCODE = 3;
    EXPECT_FALSE(Products.IsProductBuffered());
    // The insert records TYPE 1 and the user code along with RDID and SQCODE.
    EXPECT_EQ(Column(u"SELECT RDID, TYPE, SQCODE, DJR_DM FROM TSCP_Temp"_s), QStringList{u"4|1|0|clerk"_s});
    EXPECT_TRUE(Products.DeleteBufferedProduct(1));
    // Deleting by buffer ID a second time finds nothing and returns false.
    EXPECT_FALSE(Products.DeleteBufferedProduct(1));
}

TEST_F(RefundBizTest, ProductListJoinsCertificateTextsWithFourBlanks)
{
    BufferOneProductAndVoucher(0);
    TTSCPBiz Products;
    ResultTable Rows;
    // With true the buffered row is listed. With false nothing is listed, because TSCP holds no
    // rows.
    ASSERT_TRUE(Products.ListProducts(Rows, 0, true));
    ASSERT_EQ(Rows.RecordCount(), 1);
    EXPECT_EQ(Rows.Text(0, u"SQRJMC"_s), u"记账软件"_s);
    EXPECT_EQ(Rows.Text(0, u"RJFL_NAME"_s), u"应用软件"_s);
    EXPECT_EQ(Rows.Text(0, u"TSID"_s), u"1"_s);
    EXPECT_EQ(Rows.Text(0, u"RJID"_s), u"4"_s);
    // JCZHJG is the test number, four blanks and the institution. With CPZSZH NULL, CPZSZHBM is
    // NULL instead of blanks and a department.
    EXPECT_EQ(Rows.Text(0, u"JCZHJG"_s), u"JC-1    评测中心"_s);
    EXPECT_TRUE(Rows.IsNull(0, Rows.FieldIndex(u"CPZSZHBM"_s)));
    ASSERT_TRUE(Products.ListProducts(Rows, 0, false));
    EXPECT_EQ(Rows.RecordCount(), 0);
}

TEST_F(RefundBizTest, SavingIsOneActThatAnInjectedFailureUndoesWhole)
{
    BufferOneProductAndVoucher(0);
    TJZJTSQXXBiz Application;
    TTSCPBiz Products;
    TJKSBiz Vouchers;
    FillApplication(Application);

    // The voucher insert fails after the application, amounts and products are written. The count
    // of 0 shows all of it was undone, and ID is set to 0.
    FailOn(u"INSERT"_s, u"JKSXX"_s);
    qint64 ID = -1;
    QString Reason;
    EXPECT_FALSE(TRefundSave::Insert(Application, Products, Vouchers, ID, Reason));
    EXPECT_EQ(ID, 0);
    EXPECT_EQ(Column(u"SELECT (SELECT COUNT(*) FROM JZJTSQXX) + (SELECT COUNT(*) FROM XMSE) "
                     "+ (SELECT COUNT(*) FROM TSCP) + (SELECT COUNT(*) FROM JKSXX)"_s),
              QStringList{u"0"_s});
    // The reason comes back for the window's one box; nothing is shown here.
    EXPECT_TRUE(Reason.contains(u"injected failure"_s)) << Reason.toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    Exec(Kit(), u"DROP TRIGGER Injected"_s);

    // A kind whose code could not be found saves nothing.
    Application.TSZL_DM = -1;
    EXPECT_FALSE(TRefundSave::Insert(Application, Products, Vouchers, ID, Reason));
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM JZJTSQXX"_s), QStringList{u"0"_s});
    FillApplication(Application);

    ASSERT_TRUE(TRefundSave::Insert(Application, Products, Vouchers, ID, Reason));
    EXPECT_EQ(ID, 1);
    // The rows buffered under code 0 now carry the new application's ID, 1.
    EXPECT_EQ(Column(u"SELECT SQCODE FROM TSCP"_s), QStringList{u"1"_s});
    EXPECT_EQ(Column(u"SELECT JZJTSQXX_DM FROM JKSXX"_s), QStringList{u"1"_s});

    // A failing product commit keeps the old application whole.
    FailOn(u"INSERT"_s, u"TSCP"_s);
    Application.SKSSQ = u"2011-04"_s;
    Application.Amounts[1].XSE = 1;
    EXPECT_FALSE(TRefundSave::Update(Application, Products, Vouchers, 1, Reason));
    EXPECT_EQ(Column(u"SELECT SKSSQ FROM JZJTSQXX"_s), QStringList{u"2011-03"_s});
    EXPECT_EQ(Column(u"SELECT XSE FROM XMSE WHERE XM_DM = 2"_s), QStringList{u"2000"_s});
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM TSCP"_s), QStringList{u"1"_s});
    Exec(Kit(), u"DROP TRIGGER Injected"_s);
    Application.TSZL_DM = -1;
    EXPECT_FALSE(TRefundSave::Update(Application, Products, Vouchers, 1, Reason));
    EXPECT_EQ(Column(u"SELECT SKSSQ FROM JZJTSQXX"_s), QStringList{u"2011-03"_s});
    Application.TSZL_DM = 1;
    ASSERT_TRUE(TRefundSave::Update(Application, Products, Vouchers, 1, Reason));
    EXPECT_EQ(Column(u"SELECT SKSSQ FROM JZJTSQXX"_s), QStringList{u"2011-04"_s});

    // A failing product delete keeps vouchers, amounts and the application.
    FailOn(u"DELETE"_s, u"TSCP"_s);
    EXPECT_FALSE(TRefundSave::Delete(Application, Products, Vouchers, 1, Reason));
    // || joins the counts as text: "1211" is 1 application, 2 amounts, 1 product and 1 voucher.
    EXPECT_EQ(Column(u"SELECT (SELECT COUNT(*) FROM JZJTSQXX) || (SELECT COUNT(*) FROM XMSE) "
                     "|| (SELECT COUNT(*) FROM TSCP) || (SELECT COUNT(*) FROM JKSXX)"_s),
              QStringList{u"1211"_s});
    Exec(Kit(), u"DROP TRIGGER Injected"_s);
    ASSERT_TRUE(TRefundSave::Delete(Application, Products, Vouchers, 1, Reason));
    EXPECT_EQ(Column(u"SELECT (SELECT COUNT(*) FROM JZJTSQXX) || (SELECT COUNT(*) FROM XMSE) "
                     "|| (SELECT COUNT(*) FROM TSCP) || (SELECT COUNT(*) FROM JKSXX)"_s),
              QStringList{u"0000"_s});
    // An application that is gone is no success.
    EXPECT_FALSE(TRefundSave::Delete(Application, Products, Vouchers, 1, Reason));
}

TEST_F(RefundBizTest, AddingAllProductsIsAllOrNothing)
{
    TTSCPBiz Products;
    Products.SQCODE = 0;
    Products.RDID = 3;
    ASSERT_TRUE(Products.InsertBufferedProduct());
    // Returns the given RDID that is already buffered under the current SQCODE, or 0. Under SQCODE
    // 5 the row buffered under 0 does not count.
    EXPECT_EQ(Products.FirstBuffered({1, 2, 3, 4}), 3);
    EXPECT_EQ(Products.FirstBuffered({1, 2}), 0);
    Products.SQCODE = 5;
    EXPECT_EQ(Products.FirstBuffered({3}), 0);

    // The second insert fails: the buffer stays as it was.
    Exec(Kit(),
         u"CREATE TRIGGER Injected BEFORE INSERT ON TSCP_Temp WHEN NEW.RDID = 2 "
         "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    EXPECT_FALSE(Products.InsertBufferedProducts({1, 2, 4}));
    EXPECT_EQ(Column(u"SELECT RDID, SQCODE FROM TSCP_Temp"_s), QStringList{u"3|0"_s});
    Exec(Kit(), u"DROP TRIGGER Injected"_s);
    ASSERT_TRUE(Products.InsertBufferedProducts({1, 2, 4}));
    // On success the rows follow the given order and take SQCODE 5.
    EXPECT_EQ(Column(u"SELECT RDID, SQCODE FROM TSCP_Temp ORDER BY ID"_s),
              (QStringList{u"3|0"_s, u"1|5"_s, u"2|5"_s, u"4|5"_s}));
}

// After a reopen of the taxpayer database failed, the kit has no connection.
TEST_F(RefundBizTest, SavingWithoutADatabaseTellsWhyAndShowsNothing)
{
    TJZJTSQXXBiz Application;
    TTSCPBiz Products;
    TJKSBiz Vouchers;
    FillApplication(Application);
    // With the connection closed, each save returns false and sets Reason to the not-connected
    // text, without showing a dialog.
    Kit().Close();
    qint64 ID = -1;
    QString Reason;
    EXPECT_FALSE(TRefundSave::Insert(Application, Products, Vouchers, ID, Reason));
    EXPECT_EQ(Reason, TdsAdoDBKit::NotConnectedText());
    EXPECT_FALSE(TRefundSave::Update(Application, Products, Vouchers, 1, Reason));
    EXPECT_EQ(Reason, TdsAdoDBKit::NotConnectedText());
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}
