// Spreadsheet-to-IIF: workbooks the test writes, read back as tab-separated rows.

#include "app/SpreadsheetNumberFormat.h"
#include "app/SpreadsheetToIIF.h"
#include "conversion/WholeFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Writes each entry as a deflated file into a new archive, in the order given. The ASSERT macros
// return from this void helper at the first failing minizip call; in gtest that fatal failure ends
// only the helper, not the calling test.
void WriteZip(const String& fileName, const TEntries& entries)
{
    zipFile zip = zipOpen64(ToUtf8(fileName).c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string ReadBytes(const String& path)
{
    std::ifstream in(fs::path(ToUtf8(path)), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- A minimal .xls: one BIFF8 worksheet in a version 3 compound file --------------------

void Put16(std::string& s, unsigned v)
{
    // Low byte first: Put16(s, 0x0809) appends 0x09 then 0x08, the byte order that BIFF and the
    // compound file both read.
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string Record(unsigned type, const std::string& data)
{
    std::string r;
    // A BIFF record is a 16-bit type, a 16-bit payload length and then the payload. The length
    // leaves out the four header bytes, so Record(0x000A, "") is just those four bytes.
    Put16(r, type);
    Put16(r, static_cast<unsigned>(data.size()));
    return r + data;
}

std::string Bof(unsigned kind)
{
    std::string d;
    // Version field of the BIFF8 form this section builds. The kind follows it: 0x0005 where the
    // workbook globals start and 0x0010 where the worksheet starts, as WorkbookStream passes them.
    Put16(d, 0x0600);
    Put16(d, kind);
    Put16(d, 0x0DBB);
    Put16(d, 0x07CC);
    Put32(d, 0);
    Put32(d, 6);
    return Record(0x0809, d);
}

std::string Cell(unsigned row, unsigned column, unsigned xf = 0)
{
    std::string d;
    Put16(d, row);
    Put16(d, column);
    Put16(d, xf);
    return d;
}

std::string LabelSst(unsigned row, unsigned column, uint32_t index)
{
    // index is a zero-based position among the strings Sst writes, so LabelSst(0, 0, 0) shows the
    // first string. The XF is always 0.
    std::string d = Cell(row, column);
    Put32(d, index);
    return Record(0x00FD, d);
}

std::string Number(unsigned row, unsigned column, double value, unsigned xf = 0)
{
    std::string d = Cell(row, column, xf);
    d.append(reinterpret_cast<const char*>(&value), 8); // little-endian IEEE, as BIFF stores it
    return Record(0x0203, d);
}

// An RK number: an integer shifted by two with bit 1 set, bit 0 for "divide by 100".
uint32_t Rk(int32_t integer, bool hundredths)
{
    // Worked example: Rk(250, true) shifts 250 to 1000, bit 1 makes it 1002 and bit 0 makes it
    // 1003, which a reader turns back into 250 / 100 = 2.5. After the cast a negative integer
    // keeps its sign in the top 30 bits, so Rk(-123450, true) stands for -1234.5.
    return static_cast<uint32_t>(integer) << 2 | 2u | (hundredths ? 1u : 0u);
}

std::string RkCell(unsigned row, unsigned column, unsigned xf, uint32_t rk)
{
    std::string d = Cell(row, column, xf);
    Put32(d, rk);
    return Record(0x027E, d);
}

// Cells from column onwards in one record, each with its XF.
std::string MulRk(unsigned row, unsigned column,
                  const std::vector<std::pair<unsigned, uint32_t>>& cells)
{
    std::string d;
    Put16(d, row);
    Put16(d, column);
    for (const auto& [xf, rk] : cells) {
        Put16(d, xf);
        Put32(d, rk);
    }
    // The record closes with its last column: starting at column 3 with two cells gives 3 + 2 - 1
    // = 4.
    Put16(d, column + static_cast<unsigned>(cells.size()) - 1);
    return Record(0x00BD, d);
}

std::string Format(unsigned id, const std::string& text)
{
    std::string d;
    Put16(d, id);
    Put16(d, static_cast<unsigned>(text.size()));
    d += '\0'; // one byte a character
    return Record(0x041E, d + text);
}

std::string Xf(unsigned format)
{
    std::string d;
    // Only the font and format indexes are set, and the rest of the 20-byte payload stays zero. XF
    // records are numbered by the order they are written, and that number is what a cell's xf
    // refers to.
    Put16(d, 0); // font
    Put16(d, format);
    d.resize(20, '\0');
    return Record(0x00E0, d);
}

// Strings in the shared string table, UTF-16 (flag 1) so any character fits.
std::string Sst(const std::vector<String>& strings)
{
    std::string d;
    Put32(d, static_cast<uint32_t>(strings.size()));
    Put32(d, static_cast<uint32_t>(strings.size()));
    for (const String& s : strings) {
        Put16(d, static_cast<unsigned>(s.size()));
        d += '\x01';
        for (char16_t c : s) {
            Put16(d, c);
        }
    }
    return Record(0x00FC, d);
}

// styles: FORMAT and XF records. Unless small, the stream is padded past the size that would
// put it in the mini stream.
std::string WorkbookStream(const std::vector<String>& strings, const std::string& cells,
                           const std::string& styles = std::string(), bool small = false)
{
    // The sheet entry holds the worksheet's byte offset in the stream, and that offset depends on
    // the length of the globals themselves. The globals are therefore built once with offset 0 to
    // measure them, then again with the real offset. The offset is a fixed four bytes, so both
    // builds have the same length.
    const auto globals = [&](uint32_t sheetOffset, const std::string& padding) {
        std::string sheetEntry;
        Put32(sheetEntry, sheetOffset);
        sheetEntry += std::string("\0\0\x03\0IIF", 7);
        std::string codePage;
        Put16(codePage, 1200);
        return Bof(0x0005) + Record(0x0042, codePage) + Record(0x0022, std::string(2, '\0')) +
               styles + Record(0x0085, sheetEntry) + Sst(strings) + padding + Record(0x000A, "");
    };
    std::string dimensions;
    Put32(dimensions, 0);
    Put32(dimensions, 4);
    Put16(dimensions, 0);
    Put16(dimensions, 8);
    Put16(dimensions, 0);
    const std::string sheet = Bof(0x0010) + Record(0x0200, dimensions) + cells + Record(0x000A, "");
    // Streams under 4096 bytes would live in the mini stream; pad with an unknown record.
    const size_t plain = globals(0, "").size() + sheet.size();
    // The padding record's header is four bytes, so whenever plain is under 4200 the stream comes
    // to 4200 + 4 = 4204 bytes. With plain at 600, the payload is 3600 bytes and the total is 600
    // + 3604. At 4200 or more, an empty four-byte record is still added.
    const std::string padding =
        small ? std::string() : Record(0x00EF, std::string(plain < 4200 ? 4200 - plain : 0, '\0'));
    const std::string head = globals(0, padding);
    // head.size() is where the worksheet's BOF lands, right after the globals.
    return globals(static_cast<uint32_t>(head.size()), padding) + sheet;
}

// Sector 0 holds the FAT, sector 1 the directory. A stream under 4096 bytes goes into 64-byte
// pieces of the mini stream (mini FAT in sector 2, the mini stream from sector 3), a larger
// one into the sectors from 2.
std::string CompoundFile(const std::string& stream)
{
    const uint32_t free = 0xFFFFFFFF, end = 0xFFFFFFFE, fatSector = 0xFFFFFFFD;
    const bool mini = stream.size() < 4096;
    // Rounds up to 64-byte pieces: a 700-byte stream needs (700 + 63) / 64 = 11.
    const uint32_t pieces = static_cast<uint32_t>((stream.size() + 63) / 64);
    // When the stream is mini, sector 2 holds the mini FAT, so the data (here the mini stream)
    // starts one sector later.
    const uint32_t first = mini ? 3 : 2;
    // Counts 512-byte sectors for the data. The 11 pieces above fill 704 bytes and so 2 sectors,
    // while a 4204-byte stream needs 9.
    const uint32_t sectors =
        static_cast<uint32_t>(((mini ? pieces * size_t{64} : stream.size()) + 511) / 512);
    std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file += std::string(16, '\0');
    // The 9 and 6 are the sector and mini-sector shifts: 2^9 = 512 and 2^6 = 64 bytes, the sizes
    // the rest of this function assumes.
    for (unsigned v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u}) {
        Put16(file, v);
    }
    file += std::string(6, '\0');
    for (uint32_t v : {0u, 1u, 1u, 0u, 4096u, mini ? 2u : end, mini ? 1u : 0u, end, 0u}) {
        Put32(file, v); // one FAT sector, directory in sector 1, no DIFAT
    }
    // The header's DIFAT list holds 109 sector numbers: the single FAT sector and 108 unused ones.
    // Adding up 8 + 16 + 10 + 6 + 36 + 4 + 432 bytes, the header ends at 512, so sector 0 starts
    // right after it.
    Put32(file, 0); // the FAT is sector 0
    for (int i = 0; i < 108; ++i) {
        Put32(file, free);
    }
    // fat[i] is the entry for sector i, so entries are pushed in sector order. Sector 0 is the
    // FAT, sector 1 is the directory's one-sector chain and, when mini, sector 2 holds the mini
    // FAT.
    std::vector<uint32_t> fat{fatSector, end};
    if (mini) {
        fat.push_back(end);
    }
    // Links each data sector except the last to the next one. With first at 2 and 9 sectors,
    // sectors 2 to 9 point to 3 to 10, and sector 10 then gets the end mark.
    for (uint32_t i = first; i < first + sectors - 1; ++i) {
        fat.push_back(i + 1);
    }
    fat.push_back(end);
    fat.resize(128, free);
    for (uint32_t v : fat) {
        Put32(file, v);
    }
    // Builds one 128-byte directory entry: the UTF-16 name padded to 64 bytes, its byte length
    // including the terminator, type and one flag byte, two empty sibling links, the child, 36
    // zero bytes, the start, the size and a zero high size.
    const auto entry = [&](const String& name, unsigned type, uint32_t child, uint32_t start,
                           uint32_t size) {
        std::string e;
        for (char16_t c : name) {
            Put16(e, c);
        }
        e.resize(64, '\0');
        Put16(e, name.empty() ? 0 : static_cast<unsigned>(name.size() + 1) * 2);
        e += static_cast<char>(type);
        e += static_cast<char>(name.empty() ? 0 : 1);
        Put32(e, free);
        Put32(e, free);
        Put32(e, child);
        e += std::string(36, '\0');
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        return e;
    };
    // The root entry's child is entry 1, the Workbook stream. The root's start and size describe
    // the mini stream, which begins at sector 3 and holds pieces * 64 bytes; when the stream is
    // not mini, the root describes nothing.
    file += entry(u"Root Entry", 5, 1, mini ? first : end, mini ? pieces * 64 : 0);
    // When mini, the start is piece 0 of the mini stream, otherwise sector 2. The size is always
    // the real stream length, not the padded one.
    file += entry(u"Workbook", 2, free, mini ? 0 : first, static_cast<uint32_t>(stream.size()));
    // Two unused entries fill out the directory sector: 4 * 128 = 512 bytes.
    file += entry(u"", 0, free, 0, 0) + entry(u"", 0, free, 0, 0);
    // Written right after the directory, so the mini FAT lands in sector 2. Piece i points to i +
    // 1, the last piece ends the chain, and the list is padded to a full sector.
    if (mini) {
        std::vector<uint32_t> miniFat;
        for (uint32_t i = 1; i < pieces; ++i) {
            miniFat.push_back(i);
        }
        miniFat.push_back(end);
        miniFat.resize(128, free);
        for (uint32_t v : miniFat) {
            Put32(file, v);
        }
    }
    // The header plus sectors 0 to first - 1 come before this point, so the stream starts at
    // sector first. Zero padding then fills its last sector.
    std::string padded = stream;
    padded.resize(static_cast<size_t>(sectors) * 512, '\0');
    return file + padded;
}

const char* const Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Workbook(const std::string& view)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + Main +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           view +
           "<sheets><sheet name=\"IIF\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
}

// The first sheet's target is relative to the xl folder, while the second's is an absolute package
// path. XlsxActiveSheetIsTheOneRead reads the second sheet, so both forms must resolve.
const char* const Rels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>";

std::string SharedStrings()
{
    // The zero-based indexes matter to Sheet1Rows. Indexes 0 to 3 are the header fields and 4 is
    // TRNS. Index 5 is a two-run rich string whose phonetic text must be left out so it reads
    // Café. Index 6 is ENDTRNS, and 7 holds an _xHHHH_ escape that the expected output shows as a
    // space.
    return std::string("<sst xmlns=\"") + Main +
           "\"><si><t>!TRNS</t></si><si><t>TRNSID</t></si><si><t>DATE</t></si>"
           "<si><t>AMOUNT</t></si><si><t>TRNS</t></si><si><r><t>Caf</t></r><r><rPr/>"
           "<t>\xC3\xA9</t></r><rPh><t>ignored</t></rPh></si><si><t>ENDTRNS</t></si>"
           "<si><t>line_x000D_break</t></si></sst>";
}

std::string Styles()
{
    // A cell's s attribute indexes cellXfs: s 1 is built-in 14, 2 is 2, 3 is the custom 164, 4 is
    // 4, 5 is 22, 6 is 17, 7 is 1, 8 is the custom 165 and 9 is 39. The doubled backslashes leave
    // single ones in the XML.
    return std::string("<styleSheet xmlns=\"") + Main +
           "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd\\-mmm\\-yyyy\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00;(#,##0.00)\"/>"
           "</numFmts><cellXfs count=\"10\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
           "<xf numFmtId=\"2\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/><xf numFmtId=\"22\"/>"
           "<xf numFmtId=\"17\"/><xf numFmtId=\"1\"/><xf numFmtId=\"165\"/><xf numFmtId=\"39\"/>"
           "</cellXfs>"
           "</styleSheet>";
}

std::string Sheet(const std::string& rows)
{
    return std::string("<worksheet xmlns=\"") + Main + "\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// B2 has no cell and leaves an empty field, and row 4 has no element and leaves an empty line. The
// row 5 cells without r take the next column. The tab inside A5 shows as a space and the formula
// shows its cached 42. 43480.75 under s 3 shows only the date, and 1234.5 under s 4 drops the
// grouping.
const char* const Sheet1Rows =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>4</v></c><c r=\"C2\" s=\"1\"><v>43480</v></c>"
    "<c r=\"D2\" s=\"2\"><v>-12.5</v></c><c r=\"E2\" t=\"s\"><v>5</v></c></row>"
    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>6</v></c></row>"
    "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>x\ty</t></is></c><c t=\"b\"><v>1</v></c>"
    "<c t=\"str\"><f>6*7</f><v>42</v></c><c s=\"3\"><v>43480.75</v></c><c><v>0.1</v></c>"
    "<c s=\"4\"><v>1234.5</v></c><c t=\"s\"><v>7</v></c></row>";

class SpreadsheetTest : public ::testing::Test
{
protected:
    String Path(const char* name) const
    {
        return FromUtf8(FDir.path().toStdString()) + u"/" + FromUtf8(name);
    }
    String Book(const std::string& view = std::string(), const std::string& sheet1 = Sheet1Rows)
    {
        // WriteZip creates the archive anew, so every call replaces the previous book.xlsx. A test
        // that builds two books reads the first one before building the second.
        const String name = Path("book.xlsx");
        WriteZip(name, {{"[Content_Types].xml", "<Types/>"},
                        {"xl/workbook.xml", Workbook(view)},
                        {"xl/_rels/workbook.xml.rels", Rels},
                        {"xl/sharedStrings.xml", SharedStrings()},
                        {"xl/styles.xml", Styles()},
                        {"xl/worksheets/sheet1.xml", Sheet(sheet1)},
                        {"xl/worksheets/sheet2.xml",
                         Sheet("<row r=\"1\"><c r=\"B1\"><v>2</v></c></row>")}});
        return name;
    }

    QTemporaryDir FDir;
};

TEST_F(SpreadsheetTest, XlsxFirstSheetBecomesTabSeparatedRows)
{
    const TSheetRows rows = ReadWorkbook(Book());
    EXPECT_EQ(SheetRowsToText(rows), u"!TRNS\tTRNSID\tDATE\tAMOUNT\n"
                                     u"TRNS\t\t1/15/2019\t-12.50\tCafé\n"
                                     u"ENDTRNS\n"
                                     u"\n"
                                     u"x y\tTRUE\t42\t15-Jan-2019\t0.1\t1234.50\tline break\n");
}

TEST_F(SpreadsheetTest, XlsxActiveSheetIsTheOneRead)
{
    // activeTab is zero-based, so 1 selects Other, whose only cell B1 gives an empty first field.
    const TSheetRows rows =
        ReadWorkbook(Book("<bookViews><workbookView activeTab=\"1\"/></bookViews>"));
    EXPECT_EQ(SheetRowsToText(rows), u"\t2\n");
}

TEST_F(SpreadsheetTest, XlsxDateTimesRoundToTheSecondAndDatesPastTheLastDayStayNumbers)
{
    // 23:59:59.8 is shown as the next day's midnight.
    const String lateEvening =
        Book(std::string(), "<row r=\"1\"><c r=\"A1\" s=\"5\"><v>43480.999998</v></c></row>");
    // 0.999998 of a day is 86399.83 seconds, which rounds to 86400 and carries into the date under
    // built-in format 22.
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(lateEvening)), u"1/16/2019 0:00\n");

    // Counted from 1904, this serial lies past 31 December 9999: no month name to show.
    const String far =
        Book("<workbookPr date1904=\"1\"/>",
             "<row r=\"1\"><c r=\"A1\" s=\"6\"><v>2958000</v></c>"
             "<c r=\"B1\" s=\"6\"><v>43480</v></c></row>");
    // A 1904 serial is 1462 days more than the same day's 1900 serial. So 43480 becomes 44942, 16
    // January 2023, shown as Jan-23 under format 17. 2958000 + 1462 passes 2958465, the 1900
    // serial of 31 December 9999, so it stays a number.
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(far)), u"2958000\tJan-23\n");
}

