/*
 * Exercises TTamsel's handle-based interface against temporary PDFs. Opening a file returns an
 * integer link handle, and the page-count, find-page and page-size queries take that handle plus a
 * page handle from DAFindPage. A failed open returns 0 and leaves an error code that LastErrorCode
 * reports once and then resets. Bad handles given to the queries just return 0 and leave that code
 * alone. The last test checks the extraction settings seen through DATextExtractOptions and the
 * scale that SetMeasurementUnits sets.
 */
#include "pdf/reader/Tamsel.h"

#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A fresh TTamsel hands out this value first, and each further successful open takes the next one,
// as the first test checks.
constexpr std::int32_t FirstHandle = 0x58000001;

// DAOpenFileReadOnly takes UTF-16 paths; std::filesystem does the conversion from the narrow test
// path.
std::u16string Wide(const std::string& Path)
{
    return std::filesystem::path(Path).u16string();
}

// The two pages have different sizes, 595 by 842 and 612 by 792, so width and height checks show
// which page a handle points to.
TTempPdf TwoPages()
{
    TTestPdf pdf;
    pdf.AddPage(595, 842);
    pdf.Text(72, 700, "first");
    pdf.AddPage(612, 792);
    pdf.Text(72, 700, "second");
    return pdf.WriteTemp("tamsel");
}

