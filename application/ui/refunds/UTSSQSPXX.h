#pragma once

#include "UManagerForm.h"

#include <memory>

class QLabel;
class QToolButton;
class TJKSBiz;
class TJZJTSQXXBiz;
class TTSCPBiz;
class TTSSPAddForm;

// The refund applications: the list, and for the current one its two amount
// rows, its products and its vouchers; find, add, modify, delete, print.
class TTSSQSPManageForm : public TManagerForm
{
    Q_OBJECT

public:
    explicit TTSSQSPManageForm(QWidget *Parent = nullptr);
    ~TTSSQSPManageForm() override;

    QToolButton *btnFind;
    QToolButton *tbtnAdd;
    QToolButton *tbtnModify;
    QToolButton *tbtnDelete;
    QToolButton *btnPrint;
    TdsGrid *dgdTSSQ;
    TdsPanel *pnlBot;
    QLabel *Label1;
    TdsGrid *dgdTsCP;
    QLabel *lblTitle;
    TdsGrid *dgdJKS;

    // The applications, the current one's vouchers and products (with their
    // software products' fields; also what the product list prints).
    ResultTable dsTSSQ;
    ResultTable dsjks;
    ResultTable vdsTSRJXX;

    std::unique_ptr<TJZJTSQXXBiz> ApplicationBiz;
    std::unique_ptr<TJKSBiz> VoucherBiz;
    std::unique_ptr<TTSCPBiz> ProductBiz;

    void dgdTSSQSelectChanged();
    void dgdTSSQDblClickCell();
    void tbtnAddClick();
    void tbtnModifyClick();
    void tbtnDeleteClick();
    void btnFindClick();
    void btnPrintClick();

private:
    void CreateGrids();
    // Fills dgdTSSQ from dsTSSQ and makes the application ID current when it
    // is listed, else the row at display Position (held to the rows); the
    // details follow the current row.
    void ShowApplications(qint64 ID = 0, int Position = 1);
    // Every application, none filtered out.
    void ShowAllApplications(qint64 ID = 0, int Position = 1);
    void LoadVouchers(qint64 ID);
    void ClearDetails();
    // Loads the current application into the dialog, over what the dialog shows by itself.
    void FillAddForm(TTSSPAddForm &Form) const;
    void ReadAddForm(const TTSSPAddForm &Form);
    qint64 CurrentID() const;
    // The list has rows and holds the focus (else Warning is shown): what
    // modify and delete act on is the application the user chose.
    bool ApplicationChosen(const QString &Warning);

    bool FShowing = false;
};
