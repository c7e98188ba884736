#pragma once
// Turns a spreadsheet whose rows already follow the IIF layout into IIF text: one line per
// row, the cells separated by TAB, in the output code page. Workbooks are .xls (BIFF, read
// with FreeXL) or .xlsx (Office Open XML, read with minizip and pugixml); the format is told
// by the file's first bytes, not its name.

#include "model/Runtime.h"

#include <cstddef>
#include <vector>

class ESpreadsheetError : public Exception
{
public:
    using Exception::Exception;
};

struct TSpreadsheetLimits
{
    // A zip entry inflating past this is a bomb, not a worksheet.
    std::size_t MaxEntrySize = 128u << 20;
    // Larger workbook files than this are not read at all.
    std::size_t MaxFileSize = 256u << 20;
    // Excel's own grid.
    int MaxRows = 1048576;
    int MaxColumns = 16384;
    // Cells written, blanks between cells included; a sheet with a lone far-away cell in
    // every row would otherwise make gigabytes of tabs.
    std::size_t MaxOutputCells = 20u << 20;
};

// A worksheet as rows of cell texts; row i is the sheet's row i + 1, cell j its column j + 1.
// Rows end at their last cell that has a value.
using TSheetRows = std::vector<std::vector<String>>;

// The first worksheet of the workbook (for .xlsx the active one when the workbook names it).
// Raises ESpreadsheetError when the file is not a workbook that can be read.
TSheetRows ReadWorkbook(const String& fileName, const TSpreadsheetLimits& limits = {});
TSheetRows ReadXlsxWorkbook(const String& fileName, const TSpreadsheetLimits& limits = {});
TSheetRows ReadXlsWorkbook(const String& fileName, const TSpreadsheetLimits& limits = {});

// The rows as text: cells joined by TAB, LF after every row. TAB and line breaks inside a
// cell become blanks, so each row stays one line with its own cells.
String SheetRowsToText(const TSheetRows& rows);

// sourceFileName with its extension (from the last dot of the name) replaced by ".IIF"; an
// extension that already is ".IIF" in any case stays as it is.
String IIFFileNameFor(const String& sourceFileName);

// Reads sourceFileName and writes the IIF text to targetFileName in codePage (a Windows code
// page, see CodePages.h), replacing the target only once the new file is complete. Raises
// Exception (ESpreadsheetError for an unreadable workbook) when anything fails; the target
// is then as it was.
void ConvertSpreadsheetToIIF(const String& sourceFileName, const String& targetFileName,
                             int codePage, const TSpreadsheetLimits& limits = {});

// What the user is told when the conversion fails.
inline constexpr const char16_t* sCannotOpenExcelFile =
    u"It looks like I cannot open this excel file. Please make sure it is not opened in Excel "
    u"right now, otherwise save it as CSV or copy to clipboard (press CTRL+A, then CTRL+C) and "
    u"click Paste from clipboard here.";
