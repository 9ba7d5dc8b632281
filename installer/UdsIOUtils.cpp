/*
 * Path, file and directory helpers built on POSIX calls. The name helpers split a path at its last
 * "/" or "\", and BuildFileName puts the pieces back together. The directory helpers first check
 * with stat that the path is a directory and return empty text otherwise; DeleteDirectory and
 * ClearDirectoryEx use that empty text as their missing-directory test. Writes go to a uniquely
 * named temporary file beside the target, which is then renamed over it. The tree operations check
 * for links and file-system roots here before passing an open directory handle to TdsDirTree for
 * the recursive removal.
 */
#include "UdsIOUtils.h"

#include "UdsDialogs.h"
#include "UdsDirTree.h"
#include "UdsStrUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vqk {

namespace {

constexpr std::string_view Separators = "/\\";

// stat follows links, so a link to a directory counts as a directory; empty text gives false.
bool IsDirectory(const std::string &Path)
{
    struct stat Info;
    return !Path.empty() && stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// lstat does not follow links, so a dangling link still exists, and DeleteFileEx and MoveFileOver
// act on the link itself.
bool Exists(const std::string &Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}

// "dir/" and "dir" must name the link itself, not what it points to.
std::string WithoutTrailingSlashes(std::string_view Dir)
{
    // One slash is always kept, so "///" becomes "/" rather than empty text.
    while (Dir.size() > 1 && Dir.back() == '/')
        Dir.remove_suffix(1);
    return std::string(Dir);
}

bool WriteAll(int Fd, std::string_view Bytes)
{
    while (!Bytes.empty()) {
        const ssize_t Written = write(Fd, Bytes.data(), Bytes.size());
        if (Written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes ends the loop with false instead of retrying forever.
        if (Written <= 0)
            return false;
        Bytes.remove_prefix(size_t(Written));
    }
    return true;
}

} // namespace

std::string TdsIOUtils::ExtractFileNameEx(std::string_view FileName)
{
    const size_t Last = FileName.find_last_of(Separators);
    return std::string(Last == std::string_view::npos ? FileName : FileName.substr(Last + 1));
}

std::string TdsIOUtils::ExtractFilePathEx(std::string_view FileName)
{
    const size_t Last = FileName.find_last_of(Separators);
    // Example: "a/b\c.txt" gives "a/b\"; a bare name gives empty text.
    return std::string(Last == std::string_view::npos ? std::string_view() : FileName.substr(0, Last + 1));
}

std::string TdsIOUtils::IncludeDirSlash(std::string_view Dir)
{
    std::string Result(Dir);
    if (!IsDirectory(Result))
        return {};
    // Result is not empty here, because IsDirectory is false for empty text.
    if (Result.back() != '/')
        Result += '/';
    return Result;
}

std::string TdsIOUtils::ExcludeDirSlash(std::string_view Dir)
{
    std::string Result(Dir);
    if (!IsDirectory(Result))
        return {};
    // Only one trailing slash goes, and "/" stays as it is.
    if (Result.size() > 1 && Result.back() == '/')
        Result.pop_back();
    return Result;
}

std::string TdsIOUtils::BuildFileName(std::string_view FileName, std::string_view Prefix, std::string_view Suffix)
{
    const std::string Name = ExtractFileNameEx(FileName);
    const size_t Dot = Name.rfind('.');
    // Example: for "dir/a.tar.tar" with Prefix "p_" and Suffix "_1", the extension is ".tar" and
    // RemoveTrailing strips both copies to "a", giving "dir/p_a_1.tar". A name with no dot has an
    // empty extension and keeps its whole stem; ".bashrc" is all extension, so its stem is empty.
    const std::string Extension = Dot == std::string::npos ? std::string() : Name.substr(Dot);
    return ExtractFilePathEx(FileName) + std::string(Prefix) + TdsStrUtils::RemoveTrailing(Name, Extension)
        + std::string(Suffix) + Extension;
}

std::string TdsIOUtils::AddFileNameSuffix(std::string_view FileName, std::string_view Suffix)
{
    return BuildFileName(FileName, {}, Suffix);
}

bool TdsIOUtils::DeleteFileEx(const std::string &FileName)
{
    return !Exists(FileName) || unlink(FileName.c_str()) == 0;
}

bool TdsIOUtils::MoveFileOver(const std::string &Source, const std::string &Target)
{
    return Exists(Source) && rename(Source.c_str(), Target.c_str()) == 0;
}

std::string TdsIOUtils::EncodeBase64(std::string_view Bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Text;
    // Every 3 input bytes, or fewer at the end, become 4 characters; for example, 4 bytes reserve
    // 8.
    Text.reserve((Bytes.size() + 2) / 3 * 4);
    for (size_t I = 0; I < Bytes.size(); I += 3) {
        const size_t Count = std::min<size_t>(3, Bytes.size() - I);
        unsigned Group = 0;
        for (size_t K = 0; K < 3; ++K)
            Group = (Group << 8) | (K < Count ? static_cast<unsigned char>(Bytes[I + K]) : 0u);
        for (size_t K = 0; K < 4; ++K)
            Text += K <= Count ? Alphabet[(Group >> (18 - 6 * K)) & 0x3F] : '=';
    }
    return Text;
}

bool TdsIOUtils::StringToFile(std::string_view Bytes, const std::string &FileName)
{
    if (FileName.empty())
        return false;
    // The GUID makes the name unique and O_EXCL refuses an existing file; staying in the same
    // folder keeps the rename on one file system.
    const std::string Temporary = FileName + "." + TdsStrUtils::NewGUIDString(false) + ".tmp";
    TdsFileHandle File(open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!File.IsOpen())
        return false;
    // close is called on the released descriptor so that its result counts, because a write error
    // may first appear at close.
    const bool Written = WriteAll(File.Get(), Bytes) && close(File.Release()) == 0;
    if (Written && rename(Temporary.c_str(), FileName.c_str()) == 0)
        return true;
    // On any failure the temporary file is removed and FileName is left as it was.
    unlink(Temporary.c_str());
    return false;
}

bool TdsIOUtils::DeleteDirectory(const std::string &Dir)
{
    // Anything stat does not see as a directory, a missing path included, gives true with nothing
    // removed.
    if (ExcludeDirSlash(Dir).empty())
        return true;
    const std::string Path = WithoutTrailingSlashes(Dir);
    struct stat Info;
    // A link to a directory is removed as a link, and its target is left alone.
    if (lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
        return unlink(Path.c_str()) == 0;
    // This is checked before the directory is opened, so a root is never emptied.
    if (TdsDirTree::IsFileSystemRoot(Path))
        return false;
    TdsFileHandle Handle = TdsDirTree::OpenDir(Path);
    return Handle.IsOpen() && TdsDirTree::RemoveContents(Handle.Get()) && rmdir(Path.c_str()) == 0;
}

bool TdsIOUtils::ClearDirectory(const std::string &Dir)
{
    const std::string Trimmed = TdsStrUtils::Trim(Dir);
    if (!IsDirectory(Trimmed)) {
        TdsDialogs::ShowMessage("要清空的目录“" + Trimmed + "”不存在！", mkError);
        return false;
    }
    // A root is refused without a message.
    if (TdsDirTree::IsFileSystemRoot(Trimmed))
        return false;
    TdsFileHandle Handle = TdsDirTree::OpenDir(Trimmed);
    return Handle.IsOpen() && TdsDirTree::RemoveContents(Handle.Get());
}

bool TdsIOUtils::ClearDirectoryEx(const std::string &Dir, std::string_view KeptExtensions, std::string_view KeptNames)
{
    const std::string Path = IncludeDirSlash(Dir);
    // A missing directory or a root counts as done.
    if (Path.empty() || TdsDirTree::IsFileSystemRoot(Path))
        return true;
    const auto Keep = [&](std::string_view Name) {
        const size_t Dot = Name.rfind('.');
        // Matching is by case-ignoring substring: with KeptExtensions ".log;.ini", "A.LOG" is kept
        // through ".log". A name without a dot is judged by KeptNames alone.
        const bool KeptByExtension =
            Dot != std::string_view::npos && TdsStrUtils::ContainsText(KeptExtensions, Name.substr(Dot));
        return KeptByExtension || TdsStrUtils::ContainsText(KeptNames, Name);
    };
    if (TdsFileHandle Handle = TdsDirTree::OpenDir(Path); Handle.IsOpen())
        TdsDirTree::RemoveContents(Handle.Get(), Keep);
    return true;
}

} // namespace Vqk
