#pragma once

#include "UdsTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ResultTable;

// ---------------------------------------------------------------------------
// Report options: the title, paper, orientation, margins and title font of a
// grid's printout. A value object: assigning copies every option.

class TdsReportOptions
{
public:
    QString Title = QStringLiteral("默认报表标题");
    int PaperSize = 9; // Windows paper number: 8 A3, 9 A4, 256 custom
    TPrinterOrientation Orientation = poPortrait;
    double MarginLeft = 1.0; // centimetres
    double MarginRight = 1.0;
    double MarginTop = 1.0;
    double MarginBottom = 1.0;
    TdsReportFont FontTitle{QStringLiteral("楷体_GB2312"), 16 * dsUnitsPerInch / 72, true}; // 16 points

    void Assign(const TdsReportOptions &Source) { *this = Source; }
    bool operator==(const TdsReportOptions &) const = default;
};

// ---------------------------------------------------------------------------
// Column definitions.

enum TdsDataType { dyString, dyInteger, dyFloat, dyCurrency, dyDate, dyTime, dyDateTime, dyBoolean };
enum TdsSummaryOp { gsoNone, gsoCount, gsoSum, gsoMax, gsoMin, gsoAvg };
enum TdsSortPicture { spNone, spUp, spDown, spBullet };
enum TdsControlType { ctText, ctCheck };

struct TdsGridColumn
{
    QString FieldName;
    QString Heading;
    int Width = 90;
    int MinWidth = 0;
    int MaxWidth = 0; // 0: no limit
    bool Visible = true;
    bool ReadOnly = false;
    TdsDataType DataType = dyString;
    TdsControlType ControlType = ctText;
    QString CheckBoxValues = QStringLiteral("1|0");
    TAlignment HorzAlignment = taLeftJustify;
    QString DisplayFormat; // float mask for numeric cells
    TdsSortPicture SortPicture = spNone;
    TdsSummaryOp GroupSummaryOp = gsoNone;
    bool VisibleEx = true; // offered by the column-options dialog
    TAlignment TotalAlignment = taCenter;
    QString TotalFormat = QStringLiteral("%d");
    bool Printable = true;
    int DataFieldIndex = 0; // the bound dataset field, -1 when none; set by MapColumnsToFields

    bool IsNumeric() const { return DataType == dyInteger || DataType == dyFloat || DataType == dyCurrency; }
};

// A check-box cell is ticked when it holds "1" or "True", whichever pair of values it uses.
bool IsCheckedText(const QString &Text);

// ---------------------------------------------------------------------------
// The grid core: everything of the data grid but the widget. Rows and columns
// are counted from 1. A data row is the number under which a row's cells are
// stored; a display row is the position at which it is shown. Every operation
// and event names data rows and data columns unless it says otherwise. Data
// column 1 is the check column: "1" ticked, "0" not.

enum TGridModeEx { gmxEdit, gmxEditInsert, gmxBrowse, gmxView };
enum TdsCheckRowMode { crmMulti, crmSingle, crmNone };
enum TdsRowSelectMode { rsNone, rsSingle, rsMulti };
enum TdsSelectType { stRowSelect, stColSelect, stCellSelect };

using TDataSortedEvent = std::function<void()>;
using TDataRowFilledEvent = std::function<void(int ADataRow)>;
using TAfterDataFilledEvent = std::function<void()>;
using TDataRowImportedEvent = std::function<void(int ADataRow, QString &AErrorInfo)>;
using TAfterDataImportedEvent = std::function<void()>;
using TDataRowCheckedEvent = std::function<void(int ADataRow, bool AChecked)>;
using TDataCellCheckedEvent = std::function<void(int ADataRow, int ADataCol, bool AChecked)>;
using TSelectChangedEvent = std::function<void(TdsSelectType SelectType, bool ByUser)>;
using TClickCellEvent = std::function<void(int DataColDown, int DataRowDown, int DataColUp, int DataRowUp)>;
using THeadingClickEvent = std::function<void(int DataCol)>;

// What the tick dialog returns on OK: mode 0 tick all, 1 none, 2 invert, 3 the range.
struct TdsCheckChoice
{
    int CheckMode = 0;
    int RangeBegin = 0;
    int RangeEnd = 0;
};

class TdsGridCore
{
public:
    TdsGridCore();
    virtual ~TdsGridCore();
    TdsGridCore(const TdsGridCore &) = delete;
    TdsGridCore &operator=(const TdsGridCore &) = delete;

