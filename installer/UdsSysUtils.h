#pragma once

#include <string>
#include <vector>

namespace Vqk {

// Processes of the installer library: commands are started with an argument
// vector (no shell), the process list comes from /proc.
class TdsSysUtils
{
public:
    TdsSysUtils() = delete;

    // Runs Arguments[0] with the rest as its arguments; standard output and
    // standard error are read until the child closes them, then the child is
    // waited for. Its exit code is not read.
    static bool RunAndCapture(const std::vector<std::string> &Arguments, std::string &Output, std::string &ErrorText);
    // As RunAndCapture with the output dropped; a failure to start is reported.
    static bool RunCommand(const std::vector<std::string> &Arguments);
    // The executable file name of every live process (kernel threads and zombies left out).
    static bool GetProcessList(std::vector<std::string> &List);
    // True when a running process bears one of the names listed in Text
    // (separated by ";", "," or line breaks; the file-name part counts, case ignored).
    static bool IsProcessRunning(const std::string &Text);
    // Ends every process of that file name (case ignored); true when all of them ended.
    static bool KillProcessByName(const std::string &ExeName);
};

} // namespace Vqk
