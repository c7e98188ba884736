/*
 * Turns colour operands into packed RGB values. TPDFSimpleColorManager converts device CMYK and
 * CIE L*a*b* values. The colour-space classes for Separation and DeviceN, Indexed and Lab are
 * built by MakeColorSpaceObject from a colour-space array; each reduces its components to a device
 * space and hands them to the manager. References inside the arrays are followed through the
 * Lookup callback when one is set, otherwise through the reference itself. Lab spaces write their
 * white point and a/b range into the shared manager before every conversion, so Lab2XYZ uses
 * whatever the last Lab colour set.
 */
#include "pdf/text/ColorManagement.h"

#include "pdf/reader/LibraryHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps V into Low..High: Limit(1.4, 0, 1) is 1 and Limit(-0.2, 0, 1) is 0.
double Limit(double V, double Low, double High)
{
    // NaN becomes the lower bound.
    return V >= Low ? (V <= High ? V : High) : Low;
}

// Coefficients of the terms 1, C, M, Y, K, CM, CY, CK, MY, MK, YK, CMY, CMK, CYK, MYK, CMYK.
constexpr double GammaRed[16] = {1,      -1,     -0.0745, 0,      -0.8627, 0.2549, 0,      0.8627,
                                 0.0039, 0.0784, -0.0275, 0.0275, -0.2588, 0.0275, 0.0157, -0.0471};
constexpr double GammaGreen[16] = {1,      -0.3216, -1,      -0.051, -0.8784, 0.5138,
                                   0.0236, 0.2588,  0.1608,  0.8784, 0.0314,  -0.1137,
                                   -0.451, 0.0117,  -0.1412, 0.0784};
constexpr double GammaBlue[16] = {1,       -0.0627, -0.451,  -1,     -0.8745, 0.0862,
                                  0.5176,  0.0784,  0.451,   0.3255, 0.8745,  -0.3176,
                                  -0.0941, -0.5333, -0.3255, 0.3255};

// Evaluates the 16-term multilinear polynomial in the four inks, term k weighted by K[k] in the
// order listed above. With all inks 0 only K[0] remains, which is 1 in every table, so paper comes
// out white. With only C = 1, red is 1 - 1 = 0, green 0.6784 and blue 0.9373.
double Polynomial(const double (&K)[16], double C, double M, double Y, double B)
{
    return K[0] + K[1] * C + K[2] * M + K[3] * Y + K[4] * B + K[5] * C * M + K[6] * C * Y +
           K[7] * C * B + K[8] * M * Y + K[9] * M * B + K[10] * Y * B + K[11] * C * M * Y +
           K[12] * C * M * B + K[13] * C * Y * B + K[14] * M * Y * B + K[15] * C * M * Y * B;
}

// Follows one indirect reference, through Lookup when it is set. Any other object is returned
// unchanged, and a reference that resolves to another reference is not followed further.
TPDFObject* Resolve(TPDFObject* Obj, const TPDFFindObjectEvent& Lookup)
{
    if (auto* ref = PDFCast<TPDFIndRef>(Obj)) {
        return Lookup ? Lookup(ref) : ref->Obj();
    }
    return Obj;
}

// A numeric object's value as a double; Default for any object that is not numeric.
double Number(TPDFObject* Obj, double Default)
{
    const auto* n = PDFCast<TPDFNumeric>(Obj);
    return n ? n->AsDouble() : Default;
}

// Each array item, resolved, as a number. An item that is not numeric gives 0, so the result keeps
// the array's length and positions. The result is empty when Obj does not resolve to an array.
std::vector<double> Numbers(TPDFObject* Obj, const TPDFFindObjectEvent& Lookup)
{
    std::vector<double> result;
    if (const auto* a = PDFCast<TPDFArray>(Resolve(Obj, Lookup))) {
        for (int i = 0; i < a->GetCount(); ++i) {
            result.push_back(Number(Resolve(a->GetItem(i), Lookup), 0));
        }
    }
    return result;
}

