// Text inside form XObjects, annotation appearances and around inline images, against
// poppler-utils' pdftotext -bbox: every corpus file whose catalogue line lists form XObjects,
// annotations or inline images, page by page, the multiset of the characters that are not
// white space, over the first pages of each file (enough for every kind of nested content,
// and quick). Each file's F1 score must be at least 0.98, except the differences below.

#include "PdftotextCharacters.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace PdftotextCharacters;

constexpr int Pages = 3;

// Files the two extractors read differently for a known reason, each printed with its own
// figure. By design: annotations are read through their appearance streams as the file
// holds them; pdftotext makes appearances of its own for fields without one or with
// /NeedAppearances, and leaves push buttons out.
const char* const NoAppearance =
    "an annotation without appearance stream: pdftotext makes one from its value, the engine "
    "shows no text for it";
const char* const NeedAppearances =
    "/NeedAppearances: pdftotext makes new field appearances from the values, the engine reads "
    "the appearance streams the file holds";
const std::map<std::string, const char*> KnownDifferences = {
    {"pdf/pdfjs/annotation-text-widget.pdf",
     "text fields whose text runs on below their clip: the engine leaves out the lines wholly "
     "outside it, as they are not shown; pdftotext keeps them"},
    {"pdf/pdfminer/contrib/issue-1082-annotations.pdf",
     "a magnifier annotation's enlarged copy of the text, clipped to its box: the engine leaves "
     "out the words wholly outside it, pdftotext keeps them"},
    {"pdf/pdfjs/annotation-tx.pdf", NoAppearance},
    {"pdf/pdfjs/bug1865341.pdf", NoAppearance},
    {"pdf/qpdf/need-appearances.pdf", NeedAppearances},
    {"pdf/sample-files/012-libreoffice-form/libreoffice-form.pdf", NeedAppearances},
    {"pdf/sample-files/010-pdflatex-forms/pdflatex-forms.pdf",
     "the caption of a push button's appearance, which pdftotext leaves out"},
    {"pdf/pdfium/bug_1591.pdf",
     "Type 3 glyphs without Unicode: the engine gives their codes, pdftotext private-use "
     "characters"},
    {"pdf/pdfjs/poppler-90-0-fuzzed.pdf",
     "a fuzzed content stream: its bytes are read on to the end, pdftotext stops at the damage"},
    {"pdf/pdfjs/TAMReview.pdf",
     "glyph names such as g483 without Unicode: the engine gives the codes, pdftotext reads the "
     "number as a character (U+01E3)"},
    {"pdf/pdfminer/nonfree/kampo.pdf",
     "vertical text in a CID-keyed font without program: the engine gives the character "
     "collection's characters (U+3001), pdftotext their vertical forms (U+FE11)"},
};

// Of the parser stress files.
bool NestedContent(const std::string& Line)
{
    return Line.rfind("| `pdf/", 0) == 0 && (Line.find("formXObj:") != std::string::npos ||
                                             Line.find("annots:") != std::string::npos ||
                                             Line.find("inline-image") != std::string::npos);
}

TEST(PdftotextContent, FormsAnnotationsAndInlineImagesPerFile)
{
    const fs::path corpus = fs::path(TALLOWBY_CORPUS_DIR);
    if (const std::string why = Unavailable(corpus); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::vector<TCatalogFile> files = CatalogFiles(corpus / "CATALOG.md", NestedContent);
    const TReadings readings = ReadAll(corpus, files, Pages);
    int compared = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].Name;
        if (!readings.Opened[i]) {
            continue; // a password or a file the reader refuses: nothing to compare
        }
        ++compared;
        const TAgreement a = Compare(readings.Mine[i], readings.Theirs[i]);
        const auto known = KnownDifferences.find(name);
        std::printf("pdftotext: %s: %lld common, %lld ours, %lld theirs, F1 %.4f%s%s\n",
                    name.c_str(), a.Common, a.Ours, a.Theirs, a.F1(),
                    known == KnownDifferences.end() ? "" : ": ",
                    known == KnownDifferences.end() ? "" : known->second);
        if (known == KnownDifferences.end()) {
            EXPECT_GE(a.F1(), 0.98) << name;
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
