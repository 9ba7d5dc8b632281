/*
 * A tool bar fixed in place, captions under icons, whose width the widget utilities measure.
 */
#include "dsToolBar.h"

#include "UdsSysUtilsWidgets.h"

TdsToolBar::TdsToolBar(QWidget *Parent) : QToolBar(Parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

int TdsToolBar::OptimalWidth() const
{
    return TdsSysUtilsWidgets::GetToolBarButtonsWidth(this);
}
