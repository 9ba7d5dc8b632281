/*
 * Drives the program through recorded window steps to check the product list. A first test
 * completes the taxpayer record before a product can be added; a second seeds a product and tries
 * to add its name again in capitals. Each test plays its steps with Session.Run and only then
 * opens the taxpayer database to check what was stored.
 */
#include "TE2ETest.h"

#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

using namespace Qt::StringLiterals;

TEST_F(E2ETest, TaxpayerCompletedThenAProductAddedInTheProductList)
{
    LogInAndOpen();
    // The product list stays closed until the taxpayer record is complete.
    Session.Click(u"tbMS"_s);
    Session.AnswerBox(u"确定"_s, u"请首先在“纳税人信息管理”中将纳税人信息填写完整！"_s);
    Session.ClickMenu(u"miST"_s);
    Session.WaitForWindow(u"NsrxxForm"_s);
    TypeWholeTaxpayerRecord(u"端到端软件有限公司"_s);
    Session.Click(u"btnOk"_s);
    Session.AnswerBox(u"确定"_s, u"保存纳税人信息成功！"_s);

    Session.Click(u"tbMS"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.Click(u"btnADD"_s);
    Session.WaitForWindow(u"RJXXAddForm"_s);
    Session.TypeInto(u"edtSQRJMC"_s, u"端到端财务软件V1.0"_s);
    Session.TypeInto(u"edtRJMCJC"_s, u"财务"_s);
    Session.TypeInto(u"edtJCZMZH"_s, u"JC-2026-01"_s);
    Session.TypeInto(u"edtCPZSZH"_s, u"CP-88"_s);
    // The issuing body is never typed: the box offers this value, and the row check below finds it
    // saved.
    Session.ExpectText(u"cmbCPZSBM"_s, u"Kestrow市经济和信息化委员会"_s);
    Session.Click(u"btnOk"_s);
    Session.AnswerBox(u"确定"_s, u"添加数据成功！"_s);
    Session.Screenshot(u"product-list"_s);
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
    // One host run and one MORV run, both ending with 0, so the refusal box did not end the
    // program.
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s}));

    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    ResultTable Rows;
    ASSERT_EQ(Kit.OpenQuery(Rows, u"SELECT * FROM RJXX"_s), 1);
    EXPECT_EQ(Rows.Text(0, u"SQRJMC"_s), u"端到端财务软件V1.0"_s);
    // RJFL was left as offered, so 01 is stored; DJR_DM holds the code of the user who logged in.
    EXPECT_EQ(Rows.Text(0, u"RJFL"_s), u"01"_s);
    EXPECT_EQ(Rows.Text(0, u"CPZSBM"_s), u"Kestrow市经济和信息化委员会"_s);
    EXPECT_EQ(Rows.Text(0, u"DJR_DM"_s), u"sa"_s);
    ASSERT_EQ(Kit.OpenQuery(Rows, u"SELECT NSRMC, KHYH FROM QYXX"_s), 1);
    EXPECT_EQ(Rows.Text(0, u"NSRMC"_s), u"端到端软件有限公司"_s);
    EXPECT_EQ(Rows.Text(0, u"KHYH"_s), u"工商银行海淀支行"_s);
}

TEST_F(E2ETest, AProductNameThatDiffersOnlyInLetterCaseIsRefused)
{
    ASSERT_TRUE(Seed(u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (1, 'Editor', '01')"_s));
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    LogInAndOpen();
    Session.Click(u"tbMS"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.Click(u"btnADD"_s);
    Session.WaitForWindow(u"RJXXAddForm"_s);
    // Every other field is valid: only the name stops the save.
    Session.TypeInto(u"edtSQRJMC"_s, u"EDITOR"_s);
    Session.TypeInto(u"edtRJMCJC"_s, u"编辑"_s);
    Session.TypeInto(u"edtJCZMZH"_s, u"JC-2026-02"_s);
    Session.TypeInto(u"edtZZQZSZH"_s, u"ZZ-89"_s);
    Session.Click(u"btnOk"_s);
    Session.Screenshot(u"duplicate-name"_s);
    // The screenshot is taken while the box is still open; 确定 returns to the dialog, which Cancel
    // then closes unsaved.
    Session.AnswerBox(u"确定"_s, u"相同名称的软件已存在，不能重复添加！"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());

    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    ResultTable Rows;
    // Still one row, in its seeded case, so EDITOR counted as the same name as Editor.
    ASSERT_EQ(Kit.OpenQuery(Rows, u"SELECT SQRJMC FROM RJXX"_s), 1);
    EXPECT_EQ(Rows.Text(0, 0), u"Editor"_s);
}
