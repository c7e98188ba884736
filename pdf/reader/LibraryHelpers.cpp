/*
 * Helpers for the PDF reader: conversions between bytes, UTF-8 and UTF-16, number parsing and
 * formatting, calendar decoding and PDF date strings, 1-based string routines, POSIX file access
 * by UTF-16 name, and page-range parsing. Rounding to whole numbers goes through TryRoundHalfEven,
 * which works from floor and the fraction, not the current rounding mode, and Pow10 supplies exact
 * powers of ten for the scaling. A date is a day number plus a fraction of a day, where 25569 is 1
 * January 1970; ZarnNow builds one with DaysFromCivil, and DecodeDateTime splits one back into
 * fields for ZarnFormatDateTime. Routines that touch the file system first map the name to system
 * bytes with PathOf, and an empty path means the name has no system form.
 */
#include "pdf/reader/LibraryHelpers.h"

#include "pdf/reader/Digest.h"
#include "pdf/reader/TextStrings.h"
#include "pdf/reader/UnicodeConvert.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of one hexadecimal digit in either case, -1 for any other byte, which TryParseInteger
// treats as the end of a valid number.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// 10^N in extended precision; exact up to 10^27.
long double Pow10(int N)
{
    // Built once on first use: entry N holds 10^N, each step multiplying the previous power by
    // ten.
    static const auto table = [] {
        std::array<long double, 28> powers{};
        long double p = 1.0L;
        for (auto& value : powers) {
            value = p;
            p *= 10.0L;
        }
        return powers;
    }();
    if (N >= 0 && N < int(table.size())) {
        return table[std::size_t(N)];
    }
    // Negative or large exponents fall back to std::pow, so 10^-3 or 10^40 is not exact.
    return std::pow(10.0L, static_cast<long double>(N));
}

// Half to even without touching the rounding mode; false when the result leaves int64.
bool TryRoundHalfEven(long double Value, std::int64_t& Result)
{
    if (!std::isfinite(Value)) {
        return false;
    }
    // Example: 2.5 gives r 2, fraction 0.5 and an even r, so 2 stays; 3.5 gives 4; -2.5 has floor
    // -3, which is odd, so it becomes -2.
    long double r = std::floor(Value);
    const long double fraction = Value - r; // exact: both share Value's exponent range
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(r, 2.0L) != 0.0L)) {
        r += 1.0L;
    }
    // Checked after rounding, so 2^63 - 0.4 rounds to 2^63 and fails instead of wrapping in the
    // cast.
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    if (r < -limit || r >= limit) {
        return false;
    }
    Result = static_cast<std::int64_t>(r);
    return true;
}

std::string UnsignedDigits(std::uint64_t Value)
{
    // 24 bytes hold the 20 digits of the largest 64-bit value.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value).ptr;
    return std::string(buffer, end);
}

// Optional spaces, sign, decimal digits or hexadecimal ones after "$", "x", "X", "0x", "0X",
// nothing after; false outside [Min, Max].
bool TryParseInteger(std::string_view S, std::int64_t Min, std::int64_t Max, std::int64_t& Value)
{
    // Only the space byte is skipped; a tab or a trailing space makes the whole text fail.
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
        negative = S[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text that is empty after the sign and prefix, such as "-" or "$", is rejected.
    if (i >= S.size()) {
        return false;
    }
    // The negative bound is computed as -(Min + 1) + 1 so INT64_MIN's magnitude, 2^63, never
    // passes through a signed negation.
    const std::uint64_t limit = negative ? std::uint64_t(-(Min + 1)) + 1 : std::uint64_t(Max);
    std::uint64_t magnitude = 0;
    for (; i < S.size(); ++i) {
        const int digit = base == 16 ? HexValue(S[i]) : (IsDigit(S[i]) ? S[i] - '0' : -1);
        if (digit < 0) {
            return false;
        }
        // Tests before multiplying, so the magnitude never wraps: with limit 2147483647,
        // "2147483648" fails on its last digit because 214748364 > (2147483647 - 8) / 10.
        if (magnitude > (limit - std::uint64_t(digit)) / std::uint64_t(base)) {
            return false;
        }
        magnitude = magnitude * std::uint64_t(base) + std::uint64_t(digit);
    }
    // The subtraction in unsigned arithmetic lets a magnitude of 2^63 become INT64_MIN without
    // signed overflow.
    Value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

char16_t WideUpper(char16_t c)
{
    // Latin-1 small letters 0xE0 to 0xFE sit 0x20 above their capitals; 0xF7 is the division sign
    // and 0xFF has no capital in this range, so both stay.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return char16_t(c - 0x20);
    }
    return c;
}

// ---- Calendar ------------------------------------------------------------------------------

constexpr std::int64_t MSecsPerDay = 86400000;
constexpr std::int64_t UnixDateDelta = 25569; // 1 January 1970 as a day number

// Day count from 1 January 1970 of a proleptic Gregorian date; the year is taken to start in March
// so a leap day is the last day of its year. Example: 1970-01-01 gives 0, so ZarnNow adds
// UnixDateDelta.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct TDateParts
{
    std::int64_t Year;
    unsigned Month, Day, Hour, Minute, Second;
};

TDateParts DecodeDateTime(TDateTime DateTime)
{
    // A NaN or out-of-range DateTime leaves total at 0, which decodes as the day-number epoch 30
    // December 1899 at midnight.
    std::int64_t total = 0;
    TryRoundHalfEven(static_cast<long double>(DateTime) * MSecsPerDay, total);
    std::int64_t days = total / MSecsPerDay;
    std::int64_t ms = total % MSecsPerDay;
    // Division truncates toward zero, so a time before the epoch is moved into the previous day.
    // Example: -0.25 gives total -21600000, days 0 and ms -21600000; after the fix days is -1 and
    // ms 64800000, 18:00 on the day before.
    if (ms < 0) {
        ms += MSecsPerDay;
        --days;
    }
    // Shifts the day count so day 0 is 1 March of year 0, the inverse of the steps in
    // DaysFromCivil. Example: DateTime 25569.5 gives z 719468, which decodes to 1970-01-01, and ms
    // 43200000 gives hour 12.
    const std::int64_t z = days - UnixDateDelta + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    TDateParts parts{};
    parts.Day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so values 10 and 11 are January and February of the next year,
    // which is also why Year adds one for them.
    parts.Month = mp < 10 ? mp + 3 : mp - 9;
    parts.Year = std::int64_t(yoe) + era * 400 + (parts.Month <= 2);
    parts.Hour = unsigned(ms / 3600000);
    parts.Minute = unsigned(ms / 60000 % 60);
    parts.Second = unsigned(ms / 1000 % 60);
    return parts;
}

// Minutes east of UTC of the local time now.
int LocalOffsetMinutes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r and tm_gmtoff are POSIX and glibc fields; the offset includes daylight saving in
    // force now, not at any other date.
    localtime_r(&now, &local);
    return int(local.tm_gmtoff / 60);
}