// The device space a base or alternate space stands for and its number of components:
// DeviceGray 1, DeviceRGB 3, DeviceCMYK 4 (ICCBased by its /N); any other counts as gray.
int DeviceComponents(TPDFObject* Space, const TPDFFindObjectEvent& Lookup)
{
    Space = Resolve(Space, Lookup);
    std::string name;
    if (const auto* n = PDFCast<TPDFName>(Space)) {
        name = n->Name();
    } else if (const auto* a = PDFCast<TPDFArray>(Space)) {
        // Item 0 of a space array names its family. For ICCBased the count comes from the profile
        // stream's /N, and an /N other than 3 or 4 gives 1.
        const auto* family = PDFCast<TPDFName>(Resolve(a->GetItem(0), Lookup));
        if (family && family->Name() == "ICCBased") {
            if (const auto* s = PDFCast<TPDFStream>(Resolve(a->GetItem(1), Lookup))) {
                const int n = s->Dictionary()->IntValue("N", 1);
                return n == 3 || n == 4 ? n : 1;
            }
        } else if (family) {
            // Other families, such as [/CalRGB << >>], are matched by name below.
            name = family->Name();
        }
    }
    // RGB and CMYK are the short names that inline images use.
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB") {
        return 3;
    }
    if (name == "DeviceCMYK" || name == "CMYK") {
        return 4;
    }
    return 1;
}

// The component count mapped back to a device family name: an ICCBased space with /N 4 gives
// DeviceCMYK, and any unknown space gives DeviceGray.
std::string SpaceName(TPDFObject* Space, const TPDFFindObjectEvent& Lookup)
{
    switch (DeviceComponents(Space, Lookup)) {
    case 3:
        return "DeviceRGB";
    case 4:
        return "DeviceCMYK";
    default:
        return "DeviceGray";
    }
}

// Missing components read as 0, so a CMYK value given only [0.5] converts as C 0.5 and M, Y, K 0.
// Gray copies its single value into all three channels. CMYK goes through the manager's CMYK2RGB,
// so it follows FFixedGamma.
TPDFRGBColor DeviceToRGB(TPDFColorManager& Manager, int Components, const std::vector<double>& V)
{
    const auto at = [&](std::size_t i) { return i < V.size() ? V[i] : 0.0; };
    switch (Components) {
    case 3:
        return {at(0), at(1), at(2)};
    case 4:
        return Manager.CMYK2RGB({at(0), at(1), at(2), at(3)});
    default:
        return {at(0), at(0), at(0)};
    }
}

// An exponential (type 2) tint transform; false for the other function types, whose
// outputs the caller then estimates.
bool EvaluateFunction(TPDFObject* Function, double X, const TPDFFindObjectEvent& Lookup,
                      std::vector<double>& Out)
{
    Function = Resolve(Function, Lookup);
    // A function is either a dictionary or a stream whose dictionary holds the entries.
    const TPDFDictionary* dict = PDFCast<TPDFDictionary>(Function);
    if (const auto* s = PDFCast<TPDFStream>(Function)) {
        dict = s->Dictionary();
    }
    if (!dict || dict->IntValue("FunctionType", -1) != 2) {
        return false;
    }
    // Only the first Domain pair clamps X: Domain [0 1] turns 1.3 into 1.
    const std::vector<double> domain = Numbers(dict->FindValueByKeyName("Domain"), Lookup);
    if (domain.size() >= 2) {
        X = Limit(X, domain[0], domain[1]);
    }
    std::vector<double> c0 = Numbers(dict->FindValueByKeyName("C0"), Lookup);
    std::vector<double> c1 = Numbers(dict->FindValueByKeyName("C1"), Lookup);
    // C0 and C1 default to [0] and [1], which gives one output equal to X to the power N.
    if (c0.empty()) {
        c0 = {0};
    }
    if (c1.empty()) {
        c1 = {1};
    }
    // N defaults to 1, a linear ramp. With C0 [0 0 0 0], C1 [0 0 0 1], N 1 and X 0.4, Out is [0 0
    // 0 0.4].
    const double n = Number(Resolve(dict->FindValueByKeyName("N"), Lookup), 1);
    const double power = std::pow(X, n);
    Out.clear();
    // There are as many outputs as the shorter of C0 and C1, at most 32. A non-finite value, such
    // as a negative X raised to a fractional N, becomes 0.
    for (std::size_t j = 0; j < std::min(c0.size(), c1.size()) && j < 32; ++j) {
        const double v = c0[j] + power * (c1[j] - c0[j]);
        Out.push_back(std::isfinite(v) ? v : 0);
    }
    return true;
}

