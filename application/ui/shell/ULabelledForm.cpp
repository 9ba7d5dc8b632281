#include "UFormLayout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutFields(QWidget &Form, const QList<QPair<QString, QWidget *>> &Fields, const QList<QPushButton *> &Buttons)
{
    auto *Grid = new QFormLayout;
    Grid->setLabelAlignment(Qt::AlignRight);
    for (const auto &[Caption, Field] : Fields) {
        Field->setMinimumWidth(160);
        Grid->addRow(new QLabel(Caption, &Form), Field);
    }
    auto *Row = new QHBoxLayout;
    Row->addStretch();
    for (QPushButton *Button : Buttons)
        Row->addWidget(Button);
    auto *Layout = new QVBoxLayout(&Form);
    Layout->setContentsMargins(24, 20, 24, 16);
    Layout->addLayout(Grid);
    Layout->addSpacing(8);
    Layout->addLayout(Row);
    Form.resize(Layout->sizeHint().expandedTo(QSize(300, 0)));
}
