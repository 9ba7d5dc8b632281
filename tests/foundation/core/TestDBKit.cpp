/*
 * Tests the database kit on SQLite files in temporary folders. They cover connecting with and
 * without a key, exclusive, shared and read-only access, single statements and batches, bound
 * values, the caller's transactions and TdsTransaction. They also check how each failure is
 * reported: as a dialog, as an exception or as returned text. Every database is made directly
 * through the sqlite3 API, so the kit only opens files it did not create. Helper objects arrange
 * harder conditions: an ordinary user without rights, a small mounted disk, a child process killed
 * part way through, and an engine allocator that refuses large requests.
 */
#include "TFileRights.h"
#include "TKilledChild.h"
#include "TScriptedDialogs.h"
#include "TSmallDisk.h"
#include "UdsAdoDBKit.h"
#include "UdsErrors.h"
#include "UdsResultTable.h"
#include "UdsTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Makes a database file the way the setup tool does: keyed when Password is set.
void CreateDatabase(const QString &FileName, const QByteArray &Password, const char *SQL)
{
    // An ASSERT inside this void helper only returns from the helper, so the calling test carries
    // on after a failure here.
    sqlite3 *Handle = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(FileName.toUtf8().constData(), &Handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    if (!Password.isEmpty()) {
        // The key is set right after opening and before any statement, so the schema itself is
        // written under the key.
        ASSERT_EQ(sqlite3_key(Handle, Password.constData(), int(Password.size())), SQLITE_OK);
    }
    char *Message = nullptr;
    const int Code = sqlite3_exec(Handle, SQL, nullptr, nullptr, &Message);
    EXPECT_EQ(Code, SQLITE_OK) << Message;
    // sqlite3_free accepts a null pointer, so the message is freed whether or not the statement
    // failed.
    sqlite3_free(Message);
    sqlite3_close(Handle);
}

class DBKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Name is UNIQUE so that later tests can cause constraint failures. The other columns give
        // one of each storage kind for the round-trip test.
        CreateDatabase(FileName, Password,
                       "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT UNIQUE, Amount REAL, Data BLOB);");
        QString ErrorText;
        // The last argument, false, asks for a shared connection rather than an exclusive one.
        ASSERT_TRUE(Kit.ConnectAccess(FileName, QString::fromUtf8(Password), ErrorText, false))
            << ErrorText.toStdString();
    }

    int Count()
    {
        ResultTable Table;
        // The count comes back as one row. The default of -1 turns a failed read into an obviously
        // wrong count.
        EXPECT_EQ(Kit.OpenQuery(Table, u"SELECT count(*) AS N FROM T"_s, true), 1);
        return int(Table.Integer(0, u"N"_s, -1));
    }

    void Insert(const QString &Name)
    {
        // The true argument makes the kit raise on failure instead of showing a box. Exactly one
        // row must be affected.
        ASSERT_EQ(Kit.ExecSQL(u"INSERT INTO T (Name) VALUES (?)"_s, TdsParams{Name}, true), 1);
    }

    QTemporaryDir Dir;
    // Member initialisers run in declaration order, so Dir exists before FileName is taken from
    // it. The file name is not ASCII.
    const QString FileName = Dir.filePath(u"数据.db"_s);
    const QByteArray Password = "qelwomd";
    TScriptedDialogs Dialogs;
    TdsAdoDBKit Kit;
};

QString CreatePlainDatabase(const QTemporaryDir &Dir, const QString &Name)
{
    const QString FileName = Dir.filePath(Name);
    CreateDatabase(FileName, QByteArray(), "CREATE TABLE T (A);");
    return FileName;
}

// Connecting, on an unkeyed file Plain with one table T (A).
class DBKitConnect : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    bool Connect(TdsAdoDBKit &Kit, const QString &File, bool Exclusive, const QString &Password = QString())
    {
        return Kit.ConnectAccess(File, Password, ErrorText, Exclusive);
    }

    QTemporaryDir Dir;
    // Plain is created by the member initialiser, which runs before SetUp checks Dir.
    const QString Plain = CreatePlainDatabase(Dir, u"plain.db"_s);
    QString ErrorText;
};

TEST_F(DBKitConnect, MissingFileIsNamedAndLeavesNoConnection)
{
    const QString FileName = Dir.filePath(u"无此文件.db"_s);
    TdsAdoDBKit Kit;
    EXPECT_FALSE(Connect(Kit, FileName, false, u"x"_s));
    EXPECT_EQ(ErrorText, u"数据库“%1”不存在！"_s.arg(FileName));
    // A failed connect leaves no connection and empty connect info.
    EXPECT_EQ(Kit.Connection(), nullptr);
    EXPECT_TRUE(Kit.ConnectInfo.Database.isEmpty());
}

TEST_F(DBKitConnect, PasswordMustMatchTheFile)
{
    const QString Keyed = Dir.filePath(u"keyed.db"_s);
    CreateDatabase(Keyed, "s3cret'pw", "CREATE TABLE T (A);");
    // Every case uses a fresh kit. A keyed file refuses a wrong key or no key at all, and a plain
    // file refuses any key.
    const struct
    {
        const QString &File;
        const char *Password;
        bool Opens;
    } Cases[] = {
        {Keyed, "s3cret'pw", true}, {Keyed, "wrong-pw", false},  {Keyed, "", false}, // no key on a keyed file
        {Plain, "", true},          {Plain, "s3cret'pw", false},                     // a key on a plain file
    };
    for (const auto &C : Cases) {
        TdsAdoDBKit Kit;
        const QString Password = QString::fromUtf8(C.Password);
        EXPECT_EQ(Connect(Kit, C.File, false, Password), C.Opens) << C.Password;
        EXPECT_EQ(Kit.Connection() != nullptr, C.Opens);
        EXPECT_EQ(ErrorText.isEmpty(), C.Opens) << ErrorText.toStdString();
        // The connection string names the file, but neither it nor the error text ever contains
        // the key.
        EXPECT_TRUE(Kit.ConnectionString.contains(C.File));
        if (!Password.isEmpty()) {
            EXPECT_FALSE(ErrorText.contains(Password));
            EXPECT_FALSE(Kit.ConnectionString.contains(Password));
        }
        // ConnectInfo holds the password only after a successful connect.
        EXPECT_EQ(Kit.ConnectInfo.Password, C.Opens ? Password : QString());
    }
}

