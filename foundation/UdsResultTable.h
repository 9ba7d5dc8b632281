#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Owned rows of typed values: the in-memory copy of a query result.
// A value is an invalid QVariant (NULL), qint64, double, QString or QByteArray.
class ResultTable
{
public:
    void Clear();
    void SetFields(const QStringList &Names);
    void AppendRow(QList<QVariant> Values);
    // Whole rows at once, FieldCount values each: a query's result without a copy per row.
    void AppendRows(QList<QVariant> Values);
    void Reserve(int Rows);

    int FieldCount() const { return int(FFields.size()); }
    const QStringList &Fields() const { return FFields; }
    // Case-insensitive, first match; -1 when there is none.
    int FieldIndex(const QString &Name) const;
    int RecordCount() const { return FColumns == 0 ? 0 : int(FValues.size() / FColumns); }
    bool IsEmpty() const { return RecordCount() == 0; }

    const QVariant &Value(int Row, int Column) const { return FValues[qsizetype(Row) * FColumns + Column]; }
    bool IsNull(int Row, int Column) const { return !Value(Row, Column).isValid(); }
    // The one text rule: NULL "", integers their digits, reals the general form.
    QString Text(int Row, int Column) const;
    // Unknown field: "".
    QString Text(int Row, const QString &FieldName) const;
    qint64 Integer(int Row, const QString &FieldName, qint64 Default = 0) const;
    double Float(int Row, const QString &FieldName, double Default = 0) const;

    static QString ValueText(const QVariant &Value);

private:
    QStringList FFields;
    qsizetype FColumns = 0;
    QList<QVariant> FValues;
};
