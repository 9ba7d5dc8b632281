#pragma once

#include "UdsReportModel.h"
#include "dsGridCore.h"

#include <QList>

class QWidget;

// What a window adds to its grid's printout; the bands belong to the report
// being built, the abscissas are the table's column edges in units.
using TPrepareReportTitleEvent = std::function<void(TdsReportBand &Band, double StartPos, double Width)>;
using TPrepareReportPageHeaderEvent =
    std::function<void(TdsReportBand &Band, const QList<double> &AAbscissas, double UsableWidth)>;
using TPrepareReportPageFooterEvent = std::function<void(TdsReportBand &Band, const QList<double> &AAbscissas,
                                                         double UsableWidth, TdsReportElement &mvPageInfo)>;
using TPrepareReportSummaryEvent = std::function<void(TdsReportBand &Band, double StartPos, double Width)>;

struct TdsGridReportEvents
{
    TPrepareReportTitleEvent OnPrepareReportTitle;
    TPrepareReportPageHeaderEvent OnPrepareReportPageHeader;
    TPrepareReportPageFooterEvent OnPrepareReportPageFooter;
    TPrepareReportSummaryEvent OnPrepareReportSummary;
};

// A grid printed as a plain table: title, heading row, one row per grid row with
// a running number, an optional totals row and the page numbers, laid out afresh
// from the grid's columns and report options at every printout.
class TdsGridReportDM
{
public:
    TdsGridReportDM() = delete;

    static constexpr double SequenceWidth = 40;
    static const QString CurrencyMask;

    // The report of the grid as it stands: printed columns in display order, the
    // ticked rows in display order while the check column shows, else every row.
    static TdsReport BuildReport(TdsGridCore &Grid, const TdsGridReportEvents &Events = {});
    // A memo in the band's font, 90 wide and one line high, vertically centred.
    static TdsReportElement CreateReportMemo(const TdsReportBand &Band, const QString &Text);
    // The printed text of a cell: numbers through the column's mask (currency
    // without one through CurrencyMask); a text that is no number prints as it is.
    static QString CellText(const TdsGridColumn &Column, const QString &Value);

    // Check the printer and the rows, then preview or print; every failure in a box.
    static void PreviewReport(TdsGridCore &Grid, const TdsGridReportEvents &Events, QWidget *Parent);
    static void PrintReport(TdsGridCore &Grid, const TdsGridReportEvents &Events, QWidget *Parent);
};
