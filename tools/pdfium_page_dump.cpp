// pdfium_page_dump: prints what the PDFium engine extracts from PDFs, page by page: the raw
// runs as the engine delivers them (text, position, size, source rectangle), then the lines
// and merged runs of line grouping. Two dumps of the same files taken before and after a
// change to the engine must be identical when the change is meant to keep the extraction.
//
//   pdfium_page_dump [--pdfium-calls] [--password PW] [--] file.pdf...
//
// --pdfium-calls asks PDFium for every rectangle's text and character lookup instead of the
// engine's character table (the reference the table must agree with).
// The library is loaded from beside this program. Pages the engine skipped or read in part,
// and why a file holds no text, are said on stderr as statement_dump says them. A file that
// does not open says why on stderr and makes the status 1; the password, when given,
// answers the engine's prompt for every file. Any other option, --help among them, prints the
// usage (status 2); a file whose name starts with "-" is named after "--".

#include "model/DateHelper.h"
#include "model/Runtime.h"
#include "statement/PDFExtractorPDFium.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Exact, so a difference in the last bit of a rectangle shows.
std::string Hex(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

std::string Element(const TTextElement& e)
{
    return ToUtf8(e.Value()) + "|t" + std::to_string(e.Top) + "|l" + std::to_string(e.Left) + "|w" +
           std::to_string(e.Width) + "|h" + std::to_string(e.Height) + "|" +
           ToUtf8(e.ElementTypeAsString());
}

// False when the file does not open.
bool Dump(const std::string& path)
{
    std::printf("# file: %s\n", path.c_str());
    TPDFExtractorPDFium engine;
    TPageList pages;
    bool opened = true;
    try {
        engine.Parse(FileNameFromSystem(path), pages);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "pdfium_page_dump: %s: %s\n", path.c_str(), e.what());
        opened = false;
    }
    // What the engine could not read, as statement_dump says it.
    for (const String& warning : engine.Warnings()) {
        std::fprintf(stderr, "pdfium_page_dump: %s: %s\n", path.c_str(), ToUtf8(warning).c_str());
    }
    if (opened && std::all_of(pages.begin(), pages.end(),
                              [](const auto& page) { return page->Chars.empty(); })) {
        std::fprintf(stderr, "pdfium_page_dump: %s: no text found: %s\n", path.c_str(),
                     ToUtf8(engine.NoTextReason()).c_str());
    }
    for (const auto& page : pages) {
        std::printf("page %d %dx%d runs %zu\n", page->Number, page->Width, page->Height,
                    page->Chars.size());
        for (const auto& run : page->Chars) {
            const TPDFRect& r = run->OriginalRect;
            std::printf("run %s|rect %s %s %s %s\n", Element(*run).c_str(), Hex(r.Top).c_str(),
                        Hex(r.Left).c_str(), Hex(r.Bottom).c_str(), Hex(r.Right).c_str());
        }
        TPDFExtractor::GroupLines(*page);
        for (const auto& line : page->Lines) {
            std::printf("line %d:", line->LineNumber);
            for (const TTextElement* e : line->Texts) {
                std::printf(" [%s]", Element(*e).c_str());
            }
            std::printf("\n");
        }
        for (const auto& text : page->Texts) {
            std::printf("text %s\n", Element(*text).c_str());
        }
    }
    std::fflush(stdout);
    return opened;
}

} // namespace

int main(int argc, char** argv)
{
    FormatSettings() = TFormatSettings::EnglishUS();
    String password;
    std::vector<std::string> files;
    bool usage = false;
    TCommandLine line(argc, argv, "pdfium_page_dump");
    while (line.Next() && !usage) {
        std::string value;
        if (line.Option() == "--pdfium-calls") {
            TPDFExtractorPDFium::SetCharacterTable(false);
        } else if (line.Option() == "--password") {
            usage = !line.Value(value);
            password = FromUtf8(value);
        } else if (!line.Option().empty()) {
            line.SayUnknownOption();
            usage = true;
        } else {
            files.push_back(line.Word());
        }
    }
    if (usage || files.empty()) {
        std::fputs("usage: pdfium_page_dump [--pdfium-calls] [--password PW] [--] file.pdf...\n",
                   stderr);
        return 2;
    }
    TFixedPasswordPrompt prompt(password);
    SetPasswordPrompt(&prompt);
    bool allRead = true;
    for (const std::string& file : files) {
        TDateHelper::ResetState();
        allRead = Dump(file) && allRead;
    }
    SetPasswordPrompt(nullptr);
    return allRead ? 0 : 1;
}
