/*
 * Tests TPDFRenderContext as it interprets content streams for a TPDFRenderer in text-funnel mode,
 * through the TInterpreter fixture. The fixture decodes resources and numbered indirect objects
 * from PDF source and answers the renderer's object lookups from its map. Each Run builds a new
 * context on the same renderer, so State starts fresh every run. Renderer state persists across
 * runs, including CanvasMat, error text, content problems, colour settings and colour-space
 * handles, which is why some tests reset it by hand. Assertions read the context's State, its
 * tokenizer stack and the colour key from GetHexColor.
 */
#include "pdf/text/RenderContext.h"

#include "pdf/reader/ReaderLimits.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A content stream interpreted on its own, with resources given as PDF source and indirect
// objects by number.
class TInterpreter
{
public:
    explicit TInterpreter(const std::string& Resources = "<< >>",
                          const std::map<int, std::string>& Objects = {})
        : FRenderer(nullptr)
    {
        // "stream " and a dictionary make a stream without data.
        for (const auto& [number, source] : Objects) {
            // The prefix test, rfind at position 0, picks sources marked as streams; substr(7)
            // strips "stream " and leaves the dictionary, which gets a stream with empty data,
            // such as the /N 4 ICC stream below.
            if (source.rfind("stream ", 0) == 0) {
                auto* dict = PDFCast<TPDFDictionary>(FStructure.Decode(source.substr(7)));
                FObjects[number] = FStructure.NewStreamWithDict("", dict);
            } else {
                FObjects[number] = FStructure.Decode(source);
            }
        }
        // Numbers not in the map give nullptr, which is how tests make a resource that cannot be
        // found.
        FRenderer.FOnFindObject = [this](TPDFIndRef* Ref) {
            const auto found = FObjects.find(Ref->ObjNum);
            return found == FObjects.end() ? nullptr : found->second;
        };
        FRenderer.FDestination = rdTextFunnel;
        // Every context gets this page dictionary, which holds the resources under /Resources.
        FSource = PDFCast<TPDFDictionary>(FStructure.Decode("<< /Resources " + Resources + " >>"));
    }

    TPDFRenderContext& Run(const std::string& Content)
    {
        // Replacing FContext destroys the previous context, so a reference returned by an earlier
        // Run dangles once Run is called again.
        FContext = std::make_unique<TPDFRenderContext>(FRenderer, FSource, nullptr, Content);
        FContext->Run();
        return *FContext;
    }

    TPDFRenderer& Renderer() { return FRenderer; }

private:
    // Members are destroyed in reverse order: the context and renderer go before FObjects and
    // FStructure, which own the objects the lookup hands out.
    TPDFStructure FStructure;
    std::map<int, TPDFObject*> FObjects;
    TPDFRenderer FRenderer;
    TPDFDictionary* FSource = nullptr;
    std::unique_ptr<TPDFRenderContext> FContext;
};

// Exact comparison without tolerance; the tests use values that are exact in binary.
bool SameMatrix(const TPDFXForm& A, const TPDFXForm& B)
{
    return A.eM11 == B.eM11 && A.eM12 == B.eM12 && A.eM21 == B.eM21 && A.eM22 == B.eM22 &&
           A.eDx == B.eDx && A.eDy == B.eDy;
}

TEST(ContentInterpreter, TextPositioning)
{
    TInterpreter t;
    // Td moves to (100,700); 10 TL then T* moves down by the leading, giving 700 - 10 = 690.
    auto& a = t.Run("BT 100 700 Td 10 TL T* ET");
    auto& a2 = a.State;
    EXPECT_TRUE(SameMatrix(a2.TLM, {1, 0, 0, 1, 100, 690}));
    // Copied by value, because the next Run destroys the context that a and a2 refer to.
    const TPDFXForm viaTStar = a2.TLM;
    // TD also sets the leading to minus its second operand: -(-10) = 10.
    auto& b = t.Run("BT 100 700 Td 0 -10 TD ET").State;
    EXPECT_TRUE(SameMatrix(b.TLM, viaTStar)) << "10 TL T* and 0 -10 TD agree";
    EXPECT_EQ(b.TextLeading, 10);
    auto& c = t.Run("BT 2 0 0 2 50 60 Tm 5 5 Td").State;
    // Td offsets are scaled by the line matrix: 50 + 2*5 = 60 and 60 + 2*5 = 70.
    EXPECT_TRUE(SameMatrix(c.TM, {2, 0, 0, 2, 60, 70})) << "Td works in the line's space";
    // Used outside BT, the " operator still sets word and character spacing. With a leading of
    // zero, its line move leaves TLM at identity.
    auto& d = t.Run("3 5 (x) \"").State;
    EXPECT_EQ(d.WordSpacing, 3);
    EXPECT_EQ(d.CharSpacing, 5);
    EXPECT_TRUE(SameMatrix(d.TLM, {1, 0, 0, 1, 0, 0}));
    // Tr rounds half to even: 2.5 gives 2 and 3.5 gives 4. A value too large for an integer gives
    // 0.
    EXPECT_EQ(t.Run("2.5 Tr").State.TextRenderingMode, 2);
    EXPECT_EQ(t.Run("3.5 Tr").State.TextRenderingMode, 4);
    EXPECT_EQ(t.Run("99999999999 Tr").State.TextRenderingMode, 0) << "too large for an integer";
}

