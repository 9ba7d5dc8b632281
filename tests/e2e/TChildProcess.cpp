/*
 * Runs outside programs with fork and exec. SpawnWith forks the child, points stdin at /dev/null
 * and stdout and stderr at a given descriptor or /dev/null, optionally places one more descriptor
 * at 3, and then execs. Run drains the child's output through a pipe until end of file and then
 * reaps it. Spawn instead hands the pipe's read end to the caller for ReadLine and leaves reaping
 * to Stop.
 */
#include "TChildProcess.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t SpawnWith(const QString &Program, const QStringList &Arguments, int OutFd, int ExtraFd)
{
    // The argument vector is built before the fork, so the child only passes ready pointers to
    // exec.
    TArgumentVector Argv(Program, Arguments);
    const int Null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (Null < 0)
        return -1;
    const pid_t Parent = getpid();
    const pid_t Pid = fork();
    if (Pid == 0) {
        // A child never outlives the test run, not even a crashed one.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent pid reveals that, and the child quits.
        if (getppid() != Parent)
            _exit(127);
        const int Out = OutFd >= 0 ? OutFd : Null;
        if (dup2(Null, 0) < 0 || dup2(Out, 1) < 0 || dup2(Out, 2) < 0)
            _exit(127);
        // dup2 onto itself would keep close-on-exec.
        if (ExtraFd == 3 ? fcntl(3, F_SETFD, 0) < 0 : ExtraFd >= 0 && dup2(ExtraFd, 3) < 0)
            _exit(127);
        execvp(Argv.Data()[0], Argv.Data());
        // Reached only when exec fails, for example when the program is missing, so the parent
        // sees exit code 127.
        _exit(127);
    }
    close(Null);
    return Pid;
}

int ExitCodeOf(pid_t Pid)
{
    int Status = 0;
    // Retries a wait interrupted by a signal; any other error gives -1.
    while (waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child ended by a signal also yields -1.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

} // namespace

TArgumentVector::TArgumentVector(const QString &Program, const QStringList &Arguments)
{
    FTexts.push_back(Program.toLocal8Bit());
    for (const QString &Argument : Arguments)
        FTexts.push_back(Argument.toLocal8Bit());
    // Pointers are taken only after FTexts is complete, since growing the vector could move its
    // elements.
    for (QByteArray &Text : FTexts)
        FPointers.push_back(Text.data());
    // exec requires this trailing nullptr.
    FPointers.push_back(nullptr);
}

int TChildProcess::Run(const QString &Program, const QStringList &Arguments, QByteArray &Output)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t Pid = SpawnWith(Program, Arguments, Pipe[1], -1);
    // The parent closes its write end so that read returns 0 once the child ends; otherwise the
    // loop below would never see end of file.
    close(Pipe[1]);
    if (Pid < 0) {
        close(Pipe[0]);
        return -1;
    }
    char Buffer[4096];
    // Reading until end of file before waiting keeps a child that fills the pipe from stalling;
    // interrupted reads are retried, and other errors stop reading.
    for (ssize_t Read; (Read = read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
        if (Read > 0)
            Output.append(Buffer, Read);
        else if (errno != EINTR)
            break;
    }
    close(Pipe[0]);
    return ExitCodeOf(Pid);
}

pid_t TChildProcess::Spawn(const QString &Program, const QStringList &Arguments, int &ReadFd)
{
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t Pid = SpawnWith(Program, Arguments, -1, Pipe[1]);
    close(Pipe[1]);
    if (Pid < 0) {
        close(Pipe[0]);
        return -1;
    }
    // The caller owns ReadFd and must close it; the child must be reaped, for example by Stop.
    ReadFd = Pipe[0];
    return Pid;
}

QByteArray TChildProcess::ReadLine(int Fd, int TimeoutMs)
{
    QByteArray Line;
    QElapsedTimer Clock;
    Clock.start();
    // Reads one byte at a time so that nothing past the newline is consumed. The result can lack
    // the newline after a timeout or end of file.
    while (!Line.endsWith('\n') && Clock.elapsed() < TimeoutMs) {
        pollfd Poll{Fd, POLLIN, 0};
        // Polls only for the time left: with a 5000 ms timeout and 4200 ms gone, it waits at most
        // 800 ms; a timeout or error just rechecks the clock.
        if (poll(&Poll, 1, int(qMax<qint64>(0, TimeoutMs - Clock.elapsed()))) <= 0)
            continue;
        char Byte;
        const ssize_t Read = read(Fd, &Byte, 1);
        if (Read == 0)
            break;
        if (Read > 0)
            Line.append(Byte);
    }
    return Line;
}

void TChildProcess::Stop(pid_t Pid)
{
    kill(Pid, SIGTERM);
    // Waits 50 times 100 ms, about five seconds, before SIGKILL; the blocking waitpid then reaps
    // the child.
    for (int Try = 0; Try < 50; ++Try) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid)
            return;
        usleep(100 * 1000);
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}
