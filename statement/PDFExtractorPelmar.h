#pragma once
// The built-in text engine ("Brisfen"): the program's own PDF library opens the file
// read-only and hands out each page's text blocks with their corners; every usable block
// becomes a raw run.

#include "statement/PDFExtractor.h"

#include <cstdint>

class TTamsel;

class TPDFExtractorPelmar : public TPDFExtractor
{
public:
    // A missing file, a folder or anything but a regular file raises EPdfError naming it. A
    // document that does not open raises EPdfError saying why (OpenErrorMessage); only a
    // password error asks for a password ("PDF Password:"), once. So does a document whose
    // pages' content cannot be read, wholly or in part, or that has no page that can be found.
    void Parse(const String& fileName, TPageList& pages) override;

    // What a failed open of the library (its LastErrorCode) means, for the user.
    static String OpenErrorMessage(std::int32_t errorCode);

    // The extraction options the engine reads with; the word gap comes after the open.
    static void SetExtractionOptions(TTamsel& Library);
    static constexpr double WordGap = 0.2;

    // s without blanks, parentheses and hyphens.
    static String alphaonly(const String& s);
};
