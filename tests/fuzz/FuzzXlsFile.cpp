// A whole .xls (or anything) through the reader program and back: whatever libfreexl
// does with the file in the reader's process, the importing side gets a sheet or a
// message. Slow (a process per input), so it runs after the in-process targets.
#include "TFuzzFiles.h"
#include "UdsErrors.h"
#include "UdsExcelReaders.h"

#include <filesystem>

namespace {

QString Reader;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // the reader is built beside this target, as beside every program that imports
    const std::filesystem::path Self = std::filesystem::canonical("/proc/self/exe");
    Reader = QString::fromStdString((Self.parent_path() / "ds-xls-reader").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString File = QString::fromStdString(TFuzzFiles::Write(Data, Size, "input.xls"));
    TdsSheetLimits Limits;
    Limits.MaxCells = 100'000;
    Limits.MaxReadSeconds = 5;
    try {
        TdsXlsReader::ReadWith(Reader, File, Limits, {});
    } catch (const EdsError &) {
    }
    return 0;
}
