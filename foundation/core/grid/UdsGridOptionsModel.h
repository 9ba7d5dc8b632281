#pragma once

#include <QList>
#include <QString>

class TdsGridCore;

// One row of the column-options list: a grid column the user may show, hide and print.
struct TdsGridOptionsItem
{
    int DataCol = 0;
    QString Title;
    bool Show = false;
    bool Print = false;
};

// The rules of the column-options dialog, without its window.
class TdsGridOptionsModel
{
public:
    enum TColumn { ocTitle, ocShow, ocPrint };

    // The grid's columns offered to the user (VisibleEx), in display order.
    explicit TdsGridOptionsModel(const TdsGridCore &Grid);

    const QList<TdsGridOptionsItem> &Items() const { return FItems; }
    // A click on a cell of list row Row (from 0): Show and Print toggle, and a column
    // can only be printed while it is shown; the title is read-only.
    void Click(int Row, int Column);
    // Tag 1 first, 2 up, 3 down, 4 last; the row's new index (-1: no row given).
    int Move(int Row, int Tag);
    // Each list row to its own column: position, Visible and Printable.
    void Apply(TdsGridCore &Grid) const;

private:
    QList<TdsGridOptionsItem> FItems;
};
