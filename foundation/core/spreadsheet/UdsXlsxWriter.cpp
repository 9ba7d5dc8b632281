/*
 * Exports one TdsExportPlan to an xlsx workbook using libxlsxwriter. Row 0 holds the title, row 1
 * the headings, and then come the data rows and an optional totals row, with a numbered sequence
 * column in front of the plan's columns. Cell text is escaped so that characters XML cannot carry
 * survive as "_xHHHH_", and over-long text throws EdsError before anything is written for it.
 * TWorkbookWriter writes the rows in ascending order, tracks column widths as it goes, and reports
 * the first library error. WriteWorkbook writes to a hidden temporary file beside the target and
 * renames it over the target only after the workbook has closed without error.
 */
#include "UdsErrors.h"
#include "UdsExcelUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <filesystem>
#include <xlsxwriter.h>

namespace {

QString WriteFailedMessage(const QString &FileName)
{
    // Only the file's name appears in the message, not its folder.
    return QStringLiteral("无法写入文件“%1”，请确认该文件夹可以写入并且磁盘空间足够！")
        .arg(QFileInfo(FileName).fileName());
}

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

// Whether XML 1.0 can carry the UTF-16 unit at I of Text as it stands: not most
// control characters, not U+FFFE and U+FFFF, not half of a surrogate pair alone.
// The noncharacters U+FDD0 to U+FDEF pass XML but not every reader, so they go too.
bool XmlCarries(const QString &Text, qsizetype I)
{
    const char16_t C = Text[I].unicode();
    // Of the control characters only tab and newline pass, so "\r" is escaped too.
    if (C < 0x20)
        return C == u'\t' || C == u'\n';
    // A surrogate passes only as part of a well-formed high-then-low pair.
    if (QChar::isHighSurrogate(C))
        return I + 1 < Text.size() && Text[I + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(C))
        return I > 0 && Text[I - 1].isHighSurrogate();
    return C < 0xFDD0 || (C > 0xFDEF && C < 0xFFFE);
}

// What XML cannot carry, and a C string ends at NUL: the workbook stores such a unit
// as "_xHHHH_", and a literal "_xHHHH_" with its "_" escaped as "_x005F_" so that
// readers do not decode it.
QString EscapeCellText(const QString &Text)
{
    QString Out;
    Out.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (!XmlCarries(Text, I)) {
            // U+0001 becomes "_x0001_": the unit in upper-case hex, padded to four digits.
            Out += QStringLiteral("_x%1_").arg(QString::number(C.unicode(), 16).toUpper(), 4, QLatin1Char('0'));
            continue;
        }
        // Needs seven units, "_x" plus four hex digits plus "_". For "_x00AB_" only the first "_"
        // becomes "_x005F_", and later passes copy "x00AB_", which gives "_x005F_x00AB_".
        if (C == u'_' && I + 6 < Text.size() && Text[I + 1] == u'x' && Text[I + 6] == u'_' && IsHexDigit(Text[I + 2])
            && IsHexDigit(Text[I + 3]) && IsHexDigit(Text[I + 4]) && IsHexDigit(Text[I + 5]))
            Out += QStringLiteral("_x005F_");
        else
            Out += C;
    }
    return Out;
}

void CheckCellLength(const QString &Text, const QString &Where)
{
    // The length counts UTF-16 units, so a character outside the BMP counts as two.
    if (Text.size() > TdsExcelUtils::MaxCellChars)
        throw EdsError(QStringLiteral("%1的内容超过了Excel单元格最多%2个字符的限制，无法导出！请缩短后再导出。")
                           .arg(Where)
                           .arg(TdsExcelUtils::MaxCellChars));
}

// Writes one plan into one workbook; every cell of the table block carries thin borders.
class TWorkbookWriter
{
public:
    TWorkbookWriter(const TdsExportPlan &Plan, const QString &FileName, const std::function<void()> &Tick)
        : FPlan(Plan), FTick(Tick)
    {
        lxw_workbook_options Options{};
        Options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat
        Options.use_zip64 = LXW_TRUE;
        // When the workbook cannot be created, FSheet stays null and the constructor throws. No
        // destructor runs then, so nothing has to be closed.
        FWorkbook = workbook_new_opt(QFile::encodeName(FileName).constData(), &Options);
        if (FWorkbook)
            FSheet = workbook_add_worksheet(FWorkbook, nullptr);
        if (!FSheet)
            throw EdsError(WriteFailedMessage(FileName));
    }
    ~TWorkbookWriter()
    {
        if (FWorkbook)
            workbook_close(FWorkbook); // only after a failure: the partial file is removed by the caller
    }
    TWorkbookWriter(const TWorkbookWriter &) = delete;
    TWorkbookWriter &operator=(const TWorkbookWriter &) = delete;

