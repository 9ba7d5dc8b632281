/*
 * Seeds a complete taxpayer and one product, then adds a refund application through its window
 * with sales, tax amounts, the product and two vouchers. It checks both the grids of the list and
 * the rows stored in the taxpayer database.
 */
#include "TE2ETest.h"

#include "UdsAdoDBKit.h"

#include <tuple>

using namespace Qt::StringLiterals;

TEST_F(E2ETest, RefundApplicationAddedWithAmountsProductAndVouchers)
{
    // What the taxpayer and product windows would have recorded before.
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    ASSERT_TRUE(Seed(u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH) "
                     "VALUES (1, '记账软件', '03', 'JC-1', '评测中心', 'ZS-1')"_s));

    LogInAndOpen(u"miTT"_s, u"TSSQSPManageForm"_s);
    Session.Click(u"tbtnAdd"_s);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.TypeInto(u"edtYear"_s, u"2011"_s);
    Session.TypeInto(u"edtMonth"_s, u"3"_s);
    Session.TypeInto(u"edtB1"_s, u"2000"_s);
    Session.TypeInto(u"edtB2"_s, u"1000"_s);
    Session.TypeInto(u"edtB3"_s, u"100"_s);
    // Clicking edtB4 takes focus from edtB3 before the computed fields are read: 900.00 is 1000
    // less 100, and 840.00 is 900 less 60, which is 3% of the 2000 sales.
    Session.Click(u"edtB4"_s);
    Session.ExpectText(u"edtB5"_s, u"900.00"_s);
    Session.ExpectText(u"edtB7"_s, u"840.00"_s);
    Session.Click(u"btnRJCP"_s);
    Session.WaitForWindow(u"TSCPAddForm"_s);
    Session.Click(u"btnAddAllRJCP"_s);
    Session.Click(u"btnExit"_s);
    Session.TypeInto(u"edtYSKM"_s, u"101"_s);
    Session.TypeInto(u"edtSPHM"_s, u"123456789012345678"_s);
    Session.TypeInto(u"edtSE"_s, u"500"_s);
    Session.Click(u"btnADD"_s);
    Session.AnswerBox(u"确定"_s, u"添加数据成功！"_s);
    // edtYSKM keeps 101 from the first voucher; only the number and amount change for the second.
    Session.TypeInto(u"edtSPHM"_s, u"223456789012345678"_s);
    Session.TypeInto(u"edtSE"_s, u"400"_s);
    Session.Click(u"btnADD"_s);
    Session.AnswerBox(u"确定"_s, u"添加数据成功！"_s);
    Session.Click(u"btnOK"_s);
    Session.AnswerBox(u"确定"_s, u"添加数据成功！"_s);
    Session.Screenshot(u"listed"_s);
    // The list shows the new application with its details.
    Session.ExpectCell(u"dgdTSSQ"_s, 0, u"退税种类"_s, u"软件产品"_s);
    Session.ExpectCell(u"dgdTSSQ"_s, 0, u"税款所属时间"_s, u"2011-03"_s);
    Session.ExpectCell(u"dgdMain"_s, 1, u"销售额"_s, u"2,000.00"_s);
    Session.ExpectCell(u"dgdMain"_s, 1, u"申请退还的增值税"_s, u"840.00"_s);
    // Row 0 of dgdMain is the first amount row, stored with zeros and a NULL refund, so its refund
    // cell is empty.
    Session.ExpectCell(u"dgdMain"_s, 0, u"申请退还的增值税"_s, QString());
    Session.ExpectCell(u"dgdTsCP"_s, 0, u"产品名称"_s, u"记账软件"_s);
    for (const auto &[Row, Number, Amount] :
         {std::tuple{0, u"123456789012345678"_s, u"500.00"_s}, std::tuple{1, u"223456789012345678"_s, u"400.00"_s}}) {
        Session.ExpectCell(u"dgdJKS"_s, Row, u"税票号码"_s, Number);
        Session.ExpectCell(u"dgdJKS"_s, Row, u"税额"_s, Amount);
    }
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
    ASSERT_TRUE(Session.Run());

    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT ID || ' ' || SKSSQ || ' ' || TSZL_DM || ' ' || DJR_DM FROM JZJTSQXX"_s),
              u"1 2011-03 1 sa"_s);
    // FirstColumn joins the rows with ';', as the expected values show; amounts come back as reals
    // such as 2000.0.
    EXPECT_EQ(
        FirstColumn(
            Kit,
            u"SELECT XM_DM || ':' || XSE || '/' || YNZZS || '/' || ifnull(TSQTHZSS, 'NULL') FROM XMSE ORDER BY XM_DM"_s),
        u"1:0.0/0.0/NULL;2:2000.0/900.0/840.0"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT RDID || '@' || SQCODE FROM TSCP"_s), u"1@1"_s);
    // ORDER BY SE puts the 400 voucher first; both vouchers point at application 1.
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SPHM || '=' || SE || '@' || JZJTSQXX_DM FROM JKSXX ORDER BY SE"_s),
              u"223456789012345678=400.0@1;123456789012345678=500.0@1"_s);
}
