#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ResultTable;

// One entry of a drop-down list: what it shows and the two values it stands for.
struct TdsComboItem
{
    QString Text;
    QString Value;
    QString Value2;

    bool operator==(const TdsComboItem &) const = default;
};

class TdsComboBoxCore
{
public:
    TdsComboBoxCore() = delete;

    // One item per record; Value2 is "" for every record when Value2Field is empty.
    static QList<TdsComboItem> ItemsFromDataSet(const ResultTable &DataSet, const QString &DisplayField,
                                                const QString &ValueField, const QString &Value2Field = QString());
    // The first position whose value equals Value, letter case ignored; -1 when none.
    static int IndexOfValue(const QStringList &Values, const QString &Value);
};
