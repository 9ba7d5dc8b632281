#pragma once

#include <string>

namespace Vqk {

// Where the installer's tools and the database server's files live on this machine.
class TdsEnvironment
{
public:
    TdsEnvironment() = delete;

    static constexpr unsigned char SystemFolder = 1;
    // Names of the overrides an installation may set.
    static constexpr const char *SystemFolderVariable = "VQK_SYSTEM_DIR";
    static constexpr const char *SQLDataFolderVariable = "VQK_SQL_DATA_DIR";

    // The folder with its trailing slash; the empty text when it does not exist
    // or for a kind this platform has no folder for. Kind 1, the system folder,
    // is VQK_SYSTEM_DIR when set, else /usr/bin.
    static std::string GetSpecialFolder(unsigned char Kind);
    // The SQL Server's data folder with its trailing slash, the empty text when
    // this machine has none: VQK_SQL_DATA_DIR when set, else the server's
    // configured default data folder, else its standard data folder when present.
    static std::string GetSQLDataRoot();
};

} // namespace Vqk
