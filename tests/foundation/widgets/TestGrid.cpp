/*
 * Drives a shown TdsGrid with real mouse and key events and checks how display rows and data rows
 * line up through the check column, sorting, edit modes, the corner button, panel placement and
 * the total band. The fixture fills three rows whose data order (乙 10.5, 甲 2, 丙 7) differs from
 * any sorted order, so each test can tell a display row from a data row. Data columns are 1-based
 * and column 1 is the check column, so model column N shows data column N+1. Events are sent
 * synchronously, and processEvents after a show or a sort lets the layout settle before any
 * geometry is read.
 */
#include "dsGrid.h"

#include "UdsResultTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sends the press and then the release straight to the target, so the click is handled before the
// call returns. The release carries Qt::NoButton as the held buttons because none stay down after
// it.
void Click(QWidget *Target, const QPoint &Point, Qt::MouseButton Button = Qt::LeftButton)
{
    const QPointF Local(Point);
    const QPointF Global(Target->mapToGlobal(Point));
    QMouseEvent Press(QEvent::MouseButtonPress, Local, Global, Button, Button, Qt::NoModifier);
    QApplication::sendEvent(Target, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, Local, Global, Button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Release);
}

class GridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two added columns become data columns 2 and 3, after the check column.
        Grid.AddColumn(u"Name"_s, u"名称"_s, 120);
        Grid.AddColumn(u"Amount"_s, u"金额"_s, 90, dyCurrency);
        ResultTable Table;
        Table.SetFields({u"Name"_s, u"Amount"_s});
        Table.AppendRow({u"乙"_s, 10.5});
        Table.AppendRow({u"甲"_s, 2.0});
        Table.AppendRow({u"丙"_s, 7.0});
        Grid.FillData(Table);
        // Showing the grid and pumping events gives the view real section sizes, which visualRect
        // needs for CellCenter.
        Grid.resize(420, 240);
        Grid.show();
        QApplication::processEvents();
    }

    // Both arguments are 1-based, and the model index is taken in display order, so CellCenter(2,
    // 1) is the check box of whichever data row is shown second.
    QPoint CellCenter(int DisplayRow, int DataCol) const
    {
        return Grid.visualRect(Grid.model()->index(DisplayRow - 1, DataCol - 1)).center();
    }

    TdsGrid Grid;
};

} // namespace

TEST_F(GridViewTest, ClickInTheCheckColumnTicksTheRowShownThere)
{
    Grid.SetCheckColumnVisible(true);
    // Sorting data column 3 ascending puts 丙 (data row 3) at display row 2, so the click below
    // must tick data row 3, not data row 2.
    Grid.SortByColumn(3, 0); // shown: 2, 7, 10.5
    QApplication::processEvents();
    QList<int> Events;
    Grid.OnDataRowChecked = [&](int Row, bool Checked) { Events << Row << Checked; };
    Click(Grid.viewport(), CellCenter(2, 1));
    EXPECT_EQ(Grid.Cell(1, 3), u"1"_s);
    // The handler hears the data row, and true arrives as 1.
    EXPECT_EQ(Events, (QList<int>{3, 1}));
    EXPECT_EQ(Grid.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    Click(Grid.viewport(), CellCenter(2, 2)); // another column: no tick
    EXPECT_EQ(Grid.GetCheckedRows(), QStringList{u"3"_s});
}

TEST_F(GridViewTest, RightButtonOnTheCheckColumnTicksTheSelectedRowToo)
{
    Grid.SetCheckColumnVisible(true);
    QApplication::processEvents();
    // Selects display row 1 (data row 1) by clicking its name cell first.
    Click(Grid.viewport(), CellCenter(1, 2));
    ASSERT_EQ(Grid.SelectedDisplayRows(), QList<int>{1});
    // A right click on display row 3's check box is expected to toggle both that row and the
    // selected row 1 without moving the selection. The second identical right click unticks both.
    Click(Grid.viewport(), CellCenter(3, 1), Qt::RightButton);
    EXPECT_EQ(Grid.GetCheckedRows(), (QStringList{u"1"_s, u"3"_s}));
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{1}) << "the selection stays";
    Click(Grid.viewport(), CellCenter(3, 1), Qt::RightButton);
    EXPECT_TRUE(Grid.GetCheckedRows().isEmpty());
}

