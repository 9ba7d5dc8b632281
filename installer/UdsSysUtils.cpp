/*
 * Process helpers for Linux. Live processes are found by scanning the numeric folders of /proc,
 * leaving out kernel threads and zombies by reading each stat file, and naming each process from
 * its exe link, its command line or comm. IsProcessRunning and KillProcessByName reduce the wanted
 * texts to bare file names with NamePart and compare them with case ignored. Commands run through
 * posix_spawn with standard input on /dev/null and with standard output and standard error joined
 * on one pipe, which the parent reads to its end before reaping the child.
 */
#include "UdsSysUtils.h"

#include "UdsDialogs.h"
#include "UdsIOUtils.h"
#include "UdsStrUtils.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Vqk {

namespace {

constexpr unsigned long KernelThreadFlag = 0x00200000; // PF_KTHREAD

struct TProcess
{
    pid_t Pid;
    std::string Name;
};

// Reads File until its end; false when a read fails first.
bool ReadToEnd(int File, std::string &Text)
{
    char Chunk[4096];
    for (;;) {
        // A read interrupted by a signal is retried; any other error ends with false and keeps
        // what was already read.
        const ssize_t Read = read(File, Chunk, sizeof Chunk);
        if (Read > 0)
            Text.append(Chunk, size_t(Read));
        else if (Read == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

// A /proc file of a process that ends while it is read fails with ESRCH (a
// stream would throw there): what cannot be read whole reads as empty.
std::string ReadProcFile(const std::string &FileName)
{
    std::string Text;
    const int File = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (File < 0)
        return Text;
    if (!ReadToEnd(File, Text))
        Text.clear();
    close(File);
    return Text;
}

// From /proc/<pid>/stat: false for a kernel thread, a zombie or a process already gone.
bool IsLiveUserProcess(const std::string &Folder)
{
    const std::string Stat = ReadProcFile(Folder + "/stat");
    // The command name sits in parentheses and may itself hold ")" or spaces, so the last ")"
    // marks its end.
    const size_t CommandEnd = Stat.rfind(')');
    if (CommandEnd == std::string::npos)
        return false;
    // After ") ": state, ppid, pgrp, session, tty_nr, tpgid, flags.
    char State = 0;
    unsigned long Flags = 0;
    // %*d skips the five numbers between state and flags; reading fewer than two fields, as for an
    // empty Stat, gives false.
    if (std::sscanf(Stat.c_str() + CommandEnd + 1, " %c %*d %*d %*d %*d %*d %lu", &State, &Flags) != 2)
        return false;
    return State != 'Z' && State != 'X' && !(Flags & KernelThreadFlag);
}

// The executable's file name; another user's process hides its executable, so
// the first argument and then the short command name stand in.
std::string ProcessName(const std::string &Folder)
{
    char Target[4096];
    // readlink writes no terminating zero, so Length bounds the text; the kernel appends "
    // (deleted)" to the target of a removed executable.
    const ssize_t Length = readlink((Folder + "/exe").c_str(), Target, sizeof Target);
    if (Length > 0) {
        const std::string Path = TdsStrUtils::RemoveTrailing(std::string_view(Target, size_t(Length)), " (deleted)");
        return TdsIOUtils::ExtractFileNameEx(Path);
    }
    const std::string CommandLine = ReadProcFile(Folder + "/cmdline");
    if (!CommandLine.empty())
        return TdsIOUtils::ExtractFileNameEx(CommandLine.c_str());
    return TdsStrUtils::Trim(ReadProcFile(Folder + "/comm"));
}

bool ListProcesses(std::vector<TProcess> &Processes)
{
    Processes.clear();
    DIR *Proc = opendir("/proc");
    if (!Proc)
        return false;
    while (const dirent *Entry = readdir(Proc)) {
        char *End = nullptr;
        const long Pid = std::strtol(Entry->d_name, &End, 10);
        // This skips entries that are not whole positive numbers, such as "self".
        if (*End != 0 || Pid <= 0)
            continue;
        const std::string Folder = std::string("/proc/") + Entry->d_name;
        if (!IsLiveUserProcess(Folder))
            continue;
        if (std::string Name = ProcessName(Folder); !Name.empty())
            Processes.push_back({pid_t(Pid), std::move(Name)});
    }
    closedir(Proc);
    // An empty list counts as failure.
    return !Processes.empty();
}

std::string NamePart(const std::string &Listed)
{
    std::string Name = TdsStrUtils::Trim(Listed);
    // Example: a quoted "C:\App\x.exe" loses its quotes and then its path, leaving "x.exe".
    if (Name.size() >= 2 && Name.front() == '"' && Name.back() == '"')
        Name = Name.substr(1, Name.size() - 2);
    return TdsIOUtils::ExtractFileNameEx(Name);
}

// Owns a posix_spawn file-action list, so the list is destroyed on every return path of
// RunAndCapture.
class TSpawnActions
{
public:
    TSpawnActions() { posix_spawn_file_actions_init(&FActions); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&FActions); }
    TSpawnActions(const TSpawnActions &) = delete;
    TSpawnActions &operator=(const TSpawnActions &) = delete;

    posix_spawn_file_actions_t *Get() { return &FActions; }

private:
    posix_spawn_file_actions_t FActions;
};

} // namespace

bool TdsSysUtils::RunAndCapture(const std::vector<std::string> &Arguments, std::string &Output, std::string &ErrorText)
{
    Output.clear();
    ErrorText.clear();
    int Pipe[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 copies on descriptors 1 and 2 do
    // not carry the flag, so the child keeps only those.
    if (Arguments.empty() || pipe2(Pipe, O_CLOEXEC) != 0) {
        ErrorText = "建立匿名管道失败！";
        return false;
    }
    TSpawnActions Actions;
    posix_spawn_file_actions_addopen(Actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(Actions.Get(), Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(Actions.Get(), Pipe[1], STDERR_FILENO);
    std::vector<char *> Argv;
    Argv.reserve(Arguments.size() + 1);
    for (const std::string &Argument : Arguments)
        Argv.push_back(const_cast<char *>(Argument.c_str()));
    Argv.push_back(nullptr);

    pid_t Child = 0;
    // posix_spawn does not search PATH, so Arguments[0] must be a path to the program.
    const int Spawned = posix_spawn(&Child, Argv[0], Actions.Get(), nullptr, Argv.data(), environ);
    // The parent closes its write end at once, so the read below sees end of file once the child
    // and its descendants close theirs.
    close(Pipe[1]);
    if (Spawned != 0) {
        close(Pipe[0]);
        ErrorText = "建立外部进程失败！";
        return false;
    }
    // Read while the child runs, so a child with much to say is never held up.
    ReadToEnd(Pipe[0], Output);
    close(Pipe[0]);
    int Status = 0;
    // The child is reaped so that it does not stay a zombie; its status is not looked at.
    while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool TdsSysUtils::RunCommand(const std::vector<std::string> &Arguments)
{
    std::string Output;
    std::string ErrorText;
    if (RunAndCapture(Arguments, Output, ErrorText))
        return true;
    TdsDialogs::ShowMessage(ErrorText, mkError);
    return false;
}

bool TdsSysUtils::GetProcessList(std::vector<std::string> &List)
{
    std::vector<TProcess> Processes;
    const bool Listed = ListProcesses(Processes);
    List.clear();
    for (TProcess &Process : Processes)
        List.push_back(std::move(Process.Name));
    return Listed;
}

bool TdsSysUtils::IsProcessRunning(const std::string &Text)
{
    std::vector<std::string> Wanted;
    // Empty items and names that reduce to nothing are dropped; with no names left, the result is
    // false.
    for (const std::string &Listed : TdsStrUtils::SplitAny(Text, ";,\r\n"))
        if (std::string Name = NamePart(Listed); !Name.empty())
            Wanted.push_back(std::move(Name));
    std::vector<std::string> Running;
    // A failed listing leaves Running empty, which also gives false.
    GetProcessList(Running);
    for (const std::string &Name : Running)
        for (const std::string &Candidate : Wanted)
            if (TdsStrUtils::SameText(Name, Candidate))
                return true;
    return false;
}

bool TdsSysUtils::KillProcessByName(const std::string &ExeName)
{
    const std::string Wanted = NamePart(ExeName);
    std::vector<TProcess> Processes;
    if (!ListProcesses(Processes))
        return false;
    // An empty Wanted matches nothing, and the result is then true whenever the list was read.
    bool AllEnded = true;
    for (const TProcess &Process : Processes)
        if (!Wanted.empty() && TdsStrUtils::SameText(Process.Name, Wanted))
            AllEnded = (kill(Process.Pid, SIGKILL) == 0 || errno == ESRCH) && AllEnded;
    return AllEnded;
}

} // namespace Vqk