TEST_F(DBKitConnect, ExclusiveRefusesEveryOtherConnectionUntilClose)
{
    TdsAdoDBKit Owner;
    ASSERT_TRUE(Connect(Owner, Plain, true));
    // An exclusive connection denies others both reading and writing, and this shows in its
    // connection string.
    EXPECT_TRUE(Owner.ConnectionString.contains(u"Share Deny Read|Share Deny Write"_s));
    for (bool Exclusive : {false, true}) {
        TdsAdoDBKit Other;
        // While the owner holds the file, a second kit is refused in both modes and is given an
        // error text.
        EXPECT_FALSE(Connect(Other, Plain, Exclusive)) << Exclusive;
        EXPECT_FALSE(ErrorText.isEmpty());
    }
    EXPECT_EQ(Owner.ExecSQL(u"INSERT INTO T VALUES (1)"_s, true), 1);
    Owner.Close();
    TdsAdoDBKit Other;
    // Close releases the file, so even an exclusive connection can then be made.
    EXPECT_TRUE(Connect(Other, Plain, true)) << ErrorText.toStdString();
}

TEST_F(DBKitConnect, SharedConnectionsWorkSideBySide)
{
    TdsAdoDBKit First, Second;
    ASSERT_TRUE(Connect(First, Plain, false));
    ASSERT_TRUE(Connect(Second, Plain, false)) << ErrorText.toStdString();
    // Shared connections deny nothing. A row inserted by the first kit outside any transaction is
    // visible to the second at once.
    EXPECT_TRUE(First.ConnectionString.contains(u"Share Deny None"_s));
    EXPECT_EQ(First.ExecSQL(u"INSERT INTO T VALUES (1)"_s, true), 1);
    ResultTable Table;
    EXPECT_EQ(Second.OpenQuery(Table, u"SELECT A FROM T"_s, true), 1);
}

TEST_F(DBKitConnect, ReadOnlyFileIsMadeWritable)
{
    ASSERT_TRUE(QFile::setPermissions(Plain, QFileDevice::ReadOwner));
    TdsAdoDBKit Kit;
    ASSERT_TRUE(Connect(Kit, Plain, false));
    // Connecting for writing gives a read-only file back its owner write permission.
    EXPECT_TRUE(QFile::permissions(Plain) & QFileDevice::WriteOwner);
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T VALUES (1)"_s, true), 1);
}

TEST_F(DBKitConnect, ReadOnlyConnectionReadsAndChecksButNeverWrites)
{
    ASSERT_TRUE(QFile::setPermissions(Plain, QFileDevice::ReadOwner));
    const QFileDevice::Permissions Permissions = QFile::permissions(Plain);
    QFile File(Plain);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Before = File.readAll();
    File.close();
    TdsAdoDBKit Kit;
    ASSERT_TRUE(Kit.ConnectReadOnly(Plain, QString(), ErrorText)) << ErrorText.toStdString();
    // ConnectReadOnly leaves the permissions alone and lets reads such as integrity_check run. It
    // refuses writes with an error text, and the file's bytes are unchanged after Close.
    EXPECT_EQ(QFile::permissions(Plain), Permissions);
    ResultTable Table;
    EXPECT_EQ(Kit.OpenQuery(Table, u"PRAGMA integrity_check"_s, true), 1);
    EXPECT_EQ(Table.Text(0, 0), u"ok"_s);
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T VALUES (1)"_s, ErrorText), -1);
    EXPECT_FALSE(ErrorText.isEmpty());
    Kit.Close();
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Before);
}

TEST_F(DBKitConnect, CloseEmptiesConnectInfoAndFreesTheConnection)
{
    TdsAdoDBKit Kit;
    ASSERT_TRUE(Connect(Kit, Plain, false));
    EXPECT_EQ(Kit.ConnectInfo.Database, Plain);
    Kit.Close();
    EXPECT_TRUE(Kit.ConnectInfo.Database.isEmpty());
    EXPECT_EQ(Kit.Connection(), nullptr);
    // After Close, the form of ExecSQL that returns text reports the missing connection instead of
    // raising.
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T VALUES (1)"_s, ErrorText), -1);
    EXPECT_FALSE(ErrorText.isEmpty());
}

TEST_F(DBKit, FailingBatchAppliesNothingAndNamesTheStatement)
{
    const QStringList Batch = {u"INSERT INTO T (Name) VALUES ('a')"_s, u"INSERT INTO Missing VALUES (1)"_s,
                               u"INSERT INTO T (Name) VALUES ('b')"_s};
    QString ErrorText;
    // The middle statement fails, so the first insert is undone as well. FailedSQL holds the
    // statement that failed.
    EXPECT_EQ(Kit.ExecBatch(Batch, ErrorText), -1);
    EXPECT_EQ(Kit.FailedSQL, Batch[1]);
    EXPECT_TRUE(ErrorText.contains(u"Missing"_s)) << ErrorText.toStdString();
    EXPECT_EQ(Count(), 0);
}

