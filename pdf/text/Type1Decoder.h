#pragma once
// Reader of embedded Type 1 and CFF font programs (Type1Decoder.cpp: Type 1 portions,
// PostScript tokens, the clear-text dictionary, eexec decryption; CFFReader.cpp: CFF INDEXes,
// DICTs, charsets and encodings). Text extraction takes the program's built-in encoding and
// whether the program could be read at all; glyph programs are kept as bytes, never run.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/PDFMatrix.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/text/FontConstants.h"
#include "pdf/text/FontRasterizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TFDSelect = std::vector<std::int32_t>;

class TPDFType1Decoder : public TPDFFontRasterizer
{
public:
    TPDFType1Decoder();
    ~TPDFType1Decoder() override;

    // ---- Type 1 ----
    // The three portions of a /FontFile stream by /Length1, /Length2, /Length3; true only
    // when each portion has its declared length.
    bool LoadPFBFromPDFStream(TPDFStream* Stream);
    // PFB segments.
    bool LoadPFBFromStream(TStream& Stream);
    bool LoadPFBFromString(const std::string& Source);
    // PFB segments from a file; false when it does not exist or cannot be opened or read.
    bool LoadPFBFromFile(const std::u16string& FileName);
    // The clear-text portion into FFontDict, FEncoding, FFontBBox and the font matrix; true
    // when it reads as a dictionary.
    bool DecodeFontDict();
    // Decrypts the encrypted portion: lenIV, subroutines and glyph programs; true when a
    // CharStrings dictionary was found.
    bool DecodeEncryptedPortion();
    void Tokenize(std::string_view Data, TTamselStringList& Tokens);
    // eexec decryption of Data appended to Output, the first Skip plain bytes dropped.
    static void Decrypt(std::uint16_t Key, std::uint16_t Skip, std::string& Output,
                        std::string_view Data);

    // ---- CFF ----
    bool LoadCFFFromPDFStream(TPDFStream* Stream);
    // The whole load from the stream's position; false only for an OpenType wrapper whose
    // CFF table cannot be found.
    bool LoadCFFFromStream(TStream& Stream);
    // Moves the stream to the CFF table of an OpenType font; always false.
    bool LoadOpenTypeFromStream(TStream& Stream);
    void GetType2GSubr(std::int32_t Index, std::string& Subr) const;

    // ---- Results ----
    void GetEncoding(TPDFCharsetNames& Encoding) const { Encoding = FEncoding; }
    double FontMatrixScaling() override { return FFontMatrix.eM11; }
    void ForceCIDFont() { FForceCIDFont = true; }
    TPDFObject* FindObject(TPDFObject* Obj);

    TTamselStringList FSubrs;
    TTamselStringList FGlobalSubrs;
    std::vector<std::unique_ptr<TTamselStringList>> FCIDSubrs;
    TFDSelect FCIDSelect;
    std::unique_ptr<TPDFStructure> FStructure;
    TPDFDictionary* FFontDict = nullptr;
    std::string FClearTextPortion;
    std::string FEncryptedPortion;
    std::string FFixedContentPortion;
    TTamselCaseSensitiveStringList FCharStringNames;
    TTamselStringList FCharStringValues;
    std::string FRD;
    std::string FND;
    std::string FNP;
    std::int32_t FCharStringType = 1;
    TPDFCharsetNames FEncoding;
    TPDFArray* FFontBBox = nullptr;
    TPDFArray* FFontMatrixArray = nullptr;
    // The program's font matrix times 1000: identity for the usual thousandths.
    TPDFXForm FFontMatrix;
    bool FIsCIDFont = false;
    bool FForceCIDFont = false;
    std::int32_t FLenIV = 4;

private:
    class TCFFLoad;
    // The font matrix array's six numbers times 1000 into FFontMatrix; false unless every
    // element is a number.
    bool TakeFontMatrix(TPDFArray* Matrix);
};
