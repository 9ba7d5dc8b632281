/*
 * Tests the amount cell helpers and the QR record texts. TQRRecord ends each field with "%$#" and
 * each list sub-field with "#$%". The refund and confirmation record builders are compared with
 * exact texts built from the sample data. Fields and ProductGroups take record texts apart for the
 * page-splitting checks.
 */
#include "TPrintSamples.h"
#include "UAmountCells.h"
#include "UPrintRecords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fields of a record text, each list field split into its sub-fields.
QStringList Fields(const QString &Record)
{
    // Every field ends with the separator, so splitting leaves an empty last part. The code checks
    // that part and then drops it.
    QStringList Parts = Record.split(TQRRecord::FieldSeparator);
    EXPECT_TRUE(Parts.last().isEmpty()) << qPrintable(Record);
    Parts.removeLast();
    return Parts;
}

int ProductGroups(const QString &Record)
{
    // Each product has four sub-fields, each ended by the list separator, so eight separators on
    // the form mean two products.
    return int(Record.count(TQRRecord::ListSeparator) / 4);
}

} // namespace

TEST(AmountCells, FillTenCellsRightAlignedInFen)
{
    // Amounts are written in fen and right-aligned in ten cells, with ￥ just before the first
    // digit. 12345678.90 uses all ten cells, so it gets no ￥. Eleven digits, a negative amount or
    // an empty text all give ten blanks. Formatting gives two decimals and leaves empty text
    // empty.
    const struct
    {
        const char *Amount;
        const char16_t *Cells;
        const char16_t *Capitals;
        const char *Formatted;
    } Cases[] = {
        {"1234.56", u"   ￥123456", u"   V壹贰叁肆伍陆", "1234.56"},
        {"0", u"        ￥0", u"        V零", "0.00"},
        {"0.07", u"        ￥7", u"        V柒", "0.07"},
        {"12345678.90", u"1234567890", u"壹贰叁肆伍陆柒捌玖零", "12345678.90"},
        {"99999999.99", u"9999999999", u"玖玖玖玖玖玖玖玖玖玖", "99999999.99"},
        {"100000000", u"          ", u"          ", "100000000.00"}, // needs eleven cells: blank
        {"-5", u"          ", u"          ", "-5.00"},
        {"", u"          ", u"          ", ""}, // an empty amount prints blank
    };
    for (const auto &C : Cases) {
        const QString Text = QString::fromUtf8(C.Amount);
        const QString Cells = AmountCellsOf(Text);
        EXPECT_EQ(Cells, QString::fromUtf16(C.Cells)) << C.Amount;
        EXPECT_EQ(AmountToCapitalCells(Cells), QString::fromUtf16(C.Capitals)) << C.Amount;
        EXPECT_EQ(FormatAmount(Text), QString::fromUtf8(C.Formatted)) << C.Amount;
    }
    // 99999999.99 is 9999999999 fen, which is exactly ten digits and the largest amount that fits.
    EXPECT_FALSE(AmountExceedsCells(99999999.99));
    EXPECT_TRUE(AmountExceedsCells(100000000));
    EXPECT_TRUE(AmountExceedsCells(99999999.996)); // rounds to eleven digits of fen
}

TEST(QRRecord, SeparatesFieldsAndSubFieldsKeepingEmptyOnes)
{
    // The type code comes first, and each field, including the code, ends with the field
    // separator.
    TQRRecord Record(u"2000"_s);
    Record.Field(u"甲"_s, u"1"_s);
    EXPECT_EQ(Record.Text(), u"2000%$#1%$#"_s);
    Record.List(u"乙"_s, {u"A"_s, QString(), u"C"_s});
    // Empty list elements keep their list separator, and the whole list is closed by one field
    // separator.
    EXPECT_EQ(Record.Text(), u"2000%$#1%$#A#$%#$%C#$%%$#"_s);
    Record.List(u"丙"_s, {u"x"_s}, u"9.00"_s);
    // The extra value follows the sub-fields as a last part with no list separator after it.
    EXPECT_EQ(Record.Text(), u"2000%$#1%$#A#$%#$%C#$%%$#x#$%9.00%$#"_s);
}