// 2.5 under "0", 0.125 under "0.00", -5 under a format with a negative section, -1234.5 under
// the built-in "#,##0.00_);(#,##0.00)" and a date, as the sheet shows them.
const char16_t* const ShownNumbers = u"3\t0.13\t(5.00)\t(1234.50)\t1/15/2019\n";

TEST_F(SpreadsheetTest, XlsxNumbersAsTheSheetShowsThem)
{
    // s 7, 2, 8, 9 and 1 pick formats 1, 2, 165, 39 and 14, in the order ShownNumbers lists them.
    const String book = Book(
        std::string(), "<row r=\"1\"><c r=\"A1\" s=\"7\"><v>2.5</v></c>"
                       "<c r=\"B1\" s=\"2\"><v>0.125</v></c><c r=\"C1\" s=\"8\"><v>-5</v></c>"
                       "<c r=\"D1\" s=\"9\"><v>-1234.5</v></c><c r=\"E1\" s=\"1\"><v>43480</v></c>"
                       "</row>");
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(book)), ShownNumbers);
}

TEST_F(SpreadsheetTest, ConversionWritesTheCodePageAndKeepsTheTargetOnFailure)
{
    const String target = IIFFileNameFor(Book());
    EXPECT_EQ(target, Path("book.IIF"));
    // Code page 1252 holds é, so Café keeps one byte for it rather than a question mark. Only the
    // start of the file is checked.
    ConvertSpreadsheetToIIF(Path("book.xlsx"), target, 1252);
    const std::string bytes = ReadBytes(target);
    EXPECT_TRUE(
        bytes.starts_with("!TRNS\tTRNSID\tDATE\tAMOUNT\nTRNS\t\t1/15/2019\t-12.50\tCaf\xE9\n"))
        << bytes;

    // Not a workbook: the old target stays as it was.
    const String text = Path("notes.xlsx");
    SaveFileAtomically(text, "just text\n");
    // Neither text in an .xlsx name nor an absent file changes the target.
    EXPECT_THROW(ConvertSpreadsheetToIIF(text, target, 1252), ESpreadsheetError);
    EXPECT_THROW(ConvertSpreadsheetToIIF(Path("absent.xls"), target, 1252), ESpreadsheetError);
    EXPECT_EQ(ReadBytes(target), bytes);

    // Writing fails: the old target stays too.
    SetSaveFaultForTesting([](const String&) { return true; });
    EXPECT_THROW(ConvertSpreadsheetToIIF(Path("book.xlsx"), target, 1252), Exception);
    // The fixture has no TearDown, so the hook must be cleared here for the tests that follow.
    SetSaveFaultForTesting({});
    EXPECT_EQ(ReadBytes(target), bytes);
}

