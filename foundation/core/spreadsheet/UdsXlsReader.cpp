#include "UdsErrors.h"
#include "UdsExcelReaders.h"
#include "UdsMath.h"

#include <QFile>

#include <freexl.h>

namespace {

class TXlsHandle
{
public:
    explicit TXlsHandle(const QString &FileName)
    {
        if (freexl_open(QFile::encodeName(FileName).constData(), &FHandle) != FREEXL_OK)
            FHandle = nullptr;
    }
    ~TXlsHandle()
    {
        if (FHandle)
            freexl_close(FHandle);
    }
    TXlsHandle(const TXlsHandle &) = delete;
    TXlsHandle &operator=(const TXlsHandle &) = delete;
    const void *Get() const { return FHandle; }

private:
    const void *FHandle = nullptr;
};

// The library gives dates and times already as "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss".
QString CellText(const FreeXL_CellValue &Value)
{
    switch (Value.type) {
    case FREEXL_CELL_INT:
        return QString::number(Value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return TdsMath::FloatToStrGeneral(Value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(Value.value.text_value);
    default:
        return QString();
    }
}

}   // namespace

TdsSheet TdsXlsReader::Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick)
{
    const TXlsHandle Handle(FileName);
    unsigned int SheetCount = 0;
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (!Handle.Get() || freexl_get_info(Handle.Get(), FREEXL_BIFF_SHEET_COUNT, &SheetCount) != FREEXL_OK
        || SheetCount == 0 || freexl_select_active_worksheet(Handle.Get(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(Handle.Get(), &Rows, &Cols) != FREEXL_OK)
        throw EdsError(TdsExcelUtils::InvalidFileMessage(FileName));

    TdsSheet Sheet;
    FreeXL_CellValue Value;
    for (unsigned int Row = 0; Row < Rows; ++Row) {
        for (unsigned short Col = 0; Col < Cols; ++Col) {
            if (freexl_get_cell_value(Handle.Get(), Row, Col, &Value) != FREEXL_OK)
                throw EdsError(TdsExcelUtils::InvalidFileMessage(FileName));
            const QString Text = CellText(Value);
            if (Text.isEmpty())
                continue;
            if (Sheet.CellCount() >= Limits.MaxCells)
                throw EdsError(TdsSheetTexts::TooManyCellsMessage(FileName, Limits.MaxCells));
            Sheet.AddCell(int(Row) + 1, Col + 1, Text);
        }
        if (Tick && (Row & 0x3FF) == 0)
            Tick();
    }
    Sheet.Finish();
    return Sheet;
}