// Decimal digits of the magnitude, left-padded with zeros to Width; the sign is dropped and longer
// values are kept whole. Example: Padded(7, 2) is "07", Padded(123, 2) is "123".
std::string Padded(std::int64_t Value, int Width)
{
    std::string digits = UnsignedDigits(std::uint64_t(Value < 0 ? -Value : Value));
    if (int(digits.size()) < Width) {
        digits.insert(0, std::size_t(Width) - digits.size(), '0');
    }
    return digits;
}

// ---- Files -----------------------------------------------------------------------------------

// The application carries a file name whose bytes are not all UTF-8 as text in which each such
// byte is the lone surrogate U+DC00 + byte (0x80 to 0xFF); here those go back to their bytes,
// so the file opened is the one the system named.
bool IsEscapedNameByte(const std::u16string& Name, std::size_t At)
{
    // A U+DC80 to U+DCFF unit right after a high surrogate is the second half of a real pair, not
    // an escaped byte.
    const bool afterHighSurrogate = At > 0 && Name[At - 1] >= 0xD800 && Name[At - 1] <= 0xDBFF;
    return Name[At] >= 0xDC80 && Name[At] <= 0xDCFF && !afterHighSurrogate;
}

std::filesystem::path PathOf(const std::u16string& FileName)
{
    try {
        std::string bytes;
        std::size_t runStart = 0;
        // Runs up to one past the end so the last ordinary run is flushed. Example: u"a" U+DCE9
        // u"b" yields bytes 'a', 0xE9, 'b'.
        for (std::size_t at = 0; at <= FileName.size(); ++at) {
            if (at < FileName.size() && !IsEscapedNameByte(FileName, at)) {
                continue;
            }
            // Each ordinary run is converted through std::filesystem::path; a conversion failure
            // throws and lands in the catch below.
            bytes += std::filesystem::path(FileName.substr(runStart, at - runStart)).string();
            if (at < FileName.size()) {
                bytes += char(FileName[at] - 0xDC00);
            }
            runStart = at + 1;
        }
        return std::filesystem::path(bytes);
    } catch (const std::exception&) {
        return {}; // any other lone surrogate has no UTF-8 form: no such file
    }
}