    // False when the library could not complete the file.
    bool Write()
    {
        const int N = int(FPlan.Columns.size());
        // Index 0 is the sequence column, and plan column Col sits at index Col+1.
        FWidths.fill(0, N + 1);
        FWidths[0] = TdsExcelUtils::DisplayWidth(TdsExcelUtils::SequenceHeading);
        if (FPlan.Orientation == poLandscape)
            worksheet_set_landscape(FSheet);
        else
            worksheet_set_portrait(FSheet);

        // Title, headings, data and totals go out in ascending row order. In constant_memory mode
        // the library drops writes to a row once a later row has been started.
        WriteTitle(N);
        WriteHeadings();
        for (qsizetype I = 0; I < FPlan.Rows.size(); ++I) {
            WriteRow(int(I));
            // Ticks at rows 0, 1024, 2048 and so on.
            if (FTick && (I & 0x3FF) == 0)
                FTick();
        }
        if (FPlan.HasTotals)
            WriteTotals();
        for (int Col = 0; Col <= N; ++Col)
            worksheet_set_column(FSheet, lxw_col_t(Col), lxw_col_t(Col), qMin(255, FWidths[Col] + 2), nullptr);

        // Clearing FWorkbook keeps the destructor from closing the workbook a second time.
        lxw_workbook *Workbook = std::exchange(FWorkbook, nullptr);
        // A file counts as complete only when the close succeeded and no write failed.
        return workbook_close(Workbook) == LXW_NO_ERROR && FStatus == LXW_NO_ERROR;
    }

private:
    enum TNumberFormat { nfGeneral, nfText, nfCurrency, nfDate };

    // Both are references, so the plan and the callback must outlive the writer. WriteWorkbook's
    // arguments do.
    const TdsExportPlan &FPlan;
    const std::function<void()> &FTick;
    lxw_workbook *FWorkbook = nullptr;
    lxw_worksheet *FSheet = nullptr;
    // One format per combination of number format and alignment. The workbook owns the formats.
    QHash<int, lxw_format *> FFormats;
    QList<int> FWidths;
    // Only the first failure is kept, and Write reports it.
    lxw_error FStatus = LXW_NO_ERROR;

    static constexpr int TitleRow = 0;
    static constexpr int HeadingRow = 1;
    static constexpr int FirstDataRow = 2;

    // Without an alignment the cell keeps the sheet's own.
    lxw_format *Format(TNumberFormat NumberFormat, std::optional<TAlignment> Align = std::nullopt)
    {
        // With no alignment, nfCurrency (2) gives the key 8. With an alignment of value a, it
        // gives 8+a+1, which stays distinct while a stays below 3.
        const int Key = int(NumberFormat) * 4 + (Align ? int(*Align) + 1 : 0);
        if (lxw_format *Found = FFormats.value(Key))
            return Found;
        lxw_format *Made = workbook_add_format(FWorkbook);
        format_set_border(Made, LXW_BORDER_THIN);
        // nfGeneral has no code and keeps the library's default number format.
        if (const QString Code = NumberFormatCode(NumberFormat); !Code.isEmpty())
            format_set_num_format(Made, Code.toUtf8().constData());
        if (Align)
            format_set_align(Made,
                             *Align == taLeftJustify        ? LXW_ALIGN_LEFT
                                 : *Align == taRightJustify ? LXW_ALIGN_RIGHT
                                                            : LXW_ALIGN_CENTER);
        FFormats.insert(Key, Made);
        return Made;
    }

    static QString NumberFormatCode(TNumberFormat NumberFormat)
    {
        switch (NumberFormat) {
        case nfText:
            return TdsExcelUtils::TextFormat;
        case nfCurrency:
            return TdsExcelUtils::CurrencyFormat;
        case nfDate:
            return TdsExcelUtils::DateFormat;
        default:
            return QString();
        }
    }

    static TNumberFormat ColumnFormat(TdsExportFormat Format)
    {
        switch (Format) {
        case efText:
            return nfText;
        case efCurrency:
            return nfCurrency;
        case efDate:
            return nfDate;
        default:
            return nfGeneral;
        }
    }

