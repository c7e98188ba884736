/*
 * Drives one page through the content interpreter for text. Render picks the page's box, sets the
 * live matrix from the page's rotation, resets the per-page counters and hands the page dictionary
 * to a fresh render context. GetPageContents gathers the page's streams, and StreamContent charges
 * each decoded byte to one per-page bound. GetPageContents restarts the problem bits, so it runs
 * before Render when both are used; SetPageContent feeds only the next Render.
 */
#include "pdf/text/Renderer.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/RenderContext.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::int32_t HandleBase = 0x58000000;
constexpr std::int32_t HandleIndexMask = 0x07FFFFFF;

} // namespace

TPDFRenderer::TPDFRenderer(TPDFFontCollection* FontCollection)
    : FFontCol(FontCollection), FOwnFunnel(std::make_unique<TPDFTextFunnel>()),
      FFunnel(FOwnFunnel.get())
{
    DefaultGDIPlusSettings(FGDIPlusSettings);
}

TPDFRenderer::~TPDFRenderer() = default;

void TPDFRenderer::SetFunnel(TPDFTextFunnel* Value)
{
    if (!FFunnel) {
        return;
    }
    // The owned funnel is destroyed here; Value is not owned and must outlive its use.
    FOwnFunnel.reset();
    FFunnel = Value;
}

void TPDFRenderer::SetPageContent(std::string Content)
{
    FPageContent = std::move(Content);
    FHasPageContent = true;
}

void TPDFRenderer::Render()
{
    FUseInitialState = false;
    PrepareFontCollection();
    FColorManager.FFixedGamma = FGDIPlusSettings.UseGammaCorrection;
    // A DPI of zero becomes 1; the text path below then sets 72.
    if (FDPI == 0) {
        FDPI = 1;
    }
    static constexpr const char* boxNames[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox",
                                               "ArtBox"};
    // These defaults stay when no usable box exists, as GetPageBox then leaves its outputs alone;
    // an FCropType outside 1 to 5 means the crop box.
    double left = 0, bottom = 0, right = 612, top = 792;
    const char* boxName = FCropType >= 1 && FCropType <= 5 ? boxNames[FCropType - 1] : "CropBox";
    GetPageBox(boxName, left, bottom, right, top);
    double mediaLeft = 0, mediaBottom = 0, mediaRight = 612, mediaTop = 792;
    GetPageBox("MediaBox", mediaLeft, mediaBottom, mediaRight, mediaTop);
    // The box is cut to the media box: a right edge of 700 on a media box up to 612 gives 612.
    right = std::min(right, mediaRight);
    top = std::min(top, mediaTop);
    CanvasMat = TPDFXForm();
    if (FDestination != rdTextFunnel) {
        FHasPageContent = false;
        return;
    }
    // Text is read as the page is shown: on a turned page, text drawn turned the other way
    // reads upright. An unturned page keeps its user space as it is.
    const auto* rotate = PDFCast<TPDFNumeric>(GetInheritedValue(FPageDict, "Rotate"));
    CanvasMat = PageDisplayXForm(rotate ? PageQuarterTurns(rotate->AsDouble()) : 0, mediaLeft,
                                 mediaBottom, mediaRight, mediaTop);
    FFunnel->Clear();
    FDPI = 72;
    // The rounded edge plus one: a right edge of 611.6 gives FMaxX 613.
    FMaxX = std::int32_t(ZarnRound(right)) + 1;
    FMaxY = std::int32_t(ZarnRound(top)) + 1;
    StartMatrix = CanvasMat;
    // Content handed over counts against the page's bound like content decoded here.
    FContentBytes = FHasPageContent ? FPageContent.size() : 0;
    // The counters restart so that ContentBytes, NestedContents and the rest describe this Render
    // alone.
    FNestedChain.clear();
    FNestedContents = 0;
    FAppearancesRead = 0;
    FDrawsImages = false;
    FShowsText = false;
    FShownTextBytes = 0;
    FInlineImageBudget = ReaderLimits::MaxInlineImageTrialBytes;
    SubRender(FPageDict, nullptr, std::string());
    FHasPageContent = false;
    FPageContent.clear();
}

