/*
 * Shows a grid core in a QTableView and keeps the two in step. TdsGridModel maps model row i to
 * display row i + 1 and model column j to data column j + 1, and asks the core for each cell
 * through DataRowAt. TdsGridTotalBand paints the column totals in a strip that PlaceTotalBand
 * reserves under the rows. The core's notifications (BeginChange/EndChange, RowChanged,
 * ColumnsLayoutChanged, ModeChanged, SelectionChanged, TotalsChanged) push its state into the
 * view, while header, selection and mouse signals pull the user's actions back. The shared
 * FSyncing flag stops each direction from echoing the other. Reports and Excel transfers are
 * handed to TdsGridReportDM and TdsGridExcel.
 */
#include "dsGrid.h"

#include "UdsGridCheckForm.h"
#include "UdsGridOptionsForm.h"
#include "UdsGridPageSettingForm.h"
#include "UdsMath.h"
#include "dsGridExcelHost.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Left and any value not listed fall through to left, vertically centred.
Qt::Alignment CellAlignment(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Count totals take the column's TotalAlignment; every other summary lines up the way the column's
// cells do.
Qt::Alignment TotalAlignment(const TdsGridColumn &Column)
{
    return CellAlignment(Column.GroupSummaryOp == gsoCount ? Column.TotalAlignment : Column.HorzAlignment);
}

} // namespace

// Adapts the core: model row i is display row i + 1, model column j is data column j + 1.
class TdsGridModel final : public QAbstractTableModel
{
public:
    // Parented to the grid, so Qt deletes the model with it; the core is reached through the held
    // reference.
    explicit TdsGridModel(TdsGrid &Grid) : QAbstractTableModel(&Grid), FGrid(Grid) {}

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        // While frozen, the view keeps the row count captured at BeginReset, not the core's
        // changing one; a valid parent means a child index, and a flat table has none.
        return Parent.isValid() ? 0 : FFrozen ? FFrozenRows : FGrid.Rows();
    }
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        return Parent.isValid() ? 0 : FFrozen ? FFrozenCols : FGrid.Cols();
    }

    // Cells come back in display order: DataRowAt turns the display row into the core's storage
    // row, so any ordering of rows lives in the core.
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        if (!InCore(Index))
            return {};
        const int DataCol = Index.column() + 1;
        const int DataRow = FGrid.DataRowAt(Index.row() + 1);
        const TdsGridColumn &Column = FGrid.Col(DataCol);
        const QString &Text = FGrid.Cell(DataCol, DataRow);
        switch (Role) {
        case Qt::DisplayRole:
            // A check column shows only its box, never its text.
            if (Column.ControlType == ctCheck)
                return {};
            return DisplayText(Column, Text);
        case Qt::EditRole:
            // Editors get the raw stored text, not the formatted display text.
            return Text;
        case Qt::CheckStateRole:
            if (Column.ControlType != ctCheck)
                return {};
            return IsCheckedText(Text) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Column.ControlType == ctCheck ? Qt::AlignCenter
                                                                     : CellAlignment(Column.HorzAlignment));
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override
    {
        // Only edits are written; the text goes to the core at the data row behind the display
        // row.
        if (!InCore(Index) || Role != Qt::EditRole)
            return false;
        FGrid.SetCell(Index.column() + 1, FGrid.DataRowAt(Index.row() + 1), Value.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &Index) const override
    {
        if (!InCore(Index))
            return Qt::NoItemFlags;
        Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int DataCol = Index.column() + 1;
        const TdsGridColumn &Column = FGrid.Col(DataCol);
        // Check boxes are ticked by the grid's own click rules, never by the view.
        if (FGrid.Editable() && !Column.ReadOnly && Column.ControlType != ctCheck
            && !FGrid.RowReadOnly(FGrid.DataRowAt(Index.row() + 1)))
            Flags |= Qt::ItemIsEditable;
        return Flags;
    }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        // Row numbers count display positions from 1 (section 0 shows 1), not data rows.
        if (Orientation == Qt::Vertical)
            return Role == Qt::DisplayRole ? QVariant(Section + 1) : QVariant();
        if (Section < 0 || Section >= FGrid.Cols())
            return {};
        if (Role == Qt::DisplayRole)
            return FGrid.Col(Section + 1).Heading;
        if (Role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }

    // A numeric column with a display format and text that parses is shown through the format;
    // anything else, such as "abc" in a numeric column, shows unchanged.
    static QString DisplayText(const TdsGridColumn &Column, const QString &Text)
    {
        double Value = 0;
        if (Column.IsNumeric() && !Column.DisplayFormat.isEmpty() && TdsMath::TryStrToFloat(Text, Value))
            return TdsMath::FormatFloat(Column.DisplayFormat, Value);
        return Text;
    }

    // Events run and the window repaints while the core changes rows inside a reset: the
    // view keeps the shape it knows until the reset is announced, begun and ended at once.
    void BeginReset()
    {
        // Captures the shape the view currently knows, before the core starts changing rows.
        FFrozenRows = FGrid.Rows();
        FFrozenCols = FGrid.Cols();
        FFrozen = true;
    }
    void EndReset()
    {
        // Begin and end come together only after the core has finished; clearing FFrozen between
        // them lets endResetModel read the new counts.
        beginResetModel();
        FFrozen = false;
        endResetModel();
    }
    void BeginLayout() { emit layoutAboutToBeChanged(); }
    void EndLayout() { emit layoutChanged(); }
    void DisplayRowChanged(int DisplayRow)
    {
        // Display row 5 refreshes model row 4 across every column.
        emit dataChanged(index(DisplayRow - 1, 0), index(DisplayRow - 1, FGrid.Cols() - 1));
    }
    void AllChanged()
    {
        // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
        if (FGrid.Rows() > 0)
            emit dataChanged(index(0, 0), index(FGrid.Rows() - 1, FGrid.Cols() - 1));
    }
    void HeadingsChanged() { emit headerDataChanged(Qt::Horizontal, 0, FGrid.Cols() - 1); }

private:
    // A frozen shape may still name rows or columns the core has dropped.
    bool InCore(const QModelIndex &Index) const
    {
        // Any index past the core's current counts gets no data and no flags.
        return Index.isValid() && Index.row() < FGrid.Rows() && Index.column() < FGrid.Cols();
    }

    TdsGrid &FGrid;
    // Set only between BeginReset and EndReset.
    bool FFrozen = false;
    int FFrozenRows = 0;
    int FFrozenCols = 0;
};

