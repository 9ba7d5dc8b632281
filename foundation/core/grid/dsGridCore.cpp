/*
 * Holds a grid's model: cell texts stored per data column and data row, row and column display
 * orders, a tick column, row selection, sorting and cached column totals, and tells a view about
 * changes through notification hooks. Data rows and data columns are numbered from 1;
 * FDisplayToData and FDataToDisplay translate between a row's data number and its place on screen,
 * and FColDisplayToData does the same for columns. Data column 1 is the tick column, holding ticks
 * as text with "1" meaning ticked, while column 0 has a column entry and an empty cell vector.
 * Structural changes run inside TBatch brackets, during which row and selection notices are
 * dropped and column, total and scroll notices are held until the outermost bracket closes.
 * FillData loads a ResultTable into the cell store, which sorting, ticking and totals then read.
 */
#include "dsGridCore.h"

#include "UdsDateUtils.h"
#include "UdsErrors.h"
#include "UdsMath.h"
#include "UdsResultTable.h"
#include "UdsStrUtils.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Texts the tick column holds for a ticked and an unticked row; FillDataRow writes the unticked
// one into every filled row.
const QString CheckedText = QStringLiteral("1");
const QString UncheckedText = QStringLiteral("0");

// Trimming allocates; most cells have nothing to trim.
QString TrimmedCell(const QString &Text)
{
    // Returns the text unchanged when it is empty or both ends are above the space character, so
    // only cells with a leading or trailing space or control character reach TdsStrUtils::Trim.
    if (Text.isEmpty() || (Text.front() > QChar(0x20) && Text.back() > QChar(0x20)))
        return Text;
    return TdsStrUtils::Trim(Text);
}

// Already "yyyy-mm-dd": parsing and formatting again would give the same text, at a cost
// that dominates a large fill.
bool IsFormattedDate(const QString &Text)
{
    // Accepts exactly ten characters with dashes at indexes 4 and 7 and ASCII digits elsewhere;
    // QDate::isValid then rejects combinations such as month 13 or day 0, which go through the
    // full parse in FillDataRow.
    if (Text.size() != 10 || Text[4] != QLatin1Char('-') || Text[7] != QLatin1Char('-'))
        return false;
    int Parts[3] = {0, 0, 0};
    // Part moves to the next number at each dash, so four, two and two digits fill year, month and
    // day.
    for (qsizetype Index = 0, Part = 0; Index < 10; ++Index) {
        const char16_t C = Text[Index].unicode();
        if (Index == 4 || Index == 7) {
            ++Part;
            continue;
        }
        if (C < u'0' || C > u'9')
            return false;
        Parts[Part] = Parts[Part] * 10 + (C - u'0');
    }
    return QDate::isValid(Parts[0], Parts[1], Parts[2]);
}

bool CellNumber(const QString &Text, double &Value)
{
    // A cell is a number only if its trimmed text parses and the result is not NaN, so sorting and
    // totals treat a NaN cell like any other non-number.
    return TdsMath::TryStrToFloat(TrimmedCell(Text), Value) && !std::isnan(Value);
}

// The C locale collates by code point, letter case included; a program that speaks
// Chinese then sorts as a Chinese desktop would.
QCollator TextCollator()
{
    const QLocale Locale;
    QCollator Collator{Locale.language() == QLocale::C ? QLocale(QLocale::Chinese, QLocale::China) : Locale};
    // Case is ignored in every locale; a new collator is built on each call, once per
    // SortByColumn.
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    return Collator;
}

bool IsBlank(const QString &Text)
{
    // Whitespace-only text counts as blank, so SortByColumn groups it with empty cells.
    return TrimmedCell(Text).isEmpty();
}

} // namespace

// Brackets a structural change so that a view hears one begin and one end.
class TdsGridCore::TBatch
{
public:
    // Going through OpenBatch and CloseBatch lets brackets nest: only the outermost pair reaches
    // BeginChange and EndChange, and the destructor closes even when the bracketed code throws.
    TBatch(TdsGridCore &Grid, TdsGridChange Kind) : FGrid(Grid) { FGrid.OpenBatch(Kind); }
    ~TBatch() { FGrid.CloseBatch(); }
    // Copying is forbidden so each open is matched by exactly one close.
    TBatch(const TBatch &) = delete;
    TBatch &operator=(const TBatch &) = delete;

private:
    TdsGridCore &FGrid;
};

TdsGridCore::TdsGridCore()
{
    // Starts with two column entries and two cell vectors: entry 0, whose widths are set here, and
    // entry 1, the tick column, hidden at a fixed width of 28.
    FColumns.resize(2);
    FCells.resize(2);
    FColDisplayToData = {0, 1};
    FColumns[0].MinWidth = 20;
    FColumns[0].MaxWidth = 60;
    FColumns[0].Width = 36;
    TdsGridColumn &Check = FColumns[1];
    Check.Heading = QStringLiteral(" ");
    Check.ControlType = ctCheck;
    Check.Width = Check.MinWidth = Check.MaxWidth = 28;
    Check.Visible = false;
    // Two summary slots per column entry, all rows and ticked rows, laid out as
    // InvalidateSummaries and Summary index them.
    FSummaryCache.resize(FColumns.size() * 2);
    ApplyGridMode();
}

TdsGridCore::~TdsGridCore() = default;

// ---------------------------------------------------------------------------
// Notifications

void TdsGridCore::OpenBatch(TdsGridChange Kind)
{
    // Only the step up from depth 0 starts a change, so nested brackets report one BeginChange
    // with the outermost Kind.
    if (FBatchDepth++ == 0)
        BeginChange(Kind);
}

void TdsGridCore::CloseBatch()
{
    // An unmatched close is ignored, and inner closes only lower the depth.
    if (FBatchDepth == 0 || --FBatchDepth > 0)
        return;
    EndChange();
    // A view may lay out columns only for a shape its model has announced.
    if (std::exchange(FColumnsPending, false))
        ColumnsLayoutChanged();
    // Each deferred notice fires once however often it was requested inside the bracket.
    if (std::exchange(FTotalsPending, false))
        TotalsChanged();
    // A deferred scroll is dropped when no row is current once the bracket ends.
    if (std::exchange(FScrollPending, false) && FCurrentDataRow > 0)
        ScrollToRow(FCurrentDataRow);
}

