#include "URefundBuffer.h"

#include "URefundDB.h"
#include "UdsAdoDBKit.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The columns that both tables have, as a list for an INSERT and its SELECT:
// rows then copy by name, whatever order either table keeps its columns in.
// Nothing when a table could not be read (the kit has shown its box or, with
// RaiseError, raised).
std::optional<QString> SharedColumns(const QString &Target, const QString &Source, bool RaiseError)
{
    TdsAdoDBKit &Kit = TRefundDB::Kit();
    const std::optional<QStringList> TargetColumns = Kit.ColumnNames(Target, RaiseError);
    const std::optional<QStringList> SourceColumns = TargetColumns ? Kit.ColumnNames(Source, RaiseError) : std::nullopt;
    if (!SourceColumns)
        return std::nullopt;
    QStringList Shared;
    for (const QString &Column : *TargetColumns)
        if (SourceColumns->contains(Column, Qt::CaseInsensitive))
            Shared << TdsDBKit::QuotedName(Column);
    return Shared.join(u", "_s);
}

} // namespace

bool TRefundBuffer::Load(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    SQLList << TdsStatement{u"DELETE FROM "_s + Buffer, {}};
    if (ApplicationID != 0) {
        const std::optional<QString> Columns = SharedColumns(Buffer, Table, false);
        if (!Columns)
            return false;
        SQLList << TdsStatement{
            u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = ?"_s.arg(Buffer, *Columns, Table, OwnerField),
            TdsParams{ApplicationID}};
    }
    return TRefundDB::Kit().ExecBatch(SQLList) >= 0;
}

bool TRefundBuffer::Commit(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    const std::optional<QString> Columns = SharedColumns(Table, Buffer, true);
    if (!Columns)
        return false;
    SQLList << TdsStatement{u"delete from %1 where %2 = ?"_s.arg(Table, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"UPDATE %1 SET %2 = ?"_s.arg(Buffer, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(Table, *Columns, Buffer), {}};
    return TRefundDB::Kit().ExecBatch(SQLList, true) > 0;
}
