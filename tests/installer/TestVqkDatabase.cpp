/*
 * Tests the installer library's database code in two ways. GetSQLDatabases and TdsAdoDBKit run
 * against a real SQLite file through the SQLite ODBC driver, with a sysdatabases table created in
 * it. RestoreSqlDatabase runs against TScriptedKit, which records every connection, query and
 * statement and fails on request, so the exact RESTORE SQL and the error texts can be compared.
 * The last test calls the exported restore to check where it takes the data folder from.
 */
#include "TVqkLibrary.h"

#include "installer/UVqkInstall.h"
#include "installer/UdsAdoDBKit.h"

#include <glob.h>
#include <gtest/gtest.h>
#include <regex>

using namespace Vqk;

namespace fs = std::filesystem;

namespace {

std::string SQLiteDriver()
{
    // Looks for the driver under any architecture folder in /usr/lib. The first match wins, and
    // the result is empty when there is none, which SetUp turns into a failure.
    glob_t Found{};
    std::string Driver;
    if (glob("/usr/lib/*/odbc/libsqlite3odbc.so", 0, nullptr, &Found) == 0 && Found.gl_pathc > 0)
        Driver = Found.gl_pathv[0];
    globfree(&Found);
    return Driver;
}

// A SQLite database reached through the SQLite ODBC driver, as a server is.
class VqkSQLiteServer : public ::testing::Test
{
protected:
    TTempFolder Folder;
    std::string ConnectionString;

    void SetUp() override
    {
        const std::string Driver = SQLiteDriver();
        ASSERT_FALSE(Driver.empty()) << "the SQLite ODBC driver (libsqliteodbc) is missing";
        // Each test gets its own database file in its own temporary folder.
        ConnectionString = "Driver=" + Driver + ";Database=" + (Folder / "server.db").string() + ";";
    }

    // Each batch opens a new connection. A failing connect or statement stops the helper with a
    // fatal assertion.
    void Run(const std::vector<std::string> &Statements)
    {
        TdsAdoDBKit Kit;
        std::string ErrorText;
        ASSERT_TRUE(Kit.ConnectByString(ConnectionString, ErrorText)) << ErrorText;
        for (const std::string &SQL : Statements)
            ASSERT_TRUE(Kit.ExecDirect(SQL, ErrorText)) << SQL << ": " << ErrorText;
    }

    // The export's result, names and error text (as UTF-8).
    struct TDatabases
    {
        int Result;
        std::string Names;
        std::string ErrorText;
    };
    TDatabases ListDatabases(const std::string &Connection)
    {
        // The buffers start with known texts, so a test can tell whether the export wrote to them.
        // The connection string goes in as code page bytes, and both outputs come back as UTF-8.
        char Names[4096] = "untouched";
        char ErrorText[4096] = "stale";
        const int Result = VQK(GetSQLDatabases)(Ansi(Connection).c_str(), Names, ErrorText);
        return {Result, Utf8(Names), Utf8(ErrorText)};
    }
};

} // namespace

TEST_F(VqkSQLiteServer, GetSQLDatabasesListsTheNamesInTheServersOrder)
{
    // Names come back in the table's row order, not sorted by dbid (1, 3, 4, 2), and each is
    // followed by a semicolon.
    Run({"CREATE TABLE sysdatabases (name TEXT, dbid INTEGER)",
         "INSERT INTO sysdatabases VALUES ('master', 1), ('model', 3), ('msdb', 4), ('tempdb', 2)"});
    const TDatabases Databases = ListDatabases(ConnectionString);
    EXPECT_EQ(Databases.Result, 0);
    EXPECT_EQ(Databases.Names, "master;model;msdb;tempdb;");
    EXPECT_EQ(Databases.ErrorText, "");
}

TEST_F(VqkSQLiteServer, GetSQLDatabasesOfAServerWithoutDatabasesIsEmpty)
{
    // The table exists but holds no rows, so the export writes an empty list over the buffer.
    Run({"CREATE TABLE sysdatabases (name TEXT)", "INSERT INTO sysdatabases VALUES ('数据库')",
         "DELETE FROM sysdatabases"});
    EXPECT_EQ(ListDatabases(ConnectionString).Names, "");
}

