#pragma once

#include "UBusinessForm.h"

class QLabel;
class QPushButton;
class QRadioButton;

// Before the confirmation table is printed: how the taxpayer apportions input
// tax that belongs to no product, stored with the taxpayer record.
class TRJXXConfirmForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TRJXXConfirmForm(QWidget *Parent = nullptr);

    QLabel *Image1;
    QLabel *CnAAText1;
    QRadioButton *chkSJCB;
    QRadioButton *chkXSSR;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // "1" by actual cost, "2" by sales revenue; set on OK.
    QString Choice;

    void btnOkClick();
};
