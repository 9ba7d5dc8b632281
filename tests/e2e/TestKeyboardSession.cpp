#include "TE2ETest.h"

#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

namespace {

class KeyboardSession : public E2ETest
{
protected:
    // The login window opens in the user code, as the taxpayer is chosen; Enter there goes on
    // to the password and Enter in the password logs in.
    void LogInByKeys()
    {
        Session.WaitForWindow(u"LoginForm"_s);
        Session.ExpectFocus(u"edtUserCode"_s);
        Session.TypeKeys(u"sa"_s);
        Session.PressKey(Qt::Key_Return);
        Session.ExpectFocus(u"edtPassword"_s);
        Session.TypeKeys(AdminPassword);
        Session.PressKey(Qt::Key_Return);
        Session.WaitForWindow(u"MainForm"_s);
    }

    // Yes to the question in front: Shift+Tab from the default No, Enter on 是. (The box's own
    // letter clicks after a pause, while the next box is already awaited.)
    void ConfirmByKeys(const QString &Question)
    {
        Session.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        Session.AnswerBoxWithKey(Qt::Key_Return, Question);
    }

    // Ctrl+W closes the list window in front; 退出系统 from the menu by keys.
    void CloseAndLogOutByKeys(const QString &ListWindow)
    {
        Session.PressKey(Qt::Key_W, Qt::ControlModifier);
        Session.WaitForWindowClosed(ListWindow);
        Session.PressKey(Qt::Key_S, Qt::AltModifier);
        Session.PressKeyUntil(Qt::Key_Down, u"miUX"_s);
        Session.PressKey(Qt::Key_Return);
        Session.AnswerBoxWithKey(Qt::Key_Y, u"您确定要退出本系统吗？"_s);
    }
};

} // namespace