// Serves both Separation and DeviceN, since items 2 and 3 of either array are the alternate space
// and the tint transform. Inputs is 1 for Separation and the colorant count for DeviceN.
class TSeparationColorSpace : public TPDFColorSpaceObject
{
public:
    TSeparationColorSpace(const TPDFArray& Array, TPDFSimpleColorManager& Manager,
                          const TPDFFindObjectEvent& Lookup, int Inputs)
        : FManager(Manager), FLookup(Lookup), FInputs(Inputs)
    {
        FAlternate = Array.GetItem(2);
        FFunction = Array.GetItem(3);
        FComponents = DeviceComponents(FAlternate, Lookup);
        AlternateName = SpaceName(FAlternate, Lookup);
    }

    int ComponentCount() const override { return FInputs; }

    std::uint32_t Color(const std::vector<double>& Components) override
    {
        // The largest component, clamped to 0..1, is the tint. It is used only when the transform
        // is not evaluated.
        double tint = 0;
        for (const double c : Components) {
            tint = std::max(tint, Limit(c, 0, 1));
        }
        std::vector<double> out;
        // Only a single-input transform is evaluated, and only on the first component, so a
        // DeviceN with several colorants always takes the estimate.
        if (FInputs != 1 || Components.empty() ||
            !EvaluateFunction(FFunction, Components[0], FLookup, out)) {
            // A transform this reader does not evaluate: the darkest component as that much
            // black ink.
            switch (FComponents) {
            case 4:
                out = {0, 0, 0, tint};
                break;
            case 3:
                out = {1 - tint, 1 - tint, 1 - tint};
                break;
            default:
                out = {1 - tint};
            }
        }
        // Over a CMYK alternate the output is padded with zeros to four inks and recorded in CMYK:
        // a transform giving only [0.2] yields C 0.2 and M, Y, K 0.
        if (FComponents == 4) {
            out.resize(4, 0);
            CMYK = {out[0], out[1], out[2], out[3]};
        }
        // EPS is rebuilt on every call from the operands, each followed by a space, then the
        // operator name.
        EPS.clear();
        for (const double c : Components) {
            EPS += F(c);
        }
        EPS += "setcustomcolor";
        // The outputs are read with the alternate space's component count; DeviceToRGB pads any
        // that are missing with 0.
        return FManager.RGB2Color(DeviceToRGB(FManager, FComponents, out));
    }

private:
    TPDFSimpleColorManager& FManager;
    TPDFFindObjectEvent FLookup;
    // The array's items are kept as pointers and resolved again at each Color call, so they must
    // stay alive as long as this object.
    TPDFObject* FAlternate;
    TPDFObject* FFunction;
    int FComponents;
    int FInputs;
};

// Reads the lookup table once, at construction. Each colour is then its entry's bytes divided by
// 255, taken in the base space's components.
class TIndexedColorSpace : public TPDFColorSpaceObject
{
public:
    TIndexedColorSpace(const TPDFArray& Array, TPDFSimpleColorManager& Manager,
                       const TPDFFindObjectEvent& Lookup, const TPDFCryptStreamEvent& Decrypt,
                       const TPDFCryptStreamEvent& Encrypt)
        : FManager(Manager)
    {
        FComponents = DeviceComponents(Array.GetItem(1), Lookup);
        // hival, truncated toward zero. A missing or non-numeric hival gives 0, which leaves only
        // entry 0 reachable.
        FHighest = std::int64_t(Number(Resolve(Array.GetItem(2), Lookup), 0));
        TPDFObject* table = Array.GetItem(3);
        // The reference is taken before resolving, because Decrypt and Encrypt need it. A direct
        // stream has no reference and is decoded without those calls.
        auto* ref = PDFCast<TPDFIndRef>(table);
        table = Resolve(table, Lookup);
        if (const auto* s = PDFCast<TPDFString>(table)) {
            FTable = s->AsString();
        } else if (auto* stream = PDFCast<TPDFStream>(table)) {
            // The table is decoded between a Decrypt call and an Encrypt call on the same stream
            // and reference. A table that is neither a string nor a stream leaves FTable empty,
            // and then every component reads 0.
            if (ref && Decrypt) {
                Decrypt(stream, ref);
            }
            FTable = stream->GetDecodedStreamWithLookup(Lookup);
            if (ref && Encrypt) {
                Encrypt(stream, ref);
            }
        }
    }

