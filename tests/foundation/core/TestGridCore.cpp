/*
 * Exercises TdsGridCore, a grid model with no view. Column 1 is the check column and data columns
 * follow it. Rows are filled from a ResultTable, and sorting reorders display positions while each
 * cell stays in its data row. The fixture wires every event to a string log, so each test compares
 * both cell contents and the exact order of events. Tests that need other columns, or a subclass
 * that records view notifications, build their own grid.
 */
#include "dsGridCore.h"

#include "UdsErrors.h"
#include "UdsResultTable.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A grid with a name, an amount and a date column, and a log of its events.
class GridCoreTest : public ::testing::Test
{
protected:
    // The three columns land at 2, 3 and 4 because column 1 is already the check column; a fill
    // writes "0" into it. Amount and Day get a width and a data type, while Name stays a text
    // column.
    void SetUp() override
    {
        Grid.AddColumn(u"Name"_s, u"名称"_s);
        Grid.AddColumn(u"Amount"_s, u"金额"_s, 90, dyCurrency);
        Grid.AddColumn(u"Day"_s, u"日期"_s, 90, dyDate);
        // Each handler logs one line, so a test can check the order of events. For example,
        // "checked 3 1" means data row 3 was ticked, and "select 0" means the selection changed
        // without the user.
        Grid.OnDataRowFilled = [this](int Row) { Log << u"filled %1"_s.arg(Row); };
        Grid.AfterDataFilled = [this] { Log << u"after"_s; };
        Grid.OnSelectChanged = [this](TdsSelectType, bool ByUser) { Log << u"select %1"_s.arg(ByUser); };
        Grid.OnDataRowChecked = [this](int Row, bool Checked) { Log << u"checked %1 %2"_s.arg(Row).arg(Checked); };
        Grid.OnDataSorted = [this] { Log << u"sorted"_s; };
    }

    // A fresh fill of one field with the texts; the log starts empty.
    void FillField(const QString &Field, const QStringList &Texts)
    {
        ResultTable Table;
        Table.SetFields({Field});
        for (const QString &Text : Texts)
            Table.AppendRow({Text});
        Grid.FillData(Table);
        Log.clear();
    }
    void FillNames(const QStringList &Names) { FillField(u"NAME"_s, Names); }
    void FillAmounts(const QStringList &Amounts) { FillField(u"Amount"_s, Amounts); }

    // Walks display positions 1..Rows and maps each one to its data row. The result is the column
    // in the order the user sees it, while Cell itself indexes data rows.
    QStringList ShownColumn(int DataCol) const
    {
        QStringList Texts;
        for (int Position = 1; Position <= Grid.Rows(); ++Position)
            Texts << Grid.Cell(DataCol, Grid.DataRowAt(Position));
        return Texts;
    }

    // Ticking means writing "1" into column 1 of the given data rows; no check event is expected
    // from a direct SetCell.
    void Tick(std::initializer_list<int> DataRows)
    {
        for (int Row : DataRows)
            Grid.SetCell(1, Row, u"1"_s);
    }

    TdsGridCore Grid;
    QStringList Log;
};

} // namespace

// Field names differ in case from the column names and still match. Amount and Day cells are
// trimmed, and Day is written as yyyy-MM-dd, so "2011/9/1" becomes "2011-09-01". A Day text that
// is no real date is kept as it was, after trimming. A null QVariant gives an empty cell. Columns
// whose name is unknown or empty get DataFieldIndex -1 and stay empty.
TEST_F(GridCoreTest, FillTrimsAllButTextColumnsFormatsDatesAndLeavesUnknownFieldsEmpty)
{
    ResultTable Table;
    Table.SetFields({u"name"_s, u"AMOUNT"_s, u"day"_s});
    Table.AppendRow({u"  甲  "_s, u" 12.5 "_s, u"2011/9/1"_s});
    Table.AppendRow({u"\u3000乙\u3000"_s, qint64(7), QVariant()});
    Table.AppendRow({u"丙"_s, 1.0, u"2011-02-30"_s}); // no such day: the text stays
    Table.AppendRow({u"丁"_s, 1.0, u" 2011-03-05 "_s});
    Grid.AddColumn(u"Missing"_s, u"无"_s);
    Grid.AddColumn(QString(), u"空"_s);
    Grid.FillData(Table);

    ASSERT_EQ(Grid.Rows(), 4);
    EXPECT_EQ(Grid.Cell(1, 1), u"0"_s);
    EXPECT_EQ(Grid.Cell(2, 1), u"  甲  "_s) << "a text column keeps its blanks";
    EXPECT_EQ(Grid.Cell(3, 1), u"12.5"_s);
    EXPECT_EQ(Grid.Cell(4, 1), u"2011-09-01"_s);
    EXPECT_EQ(Grid.Cell(5, 1), QString());
    EXPECT_EQ(Grid.Cell(6, 1), QString());
    EXPECT_EQ(Grid.Col(5).DataFieldIndex, -1);
    EXPECT_EQ(Grid.Col(6).DataFieldIndex, -1);
    EXPECT_EQ(Grid.Cell(2, 2), u"\u3000乙\u3000"_s) << "full-width spaces are data";
    EXPECT_EQ(Grid.Cell(3, 2), u"7"_s);
    EXPECT_EQ(Grid.Cell(4, 2), QString());
    EXPECT_EQ(Grid.Cell(4, 3), u"2011-02-30"_s);
    EXPECT_EQ(Grid.Cell(4, 4), u"2011-03-05"_s);
    // One "filled" event per row in fill order, then a selection event not made by the user, then
    // "after" once.
    EXPECT_EQ(Log,
              (QStringList{u"filled 1"_s, u"filled 2"_s, u"filled 3"_s, u"filled 4"_s, u"select 0"_s, u"after"_s}));
    EXPECT_EQ(Grid.CurrentDataRow(), 1);
    EXPECT_TRUE(Grid.RowSelected(1));
}

