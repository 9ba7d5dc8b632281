#pragma once

#include <QString>

#include <sys/types.h>

// An X server of its own for the end-to-end tests when none is set: Xvfb on a
// display number it picks itself, reachable through its local socket only.
class TVirtualDisplay
{
public:
    TVirtualDisplay() = default;
    ~TVirtualDisplay() { Stop(); }
    TVirtualDisplay(const TVirtualDisplay &) = delete;
    TVirtualDisplay &operator=(const TVirtualDisplay &) = delete;

    // Keeps DISPLAY when it is set; otherwise starts Xvfb, waits until it
    // takes connections and sets DISPLAY. Empty, or what went wrong.
    QString Start();
    // Stops the Xvfb started here, if any.
    void Stop();

private:
    pid_t FPid = -1;
};
