#pragma once

#include "UBusinessForm.h"

#include <memory>

class QPushButton;
class QToolButton;
class TSoftWare;
class TTSCPBiz;
class TdsGrid;
class TdsPanel;

// Picks the software products of an application into the product buffer:
// the taxpayer's products on the left, those chosen on the right.
class TTSCPAddForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TTSCPAddForm(QWidget *Parent = nullptr);
    ~TTSCPAddForm() override;

    TdsPanel *dsPanel1;
    TdsPanel *pnlRJCP;
    TdsGrid *dgdRj;
    QToolButton *btnQueryRJCP;
    QToolButton *btnAddOneRJCP;
    QToolButton *btnAddAllRJCP;
    TdsPanel *pnlTSCP;
    TdsGrid *dgdTSCP;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    TdsPanel *pnlBottom;
    QPushButton *btnExit;

    std::unique_ptr<TSoftWare> SoftwareBiz;
    std::unique_ptr<TTSCPBiz> ProductBiz;
    // The application the products are chosen for, 0 for a new one.
    qint64 ApplicationID = 0;

    // Lists the buffer with ProductID (an RJXX identifier) current where it is listed, else
    // the row at display Position (held to the rows).
    void RefreshBufferedProducts(qint64 ProductID = 0, int Position = 1);
    void btnQueryRJCPClick();
    void btnAddOneRJCPClick();
    void btnAddAllRJCPClick();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
};
