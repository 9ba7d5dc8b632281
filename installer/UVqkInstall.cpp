/*
 * Carries out the installer's database and registration steps over a TdsDBKit: listing the
 * server's databases, restoring a backup into the server's data folder, and running regsvr32.
 * Names and texts placed into T-SQL go through QuoteName and QuoteLiteral. Each database operation
 * connects first with the given connection string, then reports 0 on success or -1 with ErrorText
 * set.
 */
#include "UVqkInstall.h"

#include "UdsEnvironment.h"
#include "UdsIOUtils.h"
#include "UdsSysUtils.h"

#include <ctime>
#include <sys/stat.h>

namespace Vqk {

namespace {

// Copies Text and writes each Quote character twice; for example Doubled("a]b", ']') gives "a]]b",
// which T-SQL reads back as a single ']' inside a bracketed name.
std::string Doubled(const std::string &Text, char Quote)
{
    std::string Result;
    for (char C : Text) {
        Result += C;
        if (C == Quote)
            Result += C;
    }
    return Result;
}

// "_yyyymmddhhnnss" in local time.
std::string Stamp()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Text[32];
    std::strftime(Text, sizeof Text, "_%Y%m%d%H%M%S", &Local);
    return Text;
}

bool IsFile(const std::string &Path)
{
    struct stat Info;
    // lstat does not follow a link, so a link standing where a data file would go counts as no
    // file and is not moved aside.
    return lstat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

} // namespace

std::string TVqkInstall::QuoteName(const std::string &Name)
{
    return "[" + Doubled(Name, ']') + "]";
}

std::string TVqkInstall::QuoteLiteral(const std::string &Text)
{
    return "N'" + Doubled(Text, '\'') + "'";
}

int TVqkInstall::GetSQLDatabases(TdsDBKit &Kit, const std::string &ConnectionString, std::string &Names,
                                 std::string &ErrorText)
{
    ErrorText.clear();
    if (!Kit.ConnectByString(ConnectionString, ErrorText))
        return -1;
    try {
        const TResultTable Table = Kit.OpenQuery("SELECT name FROM sysdatabases");
        std::string Joined;
        for (size_t Row = 0; Row < Table.Rows.size(); ++Row)
            Joined += Table.Value(Row, "name") + ";";
        // Names is assigned only after every row has been joined, so a failed query leaves the
        // caller's value as it was.
        Names = Joined;
        return 0;
    } catch (const EdsDBError &) {
        ErrorText = "获取数据库名称列表失败！";
        return -1;
    }
}

int TVqkInstall::RestoreSqlDatabase(TdsDBKit &Kit, const std::string &DataFolder, const std::string &ConnectionString,
                                    const std::string &BackupFile, const std::string &DatabaseName,
                                    std::string &ErrorText)
{
    ErrorText.clear();
    if (DataFolder.empty()) {
        ErrorText = "获取“Microsoft MSDE/SQLServer”安装路径失败！";
        return -1;
    }
    if (!Kit.ConnectByString(ConnectionString, ErrorText))
        return -1;
    TResultTable Files;
    try {
        // RESTORE FILELISTONLY lists the backup's logical and physical file names without
        // restoring anything; any error here is reported as an unusable backup file.
        Files = Kit.OpenQuery("RESTORE FILELISTONLY FROM DISK = " + QuoteLiteral(BackupFile));
    } catch (const EdsDBError &) {
        ErrorText = "无效的数据库备份文件“" + TdsIOUtils::ExtractFileNameEx(BackupFile) + "”！";
        return -1;
    }

    // Every file of the backup is moved into the data folder; one already
    // there is kept aside under a stamped name.
    const std::string Suffix = Stamp();
    std::string Statement =
        "RESTORE DATABASE " + QuoteName(DatabaseName) + " FROM DISK = " + QuoteLiteral(BackupFile) + " WITH REPLACE";
    for (size_t Row = 0; Row < Files.Rows.size(); ++Row) {
        // Only the file name of the backup's recorded physical path is kept and DataFolder
        // supplies the directory, which is why DataFolder must end with a slash.
        const std::string NewPath = DataFolder + TdsIOUtils::ExtractFileNameEx(Files.Value(Row, "PhysicalName"));
        if (IsFile(NewPath))
            TdsIOUtils::MoveFileOver(NewPath, TdsIOUtils::AddFileNameSuffix(NewPath, Suffix));
        Statement += ", MOVE " + QuoteLiteral(Files.Value(Row, "LogicalName")) + " TO " + QuoteLiteral(NewPath);
    }
    return Kit.ExecDirect(Statement, ErrorText) ? 0 : -1;
}

void TVqkInstall::RegisterServer(const std::string &FileName, bool Unregister)
{
    const std::string Tool = TdsEnvironment::GetSpecialFolder(TdsEnvironment::SystemFolder) + "regsvr32.exe";
    if (Unregister)
        TdsSysUtils::RunCommand({Tool, "/u", "/s", FileName});
    else
        TdsSysUtils::RunCommand({Tool, "/s", FileName});
}

} // namespace Vqk