TEST_F(VqkSQLiteServer, GetSQLDatabasesWithoutTheCatalogFails)
{
    // Without the catalog table, the export returns -1 with its own error text and leaves Names as
    // it was.
    Run({"CREATE TABLE other (x)"});
    const TDatabases Databases = ListDatabases(ConnectionString);
    EXPECT_EQ(Databases.Result, -1);
    EXPECT_EQ(Databases.ErrorText, "获取数据库名称列表失败！");
    EXPECT_EQ(Databases.Names, "untouched");
}

TEST_F(VqkSQLiteServer, AConnectionFailureCarriesTheDriversMessageButNeverThePassword)
{
    // The password appears as a PWD value, inside the driver path that the driver manager echoes,
    // braced with a semicolon inside, and as a Password key. The check for the fragment after the
    // semicolon makes sure no piece of a split value leaks either.
    const std::string Cases[] = {
        "DSN=VqkNoSuchSource;UID=sa;PWD=Geheim42",
        // The driver manager repeats the driver's path, which here holds the password.
        "Driver=/no/such/Geheim42.so;PWD=Geheim42",
        "Driver={/no/such/Gehe;im42.so};PWD={Gehe;im42}",
        "Driver=" + SQLiteDriver() + ";Database=/no/such/folder/x.db;Password=Geheim42",
    };
    for (const std::string &Connection : Cases) {
        const TDatabases Databases = ListDatabases(Connection);
        EXPECT_EQ(Databases.Result, -1) << Connection;
        EXPECT_EQ(Databases.Names, "untouched");
        EXPECT_TRUE(Databases.ErrorText.starts_with("打开数据库失败！\r\n\r\n")) << Databases.ErrorText;
        // A text longer than the prefix shows that the driver's message was appended.
        EXPECT_GT(Databases.ErrorText.size(), std::string("打开数据库失败！\r\n\r\n").size()) << Connection;
        EXPECT_EQ(Databases.ErrorText.find("Geheim42"), std::string::npos) << Databases.ErrorText;
        EXPECT_EQ(Databases.ErrorText.find("Gehe;im42"), std::string::npos) << Databases.ErrorText;
        EXPECT_EQ(Databases.ErrorText.find("im42"), std::string::npos) << Databases.ErrorText;
    }
}

TEST_F(VqkSQLiteServer, ExecDirectCommitsAtOnceAndReportsTheDriversError)
{
    Run({"CREATE TABLE t (x)"});
    TdsAdoDBKit Kit;
    std::string ErrorText;
    ASSERT_TRUE(Kit.ConnectByString(ConnectionString, ErrorText));
    EXPECT_TRUE(Kit.ExecDirect("INSERT INTO t VALUES (1)", ErrorText)) << ErrorText;
    // A SELECT run through ExecDirect succeeds, and its rows are read and dropped.
    EXPECT_TRUE(Kit.ExecDirect("SELECT x FROM t UNION ALL SELECT 2", ErrorText)) << ErrorText; // rows read past
    EXPECT_FALSE(Kit.ExecDirect("INSERT INTO nowhere VALUES (1)", ErrorText));
    EXPECT_NE(ErrorText.find("nowhere"), std::string::npos) << ErrorText;
    EXPECT_THROW(Kit.OpenQuery("SELECT * FROM nowhere"), EdsDBError);

    // No transaction holds the row back: another connection sees it.
    TdsAdoDBKit Other;
    ASSERT_TRUE(Other.ConnectByString(ConnectionString, ErrorText));
    const TResultTable Table = Other.OpenQuery("SELECT x AS Value, NULL AS Missing FROM t");
    ASSERT_EQ(Table.Rows.size(), 1u);
    // Column lookup ignores case, and a NULL reads as an empty text.
    EXPECT_EQ(Table.Value(0, "VALUE"), "1");
    EXPECT_EQ(Table.Value(0, "missing"), "");
}

