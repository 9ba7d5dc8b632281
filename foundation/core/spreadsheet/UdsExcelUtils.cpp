/*
 * Stores a read sheet, picks the reader by the file's first bytes, and decides how an exported
 * text goes into a cell and how wide it shows. Cells may be added in any order; Finish sorts them
 * and keeps one cell per position, and Cell's binary search needs that order. ClassifyValue turns
 * text into a number, a date serial or plain text for CellWidth, and SerialToText turns serials
 * back into text.
 */
#include "UdsExcelUtils.h"

#include "UdsErrors.h"
#include "UdsExcelReaders.h"
#include "UdsMath.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <cmath>

TdsSheet::TSpan TdsSheet::AppendText(QStringView Text)
{
    // All cell texts share one buffer; a cell keeps only its offset and length in it.
    const TSpan Span{FText.size(), Text.size()};
    FText += Text;
    return Span;
}

void TdsSheet::AddCell(int Row, int Col, TSpan Span)
{
    if (!FCells.isEmpty()) {
        const TCell &Last = FCells.constLast();
        // A cell that is not strictly after the last one, duplicates included, marks the list for
        // sorting in Finish.
        if (Row < Last.Row || (Row == Last.Row && Col <= Last.Col))
            FSorted = false;
    }
    FCells.append({Row, Col, Span});
    FCellChars += Span.Length;
    FRowCount = qMax(FRowCount, Row);
    FColCount = qMax(FColCount, Col);
}

void TdsSheet::Finish()
{
    if (FSorted)
        return;
    const auto Before = [](const TCell &A, const TCell &B) {
        return A.Row < B.Row || (A.Row == B.Row && A.Col < B.Col);
    };
    // The sort is stable, so among cells at the same position the file's order survives for the
    // loop below.
    std::stable_sort(FCells.begin(), FCells.end(), Before);
    // A cell that a file names twice keeps the text it was given last.
    QList<TCell> Unique;
    Unique.reserve(FCells.size());
    for (const TCell &Cell : std::as_const(FCells)) {
        if (!Unique.isEmpty() && Unique.constLast().Row == Cell.Row && Unique.constLast().Col == Cell.Col)
            Unique.last() = Cell;
        else
            Unique.append(Cell);
    }
    FCells = std::move(Unique);
    FSorted = true;
}

QString TdsSheet::Cell(int Row, int Col) const
{
    // Relies on the order that Finish leaves; a cell that was never given reads as an empty
    // string.
    const auto At = std::lower_bound(FCells.cbegin(), FCells.cend(), std::pair(Row, Col),
                                     [](const TCell &A, std::pair<int, int> Key) {
                                         return A.Row < Key.first || (A.Row == Key.first && A.Col < Key.second);
                                     });
    if (At == FCells.cend() || At->Row != Row || At->Col != Col)
        return QString();
    return FText.mid(At->Span.Offset, At->Span.Length);
}

