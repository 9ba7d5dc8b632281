#pragma once

#include <cstdint>

// The stream in which the .xls reader program (ds-xls-reader) hands the first sheet's
// cells to its parent over its standard output. Plain C++: the reader links nothing
// but libfreexl. Numbers are little-endian; rows and columns count from 0.
//   'S' u32 rows, u16 columns          the sheet's size, first and once
//   'I' u32 row, u16 column, i32       a whole number
//   'D' u32 row, u16 column, f64       any other number
//   'T' u32 row, u16 column, u32 n, n  a text in UTF-8: dates and times come as texts
//   'E' u32 cells                      the end: how many cell frames came before
// Cells come in row order, each at most once; a sheet's empty cells do not come.
struct TdsXlsFrames
{
    enum TKind : char { fkSheet = 'S', fkInteger = 'I', fkDouble = 'D', fkText = 'T', fkEnd = 'E' };

    static constexpr int CellHeader = 1 + 4 + 2;
    // A cell holds up to 32,767 UTF-16 units, each at most 4 bytes of UTF-8.
    static constexpr std::uint32_t MaxTextBytes = 4 * 32'767;

    // The reader sets these on itself before it opens the file: the library it runs
    // is known to crash and to read beyond its buffers on damaged files.
    static constexpr unsigned MaxCpuSeconds = 30;
    static constexpr unsigned long long MaxAddressSpace = 2ULL << 30;
};