int AccessFlags(std::uint16_t Mode)
{
    // Only the low two bits choose access: 0 read, 1 write, 2 read and write; 3 falls to the
    // default and opens read-only.
    switch (Mode & 0x3) {
    case 1:
        return O_WRONLY;
    case 2:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// Handle of the existing file, -1 when it cannot be opened or the mode is not one of the
// listed ones. Sharing is not enforced: this platform has no mandatory file locks.
int WideFileOpen(const std::u16string& FileName, std::uint16_t Mode)
{
    if ((Mode & 0x0F) > 2 || (Mode & 0xF0) > 0x30) {
        return -1;
    }
    const auto path = PathOf(FileName);
    // The handle belongs to the caller, who must close it.
    return path.empty() ? -1 : ::open(path.c_str(), AccessFlags(Mode) | O_CLOEXEC);
}

int WideFileCreate(const std::u16string& FileName)
{
    const auto path = PathOf(FileName);
    // Creates or truncates to zero length; the 0644 permission is further reduced by the process
    // umask.
    return path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

std::size_t FileNameStart(const std::u16string& Path)
{
    // A colon also ends a directory part, so u"C:name" gives the name start after the colon.
    const auto last = Path.find_last_of(u"/\\:");
    return last == std::u16string::npos ? 0 : last + 1;
}

} // namespace

// ---- Unicode and UTF-8 -----------------------------------------------------------------------

std::u16string ZarnUTF8Decode(std::string_view S)
{
    std::u16string result;
    // Decode and DecodeIgnore differ only in the last argument passed to the converter.
    ZarnUnicodeConvert8To16(S, result, 0, 1, 1, 3);
    return result;
}

std::u16string ZarnUTF8DecodeIgnore(std::string_view S)
{
    std::u16string result;
    ZarnUnicodeConvert8To16(S, result, 0, 1, 1, 2);
    return result;
}

bool ZarnValidUTF8(std::string_view S)
{
    std::u16string result;
    // The decoded text is thrown away; only the converter's success result is returned.
    return ZarnUnicodeConvert8To16(S, result, 0, 1, 1, 0);
}

std::string ZarnUTF8Encode(std::u16string_view Text)
{
    std::string result;
    // The input passes through ZarnLengthAdjustment before conversion to UTF-8.
    ZarnUnicodeConvert16To8(ZarnLengthAdjustment(Text), result, 1, 0, 1, 3);
    return result;
}

std::u16string ZarnUnicodeParm(std::string_view S)
{
    // The bytes FE FF begin a UTF-16 big-endian PDF text string; anything else is read as UTF-8.
    if (S.size() >= 2 && S[0] == '\xFE' && S[1] == '\xFF') {
        return ZarnDecodeTextString(S);
    }
    return ZarnUTF8Decode(S);
}

std::u16string QorvexXMPToWideString(std::string_view S)
{
    // A plain "<?xpacket" marker means a one-byte encoding, decoded as UTF-8.
    if (S.find("<?xpacket") != std::string_view::npos) {
        return ZarnUTF8Decode(S);
    }
    // The marker in two-byte units with zero high bytes; the array's closing NUL is dropped from
    // the search text by sizeof - 1.
    static constexpr char wide[] = "<\0?\0x\0p\0a\0c\0k\0e\0t";
    const auto at = S.find(std::string_view(wide, sizeof wide - 1));
    if (at == std::string_view::npos) {
        return {};
    }
    // Units in memory order; big-endian data (the match at an even 1-based position) read
    // that way are swapped.
    std::u16string units(S.size() / 2, u'\0');
    // Pairs bytes low byte first; an odd final byte is dropped by the halving of S.size().
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = char16_t(static_cast<unsigned char>(S[2 * i]) |
                            static_cast<unsigned char>(S[2 * i + 1]) << 8);
    }
    // A match at an even offset starts on a unit boundary with '<' as the low byte, so the
    // memory-order units are already the text.
    if (at % 2 == 0) {
        return units;
    }
    std::u16string result;
    ZarnUnicodeConvert16To16(units, result, 2, 1, 1, 3);
    return result;
}

// ---- Byte and wide text --------------------------------------------------------------------

std::u16string ZarnAnsiToNative(std::string_view S)
{
    // Each byte becomes the code unit of the same number, the Latin-1 mapping.
    std::u16string result(S.size(), u'\0');
    std::transform(S.begin(), S.end(), result.begin(),
                   [](char c) { return char16_t(static_cast<unsigned char>(c)); });
    return result;
}

std::u16string ZarnAnsiStringToWideString(std::string_view S)
{
    return ZarnAnsiToNative(S);
}

std::string ZarnWideStringToAnsiString(std::u16string_view S)
{
    std::string result(S.size(), '\0');
    std::transform(S.begin(), S.end(), result.begin(),
                   [](char16_t c) { return c < 0x100 ? char(c) : '?'; });
    return result;
}

// ---- Numbers ---------------------------------------------------------------------------------

void PDFStrToFloatVar(std::string_view S, double& Value)
{
    // Accepts spaces, any number of minus signs, digits and one fractional part; it stops silently
    // at the first other byte, so "3abc" gives 3 and no exponent or '+' is read.
    Value = 0;
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ') {
        ++i;
    }
    bool negative = false;
    while (i < S.size() && S[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < S.size() && IsDigit(S[i]); ++i) {
        // The integer part is summed in double and can reach infinity for very long digit runs.
        Value = Value * 10 + (S[i] - '0');
    }
    if (i < S.size() && S[i] == '.') {
        double fraction = 0;
        int digits = 0;
        for (++i; i < S.size() && IsDigit(S[i]); ++i) {
            // Past the range of a double further digits change nothing but would turn the
            // fraction into infinity.
            if (fraction * 10 + 9 <= std::numeric_limits<double>::max()) {
                fraction = fraction * 10 + (S[i] - '0');
                ++digits;
            }
        }
        if (digits > 0) {
            // The fraction is added in long double so one rounding happens at the end. Example:
            // "-12.50" gives 12 plus 50 / 10^2, 12.5, negated to -12.5.
            Value = static_cast<double>(static_cast<long double>(Value) +
                                        static_cast<long double>(fraction) / Pow10(digits));
        }
    }
    if (negative) {
        Value = -Value;
    }
}

double PDFStrToFloat(std::string_view S)
{
    double value;
    PDFStrToFloatVar(S, value);
    return value;
}

bool PDFIsFloat(std::string_view S)
{
    // Checks only which bytes occur, where a minus sits and that at most one point appears; it
    // does not require a digit.
    const std::string text = ZarnTrim(S);
    const auto minus = text.find('-');
    if (minus != std::string::npos && minus != 0) {
        return false;
    }
    if (std::count(text.begin(), text.end(), '.') > 1) {
        return false;
    }
    return text.find_first_not_of("0123456789.-") == std::string::npos;
}

double ExpToFloatVar(std::string_view S)
{
    // Only an upper-case 'E' is recognised; without one the result is 0, not the mantissa.
    const auto e = S.find('E');
    if (e == std::string_view::npos) {
        return 0;
    }
    const double mantissa = PDFStrToFloat(S.substr(0, e));
    // The exponent is parsed as 64 bits and then cut to its low 32 bits, which is what Pow10
    // receives.
    const auto exponent = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(ZarnStrToInt64Def(S.substr(e + 1), 0)));
    if (exponent == 0) {
        return mantissa;
    }
    // Example: "1.5E3" gives 1.5 times 10^3, 1500.
    return static_cast<double>(static_cast<long double>(mantissa) * Pow10(exponent));
}

