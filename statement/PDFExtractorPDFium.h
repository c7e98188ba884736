#pragma once
// The default text engine: PDFium, loaded at run time from the program's own folder. One raw
// run per PDFium text rectangle; runs that hold blanks are split again where their
// characters leave a gap wider than the run's height (two table cells in one rectangle).

#include "statement/PDFExtractor.h"

#include <string>
#include <vector>

class TPDFExtractorPDFium : public TPDFExtractor
{
public:
    // A missing file, a folder or anything but a regular file raises EPdfError naming it. A
    // document that does not open raises EPdfError with PDFium's reason; only a password
    // error asks for a password ("PDF Password:"), once.
    void Parse(const String& fileName, TPageList& pages) override;

    // Points to 1/300 inch. The shortened decimal (not 300/72) is what statements were tuned
    // against: whole-inch positions land one unit short.
    static constexpr long double k = 4.1666666L;
    // A position in points as 1/300 inch, truncated toward zero.
    static int Position(double points);
    // A page size in points as 1/300 inch, rounded half to even.
    static int PageSize(double points);
    // The extent of a range in points as 1/300 inch, inclusive of both ends: never below 1.
    static int Extent(double from, double to);

    // Where the library is loaded from: libpdfium.so beside the running program.
    static std::string DefaultLibraryPath();
    // Loads another absolute path instead (tests use it to simulate a missing library);
    // an empty path restores the default. Has no effect once a library has been loaded.
    static void SetLibraryPath(const std::string& absolutePath);
    // Rectangle texts and character lookups come from the page's characters read once (the
    // default) or, switched off, from PDFium's own calls, which walk the whole page each time.
    // Both give the same runs; tests compare the two.
    static void SetCharacterTable(bool use);

    // The work a document's pages may take together (objects and characters); tests lower it
    // so that a small file reaches it. 0 restores the default.
    static void SetDocumentWorkBound(long long work);

    // Whether the library loads (it is loaded on first use and kept for the process).
    static bool LibraryAvailable();

private:
    // PDFium reads past damage without a word: an object that does not parse, a font whose
    // dictionary cannot be read, compressed content damaged partway cost their text, or show
    // it in another font. The built-in reader looks at the content of the pages PDFium read,
    // without reading their text, and what it cannot read is said with the page. A damaged
    // index (cross-reference data) is said where the built-in reader finds it damaged or
    // cannot read it, with whether PDFium rebuilt it (rebuilt).
    // characterPages tells by page number whether PDFium found any character on the page.
    void NoteDamage(const String& fileName, String password, const TPageList& pages,
                    const std::vector<bool>& characterPages, bool rebuilt);
};
