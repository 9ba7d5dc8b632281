/*
 * Tests the refund rules: the ordered validation of an application, building its tax period, the
 * database checks for a taken period and buffered products, adding and changing buffered vouchers,
 * rounding voucher amounts and filling an application record. The pure tests start from one valid
 * input and change a single field, so each failure traces to one rule. They inject TRefundChecks
 * lambdas in place of the database. The fixture tests seed the host test database with Exec before
 * asking the rules, and one voucher buffer carries over between cases, so their order matters.
 */
#include "THostFolder.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundRules.h"
#include "UTSCPBiz.h"
#include "UdsAdoDBKit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An application that passes every rule: B5 900.00 from B2 1000 and B3 100,
// B7 840.00 from B1 2000, vouchers 500 + 400.
TRefundInput ValidInput()
{
    TRefundInput Input;
    Input.YearText = u"2011"_s;
    Input.MonthText = u"3"_s;
    Input.RefundKind = u"软件产品"_s;
    Input.Amounts.SetText(u"B1"_s, u"2000.00"_s);
    Input.Amounts.SetText(u"B2"_s, u"1000.00"_s);
    Input.Amounts.SetText(u"B3"_s, u"100.00"_s);
    Input.Amounts.Leave(u"B2"_s, u"0.00"_s);
    Input.VoucherAmounts = {u"500.00"_s, u"400.00"_s};
    return Input;
}

// Neither injected check can fail: no period is taken and products always exist, so only the
// input's own fields decide the outcome.
TRefundChecks FreeChecks()
{
    return {[](const QString &, qint64) { return false; }, [](qint64) { return true; }};
}

// Success maps to an empty string, so a passing case compares against QString().
QString MessageOf(const std::optional<TRefundFailure> &Failure)
{
    return Failure ? Failure->Message : QString();
}

} // namespace

TEST(RefundRules, ValidationTableRunsInItsOrder)
{
    const QString Year = u"年份必须在1900至2100之间！"_s;
    const QString Month = u"月份必须在1至12之间！"_s;
    const QString Paid = u"已缴纳增值税应大于或等于对应的应纳税额！"_s;
    const QString Refund = u"申请退还的增值税税额填写不正确！"_s;
    const struct
    {
        const char *Name;
        std::function<void(TRefundInput &)> Change;
        // In the cases below B7 passes at 839.99 and 840.01 but fails at 839.98 and 840.02, so the
        // refund may miss its derived 840.00 by at most one cent.
        QString Message;
        std::optional<TRefundField> Field;
    } Cases[] = {
        {"valid", [](TRefundInput &) {}, QString(), std::nullopt},
        {"year 1899", [](TRefundInput &I) { I.YearText = u"1899"_s; }, Year, TRefundField::Year},
        {"year 2101", [](TRefundInput &I) { I.YearText = u"2101"_s; }, Year, TRefundField::Year},
        {"year blank", [](TRefundInput &I) { I.YearText.clear(); }, Year, TRefundField::Year},
        {"month 0", [](TRefundInput &I) { I.MonthText = u"0"_s; }, Month, TRefundField::Month},
        {"month 13", [](TRefundInput &I) { I.MonthText = u"13"_s; }, Month, TRefundField::Month},
        {"month blank", [](TRefundInput &I) { I.MonthText.clear(); }, Month, TRefundField::Month},
        {"no refund kind", [](TRefundInput &I) { I.RefundKind.clear(); }, u"请选择退税种类！"_s,
         TRefundField::RefundKind},
        {"A6 below A5",
         [](TRefundInput &I) {
             // ValidInput sets no A amounts, so both are set here; 99.99 against 100.00 is one
             // cent short.
             I.Amounts.SetText(u"A5"_s, u"100.00"_s);
             I.Amounts.SetText(u"A6"_s, u"99.99"_s);
         },
         Paid, TRefundField::A6},
        {"B6 below B5", [](TRefundInput &I) { I.Amounts.SetText(u"B6"_s, u"899.99"_s); }, Paid, TRefundField::B6},
        {"B7 839.98", [](TRefundInput &I) { I.Amounts.SetText(u"B7"_s, u"839.98"_s); }, Refund, TRefundField::B7},
        {"B7 839.99", [](TRefundInput &I) { I.Amounts.SetText(u"B7"_s, u"839.99"_s); }, QString(), std::nullopt},
        {"B7 840.01", [](TRefundInput &I) { I.Amounts.SetText(u"B7"_s, u"840.01"_s); }, QString(), std::nullopt},
        {"B7 840.02", [](TRefundInput &I) { I.Amounts.SetText(u"B7"_s, u"840.02"_s); }, Refund, TRefundField::B7},
        {"no vouchers", [](TRefundInput &I) { I.VoucherAmounts.clear(); }, u"缴款书信息不能为空！"_s,
         TRefundField::SPHM},
        {"vouchers 500 + 399.99 against 900.00",
         [](TRefundInput &I) {
             // The sum 899.99 misses the derived 900.00 by one cent, so the sum must match
             // exactly.
             I.VoucherAmounts = {u"500.00"_s, u"399.99"_s};
         },
         u"缴款书累计税额应该等于即征即退应纳税额！"_s, TRefundField::Vouchers},
        {"negative voucher sum", [](TRefundInput &I) { I.VoucherAmounts = {u"-5.00"_s}; },
         u"缴款书累计金额不能为负！"_s, TRefundField::Vouchers},
        {"voucher sum of 100000000",
         [](TRefundInput &I) {
             // Each amount is in range, but the sum reaches exactly 100000000 and is refused, so
             // the bound is exclusive.
             I.VoucherAmounts = {u"99999999.99"_s, u"0.01"_s};
         },
         u"缴款书累计金额要小于100000000！"_s, TRefundField::Vouchers},
    };
    // Every case starts from a fresh valid input, so changes never pile up between cases.
    for (const auto &C : Cases) {
        TRefundInput Input = ValidInput();
        C.Change(Input);
        const auto Failure = TRefundRules::ValidateApplication(Input, FreeChecks());
        EXPECT_EQ(MessageOf(Failure), C.Message) << C.Name;
        // The field is checked only when a failure came back.
        if (Failure) {
            EXPECT_EQ(Failure->Field, C.Field) << C.Name;
        }
    }
}