void TPDFRenderer::SubRender(TPDFObject* Source, TPDFIndRef* ContainerIR,
                             const std::string& DirectContent)
{
    TPDFRenderContext context(*this, Source, ContainerIR, DirectContent);
    context.Run();
}

TPDFObject* TPDFRenderer::FindObject(TPDFIndRef* Ref)
{
    if (!Ref) {
        return nullptr;
    }
    // Without the hook the reference resolves through itself.
    return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj();
}

TPDFObject* TPDFRenderer::GetInheritedValue(TPDFDictionary* Dict, std::string_view Key)
{
    // A /Parent chain that comes back to a dictionary already seen ends the lookup.
    std::unordered_set<const TPDFDictionary*> seen;
    // A /Parent loop from A to B back to A stops when insert fails on A, returning nullptr.
    while (Dict && seen.insert(Dict).second) {
        TPDFObject* value = Dict->FindValueByKeyName(Key);
        if (auto* ref = PDFCast<TPDFIndRef>(value)) {
            value = FindObject(ref);
        }
        // A reference resolving to nothing counts as absent, and the search moves up to the
        // parent.
        if (value) {
            return value;
        }
        TPDFObject* parent = Dict->FindValueByKeyName("Parent");
        if (auto* ref = PDFCast<TPDFIndRef>(parent)) {
            parent = FindObject(ref);
        }
        Dict = PDFCast<TPDFDictionary>(parent);
    }
    return nullptr;
}

bool TPDFRenderer::GetPageBox(std::string_view BoxName, double& Left, double& Bottom, double& Right,
                              double& Top)
{
    // Fallbacks: CropBox to MediaBox; any other box but MediaBox to CropBox, then MediaBox.
    TPDFObject* a = GetInheritedValue(FPageDict, BoxName);
    if (!a) {
        if (BoxName == "CropBox") {
            a = GetInheritedValue(FPageDict, "MediaBox");
        } else if (BoxName != "MediaBox") {
            a = GetInheritedValue(FPageDict, "CropBox");
            if (!a) {
                a = GetInheritedValue(FPageDict, "MediaBox");
            }
        }
    }
    const auto* array = PDFCast<TPDFArray>(a);
    // A box of fewer than four numbers counts as absent.
    if (!array || !array->AllItemsNumeric() || array->GetCount() < 4) {
        return false;
    }
    const auto value = [&](int i) { return PDFCast<TPDFNumeric>(array->GetItem(i))->AsDouble(); };
    Left = value(0);
    Bottom = value(1);
    Right = value(2);
    Top = value(3);
    // Corners may come in either order: [612 792 0 0] becomes Left 0, Bottom 0, Right 612, Top
    // 792.
    if (Left > Right) {
        std::swap(Left, Right);
    }
    if (Bottom > Top) {
        std::swap(Bottom, Top);
    }
    return true;
}

std::string TPDFRenderer::StreamContent(TPDFStream* Stream, TPDFIndRef* Ref)
{
    // A page past its content bound decodes nothing more (a form invoked again and again).
    if (FContentBytes >= ReaderLimits::MaxPageContentBytes) {
        return {};
    }
    // Both hooks run only for a stream reached through a reference, decryption before decoding and
    // encryption after it.
    if (FOnDecrypt && Ref) {
        FOnDecrypt(Stream, Ref);
    }
    bool damaged = false;
    bool encodingDamaged = false;
    std::string data = Stream->GetDecodedStreamWithLookup(
        [this](TPDFIndRef* R) { return FindObject(R); }, &damaged, nullptr, &encodingDamaged);
    if (damaged) {
        NoteContentProblem(cpDamagedData);
    }
    if (encodingDamaged) {
        NoteContentProblem(cpDamagedEncoding);
    }
    if (FOnEncrypt && Ref) {
        FOnEncrypt(Stream, Ref);
    }
    // The check above keeps room positive: with 90 of 100 bytes used, a 30-byte stream is cut to
    // 10 and later calls decode nothing.
    const std::size_t room = ReaderLimits::MaxPageContentBytes - FContentBytes;
    if (data.size() > room) {
        data.resize(room);
    }
    FContentBytes += data.size();
    return data;
}

