#pragma once

#include <functional>

// A crash at a chosen moment: Work runs in a child process (fork) and calls
// Reached(), once, where it is to die; the child is then killed (SIGKILL) and
// waited for. False when the child ended without reaching that point. The
// child must open its own database connections: one carried over a fork must
// not be used.
class TKilledChild
{
public:
    using TReached = std::function<void()>;
    static bool Run(const std::function<void(const TReached &Reached)> &Work);
};
