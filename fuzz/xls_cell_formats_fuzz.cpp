// The .xls format reader (compound file, then BIFF records) on arbitrary bytes: no crash or
// hang, and each number it finds formats.

#include "app/SpreadsheetNumberFormat.h"
#include "app/XlsCellFormats.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const TXlsCellFormats formats = TXlsCellFormats::Read(file, "IIF", 4096);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (const auto cell = formats.Find(row, column)) {
                FormatCellNumber(cell->Value, cell->Format, false);
            }
        }
    }
    return 0;
}
