// Font selection and text showing of the content-stream interpreter: Tf and Q select the
// font collection's current font; Tj, TJ, ' and " turn their strings into glyph runs with
// their geometry and hand them to the text funnel.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/TextStrings.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/RenderContext.h"
#include "pdf/text/TextDataTables.h"

#include <cmath>
#include <optional>

namespace {

TPDFXForm Scaling(double X, double Y)
{
    return {X, 0, 0, Y, 0, 0};
}

bool IsSpaceLike(const std::u16string& T)
{
    if (T.size() != 1) {
        return T.size() > 1 && T >= u"\u2000" && T <= u"\u200A";
    }
    const char16_t c = T[0];
    return c == 0x00A0 || c == 0x1680 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200A);
}

// Units of Code in a ToUnicode map; empty when it maps to nothing.
std::u16string MappedUnits(const TPelmarPDFLibraryCMap& Map, std::uint32_t Code)
{
    TCMapUnits units{};
    const int count = Map.GetValue(Code, units);
    if (count <= 0) {
        return {};
    }
    return std::u16string(units.begin(), units.begin() + std::min(count, 4));
}

} // namespace

void TPDFRenderer::PrepareFontCollection()
{
    if (!FFontCol) {
        return;
    }
    FFontCol->FUsingTextFunnel = FDestination == rdTextFunnel;
    if (FGDIPlusSettings.DirectFonts) {
        FFontCol->FDirectFonts = true;
    }
}

bool TPDFRenderContext::FontReadable(TPDFObject* Font)
{
    TPDFObject* resolved = Resolve(Font);
    const auto known = Renderer.FFontsReadable.find(resolved);
    if (known != Renderer.FFontsReadable.end()) {
        return known->second;
    }
    bool readable = false;
    if (const auto* font = PDFCast<TPDFDictionary>(resolved)) {
        const auto* subtype = PDFCast<TPDFName>(Resolve(font->FindValueByKeyName("Subtype")));
        const TPDFDictionary* glyphs = font;
        if (subtype && subtype->Name() == "Type0") {
            // A composite font's glyphs and widths are its descendant's.
            const auto* descendants =
                PDFCast<TPDFArray>(Resolve(font->FindValueByKeyName("DescendantFonts")));
            glyphs = descendants && descendants->GetCount() > 0
                         ? PDFCast<TPDFDictionary>(Resolve(descendants->GetItem(0)))
                         : nullptr;
        }
        readable = glyphs != nullptr;
        // The map from its codes to text: a stream (or a predefined map's name).
        if (TPDFObject* toUnicode = font->FindValueByKeyName("ToUnicode")) {
            TPDFObject* map = Resolve(toUnicode);
            auto* stream = PDFCast<TPDFStream>(map);
            readable =
                readable &&
                (PDFCast<TPDFName>(map) ||
                 (stream && !Renderer.StreamDamaged(stream, PDFCast<TPDFIndRef>(toUnicode))));
        }
        // An embedded program whose compressed data is damaged draws no glyphs, or wrong ones.
        // Where the page is looked at for another engine (no font collection: PDFium's road),
        // a program whose checksum fails counts too: PDFium then places its glyphs otherwise
        // or not at all, where the built-in engine reads the codes through the font's maps.
        const bool checksumCounts = Renderer.FFontCol == nullptr;
        const auto* descriptor =
            glyphs ? PDFCast<TPDFDictionary>(Resolve(glyphs->FindValueByKeyName("FontDescriptor")))
                   : nullptr;
        for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
            TPDFObject* program = descriptor ? descriptor->FindValueByKeyName(key) : nullptr;
            if (readable && program) {
                auto* stream = PDFCast<TPDFStream>(Resolve(program));
                readable = stream && !Renderer.StreamDamaged(stream, PDFCast<TPDFIndRef>(program),
                                                             checksumCounts);
            }
        }
    }
    Renderer.FFontsReadable.emplace(resolved, readable);
    return readable;
}

