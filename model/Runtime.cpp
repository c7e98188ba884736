/*
 * Supplies the string, number, date, locale and list helpers the rest of the program calls,
 * working on UTF-16 String text with 1-based positions in the Pos, Copy, Delete and Insert family.
 * UTF-8 conversion runs both ways, with a mode that carries invalid file-name bytes as lone
 * surrogates so a name survives the round trip. Number and date formatting take a TFormatSettings:
 * the process-wide one from FormatSettings() is the default, and FromLocale fills one from ICU.
 * Dates are day numbers held in doubles, with the fraction as the time of day, and Now can be
 * replaced through SetClock. FormatFloat reads sectioned patterns and rounds in decimal digits.
 */
#include "model/Runtime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Exceptions -----------------------------------------------------------------------

Exception::Exception(String message) : FMessage(std::move(message)), FUtf8(ToUtf8(FMessage)) {}

// ---- UTF conversions ------------------------------------------------------------------

namespace {

// A byte of a file name that is not part of valid UTF-8, carried as a lone low surrogate.
constexpr char16_t EscapedByteBase = 0xDC00;

// True for the units DecodeUtf8 makes from bytes 0x80..0xFF; bytes below 0x80 are always valid and
// never escaped.
bool IsEscapedByte(uint32_t unit)
{
    return unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF;
}

// escapedBytes: lone surrogates made by DecodeUtf8 go back to their bytes.
std::string EncodeUtf8(const String& s, bool escapedBytes)
{
    std::string out;
    out.reserve(s.size());
    // A high surrogate followed by a low one is joined into one code point. Example: D83D DE00
    // gives 0x1F600, written as four bytes.
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (escapedBytes && IsEscapedByte(c)) {
            // The escaped unit writes back its single original byte: 0xDCE9 gives byte 0xE9. With
            // escapedBytes false the same unit is a lone surrogate and becomes U+FFFD.
            out += static_cast<char>(c - EscapedByteBase);
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate cannot be written as UTF-8
        }
        // UTF-8 lengths: one byte below 0x80, two below 0x800, three below 0x10000, four above.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// escapeBytes: a byte that is not part of valid UTF-8 becomes EscapedByteBase + byte instead of
// U+FFFD.
String DecodeUtf8(std::string_view s, bool escapeBytes)
{
    // Written in place: no sequence gives more UTF-16 units than it has bytes, and whole files
    // pass through here, so appending unit by unit would cost more than the decoding.
    String out(s.size(), u'\0');
    char16_t* to = out.data();
    size_t i = 0;
    while (i < s.size()) {
        // Runs of ASCII bytes in blocks: most text is nothing else.
#if defined(__SSE2__)
        if (s.size() - i >= 16) {
            // Sixteen bytes at once: when none has its top bit set they are all ASCII and are
            // zero-extended into sixteen units.
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
            if (_mm_movemask_epi8(bytes) == 0) {
                // Each byte widened to a unit (the units are little-endian, like the machine).
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8),
                                 _mm_unpackhi_epi8(bytes, zero));
                to += 16;
                i += 16;
                continue;
            }
        }
#endif
        // Without SSE2, or for a tail under sixteen bytes, eight bytes are tested the same way
        // through one 64-bit word.
        if (uint64_t word = 0; s.size() - i >= sizeof word) {
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                for (size_t k = 0; k < sizeof word; ++k) {
                    to[k] = static_cast<unsigned char>(s[i + k]);
                }
                to += sizeof word;
                i += sizeof word;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t c = 0;
        int extra = 0;
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and its payload bits: 110xxxxx has one
        // continuation byte, 1110xxxx two, 11110xxx three; a stray continuation byte or 0xF8..0xFF
        // goes to the else branch.
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            *to++ = escapeBytes ? char16_t(EscapedByteBase + b) : u'\uFFFD';
            ++i;
            continue;
        }
        // The whole sequence must fit in the input, so a sequence cut short at the end is invalid.
        bool valid = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
            } else {
                c = (c << 6) | (cont & 0x3F);
            }
        }
        const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms (below the minimum for their length), values past U+10FFFF and encoded
        // surrogates are rejected. Only the lead byte is replaced and decoding resumes at the next
        // byte, so each continuation byte is then replaced in turn. Example: C0 80 gives two
        // replacement units.
        if (!valid || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            *to++ = escapeBytes ? char16_t(EscapedByteBase + b) : u'\uFFFD';
            ++i;
            continue;
        }
        // A code point above U+FFFF becomes a surrogate pair: 0x1F600 gives D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
        i += static_cast<size_t>(extra) + 1;
    }
    // Shrinks to the units actually written; the buffer was sized at one unit per byte, the most
    // any input needs.
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

} // namespace

std::string ToUtf8(const String& s)
{
    return EncodeUtf8(s, false);
}

String FromUtf8(std::string_view s)
{
    return DecodeUtf8(s, false);
}

// Undecodable bytes stay escaped here, so SystemFileName gives the same bytes back.
String FileNameFromSystem(std::string_view bytes)
{
    return DecodeUtf8(bytes, true);
}

std::string SystemFileName(const String& fileName)
{
    return EncodeUtf8(fileName, true);
}

// Each byte maps to the code point of the same value.
String FromLatin1(std::string_view s)
{
    String out(s.size(), u'\0');
    for (size_t i = 0; i < s.size(); ++i) {
        out[i] = static_cast<unsigned char>(s[i]);
    }
    return out;
}

// ---- Positions and pieces -------------------------------------------------------------

int Length(const String& s)
{
    // Sizes beyond INT_MAX are capped so the int-based positions never see a negative length.
    return static_cast<int>(std::min<size_t>(s.size(), INT_MAX));
}

