/*
 * A toolbar that stays in place, with text under its icons; its optimal width comes from
 * TdsSysUtils.
 */
#include "dsToolBar.h"

#include "UdsSysUtils.h"

TdsToolBar::TdsToolBar(QWidget *Parent)
    : QToolBar(Parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

int TdsToolBar::OptimalWidth() const
{
    return TdsSysUtils::GetToolBarButtonsWidth(this);
}
