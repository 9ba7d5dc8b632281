/*
 * Tests that TdsToolBar's optimal width counts visible buttons only. It also tests that
 * TdsCoolBar::AdjustBands sizes bands only in its default shape, two bands on one row that each
 * hold a tool bar. In every other shape, the minimum widths already set must stay as they were.
 */
#include "dsCoolBar.h"
#include "dsToolBar.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The bar has no parent; the caller owns it until a band or a unique_ptr takes it.
TdsToolBar *MakeToolBar(int Buttons)
{
    auto *Bar = new TdsToolBar;
    for (int I = 0; I < Buttons; ++I)
        Bar->addAction(u"按钮%1"_s.arg(I));
    return Bar;
}

} // namespace

TEST(ToolBar, OptimalWidthLeavesHiddenButtonsOut)
{
    std::unique_ptr<TdsToolBar> Bar(MakeToolBar(3));
    Bar->show();
    const int All = Bar->OptimalWidth();
    EXPECT_GT(All, 0);
    // Hiding the button must take away exactly its own size-hint width.
    const int Hidden = Bar->widgetForAction(Bar->actions()[1])->sizeHint().width();
    Bar->actions()[1]->setVisible(false);
    EXPECT_EQ(Bar->OptimalWidth(), All - Hidden);
    // A bar with no buttons measures 0.
    EXPECT_EQ(std::unique_ptr<TdsToolBar>(MakeToolBar(0))->OptimalWidth(), 0);
}

TEST(CoolBar, AdjustBandsSizesTwoToolBarsOnOneRow)
{
    TdsCoolBar Bar;
    // A new cool bar starts with two bands, the second on the same row as the first.
    ASSERT_EQ(Bar.BandCount(), 2);
    EXPECT_FALSE(Bar.Band(1)->Break());
    TdsToolBar *Main = MakeToolBar(2), *Public = MakeToolBar(1);
    Bar.Band(0)->SetControl(Main);
    Bar.Band(1)->SetControl(Public);
    Bar.show();
    Bar.AdjustBands();
    EXPECT_EQ(Bar.Band(0)->MinWidth(), Main->OptimalWidth());
    EXPECT_EQ(Bar.Band(1)->MinWidth(), Public->OptimalWidth());
    // The second band's width, not just its minimum, must match its tool bar.
    EXPECT_EQ(Bar.Band(1)->Width(), Public->OptimalWidth());
}

TEST(CoolBar, AdjustBandsLeavesOtherShapesAlone)
{
    const struct
    {
        const char *Name;
        int Bands;
        bool SecondBreaks;
        bool SecondIsLabel;
    } Cases[] = {
        {"one band", 1, false, false},
        {"three bands", 3, false, false},
        {"second band on its own row", 2, true, false},
        {"second band holds no tool bar", 2, false, true},
    };
    for (const auto &C : Cases) {
        TdsCoolBar Bar;
        // The two default bands are removed so each case builds its own shape.
        Bar.ClearBands();
        for (int I = 0; I < C.Bands; ++I) {
            TdsCoolBand *Band = Bar.AddBand();
            // The first band always breaks; the second breaks only when the case asks for it.
            Band->SetBreak(I == 0 || (I == 1 && C.SecondBreaks));
            Band->SetControl(I == 1 && C.SecondIsLabel ? static_cast<QWidget *>(new QLabel(u"文字"_s))
                                                       : MakeToolBar(2));
            // Every band starts at 7 and must still report 7 after AdjustBands.
            Band->SetMinWidth(7);
        }
        Bar.show();
        Bar.AdjustBands();
        for (int I = 0; I < C.Bands; ++I)
            EXPECT_EQ(Bar.Band(I)->MinWidth(), 7) << C.Name << " band " << I;
    }
}
