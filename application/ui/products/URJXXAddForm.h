#pragma once

#include "UBusinessForm.h"
#include "USoftWareRules.h"

#include <memory>

class QPushButton;
class TdsComboBox;
class TdsEdit;
class TSoftWare;

// Enters or changes one software product and checks it before it is saved.
class TRJXXAddForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TRJXXAddForm(QWidget *Parent = nullptr);
    ~TRJXXAddForm() override;

    TdsEdit *edtSQRJMC;
    TdsEdit *edtRJMCJC;
    TdsComboBox *cmbRJFL;
    TdsEdit *edtJCZMZH;
    TdsComboBox *cmbJCJGMC;
    TdsEdit *edtCPZSZH;
    TdsComboBox *cmbCPZSBM;
    TdsEdit *edtZZQZSZH;
    TdsComboBox *cmbZZQZSBM;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    std::unique_ptr<TSoftWare> SoftWare;
    // The changed product's ID; empty when adding.
    QString ProductID;

    TProductFields Input() const;
    // A stored product into the dialog. Each certificate number is set before its
    // department, so that the stored department wins over the one the number picks;
    // an institution or department the lists no longer offer is kept.
    void Load(const TProductFields &Product);
    // The control that shows a field the product rules name.
    QWidget *Control(TProductField Field) const;
    bool Validate();
    void btnOkClick();
    void btnCancelClick();
    // The departments follow what the user does, never what the program sets.
    void edtCPZSZHChange();
    void cmbCPZSBMChange();
    void edtZZQZSZHChange();
    void cmbZZQZSBMChange();
};
