#include "URefundDB.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsDateUtils.h"
#include "UdsErrors.h"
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

std::optional<qint64> TRefundDB::NextID(const QStringList &Tables)
{
    qint64 Largest = 0;
    for (const QString &Table : Tables) {
        ResultTable Rows;
        if (Kit().OpenQuery(Rows, u"SELECT MAX(ID) FROM "_s + Table) < 1)
            return std::nullopt;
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

TRefundTransaction::TRefundTransaction()
    : FConnection(TRefundDB::Kit().Connection())
{
    if (!FConnection)
        throw EdsError(u"数据库尚未连接，请先连接数据库。"_s);
    FConnection->BeginTrans();
}

TRefundTransaction::~TRefundTransaction()
{
    if (!FOpen)
        return;
    try {
        FConnection->RollbackTrans();
    } catch (const EdsError &) {
        // The connection has already ended the transaction; nothing stays applied.
    }
}

void TRefundTransaction::Commit()
{
    FOpen = false;
    try {
        FConnection->CommitTrans();
    } catch (const EdsError &) {
        try {
            FConnection->RollbackTrans();
        } catch (const EdsError &) {
        }
        throw;
    }
}