void TPDFRenderContext::SelectFont(bool OrStandard)
{
    TPDFFontCollection* fonts = Renderer.FFontCol;
    const std::string& name = State.TextFont;
    if (ZarnEndsWith(name, " R") && Renderer.FStructure) {
        if (auto* ref = PDFCast<TPDFIndRef>(Renderer.FStructure->Decode(name)); ref && fonts) {
            fonts->GetFontData(ref);
        }
        return;
    }
    const auto* dict = Resources
                           ? PDFCast<TPDFDictionary>(Resolve(Resources->FindValueByKeyName("Font")))
                           : nullptr;
    TPDFObject* e = dict && ZarnStartsWith(name, "/")
                        ? dict->FindValueByKeyName(ZarnStringReplace(name.substr(1), "#20", " ", 0))
                        : nullptr;
    // A font the resources name but that cannot be read is told; one they do not name at all
    // is shown in the standard font, as other readers do.
    if (e && !FontReadable(e)) {
        Renderer.NoteContentProblem(cpUnreadableFont);
    }
    if (!fonts) {
        return;
    }
    auto* ref = PDFCast<TPDFIndRef>(e);
    auto* direct = PDFCast<TPDFDictionary>(e);
    // A font that names no dictionary is a font the resources do not define either.
    if (ref && (!OrStandard || PDFCast<TPDFDictionary>(Renderer.FindObject(ref)))) {
        fonts->FOnDecrypt = Renderer.FOnDecrypt;
        fonts->FOnEncrypt = Renderer.FOnEncrypt;
        fonts->GetFontData(ref);
    } else if (direct) {
        fonts->FOnDecrypt = Renderer.FOnDecrypt;
        fonts->FOnEncrypt = Renderer.FOnEncrypt;
        fonts->GetFontDataFromDict(direct);
    } else if (OrStandard && !name.empty()) {
        fonts->GetStandardFontData();
    }
}

