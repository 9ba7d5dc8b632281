#pragma once

#include <string>
#include <vector>

// Archives for the installer's tests and benchmark, written with libzip.
// (Kept apart from the test sources: minizip's zip.h would shadow libzip's there.)
struct TZipEntry
{
    std::string Name; // bytes as stored; a trailing "/" makes a folder
    std::string Content;
    bool Utf8Name = true; // false: stored without the Unicode flag
    bool IsLink = false;
};

// A password encrypts every file with AES-256. Raises std::runtime_error on failure.
void MakeZip(const std::string &FileName, const std::vector<TZipEntry> &Entries, const char *Password = nullptr);