// Keys as a clerk presses them on a list that was just filled (display order 乙 甲 丙 unless
// sorted); what Space ticks goes through the click rules, so the window hears it as a click.
TEST_F(GridViewTest, ArrowsMoveFromTheFirstRowAndSpaceTicksTheCurrentOne)
{
    // Each case refills the grid with the three names, all with amount 1, and applies its own
    // check column, tick mode and read-only row before pressing its keys. In the single-mode case
    // the expected handler calls are unticks only, three per Space, while the last row ticked
    // stays checked.
    const struct
    {
        const char *Name;
        bool CheckShown;
        TdsCheckRowMode Mode;
        int ReadOnlyRow;
        QList<int> Keys;
        QStringList Checked; // data rows, display order
        QList<int> Events;   // data row, ticked
    } Cases[] = {
        {"Space ticks row 1 at once", true, crmMulti, 0, {Qt::Key_Space}, {u"1"_s}, {1, 1}},
        {"a second Space unticks", true, crmMulti, 0, {Qt::Key_Space, Qt::Key_Space}, {}, {1, 1, 1, 0}},
        {"Down then Space ticks row 2",
         true,
         crmMulti,
         0,
         {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space},
         {u"2"_s, u"3"_s},
         {2, 1, 3, 1}},
        {"Up stays on row 1", true, crmMulti, 0, {Qt::Key_Up, Qt::Key_Space}, {u"1"_s}, {1, 1}},
        {"single mode keeps one tick",
         true,
         crmSingle,
         0,
         {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space},
         {u"2"_s},
         {1, 0, 2, 0, 3, 0, 1, 0, 2, 0, 3, 0}},
        {"no-tick mode ticks nothing", true, crmNone, 0, {Qt::Key_Space}, {}, {}},
        {"a read-only row keeps its tick", true, crmMulti, 2, {Qt::Key_Down, Qt::Key_Space}, {}, {}},
        {"a hidden check column ticks nothing", false, crmMulti, 0, {Qt::Key_Down, Qt::Key_Space}, {}, {}},
    };
    for (const auto &C : Cases) {
        Grid.SetCheckColumnVisible(C.CheckShown);
        Grid.CheckRowMode = C.Mode;
        ResultTable Table;
        Table.SetFields({u"Name"_s, u"Amount"_s});
        for (const char16_t *Name : {u"乙", u"甲", u"丙"})
            Table.AppendRow({QString::fromUtf16(Name), 1.0});
        Grid.FillData(Table);
        // The read-only row is applied after each fill; the case with row 2 read-only expects
        // Space on row 2 to change nothing and call no handler.
        Grid.SetRowReadOnly(C.ReadOnlyRow, true);
        QApplication::processEvents();
        QList<int> Events;
        Grid.OnDataRowChecked = [&](int Row, bool Checked) { Events << Row << Checked; };
        for (int Key : C.Keys)
            QTest::keyClick(&Grid, Qt::Key(Key));
        EXPECT_EQ(Grid.GetCheckedRows(), C.Checked) << C.Name;
        EXPECT_EQ(Events, C.Events) << C.Name;
        // The handler captures this iteration's Events by reference, so it is cleared before that
        // list goes out of scope.
        Grid.OnDataRowChecked = nullptr;
    }
}

TEST_F(GridViewTest, DownMovesTheCurrentRowInDisplayOrderAfterASort)
{
    // After this sort, display rows 1 to 3 hold data rows 2, 3 and 1.
    Grid.SortByColumn(3, 0); // shown: 甲 2, 丙 7, 乙 10.5
    QApplication::processEvents();
    QStringList Seen;
    Grid.OnSelectChanged = [&](TdsSelectType, bool) { Seen << Grid.GetCurrentCellText(u"Name"_s); };
    QTest::keyClick(&Grid, Qt::Key_Down);
    // Down from display row 1 lands on display row 2, which holds data row 3. Ctrl+End then goes
    // to the last display row, data row 1.
    EXPECT_EQ(Grid.CurrentDataRow(), 3);
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{2});
    ASSERT_FALSE(Seen.isEmpty()) << "the window hears of the move";
    EXPECT_EQ(Seen.last(), u"丙"_s);
    QTest::keyClick(&Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid.CurrentDataRow(), 1);
}

