#pragma once

#include "UdsDBKit.h"

#include <QString>

#include <optional>

// A main table and its edit buffer, whose rows name their application in
// OwnerField. Rows move between them by column name, so the buffer may keep
// the main table's columns in another order; both must hold the same ones,
// or neither a load nor a commit runs.
struct TRefundBuffer
{
    QString Table;
    QString Buffer;
    QString OwnerField;

    // One batch: the buffer emptied, then for ApplicationID not 0 filled with
    // the application's rows. False when it failed (a box has said why).
    bool Load(TdsStatementList &SQLList, qint64 ApplicationID) const;
    // One batch: the application's rows leave the table, every buffered row
    // takes its ID and the whole buffer is copied in; the buffer keeps its
    // rows. True when a row moved; raises EdsError, with nothing applied, when it fails.
    bool Commit(TdsStatementList &SQLList, qint64 ApplicationID) const;

private:
    // The table's columns, quoted, as a list for an INSERT and its SELECT.
    // Nothing when a table could not be read or the two do not hold the same
    // columns: a box has said why or, with RaiseError, EdsError is raised.
    std::optional<QString> Columns(bool RaiseError) const;
};
