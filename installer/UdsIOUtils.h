#pragma once

#include <string>
#include <string_view>

namespace Vqk {

// File helpers of the installer library. Paths are UTF-8; folders are
// separated by "/", and "\" is read as a separator too where a name may come
// from a Windows machine (a SQL Server's file list, an installer's process list).
class TdsIOUtils
{
public:
    TdsIOUtils() = delete;

    static std::string ExtractFileNameEx(std::string_view FileName);
    // Everything up to and including the last separator.
    static std::string ExtractFilePathEx(std::string_view FileName);
    // The empty text unless Dir names an existing directory.
    static std::string IncludeDirSlash(std::string_view Dir);
    static std::string ExcludeDirSlash(std::string_view Dir);
    // Path + Prefix + name without every repetition of its extension + Suffix + extension.
    static std::string BuildFileName(std::string_view FileName, std::string_view Prefix, std::string_view Suffix);
    static std::string AddFileNameSuffix(std::string_view FileName, std::string_view Suffix);
    // True when nothing is left at FileName (a missing file counts as deleted).
    static bool DeleteFileEx(const std::string &FileName);
    static bool MoveFileOver(const std::string &Source, const std::string &Target);
    static std::string EncodeBase64(std::string_view Bytes);
    // Writes beside the file and renames over it, so a failed write leaves the old file.
    static bool StringToFile(std::string_view Bytes, const std::string &FileName);

    // The tree operations never follow a link inside the tree and refuse a file-system root.
    // A missing directory counts as deleted.
    static bool DeleteDirectory(const std::string &Dir);
    // Dir is trimmed of blanks; a missing directory is reported and gives false.
    static bool ClearDirectory(const std::string &Dir);
    // Spares files whose extension occurs in KeptExtensions or whose name occurs in
    // KeptNames (case ignored), removes the folders that end up empty; always true.
    static bool ClearDirectoryEx(const std::string &Dir, std::string_view KeptExtensions, std::string_view KeptNames);

    // Number of files extracted, or -1. Password is passed to the archive as its bytes.
    // An archive with an entry that would land outside DestDir, or a link, is refused whole.
    static int UnzipFile(const std::string &ZipFile, std::string_view Password, const std::string &DestDir);
};

} // namespace Vqk
