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

// Selects the item whose text is Text; a stored text that the list no longer
// offers is added, so that saving keeps it.
void SelectKeepingText(TdsComboBox *Combo, const QString &Text);
