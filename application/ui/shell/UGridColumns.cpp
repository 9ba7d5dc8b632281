#include "UGridColumns.h"

#include "dsGrid.h"

void AddGridColumns(TdsGrid &Grid, const QList<TGridColumnDef> &Columns)
{
    for (const TGridColumnDef &Def : Columns) {
        TdsGridColumn &Column = Grid.Col(Grid.AddColumn(Def.FieldName, Def.Heading, Def.Width));
        Column.ReadOnly = true;
        if (Def.Kind == TGridColumnDef::Centred)
            Column.HorzAlignment = taCenter;
        if (Def.Kind == TGridColumnDef::CheckBox) {
            Column.ControlType = ctCheck;
            Column.CheckBoxValues = QStringLiteral("1|0");
        }
        if (Def.Kind == TGridColumnDef::Hidden) {
            Column.Visible = false;
            Column.VisibleEx = false;
        }
    }
    Grid.GridOptionEnabled = true;
    Grid.ColumnsChanged();
}
