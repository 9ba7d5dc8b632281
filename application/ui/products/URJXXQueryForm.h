#pragma once

#include "UBusinessForm.h"
#include "USoftWare.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TdsComboBox;

// Chooses the filter of a product list: a name prefix and a category.
class TRJXXQueryForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TRJXXQueryForm(QWidget *Parent = nullptr);

    QCheckBox *chkSQRJMC;
    QLineEdit *edtSQRJMC;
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