TEST_F(SpreadsheetTest, DamagedOrOversizedWorkbooksRaise)
{
    const String bomb = Book();
    TSpreadsheetLimits small;
    small.MaxEntrySize = 300; // the first sheet inflates past this
    EXPECT_THROW(ReadWorkbook(bomb, small), ESpreadsheetError);

    TSpreadsheetLimits fewCells;
    fewCells.MaxOutputCells = 5;
    EXPECT_THROW(ReadWorkbook(bomb, fewCells), ESpreadsheetError);

    // A lone cell far away is written with the blanks before it, within the limits.
    const String far = Book(std::string(), "<row r=\"3\"><c r=\"E3\"><v>1</v></c></row>");
    // Rows 1 and 2 give two empty lines, then columns A to D give four empty fields before the
    // value.
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(far)), u"\n\n\t\t\t\t1\n");

    const String broken = Book(std::string(), "<row><c><v>1</v></row>");
    EXPECT_THROW(ReadWorkbook(broken), ESpreadsheetError);

    const String noWorkbook = Path("empty.xlsx");
    WriteZip(noWorkbook, {{"readme.txt", "x"}});
    EXPECT_THROW(ReadWorkbook(noWorkbook), ESpreadsheetError);

    const String ole = Path("fake.xls");
    SaveFileAtomically(ole,
                       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
    EXPECT_THROW(ReadWorkbook(ole), ESpreadsheetError);
}