TEST_F(DBKit, RowsAffectedAreCountedPerStatementAndSummedPerBatch)
{
    Insert(u"a"_s);
    Insert(u"b"_s);
    // An update that matches no row counts 0, which is not a failure. The batch adds 2 updated
    // rows and 1 deleted row to give 3, and an empty batch gives 0.
    EXPECT_EQ(Kit.ExecSQL(u"UPDATE T SET Amount = 1 WHERE Name = 'none'"_s), 0);
    EXPECT_EQ(Kit.ExecSQL(u"UPDATE T SET Amount = 1"_s), 2);
    const TdsStatementList Batch = {{u"UPDATE T SET Amount = 2"_s, {}},
                                    {u"DELETE FROM T WHERE Name = ?"_s, TdsParams{u"a"_s}}};
    EXPECT_EQ(Kit.ExecBatch(Batch), 3);
    EXPECT_EQ(Kit.ExecBatch(TdsStatementList()), 0);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(DBKit, OuterTransactionRolledBackUndoesInnerStatements)
{
    // The kit's statements and batches join the caller's open transaction, so rolling that
    // transaction back removes both rows.
    Kit.Connection()->BeginTrans();
    Insert(u"a"_s);
    Kit.ExecBatch(QStringList{u"INSERT INTO T (Name) VALUES ('b')"_s}, true);
    EXPECT_EQ(Count(), 2);
    Kit.Connection()->RollbackTrans();
    EXPECT_FALSE(Kit.Connection()->InTransaction());
    EXPECT_EQ(Count(), 0);
}

TEST_F(DBKit, FailingInnerStatementLeavesTheOuterTransactionsOtherRows)
{
    Kit.Connection()->BeginTrans();
    Insert(u"a"_s);
    QString ErrorText;
    // A failing statement or batch inside the caller's transaction undoes only its own work. Here
    // that is the duplicate 'a' and the batch's 'c'. The transaction stays open, so the commit
    // keeps a and b, a count of 2.
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T (Name) VALUES (?)"_s, TdsParams{u"a"_s}, ErrorText), -1); // UNIQUE
    EXPECT_EQ(Kit.ExecBatch(QStringList{u"INSERT INTO T (Name) VALUES ('c')"_s, u"bogus"_s}, ErrorText), -1);
    EXPECT_TRUE(Kit.Connection()->InTransaction());
    Insert(u"b"_s);
    Kit.Connection()->CommitTrans();
    EXPECT_EQ(Count(), 2);
}

TEST_F(DBKit, TransactionKeepsItsStatementsOnlyWhenCommitted)
{
    const struct
    {
        const char *Name;
        // Leave ends a TdsTransaction scope in one of three ways: commit, plain scope exit, or an
        // exception unwinding through it. Kept is the number of rows expected afterwards.
        std::function<void()> Leave;
        int Kept;
    } Cases[] = {
        {"committed",
         [&] {
             TdsTransaction T(Kit);
             Insert(u"a"_s);
             Insert(u"b"_s);
             T.Commit();
         },
         2},
        {"scope left",
         [&] {
             TdsTransaction T(Kit);
             Insert(u"a"_s);
             Insert(u"b"_s);
         },
         0},
        {"raised through",
         [&] {
             try {
                 TdsTransaction T(Kit);
                 Insert(u"a"_s);
                 Kit.ExecSQL(u"INSERT INTO T (Name) VALUES ('a')"_s, true); // UNIQUE
                 T.Commit();
             } catch (const EdsError &) {
             }
         },
         0},
    };
    for (const auto &C : Cases) {
        // Every case starts from an empty table.
        Kit.ExecSQL(u"DELETE FROM T"_s, true);
        C.Leave();
        EXPECT_FALSE(Kit.Connection()->InTransaction()) << C.Name;
        EXPECT_EQ(Count(), C.Kept) << C.Name;
    }
    // A raised error never shows a dialog.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

// A deferred foreign key is checked only by COMMIT, so the commit itself fails.
TEST_F(DBKit, FailedCommitRaisesWithEverythingRolledBack)
{
    char *Message = nullptr;
    ASSERT_EQ(sqlite3_exec(Kit.Connection()->Handle(),
                           "PRAGMA foreign_keys = ON; CREATE TABLE P (ID INTEGER PRIMARY KEY);"
                           "CREATE TABLE C (PID REFERENCES P (ID) DEFERRABLE INITIALLY DEFERRED);",
                           nullptr, nullptr, &Message),
              SQLITE_OK)
        << Message;
    try {
        TdsTransaction T(Kit);
        Insert(u"a"_s);
        Kit.ExecSQL(u"INSERT INTO C (PID) VALUES (7)"_s, true);
        T.Commit();
        FAIL() << "the commit did not fail";
    } catch (const EdsError &Error) {
        // The commit's failure arrives as EdsError carrying the engine's FOREIGN KEY text. The
        // whole transaction, including the insert into T, is rolled back.
        EXPECT_TRUE(Error.Message().contains(u"FOREIGN KEY"_s)) << Error.what();
    }
    EXPECT_FALSE(Kit.Connection()->InTransaction());
    EXPECT_EQ(Count(), 0);
}

TEST_F(DBKit, TransactionOnAnUnconnectedKitRaisesTheKitsText)
{
    Kit.Close();
    try {
        TdsTransaction T(Kit);
        FAIL() << "no exception";
    } catch (const EdsError &Error) {
        // Creating a transaction on a closed kit throws, and the message is exactly the kit's
        // not-connected text.
        EXPECT_EQ(Error.Message(), TdsAdoDBKit::NotConnectedText());
    }
}

TEST_F(DBKit, BoundValuesRoundTripWithTheirTypes)
{
    // The name holds quotes, a statement separator and a comment marker. Bound as a value, it must
    // come back unchanged and leave the table in place.
    const QString Tricky = u"O'Brien'); DROP TABLE T; -- 中文“引号”"_s;
    // The length is given explicitly because the data begins with a zero byte.
    const QByteArray Bytes("\0\1\2'", 4);
    // 1 << 40 needs more than 32 bits, so the ID must be bound as a 64-bit integer.
    ASSERT_EQ(Kit.ExecSQL(u"INSERT INTO T (ID, Name, Amount, Data) VALUES (?, ?, ?, ?)"_s,
                          TdsParams{qint64(1) << 40, Tricky, 900.0, Bytes}, true),
              1);
    // Row 2 binds an empty string, a null QVariant and an empty byte array.
    ASSERT_EQ(Kit.ExecSQL(u"INSERT INTO T (ID, Name, Amount, Data) VALUES (?, ?, ?, ?)"_s,
                          TdsParams{2, QString(), QVariant(), QByteArray()}, true),
              1);
    ResultTable Table;
    ASSERT_EQ(Kit.OpenQuery(Table, u"SELECT ID, Name, Amount, Data FROM T WHERE Name = ?"_s, TdsParams{Tricky}), 1);
    EXPECT_EQ(Table.Value(0, 0), QVariant(qint64(1) << 40));
    EXPECT_EQ(Table.Value(0, 1), QVariant(Tricky));
    // 900.0 comes back as a double, yet its text reads "900".
    EXPECT_EQ(Table.Value(0, 2).typeId(), QMetaType::Double);
    EXPECT_EQ(Table.Text(0, 2), u"900"_s);
    EXPECT_EQ(Table.Value(0, 3), QVariant(Bytes));
    ASSERT_EQ(Kit.OpenQuery(Table, u"SELECT Name, Amount FROM T WHERE ID = ?"_s, TdsParams{2}), 1);
    EXPECT_EQ(Table.Value(0, 0), QVariant(QString())); // an empty text stays text, not NULL
    // The null QVariant was stored as SQL NULL.
    EXPECT_TRUE(Table.IsNull(0, 1));
}

TEST_F(DBKit, LikePrefixMatchesItsWildcardsLiterally)
{
    // The names mix the LIKE wildcards % and _ with the escape character backslash and with
    // non-ASCII text.
    for (const QString &Name : {u"100%_a"_s, u"100x_a"_s, u"100%xa"_s, u"a\\b"_s, u"ab"_s, u"中文名"_s, u"中文"_s})
        Insert(Name);
    const struct
    {
        QString Prefix;
        QStringList Expected;
    } Cases[] = {
        {u"100%_"_s, {u"100%_a"_s}},
        {u"100%"_s, {u"100%_a"_s, u"100%xa"_s}},
        {u"a\\"_s, {u"a\\b"_s}},
        {u"中文"_s, {u"中文"_s, u"中文名"_s}},
        {QString(), {u"100%_a"_s, u"100%xa"_s, u"100x_a"_s, u"a\\b"_s, u"ab"_s, u"中文"_s, u"中文名"_s}},
    };
    // The expected lists show that LikePrefix's result matches %, _ and backslash literally and
    // only at the start of the name. An empty prefix matches every row.
    for (const auto &C : Cases) {
        ResultTable Table;
        Kit.OpenQuery(Table, u"SELECT Name FROM T WHERE Name LIKE ? ESCAPE '\\' ORDER BY Name"_s,
                      TdsParams{TdsDBKit::LikePrefix(C.Prefix)}, true);
        QStringList Names;
        for (int Row = 0; Row < Table.RecordCount(); ++Row)
            Names << Table.Text(Row, 0);
        EXPECT_EQ(Names, C.Expected) << C.Prefix.toStdString();
    }
}

TEST_F(DBKit, OnlyOneStatementPerCall)
{
    const struct
    {
        const char *SQL;
        bool Accepted;
    } Cases[] = {
        {"INSERT INTO T (Name) VALUES ('a'); INSERT INTO T (Name) VALUES ('b')", false},
        {"INSERT INTO T (Name) VALUES ('c'); DROP TABLE T", false},
        {"INSERT INTO T (Name) VALUES ('d'); bogus", false},
        {"INSERT INTO T (Name) VALUES ('e');", true},
        {"INSERT INTO T (Name) VALUES ('f') ; ; \n", true},
        {"INSERT INTO T (Name) VALUES ('g') -- note", true},
        {"INSERT INTO T (Name) VALUES ('h'); /* note */", true},
        {"", false},
        {" ; -- nothing", false},
    };
    // One statement is accepted when only semicolons, spaces or comments follow it. A second
    // statement of any kind, or no statement at all, is refused with an error text and nothing
    // runs. That is why the final count equals the number of accepted cases.
    int Expected = 0;
    for (const auto &C : Cases) {
        QString ErrorText;
        EXPECT_EQ(Kit.ExecSQL(QString::fromUtf8(C.SQL), ErrorText), C.Accepted ? 1 : -1) << C.SQL;
        EXPECT_EQ(ErrorText.isEmpty(), C.Accepted) << C.SQL;
        Expected += C.Accepted;
    }
    EXPECT_EQ(Count(), Expected);
}

TEST_F(DBKit, OpenQueryRefusesStatementsThatWrite)
{
    Insert(u"a"_s);
    ResultTable Table;
    ASSERT_EQ(Kit.OpenQuery(Table, u"SELECT Name FROM T"_s), 1);
    // OpenQuery accepts only statements that do not write. BEGIN is refused too.
    for (const QString &SQL : {u"DELETE FROM T"_s, u"INSERT INTO T (Name) VALUES ('x')"_s, u"BEGIN"_s})
        EXPECT_EQ(Kit.OpenQuery(Table, SQL), -1) << SQL.toStdString();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Table.Text(0, u"Name"_s), u"a"_s); // the failed queries left the table as it was
}

TEST_F(DBKit, WrongNumberOfValuesIsAnError)
{
    QString ErrorText;
    // Two placeholders with one value is an error; the missing second value is not bound as NULL.
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T (Name, Amount) VALUES (?, ?)"_s, TdsParams{u"a"_s}, ErrorText), -1);
    EXPECT_FALSE(ErrorText.isEmpty());
    EXPECT_EQ(Count(), 0);
}

TEST_F(DBKit, EachOperationReportsFailureItsOwnWay)
{
    ResultTable Table;
    const QString Bad = u"SELECT * FROM Missing"_s;
    const QStringList BadBatch = {Bad};
    const struct
    {
        const char *Name;
        std::function<int()> Call;
        // BoxKind is the dialog kind expected, or -1 when no dialog may appear.
        int BoxKind;
        bool Raises;
    } Cases[] = {
        {"OpenQuery", [&] { return Kit.OpenQuery(Table, Bad); }, mkError, false},
        {"OpenQuery params", [&] { return Kit.OpenQuery(Table, Bad, TdsParams{}); }, mkError, false},
        {"OpenQuery raise", [&] { return Kit.OpenQuery(Table, Bad, true); }, -1, true},
        {"ExecSQL", [&] { return Kit.ExecSQL(Bad); }, mkWarning, false},
        {"ExecSQL params", [&] { return Kit.ExecSQL(Bad, TdsParams{}); }, mkWarning, false},
        {"ExecSQL raise", [&] { return Kit.ExecSQL(Bad, true); }, -1, true},
        {"ExecSQL text",
         [&] {
             QString E;
             return Kit.ExecSQL(Bad, E);
         },
         -1, false},
        {"ExecBatch", [&] { return Kit.ExecBatch(BadBatch); }, mkError, false},
        {"ExecBatch raise", [&] { return Kit.ExecBatch(BadBatch, true); }, -1, true},
        {"ExecBatch text",
         [&] {
             QString E;
             return Kit.ExecBatch(BadBatch, E);
         },
         -1, false},
    };
    // Queries and batches show an error box and single statements a warning. The raising and
    // text-returning forms show nothing, and every box names the missing table.
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        if (C.Raises) {
            EXPECT_THROW(C.Call(), EdsError) << C.Name;
        } else {
            EXPECT_EQ(C.Call(), -1) << C.Name;
        }
        ASSERT_EQ(Dialogs.Shown.size(), C.BoxKind < 0 ? 0 : 1) << C.Name;
        if (C.BoxKind >= 0) {
            EXPECT_EQ(Dialogs.Shown[0].Kind, C.BoxKind) << C.Name;
            EXPECT_EQ(Dialogs.Shown[0].Caption, u"提示"_s);
            EXPECT_TRUE(Dialogs.Shown[0].Text.contains(u"Missing"_s)) << C.Name;
        }
    }
}

