/*
 * Checks the status bar's layout arithmetic in TdsStatusBarCore as pure functions, then the
 * TdsStatusBar widget built on it. The widget tests cover a new bar's and panel's defaults, Assign
 * between panels, panel rectangles, and the size grip in a real window. The widget's panel
 * rectangles are expected to equal the core's cases for the same widths, so a change to the core's
 * gap or inset shows up in both groups.
 */
#include "dsStatusBar.h"
#include "dsStatusBarCore.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StatusBarCore, PartRectangles)
{
    // Each case uses a bar of height 20, so every part starts at y 2 with height 18. Each part
    // starts 2 past the previous part's right edge, and the last part always stretches to
    // BarWidth. In the narrow case the edges 100 and 200 are cut at 150, so the second part is
    // 102..150 (width 48) and the third starts at 150 with width 0.
    const struct
    {
        const char *Name;
        QList<int> Widths;
        int BarWidth;
        QList<QRect> Expected;
    } Cases[] = {
        {"no panels: one part to the end", {}, 300, {QRect(0, 2, 300, 18)}},
        {"running sums, gap of 2",
         {60, 45, 60},
         400,
         {QRect(0, 2, 60, 18), QRect(62, 2, 43, 18), QRect(107, 2, 293, 18)}},
        {"last part stretches whatever its width", {50, 10}, 300, {QRect(0, 2, 50, 18), QRect(52, 2, 248, 18)}},
        {"last part wider than the room keeps the room", {50, 900}, 300, {QRect(0, 2, 50, 18), QRect(52, 2, 248, 18)}},
        {"parts beyond a narrow bar are empty",
         {100, 100, 100},
         150,
         {QRect(0, 2, 100, 18), QRect(102, 2, 48, 18), QRect(150, 2, 0, 18)}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsStatusBarCore::PartRects(C.Widths, C.BarWidth, 20), C.Expected) << C.Name;
}

TEST(StatusBarCore, AtMost128PartsAndTheLastReachesTheEnd)
{
    // With 130 panels of width 5, the edges stop at 128 entries. Entry 126 is the running sum of
    // 127 widths (635), and the last entry is -1, for a part that reaches the bar's end. No panels
    // at all still give that single -1.
    const QList<int> Widths(130, 5);
    const QList<int> Edges = TdsStatusBarCore::PartEdges(Widths);
    ASSERT_EQ(Edges.size(), 128);
    EXPECT_EQ(Edges[126], 127 * 5);
    EXPECT_EQ(Edges.last(), -1);
    EXPECT_EQ(TdsStatusBarCore::PartEdges({}), QList<int>{-1});
}

TEST(StatusBarCore, SizeGripOnlyInTheCornerOfASizeableWindow)
{
    // The grip is valid only when the window is sizeable and the bar's bottom-right point equals
    // the window size exactly. Being one pixel short on either axis refuses it.
    const struct
    {
        const char *Name;
        bool Sizeable;
        QPoint BottomRight;
        bool Expected;
    } Cases[] = {
        {"corner of a sizeable window", true, QPoint(400, 300), true},
        {"fixed-size window", false, QPoint(400, 300), false},
        {"not at the right edge", true, QPoint(399, 300), false},
        {"not at the bottom", true, QPoint(400, 280), false},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsStatusBarCore::SizeGripValid(C.Sizeable, C.BottomRight, QSize(400, 300)), C.Expected) << C.Name;
}

TEST(StatusBar, NewBarAndPanelDefaults)
{
    TdsStatusBar Bar;
    EXPECT_EQ(Bar.height(), 20);
    EXPECT_TRUE(Bar.SizeGrip());
    EXPECT_TRUE(Bar.UseSystemFont());
    EXPECT_EQ(Bar.Panels().Count(), 0);

    TdsStatusPanel *Panel = Bar.Panels().Add();
    EXPECT_EQ(Panel->Width(), 90);
    EXPECT_EQ(Panel->Bevel(), pbLowered);
    EXPECT_EQ(Panel->Style(), psOwnerDraw);
    EXPECT_EQ(Panel->Alignment(), Qt::AlignLeft);
    EXPECT_EQ(Panel->Font().family(), u"宋体"_s);
    EXPECT_EQ(Panel->Font().pointSize(), 9);
    EXPECT_EQ(Panel->Index(), 0);
}

TEST(StatusBar, AssignCopiesTextLayoutAndFont)
{
    TdsStatusBar Bar;
    TdsStatusPanel *Source = Bar.Panels().Add();
    Source->SetText(u"用户代码"_s);
    Source->SetWidth(60);
    Source->SetAlignment(Qt::AlignRight);
    Source->SetBevel(pbNone);
    Source->SetFontColor(Qt::blue);
    QFont Bold = Source->Font();
    Bold.setBold(true);
    Source->SetFont(Bold);

    TdsStatusPanel *Copy = Bar.Panels().Add();
    Copy->Assign(*Source);
    EXPECT_EQ(Copy->Text(), u"用户代码"_s);
    EXPECT_EQ(Copy->Width(), 60);
    EXPECT_EQ(Copy->Alignment(), Qt::AlignRight);
    EXPECT_EQ(Copy->Bevel(), pbNone);
    EXPECT_EQ(Copy->FontColor(), QColor(Qt::blue));
    EXPECT_TRUE(Copy->Font().bold());
}

TEST(StatusBar, PanelsLieInTheirPartsAndTheLastReachesTheEnd)
{
    TdsStatusBar Bar;
    // With the grip off, the rectangles are expected to equal the core's PartRects for widths 60,
    // 45 and 60 on a 400-wide bar.
    Bar.SetSizeGrip(false);
    Bar.resize(400, 20);
    for (int Width : {60, 45, 60})
        Bar.Panels().Add()->SetWidth(Width);
    EXPECT_EQ(Bar.PanelRect(1), QRect(62, 2, 43, 18));
    EXPECT_EQ(Bar.PanelRect(2), QRect(107, 2, 293, 18));

    // In simple-panel mode a panel's rectangle comes back empty.
    Bar.SetSimplePanel(true);
    EXPECT_TRUE(Bar.PanelRect(0).isEmpty());
}

TEST(StatusBar, GripShowsOnlyAtTheBottomRightOfASizeableWindow)
{
    struct TWindow
    {
        QWidget Window;
        TdsStatusBar *Bar;
        explicit TWindow(bool Fixed)
        {
            auto *Layout = new QVBoxLayout(&Window);
            Layout->setContentsMargins(0, 0, 0, 0);
            Layout->addStretch();
            Bar = new TdsStatusBar;
            Layout->addWidget(Bar);
            if (Fixed)
                Window.setFixedSize(400, 300);
            else
                Window.resize(400, 300);
            Window.show();
            // Processing events lets show and the layout take effect, so the bar sits at the
            // window's bottom-right before the grip is checked.
            QApplication::processEvents();
        }
    };
    TWindow Sizeable(false), Fixed(true);
    EXPECT_TRUE(Sizeable.Bar->isSizeGripEnabled());
    EXPECT_FALSE(Fixed.Bar->isSizeGripEnabled());

    Sizeable.Bar->SetSizeGrip(false);
    EXPECT_FALSE(Sizeable.Bar->isSizeGripEnabled());
}