std::string ZarnDoubleToStr(double Value, int Decimals)
{
    std::int64_t rounded = 0;
    // Scaled so the wanted decimals become an integer, which is then rounded half to even.
    // Example: 3.14159 with 2 decimals scales to 314.159 and rounds to 314.
    const bool fits = TryRoundHalfEven(
        static_cast<long double>(Value) * (Decimals < 1 ? 1.0L : Pow10(Decimals)), rounded);
    if (!fits) {
        // Beyond 64 bits the double has no digits left after the point that 64 bits could
        // show; print its exact integer value instead of failing (NaN and infinities: "0").
        if (!std::isfinite(Value)) {
            return "0";
        }
        char buffer[400];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, 0).ptr;
        return std::string(buffer, end);
    }
    if (Decimals < 1) {
        return ZarnInt64ToStr(rounded);
    }
    // Returning early keeps a tiny negative value from printing as "-0".
    if (rounded == 0) {
        return "0";
    }
    const bool negative = rounded < 0;
    std::string digits = UnsignedDigits(negative ? std::uint64_t(0) - std::uint64_t(rounded)
                                                 : std::uint64_t(rounded));
    // Pads so at least one digit stands before the point: 50 with 3 decimals becomes "0050", then
    // "0.050".
    if (digits.size() < std::size_t(Decimals) + 1) {
        digits.insert(0, std::size_t(Decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - std::size_t(Decimals), 1, '.');
    const auto last = digits.find_last_not_of('0');
    // Trailing zeros go, and the point too when nothing follows it: "0.050" becomes "0.05", "2.00"
    // becomes "2".
    digits.resize(digits[last] == '.' ? last : last + 1);
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

std::string ZarnDoubleToStrConst(int Decimals, double Value)
{
    return ZarnDoubleToStr(Value, Decimals);
}

std::string ZarnPaddedDouble(double Value, int Width, int Decimals)
{
    // The sign counts toward Width. Example: -3.5, Width 6, 1 decimal gives "-" plus "003.5".
    if (Value < 0) {
        std::string text(1, '-');
        text += ZarnPaddedDouble(-Value, Width - 1, Decimals);
        return text;
    }
    std::string text = ZarnDoubleToStr(Value, Decimals);
    if (int(text.size()) < Width) {
        text.insert(0, std::size_t(Width) - text.size(), '0');
    }
    return text;
}

std::string ZarnPaddedInt(std::int64_t Value, int Len)
{
    if (Value < 0) {
        return std::string(std::size_t(std::max(Len, 0)), '0');
    }
    return Padded(Value, Len);
}

std::int64_t ZarnRound(long double Value)
{
    std::int64_t result = 0;
    // NaN, infinities and values outside int64 give 0.
    return TryRoundHalfEven(Value, result) ? result : 0;
}

TZarnRoundMode ZarnSetRoundMode(TZarnRoundMode Mode)
{
    static constexpr int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    const int previous = std::fegetround();
    // Mode indexes the table directly, so it must be one of its four entries.
    std::fesetround(modes[Mode]);
    const auto found = std::find(std::begin(modes), std::end(modes), previous);
    // A previous mode outside the four known ones is reported as the first mode.
    return TZarnRoundMode(found == std::end(modes) ? 0 : found - std::begin(modes));
}

bool ZarnSameValue(double A, double B)
{
    // Tolerance is 1e-12 of the smaller magnitude, but never below 1e-12 absolute. Example: 1e6
    // and 1e6 + 1e-7 differ by less than 1e-6, so they count as the same.
    const double epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return std::fabs(A - B) <= epsilon;
}

std::int32_t ZarnStrToInt(std::string_view S)
{
    std::int64_t value = 0;
    if (!TryParseInteger(S, INT32_MIN, INT32_MAX, value)) {
        throw EZarnConvertError("'" + std::string(S) + "' is not a valid integer value");
    }
    return std::int32_t(value);
}

std::int32_t ZarnStrToIntDef(std::string_view S, std::int32_t Default)
{
    std::int64_t value = 0;
    return TryParseInteger(S, INT32_MIN, INT32_MAX, value) ? std::int32_t(value) : Default;
}

std::int64_t ZarnStrToInt64Def(std::string_view S, std::int64_t Default)
{
    std::int64_t value = 0;
    return TryParseInteger(S, INT64_MIN, INT64_MAX, value) ? value : Default;
}

std::string ZarnIntToStr(std::int32_t Value)
{
    return ZarnInt64ToStr(Value);
}

std::string ZarnInt64ToStr(std::int64_t Value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Value).ptr;
    return std::string(buffer, end);
}

std::string ZarnIntToHex(std::int32_t Value, int Digits)
{
    char buffer[16];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(Value), 16).ptr;
    std::string text(buffer, end);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' ? char(c - 32) : c; });
    if (int(text.size()) < Digits) {
        text.insert(0, std::size_t(Digits) - text.size(), '0');
    }
    return text;
}