TEST_F(DBKit, RaisedErrorCarriesTheEngineText)
{
    try {
        Kit.ExecSQL(u"INSERT INTO Missing VALUES (1)"_s, true);
        FAIL() << "no exception";
    } catch (const EdsError &Error) {
        // The raised message carries the engine's text but never the key.
        EXPECT_TRUE(Error.Message().contains(u"no such table: Missing"_s)) << Error.what();
        EXPECT_FALSE(Error.Message().contains(QString::fromUtf8(Password)));
    }
}

TEST_F(DBKit, AStatementThatEndsTheCallersTransactionStopsEveryLaterOne)
{
    // A ROLLBACK run through the kit ends the caller's transaction. From then on the kit refuses
    // every statement, batch, query, begin and commit until the caller calls RollbackTrans itself,
    // after which it works normally.
    TdsConnection &Connection = *Kit.Connection();
    Connection.BeginTrans();
    Insert(u"a"_s);
    QString ErrorText;
    EXPECT_EQ(Kit.ExecSQL(u"ROLLBACK"_s, TdsParams(), ErrorText), -1);
    EXPECT_FALSE(Connection.InTransaction());
    // Each of these would otherwise run and stay on its own.
    EXPECT_EQ(Kit.ExecSQL(u"INSERT INTO T (Name) VALUES ('b')"_s, TdsParams(), ErrorText), -1);
    EXPECT_TRUE(ErrorText.startsWith(u"本次操作已被数据库中止"_s)) << ErrorText.toStdString();
    EXPECT_EQ(Kit.ExecBatch(QStringList{u"INSERT INTO T (Name) VALUES ('c')"_s}, ErrorText), -1);
    ResultTable Table;
    EXPECT_THROW(Kit.OpenQuery(Table, u"SELECT * FROM T"_s, true), EdsError);
    EXPECT_THROW(Connection.BeginTrans(), EdsError);
    EXPECT_THROW(Connection.CommitTrans(), EdsError);
    Connection.RollbackTrans();
    // A count of 0 shows that 'a' was undone and that 'b' and 'c' never ran.
    EXPECT_EQ(Count(), 0);
    Insert(u"d"_s);
    EXPECT_EQ(Count(), 1);
}