// Filling from a table that has fields but no rows empties the grid, drops the sort arrow and
// fires only "after". A table with no fields leaves the grid and log untouched.
TEST_F(GridCoreTest, FillFromEmptyOrClosedTable)
{
    FillNames({u"a"_s, u"b"_s});
    Grid.SortByColumn(2, 0);
    ResultTable Empty;
    Empty.SetFields({u"Name"_s});
    Log.clear();
    Grid.FillData(Empty);
    EXPECT_EQ(Grid.Rows(), 0);
    EXPECT_EQ(Log, QStringList{u"after"_s}) << "no selection event without rows";
    EXPECT_EQ(Grid.Col(2).SortPicture, spNone);

    FillNames({u"a"_s});
    ResultTable Closed; // no fields: a query that never ran
    Grid.FillData(Closed);
    EXPECT_EQ(Grid.Rows(), 1);
    EXPECT_TRUE(Log.isEmpty());
}

// A refill shows the records in dataset order again, discarding the earlier sort.
TEST_F(GridCoreTest, FillAgainRestoresTheDatasetOrder)
{
    FillNames({u"b"_s, u"a"_s, u"c"_s});
    Grid.SortByColumn(2, 0);
    ASSERT_EQ(ShownColumn(2), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    FillNames({u"b"_s, u"a"_s, u"c"_s});
    EXPECT_EQ(ShownColumn(2), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
}

// Passing a record number writes that record into the same data row and fires events for that row
// only. A number past the table's last record writes nothing and keeps the row count.
TEST_F(GridCoreTest, OneRowFillWritesThatRecordOnly)
{
    FillNames({u"a"_s, u"b"_s, u"c"_s});
    ResultTable Table;
    Table.SetFields({u"Name"_s});
    for (const char *Name : {"x", "y", "z"})
        Table.AppendRow({QString::fromLatin1(Name)});
    Grid.FillData(Table, 3);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"a"_s, u"b"_s, u"z"_s}));
    EXPECT_EQ(Log, (QStringList{u"filled 3"_s, u"select 0"_s, u"after"_s}));

    // Beyond the records: nothing is written.
    ResultTable Short;
    Short.SetFields({u"Name"_s});
    Short.AppendRow({u"only"_s});
    Grid.FillData(Short, 2);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"a"_s, u"b"_s, u"z"_s}));
    EXPECT_EQ(Grid.Rows(), 3);
}

// Lookup by field name ignores case in both reads and writes. FieldIndexByName gives -1 for a
// blank name. An unknown name throws EdsError with the message checked below.
TEST_F(GridCoreTest, FieldLookupIgnoresCaseAndRaisesForUnknownNames)
{
    FillNames({u"a"_s});
    EXPECT_EQ(Grid.GetCellText(1, u"NAME"_s), u"a"_s);
    Grid.SetCellText(1, u"name"_s, u"b"_s);
    EXPECT_EQ(Grid.GetCellText(1, u"Name"_s), u"b"_s);
    EXPECT_EQ(TdsGridCore::FieldIndexByName(ResultTable(), u"  "_s), -1);
    try {
        Grid.GetCellText(1, u"Nope"_s);
        FAIL() << "no error";
    } catch (const EdsError &Error) {
        EXPECT_EQ(Error.Message(), u"Unknown field name 'Nope'"_s);
    }
}