// Returns the 1-based position of sub at or after offset. It returns 0 when sub is not found, when
// sub is empty and when offset is outside 1..Length(s). Example: Pos("b", "abcb", 3) is 4.
int Pos(const String& sub, const String& s, int offset)
{
    if (sub.empty() || offset < 1 || offset > Length(s)) {
        return 0;
    }
    const size_t found = s.find(sub, static_cast<size_t>(offset - 1));
    return found == String::npos ? 0 : static_cast<int>(found) + 1;
}

// An index below 1 counts as 1 and count is cut at the end, so Copy("abc", 0, 5) is "abc"; an
// index past the end or a count of 0 or less gives an empty text.
String Copy(const String& s, int index, int count)
{
    if (index < 1) {
        index = 1;
    }
    if (count <= 0 || index > Length(s)) {
        return String();
    }
    const size_t start = static_cast<size_t>(index - 1);
    return s.substr(start, std::min(static_cast<size_t>(count), s.size() - start));
}

// Unlike Copy, an index outside 1..Length leaves s unchanged instead of being clamped.
void Delete(String& s, int index, int count)
{
    if (index < 1 || index > Length(s) || count <= 0) {
        return;
    }
    const size_t start = static_cast<size_t>(index - 1);
    s.erase(start, std::min(static_cast<size_t>(count), s.size() - start));
}

void Insert(const String& sub, String& s, int index)
{
    // Positions outside the text are clamped, so index 0 inserts at the start and a large index
    // appends.
    index = std::clamp(index, 1, Length(s) + 1);
    s.insert(static_cast<size_t>(index - 1), sub);
}

String LeftStr(const String& s, int count)
{
    return Copy(s, 1, count);
}

String RightStr(const String& s, int count)
{
    if (count <= 0) {
        return String();
    }
    // A count at or above the length returns the whole text.
    return count >= Length(s) ? s : s.substr(s.size() - static_cast<size_t>(count));
}

// ---- Case and white space ---------------------------------------------------------------

std::pair<size_t, size_t> TrimmedBounds(const String& s)
{
    // Every unit at or below the blank counts as white space, which covers the controls and the
    // space but not the no-break space or other Unicode spaces.
    size_t first = 0;
    size_t last = s.size();
    while (first < last && s[first] <= u' ') {
        ++first;
    }
    while (last > first && s[last - 1] <= u' ') {
        --last;
    }
    return {first, last};
}

String Trim(const String& s)
{
    const auto [first, last] = TrimmedBounds(s);
    return s.substr(first, last - first);
}

String TrimLeft(const String& s)
{
    size_t first = 0;
    while (first < s.size() && s[first] <= u' ') {
        ++first;
    }
    return s.substr(first);
}

String TrimRight(const String& s)
{
    size_t last = s.size();
    while (last > 0 && s[last - 1] <= u' ') {
        --last;
    }
    return s.substr(0, last);
}

String UpperCase(const String& s)
{
    String out = s;
    // Only ASCII letters change, so the length always stays the same.
    for (auto& c : out) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
    }
    return out;
}

String LowerCase(const String& s)
{
    String out = s;
    for (auto& c : out) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + 32);
        }
    }
    return out;
}

