#pragma once

#include "UBusinessForm.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TdsComboBox;
class TdsEdit;

// The taxpayer's own record (the one row of QYXX); its number is shown, not edited.
class TNsrxxForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TNsrxxForm(QWidget *Parent = nullptr);

    QTabWidget *pgcMain;
    QWidget *ptsGeneral;
    TdsEdit *edtNsrsbh;
    TdsEdit *edtNsrMc;
    TdsComboBox *cbbZYCP;
    TdsEdit *edtJBR;
    TdsEdit *edtJYDZ;
    TdsEdit *edtLXDH;
    QPlainTextEdit *memKHYH;
    TdsEdit *edtKHYHDH;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void LoadTaxpayer();
    bool CheckInput();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *Event) override;
};
