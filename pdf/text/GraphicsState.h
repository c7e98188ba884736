#pragma once
// The graphics state of the content-stream interpreter (saved by q, restored by Q) and the
// colour records it holds.

#include "pdf/reader/PDFMatrix.h"

#include <cstdint>
#include <string>
#include <vector>

enum TPDFBlendMode : std::uint8_t
{
    bmNormal,
    bmMultiply,
    bmScreen,
    bmOverlay,
    bmDarken,
    bmLighten,
    bmColorDodge,
    bmColorBurn,
    bmHardLight,
    bmSoftLight,
    bmDifference,
    bmExclusion,
    bmHue,
    bmSaturation,
    bmColor,
    bmLuminosity
};

// Device components are fractions 0..1.
struct TPDFCMYKColor
{
    double Cyan = 0;
    double Magenta = 0;
    double Yellow = 0;
    double Black = 0;
};

struct TPDFRGBColor
{
    double Red = 0;
    double Green = 0;
    double Blue = 0;
};

struct TPDFLabColor
{
    double L = 0;
    double a = 0;
    double b = 0;
};

struct TPDFXYZColor
{
    double X = 0;
    double Y = 0;
    double Z = 0;
};

class TPDFObject;

struct TPDFGraphicsState
{
    // The current point of the path operators, in device space (painting only).
    double XPos = 110;
    double YPos = 700;
    // Red in the low byte, then green, then blue.
    std::uint32_t FillColor = 0;
    std::string FillColorEPS = "0 setgray";
    TPDFCMYKColor FillColorCMYK;
    // The pattern or shading resource of a Pattern fill space.
    const TPDFObject* FillPattern = nullptr;
    std::uint32_t StrokeColor = 0;
    std::string StrokeColorEPS = "0 setgray";
    std::string FillColorSpace = "DeviceGray";
    std::string StrokeColorSpace = "DeviceGray";
    const TPDFObject* StrokePattern = nullptr;
    std::string AlternateFillCS;
    double LineWidth = 1;
    std::int32_t LineCap = 0;
    std::int32_t LineJoin = 0;
    double MiterLimit = 10;
    // A copy of the live transformation matrix, which the renderer holds.
    TPDFXForm CTM;
    TPDFXForm TM;
    TPDFXForm TLM;
    // Horizontal scaling as the percentage given.
    double TextScaling = 100;
    double TextSize = 12;
    // The font asked for: a resource name with its "/", or the text of a reference.
    std::string TextFont;
    double TextLeading = 0;
    double CharSpacing = 0;
    double WordSpacing = 0;
    double TextRise = 0;
    std::int32_t TextRenderingMode = 0;
    double StrokeAlpha = 1;
    double FillAlpha = 1;
    TPDFBlendMode BlendMode = bmNormal;
    std::int32_t ClipRegion = 0;
    double DashPhase = 0;
    std::vector<double> DashArray;
    // Nothing sets it; while set the fill colour does not change.
    bool Knockout = false;
};