std::string ZarnFloatToStr(double Value)
{
    if (std::isnan(Value)) {
        return "NAN";
    }
    if (std::isinf(Value)) {
        return Value > 0 ? "INF" : "-INF";
    }
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 15).ptr;
    std::string text(buffer, end);
    const auto e = text.find('e');
    if (e != std::string::npos) {
        // "1e+20" as "1E20", "1e-05" as "1E-5"
        const bool negative = text[e + 1] == '-';
        std::string exponent = text.substr(e + 2);
        // Leading zeros of the exponent are removed but one digit always stays: "05" becomes "5",
        // "20" stays.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    }
    return text;
}

std::string ZarnFormatFloat(std::string_view Pattern, double Value)
{
    // Text before the first and after the last of '0', '#' and '.' is copied literally; anything
    // between them only separates, and a pattern with none of them returns itself.
    const auto first = Pattern.find_first_of("0#.");
    if (first == std::string_view::npos) {
        return std::string(Pattern);
    }
    const auto last = Pattern.find_last_of("0#.");
    const std::string_view body = Pattern.substr(first, last - first + 1);
    const auto point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    // Each '0' is a digit always shown, each '#' one shown only if not zero. Example: "0.00#"
    // gives 1 whole digit, 2 to 3 decimals.
    const int minWhole = int(std::count(whole.begin(), whole.end(), '0'));
    const int minDecimals = int(std::count(fraction.begin(), fraction.end(), '0'));
    const int maxDecimals = minDecimals + int(std::count(fraction.begin(), fraction.end(), '#'));

    const long double scaled = std::fabs(static_cast<long double>(Value)) * Pow10(maxDecimals);
    std::int64_t units = 0;
    // Adding a half and taking floor rounds the magnitude half away from zero; TryRoundHalfEven
    // then only range-checks the integer, and values past int64 fall back to ZarnFloatToStr.
    if (!TryRoundHalfEven(std::floor(scaled + 0.5L), units)) {
        return ZarnFloatToStr(Value);
    }
    // Example: 2.5 with "0.00#" gives units 2500, digits "2500", whole "2" and fraction "500",
    // trimmed to "50", so "2.50".
    std::string digits = Padded(units, maxDecimals + 1);
    std::string wholeDigits = digits.substr(0, digits.size() - std::size_t(maxDecimals));
    std::string fractionDigits = digits.substr(wholeDigits.size());
    while (int(fractionDigits.size()) > minDecimals && fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }
    // A pattern without a whole-part '0' omits a lone zero: "#.##" with 0.5 gives ".5".
    if (wholeDigits == "0" && minWhole == 0) {
        wholeDigits.clear();
    }
    if (int(wholeDigits.size()) < minWhole) {
        wholeDigits.insert(0, std::size_t(minWhole) - wholeDigits.size(), '0');
    }
    std::string text(Pattern.substr(0, first));
    // The minus is kept only when a non-zero digit is shown, so -0.001 with "0.00" prints "0.00".
    if (Value < 0 && units != 0) {
        text += '-';
    }
    text += wholeDigits;
    if (!fractionDigits.empty()) {
        text += '.' + fractionDigits;
    }
    text += Pattern.substr(last + 1);
    return text;
}

std::string ZarnFormatDateTime(std::string_view Pattern, TDateTime DateTime)
{
    const TDateParts parts = DecodeDateTime(DateTime);
    std::string text;
    bool afterHour = false;
    // Each pass consumes one run of the same letter, compared case-insensitively; its length picks
    // the field form.
    for (std::size_t i = 0; i < Pattern.size();) {
        const char letter = char(std::tolower(static_cast<unsigned char>(Pattern[i])));
        std::size_t run = 1;
        while (i + run < Pattern.size() &&
               std::tolower(static_cast<unsigned char>(Pattern[i + run])) == letter) {
            ++run;
        }
        // A run of two or more gives two digits, so "ddd" prints the day like "dd".
        const int width = run >= 2 ? 2 : 1;
        switch (letter) {
        case 'y':
            // A run of one or two letters gives the year modulo 100 in two digits; three or more
            // give at least four digits.
            text += run <= 2 ? Padded(parts.Year % 100, 2) : Padded(parts.Year, 4);
            break;
        case 'm':
            text += Padded(afterHour ? parts.Minute : parts.Month, width);
            break;
        case 'd':
            text += Padded(parts.Day, width);
            break;
        case 'h':
            text += Padded(parts.Hour, width);
            break;
        case 'n':
            text += Padded(parts.Minute, width);
            break;
        case 's':
            text += Padded(parts.Second, width);
            break;
        default:
            text.append(Pattern.substr(i, run));
            break;
        }
        // A run of m after h, before another d, m or y, means minutes, so in "hh:mm" the mm is the
        // minute while in "yyyymmdd" it is the month.
        if (letter == 'h') {
            afterHour = true;
        } else if (letter == 'm' || letter == 'd' || letter == 'y') {
            afterHour = false;
        }
        i += run;
    }
    return text;
}

std::uint32_t QorvexInt128Mod(const std::array<std::uint32_t, 4>& Words, std::uint32_t Divisor)
{
    std::uint32_t remainder = 0;
    // Words[3] is the most significant word; long division runs from it down in base 2^32,
    // carrying each remainder into the next word.
    for (int i = 3; i >= 0; --i) {
        QorvexDivideWithRemainder(Words[std::size_t(i)], Divisor, remainder);
    }
    return remainder;
}

