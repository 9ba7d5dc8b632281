#pragma once

#include <QToolBar>

// The windows' tool bar: flat buttons with captions under their pictures, one row, fixed in place.
class TdsToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TdsToolBar(QWidget *Parent = nullptr);

    // The sum of the widths of the visible buttons, separators included.
    int OptimalWidth() const;
};
