// Form XObjects and optional content for the content-stream interpreter: the Do operator
// interprets a form's content like page text, marked-content sections (BDC, BMC, EMC) keep
// the visibility that optional content gives them, and hidden forms are not interpreted.
// Nested contents (forms and annotation appearances) are bounded here for the whole page.

#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/TextStrings.h"
#include "pdf/text/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsHexDigit(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

int HexValue(char C)
{
    return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10;
}

// The name a content token such as /Fm#201 stands for, as the object parser reads it (up to
// the first byte that ends a name, #xx escapes decoded); false when the token is no name.
// Read here rather than parsed into an object, so that a page of a million Do operators adds
// nothing to the document.
bool DecodeNameToken(const std::string& Token, std::string& Name)
{
    if (Token.empty() || Token[0] != '/') {
        return false;
    }
    static constexpr char endBytes[] = "()<>[]{}/%\0\t\n\f\r ";
    static constexpr std::string_view ends(endBytes, sizeof endBytes - 1);
    Name.clear();
    for (std::size_t i = 1; i < Token.size() && ends.find(Token[i]) == std::string_view::npos;
         ++i) {
        if (Token[i] == '#' && i + 2 < Token.size() && IsHexDigit(Token[i + 1]) &&
            IsHexDigit(Token[i + 2])) {
            Name += char(HexValue(Token[i + 1]) << 4 | HexValue(Token[i + 2]));
            i += 2;
        } else {
            Name += Token[i];
        }
    }
    return true;
}

} // namespace

bool TPDFRenderer::EnterNestedContent(const TPDFStream* Stream)
{
    if (int(FNestedChain.size()) >= ReaderLimits::MaxFormDepth ||
        FNestedContents >= ReaderLimits::MaxNestedContentsPerPage ||
        std::find(FNestedChain.begin(), FNestedChain.end(), Stream) != FNestedChain.end()) {
        return false;
    }
    ++FNestedContents;
    FNestedChain.push_back(Stream);
    return true;
}

void TPDFRenderer::LeaveNestedContent()
{
    FNestedChain.pop_back();
}

TPDFRenderer::TNestedContent::TNestedContent(TPDFRenderer& Renderer, const TPDFStream* Stream)
    : FRenderer(Renderer), FEntered(Renderer.EnterNestedContent(Stream))
{
}

TPDFRenderer::TNestedContent::~TNestedContent()
{
    if (FEntered) {
        FRenderer.LeaveNestedContent();
    }
}

bool TPDFRenderContext::GroupIsOn(const TPDFIndRef* Group) const
{
    if (!Group) {
        return true;
    }
    if (Renderer.FHiddenGroups.count(TPDFRenderer::GroupKey(Group->ObjNum, Group->GenNum)) != 0) {
        return false;
    }
    return std::none_of(Renderer.FOCGStateList.begin(), Renderer.FOCGStateList.end(),
                        [&](const TZarnOCGState& State) {
                            return !State.Show && State.ObjNum == Group->ObjNum &&
                                   State.GenNum == Group->GenNum;
                        });
}

void TPDFRenderer::SetDefaultGroupStates(TPDFDictionary* Catalog)
{
    FHiddenGroups.clear();
    const auto resolve = [this](TPDFObject* Obj) {
        auto* ref = PDFCast<TPDFIndRef>(Obj);
        return ref ? FindObject(ref) : Obj;
    };
    const auto* properties =
        Catalog ? PDFCast<TPDFDictionary>(resolve(Catalog->FindValueByKeyName("OCProperties")))
                : nullptr;
    const auto* config = properties
                             ? PDFCast<TPDFDictionary>(resolve(properties->FindValueByKeyName("D")))
                             : nullptr;
    if (!config) {
        return;
    }
    // The groups an array names by reference.
    const auto groups = [&](const TPDFDictionary* Dict, const char* Key) {
        std::unordered_set<std::uint64_t> keys;
        const auto* array = PDFCast<TPDFArray>(resolve(Dict->FindValueByKeyName(Key)));
        const int count =
            array ? std::min(array->GetCount(), ReaderLimits::MaxOptionalContentGroups) : 0;
        for (int i = 0; i < count; ++i) {
            if (const auto* ref = PDFCast<TPDFIndRef>(array->GetItem(i))) {
                keys.insert(GroupKey(ref->ObjNum, ref->GenNum));
            }
        }
        return keys;
    };
    const auto* base = PDFCast<TPDFName>(resolve(config->FindValueByKeyName("BaseState")));
    if (base && base->Name() == "OFF") {
        const std::unordered_set<std::uint64_t> on = groups(config, "ON");
        for (const std::uint64_t key : groups(properties, "OCGs")) {
            if (on.count(key) == 0) {
                FHiddenGroups.insert(key);
            }
        }
    } else {
        FHiddenGroups = groups(config, "OFF");
    }
}

