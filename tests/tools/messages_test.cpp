// What the tools say of files they read only in part or not at all: one row a message, with the
// tool, the file it is given, the stream it is said on and the text that must stand there.

#include "support/Program.h"
#include "support/TestFolder.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rows one a line down the page and past its foot, as a long statement in one content stream
// prints them.
std::string Rows(int count)
{
    std::string content = "BT /F1 10 Tf 14 TL 72 780 Td ";
    for (int k = 0; k < count; ++k) {
        content += "(01/15/2019 SHOP " + std::to_string(k) + " -4.50) '\n";
    }
    return content + "ET";
}

// The file with object n's cross-reference entry giving the offset at.
std::string EntryAt(std::string bytes, int n, size_t at)
{
    const size_t entry = bytes.find("0000000000 65535 f \n") + 20 * size_t(n);
    char offset[11];
    std::snprintf(offset, sizeof offset, "%010zu", at);
    bytes.replace(entry, 10, offset);
    return bytes;
}

std::string Statement()
{
    return OnePageOfContent("BT /F1 10 Tf 72 700 Td (01/15/2019 COFFEE SHOP -4.50) Tj ET");
}

// The font's entry leads to the "endobj" of the content stream before it: the built-in reader
// reads past it to the font, other readers lose the font.
std::string EntryBeforeItsObject()
{
    const std::string sound = Statement();
    return EntryAt(sound, 5, sound.find("endobj", sound.find("endstream")));
}

// The font's entry leads into the page's dictionary: no reader finds the font there.
std::string EntryIntoAnotherObject()
{
    const std::string sound = Statement();
    return EntryAt(sound, 5, sound.find("/MediaBox"));
}

// An encrypted copy whose "startxref" names no cross-reference data; empty without qpdf.
std::string EncryptedWithoutIndex()
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "hello");
    const TTempPdf file = EncryptedTemp(pdf, "secret");
    if (file.Empty()) {
        return {};
    }
    std::string bytes = ReadFileBytes(file.Path());
    const size_t at = bytes.rfind("startxref\n") + 10;
    bytes.replace(at, bytes.find('\n', at) - at, "12");
    return bytes;
}

// Rows in ASCII85 as a page's content, one byte of the digits damaged into one out of their
// range partway, so that the rows after it are lost (and the string it cut does not close).
std::string Ascii85Content()
{
    std::string content = "BT /F1 10 Tf 14 TL 72 700 Td ";
    for (int k = 1; k <= 20; ++k) {
        content += "(01/" + std::to_string(k) + "/2019 SHOP " + std::to_string(k) + " -4.50) '\n";
    }
    content += "ET";
    std::string encoded;
    for (size_t at = 0; at < content.size(); at += 4) {
        const std::string group = content.substr(at, 4);
        std::uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = value << 8 | (i < group.size() ? static_cast<unsigned char>(group[i]) : 0);
        }
        char digits[5];
        for (int i = 4; i >= 0; --i) {
            digits[i] = char('!' + value % 85);
            value /= 85;
        }
        encoded.append(digits, group.size() + 1);
    }
    encoded[encoded.size() / 3] = '{';
    encoded += "~>";
    return PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
         "/Font << /F1 5 0 R >> >> >>",
         "<< /Filter /ASCII85Decode /Length " + std::to_string(encoded.size()) + " >>\nstream\n" +
             encoded + "\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// A filled-in text field without an appearance stream: readers that draw the page as it
// stands show none of its value.
std::string FieldWithoutAppearance()
{
    return PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
         "/Font << /F1 5 0 R >> >> /Annots [6 0 R] >>",
         "<< /Length 51 >>\nstream\nBT /F1 10 Tf 72 750 Td (Statement of account) Tj ET\nendstream",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f1) /V (01/15/2019 COFFEE SHOP -4.50) /F 4 "
         "/Rect [72 690 400 710] /DA (/F1 10 Tf 0 g) >>"});
}

std::string Ofx(const std::string& start, const std::string& amount)
{
    return "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n" + start +
           "\n<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD<BANKTRANLIST>\n<STMTTRN>\n"
           "<TRNTYPE>DEBIT\n<DTPOSTED>20240115\n<TRNAMT>" +
           amount +
           "\n<NAME>Coffee\n</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS>"
           "</BANKMSGSRSV1>\n</OFX>\n";
}

