/*
 * Turns one worksheet of a workbook into tab-separated text and saves it in a chosen code page:
 * the active sheet of an .xlsx file, the first sheet of an .xls file. ReadWorkbook checks the
 * file's size and signature, then hands it to ReadXlsxWorkbook, which walks the zip's workbook,
 * relationships, shared strings, styles and sheet XML with pugixml, or to ReadXlsWorkbook, which
 * takes values from FreeXL and number formats from the file's own records. Both fill a TCellGrid,
 * which enforces the row, column and total-cell limits of TSpreadsheetLimits. Numbers go through
 * FormatCellNumber so the text matches what the spreadsheet shows, and SheetRowsToText flattens
 * the rows for ConvertSpreadsheetToIIF.
 */
#include "app/SpreadsheetToIIF.h"

#include "app/MainWindowHelpers.h"
#include "app/SpreadsheetNumberFormat.h"
#include "app/XlsCellFormats.h"
#include "conversion/CodePages.h"
#include "conversion/WholeFiles.h"

#include <freexl.h>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// ---- Cells --------------------------------------------------------------------------------

// Cells of one sheet by row and column (both 0-based), kept sparse until written out.
class TCellGrid
{
public:
    explicit TCellGrid(const TSpreadsheetLimits& limits) : FLimits(limits) {}

    void Set(int row, int column, String text)
    {
        // Empty text is never stored, so empty cells cannot widen a row or add trailing rows.
        if (row < 0 || row >= FLimits.MaxRows || column < 0 || column >= FLimits.MaxColumns ||
            text.empty()) {
            return;
        }
        FCells[row][column] = std::move(text);
    }

    TSheetRows Rows() const
    {
        TSheetRows rows;
        if (FCells.empty()) {
            return rows;
        }
        std::size_t cells = 0;
        // The result has highest row + 1 entries; cells in rows 0 and 4 give 5 rows, with rows 1
        // to 3 left as empty vectors.
        rows.resize(static_cast<std::size_t>(FCells.rbegin()->first) + 1);
        for (const auto& [row, columns] : FCells) {
            // Each row is padded out to its highest column, and that padded width is what counts
            // toward MaxOutputCells; a lone cell in column 1000 counts 1001. The check runs before
            // the resize, so an oversized sheet throws before the memory is taken.
            const auto width = static_cast<std::size_t>(columns.rbegin()->first) + 1;
            cells += width;
            if (cells > FLimits.MaxOutputCells) {
                throw ESpreadsheetError(u"The worksheet is too large");
            }
            std::vector<String>& out = rows[static_cast<std::size_t>(row)];
            out.resize(width);
            for (const auto& [column, text] : columns) {
                out[static_cast<std::size_t>(column)] = text;
            }
        }
        return rows;
    }

private:
    TSpreadsheetLimits FLimits;
    std::map<int, std::map<int, String>> FCells;
};

// ---- .xlsx --------------------------------------------------------------------------------

class TZipReader
{
public:
    TZipReader(const String& fileName, const TSpreadsheetLimits& limits) : FLimits(limits)
    {
        FZip = unzOpen64(ToUtf8(fileName).c_str());
        if (FZip == nullptr) {
            throw ESpreadsheetError(u"The file is not a readable workbook");
        }
    }
    ~TZipReader()
    {
        if (FZip != nullptr) {
            unzClose(FZip);
        }
    }
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    // The entry's content; nullopt when there is no such entry.
    std::optional<std::string> Read(const std::string& name)
    {
        // Mode 2 makes minizip match entry names without regard to case.
        if (name.empty() || unzLocateFile(FZip, name.c_str(), 2) != UNZ_OK) {
            return std::nullopt;
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            throw ESpreadsheetError(u"Damaged workbook entry");
        }
        // The declared size is checked first so that an entry claiming to be huge is rejected
        // before any inflating; the reserve below is bounded by the same limit.
        if (info.uncompressed_size > FLimits.MaxEntrySize) {
            throw ESpreadsheetError(u"A workbook entry is too large");
        }
        if (unzOpenCurrentFile(FZip) != UNZ_OK) {
            throw ESpreadsheetError(u"Damaged workbook entry");
        }
        std::string data;
        data.reserve(static_cast<std::size_t>(info.uncompressed_size));
        char buffer[65536];
        int read = 0;
        // The size in the header may lie; the bound holds for what is actually inflated.
        while ((read = unzReadCurrentFile(FZip, buffer, sizeof buffer)) > 0) {
            if (data.size() + static_cast<std::size_t>(read) > FLimits.MaxEntrySize) {
                unzCloseCurrentFile(FZip);
                throw ESpreadsheetError(u"A workbook entry is too large");
            }
            data.append(buffer, static_cast<std::size_t>(read));
        }
        // The entry is always closed after the loop, because minizip reports a CRC mismatch from
        // the close; a negative read means inflating failed.
        const int closed = unzCloseCurrentFile(FZip);
        if (read < 0 || closed != UNZ_OK) {
            throw ESpreadsheetError(u"Damaged workbook entry");
        }
        return data;
    }

private:
    unzFile FZip = nullptr;
    TSpreadsheetLimits FLimits;
};

