// Annotation appearances for the content-stream interpreter: the normal appearance stream of
// each shown annotation (filled-in form fields, free-text notes, stamps) is placed in its
// rectangle and interpreted like a form, highlights before the page's content and the
// others after it. Annotations without an appearance stream show no text.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/RenderContext.h"

#include <algorithm>
#include <functional>
#include <new>

namespace {

// Fields nest deeper than this in no form: a /Parent chain past it is a loop.
constexpr int MaxFieldDepth = 32;

// Exactly four numbers written in place, as a rectangle's corners.
bool FourNumbers(const TPDFArray* Array, double (&Values)[4])
{
    if (!Array || Array->GetCount() != 4 || !Array->AllItemsNumeric()) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        Values[i] = PDFCast<TPDFNumeric>(Array->GetItem(i))->AsDouble();
    }
    return true;
}

// Whether the annotation holds text a reader shows on the page from its appearance: a text or
// choice field's value (/FT and /V may stand in the field it is a widget of) or a free-text
// note's /Contents.
bool HoldsShownText(TPDFDictionary* Annot, const std::function<TPDFObject*(TPDFObject*)>& Resolve)
{
    const auto* subtype = PDFCast<TPDFName>(Resolve(Annot->FindValueByKeyName("Subtype")));
    const auto holdsText = [&](TPDFObject* Value) {
        const auto* text = PDFCast<TPDFString>(Resolve(Value));
        if (!text) {
            return false;
        }
        const std::u16string shown = text->AsTextString();
        return std::any_of(shown.begin(), shown.end(), [](char16_t c) { return c > u' '; });
    };
    if (subtype && subtype->Name() == "FreeText") {
        return holdsText(Annot->FindValueByKeyName("Contents"));
    }
    if (!subtype || subtype->Name() != "Widget") {
        return false;
    }
    // The field's entries are inherited down its tree: the nearest holds.
    TPDFObject* type = nullptr;
    TPDFObject* value = nullptr;
    TPDFDictionary* field = Annot;
    for (int depth = 0; field && depth < MaxFieldDepth && !(type && value); ++depth) {
        type = type ? type : field->FindValueByKeyName("FT");
        value = value ? value : field->FindValueByKeyName("V");
        field = PDFCast<TPDFDictionary>(Resolve(field->FindValueByKeyName("Parent")));
    }
    const auto* kind = PDFCast<TPDFName>(Resolve(type));
    return kind && (kind->Name() == "Tx" || kind->Name() == "Ch") && holdsText(value);
}

} // namespace

void TPDFRenderContext::RenderAnnotations(bool HighlightPass)
{
    // One annotation that cannot be read (its dictionaries or its appearance's content) is
    // logged and left out: the page's other annotations and its own text stay.
    const auto guarded = [](const auto& Step) {
        try {
            Step();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            PDFLibraryLog(std::string("Annotation not read: ") + e.what());
        }
    };
    auto* page = PDFCast<TPDFDictionary>(Source);
    const TPDFArray* annots = nullptr;
    guarded([&] {
        annots = page ? PDFCast<TPDFArray>(Resolve(page->FindValueByKeyName("Annots"))) : nullptr;
    });
    for (int i = 0; annots && i < annots->GetCount(); ++i) {
        guarded([&] { RenderAnnotation(annots->GetItem(i), HighlightPass); });
        Renderer.CanvasMat = Renderer.StartMatrix;
    }
}

void TPDFRenderContext::RenderAnnotation(TPDFObject* Item, bool HighlightPass)
{
    auto* ref = PDFCast<TPDFIndRef>(Item);
    auto* annot = PDFCast<TPDFDictionary>(ref ? Renderer.FindObject(ref) : nullptr);
    if (!annot) {
        return;
    }
    const TGDIPlusSettings& settings = Renderer.FGDIPlusSettings;
    const auto* flagValue = PDFCast<TPDFNumeric>(Resolve(annot->FindValueByKeyName("F")));
    const std::int32_t flags = flagValue ? flagValue->AsInteger() : 0;
    const auto* subtype = PDFCast<TPDFName>(Resolve(annot->FindValueByKeyName("Subtype")));
    const bool highlight = subtype && subtype->Name() == "Highlight";
    const bool field = annot->FindIndexByKeyName("FT") >= 0;
    if ((field && !settings.RenderFormFields) || (!field && !settings.RenderAnnotations) ||
        (!field && settings.RenderFormFieldsOnly) || highlight != HighlightPass) {
        return;
    }
    Renderer.CanvasMat = Renderer.StartMatrix;
    const bool hidden = (flags & 2) != 0;
    const bool shown = Renderer.FDestination == rdPrinter ? !hidden && (flags & 4) != 0
                                                          : !hidden && (flags & 32) == 0;
    // Text a field or note holds without an appearance to show it is lost to this reader, as
    // to any that draws the page as it stands.
    if (shown && !DrawAnnot(annot) &&
        HoldsShownText(annot, [this](TPDFObject* Value) { return Resolve(Value); })) {
        Renderer.NoteContentProblem(cpTextWithoutAppearance);
    }
}