TEST(DBKitErrors, EngineFailuresAreToldInChineseWithTheEngineTextAfter)
{
    const struct
    {
        int Code;
        const char *Told;
    } Cases[] = {
        {SQLITE_FULL, "磁盘空间已满"},
        {SQLITE_IOERR_WRITE, "读写数据库文件时出错"},
        {SQLITE_BUSY, "数据库正被其他程序使用"},
        {SQLITE_LOCKED, "数据库正被其他程序使用"},
        {SQLITE_NOTADB, "或者数据库密码不正确"},
        {SQLITE_CORRUPT, "数据库文件已经损坏"},
        {SQLITE_READONLY_DBMOVED, "数据库文件是只读的"},
    };
    for (const auto &C : Cases) {
        // Each code, including extended codes, gets a Chinese explanation first and the engine's
        // own text at the end after a fixed label.
        const QString Text = TdsAdoDBKit::EngineErrorText(C.Code, u"engine text"_s);
        EXPECT_TRUE(Text.contains(QString::fromUtf8(C.Told))) << C.Code << ' ' << Text.toStdString();
        EXPECT_TRUE(Text.endsWith(u"数据库的错误信息：engine text"_s)) << C.Code;
    }
    // What a clerk cannot act on stays the engine's text for the programmer.
    EXPECT_EQ(TdsAdoDBKit::EngineErrorText(SQLITE_CONSTRAINT_UNIQUE, u"UNIQUE constraint failed"_s),
              u"UNIQUE constraint failed"_s);
}

