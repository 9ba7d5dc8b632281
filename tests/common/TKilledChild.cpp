/*
 * Runs Work in a forked child and reports whether it called Reached before ending. The parent
 * learns this from one byte sent through a pipe.
 */
#include "TKilledChild.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

bool TKilledChild::Run(const std::function<void(const TReached &Reached)> &Work)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return false;
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        Work([Fd = Pipe[1]] {
            const char Mark = 'x';
            (void)!write(Fd, &Mark, 1);
            for (;;)
                pause();
        });
        _exit(0);
    }
    // The parent closes its write end, so read sees end of file (0) if the child exits without
    // writing.
    close(Pipe[1]);
    char Mark = 0;
    const bool Reached = Child > 0 && read(Pipe[0], &Mark, 1) == 1;
    close(Pipe[0]);
    if (Child > 0) {
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
    }
    return Reached;
}
