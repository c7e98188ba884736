#pragma once
// The renderer's settings record and its defaults. Text extraction reads only
// RenderAnnotations, RenderFormFields, RenderFormFieldsOnly, UseGammaCorrection and
// DirectFonts; the other fields configure drawing to images and printers, which this program
// never does, and are kept so that the record stays whole.

#include <cstdint>
#include <string>

enum TGDIPlusDLLStartup
{
    dsNever,
    dsNotIfPiggyback,
    dsAlways
};

enum TQorvexPathCombineMode
{
    cmNormalPaths,
    cmCombinePaths
};

// Every field starts cleared; DefaultGDIPlusSettings gives the values the renderer uses.
struct TGDIPlusSettings
{
    std::u16string FileName;
    bool Smoothing = false;
    bool UseGDIPlus = false;
    bool AccurateInterpolation = false;
    bool SmoothImages = false;
    bool ProcessNullPath = false;
    std::int32_t MonoThreshold = 0;
    bool DLLSuppressBackgroundThread = false;
    bool DLLAllowPiggyBack = false;
    TGDIPlusDLLStartup DLLStartup = dsNever;
    std::int32_t UpdateAppearanceStreams = 0;
    bool RenderFormFields = false;
    bool RenderAnnotations = false;
    bool UseGammaCorrection = false;
    bool IgnoreICCProfiles = false;
    bool RenderFormFieldsOnly = false;
    bool IsPrinting = false;
    std::int32_t EnhanceThinLines = 0;
    std::int32_t SmoothingMode = 0;
    std::int32_t InterpolationMode = 0;
    std::int32_t PixelOffsetMode = 0;
    TQorvexPathCombineMode PathCombineMode = cmNormalPaths;
    bool DirectFonts = false;
    std::int32_t ProgressWindow = 0;
    std::int32_t ProgressMessage = 0;
    std::int32_t ProgressData = 0;
    std::int32_t PrintMode = 0;
};

void DefaultGDIPlusSettings(TGDIPlusSettings& Settings);
