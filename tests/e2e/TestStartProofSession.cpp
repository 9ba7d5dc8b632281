#include "TE2ETest.h"

using namespace Qt::StringLiterals;

// MORV typed in the host folder with the three parameters, and no login
// before it: refused, and the login window offered instead.
TEST_F(E2ETest, StartWithoutALoginIsRefusedAndTheLoginWindowTakesOver)
{
    Session.AnswerBox(u"确定"_s, u"请从登录窗口登录本系统！"_s);
    Session.Login(u"sa"_s, AdminPassword);
    Session.WaitForWindow(u"MainForm"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.RunFrom(HostDir() + u"MORV"_s, {NSRSBH, u"sa"_s, HostDir() + u"morv-host"_s}));
    EXPECT_EQ(Session.Runs(), (QStringList{u"MORV 1"_s, u"morv-host 0"_s, u"MORV 0"_s}));
}
