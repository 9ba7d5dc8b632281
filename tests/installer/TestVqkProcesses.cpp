/*
 * Tests process lookup, killing and listing, capture of a child's output, and the regsvr32 calls.
 * TSleeper runs a renamed copy of sleep so that lookups by name touch only this test's child, and
 * it reaps that child in Reap or in its destructor. TProcessChurn keeps short-lived children
 * starting and ending while the list is read, to show that a vanished process is no error. The
 * regsvr32 tests point VQK_SYSTEM_DIR at a temporary folder holding a shell script under that
 * tool's name, which logs each argument it gets.
 */
#include "TVqkLibrary.h"

#include "installer/UdsSysUtils.h"

#include <atomic>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

using namespace Vqk;

namespace fs = std::filesystem;

extern char **environ;

namespace {

// A copy of sleep under a name no other process bears, not even a parallel run of this test.
const std::string SleeperName = "VqkSleeper" + std::to_string(getpid());
class TSleeper
{
public:
    explicit TSleeper(const fs::path &Folder) : FPath(Folder / SleeperName)
    {
        // A copy and not a link, so the running executable itself bears SleeperName.
        fs::copy_file("/bin/sleep", FPath);
        // The owner needs execute permission so that the copy can be spawned.
        fs::permissions(FPath, fs::perms::owner_all);
        char *Argv[] = {const_cast<char *>(FPath.c_str()), const_cast<char *>("60"), nullptr};
        // If the spawn fails, FPid stays 0, so the destructor neither kills nor waits.
        EXPECT_EQ(posix_spawn(&FPid, FPath.c_str(), nullptr, nullptr, Argv, environ), 0);
    }
    ~TSleeper()
    {
        // FPid is 0 after Reap or a failed spawn. kill with pid 0 would signal the whole process
        // group, so it must not be called then.
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            Reap();
        }
    }
    TSleeper(const TSleeper &) = delete;
    TSleeper &operator=(const TSleeper &) = delete;

    const fs::path &Path() const { return FPath; }
    // Waits for the end; the signal that ended it.
    int Reap()
    {
        int Status = 0;
        waitpid(FPid, &Status, 0);
        FPid = 0;
        // Gives 0 for a normal exit, or the signal number, such as SIGKILL after KillProcess.
        return WIFSIGNALED(Status) ? WTERMSIG(Status) : 0;
    }

private:
    fs::path FPath;
    pid_t FPid = 0;
};

bool IsRunning(const std::string &Text)
{
    // -1 means found and 0 means not found, the reverse of the usual truth values.
    return VQK(IsProcessExist)(Ansi(Text).c_str()) == -1;
}

} // namespace

TEST(VqkProcesses, FindsKillsAndNoLongerFindsAProcessByItsWholeName)
{
    TTempFolder Folder;
    TSleeper Sleeper(Folder.Path());
    // Matching is on the whole executable name. Case is ignored, Unix or Windows folders are
    // dropped, quotes are removed, and a semicolon-separated list is searched entry by entry with
    // the spaces trimmed.
    const std::vector<std::string> Found = {SleeperName,
                                            "vqksleeper" + std::to_string(getpid()), // case ignored
                                            Sleeper.Path().string(),
                                            "C:\\Program Files\\" + SleeperName,
                                            "a.exe; " + SleeperName + " ;b.exe",
                                            "\"" + Sleeper.Path().string() + "\""};
    for (const std::string &Text : Found)
        EXPECT_TRUE(IsRunning(Text)) << Text;
    // A prefix, an extra leading character, an added .exe and the empty text must not match.
    const std::vector<std::string> NotFound = {SleeperName.substr(0, SleeperName.size() - 1), "x" + SleeperName,
                                               SleeperName + ".exe", ""};
    for (const std::string &Text : NotFound)
        EXPECT_FALSE(IsRunning(Text)) << Text;

    // Kills by full path. Reap then confirms the child ended by SIGKILL and not by finishing its
    // sleep.
    EXPECT_EQ(VQK(KillProcess)(Sleeper.Path().c_str()), -1);
    EXPECT_EQ(Sleeper.Reap(), SIGKILL);
    EXPECT_FALSE(IsRunning(SleeperName));
    EXPECT_EQ(VQK(KillProcess)(SleeperName.c_str()), -1); // none left is not a failure
}

namespace {

// Short-lived children started and reaped on threads of their own until the
// object ends, so the process list always holds some that end while it is read.
class TProcessChurn
{
public:
    TProcessChurn()
    {
        // Four threads, each spawning /bin/true and waiting for it in turn.
        for (int Index = 0; Index < 4; ++Index)
            FThreads.emplace_back([this] {
                char *Argv[] = {const_cast<char *>("/bin/true"), nullptr};
                // Checked before each spawn, so the destructor's join waits for at most one
                // running child per thread.
                while (!FStop) {
                    pid_t Child = 0;
                    if (posix_spawn(&Child, Argv[0], nullptr, nullptr, Argv, environ) == 0)
                        waitpid(Child, nullptr, 0);
                }
            });
    }
    ~TProcessChurn()
    {
        // Must be set before joining, or the loops never end and join blocks forever.
        FStop = true;
        for (std::thread &Thread : FThreads)
            Thread.join();
    }
    TProcessChurn(const TProcessChurn &) = delete;
    TProcessChurn &operator=(const TProcessChurn &) = delete;

private:
    std::atomic<bool> FStop{false};
    std::vector<std::thread> FThreads;
};

} // namespace