void TPDFRenderContext::ExtractText()
{
    Renderer.NoteTextShown();
    TPDFFontCollection* fonts = Renderer.FFontCol;
    if (!fonts) {
        // Looked at for another engine: how much text the operator shows, its strings' bytes
        // (escapes and a hexadecimal string's two digits a byte counted roughly).
        const int count = std::min(Tokens.ArrayCount, Tokens.OperandCount());
        for (int item = 0; item < count; ++item) {
            const std::string& token = *Tokens.Operand(item);
            if (token.size() >= 2 && token[0] == '(') {
                Renderer.NoteTextBytes(std::int64_t(token.size()) - 2);
            } else if (token.size() >= 2 && token[0] == '<') {
                Renderer.NoteTextBytes((std::int64_t(token.size()) - 2) / 2);
            }
        }
        return;
    }
    TPDFFontCollectionData* font = fonts->FFoundFontData;
    const double Tfs = State.TextSize;
    if (!font || Tfs == 0) {
        return;
    }
    TPDFTextFunnel& funnel = Renderer.TextFunnel();
    funnel.FClip = State.Clip;
    const auto* type3 = dynamic_cast<const TPDFType3Rasterizer*>(font->Rasterizer.get());
    const double u = type3 ? 1 : 1000;
    // A Type 3 font matrix without horizontal scale gives its glyphs no spacing.
    const double fontScale = type3 ? type3->FontMatrix.eM11 : 1;
    const bool vertical = ZarnEndsWith(font->CIDEncoding, "-V");
    const double Th = State.TextScaling / 100;
    const double Tc = State.CharSpacing;
    const double Tw = State.WordSpacing;

    const TPDFXForm savedCanvas = Renderer.CanvasMat;
    TPDFXForm M;
    CombinePDFXForm(M, State.TM, Renderer.CanvasMat);
    if (type3) {
        CombinePDFXForm(M, type3->FontMatrix, M);
    }
    CombinePDFXForm(M, Scaling(Tfs * Th / u, Tfs / u), M);
    Renderer.CanvasMat = M;

    double A = font->Ascent;
    double D = -std::fabs(font->Descent);
    if (A == 0 && D == 0 && type3) {
        // A Type 3 font's box is in its glyph units, upside down when its matrix turns glyph
        // space over.
        const double flip = type3->FontMatrix.eM22 < 0 ? -1 : 1;
        A = std::max(font->Bound.Top * flip, font->Bound.Bottom * flip);
        D = std::min(font->Bound.Top * flip, font->Bound.Bottom * flip);
    } else if (A == 0 && D == 0) {
        A = font->Bound.Top;
        D = -std::fabs(double(font->Bound.Bottom));
        if (A == 0 && D == 0) {
            A = 2.5 * Tfs;
            D = -std::fabs(Tfs / 2);
        }
    }
    if (A - D > 1500) {
        const double total = A - D;
        A = A * 1000 / total;
        D = D * 1000 / total;
    }
    if (!(A > 20) && !(type3 && A - D > 0)) {
        A = font->Bound.Top * Tfs * M.eM11 / 1.5;
        D = -std::fabs(font->Bound.Bottom * Tfs * M.eM11) / 2;
    }
    if (funnel.FIgnoreDescenders) {
        D = 0;
    }
    TPDFDoublePoint origin;
    TPDFDoublePoint up;
    DoPDFXForm(M, {0, 0}, origin);
    // The text size is the font's em: a unit of text space, which a Type 3 font's matrix
    // makes of its glyph units.
    const double em =
        type3 ? (type3->FontMatrix.eM22 != 0 ? 1 / std::fabs(type3->FontMatrix.eM22) : A - D) : u;
    DoPDFXForm(M, {0, em}, up);
    const double Z = std::hypot(up.X - origin.X, up.Y - origin.Y);

    double penX = 0;
    double penY = 0;
    double F = 0;
    double G = 0;
    std::u16string pending;
    std::vector<double> DX;

    const auto flush = [&](double Width) {
        if (pending.empty()) {
            return false;
        }
        // Text of hidden optional content moves the pen but is not text of the page.
        if (Visible) {
            funnel.AddText(M, pending, GetHexColor(), font->FontName, Z, F,
                           State.TextRise * u / std::fabs(Tfs) + D, Width, A - D, DX,
                           State.TextRise * u / std::fabs(Tfs));
        }
        pending.clear();
        DX.clear();
        return true;
    };
    const auto dropPending = [&] {
        pending.clear();
        DX.clear();
    };

    // Run building for one glyph; the case order differs for composite fonts.
    const auto build = [&](const std::u16string& T, double w, bool composite) {
        const bool space = T == u" ";
        const auto afterGlyph = [&] { F = penX + w + G; };
        const auto doubleSpace = [&] {
            if (funnel.FSplitOnDoubleSpace && space && !pending.empty() && pending.back() == u' ') {
                if (pending != u" ") {
                    flush(penX - F);
                }
                dropPending();
                funnel.SetNextMatch(false);
                afterGlyph();
                return true;
            }
            return false;
        };
        const auto spacedSpace = [&] {
            if ((Tw > 1 || Tc > 1) && space) {
                if (!pending.empty()) {
                    flush(penX - F);
                    funnel.SetNextMatch(true);
                } else {
                    funnel.SetNextMatch(false);
                }
                afterGlyph();
                return true;
            }
            return false;
        };
        const auto splitSpace = [&] {
            if (space && funnel.FSplitWords) {
                if (!pending.empty()) {
                    flush(penX - F);
                }
                funnel.SetNextMatch(false);
                afterGlyph();
                return true;
            }
            return false;
        };
        bool done = composite ? (doubleSpace() || splitSpace() || spacedSpace())
                              : (doubleSpace() || spacedSpace() || splitSpace());
        if (done) {
            return;
        }
        if (std::fabs(Tc) > 1) {
            if (Visible) {
                funnel.AddText(M, T, GetHexColor(), font->FontName, Z, penX,
                               State.TextRise * u / std::fabs(Tfs) + D, w, A - D,
                               std::vector<double>(T.size(), 0),
                               State.TextRise * u / std::fabs(Tfs));
            }
            afterGlyph();
            funnel.SetNextMatch(true);
            return;
        }
        const double a = composite ? w + G : w;
        const double m = double(T.size());
        for (std::size_t k = 0; k < T.size(); ++k) {
            pending.push_back(T[k]);
            DX.push_back(penX + double(k) * a / m);
        }
    };

    std::optional<TPDFStructure> scratch;
    TPDFStructure& structure = Renderer.FStructure ? *Renderer.FStructure : scratch.emplace();
    const int count = std::min(Tokens.ArrayCount, Tokens.OperandCount());
    try {
        for (int item = count - 1; item >= 0; --item) {
            const std::string& token = *Tokens.Operand(item);
            if (token[0] != '(' && token[0] != '<') {
                double n = 0;
                PDFStrToFloatVar(token, n);
                if (flush(penX - F - G)) {
                    funnel.SetNextMatch(true);
                }
                double s;
                if (type3) {
                    s = fontScale != 0 ? n * u / 1000 * Th / fontScale : 0;
                } else {
                    s = n * u / 1000 * std::fabs(Th);
                }
                (vertical ? penY : penX) -= s;
                F = penX;
                continue;
            }
            std::string bytes =
                token[0] == '(' ? structure.DecodeString(token) : structure.DecodeHex(token);
            // Text written as UTF-16 with its mark goes back to the locale's code page, for
            // one-byte fonts only: in a two-byte font FE FF is just a code.
            if (token[0] == '<' && !font->IsComposite && bytes.size() >= 3 &&
                static_cast<unsigned char>(bytes[0]) == 0xFE &&
                static_cast<unsigned char>(bytes[1]) == 0xFF) {
                bytes = ZarnWideStringToAnsiString(ZarnDecodeTextString(bytes));
            }
            if (!font->IsComposite) {
                for (const char byte : bytes) {
                    const int c = static_cast<unsigned char>(byte);
                    const double w = font->Widths[std::size_t(c)];
                    if (type3) {
                        G = fontScale != 0 ? Tc / (Tfs * fontScale) : 0;
                        if (c == 32) {
                            G += fontScale != 0 ? Tw / (Tfs * fontScale) : 0;
                        }
                    } else {
                        G = Tc * u / Tfs + (c == 32 ? Tw * u / Tfs : 0);
                    }
                    std::u16string T;
                    if (font->ToUnicodeMap) {
                        T = MappedUnits(*font->ToUnicodeMap, std::uint32_t(c));
                    }
                    if (T.empty()) {
                        fonts->GetWideMap(c, T);
                    }
                    if (T == u" " && c != 32) {
                        G += Tw * u / std::fabs(Tfs);
                    }
                    build(ShownText(std::move(T)), w, false);
                    penX += w + G;
                }
                continue;
            }
            TTamselCodeList codes;
            fonts->GetCodeList(bytes, codes);
            for (const auto code : codes) {
                std::int32_t c = std::int32_t(code);
                const std::int32_t shown = c;
                std::u16string T;
                if (font->ToUnicodeMap) {
                    T = MappedUnits(*font->ToUnicodeMap, std::uint32_t(c));
                } else {
                    if (font->GIDToCIDMap != -1) {
                        const std::int32_t v = fonts->ResourceCMapGetValue(font->GIDToCIDMap, c);
                        if (v != -1) {
                            c = v;
                            // The CID a predefined CMap gives reads as text through the
                            // character collection's table (a font's own CID-to-GID map
                            // holds glyphs, not text).
                            if (font->CIDToGIDMap && !font->HasOwnCIDToGIDMap) {
                                const std::uint16_t g =
                                    font->CIDToGIDMap->GetValue(std::uint16_t(c));
                                if (g != 0) {
                                    fonts->GetWideMap(g, T);
                                }
                            }
                        }
                    } else if (font->CIDToGIDMap) {
                        const std::uint16_t g = font->CIDToGIDMap->GetValue(std::uint16_t(c));
                        if (g != 0) {
                            fonts->GetWideMap(g, T);
                        }
                    }
                    if (T.empty() && !font->GlyphText.empty()) {
                        const std::uint16_t glyph =
                            font->HasOwnCIDToGIDMap ? font->CIDToGIDMap->GetValue(std::uint16_t(c))
                                                    : std::uint16_t(c);
                        const auto text = font->GlyphText.find(glyph);
                        if (text != font->GlyphText.end()) {
                            T = std::u16string(1, text->second);
                        }
                    }
                    if (font->AdobeGIDType0 && T.empty()) {
                        const std::int32_t index = font->SubType == "CIDFontType0" ? c : c - 2;
                        if (index >= 0 && index < std::int32_t(ISOAdobeGlyphs.size())) {
                            const std::int32_t value = ISOAdobeGlyphs[std::size_t(index)];
                            T = std::u16string(1, value < 0 ? u'\uFFFF' : char16_t(value & 0xFFFF));
                        }
                    }
                }
                if (T.empty()) {
                    fonts->GetWideMap(c, T);
                }

                G = 0;
                double w = u;
                if (font->CIDWidths) {
                    const TPDFCIDWidths& widths = *font->CIDWidths;
                    std::int32_t width = 0;
                    bool found = widths.FindCID(c, width);
                    if (!found &&
                        (font->SubType == "CIDFontType2" || font->SubType == "CIDFontType0") &&
                        font->GIDToCIDMap != -1) {
                        const std::int32_t v = fonts->ResourceCMapGetValue(
                            font->GIDToCIDMap, font->ToUnicodeMap ? shown : c);
                        found = v != -1 && widths.FindCID(v, width);
                    }
                    if (!found) {
                        found = widths.FindDefault(width);
                    }
                    if (found) {
                        w = width;
                        G = Tc * u / Tfs + (shown == 32 && font->SingleByteCMap ? Tw * u / Tfs : 0);
                    }
                }
                if (IsSpaceLike(T)) {
                    T = u" ";
                }
                if (T.empty() || (T[0] < 0x20 && !funnel.FOutputNonAscii)) {
                    T = u" ";
                }
                build(ShownText(std::move(T)), w, true);
                if (vertical) {
                    penY += font->DW2_w1 + G;
                } else {
                    penX += w + G;
                }
            }
        }
        if (!pending.empty() && !(pending == u" " && funnel.FSplitWords)) {
            flush(penX - F - G);
        }
        pending.clear();
    } catch (...) {
        Renderer.CanvasMat = savedCanvas;
        throw;
    }

    // A Type 3 font's pen is in its own glyph units, which its matrix scales to text space.
    const double advance = type3 ? Tfs * fontScale * Th : Tfs / u * Th;
    CombinePDFXForm(State.TM, {1, 0, 0, 1, penX * advance, penY * Tfs / u * Th}, State.TM);
    Renderer.CanvasMat = savedCanvas;
    Tokens.ArrayCount = 0;
}