// Each case sets the check cells of rows 1..4 from Before, one character per row, makes row 3
// read-only, then clicks the check column of row Clicked. crmMulti flips the clicked row and
// reports its new state. crmSingle reports False for every writable row, the clicked one included,
// and leaves only the clicked row and the read-only row ticked. crmNone and a read-only row change
// nothing.
TEST_F(GridCoreTest, LeftClickOnTheCheckColumnPerMode)
{
    const struct
    {
        TdsCheckRowMode Mode;
        const char *Before; // check cells of rows 1..4
        int Clicked;
        const char *After;
        QStringList Events;
    } Cases[] = {
        {crmMulti, "1000", 1, "0000", {u"checked 1 0"_s}},
        {crmMulti, "0000", 2, "0100", {u"checked 2 1"_s}},
        // Row 3 is read-only: it keeps its tick; no True fires for the clicked row.
        {crmSingle, "1010", 2, "0110", {u"checked 1 0"_s, u"checked 2 0"_s, u"checked 4 0"_s}},
        {crmNone, "1000", 1, "1000", {}},
        {crmMulti, "0010", 3, "0010", {}}, // a read-only row is left alone
    };
    for (const auto &C : Cases) {
        FillNames({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        Grid.SetRowReadOnly(3, true);
        for (int Row = 1; Row <= 4; ++Row)
            Grid.SetCell(1, Row, QString(QLatin1Char(C.Before[Row - 1])));
        Log.clear();
        Grid.CheckRowMode = C.Mode;
        // The same column and row are passed twice, once per pair of arguments.
        Grid.ClickCell(1, C.Clicked, 1, C.Clicked);
        QString After;
        for (int Row = 1; Row <= 4; ++Row)
            After += Grid.Cell(1, Row);
        EXPECT_EQ(After, QString::fromLatin1(C.After)) << C.Mode << ' ' << C.Before;
        EXPECT_EQ(Log, C.Events) << C.Mode << ' ' << C.Before;
    }
}

// A ctCheck data column toggles between the two CheckBoxValues on a click; an empty cell counts as
// unchecked and so becomes the first value. A read-only column ignores the click, so
// OnDataCellChecked fires only for the two real changes.
TEST_F(GridCoreTest, LeftClickOnOtherCheckBoxColumns)
{
    FillNames({u"a"_s});
    const int Flag = Grid.AddColumn(u"Flag"_s, u"标志"_s);
    Grid.Col(Flag).ControlType = ctCheck;
    Grid.Col(Flag).CheckBoxValues = u"True|False"_s;
    QStringList Cells;
    Grid.OnDataCellChecked = [&](int Row, int Col, bool Checked) {
        Cells << u"%1 %2 %3"_s.arg(Row).arg(Col).arg(Checked);
    };
    Grid.ClickCell(Flag, 1, Flag, 1);
    EXPECT_EQ(Grid.Cell(Flag, 1), u"True"_s) << "an empty cell becomes True";
    Grid.ClickCell(Flag, 1, Flag, 1);
    EXPECT_EQ(Grid.Cell(Flag, 1), u"False"_s);
    Grid.Col(Flag).ReadOnly = true;
    Grid.ClickCell(Flag, 1, Flag, 1);
    EXPECT_EQ(Grid.Cell(Flag, 1), u"False"_s);
    EXPECT_EQ(Cells, (QStringList{u"1 %1 1"_s.arg(Flag), u"1 %1 0"_s.arg(Flag)}));
}

// Clicking column 0, row 0 calls OptionsDialogHook only after GridOptionEnabled is set.
TEST_F(GridCoreTest, CornerClickReachesTheOptionsHookOnlyWhenEnabled)
{
    int Shown = 0;
    Grid.OptionsDialogHook = [&] { ++Shown; };
    Grid.ClickCell(0, 0, 0, 0);
    EXPECT_EQ(Shown, 0);
    Grid.GridOptionEnabled = true;
    Grid.ClickCell(0, 0, 0, 0);
    EXPECT_EQ(Shown, 1);
}

// Trace: only display row 3 ends up selected. Pressing row 1, which is ticked, clears it and row
// 3. Pressing row 2, which is clear, ticks it and row 3, and row 1 stays clear. This works under
// crmNone too, fires no event, and does nothing once the check column is hidden.
TEST_F(GridCoreTest, RightButtonSetsTheSelectedRowsToTheInverseOfThePressedRow)
{
    FillNames({u"a"_s, u"b"_s, u"c"_s});
    Grid.SetCheckColumnVisible(true);
    Grid.CheckRowMode = crmNone; // the right button ignores the mode
    Grid.SelectDisplayRows(1, 3, false);
    Grid.SetRowSelected(3, true);
    Tick({1});
    Log.clear();
    Grid.RightButtonDown(1, 1);
    EXPECT_EQ(Grid.Cell(1, 1), u"0"_s);
    EXPECT_EQ(Grid.Cell(1, 3), u"0"_s);
    Grid.RightButtonDown(1, 2);
    EXPECT_EQ(Grid.Cell(1, 2), u"1"_s);
    EXPECT_EQ(Grid.Cell(1, 3), u"1"_s);
    EXPECT_EQ(Grid.Cell(1, 1), u"0"_s);
    EXPECT_TRUE(Log.isEmpty()) << "no event fires";

    Grid.SetCheckColumnVisible(false);
    Grid.RightButtonDown(1, 1);
    EXPECT_EQ(Grid.Cell(1, 1), u"0"_s);
}

// After the descending sort, data rows 1 and 5 sit at display positions 6 and 2. CheckRange(2, 4,
// true) ticks display positions 2..4, which are data rows 5, 4 and 3, and clears data row 1
// outside the range. The log shows an event even for row 5, which was already ticked.
TEST_F(GridCoreTest, CheckRowsAndCheckRange)
{
    FillNames({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s});
    Grid.SortByColumn(2, 1); // shown f e d c b a: display position p holds data row 7 - p
    Tick({1, 5});
    Log.clear();
    Grid.CheckRange(2, 4, true);
    QString Ticks;
    for (int Position = 1; Position <= 6; ++Position)
        Ticks += Grid.Cell(1, Grid.DataRowAt(Position));
    EXPECT_EQ(Ticks, u"011100"_s);
    EXPECT_EQ(Log, (QStringList{u"checked 5 1"_s, u"checked 4 1"_s, u"checked 3 1"_s, u"checked 1 0"_s}));

    Grid.SetRowReadOnly(2, true);
    Log.clear();
    // Six rows with row 2 read-only: five events, and row 2 keeps its "0". A value of 7 fires
    // nothing.
    Grid.CheckRows(2);
    EXPECT_EQ(Log.size(), 5) << "every row written fires, read-only rows are skipped";
    EXPECT_EQ(Grid.Cell(1, 2), u"0"_s);
    EXPECT_EQ(Grid.Cell(1, 1), u"1"_s);
    Log.clear();
    Grid.CheckRows(7);
    EXPECT_TRUE(Log.isEmpty());
}

// GetCheckedRows lists data row numbers as strings in display order. A cell that is empty rather
// than "0" is listed, yet IsRowChecked reports it unticked. After the ascending sort the order a,
// b, c gives data rows 3 then 1.
TEST_F(GridCoreTest, CheckedRowsFollowTheDisplayOrder)
{
    FillNames({u"b"_s, u"c"_s, u"a"_s});
    Tick({1, 3});
    Grid.SetCell(1, 2, QString()); // an empty check cell counts in the list, not as ticked
    EXPECT_EQ(Grid.GetCheckedRows(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_FALSE(Grid.IsRowChecked(2));
    Grid.SetCell(1, 2, u"0"_s);
    Grid.SortByColumn(2, 0);
    EXPECT_EQ(Grid.GetCheckedRows(), (QStringList{u"3"_s, u"1"_s}));
}

// A heading click on column 1 offers the hook the display bounds 1..Rows and applies the returned
// choice. Here {3, 2, 3} leaves rows 2 and 3 ticked. It is offered only with the check column
// visible and the mode crmMulti, and the default mode already allows it.
TEST_F(GridCoreTest, CheckDialogAppliesTheChosenModeOnlyWhenOffered)
{
    FillNames({u"a"_s, u"b"_s, u"c"_s});
    std::optional<TdsCheckChoice> Answer = TdsCheckChoice{3, 2, 3};
    QList<int> Bounds;
    Grid.CheckDialogHook = [&](int Begin, int End) {
        Bounds = {Begin, End};
        return Answer;
    };
    Grid.HeadingClick(1);
    EXPECT_TRUE(Bounds.isEmpty()) << "not offered while the check column is hidden";
    Grid.SetCheckColumnVisible(true);
    Grid.HeadingClick(1);
    EXPECT_EQ(Bounds, (QList<int>{1, 3}));
    EXPECT_EQ(Grid.GetCheckedRows(), (QStringList{u"2"_s, u"3"_s}));
    Answer = TdsCheckChoice{0, 0, 0};
    Grid.CheckRowMode = crmSingle;
    Grid.HeadingClick(1);
    EXPECT_EQ(Grid.GetCheckedRows().size(), 2) << "not offered outside crmMulti";
}

// After the descending sort the display order is c, B, a, which are data rows 3, 2, 1. A match is
// exact, so "b" misses and returns 0. A hit returns the data row, makes it current and selects
// only its display row. With two field/value pairs, both must match.
TEST_F(GridCoreTest, LocateRowComparesExactlyAndSelectsTheRow)
{
    FillNames({u"a"_s, u"B"_s, u"c"_s});
    Grid.SortByColumn(2, 1);
    EXPECT_EQ(Grid.LocateRow(u"Name"_s, u"b"_s), 0);
    EXPECT_EQ(Grid.CurrentDataRow(), 3);
    EXPECT_EQ(Grid.LocateRow(u"Name"_s, u"B"_s), 2);
    EXPECT_EQ(Grid.CurrentDataRow(), 2);
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{2});
    EXPECT_EQ(Grid.LocateRow(u"Name"_s, u"a"_s, u"Amount"_s, u"x"_s), 0);
    Grid.SetCellText(1, u"Amount"_s, u"x"_s);
    EXPECT_EQ(Grid.LocateRow(u"Name"_s, u"a"_s, u"Amount"_s, u"x"_s), 1);
}

// Each heading click toggles the column between up and down and fires "sorted". Up puts empty
// cells first, and down puts them last. The third argument of SortByColumn keeps blanks last in an
// ascending sort. After a sort the first display row, here data row 3, becomes current and
// selected. Sorting another column removes the arrow from this one.
TEST_F(GridCoreTest, TextSortPutsBlanksFirstUpAndLastDownAndToggles)
{
    FillNames({u"b"_s, u"A"_s, QString(), u"c"_s});
    Grid.HeadingClick(2);
    EXPECT_EQ(ShownColumn(2), (QStringList{QString(), u"A"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(Grid.Col(2).SortPicture, spUp);
    EXPECT_EQ(Grid.CurrentDataRow(), 3);
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{1});
    Grid.HeadingClick(2);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"c"_s, u"b"_s, u"A"_s, QString()}));
    EXPECT_EQ(Grid.Col(2).SortPicture, spDown);
    Grid.SortByColumn(2, 0, true);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"A"_s, u"b"_s, u"c"_s, QString()}));
    EXPECT_EQ(Log, (QStringList{u"sorted"_s, u"sorted"_s, u"sorted"_s}));
    Grid.SortByColumn(3, 0);
    EXPECT_EQ(Grid.Col(2).SortPicture, spNone) << "one column shows a picture";
}