std::uint32_t QorvexDivideWithRemainder(std::uint32_t Word, std::uint32_t Divisor,
                                        std::uint32_t& Remainder)
{
    // A zero divisor leaves Remainder unchanged and yields quotient 0, so QorvexInt128Mod returns
    // 0.
    if (Divisor == 0) {
        return 0;
    }
    // Remainder < Divisor < 2^32, so the dividend fits 64 bits.
    const std::uint64_t dividend = (std::uint64_t(Remainder % Divisor) << 32) | Word;
    Remainder = std::uint32_t(dividend % Divisor);
    return std::uint32_t(dividend / Divisor);
}

// ---- Byte strings ----------------------------------------------------------------------------

int ZarnPos(std::string_view SubStr, std::string_view S)
{
    // Positions are 1-based; 0 means not found and is also the answer for an empty SubStr.
    if (SubStr.empty()) {
        return 0;
    }
    const auto at = S.find(SubStr);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

std::string ZarnCopy(std::string_view S, std::int64_t Index, std::int64_t Count)
{
    // Index is 1-based and clamped to 1; substr shortens Count at the end. Example:
    // ZarnCopy("abcdef", 0, 3) gives "abc".
    Index = std::max<std::int64_t>(Index, 1);
    if (Count <= 0 || Index > std::int64_t(S.size())) {
        return {};
    }
    return std::string(S.substr(std::size_t(Index - 1), std::size_t(Count)));
}

std::string ZarnTrim(std::string_view S)
{
    std::size_t begin = 0;
    std::size_t end = S.size();
    // Every byte up to 0x20, control bytes included, is trimmed from both ends.
    while (begin < end && static_cast<unsigned char>(S[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(S[end - 1]) <= 0x20) {
        --end;
    }
    return std::string(S.substr(begin, end - begin));
}

bool ZarnStartsWith(std::string_view S, std::string_view Prefix)
{
    return S.substr(0, Prefix.size()) == Prefix;
}

bool ZarnEndsWith(std::string_view S, std::string_view Suffix)
{
    return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

std::string ZarnUpperCase(std::string_view S)
{
    std::string result(S);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 32);
        }
    }
    return result;
}

std::string ZarnLowerCase(std::string_view S)
{
    std::string result(S);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c + 32);
        }
    }
    return result;
}

std::string ZarnStringReplace(std::string_view S, std::string_view Old, std::string_view New,
                              int /*Flags*/)
{
    // Replaces every match, left to right without overlap and case-sensitively; Flags is not read.
    // Example: "aaa" with Old "aa" becomes New followed by "a".
    if (Old.empty()) {
        return std::string(S);
    }
    std::string result;
    std::size_t from = 0;
    for (auto at = S.find(Old); at != std::string_view::npos; at = S.find(Old, from)) {
        result.append(S.substr(from, at - from));
        result.append(New);
        from = at + Old.size();
    }
    result.append(S.substr(from));
    return result;
}

namespace {

template <class Char>
std::basic_string<Char> Token(std::basic_string_view<Char> S, Char Separator, int N)
{
    // N is 1-based; N beyond the last token gives an empty result.
    if (N <= 0 || S.empty()) {
        return {};
    }
    std::size_t start = 0;
    int count = 1;
    for (std::size_t i = 1; i < S.size(); ++i) {
        if (S[i] == Separator) {
            if (count == N) {
                return std::basic_string<Char>(S.substr(start, i - start));
            }
            ++count;
            start = i + 1;
        }
    }
    return count == N ? std::basic_string<Char>(S.substr(start)) : std::basic_string<Char>();
}

} // namespace

int GetTokCount(std::string_view S, char Separator)
{
    // One more token than separators, so an empty text counts 1 and "a,b,,c" counts 4, its third
    // token being empty.
    return 1 + int(std::count(S.begin(), S.end(), Separator));
}

std::string GetTok(std::string_view S, char Separator, int N)
{
    return Token(S, Separator, N);
}

// ---- Wide strings ----------------------------------------------------------------------------

std::u16string ZarnWideStringTrim(std::u16string_view S)
{
    // Only U+0020 is trimmed; an all-space text gives an empty result.
    const auto begin = S.find_first_not_of(u' ');
    if (begin == std::u16string_view::npos) {
        return {};
    }
    return std::u16string(S.substr(begin, S.find_last_not_of(u' ') - begin + 1));
}

int ZarnWideStringPos(std::u16string_view SubStr, std::u16string_view S)
{
    // Unlike ZarnPos, an empty SubStr answers one past the end.
    if (SubStr.empty()) {
        return int(S.size()) + 1;
    }
    const auto at = S.find(SubStr);
    return at == std::u16string_view::npos ? 0 : int(at) + 1;
}

void ZarnWideStringInsert(std::u16string_view Source, std::u16string& S, int Index)
{
    // The 1-based Index is clamped, so 1 or less prepends and past the end appends.
    const auto at = std::size_t(std::clamp(Index - 1, 0, int(S.size())));
    S.insert(at, Source);
}