// The band of column totals under the rows.
class TdsGridTotalBand final : public QWidget
{
public:
    // A child of the grid, not of the viewport, so it does not scroll vertically; PlaceTotalBand
    // sets its geometry.
    explicit TdsGridTotalBand(TdsGrid &Grid) : QWidget(&Grid), FGrid(Grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The part under the row bar is painted like a button and holds the summary text; each
        // shown column with a summary draws its total at its header section's position.
        QPainter Painter(this);
        Painter.setFont(FGrid.TotalBandFont());
        const QRect Band = rect();
        Painter.fillRect(Band, FGrid.TotalBandColor);
        // The row bar's width in band coordinates: a viewport at x 41 and a band at x 1 give 40.
        const int ViewportLeft = FGrid.viewport()->x() - x();
        const QRect Fixed(0, 0, ViewportLeft, Band.height());
        Painter.fillRect(Fixed, FGrid.palette().color(QPalette::Button));
        Painter.setPen(FGrid.palette().color(QPalette::ButtonText));
        Painter.drawText(Fixed, Qt::AlignCenter | Qt::TextSingleLine, FGrid.TotalBandSummary());

        // Clipping to the viewport keeps totals of sections scrolled off to the left from painting
        // over the row bar part.
        Painter.setClipRect(QRect(ViewportLeft, 0, FGrid.viewport()->width(), Band.height()));
        const QHeaderView *Header = FGrid.horizontalHeader();
        for (int DataCol = 1; DataCol <= FGrid.Cols(); ++DataCol) {
            const TdsGridColumn &Column = FGrid.Col(DataCol);
            if (!Column.Visible || Column.GroupSummaryOp == gsoNone)
                continue;
            const int Logical = DataCol - 1;
            // sectionViewportPosition follows horizontal scrolling, so the totals move with their
            // columns.
            const QRect Cell(ViewportLeft + Header->sectionViewportPosition(Logical), 0, Header->sectionSize(Logical),
                             Band.height());
            // Text is kept 3 pixels in from each side of the section.
            Painter.drawText(Cell.adjusted(3, 0, -3, 0), TotalAlignment(Column) | Qt::TextSingleLine,
                             FGrid.ShownTotalText(DataCol));
        }
    }

private:
    TdsGrid &FGrid;
};