// The default locale is switched only around the sort and restored at once. x1 and X1 compare
// equal and keep their fill order in both directions, which shows the sort is stable.
TEST_F(GridCoreTest, TextSortIsStableAndFollowsTheChineseCollation)
{
    FillNames({u"中国"_s, u"阿里"_s, u"北京"_s, u"x1"_s, u"X1"_s});
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Grid.SortByColumn(2, 0);
    QLocale::setDefault(Saved);
    // Han by pinyin (a, b, z) ahead of Latin, as the Chinese collation has it; equal keys in
    // the order they were met.
    EXPECT_EQ(ShownColumn(2), (QStringList{u"阿里"_s, u"北京"_s, u"中国"_s, u"x1"_s, u"X1"_s}));
    Grid.SortByColumn(2, 1);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"x1"_s, u"X1"_s, u"中国"_s, u"北京"_s, u"阿里"_s}));
}

// Amount is a currency column, so it sorts by numeric value. Empty cells come first and texts that
// are not numbers come after all numbers; a descending sort reverses the whole order.
TEST_F(GridCoreTest, NumericSortByValueWithTextsThatAreNoNumberAfterTheNumbers)
{
    FillAmounts({u"10"_s, u"abc"_s, u"9"_s, QString(), u"100"_s, u"-1.5"_s});
    Grid.SortByColumn(3, 0);
    EXPECT_EQ(ShownColumn(3), (QStringList{QString(), u"-1.5"_s, u"9"_s, u"10"_s, u"100"_s, u"abc"_s}));
    Grid.SortByColumn(3, 1);
    EXPECT_EQ(ShownColumn(3), (QStringList{u"100"_s, u"10"_s, u"9"_s, u"-1.5"_s, u"abc"_s, QString()}));
    EXPECT_EQ(Log, (QStringList{u"sorted"_s, u"sorted"_s}));
}

