/*
 * Copies the grid's offered columns into a list, lets the dialog toggle Show and Print and reorder
 * rows, and writes everything back with Apply; the list order becomes the new display order.
 */
#include "UdsGridOptionsModel.h"

#include "dsGridCore.h"

TdsGridOptionsModel::TdsGridOptionsModel(const TdsGridCore &Grid)
{
    // Display positions are read from 2 on, and Apply writes Index + 2, so the first list row
    // returns to position 2; position 1 and columns without VisibleEx are never changed.
    for (int Position = 2; Position <= Grid.Cols(); ++Position) {
        const int Col = Grid.DataColAt(Position);
        const TdsGridColumn &Column = Grid.Col(Col);
        if (Column.VisibleEx)
            FItems.append({Col, Column.Heading, Column.Visible, Column.Printable});
    }
}

void TdsGridOptionsModel::Click(int Row, int Column)
{
    if (Row < 0 || Row >= FItems.size())
        return;
    TdsGridOptionsItem &Item = FItems[Row];
    if (Column == ocShow) {
        Item.Show = !Item.Show;
        // Hiding clears Print, and setting Print below sets Show, so Print never stays true on a
        // hidden column.
        if (!Item.Show)
            Item.Print = false;
    } else if (Column == ocPrint) {
        Item.Print = !Item.Print;
        if (Item.Print)
            Item.Show = true;
    }
}

int TdsGridOptionsModel::Move(int Row, int Tag)
{
    if (Row < 0 || Row >= FItems.size())
        return -1;
    const int Last = int(FItems.size()) - 1;
    int Target = Row;
    switch (Tag) {
    case 1:
        Target = 0;
        break;
    case 2:
        // Up from row 0 and down from the last row leave the row where it is; an unknown Tag keeps
        // Target equal to Row, so the move does nothing.
        Target = qMax(Row - 1, 0);
        break;
    case 3:
        Target = qMin(Row + 1, Last);
        break;
    case 4:
        Target = Last;
        break;
    default:
        break;
    }
    FItems.move(Row, Target);
    return Target;
}

void TdsGridOptionsModel::Apply(TdsGridCore &Grid) const
{
    // By the column each row came from: two columns may share a heading.
    for (int Index = 0; Index < FItems.size(); ++Index) {
        const TdsGridOptionsItem &Item = FItems[Index];
        Grid.SetDisplayCol(Item.DataCol, Index + 2);
        Grid.SetColVisible(Item.DataCol, Item.Show);
        Grid.Col(Item.DataCol).Printable = Item.Print;
    }
    // Called once, after every column has its position, visibility and print flag.
    Grid.ColumnsChanged();
}