namespace {

// Decides whether the fast ASCII mapping can be used instead of ICU.
bool IsAscii(const String& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

String IcuCaseMap(const String& s, bool upper)
{
    // The locale is taken from the process-wide settings on every call, not from any settings
    // argument.
    const std::string locale = ToUtf8(FormatSettings().LocaleName);
    icu::UnicodeString text(reinterpret_cast<const UChar*>(s.data()),
                            static_cast<int32_t>(s.size()));
    if (upper) {
        text.toUpper(icu::Locale(locale.c_str()));
    } else {
        text.toLower(icu::Locale(locale.c_str()));
    }
    return String(reinterpret_cast<const char16_t*>(text.getBuffer()),
                  static_cast<size_t>(text.length()));
}

}  // namespace

String AnsiUpperCase(const String& s)
{
    // ASCII text takes the ASCII mapping; anything else goes through ICU, whose result can differ
    // in length (German sharp s upper-cases to SS).
    return IsAscii(s) ? UpperCase(s) : IcuCaseMap(s, true);
}

String AnsiLowerCase(const String& s)
{
    return IsAscii(s) ? LowerCase(s) : IcuCaseMap(s, false);
}

// Folds only ASCII letters and compares unit by unit, then by length, answering -1, 0 or 1.
int CompareText(const String& a, const String& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'a' && x <= u'z') {
            x = static_cast<char16_t>(x - 32);
        }
        if (y >= u'a' && y <= u'z') {
            y = static_cast<char16_t>(y - 32);
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int AnsiCompareText(const String& a, const String& b)
{
    // When both texts are ASCII this is the ordinal case-insensitive comparison; otherwise ICU's
    // full case folding decides.
    if (IsAscii(a) && IsAscii(b)) {
        return CompareText(a, b);
    }
    // ICU answers 0 ("equal") when it is given no error code to fill.
    UErrorCode status = U_ZERO_ERROR;
    const int r = u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()),
                                   static_cast<int32_t>(a.size()),
                                   reinterpret_cast<const UChar*>(b.data()),
                                   static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT,
                                   &status);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareStr(const String& a, const String& b)
{
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameText(const String& a, const String& b)
{
    // The length test is a shortcut; CompareText already answers non-zero for different lengths.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(const String& a, const String& b)
{
    return AnsiCompareText(a, b) == 0;
}

bool StartsStr(const String& sub, const String& s)
{
    return s.size() >= sub.size() && s.compare(0, sub.size(), sub) == 0;
}

bool EndsStr(const String& sub, const String& s)
{
    return s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}

bool ContainsStr(const String& s, const String& sub)
{
    return s.find(sub) != String::npos;
}

bool StartsText(const String& sub, const String& s)
{
    // The prefix is compared with AnsiSameText, so non-ASCII letters also match across case.
    return s.size() >= sub.size() && AnsiSameText(s.substr(0, sub.size()), sub);
}

bool EndsText(const String& sub, const String& s)
{
    return s.size() >= sub.size() && AnsiSameText(s.substr(s.size() - sub.size()), sub);
}

bool ContainsText(const String& s, const String& sub)
{
    // Both sides are upper-cased with AnsiUpperCase, so the match ignores case for non-ASCII
    // letters as well.
    return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != String::npos;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return u_isalpha(c) != 0;
}

char16_t FoldForLookup(char16_t c)
{
    // ASCII and Cyrillic lower-case letters move 32 units down to their capitals; a few Latin
    // letters whose capital sits one unit below move by one, and the dotless i folds to plain I.
    if ((c >= u'a' && c <= u'z') || (c >= u'\u0430' && c <= u'\u044F')) {
        return static_cast<char16_t>(c - 32);
    }
    switch (c) {
    case u'\u0142': // ł
    case u'\u010D': // č
    case u'\u015F': // ş
    case u'\u011F': // ğ
    case u'\u017A': // ź
        return static_cast<char16_t>(c - 1);
    case u'\u0131': // ı
        return u'I';
    default:
        return c;
    }
}

bool IsWhiteSpace(char16_t c)
{
    // Blank, tab, CR, LF and the no-break space are answered without calling ICU.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || u_isspace(c);
}

String StringReplace(const String& s, const String& from, const String& to, unsigned flags)
{
    // An empty search text would match everywhere, so the text comes back unchanged.
    if (from.empty()) {
        return s;
    }
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    const bool all = (flags & rfReplaceAll) != 0;
    // Case-insensitive search runs on upper-cased copies; it falls back to an ordinal search
    // when case mapping would change the length and so the positions.
    String haystack = s;
    String needle = from;
    if (ignoreCase) {
        String upperS = AnsiUpperCase(s);
        String upperFrom = AnsiUpperCase(from);
        // When upper-casing changes a length the search stays case-sensitive. Example: a sharp s
        // in s upper-cases to SS, so an ignore-case flag has no effect for that call.
        if (upperS.size() == s.size() && upperFrom.size() == from.size()) {
            haystack = std::move(upperS);
            needle = std::move(upperFrom);
        }
    }
    String out;
    size_t start = 0;
    while (true) {
        const size_t found = haystack.find(needle, start);
        if (found == String::npos) {
            break;
        }
        // Pieces are copied from s, not from the upper-cased copy, so text outside the matches
        // keeps its case; the positions agree because the lengths were checked equal.
        out.append(s, start, found - start);
        out += to;
        // The search resumes after the replaced match, so a replacement that contains the search
        // text is not replaced again. Example: "aaa" with "a" to "aa" gives "aaaaaa".
        start = found + needle.size();
        if (!all) {
            break;
        }
    }
    out.append(s, start, String::npos);
    return out;
}

String ReplaceAll(const String& s, const String& from, const String& to)
{
    return StringReplace(s, from, to, rfReplaceAll);
}

void ReplaceFirstIn(String& s, std::u16string_view from, std::u16string_view to)
{
    const size_t found = s.find(from);
    // An empty from changes nothing.
    if (!from.empty() && found != String::npos) {
        s.replace(found, from.size(), to);
    }
}

void ReplaceAllIn(String& s, std::u16string_view from, std::u16string_view to)
{
    // Returns at once with s untouched when there is nothing to replace, so no copy is built.
    size_t found = s.find(from);
    if (from.empty() || found == String::npos) {
        return;
    }
    String out;
    out.reserve(s.size());
    size_t start = 0;
    while (found != String::npos) {
        out.append(s, start, found - start);
        out.append(to);
        start = found + from.size();
        found = s.find(from, start);
    }
    out.append(s, start, String::npos);
    s = std::move(out);
}

// ---- Numbers ----------------------------------------------------------------------------

namespace {

int64_t ClampToInt64(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // Values at or beyond this magnitude saturate to the int64 limits instead of being converted;
    // NaN gives 0.
    constexpr double limit = 9.2233720368547748e18;
    if (value >= limit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

}  // namespace

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t Round(double value)
{
    // nearbyint uses the current rounding mode, which is to-nearest-even by default.
    return ClampToInt64(std::nearbyint(value));
}

int64_t Trunc(double value)
{
    return ClampToInt64(std::trunc(value));
}

double Frac(double value)
{
    return value - std::trunc(value);
}

// digits is a power of ten, negative for places after the point. Example: RoundTo(1234, 2) scales
// by 0.01 to 12.34, rounds to 12 and gives 1200.
double RoundTo(double value, int digits)
{
    const double factor = std::pow(10.0, -digits);
    return static_cast<double>(Round(value * factor)) / factor;
}

String IntToStr(int64_t value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return FromLatin1(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// Leading units at or below the blank are skipped but trailing ones fail; one sign is allowed,
// then only ASCII digits, and a sign with no digits fails. value is 0 on every failure.
bool TryStrToInt64(const String& s, int64_t& value)
{
    value = 0;
    size_t i = 0;
    while (i < s.size() && s[i] <= u' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i >= s.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) {
            return false;
        }
        magnitude = magnitude * 10 + (s[i] - u'0');
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) {
            return false;
        }
    }
    if (!negative && magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return false;
    }
    // 0 - magnitude in unsigned arithmetic gives the two's-complement pattern, so the int64
    // minimum converts without signed overflow.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(const String& s, int& value)
{
    int64_t wide = 0;
    value = 0;
    // Values outside int fail instead of wrapping, and value stays 0.
    if (!TryStrToInt64(s, wide) || wide < INT_MIN || wide > INT_MAX) {
        return false;
    }
    value = static_cast<int>(wide);
    return true;
}

int StrToIntDef(const String& s, int defaultValue)
{
    int value = 0;
    return TryStrToInt(s, value) ? value : defaultValue;
}

// Accepts an optional sign, digits with at most one decimal separator taken from settings, and an
// optional exponent, with no thousands separators. Example with a comma separator: "1,5e3" gives
// 1500, while "1.5" fails.
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings)
{
    value = 0;
    const String t = Trim(s);
    std::string ascii;
    ascii.reserve(t.size());
    size_t i = 0;
    // A plus sign is dropped because from_chars does not accept one in front of the number.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-') {
            ascii += '-';
        }
        ++i;
    }
    int digits = 0;
    bool seenDecimal = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (IsDigit(c)) {
            ascii += static_cast<char>(c);
            ++digits;
        } else if (c == settings.DecimalSeparator && !seenDecimal) {
            ascii += '.';
            seenDecimal = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            ascii += static_cast<char>(t[i]);
            ++i;
        }
        int exponentDigits = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            ascii += static_cast<char>(t[i]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    if (i != t.size()) {
        return false;
    }
    double parsed = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // A result that overflows to infinity, or that from_chars reports out of range, fails.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool TryStrToFloat(const String& s, double& value)
{
    return TryStrToFloat(s, value, FormatSettings());
}

String FloatToStr(double value, const TFormatSettings& settings)
{
    if (std::isnan(value)) {
        return u"NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? u"INF" : u"-INF";
    }
    char buffer[64];
    // Fifteen significant digits in general notation, so 0.1 prints as 0.1 rather than its full
    // binary expansion.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, 15);
    std::string text(buffer, end);
    // to_chars writes "1e+20"; the statement code writes "1E20" and "1E-5".
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        if (!exponent.empty() && exponent[0] == '+') {
            exponent.erase(0, 1);
        }
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (negative) {
            exponent.erase(0, 1);
        }
        // Leading zeros of the exponent go, but one digit always stays. Example: 1e+20 becomes
        // 1E20 and 1e-05 becomes 1E-5.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    String out = FromLatin1(text);
    // Only the decimal point is localised; no thousands separators are written.
    std::replace(out.begin(), out.end(), u'.', settings.DecimalSeparator);
    return out;
}

String FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

String FloatToStrF(double value, int decimals, const TFormatSettings& settings)
{
    char buffer[400];
    // Decimals are clamped to 0..18, and a value too long for the buffer falls back to FloatToStr.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::fixed, std::clamp(decimals, 0, 18));
    if (ec != std::errc()) {
        return FloatToStr(value, settings);
    }
    String out = FromLatin1(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    // Example: -0.001 with 2 decimals comes out of to_chars as "-0.00" and is returned as "0.00".
    if (out == u"-0" || (StartsStr(u"-0.", out) &&
                         out.find_first_not_of(u"-0.") == String::npos)) {
        out.erase(0, 1);  // no negative zero
    }
    std::replace(out.begin(), out.end(), u'.', settings.DecimalSeparator);
    return out;
}

// ---- Locale settings --------------------------------------------------------------------

TFormatSettings TFormatSettings::EnglishUS()
{
    // The default-constructed settings serve as the English (US) ones.
    return TFormatSettings();
}

namespace {

String FromIcu(const icu::UnicodeString& s)
{
    return String(reinterpret_cast<const char16_t*>(s.getBuffer()),
                  static_cast<size_t>(s.length()));
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale(const std::string& localeName)
{
    TFormatSettings settings;
    settings.LocaleName = FromUtf8(localeName);
    const icu::Locale locale(localeName.c_str());
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols numbers(locale, status);
    if (U_SUCCESS(status)) {
        const auto decimal = numbers.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
        const auto grouping = numbers.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
        // Only single-unit symbols fit a char16_t field; a longer symbol leaves the default in
        // place.
        if (decimal.length() == 1) {
            settings.DecimalSeparator = decimal.charAt(0);
        }
        if (grouping.length() == 1) {
            settings.ThousandSeparator = grouping.charAt(0);
        }
    }
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols dates(locale, status);
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        const icu::UnicodeString* shortMonths = dates.getShortMonths(count);
        // At most twelve names are copied; any month ICU does not supply keeps its default name.
        for (int32_t i = 0; i < std::min(count, 12); ++i) {
            settings.ShortMonthNames[static_cast<size_t>(i)] = FromIcu(shortMonths[i]);
        }
        const icu::UnicodeString* longMonths = dates.getMonths(count);
        for (int32_t i = 0; i < std::min(count, 12); ++i) {
            settings.LongMonthNames[static_cast<size_t>(i)] = FromIcu(longMonths[i]);
        }
        // ICU's weekday arrays start at index 1 (Sunday).
        const icu::UnicodeString* shortDays = dates.getShortWeekdays(count);
        for (int32_t i = 1; i < std::min(count, 8); ++i) {
            settings.ShortDayNames[static_cast<size_t>(i - 1)] = FromIcu(shortDays[i]);
        }
        const icu::UnicodeString* longDays = dates.getWeekdays(count);
        for (int32_t i = 1; i < std::min(count, 8); ++i) {
            settings.LongDayNames[static_cast<size_t>(i - 1)] = FromIcu(longDays[i]);
        }
    }
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    // Only a SimpleDateFormat exposes its pattern; otherwise the short date format and separator
    // keep their defaults.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        String shortDate = FromIcu(pattern);
        // Keep only the day, month and year fields and the separators between them.
        String cleaned;
        for (char16_t c : shortDate) {
            // Letters other than d, M and y, such as era or weekday fields, are dropped and
            // everything else is kept. Example: "dd.MM.y" is kept whole and gives "." as the
            // separator.
            if (c == u'd' || c == u'M' || c == u'y' || !IsLetter(c)) {
                cleaned += c;
            }
        }
        cleaned = Trim(cleaned);
        if (!cleaned.empty()) {
            settings.ShortDateFormat = cleaned;
            for (char16_t c : cleaned) {
                if (c != u'd' && c != u'M' && c != u'y') {
                    // The first character that is not a field letter becomes the date separator.
                    settings.DateSeparator = c;
                    break;
                }
            }
        }
    }
    return settings;
}

TFormatSettings& FormatSettings()
{
    // One settings object for the process; a change made through this reference applies to every
    // later call that uses the default settings.
    static TFormatSettings settings;
    return settings;
}

// ---- Dates ------------------------------------------------------------------------------

namespace {

// Days from 1970-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March so the leap day falls last in its year; an era is 400 years or
    // 146097 days, and the era division is arranged to stay correct for negative years.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t UnixEpochDay = 25569;  // 1970-01-01 as a day number

std::function<TDateTime()>& Clock()
{
    // Empty until SetClock installs a function; while one is set, Now returns its value instead of
    // the system time.
    static std::function<TDateTime()> clock;
    return clock;
}

}  // namespace

bool IsLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 for a month outside 1..12, which makes IsValidDate reject it.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    // Only years 1..9999 are accepted.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInAMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    if (!IsValidDate(year, month, day)) {
        return false;
    }
    // The fraction is 0, so a date on its own stands for midnight.
    date = static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) {
        // Throws EConvertError on any invalid date; TryEncodeDate is the form that does not throw.
        throw EConvertError(u"Invalid argument to date encode");
    }
    return date;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    // A fraction of a day with no range checks: 12:00 gives 0.5.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    // Non-finite or out-of-range values decode to year, month and day 0 instead of a date.
    if (!std::isfinite(date) || std::fabs(date) > 2958466.0) {
        year = month = day = 0;
        return;
    }
    CivilFromDays(Trunc(date) - UnixEpochDay, year, month, day);
}

void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& millisecond)
{
    // Uses the fraction's absolute value rounded to the millisecond, capped below a full day so a
    // value that rounds up to 24:00 reads 23:59:59.999.
    int64_t ms = Round(std::fabs(Frac(date)) * 86400000.0);
    ms = std::min<int64_t>(ms, 86399999);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int YearOf(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    return y;
}

int MonthOf(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    return m;
}

int DayOf(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    return d;
}

int DayOfWeek(TDateTime date)
{
    // Day 1 (31 December 1899) was a Sunday.
    const int64_t days = Trunc(date);
    // The double modulo keeps the result in 1..7 (Sunday is 1) for negative day numbers too.
    return static_cast<int>(((days - 1) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int months)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    // Months run on one running count, so any positive or negative number carries into the year.
    // The day is then capped at the new month's length, so day 31 moved into a 30-day month
    // becomes day 30.
    int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    y = static_cast<int>(total / 12);
    m = static_cast<int>(total % 12) + 1;
    d = std::min(d, DaysInAMonth(y, m));
    TDateTime result = 0;
    // A result outside years 1..9999 returns the date unchanged.
    if (!TryEncodeDate(y, m, d, result)) {
        return date;
    }
    // The time of day is carried over unchanged.
    return result + Frac(date);
}

String FormatDateTime(const String& format, TDateTime date, const TFormatSettings& settings)
{
    int year, month, day, hour, minute, second, ms;
    DecodeDate(date, year, month, day);
    DecodeTime(date, hour, minute, second, ms);
    auto twoDigits = [](int v) {
        String s = IntToStr(v);
        return s.size() < 2 ? u"0" + s : s;
    };
    String out;
    bool lastWasHour = false;
    // With an AM/PM marker anywhere in the format the hour is on the 12-hour clock.
    const String upperFormat = UpperCase(format);
    // A marker anywhere switches every h field to the 12-hour clock, where hours 0 and 12 both
    // show as 12.
    const bool twelveHour = Pos(u"AMPM", upperFormat) > 0 || Pos(u"AM/PM", upperFormat) > 0;
    const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    size_t i = 0;
    auto runLength = [&](char16_t lower) {
        size_t n = 0;
        // Runs match without regard to ASCII case, so "MM" and "mm" are the same field.
        while (i + n < format.size() && (format[i + n] | 0x20) == lower) {
            ++n;
        }
        return n;
    };
    while (i < format.size()) {
        const char16_t c = format[i];
        const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c | 0x20) : c;
        // Text in double or single quotes is copied without its quotes; an unclosed quote copies
        // the rest of the format.
        if (c == u'"' || c == u'\'') {
            const size_t close = format.find(c, i + 1);
            const size_t stop = close == String::npos ? format.size() : close;
            out.append(format, i + 1, stop - i - 1);
            i = close == String::npos ? format.size() : close + 1;
            continue;
        }
        // Only "am/pm" or "AM/PM" exactly prints a lower-case marker; "ampm" in any case prints AM
        // or PM.
        if (lower == u'a' && (Copy(format, static_cast<int>(i) + 1, 5) == u"am/pm" ||
                              Copy(format, static_cast<int>(i) + 1, 5) == u"AM/PM")) {
            out += hour < 12 ? u"am" : u"pm";
            i += 5;
            continue;
        }
        if (lower == u'a' && SameText(Copy(format, static_cast<int>(i) + 1, 4), u"ampm")) {
            out += hour < 12 ? u"AM" : u"PM";
            i += 4;
            continue;
        }
        switch (lower) {
        case u'd': {
            const size_t n = runLength(u'd');
            if (n == 1) {
                out += IntToStr(day);
            } else if (n == 2) {
                out += twoDigits(day);
            } else if (n == 3) {
                out += settings.ShortDayNames[static_cast<size_t>(DayOfWeek(date) - 1)];
            } else if (n == 4) {
                out += settings.LongDayNames[static_cast<size_t>(DayOfWeek(date) - 1)];
            } else {
                // Five or more d's print the whole short date format.
                out += FormatDateTime(settings.ShortDateFormat, date, settings);
            }
            i += n;
            lastWasHour = false;
            break;
        }
        case u'm': {
            const size_t n = runLength(u'm');
            // An m run of one or two right after an h field means minutes, so "hh:mm" shows
            // minutes while "mm/dd" shows the month; the ":" between does not reset this.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? IntToStr(minute) : twoDigits(minute);
            } else if (n == 1) {
                out += IntToStr(month);
            } else if (n == 2) {
                out += twoDigits(month);
            } else if (n == 3) {
                out += settings.ShortMonthNames[static_cast<size_t>(std::clamp(month, 1, 12) - 1)];
            } else {
                out += settings.LongMonthNames[static_cast<size_t>(std::clamp(month, 1, 12) - 1)];
            }
            i += n;
            lastWasHour = false;
            break;
        }
        case u'y': {
            const size_t n = runLength(u'y');
            if (n <= 2) {
                // One or two y's print the year without its century; three or more pad it to at
                // least four digits.
                out += twoDigits(year % 100);
            } else {
                String y = IntToStr(year);
                while (y.size() < 4) {
                    y = u"0" + y;
                }
                out += y;
            }
            i += n;
            lastWasHour = false;
            break;
        }
        case u'h': {
            const size_t n = runLength(u'h');
            out += n == 1 ? IntToStr(shownHour) : twoDigits(shownHour);
            i += n;
            lastWasHour = true;
            break;
        }
        case u'n': {
            const size_t n = runLength(u'n');
            out += n == 1 ? IntToStr(minute) : twoDigits(minute);
            i += n;
            break;
        }
        case u's': {
            const size_t n = runLength(u's');
            out += n == 1 ? IntToStr(second) : twoDigits(second);
            i += n;
            break;
        }
        case u'z': {
            const size_t n = runLength(u'z');
            String z = IntToStr(ms);
            // One or two z's print the milliseconds unpadded; three or more pad them to three
            // digits.
            while (n >= 3 && z.size() < 3) {
                z = u"0" + z;
            }
            out += z;
            i += n;
            break;
        }
        // "/" and ":" print the settings' separators, which is why FormatQIFDate quotes its
        // separators.
        case u'/':
            out += settings.DateSeparator;
            ++i;
            break;
        case u':':
            out += settings.TimeSeparator;
            ++i;
            break;
        // Every other character, letters without a meaning here included, is copied as it is.
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

String FormatDateTime(const String& format, TDateTime date)
{
    return FormatDateTime(format, date, FormatSettings());
}

String FormatLongDate(TDateTime date, const TFormatSettings& settings)
{
    // The Gregorian calendar whatever the locale's own (Thai, Saudi), so that the year is the
    // one the date was read with.
    const std::string name = ToUtf8(settings.LocaleName) + "@calendar=gregorian";
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale(name.c_str())));
    // Without an ICU formatter the date falls back to day, long month name and four-digit year
    // from the settings.
    if (format == nullptr) {
        return FormatDateTime(u"d mmmm yyyy", date, settings);
    }
    // The day's start in UTC, read in UTC: the machine's time zone moves no date.
    format->setTimeZone(*icu::TimeZone::getGMT());
    constexpr double UnixEpoch = 25569; // 1 January 1970 as a day number
    constexpr double MillisecondsPerDay = 86400000.0;
    icu::UnicodeString text;
    // The day number becomes milliseconds since the Unix epoch for ICU, and floor drops the time
    // of day.
    format->format((std::floor(date) - UnixEpoch) * MillisecondsPerDay, text);
    return FromIcu(text);
}

String FormatLongDate(TDateTime date)
{
    return FormatLongDate(date, FormatSettings());
}

TDateTime Now()
{
    if (Clock()) {
        return Clock()();
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The local offset is added to the UTC seconds so the day number and fraction show local
    // wall-clock time.
    const auto sinceEpoch = static_cast<double>(t + local.tm_gmtoff);
    return UnixEpochDay + sinceEpoch / 86400.0;
}

TDateTime Date()
{
    // The fraction is removed, leaving today at midnight.
    return std::trunc(Now());
}

void SetClock(std::function<TDateTime()> clock)
{
    Clock() = std::move(clock);
}

// ---- String list --------------------------------------------------------------------------

TStringList::TStringList(std::initializer_list<String> items) : FItems(items) {}

int TStringList::Compare(const String& a, const String& b) const
{
    // Sorting, searching and duplicate detection all use this comparison, which is why a change of
    // case sensitivity re-sorts a sorted list.
    return FCaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}

// A binary search that keeps moving left after a match, so index ends at the first equal item;
// with no match it is where s would be inserted to keep the order. Example: finding b in [a, b, b,
// c] gives index 1.
bool TStringList::Find(const String& s, int& index) const
{
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = Compare(FItems[static_cast<size_t>(mid)], s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
            }
        }
    }
    index = low;
    return found;
}

int TStringList::Add(const String& s)
{
    // An unsorted list appends and accepts duplicates whatever Duplicates says.
    if (!FSorted) {
        FItems.push_back(s);
        return Count() - 1;
    }
    int index = 0;
    if (Find(s, index)) {
        if (Duplicates == dupIgnore) {
            return index;
        }
        if (Duplicates == dupError) {
            throw Exception(u"String list does not allow duplicates");
        }
    }
    // When a duplicate is let through, it goes in before the first equal item.
    FItems.insert(FItems.begin() + index, s);
    return index;
}

void TStringList::Insert(int index, const String& s)
{
    // An out-of-range index is clamped to the nearer end.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, s);
}

void TStringList::Delete(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < Count()) {
        FItems.erase(FItems.begin() + index);
    }
}

int TStringList::IndexOf(const String& s) const
{
    // A sorted list uses the binary search; an unsorted one scans from the start and returns the
    // first match.
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (Compare(FItems[static_cast<size_t>(i)], s) == 0) {
            return i;
        }
    }
    return -1;
}