namespace {

// Answers like a server that is asked to restore; records what it was sent.
class TScriptedKit : public TdsDBKit
{
public:
    // Connected, Queries and Statements record each call's text in order. ConnectFails,
    // BackupUnreadable and RestoreError make the connect, the file-list query or the restore
    // statement fail.
    std::vector<std::string> Connected;
    std::vector<std::string> Queries;
    std::vector<std::string> Statements;
    bool ConnectFails = false;
    bool BackupUnreadable = false;
    std::string RestoreError;
    TResultTable FileList;

    bool ConnectByString(const std::string &ConnectionString, std::string &ErrorText) override
    {
        Connected.push_back(ConnectionString);
        // The failure text carries the library's connect-failure prefix, so the restore's error
        // text can be compared with it whole.
        ErrorText = ConnectFails ? "打开数据库失败！\r\n\r\nLogin failed for user 'sa'." : "";
        return !ConnectFails;
    }
    TResultTable OpenQuery(const std::string &SQL) override
    {
        Queries.push_back(SQL);
        if (BackupUnreadable)
            throw EdsDBError("Cannot open backup device.");
        return FileList;
    }
    bool ExecDirect(const std::string &SQL, std::string &ErrorText) override
    {
        Statements.push_back(SQL);
        ErrorText = RestoreError;
        return RestoreError.empty();
    }
};

struct TRestoreFixture
{
    TTempFolder Folder;
    // The trailing slash matters, because each expected MOVE target is this folder followed
    // directly by a file name.
    std::string DataFolder = (Folder / "data").string() + "/";
    TScriptedKit Kit;
    std::string ErrorText = "stale";

    TRestoreFixture()
    {
        fs::create_directories(DataFolder);
        Kit.FileList.Columns = {"LogicalName", "PhysicalName", "Type", "FileGroupName"};
        // The three files have Windows paths, and only the part after the last backslash is
        // expected in the MOVE targets.
        Kit.FileList.Rows = {
            {"Tax_Data", "C:\\Program Files\\MSSQL\\Data\\tax.mdf", "D", "PRIMARY"},
            {"Tax_Extra", "C:\\Program Files\\MSSQL\\Data\\tax2.ndf", "D", "SECOND"},
            {"Tax_Log", "C:\\Program Files\\MSSQL\\Data\\tax_log.ldf", "L", ""},
        };
    }

    int Restore(const std::string &BackupFile, const std::string &DatabaseName, const std::string &Data)
    {
        return TVqkInstall::RestoreSqlDatabase(Kit, Data, "Driver=x;PWD=y", BackupFile, DatabaseName, ErrorText);
    }
};

} // namespace

TEST(VqkRestore, MovesEveryFileIntoTheDataFolderWithQuotedNames)
{
    TRestoreFixture Fixture;
    // The quote in the path is doubled inside N'...' and the ] in the database name is doubled
    // inside the brackets, both in the file-list query and in the restore statement.
    ASSERT_EQ(Fixture.Restore("/backups/it's.bak", "Tax]DB", Fixture.DataFolder), 0);
    EXPECT_EQ(Fixture.ErrorText, "");
    EXPECT_EQ(Fixture.Kit.Connected, std::vector<std::string>{"Driver=x;PWD=y"});
    EXPECT_EQ(Fixture.Kit.Queries, std::vector<std::string>{"RESTORE FILELISTONLY FROM DISK = N'/backups/it''s.bak'"});
    const std::string &Data = Fixture.DataFolder;
    EXPECT_EQ(Fixture.Kit.Statements,
              std::vector<std::string>{"RESTORE DATABASE [Tax]]DB] FROM DISK = N'/backups/it''s.bak' WITH REPLACE, "
                                       "MOVE N'Tax_Data' TO N'"
                                       + Data
                                       + "tax.mdf', "
                                         "MOVE N'Tax_Extra' TO N'"
                                       + Data
                                       + "tax2.ndf', "
                                         "MOVE N'Tax_Log' TO N'"
                                       + Data + "tax_log.ldf'"});
}

