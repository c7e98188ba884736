// The built-in engine's text against an independent extractor (poppler-utils' pdftotext
// -bbox) over the files of ../shared/corpus/pdf set in simple fonts only (the catalogue's
// "fonts:" feature lists no Type0 or CID font): for each page, the multiset of the
// characters that are not white space. Over all those files together, less the known
// differences below, the F1 score must be at least 0.98; every file's figure is printed.

#include "model/Runtime.h"
#include "pdf/reader/Tamsel.h"
#include "statement/PDFExtractorPelmar.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using TCharacters = std::map<char32_t, int>;
// Characters by 1-based page number.
using TPages = std::map<int, TCharacters>;

// Files whose text the two extractors read differently for a known reason; each is printed
// with its own figure and left out of the score. Until forms, annotation appearances and
// inline images are read and the reader recovers a stream without /Length, their files are
// listed too.
const char* const NoLength = "a content stream without /Length, which the reader does not recover";
const char* const Forms = "text inside form XObjects is not read yet";
const char* const Annotations = "text of annotation appearances is not read yet";
const std::map<std::string, const char*> KnownDifferences = {
    {"pdfium/hello_world.pdf", NoLength},
    {"pdfium/bug_602650.pdf", NoLength},
    {"pdfium/control_characters.pdf", NoLength},
    {"pdfium/empty_xref.pdf", NoLength},
    {"pdfium/zero_length_stream.pdf", NoLength},
    {"pdfium/weblinks_across_lines.pdf", NoLength},
    {"pdfjs/issue1293r.pdf", NoLength},
    {"qpdf/bad-xref.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"qpdf/bad35.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"qpdf/xref-errors.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"pdfium/form_object_with_text.pdf", Forms},
    {"pdfjs/TAMReview.pdf", Forms},
    {"pdfjs/bug1873345.pdf", Forms},
    {"qpdf/form-xobjects-no-resources.pdf", Forms},
    {"qpdf/nested-form-xobjects.pdf", Forms},
    {"qpdf/nested-form-xobjects-inline-images.pdf", Forms},
    {"pdfjs/annotation-text-widget.pdf", Annotations},
    {"pdfjs/annotation-tx.pdf", Annotations},
    {"pdfjs/annotation-tx3.pdf", Annotations},
    {"pdfjs/bug1865341.pdf", Annotations},
    {"pdfjs/dates_save.pdf", Annotations},
    {"pdfjs/freetexts.pdf", Annotations},
    {"pdfjs/pr6531_2.pdf", Annotations},
    {"pdfminer/contrib/issue-1082-annotations.pdf", Annotations},
    {"qpdf/appearances-a.pdf", Annotations},
    {"qpdf/form-filled-by-acrobat.pdf", Annotations},
    {"qpdf/need-appearances.pdf", Annotations},
    {"pdfium/rotated_text_90.pdf", "rotated text is dropped with the engine's settings"},
    {"pdfjs/poppler-90-0-fuzzed.pdf",
     "a fuzzed content stream: its bytes are read on to the end, pdftotext stops at the damage"},
    {"pdfjs/sci-notation.pdf",
     "numbers are read without exponents, so text lands elsewhere; pdftotext drops text "
     "outside the page"},
};

void Add(TCharacters& Characters, const std::u16string& Text)
{
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        }
        // White space and control characters are layout, not text; pdftotext writes the
        // letters of a ligature where the font shows one glyph.
        static const std::map<char32_t, const char*> ligatures = {
            {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}};
        const auto ligature = ligatures.find(c);
        if (ligature != ligatures.end()) {
            for (const char* letter = ligature->second; *letter; ++letter) {
                ++Characters[char32_t(*letter)];
            }
        } else if (c > 0x20 && c != 0xA0 && c != 0xFEFF) {
            ++Characters[c];
        }
    }
}

std::u16string Unescape(const std::string& Xml)
{
    std::string text;
    for (std::size_t i = 0; i < Xml.size(); ++i) {
        if (Xml[i] == '&') {
            const auto end = Xml.find(';', i);
            const std::string entity = Xml.substr(i, end - i + 1);
            static const std::map<std::string, char> entities = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            const auto found = entities.find(entity);
            if (found != entities.end()) {
                text += found->second;
                i = end;
                continue;
            }
        }
        text += Xml[i];
    }
    return FromUtf8(text);
}