void TdsGridCore::BeginUpdate()
{
    // Callers pair BeginUpdate with EndUpdate; it nests with the internal TBatch brackets as a
    // reset.
    OpenBatch(gcReset);
}

void TdsGridCore::EndUpdate()
{
    CloseBatch();
}

void TdsGridCore::NotifyRow(int DataRow)
{
    // Inside a bracket row notices are dropped, not kept: CloseBatch replays only columns, totals
    // and scroll.
    if (FBatchDepth == 0)
        RowChanged(DataRow);
}

void TdsGridCore::NotifySelection()
{
    if (FBatchDepth == 0)
        SelectionChanged();
}

void TdsGridCore::NotifyColumns()
{
    // Outside a bracket the view hears at once; inside, a flag defers the notice to CloseBatch.
    if (FBatchDepth == 0)
        ColumnsLayoutChanged();
    else
        FColumnsPending = true;
}

void TdsGridCore::NotifyTotals()
{
    if (FBatchDepth == 0)
        TotalsChanged();
    else
        FTotalsPending = true;
}

// Brings the current row into view.
void TdsGridCore::NotifyScroll()
{
    if (FBatchDepth == 0)
        ScrollToRow(FCurrentDataRow);
    else
        FScrollPending = true;
}

// ---------------------------------------------------------------------------
// Shape

void TdsGridCore::SetRows(int Count)
{
    // Negative counts mean zero; an unchanged count sends no notice.
    Count = std::max(Count, 0);
    if (Count == FRows)
        return;
    TBatch Batch(*this, gcReset);
    // Shrinking removes the rows with the highest data numbers through RemoveRows, which keeps the
    // display maps and the current row consistent; its own bracket nests inside this one.
    if (Count < FRows) {
        std::vector<char> Remove(size_t(FRows), 0);
        std::fill(Remove.begin() + Count, Remove.end(), 1);
        RemoveRows(Remove);
        return;
    }
    // FCells[0] is skipped: column 0 holds no cells.
    for (auto &Cells : FCells)
        if (&Cells != &FCells[0])
            Cells.resize(size_t(Count));
    FReadOnly.resize(size_t(Count), 0);
    FSelected.resize(size_t(Count), 0);
    // New data rows go after all existing ones in display order, so row n lands at position n and
    // the same number enters both maps; growing from 3 to 5 appends 4 and 5 to each.
    for (int Row = FRows + 1; Row <= Count; ++Row) {
        FDisplayToData.push_back(Row);
        FDataToDisplay.push_back(Row);
    }
    FRows = Count;
    InvalidateSummaries(0);
}

void TdsGridCore::RemoveRows(const std::vector<char> &Remove)
{
    TBatch Batch(*this, gcReset);
    // Remove has one flag per data row, indexed by data row minus 1, and must have FRows entries.
    // NewNumber maps each old row to its new number, or 0 when removed: removing rows 2 and 4 of 5
    // gives 1→1, 3→2, 5→3.
    std::vector<int> NewNumber(size_t(FRows) + 1, 0);
    int Kept = 0;
    for (int Row = 1; Row <= FRows; ++Row)
        if (!Remove[size_t(Row - 1)])
            NewNumber[size_t(Row)] = ++Kept;
    // Shifts kept entries down in data order and truncates; every per-row vector goes through it
    // so all stay aligned.
    auto Compact = [&](auto &Values) {
        size_t Out = 0;
        for (size_t In = 0; In < size_t(FRows); ++In)
            if (!Remove[In])
                Values[Out++] = std::move(Values[In]);
        Values.resize(Out);
    };
    for (size_t Column = 1; Column < FCells.size(); ++Column)
        Compact(FCells[Column]);
    Compact(FReadOnly);
    Compact(FSelected);
    std::vector<int> Order;
    Order.reserve(size_t(Kept));
    // Kept rows keep their previous display order under their new numbers, and FDataToDisplay is
    // rebuilt from that order.
    for (int Data : FDisplayToData)
        if (NewNumber[size_t(Data)] > 0)
            Order.push_back(NewNumber[size_t(Data)]);
    FDisplayToData = std::move(Order);
    FDataToDisplay.assign(size_t(Kept), 0);
    for (size_t Position = 0; Position < FDisplayToData.size(); ++Position)
        FDataToDisplay[size_t(FDisplayToData[Position] - 1)] = int(Position) + 1;
    FRows = Kept;
    // A surviving current row follows its renumbering; a removed one becomes the same number
    // capped at the new row count, or 0 when no rows remain.
    if (FCurrentDataRow > 0) {
        const int Renumbered = NewNumber[size_t(FCurrentDataRow)];
        FCurrentDataRow = Renumbered > 0 ? Renumbered : std::min(FCurrentDataRow, FRows);
    }
    InvalidateSummaries(0);
    NotifyTotals();
}

void TdsGridCore::SetCols(int Count)
{
    // At least one column, the tick column, always remains.
    Count = std::max(Count, 1);
    if (Count == Cols())
        return;
    TBatch Batch(*this, gcReset);
    const int Old = Cols();
    // Both vectors keep one entry more than the count, slot 0 being column 0.
    FColumns.resize(size_t(Count) + 1);
    FCells.resize(size_t(Count) + 1);
    // Only added columns get cells, sized to the current rows; shrinking drops whole trailing
    // columns.
    for (int Column = Old + 1; Column <= Count; ++Column)
        FCells[size_t(Column)].resize(size_t(FRows));
    // Dropped columns leave the display order and added ones append at its end; column 0 is never
    // dropped because 0 never exceeds Count.
    std::erase_if(FColDisplayToData, [Count](int Data) { return Data > Count; });
    for (int Column = Old + 1; Column <= Count; ++Column)
        FColDisplayToData.push_back(Column);
    if (FCurrentDataCol > Count)
        FCurrentDataCol = 0;
    // Every summary slot is cleared and resized, since a column index may now name a different
    // column.
    FSummaryCache.assign(FColumns.size() * 2, std::nullopt);
    NotifyColumns();
}

int TdsGridCore::AddColumn(const QString &FieldName, const QString &Heading, int Width, TdsDataType DataType)
{
    // The bracket holds the layout notice from SetCols until the new column's name, heading, width
    // and type are set, so the view lays it out complete. Returns the new column's data number.
    TBatch Batch(*this, gcReset);
    SetCols(Cols() + 1);
    TdsGridColumn &Column = FColumns.back();
    Column.FieldName = FieldName;
    Column.Heading = Heading;
    Column.Width = Width;
    Column.DataType = DataType;
    return Cols();
}