TEST(QRRecord, RefusesAFieldThatWouldBeReadAsSplit)
{
    const struct
    {
        const char *Value;
        bool Refused;
    } Cases[] = {
        {"甲%$#乙", true}, {"甲#$%乙", true}, {"尾#$", true}, // with the "%$#" after it: "#$%"
        {"尾%$", true},                                       // in a list, with "#$%" after it: "%$#"
        {"$#头", true},    {"$%头", true},    {"$", true},    // between two separators: "%$#$%$#" holds "#$%"
        {"100%", false},   {"#1", false},     {"$$", false},  {"%$ #", false}, {"%", false}, {"", false},
    };
    for (const auto &C : Cases) {
        TQRRecord Record(u"1000"_s);
        Record.Field(u"纳税人名称"_s, u"甲"_s).List(u"第2个软件产品"_s, {u"乙"_s, QString::fromUtf8(C.Value)});
        // The record that follows a clean one is still scanned, and the message names the label of
        // the offending field.
        const auto Message = SeparatorMessage({TQRRecord(u"2000"_s), Record});
        ASSERT_EQ(Message.has_value(), C.Refused) << C.Value;
        if (C.Refused) {
            EXPECT_TRUE(Message->startsWith(u"“第2个软件产品”中含有二维条码的分隔符"_s)) << qPrintable(*Message);
        }
    }
}

TEST(RefundRecords, ApplicationRecordHoldsTheAmountGridCellsAsTheyAre)
{
    // Nine products need two list pages, which is why the second field is "2".
    TRefundPrintData Data = SampleRefund(9, 1);
    Data.Amounts[0].XSE = u"1234.5"_s;  // not reformatted
    Data.Amounts[1].JXSEZC = QString(); // an empty cell stays an empty field
    EXPECT_EQ(ApplicationRecord(Data).Text(),
              u"2000%$#2%$#2011-09%$#北京华林软件有限公司%$#110108123456789%$#软件%$#"
              u"《申请退还增值税款的软件产品清单》%$#1234.5%$#800%$#170%$#136%$#50%$#40%$#0%$#%$#"
              u"120%$#96%$#120%$#96%$#－%$#72%$#"_s);
}

TEST(RefundRecords, ProductListRecordsTakeEightProductsAPage)
{
    const struct
    {
        int Products;
        int Pages;
        int OnLastPage;
    } Cases[] = {{1, 1, 1}, {8, 1, 8}, {9, 2, 1}, {16, 2, 8}, {17, 3, 1}};
    for (const auto &C : Cases) {
        const TRefundPrintData Data = SampleRefund(C.Products, 0);
        ASSERT_EQ(ProductListPageCount(C.Products), C.Pages) << C.Products;
        EXPECT_TRUE(ApplicationRecord(Data).Text().startsWith(u"2000%$#%1%$#"_s.arg(C.Pages))) << C.Products;
        for (int PageNo = 1; PageNo <= C.Pages; ++PageNo) {
            const QString Text = ProductListRecord(Data, PageNo).Text();
            const QStringList Parts = Fields(Text);
            // The type code is "2" followed by the page number padded to three digits, so page 1
            // gives "2001".
            EXPECT_EQ(Parts.at(0), u"2%1"_s.arg(PageNo, 3, 10, QChar(u'0')));
            EXPECT_EQ(ProductGroups(Text), PageNo < C.Pages ? 8 : C.OnLastPage) << C.Products << ' ' << PageNo;
        }
    }
    // Page 2 of nine products holds only the ninth product.
    const TRefundPrintData Data = SampleRefund(9, 0);
    EXPECT_EQ(ProductListRecord(Data, 2).Text(),
              u"2002%$#北京华林软件有限公司%$#110108123456789%$#华林财务软件V9.0#$%检字9号    软件评测中心#$%"
              u"京DGY-2011-0009    北京市经济和信息化委员会#$%软著登字第1009号    国家版权局#$%%$#"_s);
    // The first product has no issuer of its registration: the number and the four blanks stay.
    EXPECT_TRUE(ProductListRecord(Data, 1).Text().contains(u"#$%京DGY-2011-0001    #$%"_s));
}