TPages Poppler(const fs::path& File)
{
    TPages pages;
    const TProgramResult run = RunProgram({"pdftotext", "-bbox", File.string(), "-"}, true);
    int page = 0;
    std::istringstream in(run.Out);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) {
            ++page;
            pages[page];
        }
        const auto open = line.find("<word ");
        if (open == std::string::npos) {
            continue;
        }
        const auto start = line.find('>', open) + 1;
        const auto end = line.rfind("</word>");
        Add(pages[page], Unescape(line.substr(start, end - start)));
    }
    return pages;
}

TPages Brisfen(const fs::path& File, bool& Opened)
{
    TPages pages;
    TPelmarPDFLibrary library;
    TPDFExtractorPelmar::SetExtractionOptions(library);
    const std::int32_t handle = library.DAOpenFileReadOnly(FromUtf8(File.string()), u"");
    Opened = handle != 0;
    if (!Opened) {
        return pages;
    }
    library.DASetTextExtractionWordGap(TPDFExtractorPelmar::WordGap);
    for (std::int32_t n = 1; n <= library.DAGetPageCount(handle); ++n) {
        TCharacters& characters = pages[n];
        const std::int32_t list =
            library.DAExtractPageTextBlocks(handle, library.DAFindPage(handle, n), 3);
        for (std::int32_t i = 1; i <= library.DAGetTextBlockCount(list); ++i) {
            Add(characters, library.DAGetTextBlockText(list, i));
        }
        library.DAReleaseTextBlocks(list);
    }
    return pages;
}

// The files the catalogue lists with simple fonts only.
std::vector<std::string> SimpleFontFiles(const fs::path& Catalog)
{
    std::vector<std::string> files;
    std::ifstream in(Catalog);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `pdf/", 0) != 0) {
            continue;
        }
        const auto fonts = line.find("fonts:");
        if (fonts == std::string::npos) {
            continue;
        }
        const std::string list = line.substr(fonts, line.find(';', fonts) - fonts);
        if (list.find("Type0") != std::string::npos || list.find("CIDFont") != std::string::npos) {
            continue;
        }
        files.push_back(line.substr(7, line.find('`', 7) - 7));
    }
    return files;
}

TEST(PdftotextAgreement, CharactersOfSimpleFontFiles)
{
    const fs::path corpus = fs::path(TALLOWBY_CORPUS_DIR);
    if (!fs::exists(corpus / "CATALOG.md")) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    if (RunProgram({"pdftotext", "-v"}).ExitCode != 0) {
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    }
    long long common = 0;
    long long ours = 0;
    long long theirs = 0;
    for (const std::string& name : SimpleFontFiles(corpus / "CATALOG.md")) {
        const fs::path file = corpus / "pdf" / name;
        bool opened = false;
        const TPages mine = Brisfen(file, opened);
        if (!opened) {
            continue; // a password or a file the reader refuses: nothing to compare
        }
        const TPages other = Poppler(file);
        long long fileCommon = 0;
        long long fileOurs = 0;
        long long fileTheirs = 0;
        for (const auto& [page, characters] : other) {
            for (const auto& [c, n] : characters) {
                fileTheirs += n;
                const auto found = mine.find(page);
                if (found != mine.end()) {
                    const auto mineCount = found->second.find(c);
                    fileCommon +=
                        std::min(n, mineCount == found->second.end() ? 0 : mineCount->second);
                }
            }
        }
        for (const auto& [page, characters] : mine) {
            for (const auto& [c, n] : characters) {
                fileOurs += n;
            }
        }
        const auto known = KnownDifferences.find(name);
        if (known == KnownDifferences.end()) {
            common += fileCommon;
            ours += fileOurs;
            theirs += fileTheirs;
        }
        std::printf("pdftotext: %s: %lld common, %lld ours, %lld theirs%s%s\n", name.c_str(),
                    fileCommon, fileOurs, fileTheirs, known == KnownDifferences.end() ? "" : ": ",
                    known == KnownDifferences.end() ? "" : known->second);
    }
    ASSERT_GT(ours + theirs, 0);
    const double precision = ours ? double(common) / double(ours) : 0;
    const double recall = theirs ? double(common) / double(theirs) : 0;
    const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    std::printf("pdftotext: precision %.4f, recall %.4f, F1 %.4f\n", precision, recall, f1);
    EXPECT_GE(f1, 0.98);
}

} // namespace
