#pragma once

#include "UdsDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class ResultTable;

// Values bound to "?" placeholders, in order. Values from users or files reach
// SQL only this way. Write TdsParams{...} at a call site: a bare {x} would
// also match the bool overloads.
using TdsParams = QList<QVariant>;

struct TdsStatement
{
    QString SQL;
    TdsParams Params;
};
using TdsStatementList = QList<TdsStatement>;

// The parts of the last successful connect. The password is kept for
// reconnecting only; it never reaches a log, a box or an error text.
struct TConnectInfo
{
    QString Server;
    QString Database;
    QString UserName;
    QString Password;

    void Clear();
    void Assign(const TConnectInfo &Source);
};

// The abstract kit: every statement and every batch runs in a transaction of
// its own (a savepoint, so an outer transaction of the caller can hold it).
// Failures are reported three ways: an error text, an exception (EdsError)
// or a box: error icon for queries and batches, warning icon for statements.
class TdsDBKit
{
public:
    TdsDBKit() = default;
    virtual ~TdsDBKit() = default;
    TdsDBKit(const TdsDBKit &) = delete;
    TdsDBKit &operator=(const TdsDBKit &) = delete;

    bool KeepConnection = false;
    QString ConnectionString;
    TConnectInfo ConnectInfo;
    QString FailedSQL;

    virtual void Close();

    // A LIKE pattern for the texts that begin with Prefix, its "%", "_" and "\"
    // taken literally; the statement must say ESCAPE '\'.
    static QString LikePrefix(const QString &Prefix);
    // A table's or a column's name as a statement takes it, whatever it holds:
    // in double quotes, an inner one doubled.
    static QString QuotedName(const QString &Name);

    // Record count, or -1. Only read-only statements are accepted.
    virtual int OpenQuery(ResultTable &DataSet, const QString &SQL, const TdsParams &Params, bool RaiseError) = 0;
    int OpenQuery(ResultTable &DataSet, const QString &SQL, bool RaiseError);
    int OpenQuery(ResultTable &DataSet, const QString &SQL);
    int OpenQuery(ResultTable &DataSet, const QString &SQL, const TdsParams &Params);
    // The columns of Table in their order; none when it cannot be read, the
    // failure reported as OpenQuery reports it.
    std::optional<QStringList> ColumnNames(const QString &Table, bool RaiseError);

    // Rows affected, or -1.
    virtual int ExecSQL(const QString &SQL, const TdsParams &Params, QString &ErrorText) = 0;
    int ExecSQL(const QString &SQL, QString &ErrorText);
    int ExecSQL(const QString &SQL, bool RaiseError);
    int ExecSQL(const QString &SQL);
    int ExecSQL(const QString &SQL, const TdsParams &Params, bool RaiseError);
    int ExecSQL(const QString &SQL, const TdsParams &Params);

    // Sum of rows affected, or -1 with nothing applied and FailedSQL set.
    virtual int ExecBatch(const TdsStatementList &SQLList, QString &ErrorText) = 0;
    int ExecBatch(const TdsStatementList &SQLList, bool RaiseError);
    int ExecBatch(const TdsStatementList &SQLList);
    int ExecBatch(const QStringList &SQLList, QString &ErrorText);
    int ExecBatch(const QStringList &SQLList, bool RaiseError);
    int ExecBatch(const QStringList &SQLList);

protected:
    // With RaiseError an EdsError carries the text, else a box of Kind shows it.
    static void ReportFailure(const QString &ErrorText, bool RaiseError, TdsMessageKind Kind);
};
