#pragma once

#include "UdsDBKit.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One open SQLCipher database. Callers may run one transaction of their own
// on it; the kit's statements then nest inside as savepoints.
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

private:
    sqlite3 *FHandle;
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

    void Close() override;
    using TdsDBKit::OpenQuery;
    using TdsDBKit::ExecSQL;
    using TdsDBKit::ExecBatch;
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
};