std::u16string ZarnWideStringReplace(std::u16string_view S, std::u16string_view Old,
                                     std::u16string_view New, int Flags)
{
    if (Old.empty()) {
        return std::u16string(S);
    }
    std::u16string searchIn(S);
    std::u16string searchFor(Old);
    // Matching runs on upper-cased copies but the kept text comes from S; WideUpper maps each unit
    // to one unit, so the positions match in both.
    if (Flags & zrfIgnoreCase) {
        std::transform(searchIn.begin(), searchIn.end(), searchIn.begin(), WideUpper);
        std::transform(searchFor.begin(), searchFor.end(), searchFor.begin(), WideUpper);
    }
    std::u16string result;
    std::size_t from = 0;
    for (auto at = searchIn.find(searchFor); at != std::u16string::npos;
         at = searchIn.find(searchFor, from)) {
        result.append(S.substr(from, at - from));
        result.append(New);
        from = at + Old.size();
        // Without zrfReplaceAll only the first match is replaced.
        if (!(Flags & zrfReplaceAll)) {
            break;
        }
    }
    result.append(S.substr(from));
    return result;
}

int GetWideTokCount(std::u16string_view S, char16_t Separator)
{
    return 1 + int(std::count(S.begin(), S.end(), Separator));
}

std::u16string GetWideTok(std::u16string_view S, char16_t Separator, int N)
{
    return Token(S, Separator, N);
}

// ---- Dates -----------------------------------------------------------------------------------

TDateTime ZarnNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // Local wall-clock date, counted from 1970 and shifted by UnixDateDelta onto the day numbers
    // DecodeDateTime reads.
    const std::int64_t days =
        DaysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) +
        UnixDateDelta;
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           double(now.tv_nsec / 1000000) / 1000.0;
    return double(days) + seconds / 86400.0;
}

std::string MakePDFDateTime(bool ToLocal, TDateTime DateTime)
{
    const int offset = LocalOffsetMinutes();
    // With ToLocal, DateTime is moved by the current offset, as from UTC to local time; without
    // it, the zone written still states the current local offset.
    if (ToLocal && offset != 0) {
        DateTime += offset / 1440.0;
    }
    std::string zone = "Z";
    if (offset != 0) {
        const int magnitude = std::abs(offset);
        zone.assign(1, offset > 0 ? '+' : '-');
        // The "00" pattern gives two digits. Example: offset 90 gives "+01'30'", offset -300 gives
        // "-05'00'".
        zone += ZarnFormatFloat("00", magnitude / 60);
        zone += '\'';
        zone += ZarnFormatFloat("00", magnitude % 60);
        zone += '\'';
    }
    // The result has the form "D:" year month day hour minute second, followed by the zone.
    return "D:" + ZarnFormatDateTime("yyyymmdd", DateTime) +
           ZarnFormatDateTime("hhmmss", DateTime) + zone;
}

std::string GetPDFDateTime()
{
    return MakePDFDateTime(false, ZarnNow());
}

// ---- Files -----------------------------------------------------------------------------------

bool ZarnFileExists(const std::u16string& FileName)
{
    std::error_code error;
    const auto path = PathOf(FileName);
    // A directory does not count as a file; errors from the checks read as false.
    return !path.empty() && std::filesystem::exists(path, error) &&
           !std::filesystem::is_directory(path, error);
}