TEST_F(DBKitConnect, AWrongKeyIsToldInChinese)
{
    const QString File = Dir.filePath(u"keyed.db"_s);
    CreateDatabase(File, "right", "CREATE TABLE T (A);");
    TdsAdoDBKit Kit;
    EXPECT_FALSE(Connect(Kit, File, false, u"wrong"_s));
    // The text names the file and begins with the sentence about a foreign file or a wrong key.
    EXPECT_TRUE(ErrorText.startsWith(u"文件“%1”不是本系统的数据库，或者数据库密码不正确。"_s.arg(File)))
        << ErrorText.toStdString();
}

// The engine's allocator, refusing every request above Limit bytes while the
// object lives, as a machine without memory left refuses it. The engine is
// shut down and started again around it, so no connection may be open.
class TScarceEngineMemory
{
public:
    // The allocator can be changed only while the engine is shut down. So the engine is stopped,
    // the current methods are saved, a copy with only Malloc and Realloc replaced is installed,
    // and the engine is started again.
    explicit TScarceEngineMemory(int Limit)
    {
        FLimit = Limit;
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &FDefault);
        sqlite3_mem_methods Scarce = FDefault;
        Scarce.xMalloc = &Malloc;
        Scarce.xRealloc = &Realloc;
        // If the config call is refused, the default allocator stays in place and IsInstalled
        // reports false.
        FInstalled = sqlite3_config(SQLITE_CONFIG_MALLOC, &Scarce) == SQLITE_OK;
        sqlite3_initialize();
    }
    ~TScarceEngineMemory()
    {
        sqlite3_shutdown();
        // The saved methods go back during the same shut-down window, before the engine restarts.
        sqlite3_config(SQLITE_CONFIG_MALLOC, &FDefault);
        sqlite3_initialize();
    }
    TScarceEngineMemory(const TScarceEngineMemory &) = delete;
    TScarceEngineMemory &operator=(const TScarceEngineMemory &) = delete;

    bool IsInstalled() const { return FInstalled; }

private:
    // A request above FLimit returns null, which the engine takes as out of memory. Free and the
    // size queries stay the default ones, so every block is released the same way.
    static void *Malloc(int Size) { return Size > FLimit ? nullptr : FDefault.xMalloc(Size); }
    static void *Realloc(void *Memory, int Size) { return Size > FLimit ? nullptr : FDefault.xRealloc(Memory, Size); }

    // These are static because the engine calls plain function pointers with no context, so only
    // one instance may be alive at a time.
    static inline sqlite3_mem_methods FDefault{};
    static inline int FLimit = 0;
    bool FInstalled = false;
};

