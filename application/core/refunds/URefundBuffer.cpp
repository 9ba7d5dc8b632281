/*
 * Moves one application's rows between a main table and its edit buffer. Columns reads both
 * tables' column lists and refuses when they differ, whether by showing a box or by raising. It
 * then returns the quoted column list that Load and Commit put into INSERT … SELECT statements.
 * Both clear the caller's SQLList first and build their statements there, so after a refusal the
 * list is empty.
 */
#include "URefundBuffer.h"

#include "URefundDB.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The columns of Names that Others lacks, compared as the database compares names.
QStringList Lacking(const QStringList &Names, const QStringList &Others)
{
    QStringList Missing;
    for (const QString &Name : Names)
        if (!Others.contains(Name, Qt::CaseInsensitive))
            Missing << Name;
    return Missing;
}

} // namespace

std::optional<QString> TRefundBuffer::Columns(bool RaiseError) const
{
    TdsAdoDBKit &Kit = TRefundDB::Kit();
    const std::optional<QStringList> TableColumns = Kit.ColumnNames(Table, RaiseError);
    // The buffer is read only when the table was read; a failure on either side ends in nullopt.
    const std::optional<QStringList> BufferColumns = TableColumns ? Kit.ColumnNames(Buffer, RaiseError) : std::nullopt;
    if (!BufferColumns)
        return std::nullopt;
    // A column that one of them lacks would be emptied by every save, or never read back.
    const QStringList NotBuffered = Lacking(*TableColumns, *BufferColumns);
    // Both directions are checked: a column found only in the buffer would never reach the table,
    // so it is reported as well.
    const QStringList NotStored = Lacking(*BufferColumns, *TableColumns);
    if (!NotBuffered.isEmpty() || !NotStored.isEmpty()) {
        QStringList Reasons;
        if (!NotBuffered.isEmpty())
            Reasons << u"“%1”缺少列 %2"_s.arg(Buffer, NotBuffered.join(u", "_s));
        if (!NotStored.isEmpty())
            Reasons << u"“%1”缺少列 %2"_s.arg(Table, NotStored.join(u", "_s));
        const QString Refusal = u"数据表“%1”与其编辑缓冲表“%2”的列不一致（%3），为免丢失数据，本次没有做任何改动。"
                                "请升级或重新安装本系统后再试。"_s.arg(Table, Buffer, Reasons.join(u"；"_s));
        if (RaiseError)
            throw EdsError(Refusal);
        TdsDialogs::ShowMessage(Refusal, mkError);
        return std::nullopt;
    }
    // By name: rows then copy whatever order either table keeps its columns in.
    QStringList Quoted;
    // Only the table's names are used, which is enough because the check above proved that the
    // buffer holds the same set.
    for (const QString &Column : *TableColumns)
        Quoted << TdsDBKit::QuotedName(Column);
    return Quoted.join(u", "_s);
}

bool TRefundBuffer::Load(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    const std::optional<QString> Shared = Columns(false);
    if (!Shared)
        return false;
    // The buffer is emptied even for a new application, whose ID 0 leaves it empty with nothing
    // copied in.
    SQLList << TdsStatement{u"DELETE FROM "_s + Buffer, {}};
    if (ApplicationID != 0)
        SQLList << TdsStatement{
            u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = ?"_s.arg(Buffer, *Shared, Table, OwnerField),
            TdsParams{ApplicationID}};
    // This batch does not raise, so a result of 0 or more counts as success.
    return TRefundDB::Kit().ExecBatch(SQLList) >= 0;
}

bool TRefundBuffer::Commit(TdsStatementList &SQLList, qint64 ApplicationID) const
{
    SQLList.clear();
    const std::optional<QString> Shared = Columns(true);
    if (!Shared)
        return false;
    // The order matters. Deleting first replaces the application's rows instead of duplicating
    // them, and stamping the buffer before the copy makes every copied row carry ApplicationID.
    SQLList << TdsStatement{u"delete from %1 where %2 = ?"_s.arg(Table, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"UPDATE %1 SET %2 = ?"_s.arg(Buffer, OwnerField), TdsParams{ApplicationID}}
            << TdsStatement{u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(Table, *Shared, Buffer), {}};
    return TRefundDB::Kit().ExecBatch(SQLList, true) > 0;
}
