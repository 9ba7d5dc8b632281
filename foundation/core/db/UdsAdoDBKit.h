#pragma once

#include "UdsDBKit.h"

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One open SQLCipher database. Callers may run one transaction of their own
// on it; the kit's statements then nest inside as savepoints.
//
// The engine ends a transaction by itself on some failures (a full disk, an
// I/O error, no memory). A statement after that would run and stay on its
// own, outside the caller's unit; so once the caller's transaction is seen
// gone, every kit statement fails with the cause, CommitTrans raises it, and
// only RollbackTrans clears the state.
class TdsConnection
{
public:
    explicit TdsConnection(sqlite3 *Handle);
    ~TdsConnection();
    TdsConnection(const TdsConnection &) = delete;
    TdsConnection &operator=(const TdsConnection &) = delete;

    sqlite3 *Handle() const { return FHandle; }
    // Raise EdsError on failure.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Before a kit statement: false with the cause once the caller's transaction is gone.
    bool CheckTransaction(QString &ErrorText);
    // After a failed kit statement: notes when the failure ended the caller's transaction.
    void NoteFailure(const QString &ErrorText);

private:
    sqlite3 *FHandle;
    bool FOuter = false;
    // The failure that ended the caller's transaction; empty while none did.
    QString FLostCause;
};

enum TdsOpenMode { omShared, omExclusive, omReadOnly };

// The kit over a SQLCipher file (the Access file of old).
class TdsAdoDBKit : public TdsDBKit
{
public:
    TdsAdoDBKit() = default;
    ~TdsAdoDBKit() override;

    // Missing file: "数据库“%s”不存在！". An empty Password opens an unkeyed file.
    // Exclusive: no other connection, in this process or another, until Close.
    bool ConnectAccess(const QString &FileName, const QString &Password, QString &ErrorText, bool Exclusive);
    // Shared and never writing: the file, its permissions and its journal mode stay as they are.
    bool ConnectReadOnly(const QString &FileName, const QString &Password, QString &ErrorText);
    TdsConnection *Connection() const { return FConnection.get(); }
    // What every use of an unconnected kit answers.
    static QString NotConnectedText();

    // The engine's failure for a clerk: what happened, to which file and what
    // to do in Chinese, the engine's own text after it for support. Failures
    // the clerk cannot act on keep the engine's text alone.
    static QString EngineErrorText(int ResultCode, const QString &EngineText, const QString &FileName = QString());
    // True when the last failing statement or batch failed because the file
    // cannot be written (read-only, or no rights on it or on its folder);
    // reading it goes on working.
    bool WriteRefused() const;
    // True when the last failing statement or batch wrote a value that the
    // schema refuses: one that breaks a rule (NOT NULL, CHECK, a unique key)
    // or is of the wrong type for its column (text as an INTEGER PRIMARY KEY).
    bool SchemaRefused() const;
    // True when the last failing statement or batch did not fit the file's
    // schema: it named a table or column the file lacks, or made one it holds.
    bool SchemaUnfit() const;

    // Makes the tables of FileName, keyed with Password (empty: an unkeyed
    // file), reachable as Alias.<table>; outside a transaction only.
    bool AttachDatabase(const QString &FileName, const QString &Password, const QString &Alias, QString &ErrorText);
    void DetachDatabase(const QString &Alias);
    // Tick runs now and then while a long statement of the current connection
    // runs, so that a window can be kept alive meanwhile; an empty one stops that.
    void SetProgressTick(std::function<void()> Tick);

    void Close() override;
    using TdsDBKit::ExecBatch;
    using TdsDBKit::ExecSQL;
    using TdsDBKit::OpenQuery;
    int OpenQuery(ResultTable &DataSet, const QString &SQL, const TdsParams &Params, bool RaiseError) override;
    int ExecSQL(const QString &SQL, const TdsParams &Params, QString &ErrorText) override;
    int ExecBatch(const TdsStatementList &SQLList, QString &ErrorText) override;

private:
    bool Connect(const QString &FileName, const QString &Password, QString &ErrorText, TdsOpenMode Mode);
    bool CheckConnected(QString &ErrorText) const;
    // The statement for SQL with Params bound, reset; nullptr with ErrorText.
    sqlite3_stmt *Prepare(const QString &SQL, const TdsParams &Params, QString &ErrorText);
    bool Execute(const QString &SQL, const TdsParams &Params, QString &ErrorText);
    // Every statement in one savepoint: all applied, or none and FailedIndex set.
    int ExecAtomically(const TdsStatementList &SQLList, QString &ErrorText, qsizetype &FailedIndex);
    bool ReadQuery(const QString &SQL, const TdsParams &Params, ResultTable &Table, QString &ErrorText);
    void FinalizeStatement();

    std::unique_ptr<TdsConnection> FConnection;
    // The last prepared statement, reused while the same SQL comes again.
    sqlite3_stmt *FStatement = nullptr;
    QString FStatementSQL;
    // The engine's result code of the last failing statement or batch.
    int FFailureCode = 0;
    std::function<void()> FProgressTick;
};