bool TPDFRenderContext::DrawAnnot(TPDFDictionary* Annot)
{
    double rect[4];
    if (!FourNumbers(PDFCast<TPDFArray>(Resolve(Annot->FindValueByKeyName("Rect"))), rect)) {
        return true;
    }
    const double left = std::min(rect[0], rect[2]);
    const double right = std::max(rect[0], rect[2]);
    const double bottom = std::min(rect[1], rect[3]);
    const double top = std::max(rect[1], rect[3]);

    // Without an appearance dictionary only links and stamps draw something, and that is
    // paths only.
    const auto* ap = PDFCast<TPDFDictionary>(Resolve(Annot->FindValueByKeyName("AP")));
    if (!ap) {
        return false;
    }
    // The normal appearance: a stream, or the entry of the appearance state /AS in a
    // dictionary of states; reached through a reference either way. A stream whose data cannot
    // be found reads as its dictionary.
    const auto dataLost = [](const TPDFObject* Found) {
        const auto* form = PDFCast<TPDFDictionary>(Found);
        return form &&
               (form->FindIndexByKeyName("Length") >= 0 || form->FindIndexByKeyName("Filter") >= 0);
    };
    TPDFObject* n = ap->FindValueByKeyName("N");
    auto* ref = PDFCast<TPDFIndRef>(n);
    n = Resolve(n);
    if (const auto* states = PDFCast<TPDFDictionary>(n); states && !dataLost(states)) {
        TPDFObject* as = Annot->FindValueByKeyName("AS");
        if (const auto* state = PDFCast<TPDFName>(as)) {
            ref = PDFCast<TPDFIndRef>(states->FindValueByKeyName(state->Name()));
        } else {
            ref = PDFCast<TPDFIndRef>(as);
        }
        // A state the dictionary does not hold shows nothing, as its writer meant.
        if (!ref) {
            return true;
        }
        n = Renderer.FindObject(ref);
    }
    auto* appearance = PDFCast<TPDFStream>(n);
    if (!appearance || !ref) {
        // Its text is lost, as a form's is.
        if (dataLost(n)) {
            Renderer.NoteContentProblem(cpNoFormContent);
            return true;
        }
        return false;
    }
    TPDFDictionary* dict = appearance->Dictionary();
    double bbox[4];
    if (!FourNumbers(PDFCast<TPDFArray>(Resolve(dict->FindValueByKeyName("BBox"))), bbox)) {
        return true;
    }
    TPDFXForm matrix;
    const auto* m = PDFCast<TPDFArray>(Resolve(dict->FindValueByKeyName("Matrix")));
    if (m && m->AllItemsNumeric() && m->GetCount() >= 6) {
        const auto item = [&](int i) { return PDFCast<TPDFNumeric>(m->GetItem(i))->AsDouble(); };
        matrix = {item(0), item(1), item(2), item(3), item(4), item(5)};
    }

    // The box, mapped by the matrix, is fitted into the rectangle.
    const TPDFDoublePoint p1 = TPDFRenderer::TranslateUsing({bbox[0], bbox[1]}, matrix);
    const TPDFDoublePoint p2 = TPDFRenderer::TranslateUsing({bbox[2], bbox[3]}, matrix);
    const double xlo = std::min(p1.X, p2.X);
    const double xhi = std::max(p1.X, p2.X);
    const double ylo = std::min(p1.Y, p2.Y);
    const double yhi = std::max(p1.Y, p2.Y);
    if (!(xhi - xlo > 0) || !(yhi - ylo > 0)) {
        return true;
    }
    const double sx = (right - left) / (xhi - xlo);
    const double sy = (top - bottom) / (yhi - ylo);
    const TPDFXForm fit = {sx, 0, 0, sy, left - xlo * sx, top - yhi * sy};
    TPDFXForm placement;
    CombinePDFXForm(placement, matrix, fit);

    // An appearance already being interpreted on this chain, too deep a chain, or a page
    // that has spent its budget: not interpreted.
    const TPDFRenderer::TNestedContent nested(Renderer, appearance);
    if (!nested.Entered()) {
        return true;
    }
    SaveState();
    const TPDFXForm before = Renderer.CanvasMat;
    CombinePDFXForm(Renderer.CanvasMat, placement, Renderer.CanvasMat);
    Renderer.ParentResources = Resources;
    Renderer.FDrawingAnnot = true;
    TPDFTextFunnel& funnel = Renderer.TextFunnel();
    const int appearanceBefore = funnel.FAppearance;
    funnel.FAppearance = ++Renderer.FAppearancesRead;
    try {
        Renderer.SubRender(appearance, ref, std::string());
    } catch (...) {
        funnel.FAppearance = appearanceBefore;
        Renderer.FDrawingAnnot = false;
        Renderer.CanvasMat = before;
        RestoreState(false);
        throw;
    }
    funnel.FAppearance = appearanceBefore;
    Renderer.FDrawingAnnot = false;
    Renderer.CanvasMat = before;
    RestoreState(true);
    Renderer.CanvasMat = before;
    return true;
}
