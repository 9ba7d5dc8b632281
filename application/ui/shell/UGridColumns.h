#pragma once

#include <QList>
#include <QString>

class TdsGrid;

// One column of a list grid, after its hidden check column.
struct TGridColumnDef
{
    enum TKind { Plain, Centred, CheckBox, Hidden };
    QString FieldName;
    QString Heading;
    int Width = 90;
    TKind Kind = Plain;
};

// The columns of a list grid whose column options may be changed.
void AddGridColumns(TdsGrid &Grid, const QList<TGridColumnDef> &Columns);
