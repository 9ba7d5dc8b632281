#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QPushButton;
class QWidget;

// A small dialog: labelled fields one under the other, the buttons at the bottom right.
void LayOutFields(QWidget &Form, const QList<QPair<QString, QWidget *>> &Fields, const QList<QPushButton *> &Buttons);