    // --- shape ---------------------------------------------------------------
    int Rows() const { return FRows; }
    // 0 removes every row; a larger count appends empty rows.
    void SetRows(int Count);
    int Cols() const { return int(FColumns.size()) - 1; }
    // Fewer columns drop the last ones; new ones are plain text columns.
    void SetCols(int Count);
    // Appends a column and returns its data column.
    int AddColumn(const QString &FieldName, const QString &Heading, int Width = 90, TdsDataType DataType = dyString);
    // Column 0 is the fixed row-indicator column.
    TdsGridColumn &Col(int DataCol) { return FColumns[size_t(DataCol)]; }
    const TdsGridColumn &Col(int DataCol) const { return FColumns[size_t(DataCol)]; }
    // Call after changing headings, widths, visibility or formats through Col().
    void ColumnsChanged();
    void SetColVisible(int DataCol, bool Visible);

    // --- display order ---------------------------------------------------------
    int DataRowAt(int DisplayRow) const { return FDisplayToData[size_t(DisplayRow - 1)]; }
    int DisplayRowOf(int DataRow) const { return FDataToDisplay[size_t(DataRow - 1)]; }
    int DataColAt(int DisplayCol) const { return FColDisplayToData[size_t(DisplayCol)]; }
    int DisplayColOf(int DataCol) const;
    // Moves a column to a display position; the columns in between shift by one.
    void SetDisplayCol(int DataCol, int DisplayCol);

    // --- cells -----------------------------------------------------------------
    // Out of range reads give "", writes are ignored.
    const QString &Cell(int DataCol, int DataRow) const;
    void SetCell(int DataCol, int DataRow, const QString &Text);
    bool RowReadOnly(int DataRow) const;
    void SetRowReadOnly(int DataRow, bool ReadOnly);

    // --- current cell and selection (selection kept by data row) ----------------
    int CurrentDataRow() const { return FCurrentDataRow; }
    // Where the current row is shown, 0 without one.
    int CurrentDisplayRow() const { return FCurrentDataRow > 0 ? DisplayRowOf(FCurrentDataRow) : 0; }
    void SetCurrentDataRow(int DataRow);
    int CurrentDataCol() const { return FCurrentDataCol; }
    void SetCurrentDataCol(int DataCol);
    TdsRowSelectMode RowSelectMode() const { return FRowSelectMode; }
    // Both have no effect while RowSelectMode is rsNone.
    void SelectDisplayRows(int FromDisplayRow, int ToDisplayRow, bool Select);
    void SetRowSelected(int DataRow, bool Selected);
    bool RowSelected(int DataRow) const;
    QList<int> SelectedDisplayRows() const;

    // --- working mode ----------------------------------------------------------
    TGridModeEx GridModeEx() const { return FGridModeEx; }
    void SetGridModeEx(TGridModeEx Mode);
    bool CheckColumnVisible() const { return FColumns[1].Visible; }
    void SetCheckColumnVisible(bool Visible);
    bool Editable() const { return FGridModeEx == gmxEdit || FGridModeEx == gmxEditInsert; }
    bool ColMoving() const { return FGridModeEx == gmxBrowse || FGridModeEx == gmxView; }
    bool HeadingButton() const { return FGridModeEx == gmxView; }

    TdsCheckRowMode CheckRowMode = crmMulti;
    bool GridOptionEnabled = false;
    QString TagStr;
    TdsReportOptions ReportOptions;

    // --- filling ----------------------------------------------------------------
    // -1 for an empty or blank name or no such field; letter case is ignored.
    static int FieldIndexByName(const ResultTable &DataSet, const QString &FieldName);
    void MapColumnsToFields(const ResultTable &DataSet);
    // Writes record Record (from 0) of the dataset into DataRow.
    void FillDataRow(const ResultTable &DataSet, int Record, int DataRow);
    // Row <= 0 fills all rows; Row > 0 refreshes that one row from the Row-th record.
    // A table without fields counts as a closed dataset: nothing happens.
    void FillData(const ResultTable &DataSet, int Row = 0);

