// The page text driver (PageTextList.h): a font collection, a renderer in text mode and its
// text funnel set up for one page, and the state text extraction keeps with each document.

#include "pdf/text/PageTextList.h"

#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/SmartPDFDocument.h"
#include "pdf/reader/Tamsel.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/Renderer.h"
#include "pdf/text/TextList.h"

#include <atomic>

namespace {

std::atomic<std::int64_t> GTextWorkBound{ReaderLimits::MaxDocumentTextWork};

// What text extraction keeps with one document.
class TPageTextState : public TSmartPDFDocumentState
{
public:
    TPageTextState() : FWorkBound(GTextWorkBound.load(std::memory_order_relaxed)) {}

    // Fonts analysed for earlier pages go when an object changes: a font's objects may be
    // among them.
    void ObjectChanged(std::int32_t ObjNum) override { FFontStore.reset(); }

    bool WorkSpent() const { return FWork > FWorkBound; }

    std::shared_ptr<TPDFFontStore> FFontStore;
    std::int64_t FWork = 0;
    std::int64_t FWorkBound;
};

TPageTextState& StateOf(TSmartPDFDocument& Document)
{
    auto* state = dynamic_cast<TPageTextState*>(Document.AttachedState());
    if (!state) {
        auto made = std::make_unique<TPageTextState>();
        state = made.get();
        Document.AttachState(std::move(made));
    }
    return *state;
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

// A renderer in text mode for the page, finding and decrypting the document's objects.
void PrepareRenderer(TPDFRenderer& Renderer, TSmartPDFDocument& Document, TPDFDictionary* Page)
{
    Renderer.FOnFindObject = [&Document](TPDFIndRef* Ref) {
        return Document.DirectFindObject(Ref);
    };
    // The hooks leave the streams of a file without encryption alone.
    Renderer.FOnDecrypt = [&Document](TPDFStream* Stream, TPDFIndRef* Ref) {
        Document.RendererDecrypt(Stream, Ref);
    };
    Renderer.FOnEncrypt = [&Document](TPDFStream* Stream, TPDFIndRef* Ref) {
        Document.RendererEncrypt(Stream, Ref);
    };
    Renderer.FDestination = rdTextFunnel;
    Renderer.FPageDict = Page;
    // Layers the document hides when it opens are hidden text.
    Renderer.SetDefaultGroupStates(Document.RootDict());
}

} // namespace

std::unique_ptr<TPDFTextList> GetPageTextList(TSmartPDFDocument& Document, TPDFIndRef* PageRef,
                                              std::int32_t Options,
                                              const TZarnExtractionOptions& ExtractOptions,
                                              unsigned* ContentProblems)
{
    if (ContentProblems) {
        *ContentProblems = 0;
    }
    const TZarnExtractionOptions options = ExtractOptions;
    TPDFDictionary* page = Document.PageDictFromRef(PageRef);
    TPageTextState& state = StateOf(Document);
    if (!page || (Options != 3 && Options != 4) || state.WorkSpent()) {
        return nullptr;
    }

    // The page has a collection of its own; the fonts analysed for earlier pages are reused
    // from the document's store until the store is full.
    if (!state.FFontStore || state.FFontStore->Full()) {
        state.FFontStore = std::make_shared<TPDFFontStore>();
    }
    TPDFFontCollection fonts(state.FFontStore);
    fonts.FInstallFonts = true;
    fonts.FUsingTextFunnel = true;
    fonts.FOnFindObject = [&Document](TPDFIndRef* Ref) { return Document.DirectFindObject(Ref); };
    TPDFRenderer renderer(&fonts);
    PrepareRenderer(renderer, Document, page);

    // The content is decoded once: the test for an empty page and the rendering share it.
    // A page without content still shows the text of its annotations (form fields filled in
    // on a blank page): only a page with neither gives no list.
    std::string content = renderer.GetPageContents(page);
    if (ContentProblems) {
        *ContentProblems = renderer.ContentProblems();
    }
    if (content.empty() && !HasAnnotations(renderer, page)) {
        return nullptr;
    }
    renderer.SetPageContent(std::move(content));

    TPDFTextFunnel& funnel = renderer.TextFunnel();
    // The page as it is shown: a quarter turn swaps its sides.
    const bool sideways = Document.GetPageRotation(PageRef) % 180 != 0;
    funnel.FPageWidth = sideways ? Document.GetPageHeight(PageRef) : Document.GetPageWidth(PageRef);
    funnel.FPageHeight =
        sideways ? Document.GetPageWidth(PageRef) : Document.GetPageHeight(PageRef);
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
    if (funnel.Crowded()) {
        renderer.NoteContentProblem(cpTooCrowded);
    }
    if (ContentProblems) {
        *ContentProblems = renderer.ContentProblems();
    }
    state.FWork +=
        std::int64_t(renderer.ContentBytes()) + fonts.FGlyphTextsRead +
        ReaderLimits::NestedContentWork * renderer.NestedContents() +
        (funnel.Comparisons() + renderer.InlineImageTrialBytes()) / ReaderLimits::CheapStepsPerWork;
    return funnel.TakeTextList();
}

bool PageTextWorkSpent(const TSmartPDFDocument& Document)
{
    const auto* state = dynamic_cast<const TPageTextState*>(Document.AttachedState());
    return state && state->WorkSpent();
}

void SetPageTextWorkBound(std::int64_t Bound)
{
    GTextWorkBound.store(Bound > 0 ? Bound : ReaderLimits::MaxDocumentTextWork,
                         std::memory_order_relaxed);
}

TPageContentSurvey SurveyPageContent(TSmartPDFDocument& Document, TPDFIndRef* PageRef)
{
    TPageContentSurvey survey;
    TPDFDictionary* page = Document.PageDictFromRef(PageRef);
    if (!page) {
        return survey;
    }
    survey.Read = true;
    // Without a font collection the content is interpreted as for its text (forms,
    // appearances, resources), but no font is analysed and no glyph decoded.
    TPDFRenderer renderer(nullptr);
    PrepareRenderer(renderer, Document, page);
    std::string content = renderer.GetPageContents(page);
    if (!content.empty() || HasAnnotations(renderer, page)) {
        renderer.SetPageContent(std::move(content));
        renderer.Render();
    }
    survey.Problems = renderer.ContentProblems();
    survey.DrawsImages = renderer.DrawsImages();
    survey.ShowsText = renderer.ShowsText();
    survey.TextBytes = renderer.ShownTextBytes();
    return survey;
}
