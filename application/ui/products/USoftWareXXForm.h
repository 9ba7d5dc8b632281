#pragma once

#include "UManagerForm.h"
#include "USoftWareRules.h"
#include "UdsDialogs.h"

#include <memory>

class TRJXXAddForm;
class TSoftWare;

// The taxpayer's software products: listed, added and changed through the
// product dialog, deleted unless a refund application uses them, filtered,
// exported, imported and printed as the confirmation table.
class TSoftWareXXForm : public TManagerForm
{
    Q_OBJECT

public:
    explicit TSoftWareXXForm(QWidget *Parent = nullptr);
    ~TSoftWareXXForm() override;

    QToolButton *btnFind;
    QToolButton *btnADD;
    QToolButton *btnMod;
    QToolButton *btnDel;
    QToolButton *btnPrint;
    QToolButton *btnExport;
    QToolButton *ToolButton1;
    // The list's query result.
    ResultTable vdsRJXX;

    std::unique_ptr<TSoftWare> SoftWare;
    // The confirmation table's printout: products, attachment pages, products on the last page.
    int PrintCount = 0;
    int PageCount = 0;
    int LastPageCount = 0;

    void btnFindClick();
    void btnADDClick();
    void btnModClick();
    void btnDelClick();
    void btnPrintClick();
    void dgdMainDblClickCell(int DataCol, int DataRow);
    void dgdMainDataRowFilled(int ADataRow);
    void dgdMainDataRowImported(int ADataRow, QString &AErrorInfo);

    // Loads the current row's product into the dialog.
    void FillDialog(TRJXXAddForm &Dialog) const;
    void CollectFromDialog(const TRJXXAddForm &Dialog);

protected:
    // Imported rows go in as one whole: a failure part way leaves none of them.
    void ImportRows() override;

private:
    // The list by Filter with the product ID current where it is listed, else the row at
    // display Position (held to the rows).
    void LoadList(const TSoftWareFilter &Filter = {}, qint64 ID = 0, int Position = 1);
    // The current row's product, 0 without one.
    qint64 CurrentID() const;
    // Shows the product dialog; on OK its product is in SoftWare's fields.
    bool EditInDialog(TRJXXAddForm &Dialog);
    // The whole list again with product ShowID current (else the row in the current row's
    // place) and the focus in it, then the outcome of the change: a failure in one box with
    // its Reason.
    void ReloadAndTell(bool Done, qint64 ShowID, const QString &Reason, const QString &Succeeded,
                       TdsMessageKind SucceededKind, const QString &Failed, TdsMessageKind FailedKind);

    // The categories and test institutions an imported row must name.
    TProductCodes FCodes;
};