    // --- cell access by field name ---------------------------------------------------
    // The first column bound to FieldName (letter case ignored); an empty name is the
    // current column. An unknown name raises EdsError "Unknown field name '%s'".
    int ColumnByFieldName(const QString &FieldName) const;
    QString GetCellText(int DataRow, const QString &FieldName) const;
    void SetCellText(int DataRow, const QString &FieldName, const QString &Text);
    QString GetCurrentCellText(const QString &FieldName) const;
    // The data row found and made current and selected, 0 when none. Texts compare exactly.
    int LocateRow(const QString &FieldName1, const QString &Value1, const QString &FieldName2 = QString(),
                  const QString &Value2 = QString());
    // Makes the row shown at DisplayRow (held to 1..Rows) current and alone selected, scrolled
    // into view; returns its data row, 0 without rows.
    int GoToDisplayRow(int DisplayRow);
    // LocateRow by one field, else GoToDisplayRow: a reloaded list keeps the row it showed, or
    // the one that took its place.
    int LocateRowOrGoTo(const QString &FieldName, const QString &Value, int DisplayRow);

    // --- ticks -------------------------------------------------------------------
    // Data rows whose check text is not "0", in display order; owned by the grid,
    // refilled at each call.
    const QStringList &GetCheckedRows();
    // What a printout or an export holds: the ticked data rows while the check column
    // shows, else every data row, in display order.
    QList<int> OutputDataRows();
    bool IsRowChecked(int DataRow) const;
    // Mode 0 tick all, 1 tick none, 2 invert; read-only rows are skipped.
    void CheckRows(int Mode);
    // Display positions FromRow..ToRow ticked; with ClearOthers the rest unticked.
    void CheckRange(int FromRow, int ToRow, bool ClearOthers);

    // --- mouse rules (the view passes data columns and data rows) -------------------
    // A completed left click; (0, 0, 0, 0) is the corner cell.
    void ClickCell(int DataColDown, int DataRowDown, int DataColUp, int DataRowUp);
    void RightButtonDown(int DataCol, int DataRow);
    void HeadingClick(int DataCol);
    void ShowCheckDialog();
    void ShowOptionsDialog();
    // The tick and column-options dialogs live in their own units and plug in here.
    std::function<std::optional<TdsCheckChoice>(int RangeBegin, int RangeEnd)> CheckDialogHook;
    std::function<void()> OptionsDialogHook;

    // Fires OnSelectChanged unless the grid is being filled or its mode applied.
    void DoSelectChanged(TdsSelectType SelectType, bool ByUser);

    // --- sorting -------------------------------------------------------------------
    // Direction 0 ascending, 1 descending, 2 toggle. Text is collated case-insensitively
    // in the locale's order; numeric columns by value, texts that are no number after
    // the numbers. Blanks come first ascending (last with EmptyLast) and last descending.
    void SortByColumn(int DataCol, int Direction, bool EmptyLast = false);
    void ClearSortPictures(int ExceptCol);
    bool IsNumericColumn(int DataCol) const;

    // --- sums and totals -------------------------------------------------------------
    // Raises EdsError "字段类型必须是数值型！" for a column that is not numeric.
    // Digits >= 0 rounds each cell before adding it; cells that are no number add 0.
    double SumColumn(const QString &FieldName, int Digits = -1, bool CheckedOnly = false) const;
    // Over rows whose check text is "1"; 0 for a column that is not numeric.
    double SumCheckedColumn(int DataCol) const;
    // The column's summary over all rows by its GroupSummaryOp (count: the row count).
    double SummaryValue(int DataCol) const;
    // The same over the rows whose check text is "1"; each operation computes itself.
    double CheckedSummaryValue(int DataCol) const;
    // The total text over all rows.
    QString TotalText(int DataCol) const;
    // The total text over the ticked rows, shown while the check column is.
    QString GetTotalText(int DataCol);
    // The total shown for a column: GetTotalText while the check column shows, else TotalText.
    QString ShownTotalText(int DataCol);
    // Formats Value by a count format: "%d" with the flags "-" and "0", a width and a
    // precision, and "%%". Anything else stands as written.
    static QString FormatCount(const QString &Format, qint64 Value);

    bool TotalBandOn() const { return FTotalBandOn; }
    void SetTotalBandOn(bool On);
    const QString &TotalBandSummary() const { return FTotalBandSummary; }
    void SetTotalBandSummary(const QString &Text);

    // --- batch updates ---------------------------------------------------------------
    // Between BeginUpdate and EndUpdate a view hears of no change; the outermost EndUpdate
    // tells it of them all at once, as one reset. Pairs nest. Cells, rows and events work
    // as ever inside.
    void BeginUpdate();
    void EndUpdate();

