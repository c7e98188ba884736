#pragma once
// Device colour conversion for the colour key of text: CMYK and CIE L*a*b* to RGB, RGB to the
// packed colour, and the colour-space objects (Separation, DeviceN, Indexed, Lab) that a
// content stream names through its /ColorSpace resources.

#include "pdf/reader/PDFObjects.h"
#include "pdf/text/GraphicsState.h"

#include <cstdint>
#include <string>
#include <vector>

class TPDFColorManager
{
public:
    virtual ~TPDFColorManager() = default;
    virtual TPDFRGBColor CMYK2RGB(const TPDFCMYKColor& C) = 0;
    virtual std::uint32_t RGB2Color(const TPDFRGBColor& C) = 0;
    virtual TPDFRGBColor Lab2RGB(const TPDFLabColor& C) = 0;

    // The gamma-corrected CMYK conversion; otherwise the plain complement.
    bool FFixedGamma = true;
};

class TPDFSimpleColorManager : public TPDFColorManager
{
public:
    TPDFRGBColor CMYK2RGB(const TPDFCMYKColor& C) override;
    // Each channel limited to 0..1: red + green x 256 + blue x 65536, rounded half to even.
    std::uint32_t RGB2Color(const TPDFRGBColor& C) override;
    TPDFRGBColor Lab2RGB(const TPDFLabColor& C) override;
    TPDFXYZColor Lab2XYZ(const TPDFLabColor& C) const;
    TPDFRGBColor XYZ2RGB(const TPDFXYZColor& C) const;
    // False, and the D65 white point, unless WX > 0, WY = 1 and WZ > 0.
    bool SetWhitePoint(double WX, double WY, double WZ);
    void SetLabRange(double aMin, double aMax, double bMin, double bMax);

    double WhitePoint[3] = {0.9505, 1.0, 1.089};
    double LabRange[4] = {-128, 127, -128, 127};
};

// "Separation", "DeviceN", "Indexed" or "Lab" and the components of such a space. The same
// space and components always give the same colour.
class TPDFColorSpaceObject
{
public:
    virtual ~TPDFColorSpaceObject() = default;
    // Components in operand order.
    virtual std::uint32_t Color(const std::vector<double>& Components) = 0;
    virtual int ComponentCount() const { return 1; }
    // Separation: the alternate space's name.
    std::string AlternateName;
    // Separation over DeviceCMYK: the CMYK equivalent of the last colour.
    TPDFCMYKColor CMYK;
    // PostScript colour text (painting only).
    std::string EPS;
};

// Makes the object of a colour-space array of family Separation, DeviceN, Indexed or Lab;
// nullptr for any other. Lookup resolves references inside the array; Decrypt and Encrypt
// reach the streams of an encrypted file.
std::unique_ptr<TPDFColorSpaceObject> MakeColorSpaceObject(const TPDFArray& Array,
                                                           TPDFSimpleColorManager& Manager,
                                                           const TPDFFindObjectEvent& Lookup,
                                                           const TPDFCryptStreamEvent& Decrypt,
                                                           const TPDFCryptStreamEvent& Encrypt);

// Value with three decimals and a space: the numbers of PostScript colour text.
std::string F(double Value);
