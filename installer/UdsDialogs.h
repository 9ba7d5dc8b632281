#pragma once

#include <string>

namespace Vqk {

// Message kinds: 0 information, 1 warning, 2 error.
enum TdsMessageKind : unsigned char { mkInformation = 0, mkWarning = 1, mkError = 2 };

// The library has no windows: what would be a message box goes to a sink,
// standard error unless the installer installs its own.
class TdsDialogs
{
public:
    TdsDialogs() = delete;

    using TSink = void (*)(const std::string &Text, const std::string &Caption, TdsMessageKind Kind);

    static void ShowMessage(const std::string &Text, TdsMessageKind Kind);
    // A null sink restores standard error.
    static void Install(TSink Sink);
};

} // namespace Vqk