TEST(VqkRestore, KeepsFilesAlreadyInTheDataFolderUnderAStampedName)
{
    TRestoreFixture Fixture;
    // Two of the three target files already exist. tax2.ndf does not, so only two renamed files
    // are left in the folder afterwards.
    WriteFile(Fixture.DataFolder + "tax.mdf", "old data");
    WriteFile(Fixture.DataFolder + "tax_log.ldf", "old log");
    ASSERT_EQ(Fixture.Restore("/b.bak", "Tax", Fixture.DataFolder), 0);

    std::vector<std::string> Names;
    for (const auto &Entry : fs::directory_iterator(Fixture.DataFolder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    ASSERT_EQ(Names.size(), 2u);
    // Each kept file gets an underscore and a 14-digit stamp before its extension. The stamp
    // starts after tax_ (4 characters) in one name and after tax_log_ (8 characters) in the other,
    // and the two stamps must match.
    EXPECT_TRUE(std::regex_match(Names[0], std::regex(R"(tax_\d{14}\.mdf)"))) << Names[0];
    EXPECT_TRUE(std::regex_match(Names[1], std::regex(R"(tax_log_\d{14}\.ldf)"))) << Names[1];
    EXPECT_EQ(Names[0].substr(4, 14), Names[1].substr(8, 14)); // one stamp for the run
    EXPECT_EQ(ReadFile(Fixture.DataFolder + Names[0]), "old data");
}

TEST(VqkRestore, FailuresComeBackAsTheirTexts)
{
    {
        TRestoreFixture Fixture;
        // The server's restore error is returned verbatim.
        Fixture.Kit.RestoreError = "Exclusive access could not be obtained because the database is in use.";
        EXPECT_EQ(Fixture.Restore("/b.bak", "Tax", Fixture.DataFolder), -1);
        EXPECT_EQ(Fixture.ErrorText, Fixture.Kit.RestoreError);
    }
    {
        TRestoreFixture Fixture;
        Fixture.Kit.BackupUnreadable = true;
        // An unreadable backup is reported by the file's base name, and no restore statement is
        // sent.
        EXPECT_EQ(Fixture.Restore("/backups/年底.bak", "Tax", Fixture.DataFolder), -1);
        EXPECT_EQ(Fixture.ErrorText, "无效的数据库备份文件“年底.bak”！");
        EXPECT_TRUE(Fixture.Kit.Statements.empty());
    }
    {
        TRestoreFixture Fixture;
        // A failed connect returns its own text and sends no query.
        Fixture.Kit.ConnectFails = true;
        EXPECT_EQ(Fixture.Restore("/b.bak", "Tax", Fixture.DataFolder), -1);
        EXPECT_EQ(Fixture.ErrorText, "打开数据库失败！\r\n\r\nLogin failed for user 'sa'.");
        EXPECT_TRUE(Fixture.Kit.Queries.empty());
    }
    {
        TRestoreFixture Fixture;
        // An empty data folder fails with the install-path text before any connection is tried.
        EXPECT_EQ(Fixture.Restore("/b.bak", "Tax", ""), -1);
        EXPECT_EQ(Fixture.ErrorText, "获取“Microsoft MSDE/SQLServer”安装路径失败！");
        EXPECT_TRUE(Fixture.Kit.Connected.empty());
    }
}

TEST(VqkRestore, TheExportTakesTheDataFolderFromTheOverride)
{
    TTempFolder Folder;
    char ErrorText[4096] = "stale";
    {
        // The override is set, so the connection is tried and its failure reported.
        TScopedVariable DataFolder("VQK_SQL_DATA_DIR", Folder.Path().string());
        EXPECT_EQ(VQK(RestoreSqlDatabase)("DSN=VqkNoSuchSource", "/b.bak", "Tax", ErrorText), -1);
        EXPECT_TRUE(Utf8(ErrorText).starts_with("打开数据库失败！\r\n\r\n")) << ErrorText;
    }
    // A machine with that folder would find a data folder even without the variable, so the last
    // check would not hold there.
    if (fs::exists("/var/opt/mssql"))
        GTEST_SKIP() << "this machine has a SQL Server";
    // Removing the variable outright also covers a value that the run's environment already had,
    // which the scoped variable put back.
    unsetenv("VQK_SQL_DATA_DIR");
    EXPECT_EQ(VQK(RestoreSqlDatabase)("DSN=VqkNoSuchSource", "/b.bak", "Tax", ErrorText), -1);
    EXPECT_EQ(Utf8(ErrorText), "获取“Microsoft MSDE/SQLServer”安装路径失败！");
}