bool TPDFRenderer::StreamDamaged(TPDFStream* Stream, TPDFIndRef* Ref, bool checksumCounts)
{
    if (FOnDecrypt && Ref) {
        FOnDecrypt(Stream, Ref);
    }
    bool damaged = false;
    bool checksumWrong = false;
    // Encoding damage shares the damage flag; the decoded data itself is discarded.
    Stream->GetDecodedStreamWithLookup([this](TPDFIndRef* R) { return FindObject(R); }, &damaged,
                                       &checksumWrong, &damaged);
    if (FOnEncrypt && Ref) {
        FOnEncrypt(Stream, Ref);
    }
    return damaged || (checksumCounts && checksumWrong);
}

std::string TPDFRenderer::GetPageContents(TPDFDictionary* Page)
{
    FContentProblems = 0;
    if (!Page) {
        return {};
    }
    TPDFObject* c = Page->FindValueByKeyName("Contents");
    auto* ref = PDFCast<TPDFIndRef>(c);
    if (ref) {
        c = FindObject(ref);
    }
    if (auto* stream = PDFCast<TPDFStream>(c)) {
        return StreamContent(stream, ref);
    }
    std::string result;
    if (const auto* array = PDFCast<TPDFArray>(c)) {
        // Parts after the bound is reached are neither decoded nor flagged.
        for (int i = 0; i < array->GetCount() && FContentBytes < ReaderLimits::MaxPageContentBytes;
             ++i) {
            TPDFObject* item = array->GetItem(i);
            auto* itemRef = PDFCast<TPDFIndRef>(item);
            if (itemRef) {
                item = FindObject(itemRef);
            }
            if (auto* stream = PDFCast<TPDFStream>(item)) {
                result += StreamContent(stream, itemRef);
                // The space keeps a token ending one stream apart from the first token of the
                // next.
                result += ' ';
            } else {
                NoteContentProblem(cpNoContentStream);
            }
        }
    } else if (ref || (c && !PDFCast<TPDFNull>(c))) {
        // An absent or null /Contents is an empty page with no problem; a reference leading to
        // nothing, or any other kind of object, is flagged.
        NoteContentProblem(cpNoContentStream);
    }
    return result;
}

std::int32_t TPDFRenderer::IntCast(TPDFColorSpaceObject* Item)
{
    if (!Item) {
        return 0;
    }
    // The same object always gets the same handle: the first 0x58000000, the third 0x58000002.
    auto found = std::find(FIntCasts.begin(), FIntCasts.end(), Item);
    if (found == FIntCasts.end()) {
        // An index that would not fit the mask gives 0, the same as for null.
        if (std::int64_t(FIntCasts.size()) > HandleIndexMask) {
            return 0;
        }
        FIntCasts.push_back(Item);
        found = FIntCasts.end() - 1;
    }
    return HandleBase + std::int32_t(found - FIntCasts.begin());
}

TPDFColorSpaceObject* TPDFRenderer::IntUncast(std::int32_t Value) const
{
    // All base bits must be set; the index uses only the lower 27 bits, which the base leaves
    // clear, and an index past the list gives nullptr.
    if ((Value & HandleBase) != HandleBase) {
        return nullptr;
    }
    const std::size_t index = std::size_t(Value & HandleIndexMask);
    return index < FIntCasts.size() ? FIntCasts[index] : nullptr;
}

TPDFDoublePoint TPDFRenderer::Translate(const TPDFDoublePoint& P) const
{
    return TranslateUsing(P, CanvasMat);
}

TPDFDoublePoint TPDFRenderer::TranslateUsing(const TPDFDoublePoint& P, const TPDFXForm& M)
{
    TPDFDoublePoint result;
    DoPDFXForm(M, P, result);
    return result;
}
