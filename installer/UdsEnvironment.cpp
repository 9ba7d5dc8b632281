/*
 * Finds the system tool folder and the SQL Server data folder. Each is taken first from an
 * environment variable and otherwise from a fixed default, and the data folder also looks for
 * defaultdatadir in the server's mssql.conf.
 */
#include "UdsEnvironment.h"

#include "UdsIOUtils.h"
#include "UdsStrUtils.h"

#include <cstdlib>
#include <fstream>

namespace Vqk {

namespace {

constexpr const char *SQLServerConfig = "/var/opt/mssql/mssql.conf";
constexpr const char *SQLServerDataFolder = "/var/opt/mssql/data/";

std::string Variable(const char *Name)
{
    const char *Value = std::getenv(Name);
    // An unset variable and an empty one are treated the same.
    return Value ? Value : "";
}

std::string WithSlash(std::string Dir)
{
    if (!Dir.empty() && Dir.back() != '/')
        Dir += '/';
    return Dir;
}

// "defaultdatadir" of the [filelocation] section.
std::string ConfiguredDataFolder()
{
    // A missing or unreadable file gives an empty stream, and so the empty text.
    std::ifstream Config(SQLServerConfig);
    std::string Section;
    for (std::string Line; std::getline(Config, Line);) {
        Line = TdsStrUtils::Trim(Line);
        if (!Line.empty() && Line.front() == '[') {
            // Section headers are lower-cased so that [FileLocation] matches, and the key
            // comparison also ignores case.
            Section = TdsStrUtils::LowerCase(Line);
            continue;
        }
        const size_t Equals = Line.find('=');
        if (Section == "[filelocation]" && Equals != std::string::npos
            && TdsStrUtils::SameText(TdsStrUtils::Trim(Line.substr(0, Equals)), "defaultdatadir"))
            return TdsStrUtils::Trim(Line.substr(Equals + 1));
    }
    return {};
}

} // namespace

std::string TdsEnvironment::GetSpecialFolder(unsigned char Kind)
{
    if (Kind != SystemFolder)
        return {};
    const std::string Override = Variable(SystemFolderVariable);
    return TdsIOUtils::IncludeDirSlash(Override.empty() ? "/usr/bin" : Override);
}

std::string TdsEnvironment::GetSQLDataRoot()
{
    // Like the server's own setting, an override is taken as it stands: the
    // server may see folders that this machine does not.
    if (std::string Override = Variable(SQLDataFolderVariable); !Override.empty())
        return WithSlash(Override);
    if (std::string Configured = ConfiguredDataFolder(); !Configured.empty())
        return WithSlash(Configured);
    return TdsIOUtils::IncludeDirSlash(SQLServerDataFolder);
}

} // namespace Vqk