TEST_F(GridViewTest, GoToDisplayRowHoldsToTheRowsAndKeepsArrowsWorking)
{
    // Requested rows past either end are expected to clamp: 9 goes to the last row, 3, and 0 to
    // the first row, 1. With no sort, display rows and data rows coincide.
    const struct
    {
        int Asked;
        int DataRow;
    } Cases[] = {{2, 2}, {3, 3}, {9, 3}, {0, 1}};
    for (const auto &C : Cases) {
        EXPECT_EQ(Grid.GoToDisplayRow(C.Asked), C.DataRow) << C.Asked;
        EXPECT_EQ(Grid.CurrentDataRow(), C.DataRow) << C.Asked;
        EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{C.DataRow}) << C.Asked;
        // The view's own current index must agree too, which is what lets the Down key below move
        // from row 1 to row 2.
        EXPECT_EQ(Grid.currentIndex().row(), C.DataRow - 1) << C.Asked;
    }
    QTest::keyClick(&Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.CurrentDataRow(), 2);
    // With no rows, GoToDisplayRow is expected to return 0.
    Grid.SetRows(0);
    EXPECT_EQ(Grid.GoToDisplayRow(1), 0);
}

TEST_F(GridViewTest, SpaceOnACheckBoxCellOfAnEditGridTogglesThatCell)
{
    // AddColumn returns the new column's number, here 4, which serves as a data column and, less
    // one, as a model column.
    const int Flag = Grid.AddColumn(u"Flag"_s, u"标志"_s, 40);
    Grid.Col(Flag).ControlType = ctCheck;
    Grid.ColumnsChanged();
    Grid.SetGridModeEx(gmxEdit);
    QApplication::processEvents();
    QList<int> Events;
    Grid.OnDataCellChecked = [&](int Row, int Column, bool Checked) { Events << Row << Column << Checked; };
    // Model row 1 is data row 2 because nothing is sorted.
    Grid.setCurrentIndex(Grid.model()->index(1, Flag - 1));
    QTest::keyClick(&Grid, Qt::Key_Space);
    EXPECT_EQ(Grid.Cell(Flag, 2), u"1"_s);
    EXPECT_EQ(Events, (QList<int>{2, Flag, 1}));
    // Model column 1 is the Name cell; Space there must leave the row's tick in data column 1 at
    // "0".
    Grid.setCurrentIndex(Grid.model()->index(1, 1));
    QTest::keyClick(&Grid, Qt::Key_Space);
    EXPECT_EQ(Grid.Cell(1, 2), u"0"_s) << "a text cell of an edit grid is typed into, not ticked";

    // In view mode the same Space on the Flag cell must neither change it nor raise another
    // handler call, so Events keeps its three values.
    Grid.SetGridModeEx(gmxView);
    Grid.setCurrentIndex(Grid.model()->index(1, Flag - 1));
    QTest::keyClick(&Grid, Qt::Key_Space);
    EXPECT_EQ(Grid.Cell(Flag, 2), u"1"_s) << "a list's check box other than the row's only shows a value";
    EXPECT_EQ(Events.size(), 3);
}

