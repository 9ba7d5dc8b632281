#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Targets whose parser reads files: one private folder per process, removed at exit.
class TFuzzFiles
{
public:
    TFuzzFiles() = delete;
    static const std::string &Folder();
    // Folder()/Name holding the input.
    static std::string Write(const std::uint8_t *Data, std::size_t Size, const std::string &Name);
};