struct TMessageCase
{
    std::vector<std::string> Tool; // the tool and its options; the file goes last
    std::function<std::string()> Input;
    const char* Extension;
    bool OnStandardError;
    std::string Text; // "{}" stands for the file's path
    const char* Why;
};

TEST(ToolMessages, SayWhatIsTrueWhereItBelongs)
{
    const TMessageCase cases[] = {
        {{"statement_dump", "--engine", "Brisfen"},
         [] { return OnePageOfContent("BT /F1 12 Tf 0 1 -1 0 300 300 Tm (hello world) Tj ET"); },
         ".pdf",
         true,
         "statement_dump: {}: no text found: its text is set at an angle, and rows are read from "
         "upright text only\n",
         "text turned a quarter is left out of the rows, and said to be turned"},
        {{"statement_dump", "--engine", "Brisfen"},
         [] { return OnePageOfContent(Rows(50001)); },
         ".pdf",
         true,
         "statement_dump: {}: page 1 skipped: too complex, more than 50000 text runs\n",
         "a page of more runs than any statement's is skipped before its rows are looked for"},
        {{"pdf_pages"},
         [] { return std::string("%PDF-1.4\n") + std::string(1 << 21, '\0'); },
         ".pdf",
         true,
         "pdf_pages: {}: error 409: no valid cross-reference data or trailer\n",
         "a file of zeros with a header has no index in its last MiB: refused on stderr"},
        {{"pdf_pages", "--password", "secret"},
         EncryptedWithoutIndex,
         ".pdf",
         true,
         "pdf_pages: {}: error 409: no valid cross-reference data or trailer\n",
         "a damaged encrypted file given its password says why it does not open, not error 0"},
        {{"pdf_text", "--password", "secret"},
         EncryptedWithoutIndex,
         ".pdf",
         true,
         "pdf_text: {}: cannot open: File corrupted: its cross-reference table or trailer "
         "cannot be read (error 409)\n",
         "the same in the text tool"},
        {{"statement_dump", "--engine", "Brisfen"},
         EntryIntoAnotherObject,
         ".pdf",
         true,
         "statement_dump: {}: the file's index is damaged: check the rows\n",
         "an entry that leads to no header of its object is said"},
        {{"pdf_text"},
         EntryIntoAnotherObject,
         ".pdf",
         true,
         "pdf_text: {}: the file's index is damaged: text of the objects it loses is missing\n",
         "the same in the text tool"},
        {{"statement_dump", "--engine", "Brisfen"},
         EntryBeforeItsObject,
         ".pdf",
         false,
         "the file's index",
         "an entry the built-in reader reads past to its object costs that reader nothing"},
        {{"pdf_text"},
         Ascii85Content,
         ".pdf",
         true,
         "pdf_text: page 1: text incomplete: part of its content cannot be read (encoded data in "
         "it is damaged",
         "a page's content whose ASCII85 digits stop on a damaged byte"},
        {{"statement_dump", "--engine", "Brisfen"},
         Ascii85Content,
         ".pdf",
         true,
         "statement_dump: {}: page 1 read in part: encoded data in it is damaged",
         "the same in the statement tool"},
        {{"pdf_text"},
         FieldWithoutAppearance,
         ".pdf",
         true,
         "pdf_text: page 1: text incomplete: part of its content cannot be read (a form field or "
         "note in it holds text without an appearance to read it from)\n",
         "a field's value without an appearance to show it"},
        {{"statement_formats_dump"},
         [] {
             const std::string whole = Ofx("<OFX>", "-4.50");
             return whole.substr(0, whole.find("</BANKMSGSRSV1>") + 8);
         },
         ".ofx",
         true,
         "statement_formats_dump: {}: Line 13: the file ends here without the end tag of its data "
         "(</OFX>): statements that followed may be missing.\n",
         "an OFX file cut after its statement, inside the element around it"},
        {{"statement_formats_dump"},
         [] { return std::string("!Type:Bank\nD01/15/2024\nT-1,0.28\nPCoffee\n^\n"); },
         ".qif",
         true,
         "statement_formats_dump: {}: Line 3: the amount \"-1,0.28\" is no number in a form the "
         "reader knows and reads -10.28.\n",
         "a QIF amount whose separators group its digits in no known way"},
        {{"statement_formats_dump"},
         Statement,
         ".qif",
         true,
         "statement_formats_dump: {}: The file is a PDF document, not a QIF file.\n",
         "a PDF given for a QIF file is said to be one, not read as binary lines"},
        {{"statement_formats_dump"},
         [] { return Ofx("<OFX", "-4.50"); },
         ".ofx",
         true,
         "statement_formats_dump: {}: The file is an OFX file whose <OFX> tag, where its data "
         "start, is missing or damaged: its transactions cannot be found.\n",
         "an OFX file whose start tag is damaged is named OFX"},
        {{"statement_formats_dump"},
         [] { return Ofx("<OFX>", "0.000000000000000000000001"); },
         ".ofx",
         true,
         "statement_formats_dump: {}: Line 10: the amount \"0.000000000000000000000001\" is too "
         "small for cents and reads 0.00.\n",
         "an OFX amount below half a cent is said"},
        {{"statement_formats_dump"},
         [] { return std::string("!Type:Bank\nD01/15/2024\nT-0.004\nPCoffee\n^\n"); },
         ".qif",
         true,
         "statement_formats_dump: {}: Line 3: the amount \"-0.004\" is too small for cents and "
         "reads 0.00.\n",
         "a QIF amount below half a cent is said"},
    };
    for (const TMessageCase& c : cases) {
        const std::string input = c.Input();
        if (input.empty()) {
            continue; // qpdf is missing
        }
        const TTempPdf file = WriteTempFile(input, "tool-messages", c.Extension);
        std::vector<std::string> arguments = c.Tool;
        arguments[0] = ProgramFolder() + "/" + arguments[0];
        arguments.push_back(file.Path());
        const TProgramResult run = RunProgram(arguments, true);
        std::string text = c.Text;
        if (const size_t at = text.find("{}"); at != std::string::npos) {
            text.replace(at, 2, file.Path());
        }
        const std::string& stream = c.OnStandardError ? run.Err : run.Out;
        if (c.OnStandardError) {
            EXPECT_NE(stream.find(text), std::string::npos) << c.Why << "\n" << run.Err;
            EXPECT_EQ(run.Out.find(text), std::string::npos) << c.Why;
        } else {
            EXPECT_EQ(run.Err.find(text), std::string::npos) << c.Why << "\n" << run.Err;
        }
    }
}

