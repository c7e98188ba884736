#pragma once
// The built-in text engine ("Brisfen"): the program's own PDF library opens the file
// read-only and hands out each page's text blocks with their corners; every usable block
// becomes a raw run.

#include "statement/PDFExtractor.h"

class TTamsel;

class TPDFExtractorPelmar : public TPDFExtractor
{
public:
    // A file that does not open gives no pages and no error; a password error asks for a
    // password ("PDF Password:"), once.
    void Parse(const String& fileName, TPageList& pages) override;

    // The extraction options the engine reads with; the word gap comes after the open.
    static void SetExtractionOptions(TTamsel& Library);
    static constexpr double WordGap = 0.2;

    // s without blanks, parentheses and hyphens.
    static String alphaonly(const String& s);
};
