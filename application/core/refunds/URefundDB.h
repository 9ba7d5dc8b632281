#pragma once

#include "UdsDBKit.h"

#include <QString>
#include <QStringList>

#include <optional>

class TdsAdoDBKit;

// What the refund objects share: the taxpayer database's kit, the stamp of
// who wrote a row and when, identifiers over a table and its edit buffer.
class TRefundDB
{
public:
    TRefundDB() = delete;

    static TdsAdoDBKit &Kit();
    // The current user's code and today as "yyyy-mm-dd".
    static QString UserCode();
    static QString Today();
    // One above the largest ID over Tables together (1 when all are empty);
    // nothing when a query failed (the kit has shown its box), or with
    // RaiseError an EdsError instead of the box.
    static std::optional<qint64> NextID(const QStringList &Tables, bool RaiseError = false);
    // The first field of the query's first row as an integer; nothing when the
    // query failed (the kit has shown its box) or gave no row.
    static std::optional<qint64> QueryInteger(const QString &SQL, const TdsParams &Params);
};