void TdsGridCore::ColumnsChanged()
{
    // A column's settings may change how it is totalled, so all summaries go and both columns and
    // totals are announced.
    InvalidateSummaries(0);
    NotifyColumns();
    NotifyTotals();
}

void TdsGridCore::SetColVisible(int DataCol, bool Visible)
{
    // Unknown columns and unchanged visibility are ignored.
    if (!ValidCol(DataCol) || Col(DataCol).Visible == Visible)
        return;
    Col(DataCol).Visible = Visible;
    ColumnsChanged();
}

int TdsGridCore::DisplayColOf(int DataCol) const
{
    // Returns the index in FColDisplayToData, which is the display position since column 0 holds
    // index 0; -1 when the column is not in the order.
    const auto Found = std::find(FColDisplayToData.begin(), FColDisplayToData.end(), DataCol);
    return Found == FColDisplayToData.end() ? -1 : int(Found - FColDisplayToData.begin());
}

void TdsGridCore::SetDisplayCol(int DataCol, int DisplayCol)
{
    const int Current = DisplayColOf(DataCol);
    if (!ValidCol(DataCol) || Current < 0)
        return;
    // Positions are clamped to 1..Cols(), so position 0 stays with column 0.
    DisplayCol = std::clamp(DisplayCol, 1, Cols());
    if (DisplayCol == Current)
        return;
    // Erasing first and inserting at the target index leaves the column exactly there: moving
    // column 3 to position 1 in {0,1,2,3} gives {0,1,2}, then {0,3,1,2}.
    FColDisplayToData.erase(FColDisplayToData.begin() + Current);
    FColDisplayToData.insert(FColDisplayToData.begin() + DisplayCol, DataCol);
    NotifyColumns();
}

// ---------------------------------------------------------------------------
// Cells, current cell, selection

const QString &TdsGridCore::Cell(int DataCol, int DataRow) const
{
    // Out-of-range coordinates read a shared empty string; otherwise the reference points into the
    // cell store and is invalidated when rows or columns are resized.
    static const QString Empty;
    if (!ValidCol(DataCol) || !ValidRow(DataRow))
        return Empty;
    return FCells[size_t(DataCol)][size_t(DataRow - 1)];
}

void TdsGridCore::SetCell(int DataCol, int DataRow, const QString &Text)
{
    if (!ValidCol(DataCol) || !ValidRow(DataRow))
        return;
    FCells[size_t(DataCol)][size_t(DataRow - 1)] = Text;
    // Only this column's summaries are cleared; a write to column 1 also clears every ticked-rows
    // slot.
    InvalidateSummaries(DataCol);
    NotifyRow(DataRow);
}

void TdsGridCore::WriteCheck(int DataRow, const QString &Text)
{
    // Going through SetCell makes tick changes clear the ticked-row summaries and notify the row.
    SetCell(1, DataRow, Text);
}

bool TdsGridCore::RowReadOnly(int DataRow) const
{
    // Out-of-range rows read as writable.
    return ValidRow(DataRow) && FReadOnly[size_t(DataRow - 1)];
}

void TdsGridCore::SetRowReadOnly(int DataRow, bool ReadOnly)
{
    if (ValidRow(DataRow))
        FReadOnly[size_t(DataRow - 1)] = ReadOnly;
}

void TdsGridCore::SetCurrentDataRow(int DataRow)
{
    // An invalid row clears the current row to 0; a selection notice is sent only on change.
    DataRow = ValidRow(DataRow) ? DataRow : 0;
    if (DataRow == FCurrentDataRow)
        return;
    FCurrentDataRow = DataRow;
    NotifySelection();
}

void TdsGridCore::SetCurrentDataCol(int DataCol)
{
    // No notice is sent; invalid columns become 0.
    FCurrentDataCol = ValidCol(DataCol) ? DataCol : 0;
}

void TdsGridCore::SelectDisplayRows(int FromDisplayRow, int ToDisplayRow, bool Select)
{
    // Ignored when row selection is off. The range is in display positions, clamped to 1..FRows;
    // an empty range still sends a selection notice.
    if (FRowSelectMode == rsNone)
        return;
    FromDisplayRow = std::max(FromDisplayRow, 1);
    ToDisplayRow = std::min(ToDisplayRow, FRows);
    for (int Position = FromDisplayRow; Position <= ToDisplayRow; ++Position)
        FSelected[size_t(DataRowAt(Position) - 1)] = Select;
    NotifySelection();
}

void TdsGridCore::SetRowSelected(int DataRow, bool Selected)
{
    if (FRowSelectMode == rsNone || !ValidRow(DataRow))
        return;
    FSelected[size_t(DataRow - 1)] = Selected;
    NotifySelection();
}

bool TdsGridCore::RowSelected(int DataRow) const
{
    return ValidRow(DataRow) && FSelected[size_t(DataRow - 1)];
}

QList<int> TdsGridCore::SelectedDisplayRows() const
{
    QList<int> Result;
    // Returns display positions, not data rows, in display order.
    for (int Position = 1; Position <= FRows; ++Position)
        if (FSelected[size_t(DataRowAt(Position) - 1)])
            Result.append(Position);
    return Result;
}

// ---------------------------------------------------------------------------
// Mode

void TdsGridCore::ApplyGridMode()
{
    // Set around the mode change so DoSelectChanged does not reach OnSelectChanged meanwhile.
    FCreatingWnd = true;
    // Only gmxView gives single-row selection; any other mode turns selection off and clears every
    // flag.
    FRowSelectMode = FGridModeEx == gmxView ? rsSingle : rsNone;
    if (FRowSelectMode == rsNone)
        std::fill(FSelected.begin(), FSelected.end(), 0);
    else if (FRows > 0)
        SelectDisplayRows(1, 1, true);
    ModeChanged();
    FCreatingWnd = false;
}

void TdsGridCore::SetGridModeEx(TGridModeEx Mode)
{
    if (Mode == FGridModeEx)
        return;
    FGridModeEx = Mode;
    ApplyGridMode();
}

