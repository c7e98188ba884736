// Page text extraction: the document's page text driver and the façade's text-block
// operations. Both are declared with the reader (SmartPDFDocument.h, Tamsel.h) and defined
// here, so that the reader library does not depend on text extraction while its façade
// still offers the text of a page.

#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/SmartPDFDocument.h"
#include "pdf/reader/SmartPDFLink.h"
#include "pdf/reader/Tamsel.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/Renderer.h"
#include "pdf/text/TextList.h"

#include <new>

namespace {

void FreeTextList(TPDFTextList* List)
{
    std::default_delete<TPDFTextList>()(List);
}

bool HasAnnotations(TPDFRenderer& Renderer, TPDFDictionary* Page)
{
    TPDFObject* annots = Page->FindValueByKeyName("Annots");
    if (auto* ref = PDFCast<TPDFIndRef>(annots)) {
        annots = Renderer.FindObject(ref);
    }
    const auto* array = PDFCast<TPDFArray>(annots);
    return array && array->GetCount() > 0;
}

} // namespace

std::unique_ptr<TPDFTextList>
TSmartPDFDocument::GetPageTextList(TPDFIndRef* PageRef, std::int32_t Options,
                                   const TZarnExtractionOptions& ExtractOptions)
{
    const TZarnExtractionOptions options = ExtractOptions;
    TPDFDictionary* page = PageDictFromRef(PageRef);
    if (!page || (Options != 3 && Options != 4) || TextWorkSpent()) {
        return nullptr;
    }

    // The page has a collection of its own; the fonts analysed for earlier pages are reused
    // from the document's store until the store is full.
    if (!FFontStore || FFontStore->Full()) {
        FFontStore = std::make_shared<TPDFFontStore>();
    }
    TPDFFontCollection fonts(FFontStore);
    fonts.FInstallFonts = true;
    fonts.FUsingTextFunnel = true;
    fonts.FOnFindObject = [this](TPDFIndRef* Ref) { return DirectFindObject(Ref); };
    TPDFRenderer renderer(&fonts);
    renderer.FOnFindObject = [this](TPDFIndRef* Ref) { return DirectFindObject(Ref); };
    // The hooks leave the streams of a file without encryption alone.
    renderer.FOnDecrypt = [this](TPDFStream* Stream, TPDFIndRef* Ref) {
        RendererDecrypt(Stream, Ref);
    };
    renderer.FOnEncrypt = [this](TPDFStream* Stream, TPDFIndRef* Ref) {
        RendererEncrypt(Stream, Ref);
    };
    renderer.FDestination = rdTextFunnel;
    renderer.FPageDict = page;

    // The content is decoded once: the test for an empty page and the rendering share it.
    // A page without content still shows the text of its annotations (form fields filled in
    // on a blank page): only a page with neither gives no list.
    std::string content = renderer.GetPageContents(page);
    if (content.empty() && !HasAnnotations(renderer, page)) {
        return nullptr;
    }
    renderer.SetPageContent(std::move(content));

    TPDFTextFunnel& funnel = renderer.TextFunnel();
    funnel.FPageWidth = GetPageWidth(PageRef);
    funnel.FPageHeight = GetPageHeight(PageRef);
    funnel.FSplitWords = Options == 4;
    funnel.FWordGap = options.WordGap;
    funnel.FIgnoreFont = options.IgnoreFont;
    funnel.FIgnoreColor = options.IgnoreColor;
    funnel.FIgnoreBlocks = options.IgnoreBlocks;
    funnel.FSortBlocks = options.SortBlocks;
    funnel.FSplitOnDoubleSpace = options.SplitOnDoubleSpace;
    funnel.FTrimCharsOutsideArea = options.TrimCharsOutsideArea;
    funnel.FSpecialMatch = options.SpecialMatch;
    funnel.FIgnoreRotated = options.IgnoreRotated;
    funnel.FTrimWhitespace = options.TrimWhitespace;
    funnel.FOutputNonAscii = options.OutputNonAscii;
    funnel.FOutputCMYK = options.OutputCMYK;
    funnel.FIgnoreDescenders = options.IgnoreDescenders;
    funnel.FIgnoreOverlaps = options.IgnoreOverlaps;
    funnel.FIgnoreDuplicates = options.IgnoreDuplicates;
    funnel.FRemoveUnderscoreLines = options.RemoveUnderscoreLines;
    funnel.FHorzScaleFactor = options.HorzScaleFactor;
    funnel.FVertScaleFactor = options.VertScaleFactor;
    if (options.HasArea) {
        funnel.SetArea(options.AreaLeft, options.AreaTop, options.AreaWidth, options.AreaHeight);
    }

    renderer.Render();
    SpendTextWork(std::int64_t(renderer.ContentBytes()) +
                  ReaderLimits::NestedContentWork * renderer.NestedContents() +
                  (funnel.Comparisons() + renderer.InlineImageTrialBytes()) /
                      ReaderLimits::CheapStepsPerWork);
    return funnel.GetTextList();
}

std::int32_t TTamsel::DAExtractPageTextBlocks(std::int32_t FileHandle, std::int32_t PageRef,
                                              std::int32_t ExtractOptions)
{
    TSmartPDFLink* link = ValidFileHandle(FileHandle);
    TPDFIndRef* ref = ValidPageRef(link, PageRef);
    if (!ref) {
        return 0;
    }
    std::unique_ptr<TPDFTextList> list;
    try {
        list = link->Doc()->GetPageTextList(ref, ExtractOptions, DATextExtractOptions());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // A page the reader cannot get at (its content or resources) gives no text; the
        // other pages of the file are still read.
        PDFLibraryLog(std::string("Page text not read: ") + e.what());
        return 0;
    }
    if (!list) {
        if (link->Doc()->TextWorkSpent()) {
            FLastErrorCode = ErrorTextWorkSpent;
        }
        return 0;
    }
    return AddTextBlockList(TOwnedTextList(list.release(), FreeTextList));
}

std::int32_t TTamsel::DAGetTextBlockCount(std::int32_t TextBlockListID)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextCount() : 0;
}

std::u16string TTamsel::DAGetTextBlockText(std::int32_t TextBlockListID, std::int32_t Index)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextString(Index) : std::u16string();
}

double TTamsel::DAGetTextBlockBound(std::int32_t TextBlockListID, std::int32_t Index,
                                    std::int32_t BoundIndex)
{
    const TPDFTextList* list = ValidDATextBlockListID(TextBlockListID);
    return list ? list->TextBounds(Index, BoundIndex) : 0.0;
}

std::int32_t TTamsel::DAReleaseTextBlocks(std::int32_t TextBlockListID)
{
    return ReleaseTextBlockList(ValidDATextBlockListID(TextBlockListID)) ? 1 : 0;
}
