#pragma once
// The interpreter's context of one content stream (a page, a form or an annotation
// appearance): its resources, tokenizer and operand stack, graphics state and saved states,
// and the operators that work on them. Internal to the renderer; tests reach it directly.

#include "pdf/text/ContentTokenizer.h"
#include "pdf/text/GraphicsState.h"
#include "pdf/text/Renderer.h"

#include <string>
#include <string_view>
#include <vector>

class TPDFRenderContext
{
public:
    TPDFRenderContext(TPDFRenderer& Renderer, TPDFObject* Source, TPDFIndRef* ContainerIR,
                      std::string DirectContent);

    // The whole interpretation of the stream.
    void Run();

    // Parts of it, for the operators and their tests.
    std::string GetContents();
    void Dispatch(const std::string& Token);
    // The font TextFont names in the resources becomes current. OrStandard (Tf): a name the
    // resources do not define selects a standard font, as other readers show such text; a
    // restored name (Q) leaves the current font.
    void SelectFont(bool OrStandard = false);
    void SaveState();
    void RestoreState(bool Reselect);
    void FindGraphicsState(const std::string& Name);
    void SetFillColor();
    void SetStrokeColor();
    std::string FindColorSpace(const std::string& Name);
    TPDFObject* FindColorSpaceResource(const std::string& Key);
    TPDFTextColor GetHexColor();
    void ExtractText();
    // Forms, marked content and optional content (FormXObjects.cpp).
    void DrawXObject(const std::string& Name);
    void BeginMarkedContent(const std::string& Tag, const std::string& Properties);
    void EndMarkedContent();
    // The text a glyph whose own text is T shows: T, or inside a span with replacement text
    // (/ActualText) that text for the span's first glyph and none for the others.
    std::u16string ShownText(std::u16string T);
    bool ProcessOCGMembershipDict(TPDFDictionary* Dict);
    // The value of a membership dictionary's /VE: And, Or and Not over groups; Budget counts
    // the terms still allowed.
    bool VisibilityExpression(TPDFObject* Expression, int Depth, int& Budget);
    // Annotation appearances of a page (AnnotationAppearances.cpp).
    void RenderAnnotations(bool HighlightPass);
    // One item of /Annots, when it is shown in this pass.
    void RenderAnnotation(TPDFObject* Item, bool HighlightPass);
    // False when the annotation has no appearance stream to draw (none given, or none where
    // its reference leads); true when it drew one or needs none.
    bool DrawAnnot(TPDFDictionary* Annot);

    TPDFRenderer& Renderer;
    TPDFObject* Source;
    TPDFIndRef* ContainerIR;
    std::string DirectContent;
    TPDFDictionary* Resources = nullptr;
    TPDFContentTokenizer Tokens;
    std::string Token;
    TPDFGraphicsState State;
    std::vector<TPDFGraphicsState> StateStack;
    int StateDepth = 0;
    // q operators past the nesting bound: their Q restore nothing.
    int UnsavedStates = 0;
    bool UncoloredGlyph = false;
    bool Visible = true;
    std::vector<bool> VisibilityStack;
    // The marked-content span whose /ActualText replaces the text of its glyphs (its depth of
    // nesting; 0 for none), that text, and whether a glyph has shown it yet.
    std::size_t ActualTextDepth = 0;
    std::u16string ActualText;
    bool ActualTextShown = false;
    // The bounding box of the path being built, in page space, and whether W asked for it
    // to clip when the path ends.
    TPDFClipBox PathBox;
    bool ClipPending = false;
    // Operands given since the last operator, and the compatibility sections (BX ... EX)
    // open, inside which an operator this reader does not know is no damage.
    int OperandsGiven = 0;
    bool LastOperandArray = false;
    int CompatibilityDepth = 0;

private:
    // Pops a point's two operands into the path.
    void AddPathPoint();
    void IncludeInPath(double X, double Y);
    // The named entry of a resource category (/Font, /ExtGState, /ColorSpace, ...),
    // references resolved; nullptr when any step is missing.
    TPDFObject* FindResource(const char* Category, const std::string& Key);
    // Whether a font resource's dictionary (and a composite font's descendant) can be read.
    bool FontReadable(TPDFObject* Font);
    TPDFObject* Resolve(TPDFObject* Obj);
    // Whether the operands given since the last operator (Given of them, the last an array
    // when AfterArray) are of the kinds an operator takes (ContentInterpreter.cpp).
    bool OperandsFit(std::string_view Kinds, int Given, bool AfterArray) const;
    // Whether the resources (or, without them, the dictionary they would come from) held data
    // nested past the parser's bound, which it read as null.
    bool ResourcesNestedTooDeep();
    // Pops the components a colour-space designation takes and gives its colour; false when
    // the designation takes none.
    bool ApplyColor(const std::string& Space, bool Fill);
    // Whether an optional-content group is on: only the renderer's states switch one off.
    bool GroupIsOn(const TPDFIndRef* Group) const;
    // Visibility and the /OC value of a section or a form: a group or membership
    // dictionary through a reference may hide it.
    bool OptionalContentVisible(TPDFObject* Value, bool Visibility);
};