TEST_F(SpreadsheetTest, XlsWorksheetBecomesTabSeparatedRows)
{
    // Row 2 has no records and reads as an empty line. With no XF records written, -12.5 comes out
    // as -12.5, not -12.50.
    const std::string cells = LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(1, 0, 2) +
                              Number(1, 1, -12.5) + LabelSst(1, 2, 3) + LabelSst(3, 0, 4);
    const String book = Path("book.xls");
    SaveFileAtomically(book, CompoundFile(WorkbookStream(
                                 {u"!TRNS", u"DATE", u"TRNS", u"Café Łódź", u"ENDTRNS"}, cells)));
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(book)),
              u"!TRNS\tDATE\nTRNS\t-12.5\tCafé Łódź\n\nENDTRNS\n");
    ConvertSpreadsheetToIIF(book, IIFFileNameFor(book), 1252);
    // Code page 1252 keeps é and ó but turns Ł and ź into ?. The literal is split after \xF3
    // because a following d would otherwise extend that hex escape.
    EXPECT_EQ(ReadBytes(Path("book.IIF")), "!TRNS\tDATE\nTRNS\t-12.5\tCaf\xE9 ?\xF3"
                                           "d?\n\nENDTRNS\n");
}

// What a spreadsheet shows for a number under a format, the text the IIF file must carry.
TEST(SpreadsheetNumbers, ShownAsTheSheetShowsThem)
{
    struct TCase
    {
        double Value;
        const char16_t* Format;
        const char16_t* Shown;
        const char* Why;
    };
    const TCase cases[] = {
        {2.5, u"0", u"3", "half rounds away from zero, not to even"},
        {-2.5, u"0", u"-3", "on both sides of zero"},
        {0.125, u"0.00", u"0.13", "exact half at the shown decimals"},
        {2.675, u"0.00", u"2.68", "a half at 15 significant digits, though the double lies below"},
        {1.005, u"0.00", u"1.01", "the same"},
        {-0.001, u"0.00", u"-0.00", "a negative number keeps its sign when it shows as zero"},
        {-5, u"#,##0.00;(#,##0.00)", u"(5.00)", "negative section, no minus sign"},
        {5, u"#,##0.00;(#,##0.00)", u"5.00", "positive section"},
        {-5, u"#,##0.00_);[Red](#,##0.00)", u"(5.00)", "padding and colour show nothing"},
        {0, u"0.00;(0.00);\"-\"", u"-", "zero section of literal text only"},
        {0, u"0.00;(0.00)", u"0.00", "zero without a zero section"},
        {-5, u"0.00;", u"", "an empty negative section shows nothing"},
        {-5, u"$#,##0.00", u"-$5.00", "the sign goes before the literal"},
        {5, u"[$\u20AC-407] #,##0.00", u"\u20AC 5.00", "currency in brackets"},
        {1234.5, u"#,##0.00", u"1234.50", "grouping left out for the importer"},
        {1234567, u"#,##0,", u"1235", "a comma after the digits shows thousands"},
        {0.125, u"0.0%", u"12.5%", "percent"},
        {1.5, u"0.0#", u"1.5", "# drops a trailing zero"},
        {0.5, u"#.00", u".50", "no integer placeholder for zero"},
        {5, u"000", u"005", "zeros fill the integer"},
        {99.996, u"0.00", u"100.00", "carry into the integer"},
        {1e20, u"0", u"100000000000000000000", "large numbers in full"},
        {-12.5, u"General", u"-12.5", "General"},
        {1.5, u"0.00E+00", u"1.5", "scientific shows General"},
        {43480, u"d-mmm-yy", u"15-Jan-19", "dates stay dates"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatCellNumber(c.Value, c.Format, false), String(c.Shown))
            << c.Why << ": " << ToUtf8(FormatCellNumber(c.Value, c.Format, false));
    }
}

