#pragma once

#include "UdsGridReportDM.h"
#include "dsGridCore.h"

#include <QColor>
#include <QFont>
#include <QTableView>

class TdsGridModel;
class TdsGridTotalBand;

using TDblClickCellEvent = std::function<void(int DataCol, int DataRow)>;

// The data grid of every list: a table view over the grid core. The view shows
// display rows in order and data columns in their display order; every click is
// taken back to data columns and data rows and handed to the core's rules.
class TdsGrid : public QTableView, public TdsGridCore
{
    Q_OBJECT

public:
    explicit TdsGrid(QWidget *Parent = nullptr);
    ~TdsGrid() override;

    // The total band under the rows.
    const QFont &TotalBandFont() const { return FTotalBandFont; }
    void SetTotalBandFont(const QFont &Font);
    QColor TotalBandColor;
    int TotalBandHeight() const { return FTotalBandHeight; }
    void SetTotalBandHeight(int Height);

    void SetHeadingHeight(int Height);
    void SetDefaultRowHeight(int Height);

    // The colours of the selected row, as the focus and the row's font decide them.
    QColor SelectionColor() const { return FSelectionColor; }
    QColor SelectionFontColor() const { return FSelectionFontColor; }

    // Fills Panel with Margin pixels round, ending at the status bar's top when one is given.
    void FitInPanel(QWidget *Panel, int Margin, QWidget *StatusBar);

    TDblClickCellEvent OnDblClickCell;

protected:
    // The core's notifications.
    void BeginChange(TdsGridChange Kind) override;
    void EndChange() override;
    void RowChanged(int DataRow) override;
    void ColumnsLayoutChanged() override;
    void ModeChanged() override;
    void SelectionChanged() override;
    void TotalsChanged() override;
    void UpdateSelectionColors() override;
    void SetBusyCursor(bool Busy) override;
    void ScrollToRow(int DataRow) override;

    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void updateGeometries() override;

private:
    friend class TdsGridTotalBand;
    // The data column and data row under a viewport point; 0 where there is none.
    std::pair<int, int> DataCellAt(const QPoint &Point) const;
    void PushSelection();
    // The current data column, or the first shown one where it is hidden or none; 0 when none shows.
    int ShownCurrentCol() const;
    void PullSelection();
    void PlaceTotalBand();

    TdsGridModel *FModel;
    TdsGridTotalBand *FTotalBand;
    QFont FTotalBandFont;
    int FTotalBandHeight = 20;
    QColor FSelectionColor;
    QColor FSelectionFontColor;
    TdsGridChange FChangeKind = gcReset;
    bool FSyncing = false;
    std::pair<int, int> FDownCell{0, 0};
    bool FLeftDown = false;

public:
    // Printing: the grid's table report and the page setup of its report options.
    TPrepareReportTitleEvent OnPrepareReportTitle;
    TPrepareReportPageHeaderEvent OnPrepareReportPageHeader;
    TPrepareReportPageFooterEvent OnPrepareReportPageFooter;
    TPrepareReportSummaryEvent OnPrepareReportSummary;
    TdsReport BuildReport();
    static TdsReportElement CreateReportMemo(const TdsReportBand &Band, const QString &Text)
    {
        return TdsGridReportDM::CreateReportMemo(Band, Text);
    }
    void PreviewReport();
    void PrintReport();
    void ShowPageSetup();

private:
    TdsGridReportEvents ReportEvents() const;

public:
    // Spreadsheets: the busy window covers OwnerForm while the grid is written or filled.
    void ExportToExcel(QWidget *OwnerForm);
    void ImportFromExcel(QWidget *OwnerForm);
    // FirstRow: the sheet's first data row (headings one above); FirstCol: its first column.
    void ImportFromExcel(QWidget *OwnerForm, const QString &FileName, int FirstRow, int FirstCol);
};