void TStringList::Sort()
{
    // Stable, so items that compare equal keep their relative order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const String& a, const String& b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool sorted)
{
    // Turning sorting on sorts once; turning it off leaves the order as it is.
    if (sorted && !FSorted) {
        FSorted = true;
        Sort();
    }
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    FCaseSensitive = caseSensitive;
    if (FSorted) {
        Sort();
    }
}

String TStringList::Text() const
{
    // Sized first: a long list (a whole OFX file) would otherwise be copied as the text grows.
    size_t size = FItems.size();
    for (const auto& item : FItems) {
        size += item.size();
    }
    String out;
    out.reserve(size);
    // Each item, the last one included, ends with one line feed.
    for (const auto& item : FItems) {
        out += item;
        out += u'\n';
    }
    return out;
}

void TStringList::SetText(const String& text)
{
    FItems.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = start;
        // CR, LF and CRLF each end a line. A final line break adds no empty item, but two breaks
        // in a row give an empty item between them. Example: "a\r\nb\n\nc" gives a, b, an empty
        // item and c.
        while (stop < text.size() && text[stop] != u'\r' && text[stop] != u'\n') {
            ++stop;
        }
        FItems.push_back(text.substr(start, stop - start));
        if (stop < text.size() && text[stop] == u'\r' && stop + 1 < text.size() &&
            text[stop + 1] == u'\n') {
            ++stop;
        }
        start = stop + 1;
    }
}