pugi::xml_document ParseXml(const std::string& data)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        throw ESpreadsheetError(u"Damaged workbook XML");
    }
    return doc;
}

// Element names may carry any namespace prefix; compare the local part.
bool IsNamed(const pugi::xml_node& node, const char* localName)
{
    const char* name = node.name();
    // "x:row" is compared as "row"; an unprefixed name is compared whole.
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon != nullptr ? colon + 1 : name, localName) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_node child : node.children()) {
        if (IsNamed(child, localName)) {
            return child;
        }
    }
    // The null node that comes back for a missing child yields empty values, so chained Child and
    // Attribute lookups on absent elements give empty strings and default numbers rather than
    // failing.
    return pugi::xml_node();
}

pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const char* name = attribute.name();
        const char* colon = std::strrchr(name, ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : name, localName) == 0) {
            return attribute;
        }
    }
    return pugi::xml_attribute();
}

// "_x000D_" and the like stand for characters that XML cannot carry.
String DecodeXString(const char* utf8)
{
    String text = FromUtf8(utf8);
    if (text.find(u"_x") == String::npos) {
        return text;
    }
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A match needs seven characters, "_x", four hex digits and "_"; "_x0041_" becomes "A",
        // while a run whose four characters are not all hex is copied literally.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            unsigned value = 0;
            bool hex = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                const char16_t c = text[k];
                value *= 16;
                if (c >= u'0' && c <= u'9') {
                    value += c - u'0';
                } else if (c >= u'a' && c <= u'f') {
                    value += c - u'a' + 10;
                } else if (c >= u'A' && c <= u'F') {
                    value += c - u'A' + 10;
                } else {
                    hex = false;
                }
            }
            if (hex) {
                // The decoded value is one UTF-16 unit; adding 6 here and 1 in the loop skips all
                // seven characters.
                out += static_cast<char16_t>(value);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a shared or inline string: its <t>, or the <t> of every run (no phonetics).
String StringItemText(const pugi::xml_node& item)
{
    String text;
    // Only direct <t> children and the <t> inside each <r> run are taken; phonetic and other
    // children are skipped.
    for (pugi::xml_node part : item.children()) {
        if (IsNamed(part, "t")) {
            text += DecodeXString(part.child_value());
        } else if (IsNamed(part, "r")) {
            text += DecodeXString(Child(part, "t").child_value());
        }
    }
    return text;
}

// "xl/" + "worksheets/sheet1.xml", "/xl/x.xml" and "../x.xml" to a zip entry name.
std::string ResolvePartName(const std::string& base, const std::string& target)
{
    // A leading "/" makes the target absolute from the zip root; any other target is appended to
    // base. ".." removes the previous segment and is ignored at the root, so "xl/" +
    // "../docProps/x.xml" gives "docProps/x.xml".
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : base + target;
    std::vector<std::string> parts;
    size_t start = 0;
    // Using <= processes the segment after the last slash; the empty segments from "//" or a
    // trailing slash are skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : "/") + part;
    }
    return out;
}

// "B12" to row 11, column 1; false for anything else.
bool ParseCellReference(const char* ref, int& row, int& column)
{
    column = 0;
    row = 0;
    const char* p = ref;
    int letters = 0;
    // Only uppercase letters are accepted, at most three of them, followed by at most seven
    // digits; "B12" gives column 2 and row 12 before the final decrement, while "$B$12", "b12" and
    // "A0" are rejected.
    while (*p >= 'A' && *p <= 'Z') {
        if (++letters > 3) {
            return false;
        }
        column = column * 26 + (*p - 'A' + 1);
        ++p;
    }
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 7) {
            return false;
        }
        row = row * 10 + (*p - '0');
        ++p;
    }
    if (letters == 0 || digits == 0 || *p != '\0' || row == 0) {
        return false;
    }
    --row;
    --column;
    return true;
}

struct TXlsxStyles
{
    // Indexed by a cell's "s" attribute.
    std::vector<String> CellFormats; // number format text of each cellXfs entry
};

