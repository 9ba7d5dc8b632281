/*
 * Enables or disables the panel's direct child widgets in one call, skipping child windows and,
 * unless asked, labels.
 */
#include "dsPanel.h"

#include <QLabel>

TdsPanel::TdsPanel(QWidget *Parent) : QFrame(Parent) {}

void TdsPanel::SetControlsEnabled(bool Enabled, bool IncludeLabels)
{
    for (QObject *Child : children()) {
        auto *Widget = qobject_cast<QWidget *>(Child);
        if (!Widget || Widget->isWindow() || (!IncludeLabels && qobject_cast<QLabel *>(Widget)))
            continue;
        Widget->setEnabled(Enabled);
    }
}