// ---- Pattern formatting of numbers ----------------------------------------------------------

namespace {

struct TFloatSection
{
    String Text;
    int IntegerPlaceholders = 0;
    int MinIntegerDigits = 0;  // placeholders from the first "0" before the point
    int FractionPlaceholders = 0;
    int MinFractionDigits = 0;  // placeholders up to the last "0" after the point
    // Any comma before or after the point turns grouping on; the comma itself is never printed.
    bool Thousands = false;
};

// Example: "#,##0.00#" has 4 integer placeholders, 1 of them required, and 3 fraction
// placeholders, 2 of them required, with grouping on.
TFloatSection ScanFloatSection(const String& text)
{
    TFloatSection section;
    section.Text = text;
    bool inFraction = false;
    bool zeroSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Quoted text is skipped so digits and points inside it are not counted.
        if (c == u'"' || c == u'\'') {
            const size_t close = text.find(c, i + 1);
            i = close == String::npos ? text.size() : close;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (inFraction) {
                ++section.FractionPlaceholders;
                if (c == u'0') {
                    section.MinFractionDigits = section.FractionPlaceholders;
                }
            } else {
                ++section.IntegerPlaceholders;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen) {
                    ++section.MinIntegerDigits;
                }
            }
        } else if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            section.Thousands = true;
        }
    }
    return section;
}

