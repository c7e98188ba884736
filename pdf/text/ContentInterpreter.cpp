// The content-stream interpreter: one content stream's set-up, its token loop and the
// operators of the graphics and text state. Colour operators are in TextColor.cpp, font
// selection and text showing in TextShowing.cpp.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/InlineImage.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/RenderContext.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

// The operators the interpreter acts on. Several content operators share one value: m and l are
// PathPoint, and every path-painting operator except h is EndPath.
enum class TOp
{
    BT,
    Tf,
    Tm,
    Td,
    TD,
    TStar,
    Tz,
    Ts,
    Tr,
    Tc,
    Tw,
    TL,
    Tj,
    TJ,
    Quote,
    DoubleQuote,
    // The tokenizer's "[" token rather than an operator. Dispatch handles it before any operand
    // check by collecting the array.
    Array,
    q,
    Q,
    cm,
    gs,
    w,
    J,
    j,
    M,
    d,
    d1,
    ri,
    g,
    rg,
    k,
    G,
    RG,
    K,
    cs,
    CS,
    sc,
    SC,
    scn,
    SCN,
    sh,
    Do,
    BDC,
    BMC,
    EMC,
    BI,
    // Path construction: points whose bounding box a clip may take.
    PathPoint,
    CurveTwoPoints,
    CurveThreePoints,
    Rectangle,
    // W and W* only mark the clip. It takes effect at the next EndPath.
    Clip,
    // Path painting, which ends the path (and makes a pending clip take effect).
    EndPath,
    // Only h maps here. Closing a subpath leaves the path open for more points, and a pending clip
    // keeps waiting.
    Paint
};

// Built once, on first use. The keys view string literals, so they stay valid for the whole
// process. Keywords missing from the table, such as ET, d0 or BX, are judged by IsOtherKeyword
// instead.
const std::unordered_map<std::string_view, TOp>& Operators()
{
    static const std::unordered_map<std::string_view, TOp> table = {
        {"BT", TOp::BT},
        {"Tf", TOp::Tf},
        {"Tm", TOp::Tm},
        {"Td", TOp::Td},
        {"TD", TOp::TD},
        {"T*", TOp::TStar},
        {"Tz", TOp::Tz},
        {"Ts", TOp::Ts},
        {"Tr", TOp::Tr},
        {"Tc", TOp::Tc},
        {"Tw", TOp::Tw},
        {"TL", TOp::TL},
        {"Tj", TOp::Tj},
        {"TJ", TOp::TJ},
        {"'", TOp::Quote},
        {"\"", TOp::DoubleQuote},
        {"[", TOp::Array},
        {"q", TOp::q},
        {"Q", TOp::Q},
        {"cm", TOp::cm},
        {"gs", TOp::gs},
        {"w", TOp::w},
        {"J", TOp::J},
        {"j", TOp::j},
        {"M", TOp::M},
        {"d", TOp::d},
        {"d1", TOp::d1},
        {"ri", TOp::ri},
        {"g", TOp::g},
        {"rg", TOp::rg},
        {"k", TOp::k},
        {"G", TOp::G},
        {"RG", TOp::RG},
        {"K", TOp::K},
        {"cs", TOp::cs},
        {"CS", TOp::CS},
        {"sc", TOp::sc},
        {"SC", TOp::SC},
        {"scn", TOp::scn},
        {"SCN", TOp::SCN},
        {"sh", TOp::sh},
        {"Do", TOp::Do},
        {"BDC", TOp::BDC},
        {"BMC", TOp::BMC},
        {"EMC", TOp::EMC},
        {"BI", TOp::BI},
        {"m", TOp::PathPoint},
        {"l", TOp::PathPoint},
        {"re", TOp::Rectangle},
        {"v", TOp::CurveTwoPoints},
        {"y", TOp::CurveTwoPoints},
        {"c", TOp::CurveThreePoints},
        {"h", TOp::Paint},
        {"n", TOp::EndPath},
        {"f", TOp::EndPath},
        {"f*", TOp::EndPath},
        {"F", TOp::EndPath},
        {"S", TOp::EndPath},
        {"s", TOp::EndPath},
        {"b", TOp::EndPath},
        {"b*", TOp::EndPath},
        {"B", TOp::EndPath},
        {"B*", TOp::EndPath},
        {"W", TOp::Clip},
        {"W*", TOp::Clip},
    };
    return table;
}