    void Keep(lxw_error Status)
    {
        if (FStatus == LXW_NO_ERROR)
            FStatus = Status;
    }

    void WriteString(int Row, int Col, const QString &Text, lxw_format *CellFormat)
    {
        // Escapes first and then encodes to UTF-8. The temporary array lives until the call
        // returns.
        Keep(worksheet_write_string(FSheet, lxw_row_t(Row), lxw_col_t(Col), EscapeCellText(Text).toUtf8().constData(),
                                    CellFormat));
    }

    void WriteTitle(int N)
    {
        CheckCellLength(FPlan.Title, QStringLiteral("标题"));
        // The title format is made separately and has no border.
        lxw_format *TitleFormat = workbook_add_format(FWorkbook);
        format_set_font_size(TitleFormat, 16);
        format_set_align(TitleFormat, LXW_ALIGN_CENTER);
        worksheet_set_row(FSheet, TitleRow, 30, nullptr);
        // With no plan columns the title is a single cell, and a merge needs at least two.
        // Otherwise it spans columns 0 through N.
        if (N == 0)
            WriteString(TitleRow, 0, FPlan.Title, TitleFormat);
        else
            Keep(worksheet_merge_range(FSheet, TitleRow, 0, TitleRow, lxw_col_t(N),
                                       EscapeCellText(FPlan.Title).toUtf8().constData(), TitleFormat));
    }

    void WriteHeadings()
    {
        lxw_format *Centred = Format(nfGeneral, taCenter);
        WriteString(HeadingRow, 0, TdsExcelUtils::SequenceHeading, Centred);
        for (int Col = 0; Col < FPlan.Columns.size(); ++Col) {
            const QString &Heading = FPlan.Columns[Col].Heading;
            // Only the first 20 characters of the heading go into the message, which keeps it
            // short.
            CheckCellLength(Heading, QStringLiteral("列标题“%1”").arg(Heading.left(20)));
            WriteString(HeadingRow, Col + 1, Heading, Centred);
            FWidths[Col + 1] = qMax(FWidths[Col + 1], TdsExcelUtils::DisplayWidth(Heading));
        }
    }

    void WriteRow(int Index)
    {
        const int Row = FirstDataRow + Index;
        const int Sequence = Index + 1;
        // The sequence number is written as a number but shown with the text format, centred.
        Keep(worksheet_write_number(FSheet, lxw_row_t(Row), 0, Sequence, Format(nfText, taCenter)));
        FWidths[0] = qMax(FWidths[0], int(QString::number(Sequence).size()));
        const QStringList &Texts = FPlan.Rows[Index];
        for (int Col = 0; Col < FPlan.Columns.size(); ++Col) {
            const TdsExportColumn &Column = FPlan.Columns[Col];
            // A row shorter than the column list is padded with empty text.
            const QString Text = Col < Texts.size() ? Texts[Col] : QString();
            // The check, and the message it builds, run only for text that is already too long.
            if (Text.size() > TdsExcelUtils::MaxCellChars)
                CheckCellLength(Text, QStringLiteral("第%1行“%2”列").arg(Sequence).arg(Column.Heading));
            WriteValue(Row, Col + 1, Text, Column.Format);
        }
    }

    void WriteValue(int Row, int Col, const QString &Text, TdsExportFormat ColumnFormatKind)
    {
        const TNumberFormat NumberFormat = ColumnFormat(ColumnFormatKind);
        const TdsExcelValue Value = TdsExcelUtils::ClassifyValue(Text, ColumnFormatKind);
        switch (Value.Kind) {
        case TdsExcelValue::vkBlank:
            // A blank cell returns before the width update, so it never widens its column.
            Keep(worksheet_write_blank(FSheet, lxw_row_t(Row), lxw_col_t(Col), Format(NumberFormat)));
            return;
        case TdsExcelValue::vkNumber:
            Keep(worksheet_write_number(FSheet, lxw_row_t(Row), lxw_col_t(Col), Value.Number, Format(NumberFormat)));
            break;
        case TdsExcelValue::vkDate:
            // a date typed into any cell that is not text becomes a date
            Keep(worksheet_write_number(FSheet, lxw_row_t(Row), lxw_col_t(Col), Value.Number, Format(nfDate)));
            break;
        case TdsExcelValue::vkText:
            WriteString(Row, Col, Text, Format(NumberFormat));
            break;
        }
        FWidths[Col] = qMax(FWidths[Col], TdsExcelUtils::CellWidth(Text, ColumnFormatKind, Value));
    }

