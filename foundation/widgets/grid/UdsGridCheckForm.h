#pragma once

#include "UdsGridCheckModel.h"
#include "dsGridCore.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// "选择": how to tick the rows of the grid's check column.
class TdsGridCheckForm : public QDialog
{
    Q_OBJECT

public:
    explicit TdsGridCheckForm(QWidget *Parent = nullptr);

    // Shows the dialog over Owner with the allowed range; the choice on OK.
    static std::optional<TdsCheckChoice> Execute(QWidget *Owner, int RangeBegin, int RangeEnd);

    quint8 CheckMode() const { return FModel.CheckMode; }
    int RangeBegin() const { return FModel.RangeBegin; }
    int RangeEnd() const { return FModel.RangeEnd; }
    void SetRangeBegin(int Value);
    void SetRangeEnd(int Value);
    void SetRangeEnabled(bool Enabled);

    void RadioButton_Click(int Tag);
    void btnOkClick();

    QRadioButton *rbtnSelectAll = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *rbtnCustom = nullptr;
    QLineEdit *edtBegin = nullptr;
    QLineEdit *edtEnd = nullptr;
    QLabel *lblLine = nullptr;
    QToolButton *btnSelect1 = nullptr;
    QToolButton *btnSelect2 = nullptr;
    QToolButton *btnSelect3 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    // edtBeginKeyPress: only digits and Backspace are typed into the range edits.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TdsGridCheckModel FModel;
};
