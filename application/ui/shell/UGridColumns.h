#pragma once

#include "dsGridCore.h"

#include <QList>
#include <QString>

class TdsGrid;

// One column of a list grid, after its check column. An amount is a currency
// in the form "#,##0.00"; optional columns are hidden at first and offered by
// the column options; hidden ones are neither.
struct TGridColumnDef
{
    enum TKind { Plain, Centred, Amount, CheckBox, Optional, Hidden };
    QString FieldName;
    QString Heading;
    int Width = 90;
    TKind Kind = Plain;
    TdsDataType DataType = dyString;
};

// Adds the columns of a list grid, none of them edited in place, each at
// least as wide as its heading in the grid's font: give the grid its font first.
void AddGridColumns(TdsGrid &Grid, const QList<TGridColumnDef> &Columns);
// Makes the grid no narrower than its shown columns with the row numbers and a
// vertical scroll bar beside them, so that no column is cut off.
void FitWidthToColumns(TdsGrid &Grid);