    void WriteTotals()
    {
        // The totals go in the row right after the last data row.
        const int Row = FirstDataRow + int(FPlan.Rows.size());
        CheckCellLength(FPlan.TotalSummary, QStringLiteral("合计行"));
        WriteString(Row, 0, FPlan.TotalSummary, Format(nfGeneral, taCenter));
        FWidths[0] = qMax(FWidths[0], TdsExcelUtils::DisplayWidth(FPlan.TotalSummary));
        for (int Col = 0; Col < FPlan.Columns.size(); ++Col) {
            const TdsExportTotal Total = Col < FPlan.Totals.size() ? FPlan.Totals[Col] : TdsExportTotal();
            const TNumberFormat NumberFormat = ColumnFormat(FPlan.Columns[Col].Format);
            if (Total.IsNumber) {
                Keep(worksheet_write_number(FSheet, lxw_row_t(Row), lxw_col_t(Col + 1), Total.Number,
                                            Format(NumberFormat)));
                // The width is measured from the total written with two decimals.
                FWidths[Col + 1] =
                    qMax(FWidths[Col + 1],
                         TdsExcelUtils::CellWidth(QString::number(Total.Number, 'f', 2), FPlan.Columns[Col].Format));
            } else if (Total.Text.isEmpty()) {
                Keep(worksheet_write_blank(FSheet, lxw_row_t(Row), lxw_col_t(Col + 1),
                                           Format(NumberFormat, Total.Align)));
            } else {
                CheckCellLength(Total.Text, QStringLiteral("合计行"));
                WriteString(Row, Col + 1, Total.Text, Format(NumberFormat, Total.Align));
                FWidths[Col + 1] = qMax(FWidths[Col + 1], TdsExcelUtils::DisplayWidth(Total.Text));
            }
        }
    }
};

void CheckPlanSize(const TdsExportPlan &Plan)
{
    // The 3 counts the title, heading and totals rows, even when the plan has no totals.
    if (Plan.Rows.size() + 3 > TdsExcelUtils::MaxRows)
        throw EdsError(QStringLiteral("要导出%1行数据，超过了Excel工作表最多%2行的限制！请减少要导出的行后再导出。")
                           .arg(Plan.Rows.size())
                           .arg(TdsExcelUtils::MaxRows));
    // The 1 is the sequence column.
    if (Plan.Columns.size() + 1 > TdsExcelUtils::MaxCols)
        throw EdsError(QStringLiteral("要导出的列超过了Excel工作表最多%1列的限制！请隐藏部分列后再导出。")
                           .arg(TdsExcelUtils::MaxCols));
}

} // namespace

void TdsExcelUtils::WriteWorkbook(const TdsExportPlan &Plan, const QString &FileName, const std::function<void()> &Tick)
{
    CheckPlanSize(Plan);
    // The target is replaced only by a complete file: written beside it, then renamed over it.
    const QFileInfo Target(FileName);
    // The "." prefix hides the file. Keeping it in the target's folder means the rename does not
    // move data between file systems.
    QTemporaryFile Partial(Target.absolutePath() + QStringLiteral("/.") + Target.fileName()
                           + QStringLiteral(".XXXXXX"));
    if (!Partial.open())
        throw EdsError(WriteFailedMessage(FileName));
    // Only the unique name is needed; the library opens the path itself. The QTemporaryFile still
    // removes the file when it is destroyed.
    Partial.close();
    bool Written = false;
    {
        // The inner scope destroys the writer, closing the workbook even on a throw, before any
        // rename.
        TWorkbookWriter Writer(Plan, Partial.fileName(), Tick);
        Written = Writer.Write();
    }
    if (!Written)
        throw EdsError(WriteFailedMessage(FileName));
    std::error_code Error;
    // The error_code form reports failure in Error instead of throwing, so every failure becomes
    // the same EdsError.
    std::filesystem::rename(QFile::encodeName(Partial.fileName()).toStdString(),
                            QFile::encodeName(Target.absoluteFilePath()).toStdString(), Error);
    if (Error)
        throw EdsError(WriteFailedMessage(FileName));
    // The file now exists under the target's name. On any earlier throw, the QTemporaryFile
    // removes the partial file.
    Partial.setAutoRemove(false);
    // The temporary file was private to this user; the export is an ordinary document.
    QFile::setPermissions(Target.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
