#pragma once

#include "installer/VqkInstall.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

// The built library, loaded once for the run, and what its tests share.
void *VqkLibrary();

template <typename TFunction>
TFunction *VqkExport(const char *Name)
{
    return reinterpret_cast<TFunction *>(dlsym(VqkLibrary(), Name));
}
#define VQK(Name) (*VqkExport<decltype(Name)>(#Name))

// Records what the library would show in a box (texts converted to UTF-8)
// while it lives; standard error again afterwards.
class TRecordedMessages
{
public:
    TRecordedMessages();
    ~TRecordedMessages();
    TRecordedMessages(const TRecordedMessages &) = delete;
    TRecordedMessages &operator=(const TRecordedMessages &) = delete;

    std::vector<std::string> Texts() const;
};

// A fresh folder, removed with all it holds.
class TTempFolder
{
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::filesystem::path &Path() const { return FPath; }
    std::filesystem::path operator/(const std::string &Name) const { return FPath / Name; }

private:
    std::filesystem::path FPath;
};

// Code page 936 bytes of a UTF-8 text and back, for the library's boundary.
std::string Ansi(const std::string &Utf8);
std::string Utf8(const std::string &Ansi);
std::string ReadFile(const std::filesystem::path &FileName);
void WriteFile(const std::filesystem::path &FileName, const std::string &Bytes);
// Sets an environment variable for one scope and restores it after.
class TScopedVariable
{
public:
    TScopedVariable(const char *Name, const std::string &Value);
    ~TScopedVariable();
    TScopedVariable(const TScopedVariable &) = delete;
    TScopedVariable &operator=(const TScopedVariable &) = delete;

private:
    std::string FName;
    bool FHadValue;
    std::string FOldValue;
};
