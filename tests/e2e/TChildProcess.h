#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

// The argument vector of a program as main receives it: its name, then
// Arguments, then nullptr; it owns the texts.
class TArgumentVector
{
public:
    TArgumentVector(const QString &Program, const QStringList &Arguments);
    int Count() const { return int(FTexts.size()); }
    char **Data() { return FPointers.data(); }

private:
    std::vector<QByteArray> FTexts;
    std::vector<char *> FPointers;
};

// Outside programs for the end-to-end tests, run without Qt's process class:
// the tests live across several application objects, and QProcess needs one.
// Every child gets SIGTERM when the test process dies.
class TChildProcess
{
public:
    // Runs Program to its end; its exit code, or -1 when it did not start or
    // did not end normally. Output receives what it wrote to stdout and stderr.
    static int Run(const QString &Program, const QStringList &Arguments, QByteArray &Output);

    // Starts Program with the write end of a pipe as file descriptor 3 and
    // stdout and stderr quiet; ReadFd is the pipe's read end. -1 when it
    // could not be started; a program that is missing ends at once with 127.
    static pid_t Spawn(const QString &Program, const QStringList &Arguments, int &ReadFd);
    // Reads from Fd until a line ends or TimeoutMs have passed.
    static QByteArray ReadLine(int Fd, int TimeoutMs);
    // Asks Pid to end, and kills it when it has not ended within a few seconds.
    static void Stop(pid_t Pid);
};
