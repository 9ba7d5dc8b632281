/*
 * Provides a handle that owns a descriptor, plus directory operations that work relative to open
 * descriptors. RemoveContents recurses into child directories opened with O_NOFOLLOW and removes
 * entries with unlinkat. OpenOrCreateBeneath descends one component at a time and creates the
 * folders that are missing. TdsFileHandle closes its descriptor when destroyed and hands it over
 * on a move, which leaves the source at -1.
 */
#include "UdsDirTree.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vqk {

TdsFileHandle::~TdsFileHandle()
{
    if (FFd >= 0)
        close(FFd);
}

TdsFileHandle &TdsFileHandle::operator=(TdsFileHandle &&Other) noexcept
{
    if (this != &Other) {
        if (FFd >= 0)
            close(FFd);
        // Release sets Other to -1, so its destructor does not close the descriptor that moved
        // here.
        FFd = Other.Release();
    }
    return *this;
}

int TdsFileHandle::Release()
{
    const int Fd = FFd;
    FFd = -1;
    return Fd;
}

TdsFileHandle TdsDirTree::OpenDir(const std::string &Dir)
{
    return TdsFileHandle(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool TdsDirTree::IsFileSystemRoot(const std::string &Dir)
{
    char Resolved[PATH_MAX];
    return realpath(Dir.c_str(), Resolved) && std::string_view(Resolved) == "/";
}

namespace {

TdsFileHandle OpenChildDir(int DirFd, const char *Name)
{
    return TdsFileHandle(openat(DirFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

bool TdsDirTree::RemoveContents(int DirFd, const TKeepFile &Keep)
{
    // fdopendir takes the descriptor over, so it gets a copy of its own.
    DIR *Stream = fdopendir(fcntl(DirFd, F_DUPFD_CLOEXEC, 0));
    if (!Stream)
        return false;
    bool AllGone = true;
    while (const dirent *Entry = readdir(Stream)) {
        const std::string_view Name = Entry->d_name;
        if (Name == "." || Name == "..")
            continue;
        struct stat Info;
        // AT_SYMLINK_NOFOLLOW reports a link as a link, so the link is unlinked and never entered.
        if (fstatat(DirFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0) {
            AllGone = false;
            continue;
        }
        if (S_ISDIR(Info.st_mode)) {
            TdsFileHandle Child = OpenChildDir(DirFd, Entry->d_name);
            const bool ChildEmptied = Child.IsOpen() && RemoveContents(Child.Get(), Keep);
            // With files spared, a folder that still holds some stays quietly.
            const bool Removed = unlinkat(DirFd, Entry->d_name, AT_REMOVEDIR) == 0;
            if (!Keep)
                AllGone = AllGone && ChildEmptied && Removed;
        } else if (!(Keep && Keep(Name))) {
            // With Keep set, a failed unlink is not counted either, so only an entry that cannot
            // be examined makes the result false.
            if (unlinkat(DirFd, Entry->d_name, 0) != 0 && !Keep)
                AllGone = false;
        }
    }
    closedir(Stream);
    return AllGone;
}

TdsFileHandle TdsDirTree::OpenOrCreateBeneath(int RootFd, const std::vector<std::string> &Components)
{
    TdsFileHandle Current(fcntl(RootFd, F_DUPFD_CLOEXEC, 0));
    for (const std::string &Name : Components) {
        if (!Current.IsOpen())
            break;
        TdsFileHandle Next = OpenChildDir(Current.Get(), Name.c_str());
        // A missing component is created and then opened, and EEXIST covers a folder that appeared
        // in between. Any other failure leaves Next closed, so the walk ends and returns a closed
        // handle.
        if (!Next.IsOpen() && errno == ENOENT && (mkdirat(Current.Get(), Name.c_str(), 0777) == 0 || errno == EEXIST))
            Next = OpenChildDir(Current.Get(), Name.c_str());
        Current = std::move(Next);
    }
    return Current;
}

} // namespace Vqk