// Splits at ";" outside quotes into up to three sections, used for positive, negative and zero
// values; a third ";" and everything after it are ignored. Quotes stay in the sections for the
// scan and the writer to handle.
std::vector<String> SplitFloatSections(const String& format)
{
    std::vector<String> sections(1);
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c == u'"' || c == u'\'') {
            const size_t close = format.find(c, i + 1);
            const size_t stop = close == String::npos ? format.size() : close + 1;
            sections.back().append(format, i, stop - i);
            i = stop - 1;
        } else if (c == u';') {
            if (sections.size() == 3) {
                break;
            }
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// Digits of |value| rounded to decimals places: the integer digits without leading zeros
// and exactly decimals fraction digits.
void RoundedDigits(double value, int decimals, std::string& integerDigits,
                   std::string& fractionDigits)
{
    char buffer[64];
    // Scientific notation with one digit before the point and fourteen after supplies the digits
    // and the exponent; rounding then works on these decimal digits, rounding half up.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    // Example: 123.456 is 1.23456e+02, so the digits are 123456 followed by zeros and pointAt is
    // 3.
    int pointAt = std::stoi(text.substr(e + 1)) + 1;  // digits before the decimal point
    const int keep = pointAt + decimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // When the first dropped digit is 5 or more, the kept digits are rounded up with carries.
        // Example: 0.996 with 2 decimals keeps 99, the 6 carries through both nines to 100 and the
        // point moves one place right, giving 1.00. When keep is 0, the value 0.6 with no decimals
        // becomes 1.
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointAt;
            }
        }
    }
    // Place the digits around the point.
    if (pointAt > 0) {
        if (static_cast<int>(digits.size()) < pointAt) {
            digits.append(static_cast<size_t>(pointAt) - digits.size(), '0');
        }
        integerDigits = digits.substr(0, static_cast<size_t>(pointAt));
        fractionDigits = digits.substr(static_cast<size_t>(pointAt));
    } else {
        integerDigits.clear();
        // A value below 1 gets zeros between the point and its first digit, at most decimals of
        // them.
        fractionDigits =
            std::string(static_cast<size_t>(std::min(-pointAt, decimals)), '0') + digits;
    }
    // The fraction is then cut or padded to exactly decimals digits, and integer leading zeros are
    // dropped, so a value below 1 has an empty integer part.
    fractionDigits.resize(static_cast<size_t>(decimals), '0');
    const size_t firstNonZero = integerDigits.find_first_not_of('0');
    integerDigits =
        firstNonZero == std::string::npos ? std::string() : integerDigits.substr(firstNonZero);
}

}  // namespace