TEST(ContentInterpreter, TransformationAndSavedStates)
{
    TInterpreter t;
    // cm changes the renderer's CanvasMat, which outlives the run, so the lines below reset it
    // before each run.
    t.Run("2 0 0 2 0 0 cm");
    EXPECT_TRUE(SameMatrix(t.Renderer().CanvasMat, {2, 0, 0, 2, 0, 0}));
    t.Renderer().CanvasMat = TPDFXForm();
    t.Run("q 2 0 0 2 0 0 cm Q");
    EXPECT_TRUE(SameMatrix(t.Renderer().CanvasMat, {}));
    t.Renderer().CanvasMat = TPDFXForm();
    // A Q with no saved state is ignored, and the following 4 Tw still applies.
    auto& s = t.Run("3 Tw Q 4 Tw");
    EXPECT_EQ(s.State.WordSpacing, 4) << "Q without q keeps the state";
    // Three q and no Q: the end restores the state the third q saved.
    auto& e = t.Run("1 Tc q 2 Tc q 3 Tc q 4 Tc");
    EXPECT_EQ(e.State.CharSpacing, 3);
    // Only one level is restored when the stream ends: the depth falls from three to two, and
    // CharSpacing is the 3 that was in force at the third q.
    EXPECT_EQ(e.StateDepth, 2);
}

TEST(ContentInterpreter, SavedStatesAreBounded)
{
    TInterpreter t;
    std::string content;
    // Three times the saved-state limit of q operators, then as many Q operators.
    for (int i = 0; i < 3 * ReaderLimits::MaxSavedStates; ++i) {
        content += "q ";
    }
    content += "5 Tc ";
    for (int i = 0; i < 3 * ReaderLimits::MaxSavedStates; ++i) {
        content += "Q ";
    }
    auto& c = t.Run(content);
    // The depth returns to zero, and the outermost Q restores the CharSpacing of 0 saved before 5
    // Tc, even though the nesting overflowed. The stack may exceed the limit by at most 100
    // entries.
    EXPECT_EQ(c.StateDepth, 0);
    EXPECT_EQ(c.State.CharSpacing, 0) << "the outermost q still restores";
    EXPECT_LE(c.StateStack.size(), std::size_t(ReaderLimits::MaxSavedStates + 100));
}

TEST(ContentInterpreter, TenMegabytesOfNumbersStayBounded)
{
    TInterpreter t;
    std::string content;
    // 10 MiB of operands with no operator between them.
    content.reserve(10u << 20);
    while (content.size() < (10u << 20)) {
        content += "1.5 ";
    }
    content += "2 Tw";
    auto& c = t.Run(content);
    EXPECT_EQ(c.State.WordSpacing, 2);
    // The operand stack keeps at most MaxOperands entries, and 2 is on top when Tw runs.
    EXPECT_LE(c.Tokens.OperandCount(), ReaderLimits::MaxOperands);
}

TEST(ContentInterpreter, GraphicsStateResources)
{
    // /GS1 is resolved through object 5. /GS2 is a direct dictionary with /Type /Other, which gs
    // ignores, so LineWidth stays 3. /Font [9 0 R 9] sets the font to the reference text "9 0 R"
    // and the size to 9. /D sets both the dash array and the phase.
    TInterpreter t("<< /ExtGState << /GS1 5 0 R /GS2 << /Type /Other /LW 7 >> >> >>",
                   {{5, "<< /LW 3 /Font [9 0 R 9] /D [[2 1] 4] /BM /Multiply /ca 0.5 >>"}});
    auto& s = t.Run("/GS1 gs /GS2 gs").State;
    EXPECT_EQ(s.LineWidth, 3) << "another /Type is not applied";
    EXPECT_EQ(s.TextSize, 9);
    EXPECT_EQ(s.TextFont, "9 0 R");
    EXPECT_EQ(s.DashArray, (std::vector<double>{2, 1}));
    EXPECT_EQ(s.DashPhase, 4);
    EXPECT_EQ(s.BlendMode, bmMultiply);
    EXPECT_EQ(s.FillAlpha, 0.5);
    auto& d = t.Run("[3 1] 2 d 0 w").State;
    EXPECT_EQ(d.DashArray, (std::vector<double>{3, 1}));
    EXPECT_EQ(d.DashPhase, 2);
    // A line width of 0 is stored as 1.
    EXPECT_EQ(d.LineWidth, 1) << "a zero width counts as 1";
}

