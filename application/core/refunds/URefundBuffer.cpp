#include "URefundBuffer.h"

#include "URefundDB.h"
#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

bool TRefundBuffer::Load(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    SQLList << TdsStatement{u"DELETE FROM "_s + Buffer, {}};
    if (ApplicationID != 0)
        SQLList << TdsStatement{u"INSERT INTO %1 SELECT * FROM %2 WHERE %3 = ?"_s.arg(Buffer, Table, OwnerField),
                                TdsParams{ApplicationID}};
    return TRefundDB::Kit().ExecBatch(SQLList) >= 0;
}

bool TRefundBuffer::Commit(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    SQLList << TdsStatement{u"delete from %1 where %2 = ?"_s.arg(Table, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"UPDATE %1 SET %2 = ?"_s.arg(Buffer, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"INSERT INTO %1 SELECT * FROM %2"_s.arg(Table, Buffer), {}};
    return TRefundDB::Kit().ExecBatch(SQLList, true) > 0;
}
