// ds-xls-reader FILE: writes the cells of FILE's first sheet to standard output as
// UdsXlsFrames.h describes. Runs apart from the program that holds the user's data, so
// that a crash or an over-read of libfreexl on a damaged file takes only this process.
// Exit status: 0 when every cell was written, 1 when the file cannot be read, 2 on misuse.

#include "UdsXlsFrames.h"

#include <freexl.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

// AddressSanitizer reserves terabytes of address space for its shadow memory; under it
// its own checks stand in for the address-space limit. g++ and clang tell it differently.
#if defined(__SANITIZE_ADDRESS__)
#define DS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DS_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

void SetLimit(int Resource, rlim_t Value)
{
    const rlimit Limit{Value, Value};
    setrlimit(Resource, &Limit);
}

void Put(const void *Data, std::size_t Size)
{
    std::fwrite(Data, 1, Size, stdout);
}

void PutLittleEndian(std::uint64_t Value, int Bytes)
{
    unsigned char Out[8];
    for (int I = 0; I < Bytes; ++I)
        Out[I] = static_cast<unsigned char>(Value >> (8 * I));
    Put(Out, std::size_t(Bytes));
}

void PutCellHeader(TdsXlsFrames::TKind Kind, unsigned Row, unsigned short Col)
{
    const char Tag = Kind;
    Put(&Tag, 1);
    PutLittleEndian(Row, 4);
    PutLittleEndian(Col, 2);
}

// False for a cell with nothing to show.
bool PutCell(unsigned Row, unsigned short Col, const FreeXL_CellValue &Value)
{
    switch (Value.type) {
    case FREEXL_CELL_INT:
        PutCellHeader(TdsXlsFrames::fkInteger, Row, Col);
        PutLittleEndian(static_cast<std::uint32_t>(Value.value.int_value), 4);
        return true;
    case FREEXL_CELL_DOUBLE: {
        std::uint64_t Bits;
        std::memcpy(&Bits, &Value.value.double_value, sizeof Bits);
        PutCellHeader(TdsXlsFrames::fkDouble, Row, Col);
        PutLittleEndian(Bits, 8);
        return true;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
        const std::size_t Length = Value.value.text_value ? std::strlen(Value.value.text_value) : 0;
        if (Length == 0)
            return false;
        PutCellHeader(TdsXlsFrames::fkText, Row, Col);
        PutLittleEndian(Length, 4);
        Put(Value.value.text_value, Length);
        return true;
    }
    default:
        return false;
    }
}

class THandle
{
public:
    ~THandle()
    {
        if (FHandle)
            freexl_close(FHandle);
    }
    const void *FHandle = nullptr;
};

int WriteFirstSheet(const char *FileName)
{
    THandle Handle;
    unsigned int SheetCount = 0;
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (freexl_open(FileName, &Handle.FHandle) != FREEXL_OK
        || freexl_get_info(Handle.FHandle, FREEXL_BIFF_SHEET_COUNT, &SheetCount) != FREEXL_OK || SheetCount == 0
        || freexl_select_active_worksheet(Handle.FHandle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(Handle.FHandle, &Rows, &Cols) != FREEXL_OK)
        return 1;
    const char Sheet = TdsXlsFrames::fkSheet;
    Put(&Sheet, 1);
    PutLittleEndian(Rows, 4);
    PutLittleEndian(Cols, 2);

    std::uint32_t Cells = 0;
    FreeXL_CellValue Value;
    for (unsigned int Row = 0; Row < Rows; ++Row)
        for (unsigned short Col = 0; Col < Cols; ++Col) {
            if (freexl_get_cell_value(Handle.FHandle, Row, Col, &Value) != FREEXL_OK)
                return 1;
            if (PutCell(Row, Col, Value))
                ++Cells;
        }
    const char End = TdsXlsFrames::fkEnd;
    Put(&End, 1);
    PutLittleEndian(Cells, 4);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    SetLimit(RLIMIT_CPU, TdsXlsFrames::MaxCpuSeconds);
#ifndef DS_ADDRESS_SANITIZER
    SetLimit(RLIMIT_AS, TdsXlsFrames::MaxAddressSpace);
#endif
    static char Buffer[1 << 16];
    std::setvbuf(stdout, Buffer, _IOFBF, sizeof Buffer);
    return WriteFirstSheet(argv[1]);
}