TEST(RefundRules, PeriodIsBuiltOnceAndCheckedWithTheApplicationsOwnID)
{
    // The month is padded to two digits, and a month that is already padded stays as it is.
    EXPECT_EQ(TRefundRules::BuildPeriod(u"2011"_s, u"3"_s), u"2011-03"_s);
    EXPECT_EQ(TRefundRules::BuildPeriod(u"2011"_s, u"09"_s), u"2011-09"_s);
    EXPECT_EQ(TRefundRules::BuildPeriod(u"2011"_s, u"12"_s), u"2011-12"_s);

    QString Asked;
    qint64 Except = -1;
    bool ProductsAsked = false;
    TRefundChecks Checks{[&](const QString &Period, qint64 ExceptID) {
                             Asked = Period;
                             Except = ExceptID;
                             return true;
                         },
                         [&](qint64) { return ProductsAsked = true; }};
    TRefundInput Input = ValidInput();
    Input.ApplicationID = 7;
    EXPECT_EQ(MessageOf(TRefundRules::ValidateApplication(Input, Checks)), u"当前所属期只能添加一次即征即退信息！"_s);
    EXPECT_EQ(Asked, u"2011-03"_s);
    // The application's own ID is passed as the one to skip, so an edited application does not
    // collide with itself.
    EXPECT_EQ(Except, 7);
    // Products are never asked about once the period fails, which fixes the period check before
    // the product check.
    EXPECT_FALSE(ProductsAsked);

    Checks.PeriodTaken = [](const QString &, qint64) { return false; };
    Checks.HasProducts = [](qint64) { return false; };
    EXPECT_EQ(MessageOf(TRefundRules::ValidateApplication(Input, Checks)), u"未添加退税产品！"_s);
}

class RefundRulesDBTest : public THostTest
{
protected:
    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }
};

TEST_F(RefundRulesDBTest, DatabaseChecksSeeOtherApplicationsAndTheBufferedProducts)
{
    Exec(Kit(), u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM) VALUES (1, '2011-03', 1)"_s);
    const TRefundChecks Checks = TRefundChecks::Database();
    EXPECT_TRUE(Checks.PeriodTaken(u"2011-03"_s, 0));
    // Skipping ID 1 hides the only row, so the period counts as free for that application.
    EXPECT_FALSE(Checks.PeriodTaken(u"2011-03"_s, 1));
    EXPECT_FALSE(Checks.PeriodTaken(u"2011-04"_s, 0));

    EXPECT_FALSE(Checks.HasProducts(0));
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (1, 4, 1, 0)"_s);
    EXPECT_TRUE(Checks.HasProducts(0));
    // The buffered product row has SQCODE 0, so only HasProducts(0) sees it.
    EXPECT_FALSE(Checks.HasProducts(1));
}

