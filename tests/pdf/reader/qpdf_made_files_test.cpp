// Files that qpdf writes on purpose, one for each road through the reader: object streams,
// linearization, the standard security handler at every revision, damaged tables; qpdf also
// says what the decrypted and decoded content must be.

#include "pdf/reader/SmartPDFLink.h"
#include "pdf/reader/Tamsel.h"
#include "support/Program.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Converts the narrow path to UTF-16 for the reader's wide-character interface.
std::u16string Wide(const std::string& Path)
{
    return std::filesystem::path(Path).u16string();
}

// Each page's width is 600 plus its number (601, 602, 603), so a width check tells the pages
// apart; the text names the page too.
TTestPdf ThreePages()
{
    TTestPdf pdf;
    for (int k = 1; k <= 3; ++k) {
        pdf.AddPage(600 + k, 800);
        pdf.Text(72, 700, "Page " + std::to_string(k) + " opening balance 1,234.56");
        pdf.Text(72, 680, "01/02/2019 Coffee shop 4.50");
    }
    return pdf;
}

// qpdf's copy of In with the given options; empty when qpdf failed or is missing.
TTempPdf QpdfCopy(const std::string& In, const std::vector<std::string>& Options)
{
    // The output file is created first so that its path can be given to qpdf.
    TTempPdf out = WriteTempFile("", "qpdf-made");
    std::vector<std::string> arguments = {"qpdf"};
    arguments.insert(arguments.end(), Options.begin(), Options.end());
    arguments.push_back(In);
    arguments.push_back(out.Path());
    const int code = RunProgram(arguments).ExitCode;
    // qpdf exits with 3 when it succeeded with warnings, so 0 and 3 both keep the copy; any other
    // code returns an empty TTempPdf.
    return code == 0 || code == 3 ? std::move(out) : TTempPdf();
}

// Every page is found with its size; the middle page's contents through our document equal
// what qpdf decrypts and decodes for its stream.
void ExpectContentsLikeQpdf(const std::string& Path, const std::u16string& Password,
                            const std::string& QpdfPassword, const std::string& Why)
{
    TSmartPDFLink link(Wide(Path), true, Password);
    ASSERT_TRUE(link.Okay()) << Why;
    TSmartPDFDocument& doc = *link.Doc();
    ASSERT_EQ(doc.PageCount(), 3) << Why;
    for (int page = 1; page <= 3; ++page) {
        TPDFIndRef* ref = doc.FindPage(page);
        ASSERT_NE(ref, nullptr) << Why << " page " << page;
        EXPECT_EQ(doc.GetPageWidth(ref), 600 + page) << Why;
        // Only page 2's contents are compared with qpdf; pages 1 and 3 are checked for their width
        // alone.
        if (page != 2) {
            continue;
        }
        // Contents must be a single indirect reference here; its object number is what qpdf is
        // asked to show.
        const auto* contents =
            PDFCast<TPDFIndRef>(doc.PageDictFromRef(ref)->FindValueByKeyName("Contents"));
        ASSERT_NE(contents, nullptr) << Why;
        // --filtered-stream-data makes qpdf print the stream after decrypting and decoding it.
        const TProgramResult shown = RunProgram(
            {"qpdf", "--password=" + QpdfPassword,
             "--show-object=" + std::to_string(contents->ObjNum), "--filtered-stream-data", Path},
            true);
        ASSERT_EQ(shown.ExitCode, 0) << Why;
        const std::string& expected = shown.Out;
        EXPECT_EQ(doc.GetPageContents(ref), expected) << Why << " page " << page;
        // The decoded text must name the page, so both sides cannot agree on empty or wrong data.
        EXPECT_NE(expected.find("Page " + std::to_string(page)), std::string::npos) << Why;
    }
}

class QpdfMadeFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, so every test of the fixture is skipped when
        // qpdf is missing.
        if (!QpdfAvailable()) {
            GTEST_SKIP() << "qpdf is not installed";
        }
        // Plain is the unencrypted three-page source that every test copies.
        Plain = ThreePages().WriteTemp("qpdf-plain");
    }
    TTempPdf Plain;
};

TEST_F(QpdfMadeFiles, ObjectStreamsAndLinearizedFiles)
{
    const std::vector<std::vector<std::string>> variants = {
        {"--object-streams=generate"},
        {"--linearize"},
        {"--linearize", "--object-streams=generate"},
        {"--object-streams=generate", "--compress-streams=n"},
    };
    for (const auto& options : variants) {
        const TTempPdf copy = QpdfCopy(Plain.Path(), options);
        ASSERT_FALSE(copy.Empty()) << options[0];
        // An empty password on both sides, as these copies are not encrypted.
        ExpectContentsLikeQpdf(copy.Path(), u"", "", options.back());
    }
}

