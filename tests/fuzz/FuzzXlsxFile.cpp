// A whole .xlsx (or anything) through the spreadsheet reading: a sheet or a message.
#include "TFuzzFiles.h"
#include "UdsErrors.h"
#include "UdsExcelUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString File = QString::fromStdString(TFuzzFiles::Write(Data, Size, "input.xlsx"));
    TdsSheetLimits Limits;
    Limits.MaxPartBytes = 16 << 20;
    Limits.MaxCells = 100'000;
    try {
        TdsExcelUtils::ReadFirstSheet(File, Limits);
    } catch (const EdsError &) {
    }
    return 0;
}
