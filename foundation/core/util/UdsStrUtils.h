#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class ResultTable;

class TdsStrUtils
{
public:
    TdsStrUtils() = delete;

    static bool IsAlphaNumeric(const QString &Text);
    static bool IsDigits(const QString &Text);
    // Locale-independent: "." is the decimal separator whatever the process locale.
    static bool IsNumeric(const QString &Text, bool AllowNegative);
    static void SplitString(const QString &Text, const QString &Separator, QStringList &List);
    static void FieldValuesToList(const ResultTable &DataSet, const QString &FieldName, QStringList &List);
    static QString JoinQuoted(const QStringList &List, QChar Separator);
    static QString CopyFrom(const QString &Text, int Index);
    // Removes leading and trailing characters up to U+0020; a full-width space is data.
    static QString Trim(const QString &Text);
};