TEST_F(QpdfMadeFiles, EncryptionAtEveryRevision)
{
    struct TCase
    {
        std::vector<std::string> Options;
        const char* Why;
        bool AlsoObjectStreams; // object streams decrypt on a road of their own
    };
    const TCase cases[] = {
        {{"40"}, "revision 2, RC4 40-bit", false},
        {{"128", "--use-aes=n"}, "revision 3, RC4 128-bit", true},
        {{"128", "--use-aes=n", "--force-V4"}, "revision 4, RC4 crypt filter", false},
        {{"128", "--use-aes=y"}, "revision 4, AES-128", true},
        {{"128", "--use-aes=y", "--cleartext-metadata"}, "revision 4, metadata clear", false},
        {{"256", "--force-R5"}, "revision 5, AES-256", false},
        {{"256"}, "revision 6, AES-256", true},
    };
    for (const TCase& c : cases) {
        for (const bool objectStreams : {false, true}) {
            // Object-stream variants run only for cases flagged AlsoObjectStreams.
            if (objectStreams && !c.AlsoObjectStreams) {
                continue;
            }
            // --allow-weak-crypto lets qpdf write RC4 and the older revisions; the user password
            // is "user", the owner password is "owner", and "--" ends the encryption options.
            std::vector<std::string> options = {"--allow-weak-crypto", "--encrypt", "user",
                                                "owner"};
            options.insert(options.end(), c.Options.begin(), c.Options.end());
            options.push_back("--");
            if (objectStreams) {
                options.push_back("--object-streams=generate");
            }
            const std::string why = std::string(c.Why) + (objectStreams ? ", object streams" : "");
            const TTempPdf copy = QpdfCopy(Plain.Path(), options);
            ASSERT_FALSE(copy.Empty()) << why;

            TTamsel library;
            // An empty or wrongly cased password must give handle 0 with error code 404.
            for (const char16_t* wrong : {u"", u"User"}) {
                EXPECT_EQ(library.DAOpenFileReadOnly(Wide(copy.Path()), wrong), 0) << why;
                EXPECT_EQ(library.LastErrorCode(), 404) << why;
            }
            // Both passwords must open the file and yield the same decoded contents as qpdf.
            ExpectContentsLikeQpdf(copy.Path(), u"user", "user", why + ", user password");
            ExpectContentsLikeQpdf(copy.Path(), u"owner", "owner", why + ", owner password");
        }
    }
}

TEST_F(QpdfMadeFiles, OwnerPasswordOnlyOpensWithoutOne)
{
    // An empty user password with the owner password "owner" at 256 bits: the file must open with
    // no password.
    const TTempPdf copy = QpdfCopy(Plain.Path(), {"--encrypt", "", "owner", "256", "--"});
    ASSERT_FALSE(copy.Empty());
    ExpectContentsLikeQpdf(copy.Path(), u"", "", "empty user password");
}

TEST_F(QpdfMadeFiles, DamagedTables)
{
    const std::string bytes = ThreePages().Bytes();
    // The + 1 skips the leading newline, so xref is where the keyword starts.
    const auto xref = bytes.rfind("\nxref\n") + 1;
    // Skips the "xref" line and the subsection header line, landing on the first entry.
    const auto table = bytes.find('\n', bytes.find('\n', xref) + 1) + 1;

    // Every offset three bytes too far: the text cut still finds each object.
    std::string shifted = bytes;
    // Steps 20 bytes an entry until the trailer keyword; byte 17 is the type letter, and only 'n'
    // entries get their ten-digit offset raised by 3 and zero-padded back to ten digits, e.g.
    // 0000000015 becomes 0000000018.
    for (std::size_t at = table; shifted.compare(at, 7, "trailer") != 0; at += 20) {
        if (shifted[at + 17] == 'n') {
            const std::string offset = std::to_string(std::stoll(shifted.substr(at, 10)) + 3);
            shifted.replace(at, 10, std::string(10 - offset.size(), '0') + offset);
        }
    }
    const TTempPdf shiftedFile = WriteTempFile(shifted, "qpdf-damaged");
    TTamsel library;
    const std::int32_t handle = library.DAOpenFileReadOnly(Wide(shiftedFile.Path()), u"");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(library.DAGetPageCount(handle), 3);
    // A width of 603 shows page 3 was still found after the shift.
    EXPECT_EQ(library.DAGetPageWidth(handle, library.DAFindPage(handle, 3)), 603.0);

    // No table where startxref points: qpdf rebuilds it, this reader refuses the file.
    std::string broken = bytes;
    // Overwrites the keyword with the same number of bytes, so no other offset moves.
    broken.replace(xref, 4, "xxxx");
    const TTempPdf brokenFile = WriteTempFile(broken, "qpdf-damaged");
    EXPECT_EQ(RunProgram({"qpdf", "--show-npages", brokenFile.Path()}).ExitCode, 3)
        << "qpdf repairs with warnings";
    // This reader refuses the file, giving handle 0 with error code 409.
    EXPECT_EQ(library.DAOpenFileReadOnly(Wide(brokenFile.Path()), u""), 0);
    EXPECT_EQ(library.LastErrorCode(), 409);
}

} // namespace
