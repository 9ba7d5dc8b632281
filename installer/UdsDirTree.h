#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vqk {

// Walks below an open directory by descriptor, so that a link inside the tree
// is handled as the link itself and never leads out of the tree.
class TdsFileHandle
{
public:
    explicit TdsFileHandle(int Fd = -1) : FFd(Fd) {}
    ~TdsFileHandle();
    TdsFileHandle(TdsFileHandle &&Other) noexcept : FFd(Other.Release()) {}
    TdsFileHandle &operator=(TdsFileHandle &&Other) noexcept;
    TdsFileHandle(const TdsFileHandle &) = delete;
    TdsFileHandle &operator=(const TdsFileHandle &) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    int Release();

private:
    int FFd;
};

class TdsDirTree
{
public:
    TdsDirTree() = delete;

    using TKeepFile = std::function<bool(std::string_view Name)>;

    // Follows Dir itself when it is a link: the caller named it.
    static TdsFileHandle OpenDir(const std::string &Dir);
    static bool IsFileSystemRoot(const std::string &Dir);
    // Removes everything below DirFd but the files Keep spares (no Keep: nothing is spared).
    // True when everything not spared is gone.
    static bool RemoveContents(int DirFd, const TKeepFile &Keep = {});
    // Opens the folder Components below RootFd, creating what is missing, following no link.
    static TdsFileHandle OpenOrCreateBeneath(int RootFd, const std::vector<std::string> &Components);
};

} // namespace Vqk