    std::uint32_t Color(const std::vector<double>& Components) override
    {
        const double value = Components.empty() ? 0 : Components[0];
        // The index is truncated toward zero and clamped to 0..hival: 3.7 with hival 2 gives 2, -5
        // gives 0, and NaN gives 0. The prior limit to 1e9 keeps the cast to int64 in range.
        std::int64_t index = std::isfinite(value) ? std::int64_t(Limit(value, -1, 1e9)) : 0;
        index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(FHighest, 0));
        std::vector<double> base;
        for (int k = 0; k < FComponents; ++k) {
            // Entry i starts at byte i times the component count, so with 3 components entry 2 is
            // bytes 6, 7 and 8. Bytes past the end of the table read as 0.
            const std::size_t at = std::size_t(index) * std::size_t(FComponents) + std::size_t(k);
            base.push_back(at < FTable.size() ? static_cast<unsigned char>(FTable[at]) / 255.0 : 0);
        }
        return FManager.RGB2Color(DeviceToRGB(FManager, FComponents, base));
    }

private:
    TPDFSimpleColorManager& FManager;
    int FComponents;
    std::int64_t FHighest;
    std::string FTable;
};

class TLabColorSpace : public TPDFColorSpaceObject
{
public:
    TLabColorSpace(const TPDFArray& Array, TPDFSimpleColorManager& Manager,
                   const TPDFFindObjectEvent& Lookup)
        : FManager(Manager)
    {
        // Item 1 is the Lab dictionary.
        if (const auto* dict = PDFCast<TPDFDictionary>(Resolve(Array.GetItem(1), Lookup))) {
            FWhite = Numbers(dict->FindValueByKeyName("WhitePoint"), Lookup);
            FRange = Numbers(dict->FindValueByKeyName("Range"), Lookup);
        }
        // A missing WhitePoint becomes [0 0 0]. SetWhitePoint rejects that, so such a space
        // converts with D65.
        FWhite.resize(3, 0);
        // A Range of fewer than four numbers becomes [-100 100 -100 100]; a longer one uses its
        // first four.
        if (FRange.size() < 4) {
            FRange = {-100, 100, -100, 100};
        }
    }

    int ComponentCount() const override { return 3; }

    std::uint32_t Color(const std::vector<double>& Components) override
    {
        // Written into the shared manager at every call, since another Lab space may have changed
        // them since; Lab2XYZ reads them from there.
        FManager.SetWhitePoint(FWhite[0], FWhite[1], FWhite[2]);
        FManager.SetLabRange(FRange[0], FRange[1], FRange[2], FRange[3]);
        std::vector<double> v = Components;
        // Missing components are 0; L 0 clamps to black whatever a and b are.
        v.resize(3, 0);
        return FManager.RGB2Color(FManager.Lab2RGB({v[0], v[1], v[2]}));
    }

private:
    TPDFSimpleColorManager& FManager;
    std::vector<double> FWhite;
    std::vector<double> FRange;
};

} // namespace

// Without fixed gamma, black darkens each ink: channel = 1 - min(1, K + (1 - K) x ink). For
// example, C 0.5 and K 0.2 give red 1 - (0.2 + 0.8 x 0.5) = 0.4. The polynomial results are not
// clamped here; RGB2Color clamps them.
TPDFRGBColor TPDFSimpleColorManager::CMYK2RGB(const TPDFCMYKColor& C)
{
    if (FFixedGamma) {
        return {Polynomial(GammaRed, C.Cyan, C.Magenta, C.Yellow, C.Black),
                Polynomial(GammaGreen, C.Cyan, C.Magenta, C.Yellow, C.Black),
                Polynomial(GammaBlue, C.Cyan, C.Magenta, C.Yellow, C.Black)};
    }
    const auto channel = [&](double ink) {
        return 1 - std::min(1.0, C.Black + (1 - C.Black) * ink);
    };
    return {channel(C.Cyan), channel(C.Magenta), channel(C.Yellow)};
}

// Red takes the low byte: pure red packs to 255, and pure blue to 255 x 65536 = 16711680.
std::uint32_t TPDFSimpleColorManager::RGB2Color(const TPDFRGBColor& C)
{
    const auto byte = [](double v) { return std::uint32_t(ZarnRound(Limit(v, 0, 1) * 255)); };
    return byte(C.Red) + byte(C.Green) * 256 + byte(C.Blue) * 65536;
}

