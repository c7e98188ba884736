#pragma once
// The PDF library's façade with page text: the reader's direct-access façade
// (pdf/reader/Tamsel.h) and the text-block operations, through which text leaves the library.
// A page's text blocks are handed out as a list under a handle of the same table; the façade
// keeps each list until it is released or the façade goes.

#include "pdf/reader/Tamsel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPDFTextList;

class TTamselText : public TTamsel
{
public:
    // Set by DAExtractPageTextBlocks (which leaves the code alone otherwise):
    // the document's text has taken all the work it may (ReaderLimits::MaxDocumentTextWork),
    // so no later page's text is read;
    static constexpr std::int32_t ErrorTextWorkSpent = 413;
    // some or all of the page's content cannot be read (a missing object, a stream whose data
    // cannot be found, an object that fails to parse): without a list nothing was read, with
    // one its text may be incomplete; DAGetPageTextProblem says why.
    static constexpr std::int32_t ErrorPageContentUnreadable = 422;

    TTamselText();
    ~TTamselText() override;

    using TTamsel::IntCast;
    std::int32_t IntCast(TPDFTextList* Obj);
    // A text-block list still held, else nullptr (a released list is never touched).
    TPDFTextList* ValidDATextBlockListID(std::int32_t TextBlockListID) const;

    // The page's text blocks with the façade's extraction options (ExtractOptions 3; 4 splits
    // words); the list's handle, or 0 for a bad handle, a page without content or a failure.
    std::int32_t DAExtractPageTextBlocks(std::int32_t FileHandle, std::int32_t PageRef,
                                         std::int32_t ExtractOptions);
    std::int32_t DAGetTextBlockCount(std::int32_t TextBlockListID);
    // Index counts from 1.
    std::u16string DAGetTextBlockText(std::int32_t TextBlockListID, std::int32_t Index);
    // BoundIndex 1 to 8: x1, y1 ... x4, y4 of the corners lower left, lower right, upper
    // right, upper left; -1.0 out of range, 0.0 for a bad handle.
    double DAGetTextBlockBound(std::int32_t TextBlockListID, std::int32_t Index,
                               std::int32_t BoundIndex);
    // The block's text size in points (its font's em on the page); 0.0 for a bad handle or an
    // index out of range.
    double DAGetTextBlockFontSize(std::int32_t TextBlockListID, std::int32_t Index);
    // The advance in points of the blanks the block's text ends with (its box reaches over
    // them); 0.0 for none, a bad handle or an index out of range.
    double DAGetTextBlockTrailingBlank(std::int32_t TextBlockListID, std::int32_t Index);
    // The same for the blanks the block's text begins with (its box begins before them).
    double DAGetTextBlockLeadingBlank(std::int32_t TextBlockListID, std::int32_t Index);
    // 1, or 0 for a bad handle; the handle designates nothing afterwards.
    std::int32_t DAReleaseTextBlocks(std::int32_t TextBlockListID);
    // Why the last DAExtractPageTextBlocks could not read all of its page's content (what it
    // set ErrorPageContentUnreadable for), as a phrase such as "a content stream is missing
    // or its data cannot be found"; several reasons are joined by "; ". Empty when it read
    // all of it.
    std::u16string DAGetPageTextProblem() const;
    // Reads the page's content for what of it cannot be read, without its text (for a caller
    // that reads the text elsewhere): 1, or 0 for a bad handle. Afterwards DAGetPageTextProblem
    // says what cannot be read (ErrorPageContentUnreadable is set when anything) and
    // DAPageDrawsImages whether the page shows an image, DAPageShowsText whether its content
    // shows text.
    std::int32_t DACheckPageContent(std::int32_t FileHandle, std::int32_t PageRef);
    bool DAPageDrawsImages() const { return FPageDrawsImages; }
    bool DAPageShowsText() const { return FPageShowsText; }
    // The bytes of the strings its content shows (one or two a character).
    std::int64_t DAPageTextBytes() const { return FPageTextBytes; }

private:
    // The advance in points of the blanks at the block's start (leading) or end.
    double BlankAdvance(std::int32_t TextBlockListID, std::int32_t Index, bool leading);

    std::vector<std::unique_ptr<TPDFTextList>> FTextBlockLists;
    unsigned FPageProblems = 0;
    bool FPageDrawsImages = false;
    bool FPageShowsText = false;
    std::int64_t FPageTextBytes = 0;
};

class TPelmarPDFLibrary1413 : public TTamselText
{
};

// The class the built-in statement engine creates.
class TPelmarPDFLibrary : public TPelmarPDFLibrary1413
{
};
