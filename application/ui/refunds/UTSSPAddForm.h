#pragma once

#include "UAmountSheet.h"
#include "UBusinessForm.h"
#include "URefundRules.h"

#include <QHash>
#include <QList>

#include <memory>

class QGroupBox;
class QPushButton;
class TJKSBiz;
class TTSCPBiz;
class TdsComboBox;
class TdsEdit;
class TdsGrid;
struct TRefundInput;

// The dialog in which one refund application is entered or changed: period,
// kind, reason, the fourteen amounts with their formulas, the products (in
// the product picker) and the vouchers. It edits only the buffers TSCP_Temp
// and JKSXX_Temp; its opener saves the application once it closes with OK.
class TTSSPAddForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TTSSPAddForm(QWidget *Parent = nullptr);
    ~TTSSPAddForm() override;

    TdsEdit *edtYear;
    TdsEdit *edtMonth;
    QPushButton *btnRJCP;
    TdsComboBox *cmbTSZL;
    TdsEdit *edtTSYY;
    TdsEdit *edtA1, *edtA2, *edtA3, *edtA4, *edtA5, *edtA6, *edtA7;
    TdsEdit *edtB1, *edtB2, *edtB3, *edtB4, *edtB5, *edtB6, *edtB7;
    QGroupBox *grpJKSXX;
    TdsComboBox *cbbSZMC;
    TdsEdit *edtYSKM;
    TdsEdit *edtSPHM;
    TdsEdit *edtSE;
    QPushButton *btnADD;
    QPushButton *btnModify;
    QPushButton *btnDel;
    TdsGrid *dgdJKS;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    std::unique_ptr<TJKSBiz> VoucherBiz;
    std::unique_ptr<TTSCPBiz> ProductBiz;
    // edtA1..edtA7, then edtB1..edtB7.
    QList<TdsEdit *> AmountEdits;
    // 0 while a new application is entered.
    qint64 ApplicationID = 0;

    // Loads the buffers with the application's products and vouchers, then
    // shows the dialog modally. A failed load shows why and ends at once
    // with Rejected: the buffers may then hold another application's rows.
    int Execute();

    // The dialog's values as the rules and the opener read them.
    TRefundInput ReadInput() const;
    // An application into the dialog: its ID, period, kind (none selected
    // when unknown), reason and amounts. The vouchers come from the buffer.
    void Load(const TRefundInput &Input);

    void btnOKClick();
    void btnRJCPClick();
    void btnADDClick();
    void btnModifyClick();
    void btnDelClick();
    void dgdJKSDblClickCell();
    void Edit_Enter(TdsEdit *Edit);
    void Edit_Exit(TdsEdit *Edit);
    void RefreshVouchers();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
    QWidget *CreateAmountTable();
    QWidget *CreateVoucherArea();
    TdsEdit *CreateAmountEdit(const QString &Name);
    // The suffix of an amount edit: "A5" for edtA5.
    static QString AmountName(const TdsEdit *Edit);
    TdsEdit *AmountEdit(const QString &Name) const;
    // The control that shows a field the refund rules name.
    QWidget *Control(TRefundField Field) const;
    void SheetFromEdits();
    void EditsFromSheet();
    void ResetAmountColours();

    TAmountSheet FSheet;
    // Each amount edit's text when it was last entered (when shown at first).
    QHash<const TdsEdit *, QString> FEntryTexts;
};
