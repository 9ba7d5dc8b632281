/*
 * Checks AddGridColumns, which turns a list of column definitions into TdsGrid columns. One test
 * reads back, for each definition kind, the data type, alignment, control, visibility and
 * read-only setting it gives. The other test shows the grid in two fonts and measures that a
 * column widens to fit its heading.
 */
#include "UGridColumns.h"
#include "dsGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GridColumns, EachKindSetsItsColumnUp)
{
    TdsGrid Grid;
    AddGridColumns(Grid,
                   {{u"MC"_s, u"名称"_s, 120},
                    {u"ZT"_s, u"状态"_s, 60, TGridColumnDef::Centred},
                    {u"SE"_s, u"税额"_s, 120, TGridColumnDef::Amount},
                    {u"YZ"_s, u"是否预置"_s, 60, TGridColumnDef::CheckBox},
                    {u"BH"_s, u"编号"_s, 90, TGridColumnDef::Optional},
                    {u"RQ"_s, u"日期"_s, 90, TGridColumnDef::Hidden, dyDate}});
    // Six definitions give seven columns, so the grid holds one column beyond those defined.
    ASSERT_EQ(Grid.Cols(), 7);
    const struct
    {
        const char *Field;
        TdsDataType Type;
        TAlignment Alignment;
        TdsControlType Control;
        // Visible is whether the column shows now, and Offered maps to VisibleEx: an Optional
        // column starts hidden but can still be shown, while a Hidden one cannot.
        bool Visible, Offered;
    } Cases[] = {
        {"MC", dyString, taLeftJustify, ctText, true, true},    {"ZT", dyString, taCenter, ctText, true, true},
        {"SE", dyCurrency, taRightJustify, ctText, true, true}, {"YZ", dyString, taLeftJustify, ctCheck, true, true},
        {"BH", dyString, taLeftJustify, ctText, false, true},   {"RQ", dyDate, taLeftJustify, ctText, false, false},
    };
    for (const auto &C : Cases) {
        const TdsGridColumn &Column = Grid.Col(Grid.ColumnByFieldName(QString::fromLatin1(C.Field)));
        EXPECT_EQ(Column.DataType, C.Type) << C.Field;
        EXPECT_EQ(Column.HorzAlignment, C.Alignment) << C.Field;
        EXPECT_EQ(Column.ControlType, C.Control) << C.Field;
        EXPECT_EQ(Column.Visible, C.Visible) << C.Field;
        EXPECT_EQ(Column.VisibleEx, C.Offered) << C.Field;
        // Every kind leaves the column read-only.
        EXPECT_TRUE(Column.ReadOnly) << C.Field;
    }
    EXPECT_EQ(Grid.Col(Grid.ColumnByFieldName(u"SE"_s)).DisplayFormat, u"#,##0.00"_s);
    EXPECT_EQ(Grid.Col(Grid.ColumnByFieldName(u"YZ"_s)).CheckBoxValues, u"1|0"_s);
}

TEST(GridColumns, AColumnIsNeverNarrowerThanItsHeadingInTheGridsFont)
{
    const QString Long = u"《计算机软件著作权登记证书》字号"_s;
    // Two point sizes show that the minimum width follows the font in use.
    for (const int Points : {9, 14}) {
        TdsGrid Grid;
        Grid.setFont(QFont(u"宋体"_s, Points));
        AddGridColumns(Grid, {{u"ZZQZSZH"_s, Long, 105}, {u"MC"_s, u"名称"_s, 300}});
        Grid.resize(900, 200);
        Grid.show();
        const QHeaderView &Header = *Grid.horizontalHeader();
        const int Margins = 2 * Header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &Header);
        const int Text = QFontMetrics(Header.font()).horizontalAdvance(Long);
        const int Wide = Grid.ColumnByFieldName(u"ZZQZSZH"_s);
        EXPECT_GE(Grid.Col(Wide).Width, Text + Margins) << Points;
        // Header sections count from 0 while Col counts from 1, hence Wide - 1.
        EXPECT_EQ(Header.sectionSize(Wide - 1), Grid.Col(Wide).Width) << Points;
        // A declared width that the heading fits stays as it is.
        EXPECT_EQ(Grid.Col(Grid.ColumnByFieldName(u"MC"_s)).Width, 300) << Points;
    }
}
