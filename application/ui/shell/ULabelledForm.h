#pragma once

#include <QGridLayout>
#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;

// Labelled fields one under the other: each caption right-aligned before its
// control, as its buddy, the controls taking the width that is left.
QGridLayout *LabelledRows(std::initializer_list<std::pair<QString, QWidget *>> Rows);