bool TPDFRenderContext::VisibilityExpression(TPDFObject* Expression, int Depth, int& Budget)
{
    // A group by reference is on or off; an expression the file nests or spreads beyond
    // reason hides nothing.
    if (--Budget < 0 || Depth > ReaderLimits::MaxNesting) {
        return true;
    }
    if (auto* ref = PDFCast<TPDFIndRef>(Expression)) {
        TPDFObject* target = Renderer.FindObject(ref);
        if (auto* array = PDFCast<TPDFArray>(target)) {
            return VisibilityExpression(array, Depth + 1, Budget);
        }
        return GroupIsOn(ref);
    }
    const auto* array = PDFCast<TPDFArray>(Expression);
    const auto* op = array ? PDFCast<TPDFName>(Resolve(array->GetItem(0))) : nullptr;
    if (!op) {
        return true;
    }
    const std::string name = op->Name();
    if (name == "Not") {
        return array->GetCount() < 2 || !VisibilityExpression(array->GetItem(1), Depth + 1, Budget);
    }
    if (name != "And" && name != "Or") {
        return true;
    }
    const bool all = name == "And";
    for (int i = 1; i < array->GetCount(); ++i) {
        if (VisibilityExpression(array->GetItem(i), Depth + 1, Budget) != all) {
            return !all;
        }
    }
    return all;
}

bool TPDFRenderContext::ProcessOCGMembershipDict(TPDFDictionary* Dict)
{
    // A visibility expression, where there is one, decides instead of the groups and policy.
    TPDFObject* expression = Dict->FindValueByKeyName("VE");
    if (PDFCast<TPDFArray>(Resolve(expression))) {
        int budget = ReaderLimits::MaxVisibilityTerms;
        return VisibilityExpression(expression, 0, budget);
    }
    // The groups, each by its reference (nullptr for one written in place, which no state
    // can switch off).
    std::vector<const TPDFIndRef*> groups;
    TPDFObject* ocgs = Dict->FindValueByKeyName("OCGs");
    const auto* ocgsRef = PDFCast<TPDFIndRef>(ocgs);
    ocgs = Resolve(ocgs);
    if (PDFCast<TPDFDictionary>(ocgs)) {
        groups.push_back(ocgsRef);
    } else if (const auto* array = PDFCast<TPDFArray>(ocgs)) {
        for (int i = 0; i < array->GetCount(); ++i) {
            TPDFObject* item = array->GetItem(i);
            if (PDFCast<TPDFDictionary>(Resolve(item))) {
                groups.push_back(PDFCast<TPDFIndRef>(item));
            }
        }
    }
    // A dictionary that names no group has no effect on visibility.
    if (groups.empty()) {
        return true;
    }
    const auto* policy = PDFCast<TPDFName>(Resolve(Dict->FindValueByKeyName("P")));
    const std::string p = policy ? policy->Name() : "AnyOn";
    const auto on = std::count_if(groups.begin(), groups.end(),
                                  [&](const TPDFIndRef* g) { return GroupIsOn(g); });
    const auto off = std::ptrdiff_t(groups.size()) - on;
    if (p == "AllOn") {
        return on == std::ptrdiff_t(groups.size());
    }
    if (p == "AnyOn") {
        return on > 0;
    }
    if (p == "AllOff") {
        return off == std::ptrdiff_t(groups.size());
    }
    if (p == "AnyOff") {
        return off > 0;
    }
    return false;
}

