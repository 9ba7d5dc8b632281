#include "UdsSysUtilsWidgets.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

int TdsSysUtilsWidgets::GetToolBarButtonsWidth(const QToolBar *ToolBar)
{
    // Size hints, not geometry: the main window asks before the bar is laid out,
    // and a horizontal bar gives each button its hinted width.
    int Width = 0;
    for (QAction *Action : ToolBar->actions())
        if (Action->isVisible())
            if (const QWidget *Button = ToolBar->widgetForAction(Action))
                Width += Button->sizeHint().width();
    return Width;
}