void TdsGridCore::SetCheckColumnVisible(bool Visible)
{
    // The tick column is data column 1, so its visibility goes through SetColVisible and
    // invalidates all summaries.
    SetColVisible(1, Visible);
}

// ---------------------------------------------------------------------------
// Filling

int TdsGridCore::FieldIndexByName(const ResultTable &DataSet, const QString &FieldName)
{
    // A blank or whitespace-only name maps to -1, no field, without asking the data set.
    if (TdsStrUtils::Trim(FieldName).isEmpty())
        return -1;
    return DataSet.FieldIndex(FieldName);
}

void TdsGridCore::MapColumnsToFields(const ResultTable &DataSet)
{
    // A data set without fields leaves the previous mappings in place.
    if (DataSet.FieldCount() == 0)
        return;
    // Column 1, the tick column, never maps to a field.
    for (int Column = 2; Column <= Cols(); ++Column)
        Col(Column).DataFieldIndex = FieldIndexByName(DataSet, Col(Column).FieldName);
}

void TdsGridCore::FillDataRow(const ResultTable &DataSet, int Record, int DataRow)
{
    // Record is 0-based in the data set and DataRow 1-based in the grid; either out of range
    // writes nothing.
    if (!ValidRow(DataRow) || Record < 0 || Record >= DataSet.RecordCount())
        return;
    const size_t Row = size_t(DataRow - 1);
    // Filling a row unticks it.
    FCells[1][Row] = UncheckedText;
    for (int Column = 2; Column <= Cols(); ++Column) {
        // Cells are written straight into FCells rather than through SetCell, so a row costs one
        // summary invalidation and one row notice instead of one per cell.
        const TdsGridColumn &Definition = FColumns[size_t(Column)];
        const int Field = Definition.DataFieldIndex;
        QString Text;
        // A column with no mapped field, or an index beyond the data set's fields, gets empty
        // text.
        if (Field >= 0 && Field < DataSet.FieldCount()) {
            Text = DataSet.Text(Record, Field);
            // Only string columns keep surrounding whitespace.
            if (Definition.DataType != dyString)
                Text = TrimmedCell(Text);
            QDate Date;
            // Date text is normalized by TdsDateUtils unless it already passes IsFormattedDate;
            // text that does not parse is kept as read.
            if (Definition.DataType == dyDate && !Text.isEmpty() && !IsFormattedDate(Text)
                && TdsDateUtils::TryParseDate(Text, Date))
                Text = TdsDateUtils::FormatDate(Date);
        }
        FCells[size_t(Column)][Row] = std::move(Text);
    }
    InvalidateSummaries(0);
    NotifyRow(DataRow);
    if (OnDataRowFilled)
        OnDataRowFilled(DataRow);
}

void TdsGridCore::FillData(const ResultTable &DataSet, int Row)
{
    if (DataSet.FieldCount() == 0)
        return;
    MapColumnsToFields(DataSet);
    // Holds FFilling true for the load and clears it on every way out of the block, exceptions
    // included.
    struct TFillingFlag
    {
        bool &Flag;
        explicit TFillingFlag(bool &F) : Flag(F) { Flag = true; }
        ~TFillingFlag() { Flag = false; }
    };
    {
        // The bracket below is declared later, so it closes first: EndChange and the deferred
        // notices run while FFilling is still true.
        TFillingFlag Filling(FFilling);
        // A positive Row reloads grid row Row from record Row - 1 without changing the row count;
        // sort arrows are cleared since new values may break the shown order.
        if (Row > 0) {
            // A record or grid row that does not exist is not written.
            if (Row <= DataSet.RecordCount())
                FillDataRow(DataSet, Row - 1, Row);
            ClearSortPictures(0);
        } else {
            TBatch Batch(*this, gcReset);
            // Shrinking to 0 first discards every old cell, tick, read-only and selection flag, so
            // the regrown rows start empty.
            SetRows(0);
            SetRows(DataSet.RecordCount());
            for (int Record = 0; Record < DataSet.RecordCount(); ++Record)
                FillDataRow(DataSet, Record, Record + 1);
            ClearSortPictures(0);
            // Set directly: a selection notice would be dropped by the open bracket anyway.
            FCurrentDataRow = FRows > 0 ? 1 : 0;
            if (FRows > 0)
                SelectDisplayRows(1, 1, true);
        }
    }
    // OnSelectChanged is reached once, after filling, as a non-user row selection.
    if (FRows > 0)
        DoSelectChanged(stRowSelect, false);
    NotifyTotals();
    if (AfterDataFilled)
        AfterDataFilled();
}

// ---------------------------------------------------------------------------
// Cell access and locating

int TdsGridCore::ColumnByFieldName(const QString &FieldName) const
{
    // An empty name means the current column, which may be 0; Cell then reads empty text.
    if (FieldName.isEmpty())
        return FCurrentDataCol;
    // Names match case-insensitively and the lowest matching column wins; column 1 is searched
    // too.
    for (int Column = 1; Column <= Cols(); ++Column)
        if (Col(Column).FieldName.compare(FieldName, Qt::CaseInsensitive) == 0)
            return Column;
    // An unknown name throws rather than returning 0, so every name-based accessor below can throw
    // EdsError.
    throw EdsError(QStringLiteral("Unknown field name '%1'").arg(FieldName));
}

QString TdsGridCore::GetCellText(int DataRow, const QString &FieldName) const
{
    return Cell(ColumnByFieldName(FieldName), DataRow);
}

void TdsGridCore::SetCellText(int DataRow, const QString &FieldName, const QString &Text)
{
    SetCell(ColumnByFieldName(FieldName), DataRow, Text);
}

QString TdsGridCore::GetCurrentCellText(const QString &FieldName) const
{
    return GetCellText(FCurrentDataRow, FieldName);
}

int TdsGridCore::LocateRow(const QString &FieldName1, const QString &Value1, const QString &FieldName2,
                           const QString &Value2)
{
    // Here an empty name drops that condition, unlike ColumnByFieldName where it means the current
    // column; with both names empty the first display row matches.
    const int Column1 = FieldName1.isEmpty() ? -1 : ColumnByFieldName(FieldName1);
    const int Column2 = FieldName2.isEmpty() ? -1 : ColumnByFieldName(FieldName2);
    for (int Position = 1; Position <= FRows; ++Position) {
        const int Row = DataRowAt(Position);
        // Rows are tried in display order with exact, case-sensitive equality; the first match
        // becomes current and the only selected row. Returns its data row, or 0 with the current
        // row unchanged.
        if ((Column1 < 0 || Cell(Column1, Row) == Value1) && (Column2 < 0 || Cell(Column2, Row) == Value2)) {
            GoToDisplayRow(Position);
            return Row;
        }
    }
    return 0;
}

