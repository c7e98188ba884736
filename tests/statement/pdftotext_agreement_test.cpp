// The built-in engine's text against an independent extractor (poppler-utils' pdftotext
// -bbox) over every file of ../shared/corpus/pdf and ../shared/corpus/statements that qpdf
// reads without repair: for each page, the multiset of the characters that are not white
// space. The mean of the files' F1 scores, less the known differences below, must be at
// least 0.98; every file's figure is printed.

#include "PdftotextCharacters.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace PdftotextCharacters;

// Files whose text the two extractors read differently by design; each is printed with its
// own figure and left out of the score.
const char* const OutsidePage = "text outside the page, which pdftotext drops";
const char* const NeedAppearances =
    "/NeedAppearances: pdftotext makes new field appearances from the values, the engine reads "
    "the appearance streams the file holds";
const std::map<std::string, const char*> KnownDifferences = {
    {"pdf/qpdf/bad-xref.pdf", "a damaged cross-reference table the reader does not rebuild"},
    {"pdf/pdfjs/TAMReview.pdf",
     "glyph names such as g483 without Unicode: the engine gives the codes, pdftotext reads the "
     "number as a character (U+01E3)"},
    {"pdf/pdfium/bug_1591.pdf",
     "Type 3 glyphs without Unicode: the engine gives their codes, pdftotext private-use "
     "characters"},
    {"pdf/pdfminer/contrib/issue-791-non-unicode-cmap.pdf",
     "a CIDFontType2 without ToUnicode: the engine reads its glyphs through the program's own "
     "cmap, pdftotext gives the glyph ids as characters"},
    {"pdf/pdfminer/nonfree/kampo.pdf",
     "vertical text in a CID-keyed font without program: the engine gives the character "
     "collection's characters (U+3001), pdftotext their vertical forms (U+FE11)"},
    {"pdf/pdfjs/standard_fonts.pdf",
     "ZapfDingbats read through StandardEncoding names and Symbol codes without a glyph: the "
     "engine gives letters and the codes, pdftotext the dingbats and nothing"},
    {"pdf/pdfjs/annotation-tx.pdf",
     "a field without appearance stream: pdftotext makes one from its value"},
    {"pdf/pdfjs/bug1865341.pdf",
     "a note without appearance stream: pdftotext makes one from its contents"},
    {"pdf/qpdf/need-appearances.pdf", NeedAppearances},
    {"pdf/sample-files/012-libreoffice-form/libreoffice-form.pdf", NeedAppearances},
    {"pdf/sample-files/010-pdflatex-forms/pdflatex-forms.pdf",
     "the caption of a push button's appearance, which pdftotext leaves out"},
    {"pdf/pdfjs/bug946506.pdf",
     "text turned inside a round clipping path: the engine hides only text wholly outside the "
     "path's bounding box, pdftotext each glyph outside the path"},
    {"pdf/pdfjs/annotation-text-widget.pdf",
     "text fields whose text runs on below their clip: the engine leaves out the lines wholly "
     "outside it, as they are not shown; pdftotext keeps them"},
    {"pdf/pypdf/imagemagick-images.pdf", OutsidePage},
    {"pdf/sample-files/007-imagemagick-images/imagemagick-images.pdf", OutsidePage},
    {"pdf/pdfjs/issue19326.pdf", OutsidePage},
    {"pdf/qpdf/bad-encryption-length.pdf",
     "an /Encrypt dictionary with a wrong /Length: pdftotext opens nothing, the engine reads it"},
    {"pdf/pdfjs/issue20513.pdf",
     "copies of a word drawn a little apart in other pieces (\"One-Stop\" over \"On\", \"S\", "
     "\"top\"): the engine drops a copy only where it repeats a block's text at its place, "
     "pdftotext each overlapping glyph"},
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
    std::erase_if(files,
                  [&](const TCatalogFile& File) { return !ReadWithoutRepair(corpus / File.Name); });
    const TReadings readings = ReadAll(corpus, files);
    TAgreement all;
    double sumOfF1 = 0;
    int compared = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].Name;
        if (!readings.Opened[i]) {
            continue; // a password or a file the reader refuses: nothing to compare
        }
        const TAgreement a = Compare(readings.Mine[i], readings.Theirs[i]);
        const auto known = KnownDifferences.find(name);
        if (known == KnownDifferences.end()) {
            all += a;
            sumOfF1 += a.F1();
            ++compared;
        }
        std::printf("pdftotext: %s: %lld common, %lld ours, %lld theirs, F1 %.4f%s%s\n",
                    name.c_str(), a.Common, a.Ours, a.Theirs, a.F1(),
                    known == KnownDifferences.end() ? "" : ": ",
                    known == KnownDifferences.end() ? "" : known->second);
    }
    ASSERT_GT(compared, 0);
    const double meanF1 = sumOfF1 / compared;
    std::printf("pdftotext: %d files, mean F1 %.4f; all characters together: precision %.4f, "
                "recall %.4f, F1 %.4f\n",
                compared, meanF1, all.Precision(), all.Recall(), all.F1());
    EXPECT_GE(meanF1, 0.98);
}

} // namespace
