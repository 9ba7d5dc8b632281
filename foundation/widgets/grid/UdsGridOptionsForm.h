#pragma once

#include "UdsGridOptionsModel.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class TdsGridCore;

// "表格选项": the order of the grid's columns and, per column, shown and printed.
// The grid changes only when OK is pressed.
class TdsGridOptionsForm : public QDialog
{
    Q_OBJECT

public:
    TdsGridOptionsForm(QWidget *Parent, TdsGridCore &Grid);

    static void Execute(QWidget *Owner, TdsGridCore &Grid);

    void tgdClickCell(int Row, int Column);
    void MoveButton_Click(int Tag);
    void btnOkClick();

    QGroupBox *GroupBox1 = nullptr;
    QTableWidget *tgd = nullptr;
    QToolButton *btnFirst = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnLast = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void ShowItems(int CurrentRow);

    TdsGridCore &FGrid;
    TdsGridOptionsModel FModel;
};
