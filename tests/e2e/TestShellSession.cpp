/*
 * Checks the shell around the business windows: the About box's version, logging in again, a
 * refused wrong password, and an exit question answered No and then Yes.
 */
#include "TE2ETest.h"

#include "MorvVersion.h"

using namespace Qt::StringLiterals;

TEST_F(E2ETest, AboutBoxThenLoginAgainThenExitAnsweredYes)
{
    LogInAndOpen(u"miHA"_s, u"AboutForm"_s);
    Session.ExpectText(u"lblVersion"_s, QStringLiteral(MORV_VERSION_TEXT));
    Session.Click(u"BitBtn1"_s);
    Session.Click(u"tbUL"_s);
    LogInAndOpen();
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s, u"morv-host 0"_s, u"MORV 0"_s}));
}

TEST_F(E2ETest, WrongPasswordIsRefusedAndExitAnsweredNoKeepsTheProgram)
{
    Session.Login(u"sa"_s, u"wrong"_s);
    Session.AnswerBox(u"确定"_s, u"用户代码或密码不正确，请重新输入！"_s);
    // A refused password leaves the field empty, so the correct one is typed without clearing it
    // first.
    Session.ExpectText(u"edtPassword"_s, QString());
    Session.TypeInto(u"edtPassword"_s, AdminPassword);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"MainForm"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"否"_s, u"您确定要退出本系统吗？"_s);
    Session.Click(u"tbUX"_s);
    // This second answer gives no question text to match.
    Session.AnswerBox(u"是"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s}));
}