// What a clerk reads when the engine or the system fails: Chinese, naming the
// file and what stands in the way, the engine's own text only after it.
TEST_F(DBKitConnect, EveryKindOfFailureIsToldInChineseWithItsFile)
{
    // An ordinary user must reach the folders below the temporary one.
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::permissions(Dir.path()) | QFileDevice::ExeOther));
    // The database is created and opened to others before its folder gets Rights, while the owner
    // can still write there.
    const auto MakeFolder = [&](const QString &Name, QFileDevice::Permissions Rights) {
        const QString Folder = Dir.filePath(Name);
        EXPECT_TRUE(QDir().mkpath(Folder));
        const QString File = Folder + u"/MORV.db"_s;
        CreateDatabase(File, QByteArray(), "CREATE TABLE T (A);");
        EXPECT_TRUE(QFile::setPermissions(File,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther));
        EXPECT_TRUE(QFile::setPermissions(Folder, Rights));
        return File;
    };
    const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions OthersRead = OwnerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Locked admits only the owner. Unwritable lets others enter the folder but not create files
    // in it. OwnFile's folder is writable by others, but the file itself is made read-only to
    // them.
    const QString Locked = MakeFolder(u"locked"_s, OwnerOnly);
    const QString Unwritable = MakeFolder(u"unwritable"_s, OthersRead);
    const QString OwnFile = MakeFolder(u"own-file"_s, OthersRead | QFileDevice::WriteOther);
    ASSERT_TRUE(
        QFile::setPermissions(OwnFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString NotADatabase = Dir.filePath(u"notes.db"_s);
    {
        QFile Text(NotADatabase);
        ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
        // The file is not empty, because SQLite opens an empty file as a new database.
        Text.write(QByteArray("These are notes, not a database.\n").repeated(100));
    }
    const QString DiskFolder = Dir.filePath(u"disk"_s);
    // A 1 MiB disk is mounted where the machine allows it. Where it does not, the disk-full case
    // is skipped.
    TSmallDisk Disk(qint64(1024) * 1024, DiskFolder);
    const QString OnDisk = DiskFolder + u"/full.db"_s;
    if (Disk.IsMounted())
        CreateDatabase(OnDisk, QByteArray(), "CREATE TABLE T (A);");

    enum TNeeds { Nothing, OrdinaryUser, SmallDisk, ScarceMemory };
    // Each connects and runs SQL (when given) on File, with Needs in force; the failure's text.
    const auto Fail = [&](const QString &File, const char *SQL, TNeeds Needs) {
        // The conditions are held by objects local to the lambda, so each ends when the lambda
        // returns.
        std::unique_ptr<TOrdinaryUser> User;
        std::unique_ptr<TScarceEngineMemory> Memory;
        if (Needs == OrdinaryUser)
            User = std::make_unique<TOrdinaryUser>();
        // A 16 MiB limit refuses the 64,000,000-byte blob but allows ordinary work.
        if (Needs == ScarceMemory)
            Memory = std::make_unique<TScarceEngineMemory>(16 * 1024 * 1024);
        // With only 16 KiB left free, inserting a 200,000-byte blob cannot fit.
        if (Needs == SmallDisk && !Disk.LeaveFree(qint64(16) * 1024))
            return u"disk not filled"_s;
        TdsAdoDBKit Kit;
        QString Text;
        // SQL runs only after a successful connect; otherwise Text already holds the connect
        // error.
        if (Kit.ConnectAccess(File, QString(), Text, false) && SQL)
            Kit.ExecSQL(QString::fromUtf8(SQL), TdsParams(), Text);
        return Text;
    };
    const struct
    {
        const char *Name;
        QString File;
        const char *SQL;
        TNeeds Needs;
        QStringList Told;
    } Cases[] = {
        {"missing file",
         Dir.filePath(u"无此文件.db"_s),
         nullptr,
         Nothing,
         {u"数据库“%1”不存在！"_s.arg(Dir.filePath(u"无此文件.db"_s))}},
        {"folder without rights",
         Locked,
         nullptr,
         OrdinaryUser,
         {u"无法打开或写入数据库文件“%1”"_s.arg(Locked), u"没有访问权限"_s}},
        {"folder the user cannot write",
         Unwritable,
         "INSERT INTO T VALUES (1)",
         OrdinaryUser,
         {u"无法打开或写入数据库文件“%1”"_s.arg(Unwritable),
          u"无法在文件夹“%1”中写入：没有访问权限"_s.arg(QFileInfo(Unwritable).absolutePath())}},
        {"file the user cannot write",
         OwnFile,
         "INSERT INTO T VALUES (1)",
         OrdinaryUser,
         {u"数据库文件“%1”是只读的"_s.arg(OwnFile)}},
        {"not a database", NotADatabase, nullptr, Nothing, {u"文件“%1”不是本系统的数据库"_s.arg(NotADatabase)}},
        {"missing table",
         Plain,
         "SELECT * FROM QYXX",
         Nothing,
         {u"数据库“%1”中没有数据表“QYXX”"_s.arg(Plain), u"属于本系统的另一个版本"_s}},
        {"missing column",
         Plain,
         "SELECT NSRSBH FROM T",
         Nothing,
         {u"数据库“%1”中没有字段“NSRSBH”"_s.arg(Plain), u"属于本系统的另一个版本"_s}},
        {"missing column written",
         Plain,
         "INSERT INTO T (NSRSBH) VALUES (1)",
         Nothing,
         {u"数据库“%1”的数据表“T”中没有字段“NSRSBH”"_s.arg(Plain)}},
        {"out of memory", Plain, "SELECT randomblob(64000000)", ScarceMemory, {u"内存不足"_s}},
        {"disk full",
         OnDisk,
         "INSERT INTO T VALUES (randomblob(200000))",
         SmallDisk,
         {u"磁盘空间已满，数据无法写入数据库“%1”"_s.arg(OnDisk)}},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        // A case that needs an ordinary user or a mounted disk is reported and skipped where that
        // cannot be arranged.
        const bool Possible = C.Needs == OrdinaryUser ? TOrdinaryUser().IsOrdinary()
            : C.Needs == SmallDisk                    ? Disk.IsMounted()
                                                      : true;
        if (!Possible) {
            std::cout << "[ SKIPPED  ] " << C.Name << ": cannot be arranged on this machine\n";
            continue;
        }
        const QString Text = Fail(C.File, C.SQL, C.Needs);
        for (const QString &Part : C.Told)
            EXPECT_TRUE(Text.contains(Part)) << Text.toStdString();
        // The clerk's part is Chinese; the engine's English follows only for support.
        const QString ClerksPart = Text.section(u"\r\n\r\n"_s, 0, 0);
        // These engine phrases may appear only after the first blank line, where the engine's text
        // begins.
        for (const char *English : {"unable to open", "no such", "out of memory", "disk is full", "not a database",
                                    "readonly", "has no column"})
            EXPECT_FALSE(ClerksPart.contains(QLatin1StringView(English))) << Text.toStdString();
    }
}

// Rows written the way an import writes them: one outer transaction, each
// row in the kit's own savepoint, on a database on a small disk.
class DBKitSmallDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // A 6 MiB disk holds the keyed database; where none can be mounted, the test is skipped.
        Disk = std::make_unique<TSmallDisk>(6 * 1024 * 1024, Dir.path());
        if (!Disk->IsMounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        CreateDatabase(FileName, "key",
                       "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, Data BLOB);"
                       "INSERT INTO T (Name) VALUES ('a'), ('b'), ('c');");
        ASSERT_TRUE(Connect());
    }
    void TearDown() override
    {
        Kit.Close();
        Disk.reset();
    }

    bool Connect()
    {
        QString ErrorText;
        return Kit.ConnectAccess(FileName, u"key"_s, ErrorText, false);
    }
    // Each row adds a random 20,000-byte blob. 300 rows come to about 6,000,000 bytes, more than
    // any case leaves free.
    int ImportRow(int Row, QString &ErrorText)
    {
        return Kit.ExecSQL(u"INSERT INTO T (Name, Data) VALUES (?, randomblob(20000))"_s,
                           TdsParams{QString::number(Row)}, ErrorText);
    }
    // The database after a restart: intact and holding only its first rows.
    void ExpectUntouched()
    {
        // A fresh kit reopens the file as a restart would, so only what actually reached the file
        // is seen.
        TdsAdoDBKit Fresh;
        QString ErrorText;
        ASSERT_TRUE(Fresh.ConnectAccess(FileName, u"key"_s, ErrorText, false)) << ErrorText.toStdString();
        ResultTable Table;
        ASSERT_EQ(Fresh.OpenQuery(Table, u"PRAGMA integrity_check"_s, true), 1);
        EXPECT_EQ(Table.Text(0, 0), u"ok"_s);
        ASSERT_EQ(Fresh.OpenQuery(Table, u"SELECT group_concat(Name) FROM T"_s, true), 1);
        EXPECT_EQ(Table.Text(0, 0), u"a,b,c"_s);
    }

    QTemporaryDir Dir;
    std::unique_ptr<TSmallDisk> Disk;
    const QString FileName = Dir.filePath(u"data.db"_s);
    TScriptedDialogs Dialogs;
    TdsAdoDBKit Kit;
};

