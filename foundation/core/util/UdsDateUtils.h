#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class TdsDateUtils
{
public:
    TdsDateUtils() = delete;

    // Lenient: year-month-day with "-" or "/", or compact YYYYMMDD / YYMMDD.
    static bool TryParseDate(const QString &Text, QDate &Date);
    // An unparseable text gives an invalid QDate.
    static QDate ParseDate(const QString &Text);
    // Kind 0 YYYYMMDD, 1 YYMMDD (2000-2099), 2 CYYMMDD (leading 1: 1900s, else 2000s).
    static bool TryParseCompactDate(int Kind, const QString &Text, QDate &Date);
    static QString FormatDate(const QDate &Date);
    static QString FormatDateTime(const QDateTime &DateTime, bool WithMilliseconds);
};
