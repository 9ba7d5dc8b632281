#pragma once

#include "UdsTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// The first worksheet of a workbook as texts, cells stored sparsely.
// Rows and columns count from 1; a cell that the file does not hold reads "".
class TdsSheet
{
public:
    struct TSpan
    {
        qsizetype Offset = 0;
        qsizetype Length = 0;
    };

    // Text is kept once; many cells may point at one span (shared strings).
    TSpan AppendText(QStringView Text);
    void AddCell(int Row, int Col, TSpan Span);
    void AddCell(int Row, int Col, QStringView Text) { AddCell(Row, Col, AppendText(Text)); }
    // Puts the cells into row order once every cell is in.
    void Finish();

    QString Cell(int Row, int Col) const;
    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    qsizetype CellCount() const { return FCells.size(); }
    // What the texts take: the stored ones, or the copies that every cell gives its
    // reader (a text shared by many cells counts once per cell), whichever is more.
    qsizetype TextChars() const { return qMax(FText.size(), FCellChars); }

private:
    struct TCell
    {
        int Row;
        int Col;
        TSpan Span;
    };
    QString FText;
    QList<TCell> FCells;
    qsizetype FCellChars = 0;
    int FRowCount = 0;
    int FColCount = 0;
    bool FSorted = true;
};

// Bounds for outside input: a zip bomb, a sheet of millions of cells or of one long
// text repeated in every cell is refused.
struct TdsSheetLimits
{
    qint64 MaxPartBytes = 256LL * 1024 * 1024; // one archive entry, inflated
    qsizetype MaxCells = 5'000'000;
    // All cells' texts together (TdsSheet::TextChars); a product workbook of ten
    // thousand rows holds about a million characters.
    qsizetype MaxTextChars = 20'000'000;
    int MaxReadSeconds = 60; // the .xls reader program, wall-clock
};

// How an exported column formats its cells.
enum TdsExportFormat { efGeneral, efText, efCurrency, efDate };

struct TdsExportColumn
{
    QString Heading;
    TdsExportFormat Format = efGeneral;
};

// A totals cell: a number in the column's format, or a text with its alignment.
struct TdsExportTotal
{
    bool IsNumber = false;
    double Number = 0;
    QString Text;
    std::optional<TAlignment> Align; // none: the sheet's own
};

// Everything the workbook holds, taken from the grid before writing starts.
struct TdsExportPlan
{
    QString Title;
    TPrinterOrientation Orientation = poPortrait;
    QList<TdsExportColumn> Columns;
    QList<QStringList> Rows; // per row the texts of Columns, in order
    bool HasTotals = false;
    QString TotalSummary;
    QList<TdsExportTotal> Totals; // one per column when HasTotals
};

// What a text becomes in a cell of a given format, as a typed assignment stores it.
struct TdsExcelValue
{
    enum TKind { vkBlank, vkNumber, vkDate, vkText };
    TKind Kind = vkBlank;
    double Number = 0; // the serial day for vkDate
};

class TdsExcelUtils
{
public:
    TdsExcelUtils() = delete;

    static constexpr int MaxRows = 1'048'576;
    static constexpr int MaxCols = 16'384;
    static constexpr int MaxCellChars = 32'767;
    static inline const QString CurrencyFormat = QStringLiteral("￥#,##0.00;￥-#,##0.00");
    static inline const QString DateFormat = QStringLiteral("yyyy-mm-dd");
    static inline const QString TextFormat = QStringLiteral("@");
    static inline const QString SequenceHeading = QStringLiteral("序号");

    enum TFileKind { fkUnknown, fkXlsx, fkXls };
    // Told by the first bytes, whatever the extension says.
    static TFileKind FileKind(const QString &FileName);

    // The first worksheet as texts: numbers in the general form, dates "yyyy-mm-dd".
    // Raises EdsError with a message for the user. Tick runs now and then while reading.
    static TdsSheet ReadFirstSheet(const QString &FileName, const TdsSheetLimits &Limits = {},
                                   const std::function<void()> &Tick = {});

    // Raises EdsError with a message for the user before anything is written when a
    // limit of the format is passed, and when the file cannot be written. The target
    // is replaced only by a complete workbook.
    static void WriteWorkbook(const TdsExportPlan &Plan, const QString &FileName,
                              const std::function<void()> &Tick = {});

    static TdsExcelValue ClassifyValue(const QString &Text, TdsExportFormat Format);
    // Width in character cells of what a cell shows; East Asian wide characters count two.
    static int CellWidth(const QString &Text, TdsExportFormat Format);
    // The same for a text already classified.
    static int CellWidth(const QString &Text, TdsExportFormat Format, const TdsExcelValue &Value);
    static int DisplayWidth(QStringView Text);

    static QString InvalidFileMessage(const QString &FileName);
};
