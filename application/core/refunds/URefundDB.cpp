/*
 * Shared helpers for the refund data classes. It gives access to the global database kit and to
 * the current user and date stamp. NextID takes one above the largest ID across several tables,
 * and QueryInteger reads a single integer from a query.
 */
#include "URefundDB.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsDateUtils.h"
#include "UdsResultTable.h"

#include <QDate>

using namespace Qt::StringLiterals;

TdsAdoDBKit &TRefundDB::Kit()
{
    return *Global().DBKit;
}

QString TRefundDB::UserCode()
{
    return Global().UserInfo->Code;
}

QString TRefundDB::Today()
{
    return TdsDateUtils::FormatDate(QDate::currentDate());
}

std::optional<qint64> TRefundDB::NextID(const QStringList &Tables, bool RaiseError)
{
    qint64 Largest = 0;
    for (const QString &Table : Tables) {
        ResultTable Rows;
        if (Kit().OpenQuery(Rows, u"SELECT MAX(ID) FROM "_s + Table, RaiseError) < 1)
            return std::nullopt;
        // An empty table gives a NULL maximum, counted as 0. With JKSXX at 7 and JKSXX_Temp at 12,
        // the result is 13.
        Largest = std::max(Largest, Rows.IsNull(0, 0) ? 0 : Rows.Value(0, 0).toLongLong());
    }
    return Largest + 1;
}

std::optional<qint64> TRefundDB::QueryInteger(const QString &SQL, const TdsParams &Params)
{
    ResultTable Rows;
    if (Kit().OpenQuery(Rows, SQL, Params) < 1)
        return std::nullopt;
    return Rows.Value(0, 0).toLongLong();
}