// The operands each operator takes, bottom to top: n a number, s a string, N a name, a an
// array, * anything; "?" for those whose count follows the colour space (sc, scn), which are
// not checked.
std::string_view Operands(TOp Op)
{
    switch (Op) {
    case TOp::sc:
    case TOp::SC:
    case TOp::scn:
    case TOp::SCN:
        return "?";
    case TOp::Tf:
        return "Nn";
    case TOp::Td:
    case TOp::TD:
    case TOp::PathPoint:
        return "nn";
    // The dash array comes first. Only the phase on top is checked, since the check stops at the
    // array.
    case TOp::d:
        return "an";
    case TOp::BDC:
        // The tag name lies under the properties, which may be a name or an inline dictionary, so
        // anything is accepted there.
        return "N*";
    case TOp::Tz:
    case TOp::Ts:
    case TOp::Tr:
    case TOp::Tc:
    case TOp::Tw:
    case TOp::TL:
    case TOp::w:
    case TOp::J:
    case TOp::j:
    case TOp::M:
    case TOp::g:
    case TOp::G:
        return "n";
    case TOp::Tj:
    case TOp::Quote:
        return "s";
    // An array alone: it fits only when the array was the last operand given.
    case TOp::TJ:
        return "a";
    case TOp::gs:
    case TOp::ri:
    case TOp::cs:
    case TOp::CS:
    case TOp::sh:
    case TOp::Do:
    case TOp::BMC:
        return "N";
    case TOp::DoubleQuote:
        return "nns";
    case TOp::rg:
    case TOp::RG:
        return "nnn";
    case TOp::k:
    case TOp::K:
    case TOp::Rectangle:
    case TOp::CurveTwoPoints:
        return "nnnn";
    case TOp::Tm:
    case TOp::cm:
    case TOp::d1:
    case TOp::CurveThreePoints:
        return "nnnnnn";
    // An empty list always fits. Any operand given before such an operator, as in "5 BT", counts
    // as left over and marks the content damaged.
    default:
        return "";
    }
}

// Operators of content streams that this reader passes over (their operands stay on the
// stack), and operand keywords: known, so no damage.
bool IsOtherKeyword(std::string_view Token)
{
    // true, false and null are operands. The others are operators passed over here; they reset the
    // operand count in Dispatch.
    static const std::unordered_set<std::string_view> keywords = {
        "ET", "MP", "DP", "d0", "i", "ID", "EI", "BX", "EX", "true", "false", "null"};
    return keywords.count(Token) != 0;
}

// A number as content streams write them: signs (writers repeat them, and readers take
// that), digits and at most one point; an exponent after them, which some writers put and
// readers take, is no damage either.
bool IsNumber(std::string_view Token)
{
    // Examples: "--5", "+.5", "5." and "1e5" are numbers; "1.2.3", ".", "e5" and "1e" are not.
    std::size_t i = 0;
    while (i < Token.size() && (Token[i] == '-' || Token[i] == '+')) {
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < Token.size(); ++i) {
        if (Token[i] >= '0' && Token[i] <= '9') {
            digits = true;
        } else if (Token[i] == '.' && !point) {
            point = true;
        } else if ((Token[i] == 'e' || Token[i] == 'E') && digits) {
            std::size_t j = i + 1;
            if (j < Token.size() && (Token[j] == '-' || Token[j] == '+')) {
                ++j;
            }
            // An exponent needs at least one digit after e and its optional sign, so "1e+" fails.
            const bool exponent = j < Token.size();
            for (; j < Token.size(); ++j) {
                if (Token[j] < '0' || Token[j] > '9') {
                    return false;
                }
            }
            return exponent;
        } else {
            return false;
        }
    }
    return digits;
}

TPDFXForm Matrix(double a, double b, double c, double d, double e, double f)
{
    return {a, b, c, d, e, f};
}

// A number operand as an integer, rounded half to even; 0 when it does not fit.
std::int32_t RoundedInt(double Value)
{
    // Examples: 2.5 gives 2, 3.5 gives 4, and 1e12 gives 0.
    const std::int64_t v = ZarnRound(Value);
    return v >= INT32_MIN && v <= INT32_MAX ? std::int32_t(v) : 0;
}

} // namespace

// ADirectContent, when it is not empty, is interpreted in place of the source's own content; see
// GetContents.
TPDFRenderContext::TPDFRenderContext(TPDFRenderer& ARenderer, TPDFObject* ASource,
                                     TPDFIndRef* AContainerIR, std::string ADirectContent)
    : Renderer(ARenderer), Source(ASource), ContainerIR(AContainerIR),
      DirectContent(std::move(ADirectContent))
{
}

