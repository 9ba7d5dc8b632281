/*
 * Tests the grid's two small dialogs and the models behind them: the tick-range dialog
 * (TdsGridCheckModel, TdsGridCheckForm) and the column options dialog (TdsGridOptionsModel,
 * TdsGridOptionsForm). The models are checked on their own through Choose, Accept, Click, Move and
 * Apply. The forms are then driven through their buttons to show they follow the same rules and
 * change the grid only on OK. TScriptedDialogs collects the message boxes the forms raise, so
 * their texts, captions and kinds can be compared. TOptionsGrid supplies a fixed set of columns
 * that includes hidden, unprinted and never-offered ones.
 */
#include "TScriptedDialogs.h"
#include "UdsGridCheckForm.h"
#include "UdsGridOptionsForm.h"
#include "dsGridCore.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Turns a UTF-8 literal into a QString, so the expected Chinese texts can be written as plain char
// literals.
QString U(const char *Text)
{
    return QString::fromUtf8(Text);
}

TEST(GridCheckModel, RangeRules)
{
    // Tag is the option chosen; the table expects CheckMode to be Tag - 1, so tag 4 gives mode 3
    // and tag 1 gives mode 0.
    const struct
    {
        int Tag;
        const char *Begin;
        const char *End;
        const char *Message;
        int Mode;
        int RangeBegin;
        int RangeEnd;
    } Cases[] = {
        {4, "3", "5", "", 3, 3, 5},
        {4, "1", "10", "", 3, 1, 10},
        {4, "5", "3", "指定范围格式不正确！", 3, 1, 10},
        {4, "0", "4", "指定范围必须在 1 -- 10 之间！", 3, 1, 10},
        {4, "3", "11", "指定范围必须在 1 -- 10 之间！", 3, 1, 10},
        {4, "", "4", "指定范围不能为空！", 3, 1, 10},
        {4, "3", "", "指定范围不能为空！", 3, 1, 10},
        {2, "x", "", "", 1, 1, 10}, // the range is not looked at outside its mode
        {1, "", "", "", 0, 1, 10},
        {3, "9", "2", "", 2, 1, 10},
    };
    // Every case starts from a fresh model with the range 1 to 10, which is also what a refused
    // range must leave in place.
    for (const auto &C : Cases) {
        TdsGridCheckModel Model;
        Model.RangeBegin = 1;
        Model.RangeEnd = 10;
        Model.Choose(C.Tag);
        // Only tag 4 checks the texts. An empty side, a begin after the end, or a side outside 1
        // to 10 gives a message and keeps 1 and 10, while "3".."5" or the full "1".."10" are
        // stored. Other tags accept even "x".
        EXPECT_EQ(Model.Accept(U(C.Begin), U(C.End)), U(C.Message)) << C.Tag << ' ' << C.Begin << ' ' << C.End;
        EXPECT_EQ(Model.CheckMode, C.Mode) << C.Tag;
        EXPECT_EQ(Model.RangeBegin, C.RangeBegin) << C.Begin;
        EXPECT_EQ(Model.RangeEnd, C.RangeEnd) << C.End;
        // Marker buttons 1 to 3 are enabled only for the tag with the same number, and the range
        // edits only for tag 4.
        for (int Marker = 1; Marker <= 3; ++Marker)
            EXPECT_EQ(Model.MarkerEnabled(Marker), Marker == C.Tag) << C.Tag;
        EXPECT_EQ(Model.RangeEnabled(), C.Tag == 4);
    }
    // Only ASCII digits and backspace (code 8) pass the key filter; a letter, a minus, a space and
    // a full-width digit are refused.
    for (const QChar Key : {QChar(u'0'), QChar(u'9'), QChar(8)})
        EXPECT_TRUE(TdsGridCheckModel::AcceptsKey(Key));
    for (const QChar Key : {QChar(u'a'), QChar(u'-'), QChar(u' '), QChar(u'０')})
        EXPECT_FALSE(TdsGridCheckModel::AcceptsKey(Key));
}