// With no rows, a sort sets no arrow and fires no event.
TEST_F(GridCoreTest, SortWithoutRowsChangesNothing)
{
    Grid.SortByColumn(2, 2);
    EXPECT_EQ(Grid.Col(2).SortPicture, spNone);
    EXPECT_TRUE(Log.isEmpty());
}

// Texts that are no number are skipped: 1.004 + 1.004 + 2.5 = 4.508. Rounding each cell to 2
// digits first gives 1.00 + 1.00 + 2.50 = 4.5. With no digits given and ticked rows only (data
// rows 1 and 5), the sum is 1.004 + 2.5 = 3.504.
TEST_F(GridCoreTest, SumsWithAndWithoutRoundingDigits)
{
    FillAmounts({u"1.004"_s, u"1.004"_s, u"x"_s, QString(), u"2.5"_s});
    Tick({1, 5});
    EXPECT_DOUBLE_EQ(Grid.SumColumn(u"Amount"_s), 4.508);
    EXPECT_DOUBLE_EQ(Grid.SumColumn(u"Amount"_s, 2, false), 4.5) << "each cell rounded before adding";
    EXPECT_DOUBLE_EQ(Grid.SumColumn(u"Amount"_s, -1, true), 3.504);
    EXPECT_DOUBLE_EQ(Grid.SumCheckedColumn(3), 3.504);
    Grid.SortByColumn(3, 1);
    EXPECT_DOUBLE_EQ(Grid.SumColumn(u"Amount"_s), 4.508) << "a sort moves no cell";
    // Summing a text column by index gives 0, whereas by name it throws, as the next test shows.
    EXPECT_DOUBLE_EQ(Grid.SumCheckedColumn(2), 0) << "not numeric";
}

// A text column and an unknown field name both throw EdsError.
TEST_F(GridCoreTest, SumOfATextColumnRaises)
{
    FillNames({u"1"_s});
    try {
        Grid.SumColumn(u"Name"_s);
        FAIL() << "no error";
    } catch (const EdsError &Error) {
        EXPECT_EQ(Error.Message(), u"字段类型必须是数值型！"_s);
    }
    EXPECT_THROW(Grid.SumColumn(u"Nope"_s), EdsError);
}