// Follows one reference through the renderer's FindObject; any other object is returned unchanged.
TPDFObject* TPDFRenderContext::Resolve(TPDFObject* Obj)
{
    if (auto* ref = PDFCast<TPDFIndRef>(Obj)) {
        return Renderer.FindObject(ref);
    }
    return Obj;
}

// Key is the name without its slash, as FindGraphicsState passes it. The result is nullptr without
// resources or when the category does not resolve to a dictionary.
TPDFObject* TPDFRenderContext::FindResource(const char* Category, const std::string& Key)
{
    if (!Resources) {
        return nullptr;
    }
    auto* dict = PDFCast<TPDFDictionary>(Resolve(Resources->FindValueByKeyName(Category)));
    return dict ? Resolve(dict->FindValueByKeyName(Key)) : nullptr;
}

void TPDFRenderContext::Run()
{
    Renderer.FErrorDesc.clear();
    // Saved states are made as q needs them: a form interpreted thousands of times a page
    // must not build a hundred states each time.
    StateStack.clear();
    StateDepth = 0;
    UncoloredGlyph = false;

    // A dictionary with direct content takes its own /Resources, or else the renderer's
    // ParentResources. Without direct content it is read as a page: its resources may be
    // inherited, and RenderAnnotations runs once with true before the content and once with false
    // after it.
    if (auto* dict = PDFCast<TPDFDictionary>(Source)) {
        if (!DirectContent.empty()) {
            Resources = PDFCast<TPDFDictionary>(Resolve(dict->FindValueByKeyName("Resources")));
            if (!Resources) {
                Resources = Renderer.ParentResources;
            }
        } else {
            Resources = PDFCast<TPDFDictionary>(Renderer.GetInheritedValue(dict, "Resources"));
            RenderAnnotations(true);
        }
        Renderer.FStructure = dict->Owner();
    } else if (auto* stream = PDFCast<TPDFStream>(Source)) {
        // Streams may inherit resources too. Failing that, a stream of type XObject or of no type
        // takes the renderer's ParentResources, the resources of the content that drew it.
        Resources =
            PDFCast<TPDFDictionary>(Renderer.GetInheritedValue(stream->Dictionary(), "Resources"));
        if (!Resources) {
            const std::string type = stream->Dictionary()->DictType();
            if (type == "XObject" || type.empty()) {
                Resources = Renderer.ParentResources;
            }
        }
        Renderer.FStructure = stream->Owner();
    }
    // Only noted; interpretation still goes on with whatever was read.
    if (ResourcesNestedTooDeep()) {
        Renderer.NoteContentProblem(cpNestingTooDeep);
    }

    Tokens.Reset(GetContents());
    OperandsGiven = 0;
    CompatibilityDepth = 0;

    // The state starts fresh unless the renderer handed over an initial state. FUseInitialState is
    // cleared, so only this run uses it. Either way, the text matrices are reset and the CTM is
    // taken from the canvas.
    State = TPDFGraphicsState();
    if (Renderer.FUseInitialState) {
        Renderer.FUseInitialState = false;
        State = Renderer.FInitialState;
    }
    State.TM = TPDFXForm();
    State.TLM = TPDFXForm();
    Tokens.ArrayCount = 0;
    Visible = true;
    State.CTM = Renderer.CanvasMat;

    bool failed = false;
    // With RenderFormFieldsOnly set, content is interpreted only while an annotation is drawn. A
    // page's own tokens are then skipped, but its annotations are still drawn.
    if (!Renderer.FGDIPlusSettings.RenderFormFieldsOnly || Renderer.FDrawingAnnot) {
        VisibilityStack.clear();
        try {
            for (;;) {
                // An empty token ends the content.
                Token = Tokens.NextToken();
                if (Token.empty()) {
                    break;
                }
                Dispatch(Token);
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            failed = true;
            Renderer.FErrorDesc = std::string("Rendering exception: ") + e.what() + "\r\n" +
                                  "Token position " + ZarnInt64ToStr(Tokens.ContentPos);
            PDFLibraryLog(Renderer.FErrorDesc);
        }
        VisibilityStack.clear();
    }
    if (failed || Tokens.Damaged) {
        Renderer.NoteContentProblem(cpDamagedContent);
    }

    if (StateDepth > 0) {
        RestoreState(true);
    }
    // A failure inside a form or an appearance ends only that content: the page's other
    // annotations are still read.
    if (!failed && PDFCast<TPDFDictionary>(Source) && DirectContent.empty()) {
        RenderAnnotations(false);
    }
}

// Checks the Kinds letters against the operand stack, top first. For Tf ("Nn") the top must be a
// number and the one below it a name, so "/F1 12 Tf" fits and "12 /F1 Tf" does not. Fewer operands
// given than Kinds letters never fits.
bool TPDFRenderContext::OperandsFit(std::string_view Kinds, int Given, bool AfterArray) const
{
    if (Given < int(Kinds.size())) {
        return false;
    }
    // From the top down; an array's items lie on the stack one by one, so nothing below an
    // array is looked at.
    for (int depth = 0; depth < int(Kinds.size()); ++depth) {
        const char kind = Kinds[Kinds.size() - 1 - std::size_t(depth)];
        if (kind == 'a') {
            // An 'a' ends the check. On top, it fits only when the array was the last operand.
            return depth > 0 || AfterArray;
        }
        const std::string* operand = Tokens.Operand(depth);
        if (!operand || operand->empty()) {
            return false;
        }
        const char first = (*operand)[0];
        const bool fits =
            kind == '*' || (kind == 'n' && IsNumber(*operand)) || (kind == 'N' && first == '/') ||
            (kind == 's' && (first == '(' || (first == '<' && operand->rfind("<<", 0) != 0)));
        if (!fits) {
            return false;
        }
    }
    return true;
}

// True when the resources, or their Font, XObject or ExtGState entries, hold data dropped for
// nesting too deep.
bool TPDFRenderContext::ResourcesNestedTooDeep()
{
    if (!Resources) {
        // A page or form whose own dictionary lost data to its depth may have lost these.
        const auto* dict = PDFCast<TPDFDictionary>(Source);
        const auto* stream = PDFCast<TPDFStream>(Source);
        const TPDFObject* own = stream ? stream->Dictionary() : dict;
        return own && own->HoldsNestingTooDeep();
    }
    if (Resources->HoldsNestingTooDeep()) {
        return true;
    }
    for (const char* category : {"Font", "XObject", "ExtGState"}) {
        const TPDFObject* entries = Resolve(Resources->FindValueByKeyName(category));
        if (entries && entries->HoldsNestingTooDeep()) {
            return true;
        }
    }
    return false;
}

// The page's prefetched content is handed over once, by move. FHasPageContent is cleared, so a
// later run of the same page fetches the content again. A stream without ContainerIR gives no
// content, and a string source is its own content.
std::string TPDFRenderContext::GetContents()
{
    if (auto* dict = PDFCast<TPDFDictionary>(Source)) {
        if (!DirectContent.empty()) {
            return DirectContent;
        }
        if (dict == Renderer.FPageDict && Renderer.FHasPageContent) {
            Renderer.FHasPageContent = false;
            return std::move(Renderer.FPageContent);
        }
        return Renderer.GetPageContents(dict);
    }
    if (auto* stream = PDFCast<TPDFStream>(Source)) {
        return ContainerIR ? Renderer.StreamContent(stream, ContainerIR) : std::string();
    }
    if (const auto* string = PDFCast<TPDFString>(Source)) {
        return string->AsString();
    }
    return {};
}

// Operands are pushed and counted. An operator checks the count and kinds of the operands given
// since the last operator, then pops its own operands from the top.
void TPDFRenderContext::Dispatch(const std::string& Token)
{
    // Most tokens are operands: numbers, names, strings. No operator starts like them, so
    // they need no lookup.
    const char first = Token.empty() ? '\0' : Token[0];
    // A token that starts like a number but that IsNumber rejects, such as "1.2.3", is still
    // pushed as an operand; it only marks damage.
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        if (!IsNumber(Token)) {
            Tokens.Damaged = true;
        }
        Tokens.AddOperand(Token);
        ++OperandsGiven;
        LastOperandArray = false;
        return;
    }
    if (first == '/' || first == '(' || first == '<') {
        Tokens.AddOperand(Token);
        ++OperandsGiven;
        LastOperandArray = false;
        return;
    }
    if (first == ')' || first == '>') {
        // A closing byte that closes nothing (the tokenizer said so) is no operand.
        return;
    }
    const auto& table = Operators();
    const auto found = table.find(Token);
    if (found == table.end()) {
        // Between BX and EX, unknown operators are no damage. An EX without a BX is ignored.
        if (Token == "BX") {
            ++CompatibilityDepth;
        } else if (Token == "EX" && CompatibilityDepth > 0) {
            --CompatibilityDepth;
        }
        LastOperandArray = false;
        // true, false and null count as operands. Any other keyword counts as an operator and
        // drops the count, so the next operator does not check operands given before it.
        if (Token == "true" || Token == "false" || Token == "null") {
            ++OperandsGiven;
        } else {
            OperandsGiven = 0;
        }
        if (!IsOtherKeyword(Token) && CompatibilityDepth == 0) {
            // An operator no content stream knows: a damaged one, or operands damaged into
            // letters.
            Tokens.Damaged = true;
        }
        // The keyword is pushed onto the stack like an operand.
        Tokens.AddOperand(Token);
        return;
    }
    // The array is collected at once and counts as one operand.
    if (found->second == TOp::Array) {
        Tokens.CollectArray();
        ++OperandsGiven;
        LastOperandArray = true;
        return;
    }
    // The count and the array flag are reset before the check, so even a rejected operator starts
    // the next count at zero.
    const int given = OperandsGiven;
    const bool afterArray = LastOperandArray;
    OperandsGiven = 0;
    LastOperandArray = false;
    const std::string_view kinds = Operands(found->second);
    if (kinds != "?" && !OperandsFit(kinds, given, afterArray)) {
        // An operator without its operands would take older ones left on the stack, and one
        // with a string where a number goes ("( )Tz" from a damaged "Tj") would set nothing
        // or zero: either places or shows text where the content never meant it.
        Tokens.Damaged = true;
        return;
    }
    if (kinds != "?" && given > int(kinds.size())) {
        // Operands left over: those of an operator damaged into another ("Tm" into "Tz").
        // The operator takes the ones on top, as other readers take them.
        Tokens.Damaged = true;
    }
    TPDFGraphicsState& s = State;
    switch (found->second) {
    case TOp::BT:
        // Both text matrices go back to identity.
        s.TM = s.TLM = TPDFXForm();
        break;
    case TOp::Tf:
        // Popped in reverse: the size on top, then the font name.
        s.TextSize = Tokens.PopDouble();
        s.TextFont = Tokens.PopString();
        SelectFont(true);
        break;
    case TOp::Tm: {
        // Operands come off top first, so f is popped before a.
        const double f = Tokens.PopDouble(), e = Tokens.PopDouble(), d = Tokens.PopDouble();
        const double c = Tokens.PopDouble(), b = Tokens.PopDouble(), a = Tokens.PopDouble();
        s.TM = s.TLM = Matrix(a, b, c, d, e, f);
        break;
    }
    case TOp::TD:
    case TOp::Td: {
        const double ty = Tokens.PopDouble(), tx = Tokens.PopDouble();
        if (found->second == TOp::TD) {
            // TD also sets the leading to -ty: "0 -14 TD" sets the leading to 14 and moves down
            // 14.
            s.TextLeading = -ty;
        }
        // The line matrix is combined with the translation, and the text matrix restarts from it.
        // Any glyph advance since the last line start is discarded.
        CombinePDFXForm(s.TLM, Matrix(1, 0, 0, 1, tx, ty), s.TLM);
        s.TM = s.TLM;
        break;
    }
    case TOp::TStar:
        // Moves down by the leading: with TL 12, T* acts as "0 -12 Td".
        CombinePDFXForm(s.TLM, Matrix(1, 0, 0, 1, 0, -s.TextLeading), s.TLM);
        s.TM = s.TLM;
        break;
    case TOp::Tz:
        s.TextScaling = Tokens.PopDouble();
        break;
    case TOp::Ts:
        s.TextRise = Tokens.PopDouble();
        break;
    case TOp::Tr:
        s.TextRenderingMode = RoundedInt(Tokens.PopDouble());
        break;
    case TOp::Tc:
        s.CharSpacing = Tokens.PopDouble();
        break;
    case TOp::Tw:
        s.WordSpacing = Tokens.PopDouble();
        break;
    case TOp::TL:
        s.TextLeading = Tokens.PopDouble();
        break;
    case TOp::Tj:
        // Shows a single string. ArrayCount 1 stands where TJ relies on the count left by its
        // collected array.
        Tokens.ArrayCount = 1;
        ExtractText();
        break;
    case TOp::TJ:
        // A TJ whose array left ArrayCount at 0 shows nothing.
        if (Tokens.ArrayCount > 0) {
            ExtractText();
        }
        break;
    case TOp::Quote:
        CombinePDFXForm(s.TLM, Matrix(1, 0, 0, 1, 0, -s.TextLeading), s.TLM);
        s.TM = s.TLM;
        Tokens.ArrayCount = 1;
        ExtractText();
        break;
    // The operands are aw ac string. The string is popped, the two spacings are set, and the
    // string is pushed back, so ExtractText finds it on top.
    case TOp::DoubleQuote: {
        CombinePDFXForm(s.TLM, Matrix(1, 0, 0, 1, 0, -s.TextLeading), s.TLM);
        s.TM = s.TLM;
        const std::string text = Tokens.PopString();
        s.CharSpacing = Tokens.PopDouble();
        s.WordSpacing = Tokens.PopDouble();
        Tokens.AddOperand(text);
        Tokens.ArrayCount = 1;
        ExtractText();
        break;
    }
    case TOp::Array:
        break;
    case TOp::q:
        SaveState();
        break;
    case TOp::Q:
        RestoreState(true);
        break;
    case TOp::cm: {
        const double f = Tokens.PopDouble(), e = Tokens.PopDouble(), d = Tokens.PopDouble();
        const double c = Tokens.PopDouble(), b = Tokens.PopDouble(), a = Tokens.PopDouble();
        // The matrix is combined with the renderer's canvas matrix, and the state's CTM copies the
        // result, so Q can restore it.
        CombinePDFXForm(Renderer.CanvasMat, Matrix(a, b, c, d, e, f), Renderer.CanvasMat);
        s.CTM = Renderer.CanvasMat;
        break;
    }
    case TOp::gs:
        FindGraphicsState(Tokens.PopString());
        break;
    case TOp::w: {
        const double width = Tokens.PopDouble();
        // A width of 0 or above 1000 is taken as 1; a negative width is kept.
        s.LineWidth = width == 0 || width > 1000 ? 1 : width;
        break;
    }
    case TOp::J:
        s.LineCap = RoundedInt(Tokens.PopDouble());
        break;
    case TOp::j:
        s.LineJoin = RoundedInt(Tokens.PopDouble());
        break;
    case TOp::M:
        s.MiterLimit = Tokens.PopDouble();
        break;
    case TOp::d: {
        s.DashPhase = Tokens.PopDouble();
        // The dash items lie under the phase. At most ArrayCount of them are popped, filling from
        // the end: "[3 2] 0 d" gives DashArray {3, 2}.
        const int count = std::min(Tokens.ArrayCount, Tokens.OperandCount());
        s.DashArray.assign(std::size_t(std::max(count, 0)), 0);
        for (int i = count - 1; i >= 0; --i) {
            s.DashArray[std::size_t(i)] = Tokens.PopDouble();
        }
        Tokens.ArrayCount = 0;
        break;
    }
    case TOp::d1:
        // Reset at the start of each Run.
        UncoloredGlyph = true;
        break;
    case TOp::ri:
        // The intent name is dropped.
        Tokens.PopString();
        break;
    case TOp::g:
        // g, rg and k set the device space; SetFillColor then reads the operands. G, RG and K do
        // the same for stroking.
        s.FillColorSpace = "DeviceGray";
        SetFillColor();
        break;
    case TOp::rg:
        s.FillColorSpace = "DeviceRGB";
        SetFillColor();
        break;
    case TOp::k:
        s.FillColorSpace = "DeviceCMYK";
        SetFillColor();
        break;
    case TOp::G:
        s.StrokeColorSpace = "DeviceGray";
        SetStrokeColor();
        break;
    case TOp::RG:
        s.StrokeColorSpace = "DeviceRGB";
        SetStrokeColor();
        break;
    case TOp::K:
        s.StrokeColorSpace = "DeviceCMYK";
        SetStrokeColor();
        break;
    case TOp::cs:
        // The space string comes from FindColorSpace, and the sc and scn operators read it.
        s.FillColorSpace = FindColorSpace(Tokens.PopString());
        break;
    case TOp::CS:
        s.StrokeColorSpace = FindColorSpace(Tokens.PopString());
        break;
    case TOp::sc:
        SetFillColor();
        break;
    case TOp::SC:
        SetStrokeColor();
        break;
    case TOp::scn:
    case TOp::SCN: {
        std::string& space = found->second == TOp::scn ? s.FillColorSpace : s.StrokeColorSpace;
        // For a pattern space the name on top replaces any earlier one after the colon:
        // "Pattern:X" followed by scn with name Y gives "Pattern:Y", and plain "Pattern" gains
        // ":Y".
        if (ZarnStartsWith(space, "Pattern")) {
            space = space.substr(0, space.find(':')) + ":" + Tokens.PopString();
        }
        found->second == TOp::scn ? SetFillColor() : SetStrokeColor();
        break;
    }
    case TOp::sh:
        // Treated as a fill, with the shading named as a pattern.
        s.FillColorSpace = "Pattern:" + Tokens.PopString();
        SetFillColor();
        break;
    case TOp::Do:
        DrawXObject(Tokens.PopString());
        break;
    case TOp::BI: {
        // The image's bytes are passed over, never read as operators; what follows its
        // data is read on (for most filters starting with the EI, an ordinary operand).
        TPDFInlineImage image;
        Renderer.NoteImage();
        DecodeInlineImage(
            Tokens.Content(), Tokens.ContentPos, image, Resources,
            [this](TPDFIndRef* Ref) { return Renderer.FindObject(Ref); },
            &Renderer.FInlineImageBudget);
        // ASCII85 data directly followed by EI leave the reading at their end mark "~>",
        // which is no damage.
        const std::string& content = Tokens.Content();
        const std::int64_t at = Tokens.ContentPos - 1;
        if (at >= 0 && at + 2 <= std::int64_t(content.size()) &&
            content.compare(std::size_t(at), 2, "~>") == 0) {
            Tokens.ContentPos += 2;
        }
        break;
    }
    case TOp::BDC: {
        // The properties are on top and the tag lies beneath them.
        const std::string properties = Tokens.PopString();
        BeginMarkedContent(Tokens.PopString(), properties);
        break;
    }
    case TOp::BMC:
        BeginMarkedContent(Tokens.PopString(), std::string());
        break;
    case TOp::EMC:
        EndMarkedContent();
        break;
    // Through the fallthrough, c pops three points, v and y pop two, and m and l pop one. Only
    // their bounding box is kept.
    case TOp::CurveThreePoints:
        AddPathPoint();
        [[fallthrough]];
    case TOp::CurveTwoPoints:
        AddPathPoint();
        [[fallthrough]];
    case TOp::PathPoint:
        AddPathPoint();
        break;
    case TOp::Rectangle: {
        const double h = Tokens.PopDouble(), w = Tokens.PopDouble();
        const double y = Tokens.PopDouble(), x = Tokens.PopDouble();
        // All four corners go through the canvas matrix, so a rotated rectangle's box covers the
        // whole rotated shape.
        for (const auto& [px, py] : {std::pair{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}) {
            IncludeInPath(px, py);
        }
        break;
    }
    case TOp::Clip:
        ClipPending = true;
        break;
    case TOp::EndPath:
        // The clip is intersected with the path's device-space box. The clip lives in State, so a
        // q...Q pair around it undoes it.
        if (ClipPending) {
            // A clip of a path without points shows nothing.
            State.Clip.Intersect(PathBox.Set ? PathBox : TPDFClipBox{true, 0, 0, -1, -1});
        }
        // Every path-ending operator discards the box, whether or not it clips.
        PathBox = TPDFClipBox();
        ClipPending = false;
        break;
    case TOp::Paint:
        break;
    }
}

void TPDFRenderContext::AddPathPoint()
{
    const double y = Tokens.PopDouble();
    const double x = Tokens.PopDouble();
    IncludeInPath(x, y);
}

// A point is mapped through the canvas matrix in force when it is given, so a later cm does not
// move it. Non-finite results are dropped.
void TPDFRenderContext::IncludeInPath(double X, double Y)
{
    TPDFDoublePoint p;
    DoPDFXForm(Renderer.CanvasMat, {X, Y}, p);
    if (std::isfinite(p.X) && std::isfinite(p.Y)) {
        PathBox.Include(p.X, p.Y);
    }
}

void TPDFRenderContext::SaveState()
{
    // Beyond MaxSavedStates, a q is only counted in UnsavedStates. Matching Qs use up that count
    // first, so the nesting stays balanced without saving.
    if (StateDepth >= ReaderLimits::MaxSavedStates) {
        ++UnsavedStates;
        return;
    }
    ++StateDepth;
    State.ClipRegion = 0;
    // An entry is appended only when the depth goes past the stack's size. Otherwise an older slot
    // is overwritten, so StateStack may hold more entries than StateDepth.
    if (StateDepth > int(StateStack.size())) {
        StateStack.push_back(State);
    } else {
        StateStack[std::size_t(StateDepth - 1)] = State;
    }
}

// A Q with nothing saved still resets CanvasMat to the current state's CTM and, when Reselect is
// set, reselects the font.
void TPDFRenderContext::RestoreState(bool Reselect)
{
    if (UnsavedStates > 0) {
        --UnsavedStates;
        return;
    }
    if (StateDepth > 0) {
        --StateDepth;
        State = StateStack[std::size_t(StateDepth)];
    }
    Renderer.CanvasMat = State.CTM;
    if (Reselect) {
        SelectFont();
    }
}

// Name arrives with its slash, which is stripped for the lookup. A dictionary whose type is other
// than ExtGState is ignored, and absent entries leave the state unchanged.
void TPDFRenderContext::FindGraphicsState(const std::string& Name)
{
    if (!Resources || Name.empty()) {
        return;
    }
    const auto* e = PDFCast<TPDFDictionary>(FindResource("ExtGState", Name.substr(1)));
    if (!e || !(e->DictType().empty() || e->DictType() == "ExtGState")) {
        return;
    }
    const auto entry = [&](const char* Key) { return Resolve(e->FindValueByKeyName(Key)); };
    const auto number = [&](const char* Key, auto Apply) {
        if (const auto* n = PDFCast<TPDFNumeric>(entry(Key))) {
            Apply(n);
        }
    };
    number("LW", [&](const TPDFNumeric* n) { State.LineWidth = n->AsDouble(); });
    number("LC", [&](const TPDFNumeric* n) { State.LineCap = n->AsInteger(); });
    number("LJ", [&](const TPDFNumeric* n) { State.LineJoin = n->AsInteger(); });
    number("ML", [&](const TPDFNumeric* n) { State.MiterLimit = n->AsDouble(); });
    if (const auto* font = PDFCast<TPDFArray>(entry("Font"))) {
        const auto* ref = PDFCast<TPDFIndRef>(font->GetItem(0));
        const auto* size = PDFCast<TPDFNumeric>(font->GetItem(1));
        // Applies only to exactly two items, a reference and then a number. The font is not
        // reselected here.
        if (font->GetCount() == 2 && ref && size) {
            State.TextFont = ref->Output();
            State.TextSize = size->AsDouble();
        }
    }
    // The dash entry is [lengths phase]. DashArray is cleared even when the lengths are not an
    // array, and lengths that are not numeric stay 0.
    if (const auto* dash = PDFCast<TPDFArray>(entry("D"))) {
        State.DashArray.clear();
        if (const auto* lengths = PDFCast<TPDFArray>(Resolve(dash->GetItem(0)))) {
            State.DashArray.assign(std::size_t(lengths->GetCount()), 0);
            for (int i = 0; i < lengths->GetCount(); ++i) {
                if (const auto* n = PDFCast<TPDFNumeric>(lengths->GetItem(i))) {
                    State.DashArray[std::size_t(i)] = n->AsDouble();
                }
            }
        }
        if (const auto* phase = PDFCast<TPDFNumeric>(Resolve(dash->GetItem(1)))) {
            State.DashPhase = phase->AsDouble();
        }
    }
    // While Knockout is set, alpha and blend mode are left as they are.
    if (!State.Knockout) {
        number("CA", [&](const TPDFNumeric* n) { State.StrokeAlpha = n->AsDouble(); });
        number("ca", [&](const TPDFNumeric* n) { State.FillAlpha = n->AsDouble(); });
        if (const auto* mode = PDFCast<TPDFName>(entry("BM"))) {
            // Compatible counts as Normal. An unknown mode name, or a BM that is not a name,
            // leaves the blend mode unchanged.
            static const std::unordered_map<std::string, TPDFBlendMode> modes = {
                {"Normal", bmNormal},       {"Compatible", bmNormal},
                {"Multiply", bmMultiply},   {"Screen", bmScreen},
                {"Overlay", bmOverlay},     {"Darken", bmDarken},
                {"Lighten", bmLighten},     {"ColorDodge", bmColorDodge},
                {"ColorBurn", bmColorBurn}, {"HardLight", bmHardLight},
                {"SoftLight", bmSoftLight}, {"Difference", bmDifference},
                {"Exclusion", bmExclusion}};
            const auto m = modes.find(mode->Name());
            if (m != modes.end()) {
                State.BlendMode = m->second;
            }
        }
    }
}