// Sends one key press per character with key code 0 and only the text set, which is enough to
// reach the form's key filter. No release is sent.
void Type(QWidget *Target, const QString &Text)
{
    for (const QChar Char : Text) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Char));
        QApplication::sendEvent(Target, &Press);
    }
}

TEST(GridCheckForm, RangeEditsAndMessages)
{
    TScriptedDialogs Dialogs;
    TdsGridCheckForm Form;
    // Setting the range fills both edits, while the default select-all option keeps them disabled
    // and the marker buttons enabled.
    Form.SetRangeBegin(1);
    Form.SetRangeEnd(10);
    EXPECT_EQ(Form.edtBegin->text(), U("1"));
    EXPECT_EQ(Form.edtEnd->text(), U("10"));
    EXPECT_TRUE(Form.rbtnSelectAll->isChecked());
    EXPECT_TRUE(Form.btnSelect1->isEnabled());
    EXPECT_FALSE(Form.edtBegin->isEnabled());

    // Choosing the custom range swaps that: the edits become enabled and the marker buttons
    // disabled.
    Form.rbtnCustom->click();
    EXPECT_TRUE(Form.edtBegin->isEnabled());
    EXPECT_FALSE(Form.btnSelect1->isEnabled());
    Form.edtEnd->clear();
    // The filter drops "a" and "-", so only "3" reaches the end edit.
    Type(Form.edtEnd, U("3a-"));
    EXPECT_EQ(Form.edtEnd->text(), U("3"));
    Form.edtBegin->clear();
    Type(Form.edtBegin, U("5"));
    // A begin of 5 after an end of 3 raises the format warning with its caption and leaves the
    // dialog not accepted.
    Form.btnOk->click();
    ASSERT_EQ(Dialogs.Texts(), QStringList{U("指定范围格式不正确！")});
    EXPECT_EQ(Dialogs.Shown[0].Caption, U("提示"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_EQ(Form.result(), QDialog::Rejected);

    // With 2 to 3, OK accepts, and the form reports mode 3 and the typed range.
    Form.edtBegin->setText(U("2"));
    Form.btnOk->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(Form.CheckMode(), 3);
    EXPECT_EQ(Form.RangeBegin(), 2);
    EXPECT_EQ(Form.RangeEnd(), 3);
}

// Columns: 2 名称, 3 数量 (hidden), 4 内部 (never offered), 5 金额, 6 名称 again.
class TOptionsGrid : public TdsGridCore
{
public:
    // Data column 1 is the check column, so the five headings become data columns 2 to 6. Column 3
    // is hidden and unprinted, column 4 has VisibleEx off, and column 6 is shown but unprinted.
    TOptionsGrid()
    {
        for (const char *Heading : {"名称", "数量", "内部", "金额", "名称"})
            AddColumn(U(Heading), U(Heading));
        Col(3).Visible = false;
        Col(3).Printable = false;
        Col(4).VisibleEx = false;
        Col(6).Printable = false;
        ColumnsChanged();
    }
    // Lists the data column at each display position from 2 onward, so a move shows up as a
    // changed order.
    QList<int> Order() const
    {
        QList<int> Cols;
        for (int Position = 2; Position <= this->Cols(); ++Position)
            Cols << DataColAt(Position);
        return Cols;
    }
};

// Lists the offered rows as data columns, which tell the two 名称 columns apart where their titles
// cannot.
QList<int> DataCols(const TdsGridOptionsModel &Model)
{
    QList<int> Cols;
    for (const TdsGridOptionsItem &Item : Model.Items())
        Cols << Item.DataCol;
    return Cols;
}

TEST(GridOptionsModel, ListsOfferedColumnsInDisplayOrder)
{
    TOptionsGrid Grid;
    // Moving data column 5 to display position 2 gives the order 5, 2, 3, 4, 6. Column 4 is not
    // offered, which leaves 5, 2, 3, 6.
    Grid.SetDisplayCol(5, 2);
    const TdsGridOptionsModel Model(Grid);
    EXPECT_EQ(DataCols(Model), (QList<int>{5, 2, 3, 6}));
    EXPECT_EQ(Model.Items()[2].Title, U("数量"));
    EXPECT_FALSE(Model.Items()[2].Show);
    EXPECT_TRUE(Model.Items()[0].Show);
    EXPECT_FALSE(Model.Items()[3].Print);
}

TEST(GridOptionsModel, ClickRulesKeepPrintedColumnsShown)
{
    // The rules: hiding a column also unprints it, and printing a column also shows it. Unprinting
    // or showing touches nothing else, and a click on the title cell changes nothing.
    const struct
    {
        bool Show, Print;
        int Column;
        bool ShowAfter, PrintAfter;
    } Cases[] = {
        {true, true, TdsGridOptionsModel::ocShow, false, false},  // hidden: not printed either
        {false, false, TdsGridOptionsModel::ocPrint, true, true}, // printed: shown too
        {true, true, TdsGridOptionsModel::ocPrint, true, false},  // unprinted: still shown
        {false, false, TdsGridOptionsModel::ocShow, true, false},
        {true, false, TdsGridOptionsModel::ocTitle, true, false}, // the title is read-only
    };
    for (const auto &C : Cases) {
        TOptionsGrid Grid;
        Grid.Col(2).Visible = C.Show;
        Grid.Col(2).Printable = C.Print;
        TdsGridOptionsModel Model(Grid);
        // Row 0 is data column 2, the first offered row.
        Model.Click(0, C.Column);
        EXPECT_EQ(Model.Items()[0].Show, C.ShowAfter) << C.Column;
        EXPECT_EQ(Model.Items()[0].Print, C.PrintAfter) << C.Column;
    }
}

TEST(GridOptionsModel, MoveButtons)
{
    // Tag picks the button: 1 moves the row to the top, 2 up one, 3 down one and 4 to the bottom.
    // Move returns the row's new place. Moves past an end keep the row where it is, and row -1
    // stays -1 with the order unchanged.
    const struct
    {
        int Row;
        int Tag;
        int NewRow;
        QList<int> Order;
    } Cases[] = {
        {0, 2, 0, {2, 3, 5, 6}}, // up on the first row
        {3, 3, 3, {2, 3, 5, 6}}, // down on the last row
        {2, 1, 0, {5, 2, 3, 6}}, {1, 4, 3, {2, 5, 6, 3}},   {1, 3, 2, {2, 5, 3, 6}},
        {2, 2, 1, {2, 5, 3, 6}}, {-1, 1, -1, {2, 3, 5, 6}}, // no current row
    };
    for (const auto &C : Cases) {
        TOptionsGrid Grid;
        TdsGridOptionsModel Model(Grid);
        EXPECT_EQ(Model.Move(C.Row, C.Tag), C.NewRow) << C.Row << ' ' << C.Tag;
        EXPECT_EQ(DataCols(Model), C.Order) << C.Row << ' ' << C.Tag;
    }
}

TEST(GridOptionsModel, AppliesEachRowToItsOwnColumn)
{
    TOptionsGrid Grid;
    TdsGridOptionsModel Model(Grid);
    // Row 3 holds data column 6, the second 名称. Moving it to the top makes row 1 the first 名称,
    // data column 2.
    Model.Move(3, 1); // the second "名称" first
    Model.Click(0, TdsGridOptionsModel::ocPrint);
    Model.Click(1, TdsGridOptionsModel::ocShow); // the first "名称" hidden
    // Apply writes each row's Show and Print to the data column that row came from, so the two
    // same-titled columns keep their own settings.
    Model.Apply(Grid);

    // Offered columns follow the list order, and the unoffered column 4 comes after them.
    EXPECT_EQ(Grid.Order(), (QList<int>{6, 2, 3, 5, 4})); // the column not offered goes last
    EXPECT_TRUE(Grid.Col(6).Visible);
    EXPECT_TRUE(Grid.Col(6).Printable);
    EXPECT_FALSE(Grid.Col(2).Visible);
    EXPECT_FALSE(Grid.Col(2).Printable);
    EXPECT_TRUE(Grid.Col(4).Visible); // never offered, never changed
    EXPECT_TRUE(Grid.Col(4).Printable);
}

TEST(GridOptionsForm, ChangesTheGridOnlyOnOk)
{
    TOptionsGrid Grid;
    {
        // Closing with Cancel at the end of this scope must leave the grid as it was, despite the
        // tick and the move made in the form.
        TdsGridOptionsForm Form(nullptr, Grid);
        ASSERT_EQ(Form.tgd->rowCount(), 4);
        EXPECT_EQ(Form.tgd->item(1, 0)->text(), U("数量"));
        EXPECT_EQ(Form.tgd->item(1, 1)->checkState(), Qt::Unchecked);
        // Row 1 is data column 3; ticking Print on it shows at once in the form's check state.
        Form.tgdClickCell(1, TdsGridOptionsModel::ocPrint);
        EXPECT_EQ(Form.tgd->item(1, 1)->checkState(), Qt::Checked);
        Form.tgd->selectRow(1);
        // Moving the row to the top also moves the current row with it, to row 0.
        Form.btnFirst->click();
        EXPECT_EQ(Form.tgd->item(0, 0)->text(), U("数量"));
        EXPECT_EQ(Form.tgd->currentRow(), 0);
        Form.btnCancel->click();
    }
    EXPECT_FALSE(Grid.Col(3).Visible);
    EXPECT_EQ(Grid.Order(), (QList<int>{2, 3, 4, 5, 6}));

    TdsGridOptionsForm Form(nullptr, Grid);
    // Showing data column 3 and moving it down one, past column 5, gives 2, 5, 3, 6, with the
    // unoffered 4 at the end once OK applies it.
    Form.tgdClickCell(1, TdsGridOptionsModel::ocShow);
    Form.tgd->selectRow(1);
    Form.btnDown->click();
    Form.btnOk->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_TRUE(Grid.Col(3).Visible);
    EXPECT_EQ(Grid.Order(), (QList<int>{2, 5, 3, 6, 4}));
}

// A title is never cut: the list, its buttons and the dialog make room for the widest one.
TEST(GridOptionsForm, ShowsEveryTitleWhole)
{
    // For each title, the form is built for a grid with that title as its second column, then
    // shown and measured.
    const struct
    {
        const char *Title;
        bool Wider;
    } Cases[] = {
        {"名称", false},
        {"《软件产品登记证书》字号", true},
        {"《计算机软件著作权登记证书》字号", true},
    };
    for (const auto &C : Cases) {
        TdsGridCore Grid;
        Grid.AddColumn(u"A"_s, U("金额"));
        Grid.AddColumn(u"B"_s, U(C.Title));
        TdsGridOptionsForm Form(nullptr, Grid);
        Form.show();
        QApplication::processEvents();
        // The title column must be wider than the title's text advance, yet all list columns
        // together must fit in the viewport.
        const int Needed = Form.tgd->fontMetrics().horizontalAdvance(U(C.Title));
        EXPECT_GT(Form.tgd->columnWidth(TdsGridOptionsModel::ocTitle), Needed) << C.Title;
        int Columns = 0;
        for (int Column = 0; Column < Form.tgd->columnCount(); ++Column)
            Columns += Form.tgd->columnWidth(Column);
        EXPECT_LE(Columns, Form.tgd->viewport()->width()) << C.Title << ": every column within the list";
        // The short title keeps the form at most 314 pixels wide; the two long ones must make it
        // wider.
        EXPECT_EQ(Form.width() > 314, C.Wider) << C.Title;
        EXPECT_EQ(Form.tgd->item(1, 0)->toolTip(), U(C.Title));
        // The right edges of the last button, the Cancel button and the group box must lie inside
        // the form, and the list must end to the left of the button column.
        for (const QWidget *Inside :
             std::initializer_list<const QWidget *>{Form.btnLast, Form.btnCancel, Form.GroupBox1})
            EXPECT_LE(Inside->mapTo(&Form, QPoint(Inside->width(), 0)).x(), Form.width())
                << C.Title << ' ' << Inside->objectName().toStdString();
        EXPECT_LT(Form.tgd->geometry().right(), Form.btnLast->x()) << C.Title;
    }
}

} // namespace
