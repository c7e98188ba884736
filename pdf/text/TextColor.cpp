// The colour operators of the content-stream interpreter: fill and stroke colour spaces and
// colours of the graphics state, colour spaces named in the resources, and the colour key
// of text.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/text/RenderContext.h"

#include <cmath>

namespace {

// "Separation", "DeviceN", "Indexed" or "Lab" followed by a handle: the family, and the
// handle's object (nullptr when the designation carries no live handle).
bool SplitDesignation(const std::string& Space, std::string& Family, std::int32_t& Handle)
{
    for (const char* family : {"Separation", "DeviceN", "Indexed", "Lab"}) {
        if (ZarnStartsWith(Space, family)) {
            Family = family;
            Handle = ZarnStrToIntDef(Space.substr(Family.size()), 0);
            return true;
        }
    }
    return false;
}

} // namespace

bool TPDFRenderContext::ApplyColor(const std::string& Space, bool Fill)
{
    TPDFGraphicsState& s = State;
    std::uint32_t& color = Fill ? s.FillColor : s.StrokeColor;
    TPDFSimpleColorManager& manager = Renderer.FColorManager;
    if (Space == "DeviceRGB") {
        const double b = Tokens.PopDouble(), g = Tokens.PopDouble(), r = Tokens.PopDouble();
        color = manager.RGB2Color({r, g, b});
        return true;
    }
    if (Space == "DeviceCMYK") {
        const double k = Tokens.PopDouble(), y = Tokens.PopDouble(), m = Tokens.PopDouble();
        const double c = Tokens.PopDouble();
        color = manager.RGB2Color(manager.CMYK2RGB({c, m, y, k}));
        if (Fill) {
            s.FillColorCMYK = {c, m, y, k};
        }
        return true;
    }
    if (Space == "DeviceGray") {
        double gray = Tokens.PopDouble();
        gray = gray >= 0 ? (gray <= 1 ? gray : 1) : 0;
        const auto v = std::uint32_t(ZarnRound(gray * 255));
        color = v * 65536 + v * 256 + v;
        return true;
    }
    if (ZarnStartsWith(Space, "Pattern")) {
        const auto colon = Space.find(':');
        const TPDFObject* pattern = nullptr;
        if (colon != std::string::npos) {
            const std::string name = Space.substr(colon + 1);
            const std::string key = name.empty() ? name : name.substr(1);
            pattern = FindResource("Pattern", key);
            if (!pattern) {
                pattern = FindResource("Shading", key);
            }
        }
        if (pattern) {
            (Fill ? s.FillPattern : s.StrokePattern) = pattern;
        } else {
            color = 0xFFFFFF;
        }
        return true;
    }
    std::string family;
    std::int32_t handle = 0;
    if (!SplitDesignation(Space, family, handle)) {
        return false;
    }
    TPDFColorSpaceObject* object = Renderer.IntUncast(handle);
    if (!object) {
        return false;
    }
    std::vector<double> components;
    if (family == "Lab") {
        components.resize(3);
    } else if (family == "DeviceN") {
        components.resize(std::size_t(object->ComponentCount()));
    } else {
        components.resize(1);
    }
    for (auto c = components.rbegin(); c != components.rend(); ++c) {
        *c = Tokens.PopDouble();
    }
    if (family == "Indexed") {
        components[0] = std::trunc(components[0]);
    }
    color = object->Color(components);
    if (Fill && family == "Separation") {
        s.AlternateFillCS = object->AlternateName;
        if (object->AlternateName == "DeviceCMYK") {
            s.FillColorCMYK = object->CMYK;
        }
    }
    return true;
}

void TPDFRenderContext::SetFillColor()
{
    if (State.Knockout || UncoloredGlyph) {
        return;
    }
    State.FillPattern = nullptr;
    State.AlternateFillCS.clear();
    ApplyColor(State.FillColorSpace, true);
}

void TPDFRenderContext::SetStrokeColor()
{
    if (UncoloredGlyph) {
        return;
    }
    State.StrokePattern = nullptr;
    ApplyColor(State.StrokeColorSpace, false);
}