TEST_F(GridViewTest, HeadingClickSortsAndShowsTheIndicator)
{
    QHeaderView *Header = Grid.horizontalHeader();
    // The point is the middle of section 2 in header viewport coordinates, so the click lands on
    // the amounts heading whatever the column widths are.
    const int Logical = 2; // data column 3, the amounts
    const QPoint Point(Header->sectionViewportPosition(Logical) + Header->sectionSize(Logical) / 2,
                       Header->height() / 2);
    Click(Header->viewport(), Point);
    EXPECT_EQ(Grid.Col(3).SortPicture, spUp);
    EXPECT_EQ(Header->sortIndicatorSection(), Logical);
    EXPECT_EQ(Header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Model rows follow display order, so after an ascending sort row 0 shows the smallest amount
    // and row 2 the largest.
    EXPECT_EQ(Grid.model()->index(0, 2).data().toString(), u"2"_s);
    EXPECT_EQ(Grid.model()->index(2, 2).data().toString(), u"10.5"_s);
    Click(Header->viewport(), Point);
    EXPECT_EQ(Header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(Grid.model()->index(0, 2).data().toString(), u"10.5"_s);
    // After the descending sort, data row 1 (10.5) is shown first, and both the current row and
    // the single selected row are expected there.
    EXPECT_EQ(Grid.CurrentDataRow(), 1);
    EXPECT_EQ(Grid.selectionModel()->selectedRows(), QModelIndexList{Grid.model()->index(0, 0)});
}

TEST_F(GridViewTest, CornerClickReachesTheOptionsHook)
{
    int Shown = 0;
    Grid.OptionsDialogHook = [&] { ++Shown; };
    // The only QAbstractButton child the test expects to find is the view's corner button.
    auto *Corner = Grid.findChild<QAbstractButton *>();
    ASSERT_NE(Corner, nullptr);
    Corner->click();
    // While GridOptionEnabled is false, the click must not reach the hook.
    EXPECT_EQ(Shown, 0);
    Grid.GridOptionEnabled = true;
    Corner->click();
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{1}) << "the corner selects nothing";
}

TEST_F(GridViewTest, SelectingARowByMouseMakesItCurrentAndTellsTheWindow)
{
    QStringList Seen;
    // ByUser is recorded as "+" or "-", so the last entry shows both which row became current and
    // that a mouse click counts as done by the user.
    Grid.OnSelectChanged = [&](TdsSelectType, bool ByUser) {
        Seen << Grid.GetCurrentCellText(u"Name"_s) + (ByUser ? u"+"_s : u"-"_s);
    };
    Click(Grid.viewport(), CellCenter(3, 2));
    EXPECT_EQ(Grid.CurrentDataRow(), 3);
    ASSERT_FALSE(Seen.isEmpty());
    EXPECT_EQ(Seen.last(), u"丙+"_s);
}

TEST(GridViewPlacement, FitInPanelKeepsTheMarginAndEndsAtTheStatusBar)
{
    QWidget Panel;
    Panel.resize(300, 200);
    QWidget StatusBar(&Panel);
    StatusBar.setGeometry(0, 180, 300, 20);
    TdsGrid Grid(&Panel);
    // With a 1-pixel margin the grid starts at (1, 1) and is 300 - 2 = 298 wide. With the status
    // bar at y 180 its height is 180 - 1 = 179; without one it is 200 - 2 = 198.
    Grid.FitInPanel(&Panel, 1, &StatusBar);
    EXPECT_EQ(Grid.geometry(), QRect(1, 1, 298, 179));
    Grid.FitInPanel(&Panel, 1, nullptr);
    EXPECT_EQ(Grid.geometry(), QRect(1, 1, 298, 198));
}

TEST_F(GridViewTest, EditModesWriteTheCellUnderItsDataRow)
{
    // Sorts ascending by name; the test does not rely on the resulting order, only on DataRowAt
    // for display row 1.
    Grid.SortByColumn(2, 0); // shown: 丙 乙 甲 in Chinese order
    Grid.SetGridModeEx(gmxEdit);
    const QModelIndex First = Grid.model()->index(0, 1);
    ASSERT_TRUE(Grid.model()->flags(First) & Qt::ItemIsEditable);
    const int DataRow = Grid.DataRowAt(1);
    // Editing model row 0 through the model must land on Cell(2, DataRow), the data row shown
    // first.
    ASSERT_TRUE(Grid.model()->setData(First, u"新"_s, Qt::EditRole));
    EXPECT_EQ(Grid.Cell(2, DataRow), u"新"_s);
    // A read-only row and view mode each remove the editable flag.
    Grid.SetRowReadOnly(DataRow, true);
    EXPECT_FALSE(Grid.model()->flags(First) & Qt::ItemIsEditable);
    Grid.SetGridModeEx(gmxView);
    EXPECT_FALSE(Grid.model()->flags(Grid.model()->index(1, 1)) & Qt::ItemIsEditable);
}

TEST(GridViewTotalBand, TheLastRowScrollsIntoViewAboveTheBand)
{
    TdsGrid Grid;
    // The single column is data column 2, summed in the total band.
    Grid.AddColumn(u"N"_s, u"数"_s, 90, dyInteger);
    Grid.Col(2).GroupSummaryOp = gsoSum;
    ResultTable Table;
    Table.SetFields({u"N"_s});
    // Values 1 to 50 sum to 50 × 51 / 2 = 1275, the band text checked at the end.
    for (int Row = 1; Row <= 50; ++Row)
        Table.AppendRow({qint64(Row)});
    Grid.FillData(Table);
    Grid.SetTotalBandOn(true);
    Grid.resize(300, 200);
    Grid.show();
    QApplication::processEvents();
    Grid.scrollToBottom();
    QApplication::processEvents();
    // Model row 49 is the fiftieth row. After scrollToBottom its rectangle must end inside the
    // viewport, so the band below does not cover it.
    const QRect Last = Grid.visualRect(Grid.model()->index(49, 1));
    EXPECT_TRUE(Last.isValid());
    EXPECT_LE(Last.bottom(), Grid.viewport()->height());
    auto *Band = Grid.findChild<QWidget *>(u"TotalBand"_s);
    ASSERT_NE(Band, nullptr);
    EXPECT_TRUE(Band->isVisible());
    // The band is expected to start on the pixel just under the viewport and be 20 pixels high.
    EXPECT_EQ(Band->geometry().top(), Grid.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(Band->height(), 20);
    Grid.SetTotalBandOn(false);
    EXPECT_FALSE(Band->isVisible());
    EXPECT_EQ(Grid.TotalText(2), u"1275"_s);
}
