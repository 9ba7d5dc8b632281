/*
 * Loads the installer library once per run and provides what its tests share. While a
 * TRecordedMessages lives, the library's messages are collected into one process-wide list under a
 * mutex, converted from the code page to UTF-8. The other helpers make and restore folders, files
 * and environment variables around a test.
 */
#include "TVqkLibrary.h"

#include "installer/UdsCodePage.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

using namespace Vqk;

namespace {

std::mutex MessagesLock;
std::vector<std::string> Messages;

void RecordMessage(const char *Text, const char *, int32_t)
{
    std::lock_guard Lock(MessagesLock);
    Messages.push_back(TdsCodePage::ToUtf8(Text));
}

} // namespace

void *VqkLibrary()
{
    // The static is initialised once, so dlopen runs only on the first call. A failed load throws.
    static void *Handle = dlopen(VQKINSTALL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!Handle)
        throw std::runtime_error(dlerror());
    return Handle;
}

TRecordedMessages::TRecordedMessages()
{
    std::lock_guard Lock(MessagesLock);
    // Clearing the list before the sink is installed leaves only this object's messages in Texts.
    Messages.clear();
    VQK(SetMessageSink)(RecordMessage);
}

TRecordedMessages::~TRecordedMessages()
{
    VQK(SetMessageSink)(nullptr);
}

std::vector<std::string> TRecordedMessages::Texts() const
{
    std::lock_guard Lock(MessagesLock);
    return Messages;
}

TTempFolder::TTempFolder()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "vqk-test-XXXXXX").string();
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("no temporary folder");
    FPath = Pattern;
}

TTempFolder::~TTempFolder()
{
    std::error_code Ignored;
    // Owner permissions are added back first, so a folder that a test made unreadable or
    // unwritable can still be removed. Errors are ignored so that the destructor never throws.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FPath, Ignored);
}

std::string Ansi(const std::string &Utf8Text)
{
    return TdsCodePage::FromUtf8(Utf8Text);
}

std::string Utf8(const std::string &AnsiText)
{
    return TdsCodePage::ToUtf8(AnsiText);
}

std::string ReadFile(const std::filesystem::path &FileName)
{
    std::ifstream Stream(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Stream), {});
}

void WriteFile(const std::filesystem::path &FileName, const std::string &Bytes)
{
    std::filesystem::create_directories(FileName.parent_path());
    std::ofstream(FileName, std::ios::binary) << Bytes;
}

TScopedVariable::TScopedVariable(const char *Name, const std::string &Value)
    : FName(Name), FHadValue(std::getenv(Name) != nullptr), FOldValue(FHadValue ? std::getenv(Name) : "")
{
    setenv(Name, Value.c_str(), 1);
}

TScopedVariable::~TScopedVariable()
{
    if (FHadValue)
        setenv(FName.c_str(), FOldValue.c_str(), 1);
    else
        unsetenv(FName.c_str());
}