// Amounts are 3, 1.5, x and 4. Ticked rows are data rows 2 and 4, plus row 3, whose empty check
// cell counts only for a count. Count covers every row, so 4 in all and 3 ticked. Sum, min, max
// and average use numeric cells only, so the average is 8.5 / 3 over all rows and 5.5 / 2 over
// ticked ones. A blank TotalFormat falls back to the plain count, and DisplayFormat "0.00" shapes
// the sum.
TEST_F(GridCoreTest, TotalTextsPerOperationAndFormat)
{
    FillAmounts({u"3"_s, u"1.5"_s, u"x"_s, u"4"_s});
    Tick({2, 4});
    Grid.SetCell(1, 3, QString()); // counts as ticked for a count, not for the others
    const struct
    {
        TdsSummaryOp Op;
        const char *TotalFormat;
        const char *DisplayFormat;
        const char *AllRows;
        const char *Ticked;
    } Cases[] = {
        {gsoNone, "%d", "", "", ""},      {gsoCount, "%d", "", "4", "3"},
        {gsoCount, "  ", "", "4", "3"},   {gsoCount, "共%d条", "", "共4条", "共3条"},
        {gsoSum, "%d", "", "8.5", "5.5"}, {gsoSum, "%d", "0.00", "8.50", "5.50"},
        {gsoMax, "%d", "", "4", "4"}, // its own operation over the ticked rows, not their sum
        {gsoMin, "%d", "", "1.5", "1.5"}, {gsoAvg, "%d", "", "2.83333333333333", "2.75"},
    };
    for (const auto &C : Cases) {
        Grid.Col(3).GroupSummaryOp = C.Op;
        Grid.Col(3).TotalFormat = QString::fromUtf8(C.TotalFormat);
        Grid.Col(3).DisplayFormat = QString::fromUtf8(C.DisplayFormat);
        // Called after the column fields are edited, so the totals below reflect the new operation
        // and formats.
        Grid.ColumnsChanged();
        EXPECT_EQ(Grid.TotalText(3), QString::fromUtf8(C.AllRows)) << C.Op << ' ' << C.TotalFormat;
        EXPECT_EQ(Grid.GetTotalText(3), QString::fromUtf8(C.Ticked)) << C.Op << ' ' << C.TotalFormat;
        Grid.SetCheckColumnVisible(true);
        // ShownTotalText gives the ticked-row total while the check column is visible and the
        // all-row total otherwise.
        EXPECT_EQ(Grid.ShownTotalText(3), QString::fromUtf8(C.Ticked));
        Grid.SetCheckColumnVisible(false);
        EXPECT_EQ(Grid.ShownTotalText(3), QString::fromUtf8(C.AllRows));
    }
}

// 1+2+3 = 6. Changing row 1 to 10 gives 15, and deleting row 2 (value 2) gives 13. The remaining
// value 3 moves up to data row 2, so ticking row 2 totals 3.
TEST_F(GridCoreTest, TotalsFollowCellChangesAndDeletions)
{
    FillAmounts({u"1"_s, u"2"_s, u"3"_s});
    Grid.Col(3).GroupSummaryOp = gsoSum;
    EXPECT_EQ(Grid.TotalText(3), u"6"_s);
    Grid.SetCellText(1, u"Amount"_s, u"10"_s);
    EXPECT_EQ(Grid.TotalText(3), u"15"_s);
    Grid.DeleteRows(2, 2);
    EXPECT_EQ(Grid.TotalText(3), u"13"_s);
    Tick({2});
    EXPECT_EQ(Grid.GetTotalText(3), u"3"_s);
}

// Only %d is converted, and each occurrence gets the same value. "%%" yields one "%", and a lone
// "%" stays. Flags -, 0, width and precision behave as in printf. A width too large is capped, so
// the output is 255 characters long.
TEST(GridCoreFormatCount, PrintfLikeWithoutPrintf)
{
    const struct
    {
        const char *Format;
        qint64 Value;
        const char *Expected;
    } Cases[] = {
        {"%d", 42, "42"},
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"},
        {"%.4d", 7, "0007"},
        {"%6.3d", -7, "  -007"},
        {"100%% %d", 3, "100% 3"},
        {"%s %n %d", 1, "%s %n 1"}, // nothing but %d is ever read as a conversion
        {"%", 1, "%"},
        {"%d/%d", 2, "2/2"},
        {"%99999999999d", 1, nullptr}, // a width is bounded
    };
    for (const auto &C : Cases) {
        const QString Out = TdsGridCore::FormatCount(QString::fromLatin1(C.Format), C.Value);
        if (C.Expected)
            EXPECT_EQ(Out, QString::fromLatin1(C.Expected)) << C.Format;
        else
            EXPECT_EQ(Out.size(), 255) << C.Format;
    }
}

