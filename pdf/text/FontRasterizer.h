#pragma once
// The font-program holders a font record carries: the abstract holder, the Type 3 holder
// (font matrix and glyph procedures), the TrueType holder (an embedded or built-in sfnt
// program, read for glyph names and widths) and the system-font holder. This program draws
// nothing, so the holders keep only what text extraction reads; the Type 1 and CFF holder is
// TPDFType1Decoder (Type1Decoder.h).

#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/PDFMatrix.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/text/FontConstants.h"

#include <cstdint>
#include <memory>
#include <string>

class TPDFTrueTypeParser;

class TPDFFontRasterizer
{
public:
    virtual ~TPDFFontRasterizer() = default;
    TPDFFontRasterizer(const TPDFFontRasterizer&) = delete;
    TPDFFontRasterizer& operator=(const TPDFFontRasterizer&) = delete;

    // The horizontal scale of the font program's matrix, times 1000 where the program keeps
    // it in thousandths.
    virtual double FontMatrixScaling() = 0;
    virtual void SetupDirectFont() {}
    // FOnFindObject(Ref) when assigned, else the reference's own lookup.
    TPDFObject* FindObject(TPDFIndRef* Ref);

    TPDFFindObjectEvent FOnFindObject;
    TPDFCryptStreamEvent FOnDecrypt;
    TPDFCryptStreamEvent FOnEncrypt;
    // Text rendering mode, written by text showing before it uses the font.
    std::int32_t RenderingMode = 0;

protected:
    TPDFFontRasterizer() = default;
};

class TPDFType3Rasterizer : public TPDFFontRasterizer
{
public:
    TPDFType3Rasterizer();

    double FontMatrixScaling() override { return 1.0; }
    // Keeps Dict; reads /FontMatrix (identity unless an array of exactly six items, each
    // numeric item replacing its place) and the decoded glyph procedures of /CharProcs.
    void LoadFromPDFDict(TPDFDictionary* Dict);
    // The glyph procedure of that glyph name; empty when absent.
    std::string GetCharProc(std::string_view CharName) const;

    TPDFDictionary* FDict = nullptr; // not owned
    // Glyph names of /CharProcs, each with its procedure's index in CharProcs as object.
    TTamselCaseSensitiveStringList CharNames;
    TTamselStringList CharProcs;
    // Written by text showing.
    std::uint32_t FFillColor = 0;
    // Identity until loaded. eM11 may be 0 in a damaged font: callers that divide by it
    // treat that as no spacing.
    TPDFXForm FontMatrix;
};

class TPDFTrueTypeRasterizer2 : public TPDFFontRasterizer
{
public:
    TPDFTrueTypeRasterizer2();
    ~TPDFTrueTypeRasterizer2() override;

    double FontMatrixScaling() override { return 1.0; }
    // FSymbolic := bit 3 (value 4) of a descriptor's /Flags.
    void SetFlags(std::int32_t Flags) { FSymbolic = (Flags & 4) != 0; }
    // For each code: the width of the last glyph whose post name is the code's name; without
    // one, codes above 28 take the glyph at code - 29 (the Macintosh glyph order) and codes 0
    // to 28 keep their width. An empty program gives 750 for codes 29 to 255.
    void GetWidths(const TPDFCharsetNames& CharSet, TPDFCharsetWidths& Widths) const;

    bool FSymbolic = false;
    std::unique_ptr<TPDFTrueTypeParser> FParser;
    bool FHasCFFTable = false;
    bool FIsZapfDingbats = false;
};

// A substitute system font for drawing; text extraction only stores it.
class TPDFSimpleTrueTypeRasterizer : public TPDFFontRasterizer
{
public:
    TPDFSimpleTrueTypeRasterizer() = default;
    double FontMatrixScaling() override { return 1.0; }
};