TPDFObject* TPDFRenderContext::FindColorSpaceResource(const std::string& Key)
{
    return FindResource("ColorSpace", ZarnStartsWith(Key, "/") ? Key.substr(1) : Key);
}

std::string TPDFRenderContext::FindColorSpace(const std::string& Name)
{
    for (const char* device : {"/DeviceRGB", "/DeviceGray", "/DeviceCMYK", "/Pattern"}) {
        if (Name == device) {
            return Name.substr(1);
        }
    }
    TPDFObject* value = Name.empty() ? nullptr : FindResource("ColorSpace", Name.substr(1));
    if (const auto* name = PDFCast<TPDFName>(value)) {
        const std::string& n = name->Name();
        if (n == "DeviceRGB" || n == "DeviceGray" || n == "DeviceCMYK") {
            return n;
        }
    } else if (auto* array = PDFCast<TPDFArray>(value)) {
        const auto* family = PDFCast<TPDFName>(array->GetItem(0));
        const std::string f = family ? family->Name() : std::string();
        if (f == "ICCBased") {
            if (const auto* stream = PDFCast<TPDFStream>(Resolve(array->GetItem(1)))) {
                TPDFObject* alternate =
                    Resolve(stream->Dictionary()->FindValueByKeyName("Alternate"));
                if (const auto* alt = PDFCast<TPDFName>(alternate)) {
                    return alt->Name();
                }
                if (const auto* n = PDFCast<TPDFNumeric>(
                        Resolve(stream->Dictionary()->FindValueByKeyName("N")))) {
                    switch (ZarnRound(n->AsDouble())) {
                    case 1:
                        return "DeviceGray";
                    case 3:
                        return "DeviceRGB";
                    case 4:
                        return "DeviceCMYK";
                    default:
                        break;
                    }
                }
            }
        } else if (f == "CalGray") {
            return "DeviceGray";
        } else if (f == "Pattern") {
            if (const auto* under = PDFCast<TPDFName>(array->GetItem(1))) {
                return "Pattern[" + under->Name() + "]";
            }
            return "Pattern";
        } else if (f == "Separation" || f == "DeviceN" || f == "Lab" || f == "Indexed") {
            // One object per colour-space array: a stream naming one space a million times
            // must not make a million objects.
            auto& cached = Renderer.FColorSpaceByArray[array];
            if (!cached) {
                auto object = MakeColorSpaceObject(
                    *array, Renderer.FColorManager,
                    [this](TPDFIndRef* Ref) { return Renderer.FindObject(Ref); },
                    Renderer.FOnDecrypt, Renderer.FOnEncrypt);
                if (object) {
                    cached = object.get();
                    Renderer.FColorSpaces.push_back(std::move(object));
                }
            }
            if (cached) {
                return f + ZarnIntToStr(Renderer.IntCast(cached));
            }
        }
    }
    return "DeviceRGB";
}

namespace {

// Two upper-case hexadecimal digits of a byte; every shown string asks for its colour.
void AppendHexByte(std::string& Text, std::uint32_t Byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    Text += Digits[(Byte >> 4) & 0xF];
    Text += Digits[Byte & 0xF];
}

} // namespace

TPDFTextColor TPDFRenderContext::GetHexColor()
{
    TPDFTextColor result;
    if (Renderer.FDestination == rdTextFunnel && Renderer.TextFunnel().FOutputCMYK &&
        (State.FillColorSpace == "DeviceCMYK" || State.AlternateFillCS == "DeviceCMYK")) {
        const TPDFCMYKColor& c = State.FillColorCMYK;
        result.Color.reserve(4);
        for (const double v : {c.Cyan, c.Magenta, c.Yellow, c.Black}) {
            // Components outside 0..1 are written at the nearest end.
            const double limited = v >= 0 ? (v <= 1 ? v : 1) : 0;
            AppendHexByte(result.HexColor, std::uint32_t(ZarnRound(limited * 255)));
            result.Color.push_back(v);
        }
        return result;
    }
    const std::uint32_t color = State.FillColor;
    result.HexColor.reserve(7);
    result.HexColor = "#";
    result.Color.reserve(3);
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t channel = (color >> shift) & 0xFF;
        AppendHexByte(result.HexColor, channel);
        result.Color.push_back(channel / 255.0);
    }
    return result;
}