int TdsGridCore::GoToDisplayRow(int DisplayRow)
{
    // An empty grid returns 0 and changes nothing; otherwise the position is clamped, so 0 goes to
    // the first row and anything past the end to the last.
    if (FRows == 0)
        return 0;
    DisplayRow = std::clamp(DisplayRow, 1, FRows);
    const int Row = DataRowAt(DisplayRow);
    SetCurrentDataRow(Row);
    NotifyScroll();
    // Clearing all flags before selecting the target leaves it the only selected row; both steps
    // do nothing when selection is off.
    SelectDisplayRows(1, FRows, false);
    SelectDisplayRows(DisplayRow, DisplayRow, true);
    return Row;
}

int TdsGridCore::LocateRowOrGoTo(const QString &FieldName, const QString &Value, int DisplayRow)
{
    const int Row = LocateRow(FieldName, Value);
    // Returns the data row made current, or 0 on an empty grid.
    return Row > 0 ? Row : GoToDisplayRow(DisplayRow);
}

int ColumnByHeading(const TdsGridCore &Grid, const QString &Heading)
{
    // Starts at column 2, skipping the tick column; headings match exactly and 0 means not found.
    for (int Column = 2; Column <= Grid.Cols(); ++Column)
        if (Grid.Col(Column).Heading == Heading)
            return Column;
    return 0;
}

// ---------------------------------------------------------------------------
// Ticks

bool IsCheckedText(const QString &Text)
{
    // Wider than IsRowChecked: "True" also counts as ticked.
    return Text == CheckedText || Text == QLatin1String("True");
}

const QStringList &TdsGridCore::GetCheckedRows()
{
    // Rebuilt on every call and returned by reference, so the next call changes it. Any text but
    // "0" counts as ticked, including the empty tick of a row added by SetRows and never filled;
    // rows are listed by data number in display order.
    FCheckedRows.clear();
    for (int Position = 1; Position <= FRows; ++Position) {
        const int Row = DataRowAt(Position);
        if (Cell(1, Row) != UncheckedText)
            FCheckedRows.append(QString::number(Row));
    }
    return FCheckedRows;
}

QList<int> TdsGridCore::OutputDataRows()
{
    QList<int> Rows;
    // With the tick column shown only ticked rows are output; otherwise every row in display
    // order.
    if (CheckColumnVisible()) {
        for (const QString &Row : GetCheckedRows())
            Rows.append(Row.toInt());
    } else {
        Rows.reserve(FRows);
        for (int DisplayRow = 1; DisplayRow <= FRows; ++DisplayRow)
            Rows.append(DataRowAt(DisplayRow));
    }
    return Rows;
}

bool TdsGridCore::IsRowChecked(int DataRow) const
{
    // Strict test: only "1" is ticked; "True" or empty text is not.
    return Cell(1, DataRow) == CheckedText;
}

void TdsGridCore::CheckRows(int Mode)
{
    // Mode 0 ticks all, 1 unticks all, 2 inverts; other values are ignored.
    if (Mode < 0 || Mode > 2)
        return;
    TBatch Batch(*this, gcCells);
    // Rows go in data order; read-only rows keep their tick, and the bracket drops each row
    // notice.
    for (int Row = 1; Row <= FRows; ++Row) {
        if (RowReadOnly(Row))
            continue;
        // Inversion ticks only rows reading "0": "1", "True" and empty text all become "0".
        const bool Tick = Mode == 0 || (Mode == 2 && Cell(1, Row) == UncheckedText);
        WriteCheck(Row, Tick ? CheckedText : UncheckedText);
        // Fires for every writable row, also when its tick did not change.
        if (OnDataRowChecked)
            OnDataRowChecked(Row, Tick);
    }
}

void TdsGridCore::CheckRange(int FromRow, int ToRow, bool ClearOthers)
{
    // FromRow and ToRow are inclusive display positions; a reversed range ticks nothing.
    TBatch Batch(*this, gcCells);
    for (int Position = 1; Position <= FRows; ++Position) {
        const int Row = DataRowAt(Position);
        if (RowReadOnly(Row))
            continue;
        if (FromRow <= Position && Position <= ToRow) {
            WriteCheck(Row, CheckedText);
            if (OnDataRowChecked)
                OnDataRowChecked(Row, true);
        } else if (ClearOthers) {
            // Unticking reports only rows that were not already "0", while ticking reports every
            // row in the range.
            const bool WasUnticked = Cell(1, Row) == UncheckedText;
            WriteCheck(Row, UncheckedText);
            if (!WasUnticked && OnDataRowChecked)
                OnDataRowChecked(Row, false);
        }
    }
}

// ---------------------------------------------------------------------------
// Mouse rules

