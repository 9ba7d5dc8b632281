// A worksheet part's bytes through the cell scanner: every input ends, in time
// linear in its size, with cells or a refusal.
#include "UdsXlsxSheetScanner.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QByteArray Bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QBuffer Device(&Bytes);
    Device.open(QIODevice::ReadOnly);
    TdsXlsxSheetScanner Scanner(Device);
    TdsXlsxSheetScanner::TCell Cell;
    while (Scanner.Next(Cell))
        if (Cell.Row < 1 || Cell.Col < 1)
            __builtin_trap();
    return 0;
}