// The same sheet as .xls shows the same text as the .xlsx above, with the workbook stream in
// the file's sectors or, when small, in its mini stream.
TEST_F(SpreadsheetTest, XlsNumbersAsTheSheetShowsThem)
{
    // XF records are numbered in the order written, so cell XFs 0 to 5 get formats 0, 1, 2, 165,
    // 39 and 14. These match the xlsx test's s 0, 7, 2, 8, 9 and 1.
    const std::string styles =
        Format(165, "#,##0.00;(#,##0.00)") + Xf(0) + Xf(1) + Xf(2) + Xf(165) + Xf(39) + Xf(14);
    // 2.5 is an RK with hundredths on XF 1, and 0.125 and -5 are full doubles on XFs 2 and 3. Then
    // -1234.5 and the serial 43480 share one MULRK at columns 3 and 4, on XFs 4 and 5.
    const std::string cells = RkCell(0, 0, 1, Rk(250, true)) + Number(0, 1, 0.125, 2) +
                              Number(0, 2, -5, 3) +
                              MulRk(0, 3, {{4, Rk(-123450, true)}, {5, Rk(43480, false)}});
    for (const bool small : {false, true}) {
        const String book = Path(small ? "small.xls" : "book.xls");
        const std::string stream = WorkbookStream({u"x"}, cells, styles, small);
        // Confirms the padding puts the stream on the side of the 4096-byte cutoff that this pass
        // tests.
        ASSERT_EQ(stream.size() < 4096, small);
        SaveFileAtomically(book, CompoundFile(stream));
        EXPECT_EQ(SheetRowsToText(ReadWorkbook(book)), ShownNumbers) << small;
    }
}

TEST(SpreadsheetNames, IIFNameReplacesTheLastExtension)
{
    EXPECT_EQ(IIFFileNameFor(u"/a/book.xlsx"), u"/a/book.IIF");
    EXPECT_EQ(IIFFileNameFor(u"/a/bank.2018.xls"), u"/a/bank.2018.IIF");
    // A dot in a folder name does not count, so a file name without an extension gets .IIF
    // appended.
    EXPECT_EQ(IIFFileNameFor(u"/a.b/book"), u"/a.b/book.IIF");
    // An extension that already is ".IIF" keeps its case: on a file system that tells case
    // apart, another case names another file.
    EXPECT_EQ(IIFFileNameFor(u"/a/book.iif"), u"/a/book.iif");
    EXPECT_EQ(IIFFileNameFor(u"/a/book.Iif"), u"/a/book.Iif");
}

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before gtest starts and lasts for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
