#pragma once

#include "UdsDBKit.h"

#include <QString>

// A main table and its edit buffer, whose rows name their application in
// OwnerField. Rows move between them by column name, so the buffer may keep
// the main table's columns in another order.
struct TRefundBuffer
{
    QString Table;
    QString Buffer;
    QString OwnerField;

    // One batch: the buffer emptied, then for ApplicationID not 0 filled with
    // the application's rows. False when it failed (the kit has shown its box).
    bool Load(TdsStatementList &SQLList, qint64 ApplicationID) const;
    // One batch: the application's rows leave the table, every buffered row
    // takes its ID and the whole buffer is copied in; the buffer keeps its
    // rows. True when a row moved; raises EdsError, with nothing applied, when it fails.
    bool Commit(TdsStatementList &SQLList, qint64 ApplicationID) const;
};