TEST_F(DBKitSmallDisk, AnImportThatFillsTheDiskKeepsNoneOfItsRows)
{
    // Free space when the import starts: the disk fills early, half way
    // (after the page cache has spilled to the file) or only at the commit.
    const struct
    {
        qint64 Free;
        int Rows;
    } Cases[] = {
        {qint64(16) * 1024, 300}, {qint64(1024) * 1024, 300}, {qint64(2400) * 1024, 300}, {qint64(300) * 1024, 40}};
    // The last case's 40 rows take 800,000 bytes, more than its 300 KiB, but they may stay in the
    // page cache until the commit writes them.
    for (const auto &C : Cases) {
        Disk->Empty();
        ASSERT_TRUE(Disk->LeaveFree(C.Free)) << C.Free;
        TdsConnection &Connection = *Kit.Connection();
        Connection.BeginTrans();
        QString ErrorText;
        int Row = 0;
        while (Row < C.Rows && ImportRow(Row, ErrorText) == 1)
            ++Row;
        // Either a row fails or the commit does; a run with no failure at all fails the
        // expectation below.
        bool Failed = Row < C.Rows;
        if (Failed) {
            EXPECT_TRUE(ErrorText.contains(u"磁盘空间已满"_s)) << C.Free << ' ' << ErrorText.toStdString();
            // A row after the failure is never written on its own.
            if (!Connection.InTransaction()) {
                EXPECT_EQ(ImportRow(Row + 1, ErrorText), -1);
                // A commit after the engine has ended the transaction must raise rather than
                // report success.
                EXPECT_THROW(Connection.CommitTrans(), EdsError);
            }
        } else {
            try {
                Connection.CommitTrans();
            } catch (const EdsError &Error) {
                Failed = true;
                EXPECT_TRUE(Error.Message().contains(u"磁盘空间已满"_s)) << Error.what();
            }
        }
        EXPECT_TRUE(Failed) << C.Free;
        // The caller's rollback is needed in every case, so that the kit can be used again for the
        // next one.
        Connection.RollbackTrans();
        ExpectUntouched();
    }
    // With room again the kit works on.
    Disk->Empty();
    QString ErrorText;
    EXPECT_EQ(ImportRow(1, ErrorText), 1) << ErrorText.toStdString();
}

TEST_F(DBKitSmallDisk, AnImportKilledPartWayKeepsNoneOfItsRows)
{
    // Killed after the first row, before the cache spills, and after it has spilled.
    for (const int KillAfter : {1, 40, 150}) {
        // Kit closes first, so the child's connection is the only one to the file.
        Kit.Close();
        // The child opens its own connection and inserts KillAfter rows in one open transaction.
        // Reached marks the point where it is killed, before any commit.
        ASSERT_TRUE(TKilledChild::Run([&](const TKilledChild::TReached &Reached) {
            TdsAdoDBKit Own;
            QString ErrorText;
            if (!Own.ConnectAccess(FileName, u"key"_s, ErrorText, false))
                return;
            Own.Connection()->BeginTrans();
            for (int Row = 0; Row < KillAfter; ++Row)
                if (Own.ExecSQL(u"INSERT INTO T (Name, Data) VALUES ('x', randomblob(20000))"_s, TdsParams(), ErrorText)
                    != 1)
                    return;
            Reached();
        }));
        // After the kill, the file must reopen intact with only a, b and c. The fixture's kit then
        // reconnects for the next round.
        ExpectUntouched();
        ASSERT_TRUE(Connect());
    }
}

} // namespace