// Ascending order shows a, b, c, d from data rows 2, 4, 1, 3. DeleteRows(2, 3) removes data rows 2
// and 3 (a and d). Data row 4 (b) is renumbered to 2 and stays at display position 1.
TEST_F(GridCoreTest, DeletingRowsRenumbersLaterRowsAndKeepsTheOrder)
{
    FillNames({u"c"_s, u"a"_s, u"d"_s, u"b"_s});
    Grid.SortByColumn(2, 0);
    Grid.DeleteRows(2, 3);
    ASSERT_EQ(Grid.Rows(), 2);
    EXPECT_EQ(ShownColumn(2), (QStringList{u"b"_s, u"c"_s}));
    EXPECT_EQ(Grid.DisplayRowOf(2), 1);
    Grid.SelectDisplayRows(1, 1, true);
    Grid.DeleteSelectedRows();
    EXPECT_EQ(ShownColumn(2), QStringList{u"c"_s});
}

// Switching modes keeps the rows. In gmxEdit no row is selected and SelectDisplayRows is ignored.
// Back in gmxView display row 1 is selected, without a not-by-user selection event.
TEST_F(GridCoreTest, ModesDecideRowSelectionAndKeepTheRows)
{
    FillNames({u"a"_s, u"b"_s});
    Grid.SetGridModeEx(gmxEdit);
    EXPECT_EQ(Grid.Rows(), 2);
    EXPECT_TRUE(Grid.SelectedDisplayRows().isEmpty());
    Grid.SelectDisplayRows(1, 2, true);
    EXPECT_TRUE(Grid.SelectedDisplayRows().isEmpty());
    Grid.SetGridModeEx(gmxView);
    EXPECT_EQ(Grid.SelectedDisplayRows(), QList<int>{1});
    EXPECT_FALSE(Log.contains(u"select 0"_s));
}

// Data columns are 2 (A), 3 (B) and 4 (C); ColumnByHeading returns the first column with the
// heading, so 3, and 0 when nothing matches. SetDisplayCol(4, 2) moves data column 4 to display
// position 2, so the order becomes 1, 4, 2, 3.
TEST(GridCoreColumns, ColumnByHeadingAndDisplayPositions)
{
    TdsGridCore Grid;
    Grid.AddColumn(u"A"_s, u"甲"_s);
    Grid.AddColumn(u"B"_s, u"乙"_s);
    Grid.AddColumn(u"C"_s, u"乙"_s);
    EXPECT_EQ(ColumnByHeading(Grid, u"乙"_s), 3);
    EXPECT_EQ(ColumnByHeading(Grid, u"丙"_s), 0);
    EXPECT_EQ(ColumnByHeading(Grid, u" "_s), 0) << "the check column is never matched";
    Grid.SetDisplayCol(4, 2);
    EXPECT_EQ(Grid.DataColAt(2), 4);
    EXPECT_EQ(Grid.DataColAt(3), 2);
    EXPECT_EQ(Grid.DisplayColOf(3), 4);
}

namespace {

// Logs what a view hears; "!" marks what came inside a bracket, where the view's model
// has not yet announced the new shape.
class TListeningCore : public TdsGridCore
{
public:
    QStringList Heard;

protected:
    // Kinds other than gcReset and gcLayout are logged as "cells". FInside stays set until
    // EndChange, so every notice in between gets the "!" mark.
    void BeginChange(TdsGridChange Kind) override
    {
        Heard << (Kind == gcReset ? u"reset"_s : Kind == gcLayout ? u"layout"_s : u"cells"_s);
        FInside = true;
    }
    void EndChange() override
    {
        Heard << u"end"_s;
        FInside = false;
    }
    void RowChanged(int DataRow) override { Hear(u"row %1"_s.arg(DataRow)); }
    void ColumnsLayoutChanged() override { Hear(u"columns"_s); }
    void TotalsChanged() override { Hear(u"totals"_s); }
    void SelectionChanged() override { Hear(u"selection"_s); }
    void ScrollToRow(int DataRow) override { Hear(u"scroll %1"_s.arg(DataRow)); }

private:
    void Hear(const QString &What) { Heard << (FInside ? u"!"_s + What : What); }
    bool FInside = false;
};

} // namespace

