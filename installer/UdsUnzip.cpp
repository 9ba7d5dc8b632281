/*
 * Extracts a zip archive with libzip in two passes. First, PlanEntry reads each entry's name and
 * attributes and turns them into folder components and a file name; any absolute, backslashed,
 * drive-prefixed, ".." or non-regular entry refuses the whole archive. Only then is the
 * destination created and opened. TFolderCache then opens each entry's folder beneath that root
 * descriptor, creating it when missing, and CopyEntry writes each file through a temporary name in
 * that folder. Any failure returns -1, and files already written stay in place.
 */
#include "UdsIOUtils.h"

#include "UdsCodePage.h"
#include "UdsDialogs.h"
#include "UdsDirTree.h"
#include "UdsStrUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace Vqk {

namespace {

// Owns the open archive, and zip_discard closes it without writing anything back; a failed open
// leaves Get null.
class TArchive
{
public:
    explicit TArchive(const std::string &FileName)
    {
        int Error = 0;
        FZip = zip_open(FileName.c_str(), ZIP_RDONLY, &Error);
    }
    ~TArchive()
    {
        if (FZip)
            zip_discard(FZip);
    }
    TArchive(const TArchive &) = delete;
    TArchive &operator=(const TArchive &) = delete;

    zip_t *Get() const { return FZip; }

private:
    zip_t *FZip = nullptr;
};

struct TEntry
{
    zip_uint64_t Index;
    std::vector<std::string> Folders; // below the destination
    std::string FileName;             // empty for a folder entry
    // Permission bits for the new file, which always include owner read and write.
    mode_t Mode;
};

// Names without the UTF-8 flag are in the archiving machine's code page,
// which for our archives is 936; nothing for a name that cannot be read.
std::optional<std::string> EntryName(zip_t *Zip, zip_uint64_t Index)
{
    // ZIP_FL_ENC_STRICT converts a name without the UTF-8 flag from CP437, so when the raw bytes
    // equal that result the name needs no conversion.
    const char *Raw = zip_get_name(Zip, Index, ZIP_FL_ENC_RAW);
    const char *Strict = zip_get_name(Zip, Index, ZIP_FL_ENC_STRICT);
    if (!Raw || !Strict)
        return std::nullopt;
    if (std::strcmp(Raw, Strict) == 0)
        return std::string(Raw);
    try {
        return TdsCodePage::ToUtf8(Raw);
    } catch (const EdsCodePageError &) {
        return std::nullopt;
    }
}

bool IsDrivePrefix(std::string_view Component)
{
    // Example: a name starting with "C:" or "c:x".
    return Component.size() >= 2 && Component[1] == ':'
        && ((Component[0] >= 'A' && Component[0] <= 'Z') || (Component[0] >= 'a' && Component[0] <= 'z'));
}

// Nothing for an entry that would land outside the destination or is not a plain file or folder.
std::optional<TEntry> PlanEntry(zip_t *Zip, zip_uint64_t Index)
{
    const std::optional<std::string> Read = EntryName(Zip, Index);
    if (!Read)
        return std::nullopt;
    const std::string &Name = *Read;
    // Absolute names, names with any backslash and names with a drive prefix are refused, whatever
    // else they hold.
    if (Name.empty() || Name.front() == '/' || Name.find('\\') != std::string::npos || IsDrivePrefix(Name))
        return std::nullopt;

    zip_uint8_t System = 0;
    zip_uint32_t Attributes = 0;
    if (zip_file_get_external_attributes(Zip, Index, 0, &System, &Attributes) != 0)
        return std::nullopt;
    mode_t Mode = 0666;
    bool IsFolder = Name.back() == '/';
    // The Unix mode sits in the high 16 bits of the external attributes. Entries from other
    // systems keep the default mode, and for them the trailing slash alone decides what is a
    // folder.
    if (System == ZIP_OPSYS_UNIX && (Attributes >> 16) != 0) {
        const mode_t Unix = mode_t(Attributes >> 16);
        // Writers such as Python's zipfile store the permissions alone: no type is a plain file.
        if (S_ISDIR(Unix))
            IsFolder = true;
        else if ((Unix & S_IFMT) != 0 && !S_ISREG(Unix))
            return std::nullopt;
        // Only the permission bits are kept, and owner read and write are always added.
        Mode = (Unix & 0777) | 0600;
    }

    TEntry Entry{Index, {}, {}, Mode};
    // Empty components vanish in SplitAny, so "a//./b/c.txt" gives folders a and b and the file
    // c.txt.
    for (std::string &Component : TdsStrUtils::SplitAny(Name, "/")) {
        if (Component == "..")
            return std::nullopt;
        if (Component != ".")
            Entry.Folders.push_back(std::move(Component));
    }
    if (!IsFolder) {
        // A file entry whose name reduces to nothing, such as "./", is refused; a folder entry may
        // have no components left and then stands for the destination itself.
        if (Entry.Folders.empty())
            return std::nullopt;
        Entry.FileName = std::move(Entry.Folders.back());
        Entry.Folders.pop_back();
    }
    return Entry;
}

bool CopyEntry(zip_t *Zip, const TEntry &Entry, int FolderFd)
{
    zip_file_t *Source = zip_fopen_index(Zip, Entry.Index, 0);
    if (!Source)
        return false;
    // Written beside the old file and renamed over it: a read-only or
    // half-written file never stands in its place.
    const std::string Temporary = "." + TdsStrUtils::NewGUIDString(false) + ".part";
    // O_EXCL refuses a name that already exists, and the process umask still narrows Entry.Mode.
    TdsFileHandle Target(openat(FolderFd, Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Entry.Mode));
    bool Done = Target.IsOpen();
    // One 64 KiB buffer per thread is reused for every entry.
    static thread_local std::vector<char> Buffer(1 << 16);
    while (Done) {
        const zip_int64_t Read = zip_fread(Source, Buffer.data(), Buffer.size());
        // A negative read, as from a wrong password or damaged data, fails the entry; zero marks
        // the end.
        if (Read <= 0) {
            Done = Read == 0;
            break;
        }
        for (zip_int64_t Offset = 0; Done && Offset < Read;) {
            const ssize_t Written = write(Target.Get(), Buffer.data() + Offset, size_t(Read - Offset));
            // A write of zero bytes fails, and an interrupted one is retried without moving
            // Offset.
            Done = Written > 0 || (Written < 0 && errno == EINTR);
            Offset += Written > 0 ? Written : 0;
        }
    }
    zip_fclose(Source);
    Done = Done && close(Target.Release()) == 0
        && renameat(FolderFd, Temporary.c_str(), FolderFd, Entry.FileName.c_str()) == 0;
    if (!Done)
        unlinkat(FolderFd, Temporary.c_str(), 0);
    return Done;
}

bool MakeFolders(const std::string &Dir)
{
    // Starting at 1 skips the leading slash of an absolute path. Example: "/opt/app/data" creates
    // "/opt", then "/opt/app", and then the whole path once Slash is npos.
    for (size_t Slash = Dir.find('/', 1);; Slash = Dir.find('/', Slash + 1)) {
        if (mkdir(Dir.substr(0, Slash).c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (Slash == std::string::npos)
            break;
    }
    struct stat Info;
    // EEXIST also comes back for a file of that name, so the final path is checked to be a
    // directory.
    return stat(Dir.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// Entries of one folder come together, so the last folder opened is kept.
class TFolderCache
{
public:
    explicit TFolderCache(int RootFd) : FRootFd(RootFd) {}

    // The previous handle is replaced only when the folder list changes; a failed open is tried
    // again on the next call, because IsOpen is tested first.
    int Open(const std::vector<std::string> &Folders)
    {
        if (!FHandle.IsOpen() || Folders != FFolders) {
            FHandle = TdsDirTree::OpenOrCreateBeneath(FRootFd, Folders);
            FFolders = Folders;
        }
        return FHandle.Get();
    }

private:
    int FRootFd;
    std::vector<std::string> FFolders;
    TdsFileHandle FHandle;
};

} // namespace

int TdsIOUtils::UnzipFile(const std::string &ZipFile, std::string_view Password, const std::string &DestDir)
{
    struct stat Info;
    if (stat(ZipFile.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) {
        TdsDialogs::ShowMessage("待解压文件“" + ZipFile + "”不存在！", mkError);
        return -1;
    }
    TArchive Archive(ZipFile);
    zip_t *Zip = Archive.Get();
    // An empty DestDir fails without a message.
    if (!Zip || DestDir.empty())
        return -1;
    if (!Password.empty() && zip_set_default_password(Zip, std::string(Password).c_str()) != 0)
        return -1;

    // Every entry is checked before anything is written.
    const zip_int64_t Count = zip_get_num_entries(Zip, 0);
    std::vector<TEntry> Entries;
    // A negative count reserves nothing and plans no entries.
    Entries.reserve(size_t(std::max<zip_int64_t>(Count, 0)));
    for (zip_int64_t Index = 0; Index < Count; ++Index) {
        std::optional<TEntry> Entry = PlanEntry(Zip, zip_uint64_t(Index));
        if (!Entry)
            return -1;
        Entries.push_back(std::move(*Entry));
    }

    if (!MakeFolders(DestDir))
        return -1;
    TdsFileHandle Root = TdsDirTree::OpenDir(DestDir);
    if (!Root.IsOpen())
        return -1;
    TFolderCache Folders(Root.Get());
    int Extracted = 0;
    for (const TEntry &Entry : Entries) {
        const int FolderFd = Folders.Open(Entry.Folders);
        if (FolderFd < 0)
            return -1;
        // A folder entry only creates its folder and is not counted.
        if (Entry.FileName.empty())
            continue;
        if (!CopyEntry(Zip, Entry, FolderFd))
            return -1;
        ++Extracted;
    }
    // The count covers files only.
    return Extracted;
}

} // namespace Vqk
