/*
 * Tests the busy window at two levels: TdsBusyFormCore's pure functions, which pick content per
 * animation kind, arrange the parts and compose the shown text, and TdsBusyForm itself. While
 * shown, TdsBusyForm disables the owner's direct children, sets an override cursor and refuses to
 * let the owner close, and HideBusy puts all of that back. The fixture builds an owner with
 * enabled, disabled and nested children and sets the static pause to 0 ms, restoring the default
 * afterwards. TdsPanel's switch that can leave labels enabled is tested last.
 */
#include "UdsBusyForm.h"
#include "UdsBusyFormCore.h"
#include "dsHyperlink.h"
#include "dsPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BusyFormCore, LayoutPerKind)
{
    // A default QPoint, (0,0), is the expected position of each part a case leaves out.
    const QPoint None;
    const struct
    {
        const char *Name;
        quint8 Kind;
        bool Gauge;
        bool Cancel;
        TdsBusyLayout Expected;
    } Cases[] = {
        {"picture, text only", 0, false, false, {{288, 80}, {16, 16}, {80, 32}, None, None, false, false}},
        {"picture with gauge", 0, true, false, {{288, 80}, {16, 16}, {80, 21}, {80, 41}, None, true, false}},
        {"picture with gauge and cancel",
         0,
         true,
         true,
         {{288, 80}, {16, 16}, {80, 31}, {80, 51}, {212, 4}, true, true}},
        {"picture with cancel alone", 0, false, true, {{288, 80}, {16, 16}, {80, 42}, None, {212, 10}, false, true}},
        {"small animation beside the text",
         1,
         true,
         false,
         {{288, 77}, {16, 16}, {80, 19}, {80, 39}, None, true, false}},
        {"transfer animation", 3, false, false, {{340, 102}, {16, 16}, {132, 43}, None, None, false, false}},
        {"wide animation: no gauge, no cancel",
         4,
         true,
         true,
         {{292, 88}, {16, 32}, {16, 16}, None, None, false, false}},
        {"communicate", 2, false, false, {{356, 120}, {16, 32}, {16, 16}, None, None, false, false}},
        {"scan", 7, false, false, {{303, 96}, {16, 32}, {16, 16}, None, None, false, false}},
    };
    // Each kind's own layout and frame size go into Arrange. Kind 4 asks for a gauge and a cancel
    // button yet expects both flags off, so Arrange drops them for that content.
    for (const auto &C : Cases) {
        const auto Content = TdsBusyFormCore::Content(C.Kind);
        ASSERT_TRUE(Content) << C.Name;
        const TdsBusyLayout Got = TdsBusyFormCore::Arrange(Content->Layout, Content->FrameSize, C.Gauge, C.Cancel);
        EXPECT_EQ(Got, C.Expected) << C.Name;
    }
    // Kind 8 has no content, so Content returns an empty result, which is why the loop asserts
    // before dereferencing.
    EXPECT_FALSE(TdsBusyFormCore::Content(8));
}

TEST(BusyFormCore, SuffixesAndCentring)
{
    const struct
    {
        quint8 Suffix;
        const char *Expected;
    } Cases[] = {{0, "导出"}, {1, "导出 ..."}, {2, "导出, 请稍候..."}, {3, "导出"}};
    // Suffix 3 is treated like 0, leaving the text unchanged.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsBusyFormCore::ShownText(u"导出"_s, C.Suffix), QString::fromUtf8(C.Expected)) << int(C.Suffix);
    // (1024-291)/2 is 366.5 and (768-87)/2 is 340.5, and the expected (366,340) shows the halves
    // are dropped.
    EXPECT_EQ(TdsBusyFormCore::CentredOn(QSize(1024, 768), QSize(291, 87)), QPoint(366, 340));
}

class BusyFormTest : public ::testing::Test
{
protected:
    BusyFormTest()
    {
        // The pause is static and shared by every busy form, so the destructor puts DefaultPauseMs
        // back to keep the setting from reaching other tests.
        TdsBusyForm::SetPauseMs(0);
        Owner.resize(400, 300);
        Edit = new QLineEdit(&Owner);
        Button = new QPushButton(u"确定"_s, &Owner);
        Disabled = new QPushButton(u"删除"_s, &Owner);
        // Disabled starts off so the test can check that HideBusy does not enable a child that was
        // already disabled before the first show.
        Disabled->setEnabled(false);
        Panel = new TdsPanel(&Owner);
        // Inner sits under Panel, not Owner, so it can show that only the owner's direct children
        // are switched.
        Inner = new QPushButton(u"内部"_s, Panel);
        Owner.show();
    }
    ~BusyFormTest() override { TdsBusyForm::SetPauseMs(TdsBusyFormCore::DefaultPauseMs); }

    QWidget Owner;
    QLineEdit *Edit;
    QPushButton *Button, *Disabled, *Inner;
    TdsPanel *Panel;
    // Declared last, Busy is destroyed first, before Owner and its children go.
    TdsBusyForm Busy;
};

