// Spreadsheet-to-IIF: workbooks the test writes, read back as tab-separated rows.

#include "app/IniFile.h"
#include "app/SpreadsheetToIIF.h"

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

const char* const Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Workbook(const std::string& view)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + Main +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           view +
           "<sheets><sheet name=\"IIF\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
}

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
    return std::string("<sst xmlns=\"") + Main +
           "\"><si><t>!TRNS</t></si><si><t>TRNSID</t></si><si><t>DATE</t></si>"
           "<si><t>AMOUNT</t></si><si><t>TRNS</t></si><si><r><t>Caf</t></r><r><rPr/>"
           "<t>\xC3\xA9</t></r><rPh><t>ignored</t></rPh></si><si><t>ENDTRNS</t></si>"
           "<si><t>line_x000D_break</t></si></sst>";
}

std::string Styles()
{
    return std::string("<styleSheet xmlns=\"") + Main +
           "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd\\-mmm\\-yyyy\"/>"
           "</numFmts><cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
           "<xf numFmtId=\"2\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/></cellXfs>"
           "</styleSheet>";
}

std::string Sheet(const std::string& rows)
{
    return std::string("<worksheet xmlns=\"") + Main + "\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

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
    EXPECT_EQ(SheetRowsToText(rows),
              u"!TRNS\tTRNSID\tDATE\tAMOUNT\n"
              u"TRNS\t\t1/15/2019\t-12.50\tCafé\n"
              u"ENDTRNS\n"
              u"\n"
              u"x y\tTRUE\t42\t15-Jan-2019\t0.1\t1234.50\tline break\n");
}

TEST_F(SpreadsheetTest, XlsxActiveSheetIsTheOneRead)
{
    const TSheetRows rows =
        ReadWorkbook(Book("<bookViews><workbookView activeTab=\"1\"/></bookViews>"));
    EXPECT_EQ(SheetRowsToText(rows), u"\t2\n");
}

TEST_F(SpreadsheetTest, ConversionWritesTheCodePageAndKeepsTheTargetOnFailure)
{
    const String target = IIFFileNameFor(Book());
    EXPECT_EQ(target, Path("book.IIF"));
    ConvertSpreadsheetToIIF(Path("book.xlsx"), target, 1252);
    const std::string bytes = ReadBytes(target);
    EXPECT_TRUE(bytes.starts_with("!TRNS\tTRNSID\tDATE\tAMOUNT\nTRNS\t\t1/15/2019\t-12.50\tCaf\xE9\n"))
        << bytes;

    // Not a workbook: the old target stays as it was.
    const String text = Path("notes.xlsx");
    SaveFileAtomically(text, "just text\n");
    EXPECT_THROW(ConvertSpreadsheetToIIF(text, target, 1252), ESpreadsheetError);
    EXPECT_THROW(ConvertSpreadsheetToIIF(Path("absent.xls"), target, 1252), ESpreadsheetError);
    EXPECT_EQ(ReadBytes(target), bytes);

    // Writing fails: the old target stays too.
    SetSaveFaultForTesting([](const String&) { return true; });
    EXPECT_THROW(ConvertSpreadsheetToIIF(Path("book.xlsx"), target, 1252), Exception);
    SetSaveFaultForTesting({});
    EXPECT_EQ(ReadBytes(target), bytes);
}

TEST_F(SpreadsheetTest, DamagedOrOversizedWorkbooksRaise)
{
    const String bomb = Book();
    TSpreadsheetLimits small;
    small.MaxEntrySize = 300;  // the first sheet inflates past this
    EXPECT_THROW(ReadWorkbook(bomb, small), ESpreadsheetError);

    TSpreadsheetLimits fewCells;
    fewCells.MaxOutputCells = 5;
    EXPECT_THROW(ReadWorkbook(bomb, fewCells), ESpreadsheetError);

    // A lone cell far away is written with the blanks before it, within the limits.
    const String far = Book(std::string(), "<row r=\"3\"><c r=\"E3\"><v>1</v></c></row>");
    EXPECT_EQ(SheetRowsToText(ReadWorkbook(far)), u"\n\n\t\t\t\t1\n");

    const String broken = Book(std::string(), "<row><c><v>1</v></row>");
    EXPECT_THROW(ReadWorkbook(broken), ESpreadsheetError);

    const String noWorkbook = Path("empty.xlsx");
    WriteZip(noWorkbook, {{"readme.txt", "x"}});
    EXPECT_THROW(ReadWorkbook(noWorkbook), ESpreadsheetError);

    const String ole = Path("fake.xls");
    SaveFileAtomically(ole, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                std::string(600, '\0'));
    EXPECT_THROW(ReadWorkbook(ole), ESpreadsheetError);
}

TEST(SpreadsheetNames, IIFNameReplacesTheLastExtension)
{
    EXPECT_EQ(IIFFileNameFor(u"/a/book.xlsx"), u"/a/book.IIF");
    EXPECT_EQ(IIFFileNameFor(u"/a/bank.2018.xls"), u"/a/bank.2018.IIF");
    EXPECT_EQ(IIFFileNameFor(u"/a.b/book"), u"/a.b/book.IIF");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