// A file that exists but cannot be opened for reading (even by root): a socket.
struct TSocketFile
{
    TSocketFile()
    {
        // The process id keeps parallel runs from sharing a path, and the unlink removes a socket
        // left by an earlier run, since bind fails when the path already exists.
        Path = (std::filesystem::temp_directory_path() /
                ("tamsel-socket-" + std::to_string(::getpid())))
                   .string();
        ::unlink(Path.c_str());
        Handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy writes no terminator; the zero-initialized address keeps the last byte zero, and a
        // path longer than sun_path is cut short.
        Path.copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(Handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~TSocketFile()
    {
        ::close(Handle);
        ::unlink(Path.c_str());
    }
    std::string Path;
    int Handle = -1;
};

TEST(Tamsel, OpensFilesAndHandsOutHandles)
{
    const TTempPdf file = TwoPages();
    TTamsel library;
    const std::int32_t first = library.DAOpenFileReadOnly(Wide(file.Path()), u"");
    EXPECT_EQ(first, FirstHandle);
    EXPECT_EQ(library.LastErrorCode(), 0);
    const std::int32_t again = library.DAOpenFileReadOnly(Wide(file.Path()), u"");
    EXPECT_EQ(again, FirstHandle + 1) << "the same file again is a new link";

    EXPECT_EQ(library.DAGetPageCount(first), 2);
    const std::int32_t page1 = library.DAFindPage(first, 1);
    const std::int32_t page2 = library.DAFindPage(first, 2);
    EXPECT_NE(page1, 0);
    EXPECT_EQ(library.DAGetPageWidth(first, page1), 595.0);
    EXPECT_EQ(library.DAGetPageHeight(first, page1), 842.0);
    EXPECT_EQ(library.DAGetPageWidth(first, page2), 612.0);
    // Page numbers are 1-based: 3 is past the end of this two-page file and 0 is below the start,
    // and both give the 0 handle.
    EXPECT_EQ(library.DAFindPage(first, 3), 0);
    EXPECT_EQ(library.DAFindPage(first, 0), 0);

    // The same page found twice may be two handles; both stay valid, also for the other link.
    const std::int32_t page1Again = library.DAFindPage(first, 1);
    EXPECT_NE(page1Again, page1);
    EXPECT_EQ(library.DAGetPageHeight(first, page1), 842.0);
    EXPECT_EQ(library.DAGetPageHeight(again, page1Again), 842.0);
}

TEST(Tamsel, BadHandlesGiveZero)
{
    const TTempPdf file = TwoPages();
    TTamsel library;
    const std::int32_t handle = library.DAOpenFileReadOnly(Wide(file.Path()), u"");
    const std::int32_t page = library.DAFindPage(handle, 1);
    // The list covers the null handle, the value just below the first handle, a page handle used
    // as a file handle, a handle never issued and a small unrelated number; each query must return
    // 0 for all of them.
    for (const std::int32_t bad : {0, 0x58000000, page, 0x58000999, 42}) {
        EXPECT_EQ(library.DAGetPageCount(bad), 0) << bad;
        EXPECT_EQ(library.DAFindPage(bad, 1), 0) << bad;
        EXPECT_EQ(library.DAGetPageWidth(bad, page), 0.0) << bad;
    }
    EXPECT_EQ(library.DAGetPageWidth(handle, handle), 0.0) << "a file handle is no page";
    EXPECT_EQ(library.DAGetPageWidth(handle, 0), 0.0);
    EXPECT_EQ(library.LastErrorCode(), 0) << "only opening sets the error code";
}

TEST(Tamsel, FailedOpensSetTheErrorCodeOnce)
{
    const TTempPdf text = WriteTempFile("just some text, no PDF\n", "tamsel", ".txt");
    const TSocketFile socket;
    const std::string sound = PdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    // Cutting at the first xref keeps the header and objects but drops the cross-reference table,
    // trailer and startxref, so only the structure check can reject this file.
    const TTempPdf damaged =
        WriteTempFile(sound.substr(0, sound.find("xref")) + "%%EOF\n", "tamsel");
    // A file whose trailer names the /Encrypt dictionary given.
    auto encrypted = [&](const std::string& Encrypt) {
        std::string bytes = PdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>", Encrypt});
        // 11 is the length of /Root 1 0 R, so the trailer's root entry is replaced by itself plus
        // a reference to object 3, the encryption dictionary.
        bytes.replace(bytes.find("/Root 1 0 R"), 11, "/Root 1 0 R /Encrypt 3 0 R");
        return WriteTempFile(bytes, "tamsel");
    };
    const TTempPdf v0 = encrypted("<< /Filter /Standard /V 0 >>");
    const TTempPdf other = encrypted("<< /Filter /Other /V 2 >>");
    const TTempPdf method =
        encrypted("<< /Filter /Standard /V 4 /R 4 /CF << /StdCF << /CFM /None >> >> /StmF /StdCF "
                  "/StrF /StdCF /O () /U () /P -4 >>");
    const TTempPdf publicKey = encrypted("<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 "
                                         "/V 4 /CF << /DefaultCryptFilter << /CFM /AESV2 "
                                         "/Recipients [<3082>] >> >> /StmF /DefaultCryptFilter "
                                         "/StrF /DefaultCryptFilter >>");
    const TTempPdf recipients = encrypted("<< /Filter /Other /V 0 /Recipients [<3082>] >>");
    const TTempPdf standard =
        encrypted("<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" + std::string(64, '1') +
                  "> /U <" + std::string(64, '2') + "> /P -4 >>");
    struct TCase
    {
        std::string Path;
        std::int32_t Code;
        const char* Why;
    };
    // Every row runs on the same library in turn, so a code left over from one row would show up
    // in the next row's check.
    const TCase cases[] = {
        {"/nonexistent/file.pdf", TTamsel::ErrorFileNotFound, "no such file"},
        {socket.Path, TTamsel::ErrorCouldNotOpen, "exists but cannot be opened"},
        {text.Path(), TTamsel::ErrorNotPDF, "no PDF header"},
        {damaged.Path(), TTamsel::ErrorBadStructure, "a header but no cross-reference data"},
        {standard.Path(), TTamsel::ErrorBadPassword, "the standard handler refuses the password"},
        {other.Path(), TTamsel::ErrorUnsupportedEncryption,
         "no password opens a filter other than Standard"},
        {method.Path(), TTamsel::ErrorUnsupportedEncryption,
         "nor a crypt filter method it does not know"},
        {v0.Path(), TTamsel::ErrorUnsupportedEncryption, "nor /V 0"},
        {publicKey.Path(), TTamsel::ErrorPublicKeySecurity, "certificates, not passwords"},
        {recipients.Path(), TTamsel::ErrorPublicKeySecurity, "recipients whatever the filter"},
    };
    TTamsel library;
    for (const TCase& c : cases) {
        EXPECT_EQ(library.DAOpenFileReadOnly(Wide(c.Path), u""), 0) << c.Why;
        // Reading the code returns it and resets it to 0, which the second read confirms.
        EXPECT_EQ(library.LastErrorCode(), c.Code) << c.Why;
        EXPECT_EQ(library.LastErrorCode(), 0) << c.Why;
    }
    // A successful open after a failed one leaves 0.
    const TTempPdf good = TwoPages();
    // A failed open comes first, so the 0 read after the good open shows that success also clears
    // a pending code.
    library.DAOpenFileReadOnly(u"/nonexistent/file.pdf", u"");
    EXPECT_NE(library.DAOpenFileReadOnly(Wide(good.Path()), u""), 0);
    EXPECT_EQ(library.LastErrorCode(), 0);
}

TEST(Tamsel, ExtractionOptionsAndUnits)
{
    TTamsel library;
    // This is a reference into the library's own options, so later setter calls show through it
    // without fetching again.
    const TZarnExtractionOptions& options = library.DATextExtractOptions();
    EXPECT_EQ(options.WordGap, 0.7);
    EXPECT_EQ(options.HorzScaleFactor, 5.0);
    EXPECT_EQ(options.VertScaleFactor, 8.0);
    // Option 15 accepts only 0 or 1. Value 2 and option ids 0 and 16 return 0 and leave the flag
    // untouched. Option 15 with 1 returns 1 and sets RemoveUnderscoreLines.
    EXPECT_EQ(library.DASetTextExtractionOptions(15, 2), 0);
    EXPECT_FALSE(options.RemoveUnderscoreLines);
    EXPECT_EQ(library.DASetTextExtractionOptions(16, 1), 0);
    EXPECT_EQ(library.DASetTextExtractionOptions(0, 1), 0);
    EXPECT_EQ(library.DASetTextExtractionOptions(15, 1), 1);
    EXPECT_TRUE(options.RemoveUnderscoreLines);

    // The built-in engine's settings.
    for (const int option : {1, 2, 3, 6, 7, 10, 11, 13}) {
        EXPECT_EQ(library.DASetTextExtractionOptions(option, 0), 1);
    }
    for (const int option : {8, 9, 12}) {
        EXPECT_EQ(library.DASetTextExtractionOptions(option, 1), 1);
    }
    // After these setter calls the flag checks below hold, and the word gap replaces the 0.7
    // default.
    EXPECT_EQ(library.DASetTextExtractionWordGap(0.2), 1);
    EXPECT_TRUE(options.IgnoreDuplicates && options.SplitOnDoubleSpace && options.IgnoreRotated);
    EXPECT_FALSE(options.IgnoreFont || options.IgnoreColor || options.OutputCMYK ||
                 options.SortBlocks || options.IgnoreDescenders);
    EXPECT_EQ(options.WordGap, 0.2);

    EXPECT_EQ(library.SetMeasurementUnits(1), 1);
    // Unit 1 scales points to millimetres at 25.4 mm per inch over 72 points per inch, so 72
    // points read as 25.4. SelectedDocument answers here although no file was opened.
    EXPECT_DOUBLE_EQ(library.SelectedDocument()->FScale, 25.4 / 72);
    EXPECT_EQ(library.SetMeasurementUnits(7), 1);
    // Unit 7 puts the scale back to 1, leaving values in points.
    EXPECT_EQ(library.SelectedDocument()->FScale, 1.0);
}

} // namespace