bool TPDFRenderContext::OptionalContentVisible(TPDFObject* Value, bool Visibility)
{
    // Only a group or membership dictionary reached through a reference counts.
    auto* ref = PDFCast<TPDFIndRef>(Value);
    auto* dict = PDFCast<TPDFDictionary>(ref ? Renderer.FindObject(ref) : nullptr);
    if (!dict) {
        return Visibility;
    }
    const std::string type = dict->DictType();
    if (type == "OCG") {
        return Visibility && GroupIsOn(ref);
    }
    if (type == "OCMD") {
        return Visibility && ProcessOCGMembershipDict(dict);
    }
    return Visibility;
}

namespace {

// The string that follows /ActualText in a marked-content dictionary written inline, as its
// bytes; false when there is none.
bool InlineActualText(const TPDFStructure& Structure, const std::string& Properties,
                      std::string& Bytes)
{
    const std::string key = "/ActualText";
    std::size_t at = Properties.find(key);
    if (at == std::string::npos) {
        return false;
    }
    at = Properties.find_first_not_of(" \t\r\n\f", at + key.size());
    if (at == std::string::npos) {
        return false;
    }
    if (Properties[at] == '<') {
        const std::size_t end = Properties.find('>', at);
        if (end == std::string::npos) {
            return false;
        }
        Bytes = Structure.DecodeHex(std::string_view(Properties).substr(at, end - at + 1));
        return true;
    }
    if (Properties[at] != '(') {
        return false;
    }
    int depth = 0;
    for (std::size_t k = at; k < Properties.size(); ++k) {
        if (Properties[k] == '\\') {
            ++k;
        } else if (Properties[k] == '(') {
            ++depth;
        } else if (Properties[k] == ')' && --depth == 0) {
            Bytes = Structure.DecodeString(std::string_view(Properties).substr(at, k - at + 1));
            return true;
        }
    }
    return false;
}

} // namespace

void TPDFRenderContext::BeginMarkedContent(const std::string& Tag, const std::string& Properties)
{
    VisibilityStack.push_back(Visible);
    // Replacement text, as readers take it: a span inside such a span is part of it.
    if (ActualTextDepth == 0 && !Properties.empty()) {
        bool found = false;
        std::string bytes;
        if (Properties[0] == '<' && Renderer.FStructure) {
            found = InlineActualText(*Renderer.FStructure, Properties, bytes);
            if (found) {
                ActualText = ZarnDecodeTextString(bytes);
            }
        } else if (Properties[0] == '/' && Resources) {
            const auto* properties =
                PDFCast<TPDFDictionary>(Resolve(Resources->FindValueByKeyName("Properties")));
            const auto* dict =
                properties ? PDFCast<TPDFDictionary>(
                                 Resolve(properties->FindValueByKeyName(Properties.substr(1))))
                           : nullptr;
            const auto* text =
                dict ? PDFCast<TPDFString>(Resolve(dict->FindValueByKeyName("ActualText")))
                     : nullptr;
            found = text != nullptr;
            if (found) {
                ActualText = text->AsTextString();
            }
        }
        if (found) {
            ActualTextDepth = VisibilityStack.size();
            ActualTextShown = false;
        }
    }
    if (Tag != "/OC" || !Resources || Properties.empty()) {
        return;
    }
    const auto* properties =
        PDFCast<TPDFDictionary>(Resolve(Resources->FindValueByKeyName("Properties")));
    if (properties) {
        Visible =
            OptionalContentVisible(properties->FindValueByKeyName(Properties.substr(1)), Visible);
    }
}

std::u16string TPDFRenderContext::ShownText(std::u16string T)
{
    if (ActualTextDepth == 0) {
        return T;
    }
    if (ActualTextShown) {
        return std::u16string();
    }
    ActualTextShown = true;
    return ActualText;
}

void TPDFRenderContext::EndMarkedContent()
{
    if (VisibilityStack.size() == ActualTextDepth) {
        ActualTextDepth = 0;
    }
    if (VisibilityStack.empty()) {
        Visible = true;
    } else {
        Visible = VisibilityStack.back();
        VisibilityStack.pop_back();
    }
}