// Each case starts from a fresh grid with columns A and B and two rows (b, a), with setup notices
// cleared. Structural changes come as one reset bracket, and the column, total and scroll notices
// follow after its end, never marked "!". A sort instead sends the columns notice before its
// layout bracket and the selection notice after it.
TEST(GridCoreNotifications, ColumnAndTotalChangesFollowTheBracketTheyWereMadeIn)
{
    const struct
    {
        const char *Name;
        std::function<void(TListeningCore &)> Act;
        QStringList Heard;
    } Cases[] = {
        {"a column added",
         [](TListeningCore &G) { G.AddColumn(u"C"_s, u"丙"_s); },
         {u"reset"_s, u"end"_s, u"columns"_s}},
        {"columns dropped", [](TListeningCore &G) { G.SetCols(2); }, {u"reset"_s, u"end"_s, u"columns"_s}},
        {"rows deleted", [](TListeningCore &G) { G.DeleteRows(1, 1); }, {u"reset"_s, u"end"_s, u"totals"_s}},
        {"a fill after a sort clears the arrow",
         [](TListeningCore &G) {
             G.SortByColumn(2, 0);
             G.Heard.clear();
             ResultTable Table;
             Table.SetFields({u"A"_s});
             Table.AppendRow({u"x"_s});
             G.FillData(Table);
         },
         {u"reset"_s, u"end"_s, u"columns"_s, u"totals"_s}},
        {"a sort",
         [](TListeningCore &G) { G.SortByColumn(2, 1); },
         {u"columns"_s, u"layout"_s, u"end"_s, u"selection"_s}},
        {"one update for rows, cells, columns, totals and a located row",
         [](TListeningCore &G) {
             // All changes inside the update scope merge into one reset bracket. Row 4, written
             // with the new text, becomes row 3 after row 1 is deleted. The field name "a" matches
             // column A, and the scroll to row 3 arrives after the bracket.
             const TdsGridUpdate Update(G);
             G.SetRows(G.Rows() + 2);
             G.SetCell(2, 4, u"新"_s);
             G.AddColumn(u"C"_s, u"丙"_s);
             G.SetColVisible(3, false);
             G.SetDisplayCol(4, 2);
             G.DeleteRows(1, 1);
             G.SetTotalBandOn(true);
             EXPECT_EQ(G.LocateRow(u"a"_s, u"新"_s), 3);
         },
         {u"reset"_s, u"end"_s, u"columns"_s, u"totals"_s, u"scroll 3"_s}},
        {"nested updates end with the outer one",
         [](TListeningCore &G) {
             // An inner EndUpdate sends nothing, and the outer one ends the bracket. An extra
             // EndUpdate is ignored.
             G.BeginUpdate();
             G.BeginUpdate();
             G.DeleteRows(1, 1);
             G.EndUpdate();
             EXPECT_EQ(G.Heard, QStringList{u"reset"_s});
             G.EndUpdate();
             G.EndUpdate(); // one too many: nothing more
         },
         {u"reset"_s, u"end"_s, u"totals"_s}},
    };
    for (const auto &C : Cases) {
        TListeningCore Grid;
        Grid.AddColumn(u"A"_s, u"甲"_s);
        Grid.AddColumn(u"B"_s, u"乙"_s);
        Grid.SetRows(2);
        Grid.SetCell(2, 1, u"b"_s);
        Grid.SetCell(2, 2, u"a"_s);
        Grid.Heard.clear();
        C.Act(Grid);
        // A repeated notice is harmless; where it comes is what counts.
        Grid.Heard.removeDuplicates();
        EXPECT_EQ(Grid.Heard, C.Heard) << C.Name << ": " << Grid.Heard.join(u' ').toStdString();
    }
}

// Inside an update, reads, lookups and LocateRow already see each new value. After DeleteRows(2,
// 2) the third text sits in data row 2.
TEST(GridCoreNotifications, CellsAndEventsWorkInsideAnUpdate)
{
    TdsGridCore Grid;
    Grid.AddColumn(u"A"_s, u"甲"_s);
    QStringList Seen;
    {
        const TdsGridUpdate Update(Grid);
        for (int Row = 1; Row <= 3; ++Row) {
            Grid.SetRows(Row);
            Grid.SetCellText(Row, u"a"_s, u"第%1行"_s.arg(Row));
            Seen << Grid.GetCellText(Row, u"A"_s);
        }
        Grid.DeleteRows(2, 2);
        EXPECT_EQ(Grid.Rows(), 2);
        EXPECT_EQ(Grid.Cell(2, 2), u"第3行"_s);
        EXPECT_EQ(Grid.LocateRow(u"A"_s, u"第3行"_s), 2);
        EXPECT_EQ(Grid.CurrentDataRow(), 2);
    }
    EXPECT_EQ(Seen, (QStringList{u"第1行"_s, u"第2行"_s, u"第3行"_s}));
}

// The expected title font height is 16 points converted through dsUnitsPerInch. Assign copies
// every field the equality compares, so the two objects end up equal.
TEST(ReportOptions, DefaultsAndAssign)
{
    TdsReportOptions Options;
    EXPECT_EQ(Options.Title, u"默认报表标题"_s);
    EXPECT_EQ(Options.PaperSize, 9);
    EXPECT_EQ(Options.Orientation, poPortrait);
    for (double Margin : {Options.MarginLeft, Options.MarginRight, Options.MarginTop, Options.MarginBottom})
        EXPECT_DOUBLE_EQ(Margin, 1.0);
    EXPECT_EQ(Options.FontTitle, (TdsReportFont{u"楷体_GB2312"_s, 16 * dsUnitsPerInch / 72, true})); // 16 points

    TdsReportOptions Other;
    Other.Title = u"软件产品信息"_s;
    Other.PaperSize = 8;
    Other.Orientation = poLandscape;
    Other.MarginLeft = 2;
    Other.FontTitle.Height = 16;
    Options.Assign(Other);
    EXPECT_EQ(Options, Other);
}
