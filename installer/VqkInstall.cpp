/*
 * C entry points that the installer calls, each a thin export over the library's classes. Each one
 * converts its code page 936 texts to UTF-8 with In, runs its body inside Guarded so that no
 * exception crosses the C boundary, and writes results into the caller's buffers with Out.
 * SetMessageSink routes the library's message boxes to a callback supplied by the installer.
 */
#include "VqkInstall.h"

#include "UVqkInstall.h"
#include "UdsAdoDBKit.h"
#include "UdsCodePage.h"
#include "UdsDialogs.h"
#include "UdsEnvironment.h"
#include "UdsIOUtils.h"
#include "UdsSysUtils.h"

#include <atomic>
#include <cstring>

using namespace Vqk;

#define VQK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// This matches the header's -1 for true.
constexpr VqkBool True = -1;
constexpr VqkBool False = 0;

// Atomic, so SetMessageSink may run while another thread is forwarding a message.
std::atomic<TVqkMessageSink> InstalledSink{nullptr};

VqkBool AsBool(bool Value)
{
    return Value ? True : False;
}

std::string In(const char *Ansi)
{
    return Ansi ? TdsCodePage::ToUtf8(Ansi) : std::string();
}

void Out(char *Buffer, const std::string &Utf8)
{
    if (!Buffer)
        return;
    const std::string Ansi = TdsCodePage::FromUtf8(Utf8);
    // The text is copied with its terminating zero; the header leaves the buffer's size to the
    // caller.
    std::memcpy(Buffer, Ansi.c_str(), Ansi.size() + 1);
}

void ForwardToInstalledSink(const std::string &Text, const std::string &Caption, TdsMessageKind Kind)
{
    // The sink is loaded once, so a change during the call cannot split a message between two
    // sinks.
    if (const TVqkMessageSink Sink = InstalledSink.load())
        Sink(TdsCodePage::FromUtf8(Text).c_str(), TdsCodePage::FromUtf8(Caption).c_str(), Kind);
}

// No error may reach the installer: whatever is thrown becomes the failure result.
template <typename TResult, typename TBody>
TResult Guarded(TResult Failure, TBody Body) noexcept
{
    try {
        return Body();
    } catch (...) {
        return Failure;
    }
}

} // namespace

VQK_EXPORT int32_t VQK_API RestoreSqlDatabase(const char *ConnectionString, const char *BackupFile,
                                              const char *DatabaseName, char *ErrorText)
{
    return Guarded(-1, [&] {
        // The error buffer is emptied first, so an exception thrown later leaves it empty rather
        // than holding an older text.
        Out(ErrorText, "");
        std::string Error;
        TdsAdoDBKit Kit;
        const int Result = TVqkInstall::RestoreSqlDatabase(Kit, TdsEnvironment::GetSQLDataRoot(), In(ConnectionString),
                                                           In(BackupFile), In(DatabaseName), Error);
        Out(ErrorText, Error);
        return Result;
    });
}

VQK_EXPORT int32_t VQK_API GetSQLDatabases(const char *ConnectionString, char *Names, char *ErrorText)
{
    return Guarded(-1, [&] {
        Out(ErrorText, "");
        std::string NameList;
        std::string Error;
        TdsAdoDBKit Kit;
        const int Result = TVqkInstall::GetSQLDatabases(Kit, In(ConnectionString), NameList, Error);
        Out(ErrorText, Error);
        // Names is written only when the call succeeds.
        if (Result == 0)
            Out(Names, NameList);
        return Result;
    });
}

VQK_EXPORT int32_t VQK_API StrToBase64File(const char *Text, const char *FileName)
{
    return Guarded(-1, [&] {
        // The text's own bytes are encoded, as they stand in code page 936.
        return TdsIOUtils::StringToFile(TdsIOUtils::EncodeBase64(Text ? Text : ""), In(FileName)) ? 0 : -1;
    });
}

VQK_EXPORT VqkBool VQK_API KillProcess(const char *ExeName)
{
    return Guarded(False, [&] { return AsBool(TdsSysUtils::KillProcessByName(In(ExeName))); });
}

VQK_EXPORT VqkBool VQK_API IsProcessExist(const char *ExeNames)
{
    return Guarded(False, [&] { return AsBool(TdsSysUtils::IsProcessRunning(In(ExeNames))); });
}

VQK_EXPORT VqkBool VQK_API ClearDirectoryEx(const char *Dir, const char *KeptExtensions, const char *KeptNames)
{
    // The failure value is True here as well, matching ClearDirectoryEx's always-true result.
    return Guarded(True,
                   [&] { return AsBool(TdsIOUtils::ClearDirectoryEx(In(Dir), In(KeptExtensions), In(KeptNames))); });
}

VQK_EXPORT VqkBool VQK_API ClearDirectory(const char *Dir)
{
    return Guarded(False, [&] { return AsBool(TdsIOUtils::ClearDirectory(In(Dir))); });
}

VQK_EXPORT VqkBool VQK_API DeleteDirectory(const char *Dir)
{
    return Guarded(False, [&] { return AsBool(TdsIOUtils::DeleteDirectory(In(Dir))); });
}

VQK_EXPORT int32_t VQK_API UnzipFile(const char *ZipFile, const char *Password, const char *DestDir)
{
    return Guarded(-1, [&] {
        // Archive passwords are bytes: the installer's text is passed on as it stands.
        return TdsIOUtils::UnzipFile(In(ZipFile), Password ? Password : "", In(DestDir));
    });
}

VQK_EXPORT void VQK_API UnRegSvr32(const char *FileName)
{
    Guarded(0, [&] {
        // This is the same call as RegSvr32 with the flag set to true.
        TVqkInstall::RegisterServer(In(FileName), true);
        return 0;
    });
}

VQK_EXPORT void VQK_API RegSvr32(const char *FileName)
{
    Guarded(0, [&] {
        TVqkInstall::RegisterServer(In(FileName), false);
        return 0;
    });
}

VQK_EXPORT void VQK_API SetMessageSink(TVqkMessageSink Sink)
{
    // The sink is stored before the forwarder is installed, so the forwarder never runs without a
    // sink in place.
    InstalledSink.store(Sink);
    TdsDialogs::Install(Sink ? ForwardToInstalledSink : nullptr);
}
