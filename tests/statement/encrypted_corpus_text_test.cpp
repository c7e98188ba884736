// Every encrypted file of ../shared/corpus that qpdf opens with a password its catalogue
// lists opens with that password in both engines, and each engine gives the text pdftotext
// reads from qpdf's decrypted copy: for each page, the multiset of the characters that are not
// white space. The copy is the reference because pdftotext itself misreads two of the files'
// encryption dictionaries. Every file's figures are printed.

#include "PdftotextCharacters.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFExtractorPelmar.h"
#include "tests/pdf/reader/PdfCorpus.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace PdftotextCharacters;

// Files an engine reads otherwise than pdftotext or refuses, with the reason; each is printed
// with its figures and held to nothing else.
struct TKnownDifference
{
    const char* File;
    const char* Password; // nullptr: with every password
    bool PDFium;          // which engine
    const char* Why;
};
const char* const DamagedXRef =
    "its cross-reference data is damaged: the built-in reader does not rebuild it and refuses "
    "the file";
const char* const EmptyOwnerPassword =
    "PDFium refuses the empty owner password of a revision 5 or 6 file (it opens with its user "
    "password)";
const char* const AngledStamps =
    "a watermark and a stamp set at an angle, which the engines leave out of a statement's lines";
const TKnownDifference KnownDifferences[] = {
    {"pdf/pdfjs/encrypted-attachment.pdf", nullptr, false, DamagedXRef},
    {"pdf/pdfium/bug_644.pdf", nullptr, false, DamagedXRef},
    {"pdf/pdfjs/pr6531_2.pdf", "", true, EmptyOwnerPassword},
    {"pdf/pypdf/encryption/r5-user-password.pdf", "", true, EmptyOwnerPassword},
    {"pdf/pypdf/encryption/r6-user-password.pdf", "", true, EmptyOwnerPassword},
    {"pdf/pdfjs/issue17069.pdf", nullptr, false, AngledStamps},
    {"pdf/pdfjs/issue17069.pdf", nullptr, true, AngledStamps},
    {"pdf/pdfminer/nonfree/kampo.pdf", nullptr, false,
     "vertical text in a CID-keyed font without program: the engine gives the character "
     "collection's characters (U+3001), pdftotext their vertical forms (U+FE11)"},
    {"pdf/pdfminer/nonfree/kampo.pdf", nullptr, true,
     "vertical text in a CID-keyed font without program, of which PDFium gives next to "
     "nothing"},
};

const char* KnownDifference(const std::string& File, const std::string& Password, bool PDFium)
{
    for (const TKnownDifference& known : KnownDifferences) {
        if (File == known.File && PDFium == known.PDFium &&
            (!known.Password || Password == known.Password)) {
            return known.Why;
        }
    }
    return nullptr;
}

TPages EngineReading(TPDFExtractor& Engine, const fs::path& File, const std::string& Password,
                     bool& Opened)
{
    TFixedPasswordPrompt prompt(FromUtf8(Password));
    TScopedPasswordPrompt asking(&prompt);
    TPageList pages;
    TPages characters;
    try {
        Engine.Parse(FromUtf8(File.string()), pages);
        Opened = true;
    } catch (const std::exception&) {
        Opened = false;
    }
    for (const auto& page : pages) {
        TCharacters& onPage = characters[page->Number];
        for (const auto& run : page->Chars) {
            Add(onPage, run->Value());
        }
    }
    return characters;
}

TEST(EncryptedCorpus, BothEnginesOpenWithTheCataloguePasswordAndReadPdftotextsText)
{
    const fs::path corpus = TALLOWBY_CORPUS_DIR;
    if (const std::string why = Unavailable(corpus); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const bool pdfium = TPDFExtractorPDFium::LibraryAvailable();

    // Every file and password the catalogue lists, and qpdf's decrypted copy where qpdf opens
    // the file with that password.
    struct TCase
    {
        std::string File;
        std::string Password;
        fs::path Copy;
    };
    const fs::path work =
        fs::temp_directory_path() / ("tallowby-encrypted-corpus-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::vector<TCase> cases;
    std::vector<std::vector<std::string>> decrypt;
    for (const TProtected& entry : CatalogPasswords()) {
        for (const std::string& password : entry.Passwords) {
            const fs::path copy = work / (std::to_string(cases.size()) + ".pdf");
            cases.push_back({entry.File, password, copy});
            decrypt.push_back({"--decrypt", "--password=" + password,
                               (corpus / entry.File).string(), copy.string()});
        }
    }
    const std::vector<TQpdfResult> decrypted = RunQpdfAll(decrypt);
    std::erase_if(cases, [&](const TCase& c) {
        const int code = decrypted[std::size_t(&c - cases.data())].Code;
        return code != 0 && code != 3;
    });
    ASSERT_GT(cases.size(), 80u);

    // Each case five times over: pdftotext of the copy, then each engine on the file and on
    // the copy.
    constexpr std::size_t Readings = 5;
    const std::vector<std::string> texts =
        RunInWorkers(cases.size() * Readings, [&](std::size_t k) {
            const TCase& c = cases[k / Readings];
            const std::size_t reading = k % Readings;
            if (reading == 0) {
                return WritePages(Poppler(c.Copy, 0), true);
            }
            const bool builtIn = reading <= 2;
            const bool copy = reading % 2 == 0;
            if (!builtIn && !pdfium) {
                return WritePages({}, true);
            }
            TPDFExtractorPelmar brisfen;
            TPDFExtractorPDFium pdfiumEngine;
            TPDFExtractor& engine = builtIn ? static_cast<TPDFExtractor&>(brisfen) : pdfiumEngine;
            bool opened = false;
            const TPages pages = EngineReading(engine, copy ? c.Copy : corpus / c.File,
                                               copy ? std::string() : c.Password, opened);
            return WritePages(pages, opened);
        });
    fs::remove_all(work);

    const char* const engines[] = {"Brisfen", "PDFium"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        auto reading = [&](std::size_t Which, bool& Opened) {
            TPages pages;
            EXPECT_TRUE(ReadPages(texts[Readings * i + Which], pages, Opened)) << c.File;
            return pages;
        };
        bool ignored = false;
        const TPages theirs = reading(0, ignored);
        for (int e = 0; e < (pdfium ? 2 : 1); ++e) {
            bool opened = false;
            bool copyOpened = false;
            const TPages mine = reading(1 + 2 * e, opened);
            const TPages copy = reading(2 + 2 * e, copyOpened);
            const TAgreement a = Compare(mine, theirs);
            const char* known = KnownDifference(c.File, c.Password, e == 1);
            std::printf("encrypted: %s with \"%s\", %s: %s, %lld common, %lld ours, %lld "
                        "theirs, F1 %.4f%s%s\n",
                        c.File.c_str(), c.Password.c_str(), engines[e],
                        opened ? "opened" : "refused", a.Common, a.Ours, a.Theirs, a.F1(),
                        known ? ": " : "", known ? known : "");
            SCOPED_TRACE(std::string(engines[e]) + " on " + c.File + " with \"" + c.Password +
                         "\"");
            // Decrypted as qpdf decrypts it: the same text as from qpdf's copy.
            EXPECT_TRUE(!opened || (copyOpened && mine == copy));
            if (known) {
                continue;
            }
            EXPECT_TRUE(opened);
            EXPECT_GE(a.F1(), 0.98);
        }
    }
}

} // namespace
