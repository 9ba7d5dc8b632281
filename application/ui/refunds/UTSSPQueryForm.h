#pragma once

#include "UBusinessForm.h"

class QCheckBox;
class QPushButton;
class TdsComboBox;
class TdsEdit;
struct TApplicationFilter;

// The two search conditions of the application list: refund kind and tax period.
class TTSSPQueryForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TTSSPQueryForm(QWidget *Parent = nullptr);

    QCheckBox *chkTSZL;
    TdsComboBox *cmbTSZL;
    QCheckBox *chkSKSSQ;
    TdsEdit *edtYear;
    TdsComboBox *cmbMonth;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The ticked conditions; the empty month item covers the whole year.
    TApplicationFilter Filter() const;

    void btnOkClick();
};