TXlsxStyles ReadStyles(const std::optional<std::string>& data)
{
    TXlsxStyles styles;
    if (!data) {
        return styles;
    }
    const pugi::xml_document doc = ParseXml(*data);
    const pugi::xml_node root = doc.document_element();
    std::map<int, String> custom;
    for (pugi::xml_node format : Child(root, "numFmts").children()) {
        if (IsNamed(format, "numFmt")) {
            // A numFmt without an id is stored under -1, which no xf looks up by default.
            custom[Attribute(format, "numFmtId").as_int(-1)] =
                FromUtf8(Attribute(format, "formatCode").value());
        }
    }
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
        if (!IsNamed(xf, "xf")) {
            continue;
        }
        // A custom format overrides a built-in one with the same id; an xf without numFmtId takes
        // id 0, which gives General.
        const int id = Attribute(xf, "numFmtId").as_int(0);
        const auto it = custom.find(id);
        styles.CellFormats.push_back(it != custom.end() ? it->second : BuiltInNumberFormat(id));
    }
    return styles;
}

} // namespace

TSheetRows ReadXlsxWorkbook(const String& fileName, const TSpreadsheetLimits& limits)
{
    TZipReader zip(fileName, limits);

    // The workbook names its sheets and, in its view, the active one.
    std::string sheetPart;
    std::string sharedStringsPart = "xl/sharedStrings.xml";
    std::string stylesPart = "xl/styles.xml";
    bool date1904 = false;
    if (const auto workbookXml = zip.Read("xl/workbook.xml")) {
        const pugi::xml_document workbook = ParseXml(*workbookXml);
        const pugi::xml_node root = workbook.document_element();
        const String date1904Text =
            FromUtf8(Attribute(Child(root, "workbookPr"), "date1904").value());
        date1904 = date1904Text == u"1" || SameText(date1904Text, u"true");
        // activeTab is a position in the sheets list; a missing or out-of-range value selects the
        // first sheet.
        const int active =
            Attribute(Child(Child(root, "bookViews"), "workbookView"), "activeTab").as_int(0);
        std::vector<std::string> sheetIds;
        for (pugi::xml_node sheet : Child(root, "sheets").children()) {
            if (IsNamed(sheet, "sheet")) {
                // Attribute matches the local name, so this reads the sheet's relationship id
                // (r:id), the key into workbook.xml.rels.
                sheetIds.emplace_back(Attribute(sheet, "id").value());
            }
        }
        std::string sheetId;
        if (!sheetIds.empty()) {
            sheetId = sheetIds[active >= 0 && static_cast<size_t>(active) < sheetIds.size()
                                   ? static_cast<size_t>(active)
                                   : 0];
        }
        if (const auto relsXml = zip.Read("xl/_rels/workbook.xml.rels")) {
            const pugi::xml_document rels = ParseXml(*relsXml);
            for (pugi::xml_node rel : rels.document_element().children()) {
                const std::string id = Attribute(rel, "Id").value();
                const std::string type = Attribute(rel, "Type").value();
                const std::string target = ResolvePartName("xl/", Attribute(rel, "Target").value());
                // The sheet's relationship is matched by id before any type test; shared strings
                // and styles are matched by type suffix, and their default paths stay when no
                // relationship names them.
                if (!sheetId.empty() && id == sheetId) {
                    sheetPart = target;
                } else if (type.ends_with("/sharedStrings")) {
                    sharedStringsPart = target;
                } else if (type.ends_with("/styles")) {
                    stylesPart = target;
                }
            }
        }
    } else {
        // A zip without xl/workbook.xml is refused here, before any other entry is read.
        throw ESpreadsheetError(u"The file is not a workbook");
    }
    if (sheetPart.empty()) {
        // Used when the workbook lists no sheets or its relationships do not resolve the chosen
        // one.
        sheetPart = "xl/worksheets/sheet1.xml";
    }

    std::vector<String> sharedStrings;
    // A missing shared-strings or styles entry is not an error: "s" cells then come out empty and
    // numbers take the General format.
    if (const auto sstXml = zip.Read(sharedStringsPart)) {
        const pugi::xml_document sst = ParseXml(*sstXml);
        for (pugi::xml_node item : sst.document_element().children()) {
            if (IsNamed(item, "si")) {
                sharedStrings.push_back(StringItemText(item));
            }
        }
    }
    const TXlsxStyles styles = ReadStyles(zip.Read(stylesPart));

    const auto sheetXml = zip.Read(sheetPart);
    if (!sheetXml) {
        throw ESpreadsheetError(u"The workbook has no worksheet");
    }
    const pugi::xml_document sheet = ParseXml(*sheetXml);
    TCellGrid grid(limits);
    // Starting at -1 makes an unnumbered first row index 0; a row with r="5" jumps to index 4, and
    // an unnumbered row after it takes 5.
    int rowIndex = -1;
    for (pugi::xml_node row : Child(sheet.document_element(), "sheetData").children()) {
        if (!IsNamed(row, "row")) {
            continue;
        }
        const int numbered = Attribute(row, "r").as_int(0);
        rowIndex = numbered > 0 ? numbered - 1 : rowIndex + 1;
        // Reading stops at the first row past the limit; rows after it are not examined.
        if (rowIndex >= limits.MaxRows) {
            break;
        }
        int columnIndex = -1;
        for (pugi::xml_node cell : row.children()) {
            if (!IsNamed(cell, "c")) {
                continue;
            }
            int refRow = 0;
            int refColumn = 0;
            // Only the reference's column is used; the row always comes from the enclosing row
            // element. An unparsable reference takes the column after the previous cell.
            if (ParseCellReference(Attribute(cell, "r").value(), refRow, refColumn)) {
                columnIndex = refColumn;
            } else {
                ++columnIndex;
            }
            const std::string type = Attribute(cell, "t").value();
            const char* raw = Child(cell, "v").child_value();
            String text;
            if (type == "s") {
                const int index = Child(cell, "v").text().as_int(-1);
                // An index outside the shared-string table leaves the text empty, so the cell is
                // dropped.
                if (index >= 0 && static_cast<size_t>(index) < sharedStrings.size()) {
                    text = sharedStrings[static_cast<size_t>(index)];
                }
            } else if (type == "inlineStr") {
                text = StringItemText(Child(cell, "is"));
            } else if (type == "b") {
                text = std::strcmp(raw, "1") == 0 ? u"TRUE" : u"FALSE";
            } else if (type == "str" || type == "e" || type == "d") {
                text = DecodeXString(raw);
            } else if (*raw != '\0') {
                double value = 0;
                if (TryStrToFloat(FromUtf8(raw), value, TFormatSettings::EnglishUS())) {
                    const int style = Attribute(cell, "s").as_int(0);
                    const String format =
                        style >= 0 && static_cast<size_t>(style) < styles.CellFormats.size()
                            ? styles.CellFormats[static_cast<size_t>(style)]
                            : String();
                    text = FormatCellNumber(value, format, date1904);
                } else {
                    // A value that does not parse as a number is kept as raw text.
                    text = FromUtf8(raw);
                }
            }
            grid.Set(rowIndex, columnIndex, std::move(text));
        }
    }
    return grid.Rows();
}

