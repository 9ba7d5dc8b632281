/*
 * Adds list-grid columns from definitions and sizes a grid to its columns. Each column is as wide
 * as the larger of its requested width and the width the style needs for its heading with a sort
 * mark. Its kind then sets alignment, format, check-box values or visibility. All columns are
 * added under one update guard, and the grid is told of the change once.
 */
#include "UGridColumns.h"

#include "dsGrid.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {

// The width the grid's heading takes for Heading, with room for the sort mark
// that any heading of a list may show.
int HeadingWidth(const TdsGrid &Grid, const QString &Heading)
{
    const QHeaderView *Header = Grid.horizontalHeader();
    QStyleOptionHeader Option;
    Option.initFrom(Header);
    Option.text = Heading;
    // A sort mark is counted for every heading, so the width still fits whichever column ends up
    // sorted.
    Option.sortIndicator = QStyleOptionHeader::SortDown;
    return Header->style()->sizeFromContents(QStyle::CT_HeaderSection, &Option, QSize(), Header).width();
}

} // namespace

void AddGridColumns(TdsGrid &Grid, const QList<TGridColumnDef> &Columns)
{
    const TdsGridUpdate Update(Grid);
    for (const TGridColumnDef &Def : Columns) {
        const int Width = std::max(Def.Width, HeadingWidth(Grid, Def.Heading));
        // Amount columns are always currency, whatever DataType holds.
        const TdsDataType Type = Def.Kind == TGridColumnDef::Amount ? dyCurrency : Def.DataType;
        TdsGridColumn &Column = Grid.Col(Grid.AddColumn(Def.FieldName, Def.Heading, Width, Type));
        Column.ReadOnly = true;
        switch (Def.Kind) {
        case TGridColumnDef::Centred:
            Column.HorzAlignment = taCenter;
            break;
        case TGridColumnDef::Amount:
            Column.HorzAlignment = taRightJustify;
            Column.DisplayFormat = QStringLiteral("#,##0.00");
            break;
        case TGridColumnDef::CheckBox:
            Column.ControlType = ctCheck;
            Column.CheckBoxValues = QStringLiteral("1|0");
            break;
        case TGridColumnDef::Optional:
            Column.Visible = false;
            break;
        case TGridColumnDef::Hidden:
            // Optional only hides the column; Hidden also clears VisibleEx, which keeps it out of
            // the column options as well.
            Column.Visible = false;
            Column.VisibleEx = false;
            break;
        default:
            break;
        }
    }
    Grid.ColumnsChanged();
}

void FitWidthToColumns(TdsGrid &Grid)
{
    // Column 0 holds the row numbers and counts only while the vertical header shows. Example: a
    // frame of 1, row numbers 30, columns 400 and a scroll bar of 17 give a minimum width of
    // 2+30+400+17 = 449.
    const int RowNumbers = Grid.verticalHeader()->isHidden() ? 0 : Grid.Col(0).Width;
    const int ScrollBar = Grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Grid);
    Grid.setMinimumWidth(2 * Grid.frameWidth() + RowNumbers + Grid.horizontalHeader()->length() + ScrollBar);
}
