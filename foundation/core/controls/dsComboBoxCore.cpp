#include "dsComboBoxCore.h"

#include "UdsResultTable.h"

QList<TdsComboItem> TdsComboBoxCore::ItemsFromDataSet(const ResultTable &DataSet, const QString &DisplayField,
                                                      const QString &ValueField, const QString &Value2Field)
{
    QList<TdsComboItem> Items;
    Items.reserve(DataSet.RecordCount());
    for (int Row = 0; Row < DataSet.RecordCount(); ++Row)
        Items.append({DataSet.Text(Row, DisplayField), DataSet.Text(Row, ValueField),
                      Value2Field.isEmpty() ? QString() : DataSet.Text(Row, Value2Field)});
    return Items;
}

int TdsComboBoxCore::IndexOfValue(const QStringList &Values, const QString &Value)
{
    for (int I = 0; I < Values.size(); ++I)
        if (Values[I].compare(Value, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}