// PDFium rebuilds or reads past a damaged index without a word: its road says it where the
// built-in reader finds the index damaged, whether or not that reader would have lost anything.
TEST(ToolMessages, PdfiumRoadSaysADamagedIndex)
{
    if (!std::filesystem::exists(ProgramFolder() + "/libpdfium.so")) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    for (const auto& bytes : {EntryBeforeItsObject(), EntryIntoAnotherObject()}) {
        const TTempPdf file = WriteTempFile(bytes, "tool-messages");
        for (const char* tool : {"statement_dump", "pdfium_page_dump"}) {
            const TProgramResult run =
                RunProgram({ProgramFolder() + "/" + tool, file.Path()}, true);
            EXPECT_NE(run.Err.find(std::string(tool) + ": " + file.Path() +
                                   ": the file's index is damaged: check the rows\n"),
                      std::string::npos)
                << run.Err;
        }
    }
}

// PDFium reads past damaged encoded data and draws no field without an appearance, without a
// word: its road has the built-in reader look at the page and says what it finds.
TEST(ToolMessages, PdfiumRoadSaysDamagedContentAndFieldText)
{
    if (!std::filesystem::exists(ProgramFolder() + "/libpdfium.so")) {
        GTEST_SKIP() << "libpdfium.so is not beside the test program";
    }
    const std::pair<std::string, std::string> cases[] = {
        {Ascii85Content(), "page 1 read in part: encoded data in it is damaged"},
        {FieldWithoutAppearance(), "page 1 read in part: a form field or note in it holds text "
                                   "without an appearance to read it from\n"},
    };
    for (const auto& [bytes, text] : cases) {
        const TTempPdf file = WriteTempFile(bytes, "tool-messages");
        for (const char* tool : {"statement_dump", "pdfium_page_dump"}) {
            const TProgramResult run =
                RunProgram({ProgramFolder() + "/" + tool, file.Path()}, true);
            EXPECT_NE(run.Err.find(std::string(tool) + ": " + file.Path() + ": " + text),
                      std::string::npos)
                << run.Err;
        }
    }
}

} // namespace
