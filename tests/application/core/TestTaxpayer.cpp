/*
 * Tests TTaxpayer against the QYXX and RJXX tables of the fixture's taxpayer database: loading and
 * saving the single taxpayer row, which fields make it complete, how the apportioning mark is
 * stored and when products count as complete. The THostTest fixture supplies GlobalState, Exec and
 * the recorded Dialogs used here.
 */
#include "THostFolder.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

using namespace Qt::StringLiterals;

class TaxpayerTest : public THostTest
{
protected:
    TTaxpayer &Taxpayer() { return *GlobalState->Taxpayer; }
    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    int RowCount()
    {
        ResultTable Rows;
        // OpenQuery's return value is taken as the number of rows read.
        return Kit().OpenQuery(Rows, u"SELECT * FROM QYXX"_s);
    }

    void SetComplete()
    {
        // The apostrophe in the name exercises quoting of the saved values.
        Taxpayer().SetData(u"110"_s, u"O'Brien 软件"_s, u"软件"_s, u"张三"_s, u"北京"_s, u"010-1"_s, u"银行"_s,
                           u"6222"_s);
    }
};

TEST_F(TaxpayerTest, EmptyTableLoadsNothingThenSavesByInsertAndThenByUpdate)
{
    Exec(Kit(), u"DELETE FROM QYXX"_s);
    Taxpayer().NSRSBH = u"110"_s;
    EXPECT_FALSE(Taxpayer().Exists());
    EXPECT_FALSE(Taxpayer().Load());
    EXPECT_EQ(Taxpayer().NSRSBH, u"110"_s);

    SetComplete();
    // The first Save on an empty table inserts a row. The second, after the name changes, leaves
    // the count at 1, so it updates.
    ASSERT_TRUE(Taxpayer().Save());
    EXPECT_TRUE(Taxpayer().Exists());
    EXPECT_EQ(RowCount(), 1);

    Taxpayer().NSRMC = u"It's ' \"quoted\"; --"_s;
    ASSERT_TRUE(Taxpayer().Save());
    EXPECT_EQ(RowCount(), 1);

    Taxpayer().SetData({}, {}, {}, {}, {}, {}, {}, {});
    // Load succeeds with NSRSBH cleared and restores it from the row; the mark was never saved, so
    // it comes back empty.
    ASSERT_TRUE(Taxpayer().Load());
    EXPECT_EQ(Taxpayer().NSRSBH, u"110"_s);
    EXPECT_EQ(Taxpayer().NSRMC, u"It's ' \"quoted\"; --"_s);
    EXPECT_EQ(Taxpayer().KHYHZH, u"6222"_s);
    EXPECT_EQ(Taxpayer().JXSE_FTBZ, QString());
}

TEST_F(TaxpayerTest, CompleteNeedsTheEightFieldsButNotTheApportioningMark)
{
    SetComplete();
    Taxpayer().JXSE_FTBZ.clear();
    EXPECT_TRUE(Taxpayer().IsComplete());
    QString TTaxpayer::*const Fields[] = {&TTaxpayer::NSRSBH, &TTaxpayer::NSRMC, &TTaxpayer::ZYCPLWMC,
                                          &TTaxpayer::JBR,    &TTaxpayer::JYDZ,  &TTaxpayer::LXDH,
                                          &TTaxpayer::KHYH,   &TTaxpayer::KHYHZH};
    for (auto Field : Fields) {
        SetComplete();
        // Clearing any one of the eight fields alone makes the record incomplete.
        Taxpayer().*Field = QString();
        EXPECT_FALSE(Taxpayer().IsComplete());
    }
}

TEST_F(TaxpayerTest, ApportionMarkIsStoredAsANumber)
{
    ASSERT_TRUE(Taxpayer().SaveApportionMark(2));
    EXPECT_EQ(Taxpayer().JXSE_FTBZ, u"2"_s);
    ResultTable Rows;
    // typeof shows that the mark was written as an integer, though the member holds the text 2.
    ASSERT_EQ(Kit().OpenQuery(Rows, u"SELECT typeof(JXSE_FTBZ), JXSE_FTBZ FROM QYXX"_s), 1);
    EXPECT_EQ(Rows.Text(0, 0), u"integer"_s);
    Taxpayer().JXSE_FTBZ.clear();
    ASSERT_TRUE(Taxpayer().Load());
    EXPECT_EQ(Taxpayer().JXSE_FTBZ, u"2"_s);

    Exec(Kit(), u"DELETE FROM QYXX"_s);
    // With no taxpayer row left there is nothing to update, and the save reports failure.
    EXPECT_FALSE(Taxpayer().SaveApportionMark(1));
}

TEST_F(TaxpayerTest, ProductsAreCompleteWithTestDataAndOneRegistration)
{
    // ID, JCZMZH, JCJGMC, CPZSZH, ZZQZSZH (nullptr: NULL)
    const struct
    {
        qint64 ID;
        const char *TestNo;
        const char *TestBody;
        const char *ProductNo;
        const char *CopyrightNo;
        bool Complete;
    } Cases[] = {
        {1, "T1", "Body", "", "C1", true},       // copyright only
        {2, "T1", "Body", "P1", nullptr, true},  // registration only
        {3, "T1", "", "", "C1", false},          // no test body
        {4, nullptr, "Body", "P1", "C1", false}, // no test certificate
        {5, "T1", "Body", nullptr, "", false},   // neither registration
    };
    // A null pointer binds as NULL, so cases 4 and 5 check that both NULL and an empty string
    // count as missing.
    auto Text = [](const char *Value) { return Value ? QVariant(QString::fromUtf8(Value)) : QVariant(); };
    for (const auto &C : Cases)
        Exec(Kit(), u"INSERT INTO RJXX (ID, JCZMZH, JCJGMC, CPZSZH, ZZQZSZH) VALUES (?, ?, ?, ?, ?)"_s,
             {C.ID, Text(C.TestNo), Text(C.TestBody), Text(C.ProductNo), Text(C.CopyrightNo)});
    for (const auto &C : Cases)
        EXPECT_EQ(Taxpayer().AreProductsComplete({C.ID}), C.Complete) << C.ID;
    // An ID with no row, 99, does not make the set incomplete, while one incomplete product, 3,
    // does.
    EXPECT_TRUE(Taxpayer().AreProductsComplete({1, 2, 99}));
    EXPECT_FALSE(Taxpayer().AreProductsComplete({1, 2, 3}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(TaxpayerTest, FailingCompletenessQueryAnswersFalse)
{
    Exec(Kit(), u"INSERT INTO RJXX (ID, JCZMZH, JCJGMC, CPZSZH) VALUES (1, 'T', 'B', 'P')"_s);
    // Renaming the table makes the completeness query fail, which gives false and one error
    // dialog.
    Exec(Kit(), u"ALTER TABLE RJXX RENAME TO RJXX_Gone"_s);
    EXPECT_FALSE(Taxpayer().AreProductsComplete({1}));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}
