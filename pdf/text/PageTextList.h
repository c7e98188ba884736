#pragma once
// The page text driver: one page of an open document, from its page reference to its text
// blocks. Text extraction keeps what it learns about a document (the fonts analysed for
// earlier pages, the work spent on its pages) with the document, as its attached state.

#include <cstdint>
#include <memory>

class TPDFIndRef;
class TPDFTextList;
class TSmartPDFDocument;
struct TZarnExtractionOptions;

// The text blocks of a page (Options 3; 4 starts a block wherever a join would insert a
// space), or nullptr for no page, no content, another option or a document whose text work is
// spent. ContentProblems, when given, receives the kinds of the page's content that could not
// be read (TPDFContentProblem bits, Renderer.h): their text is missing from the list, or there
// is no list when nothing else was read.
std::unique_ptr<TPDFTextList> GetPageTextList(TSmartPDFDocument& Document, TPDFIndRef* PageRef,
                                              std::int32_t Options,
                                              const TZarnExtractionOptions& ExtractOptions,
                                              unsigned* ContentProblems = nullptr);

// What of a page's content cannot be read, found without reading its text (for an engine
// that reads the text itself): Problems are TPDFContentProblem bits (Renderer.h), DrawsImages
// whether it shows an image, ShowsText whether its content shows any text; Read is false when
// the page itself cannot be found.
struct TPageContentSurvey
{
    bool Read = false;
    unsigned Problems = 0;
    bool DrawsImages = false;
    bool ShowsText = false;
    // The bytes of the strings it shows: one or two a character.
    std::int64_t TextBytes = 0;
};
TPageContentSurvey SurveyPageContent(TSmartPDFDocument& Document, TPDFIndRef* PageRef);

// The work text extraction has spent on the document's pages is past its bound
// (ReaderLimits::MaxDocumentTextWork): no further page's text is read.
bool PageTextWorkSpent(const TSmartPDFDocument& Document);
// The bound of documents read from now on; tests lower it so that a small file reaches it. 0
// restores ReaderLimits::MaxDocumentTextWork.
void SetPageTextWorkBound(std::int64_t Bound);