String FormatFloat(const String& format, double value, const TFormatSettings& settings)
{
    if (std::isnan(value)) {
        return u"NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? u"-INF" : u"INF";
    }
    const std::vector<String> sections = SplitFloatSections(format);
    auto sectionOr0 = [&](size_t index) {
        return index < sections.size() && !sections[index].empty() ? index : 0;
    };
    // A format with no section text falls back to FloatToStr.
    if (sections[0].empty() && sectionOr0(1) == 0 && sectionOr0(2) == 0) {
        return FloatToStr(value, settings);
    }
    // Zero uses the third section and a negative value the second, each only when present and
    // non-empty; otherwise the first is used.
    size_t index = value == 0 ? sectionOr0(2) : (value < 0 ? sectionOr0(1) : 0);
    TFloatSection section = ScanFloatSection(sections[index]);
    std::string integerDigits, fractionDigits;
    RoundedDigits(value, section.FractionPlaceholders, integerDigits, fractionDigits);
    // A minus sign is added only in the first section; the negative section shows its own sign, if
    // any, as literal text.
    bool minus = value < 0 && index == 0;
    if (value != 0 && integerDigits.empty() &&
        fractionDigits.find_first_not_of('0') == std::string::npos) {
        // Rounded to nothing: shown as zero, never as "-0.00".
        minus = false;
        if (sectionOr0(2) != index) {
            index = sectionOr0(2);
            section = ScanFloatSection(sections[index]);
            RoundedDigits(0, section.FractionPlaceholders, integerDigits, fractionDigits);
        }
    }
    // Required integer zeros are added in front.
    if (static_cast<int>(integerDigits.size()) < section.MinIntegerDigits) {
        integerDigits.insert(
            0, static_cast<size_t>(section.MinIntegerDigits) - integerDigits.size(), '0');
    }
    // Trailing zero fraction digits are dropped down to the required count; when none are left,
    // the decimal separator is left out too.
    while (static_cast<int>(fractionDigits.size()) > section.MinFractionDigits &&
           fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }

    String out;
    if (minus) {
        out += u'-';
    }
    const int integerCount = static_cast<int>(integerDigits.size());
    auto putIntegerDigit = [&](int i) {
        out += static_cast<char16_t>(integerDigits[static_cast<size_t>(i)]);
        const int remaining = integerCount - i - 1;
        // Grouping counts digits from the right, so 1234567 prints as 1,234,567 with the settings'
        // separator.
        if (section.Thousands && remaining > 0 && remaining % 3 == 0) {
            out += settings.ThousandSeparator;
        }
    };
    // The number of integer placeholders with no digit; negative when the value has more digits
    // than placeholders.
    const int offset = section.IntegerPlaceholders - integerCount;
    int integerPos = 0;
    int fractionPos = 0;
    bool inFraction = false;
    bool integerDone = false;
    auto putLeadingDigits = [&]() {
        // Digits beyond the placeholders all go where the first placeholder stands.
        for (int i = 0; i < -offset; ++i) {
            putIntegerDigit(i);
        }
        integerDone = section.IntegerPlaceholders == 0;
    };
    const String& text = section.Text;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"' || c == u'\'') {
            const size_t close = text.find(c, i + 1);
            const size_t stop = close == String::npos ? text.size() : close;
            out.append(text, i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (inFraction) {
                if (fractionPos < static_cast<int>(fractionDigits.size())) {
                    out += static_cast<char16_t>(fractionDigits[static_cast<size_t>(fractionPos)]);
                }
                ++fractionPos;
            } else {
                // The surplus digits go out with the first placeholder, and the placeholders then
                // map one to one onto the rightmost digits. Example: "0.00" with 1234.5 gives
                // offset -3, the first placeholder prints 123 and then 4, and the result is
                // 1234.50.
                if (integerPos == 0) {
                    putLeadingDigits();
                }
                const int digit = integerPos - offset;
                if (digit >= 0) {
                    putIntegerDigit(digit);
                }
                ++integerPos;
            }
        } else if (c == u'.') {
            if (!inFraction) {
                // A format with no integer placeholders still prints the integer digits, in front
                // of the point.
                if (section.IntegerPlaceholders == 0 && !integerDone) {
                    putLeadingDigits();
                }
                inFraction = true;
                // The separator is written only when some fraction digit is left to print.
                if (!fractionDigits.empty()) {
                    out += settings.DecimalSeparator;
                }
            }
        } else if (c != u',') {
            // Commas were dealt with by the scan; any other character is copied as it is.
            out += c;
        }
    }
    return out;
}

String FormatFloat(const String& format, double value)
{
    return FormatFloat(format, value, FormatSettings());
}
