/*
 * Turns a grid into a one-page report description and hands it to preview or print. BuildReport
 * lays out a title, a column header row, one data row bound to columns by position, an optional
 * totals footer and a page footer. It then fills the page's records with the formatted text of the
 * rows the grid outputs, and event handlers may add to bands as they are built. PrintGrid checks
 * the printer and data, paginates with a font measurer, passes the result to the current output
 * and shows any exception in a message box.
 */
#include "UdsGridReportDM.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsMath.h"
#include "UdsPrinters.h"
#include "UdsReportPreviewForm.h"

#include <QPageSize>

const QString TdsGridReportDM::CurrencyMask = QStringLiteral("￥#,##0.00");

namespace {

enum TMemoStyle { msColHeader, msMasterData };

TdsReportFont SongFont(double Height, bool Bold)
{
    return TdsReportFont{QStringLiteral("宋体"), Height, Bold};
}

// The paper of a Windows paper number; a number without a known size keeps A4.
TdsPaper PaperOf(int PaperSize, TPrinterOrientation Orientation)
{
    TdsPaper Paper;
    // The millimetre size is stored as it stands; Orientation is kept apart rather than swapping
    // width and height.
    const QPageSize Size(QPageSize::id(PaperSize));
    if (Size.isValid()) {
        const QSizeF MM = Size.size(QPageSize::Millimeter);
        Paper.Width = MM.width();
        Paper.Height = MM.height();
    }
    Paper.Orientation = Orientation;
    return Paper;
}

// A table cell: stretched to the band's tallest, framed in the style's font.
TdsReportElement &AddCell(TdsReportBand &Band, const QString &Text, TMemoStyle Style, double Left, double Width,
                          TAlignment Align)
{
    // The memo starts from the band's font and is then given the cell's own font, frame and
    // height.
    TdsReportElement Memo = TdsGridReportDM::CreateReportMemo(Band, Text);
    Memo.Stretch = true;
    Memo.Font = SongFont(12, Style == msColHeader);
    Memo.Frame = fsAll;
    Memo.Rect = QRectF(Left, 0, Width, Band.Height);
    Memo.HAlign = Align;
    Memo.VAlign = vaCenter;
    return Band.Add(Memo);
}

QList<int> PrintedColumns(const TdsGridCore &Grid)
{
    QList<int> Columns;
    // Display column 1 is skipped. The rest are taken in display order, each mapped to its data
    // column, so hidden or unprintable columns drop out and moved columns print where they are
    // shown.
    for (int DisplayCol = 2; DisplayCol <= Grid.Cols(); ++DisplayCol) {
        const int DataCol = Grid.DataColAt(DisplayCol);
        if (Grid.Col(DataCol).Visible && Grid.Col(DataCol).Printable)
            Columns.append(DataCol);
    }
    return Columns;
}

} // namespace

TdsReportElement TdsGridReportDM::CreateReportMemo(const TdsReportBand &Band, const QString &Text)
{
    TdsReportElement Memo;
    Memo.Text = Text;
    Memo.Font = Band.Font;
    // A 12-point band font gives a memo 90 wide and 14 high; qAbs keeps the height positive when
    // the font height is negative.
    Memo.Rect = QRectF(0, 0, 90, qAbs(Band.Font.Height) + 2);
    Memo.VAlign = vaCenter;
    return Memo;
}

QString TdsGridReportDM::CellText(const TdsGridColumn &Column, const QString &Value)
{
    // Empty values and non-numeric columns print as they are. Numeric ones use the column's
    // display format, or the currency mask for currency, and keep their raw text when there is no
    // mask or the trimmed value does not parse.
    if (Value.isEmpty() || !Column.IsNumeric())
        return Value;
    const QString Mask = !Column.DisplayFormat.isEmpty() ? Column.DisplayFormat
        : Column.DataType == dyCurrency                  ? CurrencyMask
                                                         : QString();
    double Number = 0;
    if (Mask.isEmpty() || !TdsMath::TryStrToFloat(Value.trimmed(), Number))
        return Value;
    return TdsMath::FormatFloat(Mask, Number);
}