// ---- .xls ---------------------------------------------------------------------------------

namespace {

// "2019-01-15" and "2019-01-15 13:45:00" as m/d/yyyy and m/d/yyyy h:mm, as an Excel short
// date shows them.
String XlsDateText(const char* text, bool withTime)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    const String s = FromUtf8(text);
    // Text shorter than "YYYY-MM-DD" or with non-numeric fields is returned unchanged. Otherwise
    // "2019-01-15 13:45:00" with withTime gives "1/15/2019 13:45".
    if (s.size() < 10 || !TryStrToInt(s.substr(0, 4), year) ||
        !TryStrToInt(s.substr(5, 2), month) || !TryStrToInt(s.substr(8, 2), day)) {
        return s;
    }
    String out = IntToStr(month) + u"/" + IntToStr(day) + u"/" + IntToStr(year);
    if (withTime && s.size() >= 16 && TryStrToInt(s.substr(11, 2), hour) &&
        TryStrToInt(s.substr(14, 2), minute)) {
        out += u" " + IntToStr(hour) + (minute < 10 ? u":0" : u":") + IntToStr(minute);
    }
    return out;
}

} // namespace

TSheetRows ReadXlsWorkbook(const String& fileName, const TSpreadsheetLimits& limits)
{
    const void* handle = nullptr;
    // A handle may be set even when opening fails, so it is closed before throwing.
    if (freexl_open(ToUtf8(fileName).c_str(), &handle) != FREEXL_OK || handle == nullptr) {
        if (handle != nullptr) {
            freexl_close(handle);
        }
        throw ESpreadsheetError(u"The file is not a readable workbook");
    }
    // From here on the handle is closed on every exit, including the exceptions below.
    std::unique_ptr<const void, int (*)(const void*)> closer(handle, &freexl_close);
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        throw ESpreadsheetError(u"The workbook has no worksheet");
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        throw ESpreadsheetError(u"The workbook has no worksheet");
    }
    // Rows are capped here; columns are capped inside the loop.
    rows = std::min(rows, static_cast<unsigned int>(limits.MaxRows));
    unsigned int dateMode = 0;
    // The result is not checked; dateMode then stays 0, which means the 1900 date system.
    freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode);
    const bool date1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;
    // FreeXL hands out values but no formats; those come from the file's own records.
    TXlsCellFormats formats;
    const char* sheetName = nullptr;
    std::string file;
    // Formats are read only when the sheet has a name and the whole file fits within MaxFileSize;
    // otherwise Find finds nothing, integers print as plain numbers and doubles as General.
    if (freexl_get_worksheet_name(handle, 0, &sheetName) == FREEXL_OK && sheetName != nullptr &&
        ReadWholeFile(fileName, file, limits.MaxFileSize)) {
        formats = TXlsCellFormats::Read(file, sheetName, limits.MaxOutputCells);
    }
    TCellGrid grid(limits);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns && column < limits.MaxColumns; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) {
                continue;
            }
            const std::optional<TXlsNumberCell> number =
                formats.Find(static_cast<int>(row), column);
            String text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = number ? FormatCellNumber(cell.value.int_value, number->Format, date1904)
                              : IntToStr(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = FormatCellNumber(cell.value.double_value, number ? number->Format : u"",
                                        date1904);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text =
                    cell.value.text_value != nullptr ? FromUtf8(cell.value.text_value) : String();
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // When the file's own record holds a format, that record's serial value is
                // formatted; otherwise FreeXL's text is used, dates becoming m/d/yyyy and times
                // kept as given.
                if (number && !number->Format.empty()) {
                    text = FormatCellNumber(number->Value, number->Format, date1904);
                } else if (cell.value.text_value != nullptr) {
                    text =
                        cell.type == FREEXL_CELL_TIME
                            ? FromUtf8(cell.value.text_value)
                            : XlsDateText(cell.value.text_value, cell.type == FREEXL_CELL_DATETIME);
                }
                break;
            default:
                break;
            }
            grid.Set(static_cast<int>(row), column, std::move(text));
        }
    }
    return grid.Rows();
}

