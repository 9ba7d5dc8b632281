#include "UdsDateUtils.h"

#include "UdsStrUtils.h"

namespace {

// Reads a run of digits; false when there is none. Longer runs than any date
// part could need are refused before they overflow.
bool ScanNumber(const QString &Text, qsizetype &Pos, int &Number, int &Length)
{
    Number = 0;
    Length = 0;
    while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9') {
        if (++Length > 4)
            return false;
        Number = Number * 10 + (Text[Pos++].unicode() - u'0');
    }
    return Length > 0;
}

void ScanBlanks(const QString &Text, qsizetype &Pos)
{
    while (Pos < Text.size() && Text[Pos] == u' ')
        ++Pos;
}

// The short-date parse in year-month-day order with "-" between the parts:
// "y-m-d", or "m-d" in the current year; a year of one or two digits lies in
// the current century.
bool ParseYearMonthDay(const QString &Text, QDate &Date)
{
    qsizetype Pos = 0;
    int N1, N2, N3, L1, L2, L3;
    ScanBlanks(Text, Pos);
    if (!ScanNumber(Text, Pos, N1, L1) || Pos >= Text.size() || Text[Pos++] != u'-' || !ScanNumber(Text, Pos, N2, L2))
        return false;
    const int CurrentYear = QDate::currentDate().year();
    int Year, Month, Day, YearLength;
    if (Pos < Text.size() && Text[Pos] == u'-') {
        ++Pos;
        if (!ScanNumber(Text, Pos, N3, L3))
            return false;
        Year = N1;
        YearLength = L1;
        Month = N2;
        Day = N3;
    } else {
        Year = CurrentYear;
        YearLength = 4;
        Month = N1;
        Day = N2;
    }
    ScanBlanks(Text, Pos);
    if (Pos != Text.size())
        return false;
    if (YearLength <= 2)
        Year += CurrentYear / 100 * 100;
    if (Year < 1 || !QDate::isValid(Year, Month, Day))
        return false;
    Date = QDate(Year, Month, Day);
    return true;
}

} // namespace

bool TdsDateUtils::TryParseDate(const QString &Text, QDate &Date)
{
    // There is no process-wide date separator to set: dates are always read
    // and written here with "-".
    QString Normal = Text;
    Normal.replace(u'/', u'-');
    if (!Normal.contains(u'-')) {
        if (Normal.size() == 6)
            return TryParseCompactDate(1, Normal, Date);
        if (Normal.size() == 8)
            return TryParseCompactDate(0, Normal, Date);
    }
    return ParseYearMonthDay(Normal, Date);
}

QDate TdsDateUtils::ParseDate(const QString &Text)
{
    QDate Date;
    TryParseDate(Text, Date);
    return Date;
}

bool TdsDateUtils::TryParseCompactDate(int Kind, const QString &Text, QDate &Date)
{
    if (!TdsStrUtils::IsDigits(Text))
        return false;
    // Where the month starts, the text's length and the century of a short year.
    qsizetype MonthAt, Length;
    int Year;
    switch (Kind) {
    case 0:
        Length = 8;
        MonthAt = 4;
        Year = Text.left(4).toInt();
        break;
    case 1:
        Length = 6;
        MonthAt = 2;
        Year = 2000 + Text.left(2).toInt();
        break;
    case 2:
        Length = 7;
        MonthAt = 3;
        Year = (Text.startsWith(u'1') ? 1900 : 2000) + Text.mid(1, 2).toInt();
        break;
    default:
        return false;
    }
    if (Text.size() != Length)
        return false;
    const int Month = Text.mid(MonthAt, 2).toInt();
    const int Day = Text.mid(MonthAt + 2, 2).toInt();
    if (Year < 1 || !QDate::isValid(Year, Month, Day))
        return false;
    Date = QDate(Year, Month, Day);
    return true;
}

QString TdsDateUtils::FormatDate(const QDate &Date)
{
    return Date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TdsDateUtils::FormatDateTime(const QDateTime &DateTime, bool WithMilliseconds)
{
    return DateTime.toString(WithMilliseconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