void TPDFRenderContext::DrawXObject(const std::string& Name)
{
    std::string name;
    if (!Visible || !Resources || !DecodeNameToken(Name, name)) {
        return;
    }
    const auto* xobjects =
        PDFCast<TPDFDictionary>(Resolve(Resources->FindValueByKeyName("XObject")));
    if (!xobjects) {
        return;
    }
    TPDFObject* entry = xobjects->FindValueByKeyName(name);
    auto* ref = PDFCast<TPDFIndRef>(entry);
    TPDFObject* target = Resolve(entry);
    auto* stream = PDFCast<TPDFStream>(target);
    if (!stream) {
        // A form whose stream data cannot be found loses its text. A form written without
        // any (no /Length, no /Filter) has none to lose, and an image would lose none.
        const auto* form = PDFCast<TPDFDictionary>(target);
        const auto* subtype =
            form ? PDFCast<TPDFName>(Resolve(form->FindValueByKeyName("Subtype"))) : nullptr;
        if (subtype && subtype->Name() == "Form" &&
            (form->FindIndexByKeyName("Length") >= 0 || form->FindIndexByKeyName("Filter") >= 0)) {
            Renderer.NoteContentProblem(cpNoFormContent);
        }
        return;
    }
    TPDFDictionary* dict = stream->Dictionary();
    if (!OptionalContentVisible(dict->FindValueByKeyName("OC"), Visible)) {
        return;
    }
    const auto* subtype = PDFCast<TPDFName>(Resolve(dict->FindValueByKeyName("Subtype")));
    // Images and anything else show no text.
    if (!subtype || subtype->Name() != "Form") {
        if (subtype && subtype->Name() == "Image") {
            Renderer.NoteImage();
        }
        return;
    }
    // A form already being interpreted on this chain, too deep a chain, or a page that has
    // spent its budget: not interpreted (again).
    const TPDFRenderer::TNestedContent nested(Renderer, stream);
    if (!nested.Entered()) {
        return;
    }

    TPDFXForm matrix;
    const auto* m = PDFCast<TPDFArray>(Resolve(dict->FindValueByKeyName("Matrix")));
    if (m && m->GetCount() == 6 && m->AllItemsNumeric()) {
        const auto item = [&](int i) { return PDFCast<TPDFNumeric>(m->GetItem(i))->AsDouble(); };
        matrix = {item(0), item(1), item(2), item(3), item(4), item(5)};
    }
    const TPDFXForm before = Renderer.CanvasMat;
    CombinePDFXForm(Renderer.CanvasMat, matrix, Renderer.CanvasMat);
    Renderer.ParentResources = Resources;
    SaveState();
    // The form shows nothing outside its box.
    const auto* box = PDFCast<TPDFArray>(Resolve(dict->FindValueByKeyName("BBox")));
    if (box && box->GetCount() == 4 && box->AllItemsNumeric()) {
        const auto item = [&](int i) { return PDFCast<TPDFNumeric>(box->GetItem(i))->AsDouble(); };
        TPDFClipBox clip;
        for (const auto& [x, y] : {std::pair{item(0), item(1)},
                                   {item(2), item(1)},
                                   {item(2), item(3)},
                                   {item(0), item(3)}}) {
            TPDFDoublePoint p;
            DoPDFXForm(Renderer.CanvasMat, {x, y}, p);
            if (std::isfinite(p.X) && std::isfinite(p.Y)) {
                clip.Include(p.X, p.Y);
            }
        }
        State.Clip.Intersect(clip);
    }
    Renderer.FUseInitialState = true;
    Renderer.FInitialState = State;
    try {
        Renderer.SubRender(stream, ref, std::string());
    } catch (...) {
        // The form's content could not be fetched: the caller's state must not pass on to
        // the next content stream.
        Renderer.FUseInitialState = false;
        throw;
    }
    RestoreState(true);
    // Also when the saved states were at their bound and Q restored nothing.
    Renderer.CanvasMat = before;
}