TdsGrid::TdsGrid(QWidget *Parent)
    : QTableView(Parent), FModel(new TdsGridModel(*this)), FTotalBand(new TdsGridTotalBand(*this))
{
    // The model must be set first, because selectionModel() used below exists only after setModel.
    setModel(FModel);
    FTotalBand->setObjectName(QStringLiteral("TotalBand"));
    // The band starts with the heading font and the button colour.
    FTotalBandFont = horizontalHeader()->font();
    TotalBandColor = palette().color(QPalette::Button);
    // Stays hidden until PlaceTotalBand finds the totals switched on.
    FTotalBand->hide();
    setWordWrap(false);
    setSortingEnabled(false);
    // Tab leaves the grid for the window's next control, as in a list; the arrows move between cells.
    setTabKeyNavigation(false);
    horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 shows no arrow; ColumnsLayoutChanged sets the arrow from the core's sort pictures.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SetHeadingHeight(21);
    SetDefaultRowHeight(21);

    // The corner cell and the headings act by the grid's rules, not the view's.
    if (auto *Corner = findChild<QAbstractButton *>()) {
        Corner->disconnect(this);
        connect(Corner, &QAbstractButton::clicked, this, [this] { ClickCell(0, 0, 0, 0); });
    }
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Logical) {
        // Heading clicks reach the core as data columns, and only while HeadingButton() is on.
        if (HeadingButton())
            HeadingClick(Logical + 1);
    });
    // A click on a heading makes the header flip its own arrow; the core's picture holds.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
        // Re-applying the core's layout puts the core's arrow back; the guard skips the changes
        // ColumnsLayoutChanged makes itself.
        if (!FSyncing)
            ColumnsLayoutChanged();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Logical, int, int Size) {
        // A user's drag stores the width in the core column; widths set from the core while
        // syncing, and sections the core lacks, are not written back.
        if (!FSyncing && Logical + 1 <= Cols())
            Col(Logical + 1).Width = Size;
        FTotalBand->update();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int Logical, int, int NewVisual) {
        // A user's move tells the core the column's new 1-based display position.
        if (!FSyncing)
            SetDisplayCol(Logical + 1, NewVisual + 1);
        FTotalBand->update();
    });
    // Totals follow section positions, so each horizontal scroll repaints the band.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, FTotalBand, qOverload<>(&QWidget::update));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { PullSelection(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
        if (FSyncing)
            return;
        FSyncing = true;
        // An invalid current index sets row and column 0, meaning no current cell.
        SetCurrentDataRow(Current.isValid() ? DataRowAt(Current.row() + 1) : 0);
        SetCurrentDataCol(Current.isValid() ? Current.column() + 1 : 0);
        FSyncing = false;
    });

    // The check dialog gets the range bounds and returns its result.
    CheckDialogHook = [this](int RangeBegin, int RangeEnd) {
        return TdsGridCheckForm::Execute(this, RangeBegin, RangeEnd);
    };
    OptionsDialogHook = [this] { TdsGridOptionsForm::Execute(this, *this); };

    // ModeChanged comes first so that PushSelection, called from each of these steps, sees the
    // right selection behaviour.
    ModeChanged();
    ColumnsLayoutChanged();
    UpdateSelectionColors();
}