bool ZarnDirectoryExists(const std::u16string& DirName)
{
    std::error_code error;
    const auto path = PathOf(DirName);
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool ZarnDeleteFile(const std::u16string& FileName)
{
    const auto path = PathOf(FileName);
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::unique_ptr<TTamselWideFileStream> ZarnCreateFileStream(const std::u16string& FileName,
                                                            std::uint16_t Mode)
{
    const auto path = PathOf(FileName);
    int handle = -1;
    if (!path.empty()) {
        // Only a Mode with every fmCreate bit set creates or truncates; any other Mode opens an
        // existing file with the access from its low two bits.
        handle = (Mode & fmCreate) == fmCreate
                     ? ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                     : ::open(path.c_str(), AccessFlags(Mode) | O_CLOEXEC);
    }
    if (handle < 0) {
        throw EZarnFileError(std::string((Mode & fmCreate) == fmCreate ? "Cannot create file "
                                                                       : "Cannot open file ") +
                             "\"" + path.string() + "\". " + std::strerror(errno));
    }
    // The stream receives the handle.
    return std::make_unique<TTamselWideFileStream>(handle);
}

bool ZarnCanCreateFileStream(const std::u16string& FileName, std::uint16_t Mode)
{
    // The test really opens the file; with a create mode it creates the file or empties an
    // existing one before closing it.
    const int handle = Mode < fmCreate ? WideFileOpen(FileName, Mode) : WideFileCreate(FileName);
    if (handle < 0) {
        return false;
    }
    ::close(handle);
    return true;
}

std::u16string ZarnExpandFileName(const std::u16string& FileName)
{
    std::error_code error;
    const auto path = PathOf(FileName);
    if (path.empty()) {
        return FileName;
    }
    const auto absolute = std::filesystem::absolute(path, error);
    // Relative names resolve against the current directory, then "." and ".." parts are folded
    // lexically without looking at the disk; on failure the name comes back as given.
    return error ? FileName : absolute.lexically_normal().u16string();
}

std::u16string ZarnExtractFileName(const std::u16string& Path)
{
    return Path.substr(FileNameStart(Path));
}

std::u16string ZarnExtractFileExt(const std::u16string& Path)
{
    const auto dot = Path.rfind(u'.');
    // A dot in a directory part does not count: "/a.b/c" has no extension, "x.tar.gz" has ".gz".
    if (dot == std::u16string::npos || dot < FileNameStart(Path)) {
        return {};
    }
    return Path.substr(dot);
}

std::u16string ZarnChangeFileExt(const std::u16string& Path, const std::u16string& Extension)
{
    // Replaces the extension with Extension, or appends it when there is none: "doc.pdf" with
    // ".txt" gives "doc.txt".
    return Path.substr(0, Path.size() - ZarnExtractFileExt(Path).size()) + Extension;
}

std::u16string ZarnGetTempFolder()
{
    return u"/tmp/";
}

void ZarnStreamInsert(TStream& Stream, std::string_view Data, std::int64_t Position)
{
    if (Data.empty()) {
        return;
    }
    const std::int64_t start = Stream.GetPosition();
    const std::int64_t size = Stream.GetSize();
    const std::int64_t length = std::int64_t(Data.size());
    // A Position past the end appends; a negative one inserts at the start.
    Position = std::clamp<std::int64_t>(Position, 0, size);
    Stream.SetSize(size + length);
    // Move the tail up from its end, so no byte is overwritten before it is moved.
    constexpr std::int64_t chunk = 64 * 1024;
    std::string buffer;
    for (std::int64_t end = size; end > Position;) {
        // Chunks of up to 64 KiB move from the end toward Position. Example: size 100, Position
        // 40, 10 bytes: the 60-byte tail moves to 50, then Data fills 40 to 49.
        const std::int64_t from = std::max(Position, end - chunk);
        Stream.SetPosition(from);
        buffer = Stream.ReadString(end - from);
        Stream.SetPosition(from + length);
        Stream.WriteString(buffer);
        end = from;
    }
    Stream.SetPosition(Position);
    Stream.Write(Data.data(), length);
    // A position at or after the insertion point moves with the bytes it pointed at, so 70 in the
    // example becomes 80.
    Stream.SetPosition(start >= Position ? start + length : start);
}

// ---- Identifiers and page lists
// ------------------------------------------------------------------------------

std::string ZarnRandomID()
{
    std::random_device entropy;
    std::string seed(16, '\0'); // a random (version 4) UUID
    for (std::size_t i = 0; i < seed.size(); i += 4) {
        const std::uint32_t word = entropy();
        std::memcpy(&seed[i], &word, 4);
    }
    // Sets the version 4 and variant bits of the random bytes.
    seed[6] = char((seed[6] & 0x0F) | 0x40);
    seed[8] = char((seed[8] & 0x3F) | 0x80);
    // The time text is added to the random bytes before hashing, and only the first eight
    // characters of MD5Print's text are kept.
    return MD5Print(MD5String(seed + ZarnFloatToStr(ZarnNow()))).substr(0, 8);
}

bool ZarnParsePageRangeList(std::string_view Text, int MinPage, int MaxPage, bool FailOutOfRange,
                            bool FailOnBadChar, bool FailOnDuplicate, bool AllowDuplicates,
                            bool Sort, TTamselPageList& List)
{
    List.clear();
    std::string kept;
    for (const char c : Text) {
        // Bytes other than digits, comma and dash are dropped, or fail the whole parse with
        // FailOnBadChar; so "1a2" reads as "12".
        if (IsDigit(c) || c == ',' || c == '-') {
            kept += c;
        } else if (FailOnBadChar) {
            return false;
        }
    }
    std::unordered_set<std::int32_t> seen;
    // Every failure empties List, so a caller never sees a half-built list.
    const auto fail = [&List] {
        List.clear();
        return false;
    };
    std::string_view rest(kept);
    for (bool more = true; more;) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        more = comma != std::string_view::npos;
        rest.remove_prefix(more ? comma + 1 : rest.size());
        const auto dash = item.find('-');
        std::int64_t first = 0;
        std::int64_t last = 0;
        // Items that do not parse are skipped without failing: an empty item, "-5", "5-" and
        // "1-2-3", whose text after the first dash is "2-3".
        if (!TryParseInteger(item.substr(0, dash), 0, INT32_MAX, first) ||
            (dash != std::string_view::npos &&
             !TryParseInteger(item.substr(dash + 1), 0, INT32_MAX, last))) {
            continue;
        }
        if (dash == std::string_view::npos) {
            last = first;
        }
        // The range is clamped to [MinPage, MaxPage]; if the two bounds cross, the loop runs zero
        // times. FailOutOfRange fails as soon as clamping changes either end.
        const std::int64_t low = std::max<std::int64_t>(std::min(first, last), MinPage);
        const std::int64_t high = std::min<std::int64_t>(std::max(first, last), MaxPage);
        if (FailOutOfRange && (low != std::min(first, last) || high != std::max(first, last))) {
            return fail();
        }
        // Only pages inside [MinPage, MaxPage] are visited, so "1-2000000000" costs nothing.
        for (std::int64_t i = low; i <= high; ++i) {
            // A reversed range is walked downward: "5-3" visits i 3, 4, 5 and yields pages 5, 4,
            // 3.
            const auto page = std::int32_t(first <= last ? i : high - (i - low));
            const bool isNew = seen.insert(page).second;
            if (!isNew && FailOnDuplicate) {
                return fail();
            }
            // A repeated page is kept only with AllowDuplicates. Example: "1-3,2" without it gives
            // 1, 2, 3.
            if (isNew || AllowDuplicates) {
                List.push_back(page);
            }
        }
    }
    if (Sort) {
        // A stable sort, so with duplicates allowed equal pages keep their input order.
        std::stable_sort(List.begin(), List.end());
    }
    return true;
}
