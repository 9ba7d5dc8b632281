#pragma once

#include "UBusinessForm.h"
#include "USoftWare.h"

class QCheckBox;
class QPushButton;
class TdsComboBox;
class TdsEdit;

// Chooses the filter of a product list: a name prefix and a category.
class TRJXXQueryForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TRJXXQueryForm(QWidget *Parent = nullptr);

    QCheckBox *chkSQRJMC;
    TdsEdit *edtSQRJMC;
    QCheckBox *chkRJFL;
    TdsComboBox *cmbRJFL;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // What the ticked boxes ask for; nothing ticked lists every product.
    TSoftWareFilter Filter() const;
    void chkSQRJMCClick();
    void chkRJFLClick();
    void btnOkClick();
};
