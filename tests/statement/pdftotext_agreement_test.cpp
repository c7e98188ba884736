// The built-in engine's text against an independent extractor (poppler-utils' pdftotext
// -bbox) over every file of ../shared/corpus/pdf and ../shared/corpus/statements that qpdf
// reads without repair: for each page, the multiset of the characters that are not white
// space. Over all those files together, less the known
// differences below, the F1 score must be at least 0.98; every file's figure is printed.

#include "PdftotextCharacters.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace PdftotextCharacters;

// Files whose text the two extractors read differently for a known reason; each is printed
// with its own figure and left out of the score. The reader takes an object for a stream only
// when its /Length is a number (a damaged file gives less text, as the reader does not search
// for the data's end), and it does not rebuild a damaged cross-reference table.
const char* const NoLength = "a stream without /Length, which the reader does not read as a stream";
const char* const OutsidePage = "text outside the page, which pdftotext drops";
const std::map<std::string, const char*> KnownDifferences = {
    {"pdf/pdfium/hello_world.pdf", NoLength},
    {"pdf/pdfium/bug_602650.pdf", NoLength},
    {"pdf/pdfium/control_characters.pdf", NoLength},
    {"pdf/pdfium/empty_xref.pdf", NoLength},
    {"pdf/pdfium/zero_length_stream.pdf", NoLength},
    {"pdf/pdfium/weblinks_across_lines.pdf", NoLength},
    {"pdf/pdfjs/issue1293r.pdf", NoLength},
    {"pdf/qpdf/bad-xref.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"pdf/qpdf/bad35.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"pdf/qpdf/xref-errors.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"pdf/pdfium/form_object_with_text.pdf", NoLength},
    {"pdf/pdfjs/TAMReview.pdf",
     "glyph names such as g483 without Unicode: the engine gives the codes, pdftotext reads the "
     "number as a character (U+01E3)"},
    {"pdf/pdfjs/standard_fonts.pdf",
     "ZapfDingbats read through StandardEncoding names and Symbol codes without a glyph: the "
     "engine gives letters and the codes, pdftotext the dingbats and nothing"},
    {"pdf/pdfjs/annotation-tx.pdf",
     "a field without appearance stream: pdftotext makes one from its value"},
    {"pdf/pdfjs/bug1865341.pdf",
     "a note without appearance stream: pdftotext makes one from its contents"},
    {"pdf/qpdf/need-appearances.pdf",
     "/NeedAppearances: pdftotext makes new field appearances from the values"},
    {"pdf/pdfium/rotated_text_90.pdf", "rotated text is dropped with the engine's settings"},
    {"pdf/pypdf/imagemagick-images.pdf", OutsidePage},
    {"pdf/sample-files/007-imagemagick-images/imagemagick-images.pdf", OutsidePage},
    {"pdf/pdfjs/issue19326.pdf", OutsidePage},
    {"pdf/qpdf/bad-encryption-length.pdf",
     "an /Encrypt dictionary with a wrong /Length: pdftotext opens nothing, the engine reads it"},
    {"pdf/qpdf/xref-compressed-in-compressed.pdf",
     "damaged: a misspelt \"endstream\" (pdftotext recovers that stream, the reader does not) "
     "and a page tree listing a page twice (the two read different pages there)"},
    {"pdf/pdfjs/issue20513.pdf",
     "text drawn four times a little apart: with the engine's settings overprinted copies stay, "
     "pdftotext keeps one"},
    {"pdf/pdfjs/poppler-90-0-fuzzed.pdf",
     "a fuzzed content stream: its bytes are read on to the end, pdftotext stops at the damage"},
    {"pdf/pdfjs/sci-notation.pdf",
     "numbers are read without exponents, so text lands elsewhere; pdftotext drops text "
     "outside the page"},
};

// Files qpdf reads without repair: a damaged file is read differently by every reader, as
// each repairs it in its own way.
bool ReadWithoutRepair(const fs::path& File)
{
    return RunProgram({"qpdf", "--check", File.string()}).ExitCode == 0;
}

TEST(PdftotextAgreement, CharactersOfSoundFiles)
{
    const fs::path corpus = fs::path(TALLOWBY_CORPUS_DIR);
    if (const std::string why = Unavailable(corpus); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (RunProgram({"qpdf", "--version"}).ExitCode != 0) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    std::vector<TCatalogFile> files =
        CatalogFiles(corpus / "CATALOG.md", [](const std::string&) { return true; });
    std::erase_if(files, [&](const TCatalogFile& File) { return !ReadWithoutRepair(corpus / File.Name); });
    const TReadings readings = ReadAll(corpus, files);
    TAgreement all;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].Name;
        if (!readings.Opened[i]) {
            continue; // a password or a file the reader refuses: nothing to compare
        }
        const TAgreement a = Compare(readings.Mine[i], readings.Theirs[i]);
        const auto known = KnownDifferences.find(name);
        if (known == KnownDifferences.end()) {
            all += a;
        }
        std::printf("pdftotext: %s: %lld common, %lld ours, %lld theirs, F1 %.4f%s%s\n",
                    name.c_str(), a.Common, a.Ours, a.Theirs, a.F1(), known == KnownDifferences.end() ? "" : ": ",
                    known == KnownDifferences.end() ? "" : known->second);
    }
    ASSERT_GT(all.Ours + all.Theirs, 0);
    std::printf("pdftotext: precision %.4f, recall %.4f, F1 %.4f\n", all.Precision(),
                all.Recall(), all.F1());
    EXPECT_GE(all.F1(), 0.98);
}

} // namespace