void TdsGridCore::ClickCell(int DataColDown, int DataRowDown, int DataColUp, int DataRowUp)
{
    // All four coordinates 0 opens the options dialog when GridOptionEnabled is set.
    if (DataColDown == 0 && DataRowDown == 0 && DataColUp == 0 && DataRowUp == 0) {
        if (GridOptionEnabled)
            ShowOptionsDialog();
    } else if (ValidCol(DataColDown) && ValidRow(DataRowDown) && Col(DataColDown).ControlType == ctCheck
               && !RowReadOnly(DataRowDown)) {
        const TdsGridColumn &Column = Col(DataColDown);
        const QString &Old = Cell(DataColDown, DataRowDown);
        // With CheckBoxValues exactly "1|0" the value toggles between "1" and "0", any text but
        // "1" becoming "1"; otherwise between "True" and "False", any text but "True" becoming
        // "True".
        const QString New = Column.CheckBoxValues == QLatin1String("1|0")
            ? (Old == CheckedText ? UncheckedText : CheckedText)
            : (Old == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
        // The tick column follows CheckRowMode and ignores the column's ReadOnly; other check
        // columns honor it.
        if (DataColDown == 1) {
            switch (CheckRowMode) {
            case crmMulti:
                WriteCheck(DataRowDown, New);
                if (OnDataRowChecked)
                    OnDataRowChecked(DataRowDown, New == CheckedText);
                break;
            case crmSingle:
                // Unticks every writable row, reporting each, then ticks the clicked row whatever
                // its old value without a report, so clicking a ticked row leaves it ticked.
                CheckRows(1);
                WriteCheck(DataRowDown, CheckedText);
                break;
            case crmNone:
                break;
            }
        } else if (!Column.ReadOnly) {
            SetCell(DataColDown, DataRowDown, New);
            if (OnDataCellChecked)
                OnDataCellChecked(DataRowDown, DataColDown, IsCheckedText(New));
        }
    }
    // Hears every click, including the all-zero one and clicks that changed nothing; the up
    // coordinates are only passed on.
    if (OnClickCell)
        OnClickCell(DataColDown, DataRowDown, DataColUp, DataRowUp);
}

void TdsGridCore::RightButtonDown(int DataCol, int DataRow)
{
    // Acts only on a right press over a valid row of the shown tick column, whatever CheckRowMode
    // is.
    if (!CheckColumnVisible() || DataCol != 1 || !ValidRow(DataRow))
        return;
    // The clicked row's strict state decides one value for all: a row reading "1" turns every
    // selected row and itself to "0", anything else turns them to "1". No OnDataRowChecked is
    // sent.
    const QString New = Cell(1, DataRow) == CheckedText ? UncheckedText : CheckedText;
    TBatch Batch(*this, gcCells);
    for (int Position : SelectedDisplayRows()) {
        const int Row = DataRowAt(Position);
        if (!RowReadOnly(Row))
            WriteCheck(Row, New);
    }
    // The clicked row is written even when not selected; read-only rows are skipped.
    if (!RowReadOnly(DataRow))
        WriteCheck(DataRow, New);
}

void TdsGridCore::HeadingClick(int DataCol)
{
    // The tick heading opens the tick dialog; any other valid heading toggles its sort, blanks
    // first when ascending.
    if (DataCol == 1)
        ShowCheckDialog();
    else if (ValidCol(DataCol))
        SortByColumn(DataCol, 2, false);
    // Hears every heading click, also for invalid columns.
    if (OnHeadingClick)
        OnHeadingClick(DataCol);
}

void TdsGridCore::ShowCheckDialog()
{
    // The hook gets the row range 1..FRows; an empty result changes nothing.
    if (!CheckColumnVisible() || FRows == 0 || CheckRowMode != crmMulti || !CheckDialogHook)
        return;
    const std::optional<TdsCheckChoice> Choice = CheckDialogHook(1, FRows);
    if (!Choice)
        return;
    // Mode 3 ticks the chosen display range and unticks the rest; other modes go to CheckRows,
    // which ignores values outside 0..2.
    if (Choice->CheckMode == 3)
        CheckRange(Choice->RangeBegin, Choice->RangeEnd, true);
    else
        CheckRows(Choice->CheckMode);
}

void TdsGridCore::ShowOptionsDialog()
{
    if (OptionsDialogHook)
        OptionsDialogHook();
}

void TdsGridCore::DoSelectChanged(TdsSelectType SelectType, bool ByUser)
{
    // Selection colors are refreshed even while the callback is held back during window creation
    // or filling.
    if (SelectType == stRowSelect)
        UpdateSelectionColors();
    if (!FCreatingWnd && !FFilling && OnSelectChanged)
        OnSelectChanged(SelectType, ByUser);
}

// ---------------------------------------------------------------------------
// Sorting

bool TdsGridCore::IsNumericColumn(int DataCol) const
{
    return ValidCol(DataCol) && Col(DataCol).IsNumeric();
}

void TdsGridCore::ClearSortPictures(int ExceptCol)
{
    bool Changed = false;
    // Column 1 is never touched and ExceptCol 0 clears every arrow; a notice is sent only if an
    // arrow changed.
    for (int Column = 2; Column <= Cols(); ++Column)
        if (Column != ExceptCol && Col(Column).SortPicture != spNone) {
            Col(Column).SortPicture = spNone;
            Changed = true;
        }
    if (Changed)
        NotifyColumns();
}

void TdsGridCore::SortByColumn(int DataCol, int Direction, bool EmptyLast)
{
    if (FRows == 0 || !ValidCol(DataCol))
        return;
    TdsGridColumn &Column = Col(DataCol);
    // Direction 0 sorts up and 1 down; any other value turns an up arrow down and anything else
    // up, so a first click sorts ascending.
    Column.SortPicture = Direction == 0 ? spUp : Direction == 1 ? spDown : Column.SortPicture == spUp ? spDown : spUp;
    ClearSortPictures(DataCol);
    // Sent unconditionally because this column's arrow may have changed when no other did.
    NotifyColumns();
    const bool Descending = Column.SortPicture == spDown;

    struct TBusy
    {
        TdsGridCore &Grid;
        explicit TBusy(TdsGridCore &G) : Grid(G) { Grid.SetBusyCursor(true); }
        ~TBusy() { Grid.SetBusyCursor(false); }
    } Busy(*this);

    // Keys are built once, one cell read per row; rows with equal keys keep their order.
    const std::vector<QString> &Cells = FCells[size_t(DataCol)];
    std::vector<int> Blanks;
    std::vector<int> Values;
    Values.reserve(size_t(FRows));
    // Rows are split in current display order, so the stable sorts keep ties, blanks and
    // non-numbers in their shown order.
    for (int Data : FDisplayToData)
        (IsBlank(Cells[size_t(Data - 1)]) ? Blanks : Values).push_back(Data);

    if (IsNumericColumn(DataCol)) {
        // A text that is no number goes after every number.
        struct TKey
        {
            bool NotNumber;
            double Value;
        };
        std::vector<TKey> Keys(size_t(FRows) + 1);
        for (int Data : Values) {
            double Value = 0;
            const bool Number = CellNumber(Cells[size_t(Data - 1)], Value);
            Keys[size_t(Data)] = {!Number, Number ? Value : 0};
        }
        // Numbers sort before non-numbers in both directions: ascending "3", "x", "1" gives 1, 3,
        // x; descending gives 3, 1, x.
        std::stable_sort(Values.begin(), Values.end(), [&](int A, int B) {
            const TKey &KA = Keys[size_t(A)];
            const TKey &KB = Keys[size_t(B)];
            if (KA.NotNumber != KB.NotNumber)
                return KB.NotNumber;
            if (KA.NotNumber)
                return false;
            return Descending ? KA.Value > KB.Value : KA.Value < KB.Value;
        });
    } else {
        const QCollator Collator = TextCollator();
        std::vector<std::optional<QCollatorSortKey>> Keys(size_t(FRows) + 1);
        for (int Data : Values)
            Keys[size_t(Data)].emplace(Collator.sortKey(Cells[size_t(Data - 1)]));
        // Descending flips only the comparison, so equal keys stay in shown order either way.
        std::stable_sort(Values.begin(), Values.end(), [&](int A, int B) {
            const int Order = Keys[size_t(A)]->compare(*Keys[size_t(B)]);
            return Descending ? Order > 0 : Order < 0;
        });
    }

    {
        TBatch Batch(*this, gcLayout);
        std::vector<int> Order;
        Order.reserve(size_t(FRows));
        // Blanks go first only for an ascending sort with EmptyLast false; descending always puts
        // them last.
        const bool BlanksFirst = !Descending && !EmptyLast;
        if (BlanksFirst)
            Order.insert(Order.end(), Blanks.begin(), Blanks.end());
        Order.insert(Order.end(), Values.begin(), Values.end());
        if (!BlanksFirst)
            Order.insert(Order.end(), Blanks.begin(), Blanks.end());
        FDisplayToData = std::move(Order);
        for (size_t Position = 0; Position < FDisplayToData.size(); ++Position)
            FDataToDisplay[size_t(FDisplayToData[Position] - 1)] = int(Position) + 1;
        // The top row becomes current and the only selected row; with selection off the flags are
        // just cleared.
        FCurrentDataRow = DataRowAt(1);
        std::fill(FSelected.begin(), FSelected.end(), 0);
        SelectDisplayRows(1, 1, true);
    }
    // Sent after the bracket, since selection notices inside it are dropped.
    NotifySelection();
    if (OnDataSorted)
        OnDataSorted();
}

// ---------------------------------------------------------------------------
// Sums and totals

double TdsGridCore::SumColumn(const QString &FieldName, int Digits, bool CheckedOnly) const
{
    const int Column = ColumnByFieldName(FieldName);
    // Unknown names throw from ColumnByFieldName, non-numeric columns here.
    if (!IsNumericColumn(Column))
        throw EdsError(QStringLiteral("字段类型必须是数值型！"));
    double Sum = 0;
    for (int Row = 1; Row <= FRows; ++Row) {
        // Rows go in data order; with CheckedOnly only rows reading exactly "1" count, and a
        // non-number adds 0.
        if (CheckedOnly && !IsRowChecked(Row))
            continue;
        double Value = 0;
        if (!CellNumber(Cell(Column, Row), Value))
            Value = 0;
        // Each cell is rounded before adding, so the result is a sum of rounded values; a negative
        // Digits adds values as parsed.
        if (Digits >= 0)
            Value = TdsMath::RoundDecimal(Value, Digits);
        Sum += Value;
    }
    return Sum;
}

double TdsGridCore::SumCheckedColumn(int DataCol) const
{
    // Invalid or non-numeric columns give 0 instead of throwing; only strict "1" rows with
    // parseable cells are added.
    if (!IsNumericColumn(DataCol))
        return 0;
    double Sum = 0;
    for (int Row = 1; Row <= FRows; ++Row) {
        double Value = 0;
        if (IsRowChecked(Row) && CellNumber(Cell(DataCol, Row), Value))
            Sum += Value;
    }
    return Sum;
}

void TdsGridCore::InvalidateSummaries(int DataCol) const
{
    // Column 0 stands for every column; a tick changes every summary over the ticked rows.
    for (size_t Index = 0; Index < FSummaryCache.size(); ++Index) {
        // Index column*2 holds the all-rows summary and column*2 + 1 the ticked one, so DataCol 3
        // clears slots 6 and 7, and DataCol 1 also clears every odd slot.
        const int Column = int(Index / 2);
        const bool Checked = Index % 2 == 1;
        if (DataCol == 0 || Column == DataCol || (DataCol == 1 && Checked))
            FSummaryCache[Index].reset();
    }
}

double TdsGridCore::Summary(int DataCol, bool CheckedOnly) const
{
    if (!ValidCol(DataCol))
        return 0;
    // A result stays cached in its slot until InvalidateSummaries clears it.
    std::optional<double> &Cached = FSummaryCache[size_t(DataCol) * 2 + (CheckedOnly ? 1 : 0)];
    if (Cached)
        return *Cached;
    const TdsSummaryOp Op = Col(DataCol).GroupSummaryOp;
    qint64 Count = 0;
    double Sum = 0;
    double Max = 0;
    double Min = 0;
    for (int Row = 1; Row <= FRows; ++Row) {
        if (CheckedOnly && !IsRowChecked(Row))
            continue;
        // A count takes every row in scope, numeric or not; other operations skip cells that do
        // not parse.
        if (Op == gsoCount) {
            ++Count;
            continue;
        }
        double Value = 0;
        if (!CellNumber(Cell(DataCol, Row), Value))
            continue;
        // The first number seeds Max and Min, so all-negative cells do not report a maximum of 0;
        // with no numbers every result but a count is 0.
        Max = Count == 0 ? Value : std::max(Max, Value);
        Min = Count == 0 ? Value : std::min(Min, Value);
        Sum += Value;
        ++Count;
    }
    double Result = 0;
    switch (Op) {
    case gsoNone:
        break;
    case gsoCount:
        Result = double(Count);
        break;
    case gsoSum:
        Result = Sum;
        break;
    case gsoMax:
        Result = Max;
        break;
    case gsoMin:
        Result = Min;
        break;
    case gsoAvg:
        // Averages divide by the numeric cells only: "2", "x", "4" give 6 / 2 = 3.
        Result = Count == 0 ? 0 : Sum / double(Count);
        break;
    }
    Cached = Result;
    return Result;
}

double TdsGridCore::SummaryValue(int DataCol) const
{
    return Summary(DataCol, false);
}

double TdsGridCore::CheckedSummaryValue(int DataCol) const
{
    return Summary(DataCol, true);
}

QString TdsGridCore::FormatTotal(const TdsGridColumn &Column, double Value) const
{
    if (Column.GroupSummaryOp == gsoNone)
        return QString();
    // A count with a blank TotalFormat prints plainly; otherwise it is rounded to an integer for
    // FormatCount. Other totals use DisplayFormat.
    if (Column.GroupSummaryOp == gsoCount)
        return TdsStrUtils::Trim(Column.TotalFormat).isEmpty()
            ? TdsMath::FloatToStrGeneral(Value)
            : FormatCount(Column.TotalFormat, qint64(std::llround(Value)));
    return TdsStrUtils::Trim(Column.DisplayFormat).isEmpty() ? TdsMath::FloatToStrGeneral(Value)
                                                             : TdsMath::FormatFloat(Column.DisplayFormat, Value);
}

QString TdsGridCore::TotalText(int DataCol) const
{
    if (!ValidCol(DataCol))
        return QString();
    return FormatTotal(Col(DataCol), SummaryValue(DataCol));
}

QString TdsGridCore::GetTotalText(int DataCol)
{
    if (!ValidCol(DataCol))
        return QString();
    const TdsGridColumn &Column = Col(DataCol);
    // A count follows the wider reading of a tick (anything but "0"), like the checked-rows list.
    const double Value =
        Column.GroupSummaryOp == gsoCount ? double(GetCheckedRows().size()) : CheckedSummaryValue(DataCol);
    return FormatTotal(Column, Value);
}

QString TdsGridCore::ShownTotalText(int DataCol)
{
    // The tick column's visibility decides between ticked-row and all-row totals.
    return CheckColumnVisible() ? GetTotalText(DataCol) : TotalText(DataCol);
}

QString TdsGridCore::FormatCount(const QString &Format, qint64 Value)
{
    // Widths beyond this are taken as this: a format is a short pattern, not a buffer size.
    constexpr int MaxWidth = 255;
    QString Out;
    const qsizetype Length = Format.size();
    qsizetype Index = 0;
    while (Index < Length) {
        const QChar C = Format[Index];
        // Handles "%%", flags '-' and '0', width, precision and the conversion d or D, each
        // conversion printing the same Value.
        if (C != QLatin1Char('%')) {
            Out += C;
            ++Index;
            continue;
        }
        if (Index + 1 < Length && Format[Index + 1] == QLatin1Char('%')) {
            Out += QLatin1Char('%');
            Index += 2;
            continue;
        }
        qsizetype Cursor = Index + 1;
        bool LeftJustify = false;
        bool ZeroPad = false;
        // Flags may repeat in any order; '-' wins over '0'.
        for (; Cursor < Length; ++Cursor) {
            if (Format[Cursor] == QLatin1Char('-'))
                LeftJustify = true;
            else if (Format[Cursor] == QLatin1Char('0'))
                ZeroPad = true;
            else
                break;
        }
        auto ReadNumber = [&]() {
            int Number = 0;
            // Only ASCII digits count as width or precision.
            while (Cursor < Length && Format[Cursor].isDigit() && Format[Cursor].unicode() < 128) {
                Number = std::min(Number * 10 + Format[Cursor].digitValue(), MaxWidth);
                ++Cursor;
            }
            return Number;
        };
        const int Width = ReadNumber();
        int Precision = -1;
        if (Cursor < Length && Format[Cursor] == QLatin1Char('.')) {
            ++Cursor;
            Precision = ReadNumber();
        }
        // Any other character after the percent sign, or a format ending in it, is copied as
        // written, and scanning resumes at that character.
        if (Cursor >= Length || (Format[Cursor] != QLatin1Char('d') && Format[Cursor] != QLatin1Char('D'))) {
            // Not a conversion we know: it stands as written.
            Out += Format.mid(Index, Cursor - Index);
            Index = Cursor;
            continue;
        }
        // The magnitude is taken unsigned, which also covers the most negative qint64; zero still
        // prints one digit.
        QString Digits = QString::number(Value < 0 ? -quint64(Value) : quint64(Value));
        // Precision pads the digits with zeros: "%.3d" of 7 gives "007".
        if (Precision > Digits.size())
            Digits.prepend(QString(Precision - Digits.size(), QLatin1Char('0')));
        const QString Sign = Value < 0 ? QStringLiteral("-") : QString();
        // Width counts the sign: "%05d" of -42 pads 5 - 1 - 2 = 2 zeros after the sign, giving
        // "-0042"; "%-5d" of 7 gives "7" and four spaces.
        const qsizetype Pad = std::max<qsizetype>(0, Width - Sign.size() - Digits.size());
        if (LeftJustify)
            Out += Sign + Digits + QString(Pad, QLatin1Char(' '));
        else if (ZeroPad && Precision < 0)
            Out += Sign + QString(Pad, QLatin1Char('0')) + Digits;
        else
            Out += QString(Pad, QLatin1Char(' ')) + Sign + Digits;
        Index = Cursor + 1;
    }
    return Out;
}

void TdsGridCore::SetTotalBandOn(bool On)
{
    if (On == FTotalBandOn)
        return;
    FTotalBandOn = On;
    // Toggling the band clears all cached summaries so totals are recomputed.
    InvalidateSummaries(0);
    NotifyTotals();
}

void TdsGridCore::SetTotalBandSummary(const QString &Text)
{
    if (Text == FTotalBandSummary)
        return;
    FTotalBandSummary = Text;
    NotifyTotals();
}

// ---------------------------------------------------------------------------
// Deletion

void TdsGridCore::DeleteRows(int FromRow, int ToRow)
{
    // FromRow and ToRow are inclusive data rows clamped to 1..FRows. DeleteRows(2, 3) on five rows
    // removes rows 2 and 3, and the rest become 1..3.
    FromRow = std::max(FromRow, 1);
    ToRow = std::min(ToRow, FRows);
    if (FromRow > ToRow)
        return;
    std::vector<char> Remove(size_t(FRows), 0);
    std::fill(Remove.begin() + (FromRow - 1), Remove.begin() + ToRow, 1);
    RemoveRows(Remove);
}

void TdsGridCore::DeleteSelectedRows()
{
    // Nothing happens when no row is selected.
    if (std::find(FSelected.begin(), FSelected.end(), 1) == FSelected.end())
        return;
    // RemoveRows compacts FSelected while reading the mask, so the mask is a separate copy.
    const std::vector<char> Remove = FSelected;
    RemoveRows(Remove);
}
