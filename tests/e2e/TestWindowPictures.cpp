/*
 * Opens each window from the main window in turn, takes a picture of it, and closes it again so
 * that the next one starts from the main window. Nothing in the databases is checked afterwards;
 * the test only requires that Run succeeds.
 */
#include "TE2ETest.h"

using namespace Qt::StringLiterals;

// Every window a clerk opens, each kept as a picture: the help document's pictures are made
// from them (tools/help-pictures.sh), and a look at them shows what a clerk sees.
TEST_F(E2ETest, PicturesOfEveryWindow)
{
    // Fills in the taxpayer row the database already holds; without a complete record, the product
    // list shows a warning instead of opening.
    ASSERT_TRUE(Seed(u"UPDATE QYXX SET NSRMC = '北京示例软件有限公司', ZYCPLWMC = '软件产品', JBR = '张三', "
                     "JYDZ = '北京市海淀区中关村大街1号', LXDH = '010-12345678', KHYH = '工商银行海淀支行', "
                     "KHYHZH = '6222020200001'"_s));
    // One product, so the picture of the product list shows a filled row.
    ASSERT_TRUE(Seed(u"INSERT INTO RJXX (ID, SQRJMC, RJMCJC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM) "
                     "VALUES (1, '示例财务管理软件V3.0', '财务', '03', 'JC-2026-01', '评测中心', 'CP-88', "
                     "'Kestrow市经济和信息化委员会')"_s));
    Session.WaitForWindow(u"LoginForm"_s);
    Session.Screenshot(u"login"_s);
    Session.Login(u"sa"_s, AdminPassword);
    Session.WaitForWindow(u"MainForm"_s);
    Session.Screenshot(u"main"_s);

    Session.ClickMenu(u"miST"_s);
    Session.WaitForWindow(u"NsrxxForm"_s);
    Session.Screenshot(u"taxpayer"_s);
    // Cancel closes the taxpayer window without saving the seeded record again.
    Session.Click(u"btnCancel"_s);

    Session.Click(u"tbMS"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.Screenshot(u"products"_s);
    Session.Click(u"btnADD"_s);
    Session.WaitForWindow(u"RJXXAddForm"_s);
    Session.Screenshot(u"product-add"_s);
    // The add dialog is cancelled before 查询 is opened from the same list.
    Session.Click(u"btnCancel"_s);
    Session.Click(u"btnFind"_s);
    Session.WaitForWindow(u"RJXXQueryForm"_s);
    Session.Screenshot(u"product-query"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"tbtnClose"_s);

    Session.Click(u"tbTT"_s);
    Session.WaitForWindow(u"TSSQSPManageForm"_s);
    Session.Screenshot(u"refunds"_s);
    Session.Click(u"tbtnAdd"_s);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.Screenshot(u"refund-add"_s);
    Session.Click(u"btnRJCP"_s);
    Session.WaitForWindow(u"TSCPAddForm"_s);
    Session.Screenshot(u"refund-products"_s);
    // btnExit closes the picker and btnCancel closes the application dialog, leaving the refund
    // list open for its query window.
    Session.Click(u"btnExit"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"btnFind"_s);
    Session.WaitForWindow(u"TSSPQueryForm"_s);
    Session.Screenshot(u"refund-query"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"tbtnClose"_s);

    // The role, user, password and about windows follow, each dismissed by its own button before
    // the next menu entry.
    Session.ClickMenu(u"miUR"_s);
    Session.WaitForWindow(u"RoleManageForm"_s);
    Session.Screenshot(u"roles"_s);
    Session.Click(u"btnClose"_s);
    Session.ClickMenu(u"miUU"_s);
    Session.WaitForWindow(u"UserManageForm"_s);
    Session.Screenshot(u"users"_s);
    Session.Click(u"btnAdd"_s);
    Session.WaitForWindow(u"UserEditForm"_s);
    Session.Screenshot(u"user-add"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"btnClose"_s);
    Session.ClickMenu(u"miUP"_s);
    Session.WaitForWindow(u"ChangePasswordForm"_s);
    Session.Screenshot(u"password"_s);
    Session.Click(u"btnCancel"_s);
    Session.ClickMenu(u"miHA"_s);
    Session.WaitForWindow(u"AboutForm"_s);
    Session.Screenshot(u"about"_s);
    Session.Click(u"BitBtn1"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
    ASSERT_TRUE(Session.Run());
}