    // --- deletion ------------------------------------------------------------------
    // Data rows FromRow..ToRow; later rows take lower numbers.
    void DeleteRows(int FromRow, int ToRow);
    void DeleteSelectedRows();

    // --- events ------------------------------------------------------------------------
    TDataSortedEvent OnDataSorted;
    TDataRowFilledEvent OnDataRowFilled;
    TAfterDataFilledEvent AfterDataFilled;
    TDataRowImportedEvent OnDataRowImported;
    TAfterDataImportedEvent AfterDataImported;
    TDataRowCheckedEvent OnDataRowChecked;
    TDataCellCheckedEvent OnDataCellChecked;
    TSelectChangedEvent OnSelectChanged;
    TClickCellEvent OnClickCell;
    THeadingClickEvent OnHeadingClick;

protected:
    // What a view hears. A structural change is bracketed by BeginChange/EndChange
    // (nested calls collapse into the outer one); other changes come one by one,
    // never inside a bracket: its end stands for row, cell and selection changes, and
    // column, totals and scroll requests made inside follow right after it.
    // gcReset: rows came or went; gcLayout: rows moved; gcCells: many cells changed.
    enum TdsGridChange { gcReset, gcLayout, gcCells };
    virtual void BeginChange(TdsGridChange) {}
    virtual void EndChange() {}
    virtual void RowChanged(int /*DataRow*/) {}
    virtual void ColumnsLayoutChanged() {}
    virtual void ModeChanged() {}
    virtual void SelectionChanged() {}
    virtual void TotalsChanged() {}
    virtual void UpdateSelectionColors() {}
    virtual void SetBusyCursor(bool /*Busy*/) {}
    virtual void ScrollToRow(int /*DataRow*/) {}

    bool Filling() const { return FFilling; }
    bool FCreatingWnd = false;

private:
    class TBatch;
    void OpenBatch(TdsGridChange Kind);
    void CloseBatch();
    void NotifyRow(int DataRow);
    void NotifySelection();
    void NotifyColumns();
    void NotifyTotals();
    void NotifyScroll();
    void ApplyGridMode();
    void WriteCheck(int DataRow, const QString &Text);
    bool ValidRow(int DataRow) const { return DataRow >= 1 && DataRow <= FRows; }
    bool ValidCol(int DataCol) const { return DataCol >= 1 && DataCol <= Cols(); }
    void InvalidateSummaries(int DataCol) const;
    double Summary(int DataCol, bool CheckedOnly) const;
    QString FormatTotal(const TdsGridColumn &Column, double Value) const;
    // Removes the data rows marked in Remove (indexed by data row - 1).
    void RemoveRows(const std::vector<char> &Remove);

    std::vector<TdsGridColumn> FColumns;      // [0] is the row-indicator column
    std::vector<std::vector<QString>> FCells; // per data column, per data row - 1
    std::vector<int> FDisplayToData;
    std::vector<int> FDataToDisplay;
    std::vector<int> FColDisplayToData; // [0] = 0
    std::vector<char> FReadOnly;
    std::vector<char> FSelected;
    int FRows = 0;
    int FCurrentDataRow = 0;
    int FCurrentDataCol = 0;
    TGridModeEx FGridModeEx = gmxView;
    TdsRowSelectMode FRowSelectMode = rsSingle;
    bool FFilling = false;
    bool FTotalBandOn = false;
    QString FTotalBandSummary;
    QStringList FCheckedRows;
    int FBatchDepth = 0;
    bool FColumnsPending = false;
    bool FTotalsPending = false;
    bool FScrollPending = false;
    // [2 * column + checked]: summaries are costly over many rows and painted often.
    mutable std::vector<std::optional<double>> FSummaryCache;
};

// Holds a grid's BeginUpdate for a scope, also when it is left by an exception.
class TdsGridUpdate
{
public:
    explicit TdsGridUpdate(TdsGridCore &Grid) : FGrid(Grid) { FGrid.BeginUpdate(); }
    ~TdsGridUpdate() { FGrid.EndUpdate(); }
    TdsGridUpdate(const TdsGridUpdate &) = delete;
    TdsGridUpdate &operator=(const TdsGridUpdate &) = delete;

private:
    TdsGridCore &FGrid;
};

// The first of data columns 2..Cols whose Heading equals Heading exactly; 0 when none.
int ColumnByHeading(const TdsGridCore &Grid, const QString &Heading);
