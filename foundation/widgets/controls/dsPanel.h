#pragma once

#include <QFrame>

// A panel without caption that switches all of its direct child controls at once.
class TdsPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TdsPanel(QWidget *Parent = nullptr);

    // Labels (hyperlinks included) keep their state unless IncludeLabels.
    void SetControlsEnabled(bool Enabled, bool IncludeLabels);
};