TEST_F(RefundRulesDBTest, VoucherInputIsCheckedBeforeItReachesTheBuffer)
{
    const QString Ticket = u"123456789012345678"_s;
    const struct
    {
        const char *Name;
        const char *SPHM;
        const char *SE;
        const char *Message;
    } Cases[] = {
        {"17 characters", "12345678901234567", "10", "税票号码长度必须为18位！"},
        {"19 characters once trimmed", " 1234567890123456789 ", "10", "税票号码长度必须为18位！"},
        {"amount abc", "123456789012345678", "abc", "税额不合法！"},
        {"amount -1", "123456789012345678", "-1", "税额不合法！"},
        {"amount 0", "123456789012345678", "0", "缴款书税额必须大于零！"},
        {"amount -5", "123456789012345678", "-5", "缴款书税额必须大于零！"},
        {"added", "123456789012345678", "500.004", ""},
        {"ticket again", "123456789012345678", "1", "税票号码重复！"},
    };
    // Only the "added" case succeeds, and "ticket again" then fails because that row already holds
    // the ticket.
    TJKSBiz Vouchers;
    for (const auto &C : Cases) {
        // The ticket is trimmed before its length is counted, as the padded 19-character case
        // shows.
        const TVoucherInput Input{u"增值税"_s, u"101"_s, QString::fromUtf8(C.SPHM), QString::fromUtf8(C.SE)};
        EXPECT_EQ(MessageOf(TRefundRules::AddVoucher(Vouchers, 0, Input)), QString::fromUtf8(C.Message)) << C.Name;
    }
    ResultTable Rows;
    // Exactly one row means no failing case wrote to the buffer; 500.004 is stored as 500.
    ASSERT_EQ(Kit().OpenQuery(Rows, u"SELECT ID, SZDM, SE, JZJTSQXX_DM, SPHM FROM JKSXX_Temp"_s), 1);
    EXPECT_EQ(Rows.Text(0, u"SZDM"_s), u"1"_s);
    EXPECT_EQ(Rows.Text(0, u"SE"_s), u"500"_s);
    EXPECT_EQ(Rows.Text(0, u"SPHM"_s), Ticket);

    // Changing keeps its own ticket; another voucher's ticket is refused.
    const qint64 First = Rows.Integer(0, u"ID"_s);
    const TVoucherInput Other{u"增值税"_s, u"101"_s, u"876543210987654321"_s, u"20"_s};
    ASSERT_FALSE(TRefundRules::AddVoucher(Vouchers, 0, Other));
    // Keeping a voucher's own ticket succeeds; only another voucher's ticket counts as a
    // duplicate.
    EXPECT_FALSE(TRefundRules::ModifyVoucher(Vouchers, 0, First, {u"增值税"_s, u"102"_s, Ticket, u"600"_s}));
    EXPECT_EQ(MessageOf(TRefundRules::ModifyVoucher(Vouchers, 0, First, Other)), u"税票号码重复！"_s);
    EXPECT_EQ(MessageOf(TRefundRules::ModifyVoucher(Vouchers, 0, First, {u"增值税"_s, u"102"_s, Ticket, u"-1"_s})),
              u"税额不合法!"_s);
    // The row holds the first change's values, so both refused changes left it untouched.
    ASSERT_EQ(Kit().OpenQuery(Rows, u"SELECT SE, YSKM FROM JKSXX_Temp WHERE ID = ?"_s, TdsParams{First}), 1);
    EXPECT_EQ(Rows.Text(0, u"SE"_s), u"600"_s);
    EXPECT_EQ(Rows.Text(0, u"YSKM"_s), u"102"_s);

    // A changed voucher that is no longer there is no success.
    Exec(Kit(), u"DELETE FROM JKSXX_Temp"_s);
    // Once the row is gone the update changes nothing, and that is reported as a failure.
    EXPECT_EQ(MessageOf(TRefundRules::ModifyVoucher(Vouchers, 0, First, {u"增值税"_s, u"102"_s, Ticket, u"600"_s})),
              u"修改数据失败！"_s);
}

TEST(RefundRules, VoucherAmountsRoundToCents)
{
    // Amounts round to the nearest cent: 500.004 drops to 500 and 0.016 rises to 0.02.
    EXPECT_EQ(TRefundRules::VoucherAmount(u"500.004"_s), 500);
    EXPECT_EQ(TRefundRules::VoucherAmount(u"399.99"_s), 399.99);
    EXPECT_EQ(TRefundRules::VoucherAmount(u"0.016"_s), 0.02);
}

TEST_F(RefundRulesDBTest, ApplicationFieldsComeFromTheInputWithRowOneWithoutRefund)
{
    TRefundInput Input = ValidInput();
    Input.MonthText = u"9"_s;
    Input.Reason = u"  理由 "_s;
    Input.Amounts.SetText(u"A1"_s, u"1.50"_s);
    // Non-numeric text in A7 marks row one's refund as MissingRefund rather than zero.
    Input.Amounts.SetText(u"A7"_s, u" 　       －－－"_s);
    Input.Amounts.SetText(u"B7"_s, u"-1.00"_s);
    TJZJTSQXXBiz Application;
    TRefundRules::FillApplication(Application, Input);
    EXPECT_EQ(Application.SKSSQ, u"2011-09"_s);
    EXPECT_EQ(Application.TSZL_DM, 1);
    EXPECT_EQ(Application.TSYY, u"理由"_s);
    EXPECT_EQ(Application.Amounts[0].XSE, 1.5);
    EXPECT_EQ(Application.Amounts[0].TSQTHZSS, TJZJTSQXXBiz::MissingRefund);
    EXPECT_EQ(Application.Amounts[1].XSSE, 1000);
    // No B5 text was set, yet the payable tax is 900, the value derived from B2 and B3.
    EXPECT_EQ(Application.Amounts[1].YNZZS, 900);
    // A negative refund is stored as given, unlike row one's non-numeric text.
    EXPECT_EQ(Application.Amounts[1].TSQTHZSS, -1);
}
