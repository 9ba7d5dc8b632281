#include "UdsResultTable.h"

#include "UdsMath.h"

void ResultTable::Clear()
{
    FFields.clear();
    FColumns = 0;
    FValues.clear();
}

void ResultTable::SetFields(const QStringList &Names)
{
    FFields = Names;
    FColumns = Names.size();
    FValues.clear();
}

void ResultTable::AppendRow(QList<QVariant> Values)
{
    Values.resize(FColumns);
    FValues.append(std::move(Values));
}

void ResultTable::AppendRows(QList<QVariant> Values)
{
    Values.resize(Values.size() - (FColumns == 0 ? Values.size() : Values.size() % FColumns));
    if (FValues.isEmpty())
        FValues = std::move(Values);
    else
        FValues.append(std::move(Values));
}

void ResultTable::Reserve(int Rows)
{
    FValues.reserve(qsizetype(Rows) * FColumns);
}

int ResultTable::FieldIndex(const QString &Name) const
{
    for (qsizetype I = 0; I < FFields.size(); ++I)
        if (FFields[I].compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    return -1;
}

QString ResultTable::ValueText(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Double:
        return TdsMath::FloatToStrGeneral(Value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(Value.toByteArray());
    default:
        return Value.toString();
    }
}

QString ResultTable::Text(int Row, int Column) const
{
    return ValueText(Value(Row, Column));
}

QString ResultTable::Text(int Row, const QString &FieldName) const
{
    const int Column = FieldIndex(FieldName);
    return Column < 0 ? QString() : Text(Row, Column);
}

qint64 ResultTable::Integer(int Row, const QString &FieldName, qint64 Default) const
{
    const int Column = FieldIndex(FieldName);
    if (Column < 0 || IsNull(Row, Column))
        return Default;
    bool Ok = false;
    const qint64 Result = Value(Row, Column).toLongLong(&Ok);
    return Ok ? Result : Default;
}

double ResultTable::Float(int Row, const QString &FieldName, double Default) const
{
    const int Column = FieldIndex(FieldName);
    if (Column < 0 || IsNull(Row, Column))
        return Default;
    bool Ok = false;
    const double Result = Value(Row, Column).toDouble(&Ok);
    return Ok ? Result : Default;
}