// A clerk who never touches the mouse: every step below is a key.
TEST_F(KeyboardSession, KeyboardAloneFromLoginToASavedRefundApplication)
{
    LogInByKeys();

    // 业务管理(&B) → 纳税人信息管理(&T): the record filled field by field with Enter, saved with Enter on 保存.
    Session.PressKey(Qt::Key_B, Qt::AltModifier);
    Session.PressKeyUntil(Qt::Key_T, u"miST"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"NsrxxForm"_s);
    Session.ExpectFocus(u"edtNsrMc"_s);
    const std::pair<const char16_t *, const char16_t *> Fields[] = {
        {u"edtNsrMc", u"键盘软件有限公司"}, {u"cbbZYCP", nullptr},         {u"edtJBR", u"张三"},
        {u"edtJYDZ", u"北京市海淀区"},      {u"edtLXDH", u"010-12345678"}, {u"memKHYH", u"工商银行海淀支行"},
        {u"edtKHYHDH", u"6222020200001"},
    };
    for (const auto &[Name, Text] : Fields) {
        Session.ExpectFocus(QString::fromUtf16(Name));
        if (Text)
            Session.TypeKeys(QString::fromUtf16(Text));
        Session.PressKey(Qt::Key_Return);
    }
    Session.ExpectFocus(u"btnOk"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"保存纳税人信息成功！"_s);
    Session.WaitForWindowClosed(u"NsrxxForm"_s);

    // 业务管理(&B) → 软件产品信息(&S); 添加 by Insert, the dialog filled with Enter and saved with Enter on 确定.
    Session.PressKey(Qt::Key_B, Qt::AltModifier);
    Session.PressKey(Qt::Key_S);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.PressKey(Qt::Key_Insert);
    Session.WaitForWindow(u"RJXXAddForm"_s);
    Session.ExpectFocus(u"edtSQRJMC"_s);
    Session.TypeKeys(u"键盘财务软件V1.0"_s);
    Session.PressKey(Qt::Key_Return);
    Session.TypeKeys(u"键盘"_s);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"cmbRJFL"_s);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"edtJCZMZH"_s);
    Session.TypeKeys(u"JC-2026-07"_s);
    Session.PressKeyUntil(Qt::Key_Return, u"edtCPZSZH"_s);
    Session.TypeKeys(u"CP-88"_s);
    Session.PressKeyUntil(Qt::Key_Return, u"btnOk"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"添加数据成功！"_s);

    // 查询 by Ctrl+F: the name ticked with Space, typed, Enter to 确定 and Enter on it.
    Session.WaitForWindowClosed(u"RJXXAddForm"_s);
    Session.PressKey(Qt::Key_F, Qt::ControlModifier);
    Session.WaitForWindow(u"RJXXQueryForm"_s);
    Session.ExpectFocus(u"chkSQRJMC"_s);
    Session.PressKey(Qt::Key_Space);
    Session.ExpectFocus(u"edtSQRJMC"_s);
    Session.TypeKeys(u"键盘"_s);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"btnOk"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindowClosed(u"RJXXQueryForm"_s);
    Session.ExpectCell(u"dgdMain"_s, 0, u"申请软件名称"_s, u"键盘财务软件V1.0"_s);
    Session.Screenshot(u"product-found"_s);
    Session.PressKey(Qt::Key_W, Qt::ControlModifier);

    // 业务管理(&B) → 退税审批管理(&T), which shares its letter with 纳税人信息管理; 添加 by Ctrl+N.
    Session.WaitForWindowClosed(u"SoftWareXXForm"_s);
    Session.PressKey(Qt::Key_B, Qt::AltModifier);
    Session.PressKeyUntil(Qt::Key_T, u"miTT"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"TSSQSPManageForm"_s);
    Session.PressKey(Qt::Key_N, Qt::ControlModifier);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.ExpectFocus(u"edtYear"_s);
    Session.PressKey(Qt::Key_End);
    Session.PressKey(Qt::Key_Home, Qt::ShiftModifier); // over the year offered
    Session.TypeKeys(u"2011"_s);
    Session.ExpectText(u"edtYear"_s, u"2011"_s);
    Session.PressKey(Qt::Key_Return);
    Session.TypeKeys(u"3"_s);
    // The product picker: Enter on "...", then Enter on its buttons.
    Session.PressKeyUntil(Qt::Key_Tab, u"btnRJCP"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"TSCPAddForm"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnAddAllRJCP"_s);
    Session.PressKey(Qt::Key_Return);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnExit"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindowClosed(u"TSCPAddForm"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"edtB1"_s);
    Session.PasteKeys(u"1,234.56"_s);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectFocus(u"edtB2"_s);
    Session.TypeKeys(u"500"_s);
    // One voucher, added with Enter on 添加.
    Session.PressKeyUntil(Qt::Key_Tab, u"edtYSKM"_s);
    Session.TypeKeys(u"101"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"edtSPHM"_s);
    Session.TypeKeys(u"123456789012345678"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"edtSE"_s);
    Session.TypeKeys(u"500"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnADD"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"添加数据成功！"_s);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnOK"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"添加数据成功！"_s);
    Session.WaitForWindowClosed(u"TSSPAddForm"_s);
    Session.ExpectCell(u"dgdTSSQ"_s, 0, u"税款所属时间"_s, u"2011-03"_s);
    Session.ExpectCell(u"dgdMain"_s, 1, u"销售额"_s, u"1,234.56"_s);
    Session.Screenshot(u"application-listed"_s);
    // F2 right after the save changes the application just saved, and again after that change.
    Session.ExpectFocus(u"dgdTSSQ"_s);
    Session.PressKey(Qt::Key_F2);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.ExpectText(u"edtYear"_s, u"2011"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"edtTSYY"_s);
    Session.TypeKeys(u"键盘修改"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnOK"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"更新数据成功！"_s);
    Session.WaitForWindowClosed(u"TSSPAddForm"_s);
    Session.ExpectFocus(u"dgdTSSQ"_s);
    Session.PressKey(Qt::Key_F2);
    Session.WaitForWindow(u"TSSPAddForm"_s);
    Session.PressKeyUntil(Qt::Key_Tab, u"btnCancel"_s);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindowClosed(u"TSSPAddForm"_s);
    CloseAndLogOutByKeys(u"TSSQSPManageForm"_s);
    ASSERT_TRUE(Session.Run());

    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT NSRMC || '/' || KHYH || '/' || KHYHZH FROM QYXX"_s),
              u"键盘软件有限公司/工商银行海淀支行/6222020200001"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SQRJMC || '/' || RJMCJC || '/' || JCZMZH FROM RJXX"_s),
              u"键盘财务软件V1.0/键盘/JC-2026-07"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SKSSQ || '/' || TSYY FROM JZJTSQXX"_s).right(4), u"键盘修改"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SKSSQ FROM JZJTSQXX"_s), u"2011-03"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT XSE || '/' || XSSE FROM XMSE WHERE XM_DM = 2"_s), u"1234.56/500.0"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SPHM || '=' || SE FROM JKSXX"_s), u"123456789012345678=500.0"_s);
}

// Ticks from the keyboard: the list has its first row current as soon as it opens, the arrows
// move it, Space ticks and unticks the current row, and Delete removes the ticked products.
TEST_F(KeyboardSession, SpaceTicksTheProductsThatDeleteRemoves)
{
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    ASSERT_TRUE(Seed(u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (1, '甲软件', '01'), (2, '乙软件', '01'), "
                     "(3, '丙软件', '01')"_s));
    LogInByKeys();
    Session.PressKey(Qt::Key_B, Qt::AltModifier);
    Session.PressKey(Qt::Key_S);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.ExpectFocus(u"dgdMain"_s);
    for (Qt::Key Key :
         {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space, Qt::Key_Down})
        Session.PressKey(Key);
    Session.Screenshot(u"third-ticked"_s);
    Session.PressKey(Qt::Key_Delete);
    ConfirmByKeys(u"您确认要删除当前复选的记录吗？"_s);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"删除数据成功！"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.ExpectCell(u"dgdMain"_s, 1, u"申请软件名称"_s, u"乙软件"_s);
    // The row that took the deleted one's place is current: Space and Delete go on from there.
    Session.ExpectFocus(u"dgdMain"_s);
    Session.PressKey(Qt::Key_Space);
    Session.PressKey(Qt::Key_Delete);
    ConfirmByKeys(u"您确认要删除当前复选的记录吗？"_s);
    Session.AnswerBoxWithKey(Qt::Key_Return, u"删除数据成功！"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    CloseAndLogOutByKeys(u"SoftWareXXForm"_s);
    ASSERT_TRUE(Session.Run());

    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SQRJMC FROM RJXX ORDER BY ID"_s), u"甲软件"_s);
}