TdsGrid::~TdsGrid() = default;

void TdsGrid::SetTotalBandFont(const QFont &Font)
{
    FTotalBandFont = Font;
    FTotalBand->update();
}

void TdsGrid::SetTotalBandHeight(int Height)
{
    // Negative heights become 0, which hides the band.
    FTotalBandHeight = std::max(Height, 0);
    PlaceTotalBand();
}

void TdsGrid::SetHeadingHeight(int Height)
{
    horizontalHeader()->setFixedHeight(Height);
}

void TdsGrid::SetDefaultRowHeight(int Height)
{
    // The minimum is lowered first so rows can take a height below it; a smaller minimum already
    // set is left as it is.
    verticalHeader()->setMinimumSectionSize(std::min(Height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(Height);
}

void TdsGrid::FitInPanel(QWidget *Panel, int Margin, QWidget *StatusBar)
{
    const QRect Client = Panel->contentsRect();
    // With a status bar the grid ends at its top: a status bar at y 400 with margin 8 gives y 8
    // and height 392.
    const int Height = StatusBar ? StatusBar->y() - Margin : Client.height() - 2 * Margin;
    setGeometry(Margin, Margin, Client.width() - 2 * Margin, Height);
}

// ---------------------------------------------------------------------------
// Core notifications

void TdsGrid::BeginChange(TdsGridChange Kind)
{
    // The kind is kept for EndChange; a reset freezes the model's shape, a layout change warns the
    // view, and other kinds wait until the end.
    FChangeKind = Kind;
    if (Kind == gcReset)
        FModel->BeginReset();
    else if (Kind == gcLayout)
        FModel->BeginLayout();
}

void TdsGrid::EndChange()
{
    if (FChangeKind == gcReset) {
        FModel->EndReset();
        // A reset gives the header fresh sections: widths, visibility and order return.
        ColumnsLayoutChanged();
    } else if (FChangeKind == gcLayout) {
        FModel->EndLayout();
    } else {
        // Any other kind repaints every cell in place.
        FModel->AllChanged();
    }
    // The core's selection and current cell are pushed again after any change.
    PushSelection();
    FTotalBand->update();
}

void TdsGrid::RowChanged(int DataRow)
{
    // The core reports a data row; the view is told of its display row.
    FModel->DisplayRowChanged(DisplayRowOf(DataRow));
    FTotalBand->update();
}

void TdsGrid::ColumnsLayoutChanged()
{
    // Returns while a sync runs, so header signals raised during it cannot start it again.
    if (FSyncing)
        return;
    FSyncing = true;
    QHeaderView *Header = horizontalHeader();
    // Column 0's width sets the row bar.
    verticalHeader()->setFixedWidth(Col(0).Width);
    for (int DataCol = 1; DataCol <= Cols(); ++DataCol) {
        const TdsGridColumn &Column = Col(DataCol);
        const int Logical = DataCol - 1;
        // A column is fixed in width only when its minimum equals a positive maximum.
        const bool Fixed = Column.MaxWidth > 0 && Column.MinWidth == Column.MaxWidth;
        Header->setSectionResizeMode(Logical, Fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        Header->resizeSection(Logical, Column.Width);
        setColumnHidden(Logical, !Column.Visible);
    }
    // Working left to right, position p - 1 gets data column DataColAt(p); each move shifts only
    // later positions, so those already placed stay.
    for (int Position = 1; Position <= Cols(); ++Position) {
        const int Logical = DataColAt(Position) - 1;
        if (Header->visualIndex(Logical) != Position - 1)
            Header->moveSection(Header->visualIndex(Logical), Position - 1);
    }
    int Sorted = -1;
    Qt::SortOrder Order = Qt::AscendingOrder;
    // Column 1 never carries the arrow; if several columns carry a picture, the last one wins.
    for (int DataCol = 2; DataCol <= Cols(); ++DataCol)
        if (Col(DataCol).SortPicture == spUp || Col(DataCol).SortPicture == spDown) {
            Sorted = DataCol - 1;
            Order = Col(DataCol).SortPicture == spUp ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
    Header->setSortIndicator(Sorted, Order);
    FModel->HeadingsChanged();
    FSyncing = false;
    // If the current cell's column was just hidden, PushSelection moves the view's cursor to a
    // shown column.
    if (currentIndex().isValid() && isColumnHidden(currentIndex().column()))
        PushSelection();
    FTotalBand->update();
}

void TdsGrid::ModeChanged()
{
    // Edit modes select and edit one cell; browse selects a contiguous block of cells without
    // editing; view selects one whole row.
    switch (GridModeEx()) {
    case gmxEdit:
    case gmxEditInsert:
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
        setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
        break;
    case gmxBrowse:
        setSelectionBehavior(SelectItems);
        setSelectionMode(ContiguousSelection);
        setEditTriggers(NoEditTriggers);
        break;
    case gmxView:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        break;
    }
    horizontalHeader()->setSectionsMovable(ColMoving());
    horizontalHeader()->setSectionsClickable(true);
    PushSelection();
}

void TdsGrid::SelectionChanged()
{
    PushSelection();
}

void TdsGrid::TotalsChanged()
{
    PlaceTotalBand();
    FTotalBand->update();
}

void TdsGrid::UpdateSelectionColors()
{
    // With no current row the palette is left as it is.
    if (CurrentDataRow() == 0)
        return;
    const QWidget *Focused = QApplication::focusWidget();
    // Focus on an editor inside the grid still counts as the grid's focus.
    const bool HasFocus = Focused && (Focused == this || isAncestorOf(Focused));
    const QPalette System = QApplication::palette(this);
    // Without focus the selection uses a fixed pale colour with black text.
    FSelectionColor = HasFocus ? System.color(QPalette::Active, QPalette::Highlight) : QColor(0xFF, 0xFB, 0xF0);
    FSelectionFontColor = HasFocus ? System.color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black);
    QPalette Palette = palette();
    // Both groups are set, so the unfocused look comes from these colours rather than the style's
    // inactive ones.
    for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive}) {
        Palette.setColor(Group, QPalette::Highlight, FSelectionColor);
        Palette.setColor(Group, QPalette::HighlightedText, FSelectionFontColor);
    }
    setPalette(Palette);
}

void TdsGrid::SetBusyCursor(bool Busy)
{
    // Override cursors stack, so each busy call needs a matching call with false.
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TdsGrid::ScrollToRow(int DataRow)
{
    // Data row to display row, then to model row.
    scrollTo(FModel->index(DisplayRowOf(DataRow) - 1, 0));
}

// ---------------------------------------------------------------------------
// Selection between core and view

void TdsGrid::PushSelection()
{
    if (FSyncing)
        return;
    FSyncing = true;
    QItemSelection Selection;
    // Only row-select behaviour copies the core's selected rows; cell modes push just the current
    // cell.
    if (selectionBehavior() == SelectRows) {
        int RangeStart = 0;
        const QList<int> Selected = SelectedDisplayRows();
        for (qsizetype Index = 0; Index < Selected.size(); ++Index) {
            if (RangeStart == 0)
                RangeStart = Selected[Index];
            // Consecutive display rows form one range: rows 2, 3, 4 and 7 become model rows 1–3
            // and 6.
            if (Index + 1 == Selected.size() || Selected[Index + 1] != Selected[Index] + 1) {
                Selection.select(FModel->index(RangeStart - 1, 0), FModel->index(Selected[Index] - 1, Cols() - 1));
                RangeStart = 0;
            }
        }
        selectionModel()->select(Selection, QItemSelectionModel::ClearAndSelect);
    }
    const int Current = CurrentDataRow();
    const int Column = ShownCurrentCol() - 1;
    // NoUpdate moves the cursor without changing the selection just made; no current row clears
    // it.
    selectionModel()->setCurrentIndex(Current > 0 && Column >= 0 ? FModel->index(DisplayRowOf(Current) - 1, Column)
                                                                 : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

// The view moves its cursor only from a shown cell: a current cell in a hidden column (the
// check column of most lists) would leave the arrow keys dead.
int TdsGrid::ShownCurrentCol() const
{
    // Falls back to the first shown column in display order, and to 0 when every column is hidden.
    if (CurrentDataCol() > 0 && !isColumnHidden(CurrentDataCol() - 1))
        return CurrentDataCol();
    for (int Position = 1; Position <= Cols(); ++Position)
        if (!isColumnHidden(DataColAt(Position) - 1))
            return DataColAt(Position);
    return 0;
}

void TdsGrid::PullSelection()
{
    if (FSyncing)
        return;
    FSyncing = true;
    const QModelIndex Current = selectionModel()->currentIndex();
    SetCurrentDataRow(Current.isValid() ? DataRowAt(Current.row() + 1) : 0);
    SetCurrentDataCol(Current.isValid() ? Current.column() + 1 : 0);
    // The core's row selection is rebuilt from nothing: all rows cleared, then each view range
    // selected by display row.
    if (RowSelectMode() != rsNone) {
        SelectDisplayRows(1, Rows(), false);
        for (const QItemSelectionRange &Range : selectionModel()->selection())
            SelectDisplayRows(Range.top() + 1, Range.bottom() + 1, true);
    }
    FSyncing = false;
    // Raised after the guard is lowered, so the handler's own changes can reach the view.
    DoSelectChanged(stRowSelect, true);
}

// ---------------------------------------------------------------------------
// Mouse and focus

std::pair<int, int> TdsGrid::DataCellAt(const QPoint &Point) const
{
    // Yields {data column, data row}, or {0, 0} off the cells.
    const QModelIndex Index = indexAt(Point);
    if (!Index.isValid())
        return {0, 0};
    return {Index.column() + 1, DataRowAt(Index.row() + 1)};
}

void TdsGrid::mousePressEvent(QMouseEvent *Event)
{
    const std::pair<int, int> Cell = DataCellAt(Event->position().toPoint());
    // The base handler is skipped, so neither selection nor current cell moves; focus is taken by
    // hand.
    if (Event->button() == Qt::RightButton) {
        // The right button leaves the selection alone: the ticks go to the rows selected before.
        setFocus(Qt::MouseFocusReason);
        RightButtonDown(Cell.first, Cell.second);
        return;
    }
    QTableView::mousePressEvent(Event);
    if (Event->button() == Qt::LeftButton) {
        // The pressed cell is kept for the release to pass to ClickCell with the released one.
        FDownCell = Cell;
        FLeftDown = true;
    }
}

void TdsGrid::mouseReleaseEvent(QMouseEvent *Event)
{
    QTableView::mouseReleaseEvent(Event);
    // FLeftDown ensures the press came through this grid.
    if (Event->button() != Qt::LeftButton || !FLeftDown)
        return;
    FLeftDown = false;
    const std::pair<int, int> Up = DataCellAt(Event->position().toPoint());
    // Cells that are not under the pointer (the heading or the row bar) come as 0.
    if (FDownCell.first > 0 || Up.first > 0)
        ClickCell(FDownCell.first, FDownCell.second, Up.first, Up.second);
}

void TdsGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    QTableView::mouseDoubleClickEvent(Event);
    const std::pair<int, int> Cell = DataCellAt(Event->position().toPoint());
    // Runs after the base handler, which may already have opened an editor.
    if (Event->button() == Qt::LeftButton && OnDblClickCell)
        OnDblClickCell(Cell.first, Cell.second);
}

void TdsGrid::keyPressEvent(QKeyEvent *Event)
{
    // Space ticks as a click on the check box does, so the window hears of it the same way: in
    // a list the row's check column, in an edit grid the current cell's own check box. A list's
    // other check boxes only show a value.
    const int Row = CurrentDataRow();
    // While an editor is open, Space goes to the editor.
    if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier && state() != EditingState && Row > 0) {
        int Column = CurrentDataCol();
        if (!Editable())
            Column = CheckColumnVisible() ? 1 : 0;
        else if (Column <= 0 || Col(Column).ControlType != ctCheck || isColumnHidden(Column - 1))
            Column = 0;
        if (Column > 0) {
            Event->accept();
            ClickCell(Column, Row, Column, Row);
            return;
        }
    }
    QTableView::keyPressEvent(Event);
}

void TdsGrid::focusInEvent(QFocusEvent *Event)
{
    QTableView::focusInEvent(Event);
    // The selection colours follow focus entering and leaving.
    UpdateSelectionColors();
}

void TdsGrid::focusOutEvent(QFocusEvent *Event)
{
    QTableView::focusOutEvent(Event);
    UpdateSelectionColors();
}

// ---------------------------------------------------------------------------
// Total band placement: a strip between the rows and the horizontal scroll bar.

void TdsGrid::resizeEvent(QResizeEvent *Event)
{
    QTableView::resizeEvent(Event);
    // The band is placed again after the base class lays out the view.
    PlaceTotalBand();
}

void TdsGrid::updateGeometries()
{
    QTableView::updateGeometries();
    PlaceTotalBand();
}

void TdsGrid::PlaceTotalBand()
{
    // The height is 0 while the totals are off, which gives back the margin and hides the band.
    const int Height = TotalBandOn() ? FTotalBandHeight : 0;
    const QMargins Margins = viewportMargins();
    // The margin is changed only when it differs, so calls from updateGeometries with the same
    // height do not lay the view out again.
    if (Margins.bottom() != Height)
        setViewportMargins(Margins.left(), Margins.top(), Margins.right(), Height);
    FTotalBand->setVisible(Height > 0);
    if (Height > 0) {
        const QRect Rows = viewport()->geometry();
        // The band sits just under the viewport, above the horizontal scroll bar, across the
        // grid's inner width.
        FTotalBand->setGeometry(frameWidth(), Rows.bottom() + 1, width() - 2 * frameWidth(), Height);
        // Raised so the viewport and scroll bars do not cover it.
        FTotalBand->raise();
    }
}

TdsGridReportEvents TdsGrid::ReportEvents() const
{
    // The four report callbacks are bundled for TdsGridReportDM.
    return {OnPrepareReportTitle, OnPrepareReportPageHeader, OnPrepareReportPageFooter, OnPrepareReportSummary};
}

TdsReport TdsGrid::BuildReport()
{
    return TdsGridReportDM::BuildReport(*this, ReportEvents());
}

void TdsGrid::PreviewReport()
{
    TdsGridReportDM::PreviewReport(*this, ReportEvents(), window());
}

void TdsGrid::PrintReport()
{
    TdsGridReportDM::PrintReport(*this, ReportEvents(), window());
}

void TdsGrid::ShowPageSetup()
{
    // The form edits ReportOptions in place.
    TdsGridPageSettingForm::Execute(ReportOptions, window());
}

void TdsGrid::ExportToExcel(QWidget *OwnerForm)
{
    // The host lives for the duration of the export only.
    TdsGridBusyHost Host(OwnerForm);
    TdsGridExcel::ExportToExcel(*this, Host);
}

void TdsGrid::ImportFromExcel(QWidget *OwnerForm)
{
    // Defaults: no file name, first row 3 and first column 2.
    ImportFromExcel(OwnerForm, QString(), 3, 2);
}

void TdsGrid::ImportFromExcel(QWidget *OwnerForm, const QString &FileName, int FirstRow, int FirstCol)
{
    TdsGridBusyHost Host(OwnerForm);
    TdsGridExcel::ImportFromExcel(*this, Host, FileName, FirstRow, FirstCol);
}