TEST(ContentInterpreter, ColourKeys)
{
    // CS0 is an ICC stream with /N 4. CS1 is a Separation with a type-2 function from white to
    // blue. CS2 is Indexed over DeviceRGB with a lookup string. CS3 is an uncoloured pattern
    // space. Only /P1 exists among the patterns.
    TInterpreter t("<< /ColorSpace << /CS0 [/ICCBased 5 0 R] /CS1 [/Separation /Spot "
                   "/DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 1] /N 1 "
                   ">>] /CS2 [/Indexed /DeviceRGB 1 <FF000000FF00>] /CS3 [/Pattern /DeviceRGB] "
                   ">> /Pattern << /P1 << >> >> >>",
                   {{5, "stream << /N 4 >>"}});
    struct TCase
    {
        std::string Content;
        std::string Key;
        const char* Why;
    };
    const TCase cases[] = {
        {"0.5 g", "#808080", "127.5 rounds half to even"},
        {"1 0 0 rg", "#FF0000", "red"},
        {"1.2 g", "#FFFFFF", "gray limited to 1"},
        {"0 0 0 1 k", "#231F20", "gamma-corrected black"},
        {"1 0 0 0 k", "#00ADEF", "cyan"},
        {"0 1 0 0 k", "#EC008C", "magenta"},
        {"0 0 1 0 k", "#FFF200", "yellow"},
        {"/CS0 cs 0 0 0 1 sc", "#231F20", "ICCBased with /N 4 reads as DeviceCMYK"},
        {"/Missing cs 1 0 0 sc", "#FF0000", "an unknown space reads as DeviceRGB"},
        {"1 0 0 rg /DeviceGray cs", "#FF0000", "cs alone does not change the colour"},
        {"/CS3 cs /P9 scn", "#FFFFFF", "a missing pattern gives white"},
        {"0 0 1 rg /CS3 cs /P1 scn", "#0000FF", "a found pattern keeps the colour"},
        {"/CS1 cs 1 sc", "#0000FF", "separation through its tint transform"},
        {"/CS2 cs 1.7 sc", "#00FF00", "indexed: the index truncated"},
        {"0 g 1 0 0 0 1 1 d1 1 0 0 rg", "#000000", "d1 blocks the fill colour"},
        {"/Sh1 sh", "#FFFFFF", "sh with a missing shading"},
    };
    for (const TCase& c : cases) {
        // GetHexColor gives the current fill colour as "#RRGGBB". Each case runs in a fresh
        // context on the shared renderer.
        EXPECT_EQ(t.Run(c.Content).GetHexColor().HexColor, c.Key) << c.Why << ": " << c.Content;
    }
    // After scn with an uncoloured pattern, the three components stay on the operand stack, and
    // the fill space is recorded as "Pattern[base]:/name".
    auto& p = t.Run("/CS3 cs 0.2 0.4 0.6 /P1 scn");
    EXPECT_EQ(p.Tokens.OperandCount(), 3) << "components of an uncoloured pattern stay";
    EXPECT_EQ(p.State.FillColorSpace, "Pattern[DeviceRGB]:/P1");

    // FOutputCMYK changes the key to eight hex digits without '#' and keeps the raw components. C
    // = 0.5 becomes 80 and K = 1 becomes FF. The flag is cleared again because the renderer is
    // shared by later runs.
    t.Renderer().TextFunnel().FOutputCMYK = true;
    const TPDFTextColor cmyk = t.Run("0.5 0 0 1 k").GetHexColor();
    EXPECT_EQ(cmyk.HexColor, "800000FF");
    EXPECT_EQ(cmyk.Color, (std::vector<double>{0.5, 0, 0, 1}));
    t.Renderer().TextFunnel().FOutputCMYK = false;
    // With gamma correction and fixed gamma both off, pure K black gives #000000 instead of the
    // corrected black above.
    t.Renderer().FGDIPlusSettings.UseGammaCorrection = false;
    t.Renderer().FColorManager.FFixedGamma = false;
    EXPECT_EQ(t.Run("0 0 0 1 k").GetHexColor().HexColor, "#000000");
}

