/*
 * Covers the hyperlink label's link building and the order of its click handling, the cool bar's
 * band layout, and the toolbar width helper. The hyperlink fixture replaces the link opener with a
 * logger, so clicks can be observed without opening anything.
 */
#include "UdsSysUtilsWidgets.h"
#include "dsCoolBarCore.h"
#include "dsHyperlink.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HyperlinkCore, LinkBuilding)
{
    const struct
    {
        TdsHyperlinkType Type;
        const char *Text;
        const char *Expected;
    } Cases[] = {
        {dltUrl, "www.example.cn", "http://www.example.cn"},
        {dltUrl, "HTTP://www.example.cn", "HTTP://www.example.cn"},   // any case of the scheme
        {dltUrl, "https://www.example.cn", "https://www.example.cn"}, // kept, not "http://https://"
        {dltUrl, "HttpS://a.cn", "HttpS://a.cn"},
        {dltUrl, "ftp://a.cn", "http://ftp://a.cn"}, // only the web schemes count
        {dltUrl, "", "http://"},
        {dltMail, "someone@example.cn", "mailto:someone@example.cn"},
        {dltMail, "MailTo:someone@example.cn", "MailTo:someone@example.cn"},
        {dltMail, "", "mailto:"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsHyperlinkCore::BuildLink(C.Type, QString::fromUtf8(C.Text)), QString::fromUtf8(C.Expected))
            << C.Text;
}

class HyperlinkTest : public ::testing::Test
{
protected:
    HyperlinkTest()
    {
        // The opener and the Clicked slot append to the same log, so the log's order shows which
        // one ran first. The resize gives the widget an area for the test click to land in.
        TdsHyperlink::SetLinkOpener([this](const QString &Link) { Log << u"open "_s + Link; });
        QObject::connect(&Link, &TdsHyperlink::Clicked, [this] { Log << u"click"_s; });
        Link.resize(100, 20);
    }
    // Resetting the opener stops later code from calling into this fixture's log after the fixture
    // is gone.
    ~HyperlinkTest() override { TdsHyperlink::SetLinkOpener(nullptr); }

    TdsHyperlink Link;
    QStringList Log;
};

TEST_F(HyperlinkTest, ClickRunsBeforeTheLinkOpens)
{
    Link.SetLinkText(u"www.example.cn"_s);
    EXPECT_EQ(Link.toolTip(), u"http://www.example.cn"_s);
    QTest::mouseClick(&Link, Qt::LeftButton);
    EXPECT_EQ(Log, (QStringList{u"click"_s, u"open http://www.example.cn"_s}));
}

TEST_F(HyperlinkTest, EmptyLinkShowsTheBareSchemeAndOpensNothing)
{
    Link.SetLinkType(dltMail);
    EXPECT_EQ(Link.toolTip(), u"mailto:"_s);
    QTest::mouseClick(&Link, Qt::LeftButton);
    EXPECT_EQ(Log, QStringList{u"click"_s});
}

TEST(CoolBarCore, BandRows)
{
    // With border 1 on a 500-wide bar, rows start at x 1 and the last band on a row ends at 499,
    // so its width is 500 - 2 minus what lies before it. Rows are 2 apart, and the bar height adds
    // 1 at the top and 1 at the bottom: 1 + 24 + 2 + 51 + 1 = 79 for two rows.
    const int G = TdsCoolBarCore::GripperWidth;
    const struct
    {
        const char *Name;
        QList<TdsCoolBandGeometry> Bands;
        QList<QRect> Expected;
        int Height;
    } Cases[] = {
        {"two bands on one row: the last reaches the end",
         {{true, 100, 51, 0, 0}, {false, 55, 51, 55, 0}},
         {QRect(1, 1, 100 + G, 51), QRect(1 + 100 + G, 1, 500 - 2 - 100 - G, 51)},
         53},
        {"a band's width is never below its gripper and least width",
         {{true, 100, 20, 40, 0}, {false, 0, 20, 0, 0}},
         {QRect(1, 1, 100 + G, 20), QRect(1 + 100 + G, 1, 500 - 2 - 100 - G, 20)},
         22},
        {"a break starts a new row; rows as high as their highest band",
         {{true, 0, 20, 0, 24}, {true, 0, 51, 0, 0}},
         {QRect(1, 1, 498, 24), QRect(1, 27, 498, 51)},
         1 + 24 + 2 + 51 + 1},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(TdsCoolBarCore::BandRects(C.Bands, 500, 1), C.Expected) << C.Name;
        EXPECT_EQ(TdsCoolBarCore::BarHeight(C.Bands, 1), C.Height) << C.Name;
    }
}

TEST(SysUtilsWidgets, ToolBarButtonsWidthCountsVisibleButtons)
{
    QToolBar Bar;
    QAction *First = Bar.addAction(QStringLiteral("新增"));
    Bar.addAction(QStringLiteral("修改"));
    const int Both = TdsSysUtilsWidgets::GetToolBarButtonsWidth(&Bar);
    const int FirstWidth = Bar.widgetForAction(First)->sizeHint().width();
    EXPECT_GT(FirstWidth, 0);
    EXPECT_GT(Both, FirstWidth);
    // A hidden action's button no longer counts, so the total drops by exactly that button's size
    // hint.
    First->setVisible(false);
    EXPECT_EQ(TdsSysUtilsWidgets::GetToolBarButtonsWidth(&Bar), Both - FirstWidth);
}
