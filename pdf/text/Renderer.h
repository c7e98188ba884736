#pragma once
// The renderer: runs a page's content through the content-stream interpreter. Of its
// destinations this program uses one, the text funnel, in which nothing is painted and every
// shown string goes with its geometry to the funnel; the painting destinations are left out.

#include "pdf/reader/GDIPlusSettings.h"
#include "pdf/reader/PDFMatrix.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/ColorManagement.h"
#include "pdf/text/GraphicsState.h"
#include "pdf/text/TextFunnel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TPDFFontCollection;
class TPDFRenderContext;

enum TPDFRenderDest : std::uint8_t
{
    rdBitmap = 0,
    rdWMF = 1,
    rdEMF = 2,
    rdEPS = 3,
    rdPrinter = 4,
    rdTextFunnel = 5,
    rdImageList = 6,
    rdEMFPlus = 7,
    rdDeviceContext = 8,
    rdHTML5 = 9
};

// What of a page's content could not be read, one bit for each kind.
enum TPDFContentProblem : unsigned
{
    // A part of /Contents that is no stream: a missing object, or data that cannot be found.
    cpNoContentStream = 1,
    // Compressed data damaged partway: what came before the damage is read.
    cpDamagedData = 2,
    // A form XObject whose data cannot be found.
    cpNoFormContent = 4,
    // An object the page needs fails to read (the page gives no text).
    cpUnreadableObject = 8,
    // A font the resources name whose dictionary cannot be read (a damaged object, a Type0
    // font without a readable descendant): its text is lost or shown in another font.
    cpUnreadableFont = 16,
    // Content that does not parse (a string or dictionary that does not close, a byte no
    // string of its kind holds, an operator no content knows or one without its operands):
    // the damaged tokens are passed over and the rest is read.
    cpDamagedContent = 32,
    // Resources holding arrays or dictionaries nested past the parser's bound, read as null:
    // what they held (a font, a form) is lost.
    cpNestingTooDeep = 64,
    // Text so crowded that joining its runs into blocks reached the page's bound: the runs
    // after it are dropped.
    cpTooCrowded = 128,
    // Encoded data (ASCII85, ASCIIHex) holding a byte their encoding has no place for: what
    // came before it is read.
    cpDamagedEncoding = 256,
    // A form field's value or a free-text note's text without an appearance stream to show it
    // (other readers may draw one from the value).
    cpTextWithoutAppearance = 512,
};

// The on/off state of one optional-content group, named by its object and generation number.
struct TZarnOCGState
{
    std::int32_t ObjNum = 0;
    std::int32_t GenNum = 0;
    bool Show = true;
};
using TZarnOCGStateList = std::vector<TZarnOCGState>;

class TPDFRenderer
{
public:
    // The font collection is not owned.
    explicit TPDFRenderer(TPDFFontCollection* FontCollection);
    ~TPDFRenderer();
    TPDFRenderer(const TPDFRenderer&) = delete;
    TPDFRenderer& operator=(const TPDFRenderer&) = delete;

    // Renders FPageDict to FDestination; only the text funnel (5) does anything. Failures
    // inside the content are caught by the interpreter (ErrorDesc); the text found before
    // them stays in the funnel.
    void Render();
    // Decoded page content handed over by a caller that already fetched it, so that the page
    // is not decoded twice; used by the next Render only.
    void SetPageContent(std::string Content);

    TPDFObject* FindObject(TPDFIndRef* Ref);
    // Key in Dict or, when absent, in the nearest /Parent that has it; resolved.
    TPDFObject* GetInheritedValue(TPDFDictionary* Dict, std::string_view Key);
    // The named page box, normalised; false (outputs unchanged) without one.
    bool GetPageBox(std::string_view BoxName, double& Left, double& Bottom, double& Right,
                    double& Top);
    // The page's content streams decrypted, decoded and joined, within the page's content
    // bound. Parts of /Contents that are no stream (a missing object, a stream whose data
    // cannot be found) give nothing. Starts the page's ContentProblems afresh.
    std::string GetPageContents(TPDFDictionary* Page);
    // The TPDFContentProblem kinds met since GetPageContents, Render included.
    unsigned ContentProblems() const { return FContentProblems; }
    void NoteContentProblem(TPDFContentProblem Problem) { FContentProblems |= Problem; }
    // Whether the last Render met an image (an image XObject or an inline image) drawn on the
    // page or in a form or appearance on it.
    bool DrawsImages() const { return FDrawsImages; }
    void NoteImage() { FDrawsImages = true; }
    // Whether the last Render met an operator that shows text (in any font, or none).
    bool ShowsText() const { return FShowsText; }
    void NoteTextShown() { FShowsText = true; }
    // The bytes of the strings the last Render showed where it read no fonts (a look at the
    // page for another engine): one or two a character.
    std::int64_t ShownTextBytes() const { return FShownTextBytes; }
    void NoteTextBytes(std::int64_t Bytes) { FShownTextBytes += Bytes; }

    // Integer handles for colour-space objects: 0x58000000 + the object's index.
    std::int32_t IntCast(TPDFColorSpaceObject* Item);
    TPDFColorSpaceObject* IntUncast(std::int32_t Value) const;

    TPDFDoublePoint Translate(const TPDFDoublePoint& P) const;
    static TPDFDoublePoint TranslateUsing(const TPDFDoublePoint& P, const TPDFXForm& M);