TdsReport TdsGridReportDM::BuildReport(TdsGridCore &Grid, const TdsGridReportEvents &Events)
{
    const TdsReportOptions &Options = Grid.ReportOptions;
    TdsReport Report;
    TdsReportPage &Page = Report.Pages.emplace_back();
    Page.Name = QStringLiteral("Page1");
    // CreateReportMemo copies the band font into each memo, so this loop must come before any memo
    // is made.
    for (const auto Kind :
         {bkReportTitle, bkColumnHeader, bkMasterData, bkFooter, bkPageHeader, bkPageFooter, bkReportSummary})
        Page.Band(Kind).Font = SongFont(12, Kind == bkColumnHeader);
    TdsReportBand &Title = Page.Band(bkReportTitle);
    TdsReportBand &ColumnHeader = Page.Band(bkColumnHeader);
    TdsReportBand &MasterData = Page.Band(bkMasterData);
    TdsReportBand &Footer = Page.Band(bkFooter);
    TdsReportBand &PageFooter = Page.Band(bkPageFooter);
    Title.Height = 40;
    ColumnHeader.Height = 20;
    MasterData.Height = 20;
    PageFooter.Height = 20;
    // The footer gets a height, and cells below, only when the grid's totals band is on.
    if (Grid.TotalBandOn())
        Footer.Height = ColumnHeader.Height;

    Page.Paper = PaperOf(Options.PaperSize, Options.Orientation);
    // Margins are scaled by ten, so 1.5 becomes 15, matching the scale of the millimetre paper
    // sizes.
    Page.MarginLeft = Options.MarginLeft * 10;
    Page.MarginRight = Options.MarginRight * 10;
    Page.MarginTop = Options.MarginTop * 10;
    Page.MarginBottom = Options.MarginBottom * 10;

    const QList<int> Columns = PrintedColumns(Grid);
    QList<double> AAbscissas;
    AAbscissas.reserve(Columns.size() + 2);
    const double UsableWidth = Page.UsableWidth();
    // The table starts at the left margin whether or not it fits: no scaling.
    const double StartPos = 0;
    // AAbscissas holds each column's left edge plus the table's right edge: with sequence width S
    // and two columns 80 and 60 wide, it is 0, S, S + 80, S + 140.
    AAbscissas.append(StartPos);

    TdsReportElement TitleMemo = CreateReportMemo(Title, Options.Title);
    TitleMemo.Name = QStringLiteral("mvTitle");
    TitleMemo.Font = TdsReportFont{QStringLiteral("楷体"), 24, true};
    TitleMemo.Rect = QRectF(StartPos, 0, UsableWidth, 25);
    TitleMemo.HAlign = taCenter;
    TitleMemo.VAlign = vaTop;
    Title.Add(TitleMemo);
    if (Events.OnPrepareReportTitle)
        Events.OnPrepareReportTitle(Title, StartPos, UsableWidth);

    double X = StartPos;
    AddCell(ColumnHeader, QStringLiteral("序号"), msColHeader, X, SequenceWidth, taCenter);
    // The data row's sequence cell holds dsLineToken rather than text from the grid.
    AddCell(MasterData, dsLineToken, msMasterData, X, SequenceWidth, taCenter);
    if (Grid.TotalBandOn())
        AddCell(Footer, Grid.TotalBandSummary(), msColHeader, X, SequenceWidth, taCenter);
    X += SequenceWidth;
    AAbscissas.append(X);

    for (int Index = 0; Index < Columns.size(); ++Index) {
        const TdsGridColumn &Column = Grid.Col(Columns.at(Index));
        AddCell(ColumnHeader, Column.Heading, msColHeader, X, Column.Width, taCenter);
        TdsReportElement &Data = AddCell(MasterData, QString(), msMasterData, X, Column.Width, Column.HorzAlignment);
        // Bound to its column by position: field names need not be unique.
        Data.Binding = Index;
        if (Grid.TotalBandOn()) {
            TdsReportElement &Total =
                AddCell(Footer, Grid.ShownTotalText(Columns.at(Index)), msColHeader, X, Column.Width, Data.HAlign);
            if (Column.GroupSummaryOp == gsoCount)
                Total.HAlign = Column.TotalAlignment;
        }
        X += Column.Width;
        AAbscissas.append(X);
    }

    // Each record holds one formatted string per printed column, in the same order as the data
    // cells' Binding indexes.
    for (const int DataRow : Grid.OutputDataRows()) {
        QStringList Record;
        Record.reserve(Columns.size());
        for (const int DataCol : Columns)
            Record.append(CellText(Grid.Col(DataCol), Grid.Cell(DataCol, DataRow)));
        Page.Records.append(Record);
    }

    TdsReportElement PageInfo = CreateReportMemo(PageFooter, QStringLiteral("第 [Page#] 页　　共 [TotalPages#] 页"));
    PageInfo.Name = QStringLiteral("mvPageInfo");
    PageInfo.Font.Bold = true;
    PageInfo.Rect = QRectF(0, 0, UsableWidth, 20);
    PageInfo.HAlign = taCenter;
    PageInfo.VAlign = vaBottom;

    if (Events.OnPrepareReportPageHeader) {
        TdsReportBand &PageHeader = Page.Band(bkPageHeader);
        PageHeader.Height = 25;
        Events.OnPrepareReportPageHeader(PageHeader, AAbscissas, UsableWidth);
    }
    // The handler gets the page number memo apart, so what it adds to the band cannot move it.
    if (Events.OnPrepareReportPageFooter)
        Events.OnPrepareReportPageFooter(PageFooter, AAbscissas, UsableWidth, PageInfo);
    // Prepending puts the page number memo first in the band, ahead of anything the handler added.
    PageFooter.Elements.prepend(PageInfo);
    if (Events.OnPrepareReportSummary) {
        TdsReportBand &Summary = Page.Band(bkReportSummary);
        Summary.Height = 60;
        Events.OnPrepareReportSummary(Summary, StartPos, UsableWidth);
    }
    return Report;
}

