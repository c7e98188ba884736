/*
 * Decodes LZW data in one pass over state kept in members, which Decompress resets through
 * Initialize before reading any code. The main loop reads each code through GetNextCode, in the
 * bit order FFillOrder names, and sends the code's string to Output, which stops at FMaxOutput.
 * After each code, GrowTable moves on to the next table slot and widens the codes when needed.
 * Predictor 2 is undone only after the end code.
 */
#include "pdf/reader/LZWDecompressor.h"

#include <algorithm>
#include <limits>

void TPDFLZWDecompressor::Initialize()
{
    FOutput.clear();
    FOutput.reserve(4096);
    FFull = false;
    FDamaged = false;
    FInputPos = 1;
    FBitPos = 0;
    FCodeSize = FInitialCodeSize;
    FBitMask = (1u << FCodeSize) - 1;
    FClearCode = 256;
    FEOICode = 257;
    FNextCode = 258;
    // Width grows once the entry just made is FChangeCode: with 9-bit codes and FEarlyChange,
    // after entry 510, so the next code is read with 10 bits; without it, after entry 511.
    FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
    for (std::uint32_t i = 0; i < 256; ++i) {
        FDictionary[i].assign(1, char(i));
    }
    FDictionary[256].clear();
    FDictionary[257].clear();
}

std::uint32_t TPDFLZWDecompressor::GetNextCodeTop()
{
    // Three whole bytes are needed because a 12-bit code that starts at bit 7 spans 19 bits.
    if (FInputPos > FInputLen || FInputLen - FInputPos + 1 < 3) {
        return FEOICode;
    }
    const auto byte = [this](std::uint32_t At) {
        return std::uint32_t(static_cast<unsigned char>(FInput[At - 1]));
    };
    const std::uint32_t bits =
        byte(FInputPos) << 16 | byte(FInputPos + 1) << 8 | byte(FInputPos + 2);
    // With FBitPos 3 and a 9-bit code the shift is 12, taking bits 12 to 20 of the window; FBitPos
    // becomes 12, so FInputPos moves on one byte and FBitPos is left at 4.
    const std::uint32_t code = (bits >> (24 - FBitPos - FCodeSize)) & FBitMask;
    FBitPos += FCodeSize;
    FInputPos += FBitPos / 8;
    FBitPos %= 8;
    return code;
}

std::uint32_t TPDFLZWDecompressor::GetNextCodeBottom()
{
    if (FInputPos > FInputLen) {
        return FEOICode;
    }
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t at = FInputPos + i;
        // Bytes past the end read as zero, so unlike the top-first reader this one reads a last
        // code held in only one or two bytes.
        if (at <= FInputLen) {
            bits |= std::uint32_t(static_cast<unsigned char>(FInput[at - 1])) << (8 * i);
        }
    }
    const std::uint32_t code = (bits >> FBitPos) & FBitMask;
    FBitPos += FCodeSize;
    FInputPos += FBitPos / 8;
    FBitPos %= 8;
    return code;
}

std::uint32_t TPDFLZWDecompressor::GetNextCode()
{
    if (FFull) {
        return FEOICode;
    }
    return FFillOrder == foTop ? GetNextCodeTop() : GetNextCodeBottom();
}

void TPDFLZWDecompressor::Output(const std::string& Text)
{
    const std::size_t room = FMaxOutput - std::min(FMaxOutput, FOutput.size());
    if (Text.size() >= room) {
        FOutput.append(Text, 0, room);
        FFull = true; // an LZW bomb: keep what fits
        return;
    }
    FOutput += Text;
}

void TPDFLZWDecompressor::GrowTable()
{
    // The width stops at 12 bits and FNextCode at 4095, so FDictionary indexes stay in range; once
    // there, each new entry replaces entry 4095.
    if (FNextCode == FChangeCode && FCodeSize < 12) {
        ++FCodeSize;
        FBitMask = (1u << FCodeSize) - 1;
        FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
    }
    if (FNextCode < 4095) {
        ++FNextCode;
    }
}

std::string TPDFLZWDecompressor::Decompress(std::string_view Input)
{
    TPDFLZWParms parms;
    parms.Predictor = 0;
    return Decompress(Input, parms);
}

std::string TPDFLZWDecompressor::Decompress(std::string_view Input, const TPDFLZWParms& Parms)
{
    FInput = Input.substr(0, std::numeric_limits<std::uint32_t>::max() - 3);
    FInputLen = std::uint32_t(FInput.size());
    Initialize();

    std::uint32_t code = GetNextCode();
    if (code == FClearCode) {
        code = GetNextCode();
    }
    if (code != FEOICode) {
        FDamaged = code > FEOICode;
        Output(FDictionary[code]);
    }
    std::uint32_t previous = code;
    std::string entry;
    for (code = GetNextCode(); code != FEOICode; code = GetNextCode()) {
        if (code == FClearCode) {
            FCodeSize = FInitialCodeSize;
            FBitMask = (1u << FCodeSize) - 1;
            // 257, not 258: the first code after a clear stores its entry, built from the string
            // before the clear, in slot 257. Code 257 ends the loop, so that slot is never output
            // as a code's text, and GrowTable then moves FNextCode to 258.
            FNextCode = 257;
            FChangeCode = FEarlyChange ? FBitMask - 1 : FBitMask;
            continue;
        }
        const std::string& known = FDictionary[previous];
        if (code < FNextCode) {
            const std::string& text = FDictionary[code];
            Output(text);
            // An empty string makes no entry, yet GrowTable below still moves FNextCode past the
            // slot.
            if (!text.empty()) {
                entry.assign(known);
                entry += text[0];
                FDictionary[FNextCode].swap(entry);
            }
        } else {
            // Only the string the table makes next can be named before it is made.
            FDamaged = FDamaged || code > FNextCode;
            // The string is the previous code's string plus its own first byte.
            entry.assign(known);
            if (!known.empty()) {
                entry += known[0];
            }
            Output(entry);
            FDictionary[FNextCode].swap(entry);
        }
        GrowTable();
        previous = code;
    }

    std::string result = std::move(FOutput);
    FOutput = {};
    const std::int64_t colors = Parms.Colors;
    const std::int64_t rowLength = std::int64_t(Parms.Columns) * colors;
    if (Parms.Predictor == 2 && Parms.Columns >= 1 && colors >= 1) {
        // 8-bit samples whatever BitsPerComponent says; a final partial row stays as it is.
        const std::int64_t rows = std::int64_t(result.size()) / Parms.Columns / colors;
        for (std::int64_t row = 0; row < rows; ++row) {
            char* bytes = result.data() + row * rowLength;
            for (std::int64_t j = colors; j < rowLength; ++j) {
                // Char arithmetic wraps modulo 256: with Colors 1, the row bytes 10, 5, 250 become
                // 10, 15, 9.
                bytes[j] = char(bytes[j] + bytes[j - colors]);
            }
        }
    }
    return result;
}