// ---- Both -----------------------------------------------------------------------------------

TSheetRows ReadWorkbook(const String& fileName, const TSpreadsheetLimits& limits)
{
    std::error_code ec;
    const fs::path path(ToUtf8(fileName));
    // The error_code overloads make a missing or unreadable path answer false instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        throw ESpreadsheetError(u"The workbook file cannot be found");
    }
    // On failure file_size returns the largest value, and ec is set as well, so an unreadable size
    // also counts as too large.
    if (fs::file_size(path, ec) > limits.MaxFileSize || ec) {
        throw ESpreadsheetError(u"The workbook file is too large");
    }
    char magic[8] = {};
    {
        std::ifstream in(path, std::ios::binary);
        in.read(magic, sizeof magic);
        // Fewer than four bytes cannot hold either signature; magic is zero-filled, so a file of
        // four to seven bytes cannot match the eight-byte one.
        if (in.gcount() < 4) {
            throw ESpreadsheetError(u"The file is not a workbook");
        }
    }
    // A zip local-file header marks an .xlsx file; the compound-document signature below marks an
    // .xls file.
    if (std::memcmp(magic, "PK\x03\x04", 4) == 0) {
        return ReadXlsxWorkbook(fileName, limits);
    }
    if (std::memcmp(magic, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
        return ReadXlsWorkbook(fileName, limits);
    }
    throw ESpreadsheetError(u"The file is not a workbook");
}

String SheetRowsToText(const TSheetRows& rows)
{
    String out;
    for (const std::vector<String>& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            // A row without cells still ends with a newline, so row positions are kept in the
            // text.
            if (i > 0) {
                out += u'\t';
            }
            for (char16_t c : row[i]) {
                // Tabs and line breaks inside a cell become spaces, so each row stays on one line
                // and the columns stay aligned.
                out += c == u'\t' || c == u'\r' || c == u'\n' ? u' ' : c;
            }
        }
        out += u'\n';
    }
    return out;
}

String IIFFileNameFor(const String& sourceFileName)
{
    return MainWindowInternal::WithOwnExtension(sourceFileName, u".IIF");
}

void ConvertSpreadsheetToIIF(const String& sourceFileName, const String& targetFileName,
                             int codePage, const TSpreadsheetLimits& limits)
{
    const TSheetRows rows = ReadWorkbook(sourceFileName, limits);
    // The workbook is read completely before the target is written, so a read error throws before
    // the target file is touched.
    SaveFileAtomically(targetFileName, EncodeToCodePage(SheetRowsToText(rows), codePage));
}
