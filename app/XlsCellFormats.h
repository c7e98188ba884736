#pragma once
// The number format and stored number of each numeric cell of a .xls worksheet. FreeXL reads
// the values but hands out no cell's format, so the format records (FORMAT, XF) and the cells'
// format indexes are read here from the workbook stream of the compound file.

#include "model/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TXlsNumberCell
{
    double Value = 0;
    String Format; // empty: General
};

class TXlsCellFormats
{
public:
    // The worksheet named sheetName (UTF-8, as FreeXL names it) of the .xls file's bytes.
    // Files this cannot follow (damaged, encrypted, older than BIFF5, no such sheet) give an
    // empty table, so their numbers show in General form. At most maxCells cells are kept.
    static TXlsCellFormats Read(std::string_view file, const std::string& sheetName,
                                std::size_t maxCells);

    // The numeric cell at row and column (0-based), when the sheet has one there.
    std::optional<TXlsNumberCell> Find(int row, int column) const;

private:
    struct TEntry
    {
        uint32_t Key; // row << 16 | column
        uint16_t Xf;
        double Value;
    };
    std::vector<TEntry> FCells;      // sorted by key
    std::vector<String> FFormatOfXf; // by XF index
};