TEST_F(BusyFormTest, ThreeShowsAndOneHideLeaveTheOwnerAsItWas)
{
    Busy.ShowBusy(&Owner, 1, u"正在读取数据"_s, 1);
    EXPECT_FALSE(Edit->isEnabled());
    EXPECT_FALSE(Panel->isEnabled());
    EXPECT_TRUE(Inner->isEnabledTo(Panel)); // only direct children are switched
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    Busy.ShowProgress(&Owner, 0, u"正在导入"_s, 2);
    // Late must also come out enabled after HideBusy.
    auto *Late = new QPushButton(u"后来"_s, &Owner); // a child that came between two shows
    Busy.ShowBusy(&Owner, 4, u"正在将数据导出到“Excel”"_s, 2);

    QCloseEvent Close;
    QApplication::sendEvent(&Owner, &Close);
    // A close sent while busy is refused and the owner stays on screen.
    EXPECT_FALSE(Close.isAccepted());
    EXPECT_TRUE(Owner.isVisible());

    // One HideBusy undoes all three shows: children enabled again except Disabled, the owner
    // released and the override cursor stack emptied.
    Busy.HideBusy();
    EXPECT_FALSE(Busy.isVisible());
    EXPECT_TRUE(Edit->isEnabled());
    EXPECT_TRUE(Button->isEnabled());
    EXPECT_TRUE(Panel->isEnabled());
    EXPECT_TRUE(Late->isEnabled());
    EXPECT_FALSE(Disabled->isEnabled());
    EXPECT_EQ(Busy.OwnerForm(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QCloseEvent Again;
    QApplication::sendEvent(&Owner, &Again);
    // Once the form is hidden, closing the owner is accepted again.
    EXPECT_TRUE(Again.isAccepted());
}

TEST_F(BusyFormTest, WideAnimationHidesTheGaugeAndSizesTheWindow)
{
    Busy.ShowProgress(&Owner, 0, u"正在导入"_s, 1);
    auto *Gauge = Busy.findChild<QProgressBar *>(u"Gauge1"_s);
    auto *Label = Busy.findChild<QLabel *>(u"lblBusyText"_s);
    ASSERT_TRUE(Gauge && Label);
    EXPECT_TRUE(Gauge->isVisible());
    EXPECT_EQ(Gauge->value(), 1);
    // 250 is shown as 100, so values past the gauge's top end at it.
    Busy.SetProgress(250);
    EXPECT_EQ(Gauge->value(), 100);

    // Kind 4 hides the gauge and resizes the window to that content's 292x88, the size
    // LayoutPerKind expects. GaugeShown still returns true, so it does not follow the gauge
    // widget's visibility.
    Busy.ShowProgress(&Owner, 4, u"正在将数据导出到“Excel”"_s, 2);
    EXPECT_FALSE(Gauge->isVisible());
    EXPECT_EQ(Busy.size(), QSize(292, 88));
    // Suffix 2 appends ", 请稍候..." to the text.
    EXPECT_EQ(Label->text(), u"正在将数据导出到“Excel”, 请稍候..."_s);
    EXPECT_TRUE(Busy.GaugeShown());
    Busy.HideBusy();
}

TEST_F(BusyFormTest, CancelButtonSetsCancelledUntilTheNextShow)
{
    Busy.ShowBusy(&Owner, 0, u"正在处理"_s, 0, true);
    auto *Cancel = Busy.findChild<QToolButton *>(u"btnCancel"_s);
    ASSERT_TRUE(Cancel && Cancel->isVisible());
    // Clicking sets Cancelled and disables the button; the next ShowBusy clears the flag and
    // enables the button again.
    Cancel->click();
    EXPECT_TRUE(Busy.Cancelled());
    EXPECT_FALSE(Cancel->isEnabled());
    Busy.ShowBusy(&Owner, 0, u"正在处理"_s, 0, true);
    EXPECT_FALSE(Busy.Cancelled());
    EXPECT_TRUE(Cancel->isEnabled());
    Busy.HideBusy();
}

TEST_F(BusyFormTest, AnotherOwnerGetsItsChildrenBack)
{
    QWidget Other;
    auto *OtherEdit = new QLineEdit(&Other);
    Busy.ShowBusy(&Other, 0, u"一"_s, 0);
    Busy.ShowBusy(&Owner, 0, u"二"_s, 0);
    // Moving to a new owner gives the old owner its children back before the new owner's are
    // disabled.
    EXPECT_TRUE(OtherEdit->isEnabled());
    EXPECT_FALSE(Edit->isEnabled());
    Busy.HideBusy();
    EXPECT_TRUE(Edit->isEnabled());
}

TEST(Panel, SetControlsEnabledLeavesLabelsUnlessAsked)
{
    TdsPanel Panel;
    auto *Label = new QLabel(u"角色代码:"_s, &Panel);
    auto *Link = new TdsHyperlink(&Panel);
    auto *Edit = new QLineEdit(&Panel);
    auto *Button = new QPushButton(u"保存"_s, &Panel);

    // The first argument is the enabled state and the second whether labels and hyperlinks are
    // switched too; with false they stay enabled.
    Panel.SetControlsEnabled(false, false);
    EXPECT_TRUE(Label->isEnabled());
    EXPECT_TRUE(Link->isEnabled());
    EXPECT_FALSE(Edit->isEnabled());
    EXPECT_FALSE(Button->isEnabled());

    Panel.SetControlsEnabled(false, true);
    EXPECT_FALSE(Label->isEnabled());
    Panel.SetControlsEnabled(true, true);
    EXPECT_TRUE(Label->isEnabled());
    EXPECT_TRUE(Button->isEnabled());
}
