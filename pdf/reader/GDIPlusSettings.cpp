/*
 * Overwrites every field of Settings with the renderer's defaults, so the cleared values a fresh
 * record starts with matter only until this runs.
 */
#include "pdf/reader/GDIPlusSettings.h"

void DefaultGDIPlusSettings(TGDIPlusSettings& Settings)
{
    Settings.FileName = u"gdiplus.dll";
    Settings.Smoothing = true;
    Settings.UseGDIPlus = true;
    Settings.AccurateInterpolation = true;
    Settings.SmoothImages = false;
    Settings.ProcessNullPath = true;
    Settings.MonoThreshold = 0;
    Settings.DLLSuppressBackgroundThread = true;
    Settings.DLLAllowPiggyBack = false;
    Settings.DLLStartup = dsNotIfPiggyback;
    Settings.UpdateAppearanceStreams = 0;
    // Of the fields text extraction reads, both render switches start on, form-fields-only off,
    // gamma correction on and DirectFonts off.
    Settings.RenderFormFields = true;
    Settings.RenderAnnotations = true;
    Settings.UseGammaCorrection = true;
    Settings.IgnoreICCProfiles = false;
    Settings.RenderFormFieldsOnly = false;
    Settings.IsPrinting = false;
    Settings.EnhanceThinLines = 0;
    Settings.SmoothingMode = 0;
    Settings.InterpolationMode = 0;
    Settings.PixelOffsetMode = 0;
    Settings.PathCombineMode = cmNormalPaths;
    Settings.DirectFonts = false;
    Settings.ProgressWindow = 0;
    Settings.ProgressMessage = 0;
    Settings.ProgressData = 0;
    Settings.PrintMode = 0;
}