    TPDFTextFunnel& TextFunnel() { return *FFunnel; }
    // Takes an outside funnel instead of the own one (not owned).
    void SetFunnel(TPDFTextFunnel* Value);
    const std::string& ErrorDesc() const { return FErrorDesc; }
    // What the last Render did: decoded content bytes interpreted (the page's own included),
    // forms and appearances entered, bytes inflated to find the ends of inline images.
    std::size_t ContentBytes() const { return FContentBytes; }
    int NestedContents() const { return FNestedContents; }
    std::int64_t InlineImageTrialBytes() const
    {
        return ReaderLimits::MaxInlineImageTrialBytes - FInlineImageBudget;
    }

    double FDPI = 0;
    TPDFDictionary* FPageDict = nullptr;
    TPDFRenderDest FDestination = rdBitmap;
    // Owner of the object being interpreted.
    TPDFStructure* FStructure = nullptr;
    TPDFFontCollection* FFontCol;
    TPDFFindObjectEvent FOnFindObject;
    TPDFCryptStreamEvent FOnDecrypt;
    TPDFCryptStreamEvent FOnEncrypt;
    TGDIPlusSettings FGDIPlusSettings;
    TPDFSimpleColorManager FColorManager;
    std::int32_t FMaxX = 0;
    std::int32_t FMaxY = 0;
    // The live transformation matrix.
    TPDFXForm CanvasMat;
    TPDFXForm StartMatrix;
    TPDFDictionary* ParentResources = nullptr;
    TPDFGraphicsState FInitialState;
    bool FUseInitialState = false;
    // 1 MediaBox, 2 CropBox, 3 BleedBox, 4 TrimBox, 5 ArtBox.
    std::int32_t FCropType = 2;
    bool FDrawingAnnot = false;
    // Annotation appearances read on this page, numbering each one's text.
    int FAppearancesRead = 0;
    // Groups switched off or on by the caller.
    TZarnOCGStateList FOCGStateList;
    // Groups the document's default configuration hides, by object and generation number
    // (SetDefaultGroupStates).
    std::unordered_set<std::uint64_t> FHiddenGroups;
    // Reads the default configuration of the catalog's /OCProperties into FHiddenGroups: with
    // /BaseState /OFF every group not listed in /ON is hidden, otherwise those in /OFF.
    void SetDefaultGroupStates(TPDFDictionary* Catalog);
    static std::uint64_t GroupKey(std::int32_t ObjNum, std::int32_t GenNum)
    {
        return std::uint64_t(std::uint32_t(ObjNum)) << 32 | std::uint32_t(GenNum);
    }
    // Text of the last interpreter failure; cleared at every interpreter start.
    std::string FErrorDesc;

private:
    friend class TPDFRenderContext;
    void SubRender(TPDFObject* Source, TPDFIndRef* ContainerIR, const std::string& DirectContent);
    // The font collection set for the destination (with the font code, TextShowing.cpp).
    void PrepareFontCollection();
    // The decoded data of a stream, decrypted through Ref when the file is encrypted, cut at
    // what is left of the page's content bound.
    std::string StreamContent(TPDFStream* Stream, TPDFIndRef* Ref);
    // Whether the stream's compressed or encoded data is damaged, decrypted through Ref as above;
    // with checksumCounts, also where all of it came with a checksum that does not match it.
    bool StreamDamaged(TPDFStream* Stream, TPDFIndRef* Ref, bool checksumCounts = false);

    std::unique_ptr<TPDFTextFunnel> FOwnFunnel;
    TPDFTextFunnel* FFunnel;
    // Colour-space objects made by cs and CS, kept for the renderer's life.
    std::vector<std::unique_ptr<TPDFColorSpaceObject>> FColorSpaces;
    std::unordered_map<const TPDFArray*, TPDFColorSpaceObject*> FColorSpaceByArray;
    std::vector<TPDFColorSpaceObject*> FIntCasts;
    // Decoded content bytes interpreted for the current page.
    std::size_t FContentBytes = 0;
    unsigned FContentProblems = 0;
    // Fonts of the page looked at for being readable (RenderContext's FontReadable).
    std::unordered_map<const TPDFObject*, bool> FFontsReadable;
    bool FDrawsImages = false;
    bool FShowsText = false;
    std::int64_t FShownTextBytes = 0;
    // Bytes that finding the ends of Flate-encoded inline images may still inflate.
    std::int64_t FInlineImageBudget = 0;
    bool FHasPageContent = false;
    std::string FPageContent;

    // Forms and appearances being interpreted, outermost first, and how many the page has
    // interpreted: a form is not entered again on its own chain, and both are bounded.
    std::vector<const TPDFStream*> FNestedChain;
    int FNestedContents = 0;
    bool EnterNestedContent(const TPDFStream* Stream);
    void LeaveNestedContent();
    // Holds a nested content entered for as long as it lives.
    class TNestedContent
    {
    public:
        TNestedContent(TPDFRenderer& Renderer, const TPDFStream* Stream);
        ~TNestedContent();
        TNestedContent(const TNestedContent&) = delete;
        TNestedContent& operator=(const TNestedContent&) = delete;
        bool Entered() const { return FEntered; }

    private:
        TPDFRenderer& FRenderer;
        bool FEntered;
    };
};
