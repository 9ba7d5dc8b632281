#pragma once

#include "UdsDBKit.h"

#include <string>

namespace Vqk {

// The installer's operations in UTF-8, behind the library's C entry points.
class TVqkInstall
{
public:
    TVqkInstall() = delete;

    // Names: every database name followed by ";", written only on success.
    static int GetSQLDatabases(TdsDBKit &Kit, const std::string &ConnectionString, std::string &Names,
                               std::string &ErrorText);
    // DataFolder: the server's data folder with its trailing slash; empty when
    // this machine has none, and then nothing is connected.
    static int RestoreSqlDatabase(TdsDBKit &Kit, const std::string &DataFolder, const std::string &ConnectionString,
                                  const std::string &BackupFile, const std::string &DatabaseName,
                                  std::string &ErrorText);
    // Runs regsvr32 from the system folder, silently; a failure to start is reported.
    static void RegisterServer(const std::string &FileName, bool Unregister);

    // T-SQL forms: a bracketed name and a Unicode string literal.
    static std::string QuoteName(const std::string &Name);
    static std::string QuoteLiteral(const std::string &Text);
};

} // namespace Vqk
