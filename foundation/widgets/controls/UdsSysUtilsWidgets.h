#pragma once

class QToolBar;

// The system utilities that need widgets.
class TdsSysUtilsWidgets
{
public:
    TdsSysUtilsWidgets() = delete;

    static int GetToolBarButtonsWidth(const QToolBar *ToolBar);
};