TEST(ContentInterpreter, ColourSpaceObjectsAreMadeOncePerResource)
{
    // A type-4 function with no program cannot be evaluated, so the tint alone decides the grey.
    TInterpreter t("<< /ColorSpace << /CS1 [/Separation /Spot /DeviceGray << "
                   "/FunctionType 4 >>] >> >>");
    std::string content;
    for (int i = 0; i < 1000; ++i) {
        content += "/CS1 cs 0.5 sc ";
    }
    auto& c = t.Run(content);
    EXPECT_EQ(c.GetHexColor().HexColor, "#808080") << "an unevaluated tint as that much black";
    // After a thousand uses of /CS1, only the first handle number resolves, so the colour-space
    // object was made once.
    EXPECT_EQ(t.Renderer().IntUncast(0x58000001), nullptr);
    EXPECT_NE(t.Renderer().IntUncast(0x58000000), nullptr);
}

TEST(ContentInterpreter, AnErrorEndsTheStreamAndIsRecorded)
{
    TInterpreter t("<< /ExtGState << /GS1 5 0 R >> >>", {{5, "<< /LW 3 >>"}});
    // Set after construction, this replaces the fixture's lookup, so the first resource lookup,
    // made by gs, throws.
    t.Renderer().FOnFindObject = [](TPDFIndRef*) -> TPDFObject* {
        throw std::runtime_error("unreadable object");
    };
    // 1 Tc applies before the exception; the rest of the stream, 2 Tc included, is not
    // interpreted.
    auto& c = t.Run("1 Tc /GS1 gs 2 Tc");
    EXPECT_EQ(c.State.CharSpacing, 1);
    const std::string& error = t.Renderer().ErrorDesc();
    // The message starts with the exception text, followed by a CR LF and the token position where
    // interpretation stopped.
    EXPECT_EQ(error.rfind("Rendering exception: unreadable object", 0), 0u) << error;
    EXPECT_NE(error.find("\r\nToken position 13"), std::string::npos) << error;
    EXPECT_NE(t.Renderer().ContentProblems() & cpDamagedContent, 0u);
}

// Damage in a content stream is noted for its page; what parses after it is read on, and an
// operator without its operands is passed over, not fed with older ones.
TEST(ContentInterpreter, DamagedContentIsNotedAndReadPast)
{
    struct TCase
    {
        std::string Content;
        bool Damaged;
        double WordSpacing;
        const char* Why;
    };
    const TCase cases[] = {
        {"BT 2 Tw 1 0 0 1 5 5 Tm (a)Tj [(b)2(c)]TJ 0 0 (d)\" ET [] 0 d", false, 0, "sound"},
        {"2 Tw BX 1 2 foo EX", false, 2, "an unknown operator inside BX ... EX"},
        {"1e1 Tw /P<</MCID 0>>BDC EMC % 3 Tw", false, 1, "an exponent, a comment"},
        {"BI /F /A85 ID 87cURD]i,\"Ebo80~>EI 2 Tw", false, 2, "ASCII85 data right before EI"},
        {"2 Tw 3 Tx", true, 2, "an operator no content knows"},
        {"2 Tw Tw", true, 2, "an operator without its operand"},
        {"2 Tw 0 0 Tm", true, 2, "too few operands"},
        {"2 Tw (x)Tw /F1 Tw", true, 2, "a string or name where a number goes"},
        {"1 3 Tw", true, 3, "an operand left over: the one on top is taken"},
        {"2 T)w 3 Tw", true, 3, "a ) that closes nothing"},
        {"2.0.1 Tw 3 Tw", true, 3, "a number that does not parse"},
        {"(a 3 Tw", true, 3, "a string that does not close"},
        {"<00G1>Tj 4 Tw", true, 4, "a byte no hexadecimal string holds"},
    };
    for (const TCase& c : cases) {
        // A fresh fixture per case, because content problems accumulate on the renderer.
        TInterpreter t;
        auto& run = t.Run(c.Content);
        // cpDamagedContent is a bit in ContentProblems, so the test masks it out.
        EXPECT_EQ((t.Renderer().ContentProblems() & cpDamagedContent) != 0, c.Damaged) << c.Why;
        EXPECT_EQ(run.State.WordSpacing, c.WordSpacing) << c.Why;
    }
}

} // namespace
