// The installer library's extraction: any archive is extracted inside the destination
// or refused, and nothing lands beside it.
#include "TFuzzFiles.h"
#include "installer/UdsDialogs.h"
#include "installer/UdsIOUtils.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The library's messages go to a sink that drops them.
    Vqk::TdsDialogs::Install([](const std::string &, const std::string &, Vqk::TdsMessageKind) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    namespace fs = std::filesystem;
    const fs::path Sandbox = fs::path(TFuzzFiles::Folder()) / "sandbox";
    // The sandbox is emptied and recreated for each input, so leftovers never carry over to the
    // next input. It must exist before Write places input.zip in it.
    fs::remove_all(Sandbox);
    fs::create_directories(Sandbox);
    const std::string Archive = TFuzzFiles::Write(Data, Size, "sandbox/input.zip");
    Vqk::TdsIOUtils::UnzipFile(Archive, "", (Sandbox / "out").string());
    // Only the archive and the out folder may be in the sandbox, and only the sandbox may be in
    // the fuzz folder. Anything else is an entry that landed outside the destination.
    for (const auto &Entry : fs::directory_iterator(Sandbox))
        if (Entry.path().filename() != "input.zip" && Entry.path().filename() != "out")
            __builtin_trap();
    for (const auto &Entry : fs::directory_iterator(TFuzzFiles::Folder()))
        if (Entry.path() != Sandbox)
            __builtin_trap();
    return 0;
}
