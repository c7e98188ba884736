/*
 * Converts text between UTF-8 and UTF-16 by pairing a source that decodes one code point per Next
 * call with a destination that encodes one per Put call, joined by the Convert template. Sources
 * report a malformed sequence as U+FFFD with Malformed set. By the error mode, Convert then stops,
 * skips, replaces or passes through those points and any invalid code points. The three exported
 * functions clear the output and reject format pairs that convert nothing. From the format numbers
 * they pick byte order, surrogate pairing and the highest code point, then run Convert.
 */
#include "pdf/reader/UnicodeConvert.h"

#include <optional>

namespace {

// Written in place of bad input, and itself counted invalid by IsInvalidCode, so an input U+FFFD
// goes through the error mode like any other error.
constexpr uint32_t ReplacementCharacter = 0xFFFD;
constexpr uint32_t ByteOrderMark = 0xFEFF;

char16_t Swapped(char16_t unit)
{
    // Exchanges the two bytes: 0x1234 becomes 0x3412; the shifts happen in int and the cast drops
    // the bits above 16.
    return char16_t((unit >> 8) | (unit << 8));
}

bool IsSurrogate(uint32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

// MaxCode empty: the destination format accepts nothing.
bool IsInvalidCode(uint32_t code, std::optional<uint32_t> maxCode)
{
    // The mask test catches the last two code points of every plane: 0x1FFFF & 0xFFFE gives
    // 0xFFFE, as does 0xFFFF.
    return !maxCode || code > *maxCode || code == ReplacementCharacter || IsSurrogate(code) ||
           (code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF);
}

struct TCodePoint
{
    uint32_t Code = 0;
    bool Malformed = false; // a byte sequence that encodes no code point
};

// Decodes UTF-8 one code point per Next call, keeping a byte position. A failed sequence consumes
// the bytes examined up to and including the one that failed and yields U+FFFD marked Malformed.
class TUtf8Source
{
public:
    TUtf8Source(std::string_view text, uint8_t errorMode) : FText(text), FErrorMode(errorMode) {}

    std::size_t Size() const { return FText.size(); }

    bool Next(TCodePoint& point)
    {
        if (FPos >= FText.size()) {
            return false;
        }
        const uint32_t lead = Byte(0);
        // rest counts the bytes after the lead, so a sequence cut short by the end is caught
        // before Byte reads past it.
        const std::size_t rest = FText.size() - FPos - 1;
        if (lead < 0x80) {
            return Take(point, lead, 1);
        }
        // Bytes 0x80 to 0xBF cannot lead, 0xC0 and 0xC1 would only start overlong two-byte forms,
        // and leads above 0xF4 would pass U+10FFFF.
        if (lead < 0xC2 || lead > 0xF4) {
            return Bad(point, 1);
        }
        if (lead < 0xE0) {
            if (rest < 1) {
                return Bad(point, 1);
            }
            if (!IsContinuation(Byte(1))) {
                return Bad(point, 2);
            }
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            return Take(point, (lead & 0x1F) << 6 | (Byte(1) & 0x3F), 2);
        }
        if (lead < 0xF0) {
            if (rest < 2) {
                return Bad(point, 1);
            }
            const uint32_t second = Byte(1);
            // After 0xE0 the second byte must be at least 0xA0, ruling out overlong forms; after
            // 0xED it must be at most 0x9F, ruling out the surrogates U+D800 to U+DFFF.
            const bool secondInRange = lead == 0xE0   ? second >= 0xA0 && second <= 0xBF
                                       : lead == 0xED ? second >= 0x80 && second <= 0x9F
                                                      : IsContinuation(second);
            if (!secondInRange) {
                // Skipping errors keeps the lead byte as the Latin-1 letter it would be.
                if (FErrorMode == 2) {
                    // For E0 41, E0 comes out as U+00E0 and 41 is decoded next as 'A'.
                    return Take(point, lead, 1);
                }
                return Bad(point, 2);
            }
            if (!IsContinuation(Byte(2))) {
                return Bad(point, 3);
            }
            // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
            return Take(point, (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (Byte(2) & 0x3F), 3);
        }
        if (rest < 2) {
            return Bad(point, 1);
        }
        if (rest == 2) {
            return Bad(point, 2);
        }
        const uint32_t second = Byte(1);
        // After 0xF0 the second byte must be 0x90 or more to avoid overlong forms; after 0xF4 at
        // most 0x8F to stay at or below U+10FFFF.
        const bool secondInRange = lead == 0xF0   ? second >= 0x90 && second <= 0xBF
                                   : lead == 0xF4 ? second >= 0x80 && second <= 0x8F
                                                  : IsContinuation(second);
        if (!secondInRange) {
            return Bad(point, 2);
        }
        if (!IsContinuation(Byte(2))) {
            return Bad(point, 3);
        }
        if (!IsContinuation(Byte(3))) {
            return Bad(point, 4);
        }
        return Take(point,
                    (lead & 0x07) << 18 | (second & 0x3F) << 12 | (Byte(2) & 0x3F) << 6 |
                        (Byte(3) & 0x3F),
                    4);
    }

private:
    static bool IsContinuation(uint32_t b) { return b >= 0x80 && b <= 0xBF; }
    // Callers check rest first; the cast through uint8_t keeps bytes above 0x7F from
    // sign-extending.
    uint32_t Byte(std::size_t offset) const { return uint8_t(FText[FPos + offset]); }

    bool Take(TCodePoint& point, uint32_t code, std::size_t length)
    {
        point = {code, false};
        FPos += length;
        return true;
    }
    bool Bad(TCodePoint& point, std::size_t length)
    {
        point = {ReplacementCharacter, true};
        FPos += length;
        return true;
    }

    std::string_view FText;
    uint8_t FErrorMode;
    std::size_t FPos = 0;
};

// Reads UTF-16 units, swapping each before any range check when FSwapped is set, and joins
// surrogate pairs only when FPairing is set; without pairing every unit is a code point of its
// own.
class TUtf16Source
{
public:
    TUtf16Source(std::u16string_view text, bool swapped, bool pairing)
        : FText(text), FSwapped(swapped), FPairing(pairing)
    {
    }

    std::size_t Size() const { return FText.size(); }

    // Unpaired surrogates come out as their own value, which the validity test rejects.
    bool Next(TCodePoint& point)
    {
        if (FPos >= FText.size()) {
            return false;
        }
        const uint32_t unit = Unit(0);
        point = {unit, false};
        // A high surrogate as the last unit has no partner and comes out alone.
        if (FPairing && unit >= 0xD800 && unit <= 0xDBFF && FPos + 1 < FText.size()) {
            const uint32_t next = Unit(1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                point.Code = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            }
            // A high surrogate takes the unit after it with it, paired or not.
            FPos += 2;
            return true;
        }
        FPos += 1;
        return true;
    }

private:
    uint32_t Unit(std::size_t offset) const
    {
        const char16_t unit = FText[FPos + offset];
        return FSwapped ? Swapped(unit) : unit;
    }

    std::u16string_view FText;
    bool FSwapped;
    bool FPairing;
    std::size_t FPos = 0;
};

// Appends to the caller's string, writing code points above 0xFFFF as a surrogate pair and
// swapping each unit when asked.
class TUtf16Dest
{
public:
    TUtf16Dest(std::u16string& text, bool swapped) : FText(text), FSwapped(swapped) {}

    std::size_t Size() const { return FText.size(); }
    void Cut(std::size_t size) { FText.resize(size); }
    void Reserve(std::size_t size) { FText.reserve(size); }

    void Put(uint32_t code)
    {
        if (code <= 0xFFFF) {
            PutUnit(char16_t(code));
            return;
        }
        code -= 0x10000;
        // For 0x1F600, subtracting 0x10000 leaves 0xF600, which gives D83D then DE00.
        PutUnit(char16_t(0xD800 + ((code >> 10) & 0x3FF)));
        PutUnit(char16_t(0xDC00 + (code & 0x3FF)));
    }

private:
    void PutUnit(char16_t unit) { FText.push_back(FSwapped ? Swapped(unit) : unit); }

    std::u16string& FText;
    bool FSwapped;
};

// Appends the shortest UTF-8 form: one byte up to 0x7F, two up to 0x7FF, three up to 0xFFFF, four
// beyond.
class TUtf8Dest
{
public:
    explicit TUtf8Dest(std::string& text) : FText(text) {}

    std::size_t Size() const { return FText.size(); }
    void Cut(std::size_t size) { FText.resize(size); }
    void Reserve(std::size_t size) { FText.reserve(size); }

    void Put(uint32_t code)
    {
        if (code <= 0x7F) {
            FText.push_back(char(code));
        } else if (code <= 0x7FF) {
            FText.push_back(char(0xC0 | code >> 6));
            FText.push_back(char(0x80 | (code & 0x3F)));
        } else if (code <= 0xFFFF) {
            FText.push_back(char(0xE0 | code >> 12));
            FText.push_back(char(0x80 | (code >> 6 & 0x3F)));
            FText.push_back(char(0x80 | (code & 0x3F)));
        } else {
            FText.push_back(char(0xF0 | (code >> 18 & 0x07)));
            FText.push_back(char(0x80 | (code >> 12 & 0x3F)));
            FText.push_back(char(0x80 | (code >> 6 & 0x3F)));
            FText.push_back(char(0x80 | (code & 0x3F)));
        }
    }

private:
    std::string& FText;
};

// Pulls points from the source until it runs out and puts each into the destination, with the
// byte-order mark and error handling between; 1000 source units reserve 1140.
template <class TSource, class TDest>
bool Convert(TSource& source, TDest& dest, std::optional<uint32_t> maxCode, uint8_t bomMode,
             uint8_t errorMode)
{
    // Most text converts at about one output unit per input unit.
    dest.Reserve(source.Size() + source.Size() / 10 + 40);
    if (bomMode == 2) {
        dest.Put(ByteOrderMark);
    }
    // markSize is 0, or the size of the mark just written (one UTF-16 unit or three UTF-8 bytes),
    // so mode 0 cuts the output back to the mark alone.
    const std::size_t markSize = dest.Size();
    TCodePoint point;
    while (source.Next(point)) {
        // Only a well-formed U+FEFF met while the output is still empty is dropped, so several
        // leading marks are all dropped, while one after any character is written.
        if (bomMode == 1 && !point.Malformed && point.Code == ByteOrderMark && dest.Size() == 0) {
            continue;
        }
        if (point.Malformed || IsInvalidCode(point.Code, maxCode)) {
            switch (errorMode) {
            case 0:
                dest.Cut(markSize);
                return false;
            case 1:
                return false;
            case 2:
                continue;
            case 3:
                dest.Put(ReplacementCharacter);
                continue;
            // Any other mode leaves the switch and writes the point as it is, which for a
            // malformed sequence is U+FFFD.
            default:
                break;
            }
        }
        dest.Put(point.Code);
    }
    return true;
}

// The range of code points a 16-bit destination format takes; nullopt for a format that
// takes none.
std::optional<uint32_t> MaxCodeOf(uint8_t destFormat)
{
    switch (destFormat) {
    case 1:
    case 2:
        return 0x10FFFF;
    case 3:
    case 4:
        return 0xFFFF;
    default:
        return std::nullopt;
    }
}

bool IsSwappedDest(uint8_t destFormat)
{
    return destFormat == 2 || destFormat == 4;
}

TUtf16Source Utf16SourceOf(std::u16string_view source, uint8_t srcFormat)
{
    // Every format but 1 and 3 is swapped, so 2 and every value from 4 up; only 1 and 2 pair
    // surrogates. Format 0 is turned away before this is called.
    const bool swapped = srcFormat != 1 && srcFormat != 3;
    const bool pairing = srcFormat == 1 || srcFormat == 2;
    return TUtf16Source(source, swapped, pairing);
}

} // namespace

bool ZarnUnicodeConvert8To16(std::string_view Source, std::u16string& Dest, uint8_t SrcFormat,
                             uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode)
{
    Dest.clear();
    // Dest is already cleared, so a rejected format returns false with empty output.
    if (SrcFormat != 0 || DestFormat == 0) {
        return false;
    }
    TUtf8Source source(Source, ErrorMode);
    TUtf16Dest dest(Dest, IsSwappedDest(DestFormat));
    return Convert(source, dest, MaxCodeOf(DestFormat), BOMMode, ErrorMode);
}

bool ZarnUnicodeConvert16To16(std::u16string_view Source, std::u16string& Dest, uint8_t SrcFormat,
                              uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode)
{
    Dest.clear();
    if (SrcFormat == 0 || DestFormat == 0) {
        return false;
    }
    TUtf16Source source = Utf16SourceOf(Source, SrcFormat);
    TUtf16Dest dest(Dest, IsSwappedDest(DestFormat));
    return Convert(source, dest, MaxCodeOf(DestFormat), BOMMode, ErrorMode);
}

bool ZarnUnicodeConvert16To8(std::u16string_view Source, std::string& Dest, uint8_t SrcFormat,
                             uint8_t DestFormat, uint8_t BOMMode, uint8_t ErrorMode)
{
    Dest.clear();
    if (SrcFormat == 0 || DestFormat != 0) {
        return false;
    }
    TUtf16Source source = Utf16SourceOf(Source, SrcFormat);
    TUtf8Dest dest(Dest);
    // UTF-8 takes the whole Unicode range, so the limit is fixed here instead of coming from
    // DestFormat.
    return Convert(source, dest, 0x10FFFF, BOMMode, ErrorMode);
}
