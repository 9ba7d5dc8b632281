// The .xls reader's output as the parent takes it: any bytes, in any chunks, give a
// sheet, a refusal or a wait for more; never a cell outside the sheet.
#include "UdsExcelReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size == 0)
        return 0;
    // the first byte says where the pipe split the rest
    const QByteArrayView Rest(Data + 1, qsizetype(Size - 1));
    const qsizetype Split = qMin<qsizetype>(Data[0], Rest.size());
    TdsXlsCellStream Stream(1000);
    Stream.Feed(Rest.first(Split));
    if (Stream.Feed(Rest.sliced(Split)) == TdsXlsCellStream::csComplete) {
        const TdsSheet Sheet = Stream.TakeSheet();
        if (Sheet.RowCount() > TdsExcelUtils::MaxRows || Sheet.ColCount() > TdsExcelUtils::MaxCols)
            __builtin_trap();
    }
    return 0;
}