TEST(VqkProcesses, ProcessesEndingWhileTheListIsReadAreNoFailure)
{
    // The test binary's own file name, which must be found in every round while other processes
    // come and go.
    const std::string OwnName = fs::read_symlink("/proc/self/exe").filename().string();
    TProcessChurn Churn;
    for (int Round = 0; Round < 1000; ++Round) {
        // ASSERT stops at the first failing round, so one race does not produce a thousand
        // messages.
        ASSERT_TRUE(IsRunning(OwnName)) << "round " << Round;
        ASSERT_EQ(VQK(KillProcess)("VqkNoSuchProcess"), -1) << "round " << Round;
    }
}

TEST(VqkProcesses, ListHoldsTheExecutableNamesOfLiveProcessesOnly)
{
    std::vector<std::string> Names;
    ASSERT_TRUE(TdsSysUtils::GetProcessList(Names));
    EXPECT_NE(std::find(Names.begin(), Names.end(), fs::read_symlink("/proc/self/exe").filename().string()),
              Names.end());
    for (const std::string &Name : Names)
        EXPECT_FALSE(Name.empty() || Name.find('/') != std::string::npos) << Name;
}

TEST(VqkProcesses, RunAndCaptureReadsAllOutputWhileTheChildRuns)
{
    std::string Output, ErrorText;
    // Far more than a pipe holds: the child would hang if the output were read only after its end.
    ASSERT_TRUE(
        TdsSysUtils::RunAndCapture({"/bin/sh", "-c", "head -c 3000000 /dev/zero; echo tail >&2"}, Output, ErrorText));
    // Standard error goes into Output as well: 3,000,000 zero bytes plus the 5 bytes of "tail\n",
    // while ErrorText stays empty.
    EXPECT_EQ(Output.size(), 3000005u);
    EXPECT_EQ(Output.substr(Output.size() - 5), "tail\n");
    EXPECT_TRUE(ErrorText.empty());
    EXPECT_FALSE(TdsSysUtils::RunAndCapture({"/no/such/program"}, Output, ErrorText));
    // ErrorText carries the library's failure message when the program cannot be started.
    EXPECT_EQ(ErrorText, "建立外部进程失败！");
}

namespace {

// A stand-in regsvr32 that writes each argument it gets on a line of its own.
struct TRegSvr32StandIn
{
    TTempFolder Folder;
    fs::path Log = Folder / "args.log";
    // Points VQK_SYSTEM_DIR at Folder, where the tool is looked for, as the missing-tool test
    // shows.
    TScopedVariable SystemFolder{"VQK_SYSTEM_DIR", Folder.Path().string()};

    TRegSvr32StandIn()
    {
        const fs::path Tool = Folder / "regsvr32.exe";
        WriteFile(Tool,
                  "#!/bin/sh\nfor A in \"$@\"; do printf '%s\\n' \"$A\"; done >> '" + Log.string() + "'\necho noise\n");
        fs::permissions(Tool, fs::perms::owner_all);
    }
};

} // namespace

TEST(VqkRegSvr32, PassesTheServerFileAsOneArgument)
{
    TRegSvr32StandIn StandIn;
    TRecordedMessages Messages;
    // Spaces, double quotes and single quotes must reach the tool as one argument, neither split
    // nor escaped.
    const std::string Server = "C:\\Program Files\\我的 \"控件\" 'x'.dll";
    VQK(RegSvr32)(Ansi(Server).c_str());
    VQK(UnRegSvr32)(Ansi(Server).c_str());
    // RegSvr32 passes /s and the file. UnRegSvr32 passes /u, /s and then the file.
    EXPECT_EQ(ReadFile(StandIn.Log), "/s\n" + Server + "\n/u\n/s\n" + Server + "\n");
    EXPECT_TRUE(Messages.Texts().empty());
}

TEST(VqkRegSvr32, AMissingToolIsReported)
{
    TTempFolder Folder;
    TScopedVariable SystemFolder("VQK_SYSTEM_DIR", Folder.Path().string());
    TRecordedMessages Messages;
    VQK(RegSvr32)("x.dll");
    VQK(UnRegSvr32)("x.dll");
    // Each call reports its own failure to start.
    EXPECT_EQ(Messages.Texts(), (std::vector<std::string>{"建立外部进程失败！", "建立外部进程失败！"}));
}
