#pragma once
// One-page PDF files written as object source, and the text blocks the façade extracts from
// their page with the built-in engine's settings: for the page text tests.

#include "pdf/text/TamselText.h"

#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

struct TBlock
{
    std::u16string Text;
    std::array<double, 8> Bounds;
};

using TTexts = std::vector<std::u16string>;

// A stream object with its /Length; Extra adds entries to its dictionary.
inline std::string Stream(const std::string& Data, const std::string& Extra = "")
{
    return "<< /Length " + std::to_string(Data.size()) + Extra + " >>\nstream\n" + Data +
           "\nendstream";
}

// A one-page file: objects 1 to 4 are the catalog, the page tree, the page and its content;
// Extra objects follow from number 5. The default font resource /F1 is object 5.
struct TOnePage
{
    std::string Content;
    std::string Resources = "<< /Font << /F1 5 0 R >> >>";
    std::vector<std::string> Extra = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                      "/Encoding /WinAnsiEncoding >>"};
    std::string PageEntries;
    // Added to the catalog's dictionary.
    std::string CatalogEntries;

    std::string Bytes() const
    {
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R" + CatalogEntries + " >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources " +
                Resources + PageEntries + " >>",
            Stream(Content)};
        objects.insert(objects.end(), Extra.begin(), Extra.end());
        return PdfFromObjects(objects);
    }
};

// The blocks of page 1 with the built-in engine's settings; Options 3 or 4.
inline std::vector<TBlock> Extract(const std::string& Bytes, int Options = 3)
{
    const TTempPdf file = WriteTempFile(Bytes);
    TPelmarPDFLibrary library;
    for (const auto& [id, value] : std::vector<std::pair<int, int>>{{8, 1}, {9, 1}, {12, 0}}) {
        library.DASetTextExtractionOptions(id, value);
    }
    const auto handle =
        library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
    EXPECT_NE(handle, 0);
    library.DASetTextExtractionWordGap(0.2);
    const auto page = library.DAFindPage(handle, 1);
    const auto list = library.DAExtractPageTextBlocks(handle, page, Options);
    std::vector<TBlock> blocks;
    for (int i = 1; i <= library.DAGetTextBlockCount(list); ++i) {
        TBlock b{library.DAGetTextBlockText(list, i), {}};
        for (int k = 0; k < 8; ++k) {
            b.Bounds[std::size_t(k)] = library.DAGetTextBlockBound(list, i, k + 1);
        }
        blocks.push_back(b);
    }
    library.DAReleaseTextBlocks(list);
    return blocks;
}

inline TTexts Texts(const std::vector<TBlock>& Blocks)
{
    TTexts result;
    for (const TBlock& b : Blocks) {
        result.push_back(b.Text);
    }
    return result;
}
