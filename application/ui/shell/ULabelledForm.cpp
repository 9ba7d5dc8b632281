#include "ULabelledForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

QGridLayout *LabelledRows(std::initializer_list<std::pair<QString, QWidget *>> Rows)
{
    // Wide enough for a code or a name of the longest the fields take.
    constexpr int MinFieldWidth = 160;
    auto *Grid = new QGridLayout;
    Grid->setColumnStretch(1, 1);
    int Row = 0;
    for (const auto &[Caption, Control] : Rows) {
        auto *Label = new QLabel(Caption);
        Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label->setBuddy(Control);
        Control->setMinimumWidth(MinFieldWidth);
        Grid->addWidget(Label, Row, 0);
        Grid->addWidget(Control, Row++, 1);
    }
    return Grid;
}
