#pragma once
// LZWDecode: variable-width codes of 9 to 12 bits into a table of up to 4096 strings.

#include "pdf/reader/Flate.h"
#include "pdf/reader/ReaderLimits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using TPDFLZWParms = TPDFFlateParms;

enum TPDFLZWFillOrder
{
    foBottom, // codes packed least significant bit first
    foTop     // most significant bit first (PDF)
};

// Made for one decoding: configured, Decompress, dropped.
class TPDFLZWDecompressor
{
public:
    TPDFLZWDecompressor() = default;

    // Decodes up to the end code or the end of the data (a code whose bits lie in the last
    // two bytes without an end code after it is not read), then undoes Predictor 2 on 8-bit
    // samples. Stops at FMaxOutput bytes. Never fails.
    std::string Decompress(std::string_view Input, const TPDFLZWParms& Parms);
    std::string Decompress(std::string_view Input);
    // Whether the last Decompress met a code past the next one the table would make: the
    // codes after a damaged one no longer follow the table, and its bytes are not the data's.
    bool Damaged() const { return FDamaged; }

    TPDFLZWFillOrder FFillOrder = foTop;
    // The code width grows one code early (EarlyChange 1).
    bool FEarlyChange = false;
    std::uint32_t FInitialCodeSize = 9;
    // Decoding stops here (the decoded-stream limit).
    std::size_t FMaxOutput = ReaderLimits::MaxDecodedStream;

private:
    void Initialize();
    std::uint32_t GetNextCode();
    std::uint32_t GetNextCodeTop();
    std::uint32_t GetNextCodeBottom();
    void Output(const std::string& Text);
    void GrowTable();

    std::uint32_t FCodeSize = 9;
    std::string_view FInput;
    std::uint32_t FInputPos = 1; // 1-based: the byte that holds the next code's first bit
    std::uint32_t FBitPos = 0;
    std::uint32_t FBitMask = 511;
    std::uint32_t FInputLen = 0;
    std::uint32_t FEOICode = 257;
    std::uint32_t FClearCode = 256;
    std::uint32_t FNextCode = 258;
    std::string FOutput;
    std::uint32_t FChangeCode = 511;
    bool FFull = false; // the decoded-stream limit was reached
    bool FDamaged = false;
    std::array<std::string, 4096> FDictionary;
};
