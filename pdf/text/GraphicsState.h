#pragma once
// The graphics state of the content-stream interpreter (saved by q, restored by Q) and the
// colour records it holds.

#include "pdf/reader/PDFMatrix.h"

#include <algorithm>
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

// The bounding box of the clipping path in page space; no box when nothing clips yet.
struct TPDFClipBox
{
    bool Set = false;
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;

    // Narrows the box to the part of it inside the other box (an empty box stays empty:
    // nothing is inside it).
    void Intersect(const TPDFClipBox& Other)
    {
        if (!Other.Set) {
            return;
        }
        if (!Set) {
            *this = Other;
            return;
        }
        Left = std::max(Left, Other.Left);
        Bottom = std::max(Bottom, Other.Bottom);
        Right = std::min(Right, Other.Right);
        Top = std::min(Top, Other.Top);
    }
    // Widens the box to hold the point.
    void Include(double X, double Y)
    {
        if (!Set) {
            *this = {true, X, Y, X, Y};
            return;
        }
        Left = std::min(Left, X);
        Bottom = std::min(Bottom, Y);
        Right = std::max(Right, X);
        Top = std::max(Top, Y);
    }
    // Whether a box lies wholly outside this one.
    bool Excludes(double ALeft, double ABottom, double ARight, double ATop) const
    {
        return Set && (ARight < Left || ALeft > Right || ATop < Bottom || ABottom > Top);
    }
};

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
    TPDFClipBox Clip;
    double DashPhase = 0;
    std::vector<double> DashArray;
    // Nothing sets it; while set the fill colour does not change.
    bool Knockout = false;
};