namespace {

bool ReadyToPrint(TdsGridCore &Grid)
{
    if (!TdsPrinters::CheckPrinter())
        return false;
    // The checks stop at the first failure; an empty grid, or no checked row while the check
    // column is visible, is reported as a warning.
    if (Grid.Rows() == 0) {
        TdsDialogs::ShowMessage(QStringLiteral("没有数据可供打印！"), mkWarning);
        return false;
    }
    if (Grid.CheckColumnVisible() && Grid.GetCheckedRows().isEmpty()) {
        TdsDialogs::ShowMessage(QStringLiteral("请复选要打印的行！"), mkWarning);
        return false;
    }
    return true;
}

template <typename TOutput>
void PrintGrid(TdsGridCore &Grid, const TdsGridReportEvents &Events, TOutput Output)
{
    try {
        // The readiness checks sit inside the try, so an exception from them is shown the same way
        // as one from building, paginating or output.
        if (!ReadyToPrint(Grid))
            return;
        TdsFontTextMeasurer Measurer;
        Output(TdsReportPaginator(Measurer).Prepare(TdsGridReportDM::BuildReport(Grid, Events)));
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(TdsErrors::ExceptionText(Error), mkError);
    }
}

} // namespace

void TdsGridReportDM::PreviewReport(TdsGridCore &Grid, const TdsGridReportEvents &Events, QWidget *Parent)
{
    PrintGrid(Grid, Events,
              [Parent](const TdsPreparedReport &Report) { TdsReportOutput::Current().Preview(Report, Parent); });
}

void TdsGridReportDM::PrintReport(TdsGridCore &Grid, const TdsGridReportEvents &Events, QWidget *Parent)
{
    PrintGrid(Grid, Events,
              [Parent](const TdsPreparedReport &Report) { TdsReportOutput::Current().Print(Report, Parent); });
}