TdsExcelUtils::TFileKind TdsExcelUtils::FileKind(const QString &FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return fkUnknown;
    // The first bytes decide, whatever the file's extension. A file that cannot be opened, or is
    // shorter than the signature, is fkUnknown.
    const QByteArray Head = File.read(8);
    if (Head.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return fkXlsx;
    if (Head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return fkXls;
    return fkUnknown;
}

TdsSheet TdsExcelUtils::ReadFirstSheet(const QString &FileName, const TdsSheetLimits &Limits,
                                       const std::function<void()> &Tick)
{
    switch (FileKind(FileName)) {
    case fkXlsx:
        return TdsXlsxReader::Read(FileName, Limits, Tick);
    case fkXls:
        return TdsXlsReader::Read(FileName, Limits, Tick);
    default:
        throw EdsError(InvalidFileMessage(FileName));
    }
}

QString TdsExcelUtils::InvalidFileMessage(const QString &FileName)
{
    return QStringLiteral("“%1”不是一个有效的Excel文件！").arg(QFileInfo(FileName).fileName());
}

namespace {

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Decimal texts that a spreadsheet would take for numbers: sign, digits with optional
// thousands groups, fraction, exponent. Leading zeros and more than 15 significant
// digits stay text: a code or an identity number would otherwise lose digits.
bool ParseNumber(QStringView Text, double &Value)
{
    qsizetype I = 0;
    if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-'))
        ++I;
    QString Digits; // the text without grouping, for the conversion
    Digits += Text.left(I);
    const qsizetype IntStart = I;
    qsizetype GroupLength = -1; // digits since the last comma, -1 before any comma
    while (I < Text.size() && (IsDigit(Text[I]) || Text[I] == u',')) {
        if (Text[I] == u',') {
            // A comma may not open the number and must follow a group of exactly three digits,
            // while the first group holds at most three. So "12,345,678" passes, but "12,34" and
            // "1234,567" do not.
            if (I == IntStart || (GroupLength >= 0 && GroupLength != 3) || (GroupLength < 0 && I - IntStart > 3))
                return false;
            GroupLength = 0;
        } else {
            Digits += Text[I];
            if (GroupLength >= 0)
                ++GroupLength;
        }
        ++I;
    }
    if (GroupLength >= 0 && GroupLength != 3)
        return false;
    const qsizetype IntDigits = Digits.size() - IntStart;
    // "007" stays text, while "0" and "0.5" are numbers.
    if (IntDigits > 1 && Digits[IntStart] == u'0')
        return false;
    qsizetype FracDigits = 0;
    if (I < Text.size() && Text[I] == u'.') {
        Digits += u'.';
        for (++I; I < Text.size() && IsDigit(Text[I]); ++I, ++FracDigits)
            Digits += Text[I];
    }
    // There must be digits on at least one side of the point: ".5" is a number, but "." or "-" is
    // not.
    if (IntDigits + FracDigits == 0)
        return false;
    if (I < Text.size() && (Text[I] == u'e' || Text[I] == u'E')) {
        Digits += Text[I++];
        if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-'))
            Digits += Text[I++];
        const qsizetype ExpStart = I;
        for (; I < Text.size() && IsDigit(Text[I]); ++I)
            Digits += Text[I];
        if (I == ExpStart || I - ExpStart > 3)
            return false;
    }
    if (I != Text.size())
        return false;

    QString Significant;
    // Only integer and fraction digits count, not the sign or exponent, and leading and trailing
    // zeros are dropped. So "0.000123" has 3 significant digits, and a 16-digit identity number
    // stays text.
    for (QChar C : QStringView(Digits).mid(IntStart, IntDigits + (FracDigits ? FracDigits + 1 : 0)))
        if (IsDigit(C))
            Significant += C;
    while (Significant.startsWith(u'0'))
        Significant.remove(0, 1);
    while (Significant.endsWith(u'0'))
        Significant.chop(1);
    if (Significant.size() > 15)
        return false;
    bool Ok = false;
    Value = Digits.toDouble(&Ok);
    // Overflow such as "1e400" gives infinity, so that text stays text.
    return Ok && std::isfinite(Value);
}

bool ReadInt(QStringView Text, qsizetype &I, int MinDigits, int MaxDigits, int &Value)
{
    const qsizetype Start = I;
    Value = 0;
    // At most MaxDigits digits are read, so no int overflows. "20240-1-1" fails because the fifth
    // digit is not a separator.
    while (I < Text.size() && IsDigit(Text[I]) && I - Start < MaxDigits)
        Value = Value * 10 + (Text[I++].unicode() - u'0');
    return I - Start >= MinDigits;
}

// "yyyy-m-d" or "yyyy/m/d", optionally with " h:mm[:ss]", as a serial day.
bool ParseDate(QStringView Text, double &Serial)
{
    qsizetype I = 0;
    int Year, Month, Day;
    if (!ReadInt(Text, I, 4, 4, Year) || I >= Text.size() || (Text[I] != u'-' && Text[I] != u'/'))
        return false;
    const QChar Separator = Text[I++];
    if (!ReadInt(Text, I, 1, 2, Month) || I >= Text.size() || Text[I++] != Separator || !ReadInt(Text, I, 1, 2, Day))
        return false;
    const QDate Date(Year, Month, Day);
    if (!Date.isValid() || Year < 1900)
        return false;
    int Seconds = 0;
    if (I < Text.size()) {
        int Hour, Minute, Second = 0;
        // The time needs a single blank, an hour of one or two digits and minutes of exactly two
        // digits; seconds are optional but take two digits.
        if (Text[I++] != u' ' || !ReadInt(Text, I, 1, 2, Hour) || I >= Text.size() || Text[I++] != u':'
            || !ReadInt(Text, I, 2, 2, Minute))
            return false;
        if (I < Text.size() && (Text[I++] != u':' || !ReadInt(Text, I, 2, 2, Second)))
            return false;
        if (I != Text.size() || !QTime::isValid(Hour, Minute, Second))
            return false;
        Seconds = Hour * 3600 + Minute * 60 + Second;
    }
    // The spreadsheet counts a 29 February 1900 that never was.
    const QDate Epoch = Date < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // Example: 1900-01-01 gives 1, counted from 1899-12-31, and 1900-03-01 gives 61, counted from
    // 1899-12-30, so serial 60 stays unused. "2024-1-5 8:30" adds 30600 / 86400 ≈ 0.354.
    Serial = double(Epoch.daysTo(Date)) + Seconds / 86400.0;
    return true;
}

int LongestLineWidth(const QString &Text)
{
    int Width = 0;
    // A text with line feeds is as wide as its widest line.
    for (const QStringView Line : QStringView(Text).tokenize(u'\n'))
        Width = qMax(Width, TdsExcelUtils::DisplayWidth(Line));
    return Width;
}

} // namespace

TdsExcelValue TdsExcelUtils::ClassifyValue(const QString &Text, TdsExportFormat Format)
{
    TdsExcelValue Value;
    // Empty text returns the default-constructed value; any other text is at least vkText, and
    // efText stops there.
    if (Text.isEmpty())
        return Value;
    Value.Kind = TdsExcelValue::vkText;
    if (Format == efText)
        return Value;
    // Blanks around the text are ignored, and a number is tried before a date.
    const QStringView Trimmed = QStringView(Text).trimmed();
    if (ParseNumber(Trimmed, Value.Number))
        Value.Kind = TdsExcelValue::vkNumber;
    else if (ParseDate(Trimmed, Value.Number))
        Value.Kind = TdsExcelValue::vkDate;
    return Value;
}

int TdsExcelUtils::CellWidth(const QString &Text, TdsExportFormat Format)
{
    return CellWidth(Text, Format, ClassifyValue(Text, Format));
}

int TdsExcelUtils::CellWidth(const QString &Text, TdsExportFormat Format, const TdsExcelValue &Value)
{
    switch (Value.Kind) {
    case TdsExcelValue::vkBlank:
        return 0;
    case TdsExcelValue::vkDate:
        // A whole day prints as yyyy-mm-dd (10 characters); with a time of day it prints as
        // yyyy-mm-dd hh:mm:ss (19 characters).
        return Value.Number == std::floor(Value.Number) ? 10 : 19;
    case TdsExcelValue::vkNumber:
        // In a date column a number counts 10 wide, like a date without a time.
        if (Format == efDate)
            return 10;
        if (Format == efCurrency)
            return DisplayWidth(TdsMath::FormatFloat(CurrencyFormat, Value.Number));
        return int(TdsMath::FloatToStrGeneral(Value.Number).size());
    case TdsExcelValue::vkText:
        break;
    }
    return LongestLineWidth(Text);
}

int TdsExcelUtils::DisplayWidth(QStringView Text)
{
    int Width = 0;
    for (const char32_t C : Text.toUcs4()) {
        // East Asian wide ranges count two and everything else counts one, per code point, so a
        // surrogate pair counts once: "ab中文" is 6.
        const bool Wide = (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3)
            || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60)
            || (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0x20000 && C <= 0x3FFFD);
        Width += Wide ? 2 : 1;
    }
    return Width;
}

QString TdsSheetTexts::SerialToText(double Serial, bool Date1904)
{
    double Days = std::floor(Serial);
    // The fraction is rounded to whole seconds, and a fraction that rounds up to a full day
    // carries into the next date.
    qint64 Seconds = std::llround((Serial - Days) * 86400.0);
    if (Seconds >= 86400) {
        Days += 1;
        Seconds -= 86400;
    }
    const QString Time = QTime(0, 0).addSecs(int(Seconds)).toString(u"hh:mm:ss");
    if (Days < 1 && !Date1904)
        return Time;
    const QDate Date = Date1904 ? QDate(1904, 1, 1).addDays(qint64(Days))
                                : (Days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(qint64(Days));
    const QString DateText = Date.toString(u"yyyy-MM-dd");
    return Seconds == 0 ? DateText : DateText + u' ' + Time;
}

QString TdsSheetTexts::TooManyCellsMessage(const QString &FileName, qsizetype MaxCells)
{
    return QStringLiteral("“%1”中的单元格超过%2个，无法导入！请将数据分成几个文件后再导入。")
        .arg(QFileInfo(FileName).fileName())
        .arg(MaxCells);
}

QString TdsSheetTexts::TooMuchTextMessage(const QString &FileName, qsizetype MaxTextChars)
{
    return QStringLiteral("“%1”中单元格的文字共超过%2个字符，无法导入！请将数据分成几个文件后再导入。")
        .arg(QFileInfo(FileName).fileName())
        .arg(MaxTextChars);
}

QString TdsSheetTexts::TooLargeMessage(const QString &FileName)
{
    return QStringLiteral("“%1”解压后的内容过大，无法导入！请确认所选的是正确的Excel文件。")
        .arg(QFileInfo(FileName).fileName());
}