// The inverse CIE L*a*b* formulas. L is clamped to 0..100, and a and b are clamped to LabRange.
// Each f is cubed at or above 6/29 and taken on the linear segment below, then scaled by the white
// point. L 100 with a = b = 0 gives fy = 1 and returns exactly the white point.
TPDFXYZColor TPDFSimpleColorManager::Lab2XYZ(const TPDFLabColor& C) const
{
    const double L = Limit(C.L, 0, 100);
    const double a = Limit(C.a, LabRange[0], LabRange[1]);
    const double b = Limit(C.b, LabRange[2], LabRange[3]);
    const double fy = (L + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    const auto g = [](double t) {
        return t >= 6.0 / 29 ? t * t * t : (t - 4.0 / 29) * 108.0 / 841;
    };
    return {WhitePoint[0] * g(fx), WhitePoint[1] * g(fy), WhitePoint[2] * g(fz)};
}

// Linear RGB comes from XYZ through a fixed 3x3 matrix, then goes through the sRGB transfer curve
// (linear up to 0.0031308, a 1/2.4 power above it). Each channel is clamped to 0..1, so negative
// values become 0.
TPDFRGBColor TPDFSimpleColorManager::XYZ2RGB(const TPDFXYZColor& C) const
{
    const auto gamma = [](double v) {
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return Limit(v, 0, 1);
    };
    return {gamma(2.0416 * C.X - 0.565 * C.Y - 0.3447 * C.Z),
            gamma(-0.9692 * C.X + 1.876 * C.Y + 0.0416 * C.Z),
            gamma(0.0134 * C.X - 0.1184 * C.Y + 1.0152 * C.Z)};
}

TPDFRGBColor TPDFSimpleColorManager::Lab2RGB(const TPDFLabColor& C)
{
    return XYZ2RGB(Lab2XYZ(C));
}

bool TPDFSimpleColorManager::SetWhitePoint(double WX, double WY, double WZ)
{
    if (WX > 0 && WY == 1 && WZ > 0) {
        WhitePoint[0] = WX;
        WhitePoint[1] = 1.0;
        WhitePoint[2] = WZ;
        return true;
    }
    WhitePoint[0] = 0.9505;
    WhitePoint[1] = 1.0;
    WhitePoint[2] = 1.089;
    return false;
}

// Stored unchecked. Lab2XYZ clamps a into LabRange[0]..[1] and b into [2]..[3].
void TPDFSimpleColorManager::SetLabRange(double aMin, double aMax, double bMin, double bMax)
{
    LabRange[0] = aMin;
    LabRange[1] = aMax;
    LabRange[2] = bMin;
    LabRange[3] = bMax;
}

std::unique_ptr<TPDFColorSpaceObject> MakeColorSpaceObject(const TPDFArray& Array,
                                                           TPDFSimpleColorManager& Manager,
                                                           const TPDFFindObjectEvent& Lookup,
                                                           const TPDFCryptStreamEvent& Decrypt,
                                                           const TPDFCryptStreamEvent& Encrypt)
{
    // The family must resolve to a name. Item counts are not checked here.
    const auto* family = PDFCast<TPDFName>(Resolve(Array.GetItem(0), Lookup));
    if (!family) {
        return nullptr;
    }
    const std::string& name = family->Name();
    if (name == "Separation") {
        return std::make_unique<TSeparationColorSpace>(Array, Manager, Lookup, 1);
    }
    if (name == "DeviceN") {
        int inputs = 1;
        // DeviceN's input count is its colorant-name count clamped to 1..32, so an empty name
        // array still counts as one input, and a second item that is not an array leaves it at 1.
        if (const auto* names = PDFCast<TPDFArray>(Resolve(Array.GetItem(1), Lookup))) {
            // The format allows 32 colorants.
            inputs = std::clamp(names->GetCount(), 1, 32);
        }
        return std::make_unique<TSeparationColorSpace>(Array, Manager, Lookup, inputs);
    }
    if (name == "Indexed") {
        return std::make_unique<TIndexedColorSpace>(Array, Manager, Lookup, Decrypt, Encrypt);
    }
    if (name == "Lab") {
        return std::make_unique<TLabColorSpace>(Array, Manager, Lookup);
    }
    return nullptr;
}

std::string F(double Value)
{
    return ZarnDoubleToStr(Value, 3) + " ";
}