TEST(RefundRecords, VoucherRecordListsEveryVoucherWithItsCells)
{
    TRefundPrintData Data = SampleRefund(1, 3);
    Data.Vouchers[0].SE = u"1234.56"_s;
    Data.Vouchers[1].SE = u"-5"_s;
    Data.Vouchers[2].SE = QString();
    const QString Head = u"3000%$#2011-09%$#北京华林软件有限公司%$#110108123456789%$#"_s;
    // The first voucher fills all ten cells (three blanks, ￥, then 123456) and ends with the
    // formatted amount. The negative and empty amounts leave their ten cells empty, and after them
    // come "-5.00" or nothing.
    EXPECT_EQ(VoucherRecord(Data).Text(),
              Head + u"增值税#$%10101#$%2011-09#$%32011#$%#$%#$%#$%￥#$%1#$%2#$%3#$%4#$%5#$%6#$%1234.56%$#"_s
                  + u"增值税#$%10101#$%2011-09#$%32012#$%"_s + u"#$%"_s.repeated(10) + u"-5.00%$#"_s
                  + u"增值税#$%10101#$%2011-09#$%32013#$%"_s + u"#$%"_s.repeated(10) + u"%$#"_s);
    for (const int Vouchers : {0, 1, 2})
        EXPECT_EQ(VoucherRecord(SampleRefund(1, Vouchers)).Text().count(u"增值税#$%"_s), Vouchers);
}

TEST(ConfirmRecords, PlanPutsTwoOnTheFormAndEightOnEachAttachmentPage)
{
    const struct
    {
        int Ticked, Pages, Last;
    } Cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {10, 1, 8}, {11, 2, 1}, {18, 2, 8}, {19, 3, 1}};
    for (const auto &C : Cases) {
        const TConfirmPlan Plan = TConfirmPlan::For(C.Ticked);
        EXPECT_EQ(Plan.PrintCount, C.Ticked);
        EXPECT_EQ(Plan.PageCount, C.Pages) << C.Ticked;
        EXPECT_EQ(Plan.LastPageCount, C.Last) << C.Ticked;
        const TConfirmPrintData Data = SampleConfirmation(C.Ticked);
        EXPECT_EQ(ProductGroups(ConfirmFormRecord(Data).Text()), std::min(C.Ticked, 2));
        for (int PageNo = 1; PageNo <= C.Pages; ++PageNo)
            EXPECT_EQ(ProductGroups(ConfirmPageRecord(Data, PageNo).Text()), PageNo < C.Pages ? 8 : C.Last);
    }
}

TEST(ConfirmRecords, RecordsCarryTheTaxpayerAndTheProductsInOrder)
{
    TConfirmPrintData Data = SampleConfirmation(11);
    Data.Taxpayer.JXSE_FTBZ = u"2"_s;
    // Every confirmation record repeats these taxpayer fields after its type code. The last of
    // them is JXSE_FTBZ.
    const QString Head =
        u"%$#北京华林软件有限公司%$#110108123456789%$#北京市海淀区中关村大街1号%$#010-12345678%$#2%$#"_s;
    EXPECT_EQ(ConfirmFormRecord(Data).Text(),
              u"1000"_s + Head
                  + u"华林财务软件V1.0#$%检字1号    软件评测中心#$%京DGY-2011-0001    #$%"
                    u"软著登字第1001号    国家版权局#$%%$#华林财务软件V2.0#$%检字2号    软件评测中心#$%"
                    u"京DGY-2011-0002    北京市经济和信息化委员会#$%软著登字第1002号    国家版权局#$%%$#"_s);
    // Page records use the codes 1001, 1002 and so on, and page 1 starts with the third product.
    EXPECT_TRUE(ConfirmPageRecord(Data, 1).Text().startsWith(u"1001"_s + Head + u"华林财务软件V3.0#$%"_s));
    EXPECT_EQ(ConfirmPageRecord(Data, 2).Text(),
              u"1002"_s + Head
                  + u"华林财务软件V11.0#$%检字11号    软件评测中心#$%"
                    u"京DGY-2011-0011    北京市经济和信息化委员会#$%软著登字第1011号    国家版权局#$%%$#"_s);
}
