#include "app/SpreadsheetNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

String GeneralNumber(double value)
{
    if (!std::isfinite(value)) {
        return u"#NUM!";
    }
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return IntToStr(static_cast<int64_t>(value));
    }
    return FloatToStr(value, TFormatSettings::EnglishUS());
}

// The formats every workbook shares; the locale's currency and accounting formats (5 to 8,
// 41 to 44) are written into the workbook itself.
String BuiltInNumberFormat(int id)
{
    switch (id) {
    case 1:
        return u"0";
    case 2:
        return u"0.00";
    case 3:
        return u"#,##0";
    case 4:
        return u"#,##0.00";
    case 9:
        return u"0%";
    case 10:
        return u"0.00%";
    case 14:
        return u"m/d/yyyy";
    case 15:
        return u"d-mmm-yy";
    case 16:
        return u"d-mmm";
    case 17:
        return u"mmm-yy";
    case 18:
        return u"h:mm AM/PM";
    case 19:
        return u"h:mm:ss AM/PM";
    case 20:
        return u"h:mm";
    case 21:
        return u"h:mm:ss";
    case 22:
        return u"m/d/yyyy h:mm";
    case 37:
        return u"#,##0_);(#,##0)";
    case 38:
        return u"#,##0_);[Red](#,##0)";
    case 39:
        return u"#,##0.00_);(#,##0.00)";
    case 40:
        return u"#,##0.00_);[Red](#,##0.00)";
    case 45:
        return u"mm:ss";
    case 46:
        return u"[h]:mm:ss";
    case 47:
        return u"mm:ss";
    default:
        // East Asian date formats.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
            return u"m/d/yyyy";
        }
        return String();
    }
}

namespace {

// The first section of a number format with quoted text, escapes and [..] parts removed.
String FormatSkeleton(const String& format)
{
    String out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c == u';') {
            break;
        }
        if (c == u'"') {
            const size_t close = format.find(u'"', i + 1);
            i = close == String::npos ? format.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal or padding
        } else if (c == u'[') {
            const size_t close = format.find(u']', i + 1);
            i = close == String::npos ? format.size() : close;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsDateFormat(const String& format)
{
    const String skeleton = LowerCase(FormatSkeleton(format));
    return skeleton.find_first_of(u"dyhs") != String::npos ||
           (skeleton.find(u'm') != String::npos && skeleton.find(u'0') == String::npos &&
            skeleton.find(u'#') == String::npos);
}

String TwoDigits(int v)
{
    return (v < 10 ? u"0" : u"") + IntToStr(v);
}

// A serial date under an Excel date format (d, m, y, h, m after h or before s, s, AM/PM).
String FormatDateValue(double serial, const String& format, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0) {
        return GeneralNumber(serial);
    }
    // Excel counts a 29 February 1900 that never was; day numbers here do not.
    TDateTime value = serial + (date1904 ? 1462 : 0);
    if (!date1904 && serial < 61) {
        value += 1;
    }
    // Round to the second, as Excel shows times; a time that rounds up to midnight belongs
    // to the next day.
    double elapsedDays = std::floor(serial);
    value = std::floor(value);
    double seconds = std::round((serial - elapsedDays) * 86400.0);
    if (seconds >= 86400) {
        seconds = 0;
        elapsedDays += 1;
        value += 1;
    }
    // Past 31 December 9999 there is no date, and no month or day name to show.
    if (value > 2958465) {
        return GeneralNumber(serial);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    DecodeDate(value, year, month, day);
    const int total = static_cast<int>(seconds);
    hour = total / 3600;
    minute = total / 60 % 60;
    second = total % 60;

    const TFormatSettings english = TFormatSettings::EnglishUS();
    String skeletonSource;
    for (size_t i = 0; i < format.size() && format[i] != u';'; ++i) {
        skeletonSource += format[i];
    }
    const String lower = LowerCase(skeletonSource);
    const bool twelveHour =
        lower.find(u"am/pm") != String::npos || lower.find(u"a/p") != String::npos;
    String out;
    bool lastWasHour = false;
    for (size_t i = 0; i < skeletonSource.size();) {
        const char16_t c = skeletonSource[i];
        const char16_t l = lower[i];
        size_t run = 1;
        while (i + run < lower.size() && lower[i + run] == l) {
            ++run;
        }
        if (c == u'"') {
            const size_t close = skeletonSource.find(u'"', i + 1);
            const size_t end = close == String::npos ? skeletonSource.size() : close;
            out += skeletonSource.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < skeletonSource.size()) {
            out += skeletonSource[i + 1];
            i += 2;
            continue;
        }
        if (c == u'[') {
            const size_t close = skeletonSource.find(u']', i + 1);
            const String inner = close == String::npos
                                     ? String()
                                     : LowerCase(skeletonSource.substr(i + 1, close - i - 1));
            if (inner == u"h" || inner == u"hh") {
                out += IntToStr(static_cast<int64_t>(elapsedDays) * 24 + hour);
                lastWasHour = true;
            }
            i = close == String::npos ? skeletonSource.size() : close + 1;
            continue;
        }
        if (l == u'a' && (lower.compare(i, 5, u"am/pm") == 0 || lower.compare(i, 3, u"a/p") == 0)) {
            const bool full = lower.compare(i, 5, u"am/pm") == 0;
            out += hour < 12 ? (full ? u"AM" : u"A") : (full ? u"PM" : u"P");
            i += full ? 5 : 3;
            continue;
        }
        switch (l) {
        case u'y':
            out += run <= 2 ? TwoDigits(year % 100) : IntToStr(year);
            break;
        case u'd':
            if (run == 1) {
                out += IntToStr(day);
            } else if (run == 2) {
                out += TwoDigits(day);
            } else {
                const int weekday = DayOfWeek(value) - 1;
                out += run == 3 ? english.ShortDayNames[static_cast<size_t>(weekday)]
                                : english.LongDayNames[static_cast<size_t>(weekday)];
            }
            break;
        case u'm': {
            // Minutes right after an hour or right before seconds.
            size_t next = i + run;
            while (next < lower.size() && !(lower[next] >= u'a' && lower[next] <= u'z')) {
                ++next;
            }
            const bool minutes =
                run <= 2 && (lastWasHour || (next < lower.size() && lower[next] == u's'));
            if (minutes) {
                out += run == 1 ? IntToStr(minute) : TwoDigits(minute);
            } else if (run == 1) {
                out += IntToStr(month);
            } else if (run == 2) {
                out += TwoDigits(month);
            } else if (run == 3) {
                out += english.ShortMonthNames[static_cast<size_t>(month - 1)];
            } else {
                out += english.LongMonthNames[static_cast<size_t>(month - 1)];
            }
            break;
        }
        case u'h': {
            int h = hour;
            if (twelveHour) {
                h = hour % 12 == 0 ? 12 : hour % 12;
            }
            out += run == 1 ? IntToStr(h) : TwoDigits(h);
            break;
        }
        case u's':
            out += run == 1 ? IntToStr(second) : TwoDigits(second);
            break;
        default:
            out += skeletonSource.substr(i, run);
            break;
        }
        if (l == u'h') {
            lastWasHour = true;
        } else if (l != u':' && l != u' ') {
            lastWasHour = false;
        }
        i += run;
    }
    return out;
}

// A format's sections (positive; negative; zero; text), split where ";" is no literal.
std::vector<String> FormatSections(const String& format)
{
    std::vector<String> sections(1);
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
        size_t close = String::npos;
        if (c == u'"') {
            close = format.find(u'"', i + 1);
        } else if (c == u'[') {
            close = format.find(u']', i + 1);
        } else if ((c == u'\\' || c == u'_' || c == u'*') && i + 1 < format.size()) {
            close = i + 1;
        } else {
            continue;
        }
        const size_t end = close == String::npos ? format.size() - 1 : close;
        sections.back() += format.substr(i + 1, end - i);
        i = end;
    }
    return sections;
}

// The digits of x >= 0 rounded half away from zero at decimals places, x taken at the 15
// significant digits a spreadsheet keeps (so 2.675 rounds up as it shows, though the double
// lies below it). intDigits has no leading zeros ("" for 0); fracDigits has decimals digits.
void RoundShown(double x, int decimals, std::string& intDigits, std::string& fracDigits)
{
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const std::string text(buffer, ec == std::errc() ? end : buffer);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e && i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
        }
    }
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    // Digits before the decimal point: exponent + 1, padded with zeros on either side.
    int point = exponent + 1;
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (digits.size() < static_cast<size_t>(point) + static_cast<size_t>(decimals) + 1) {
        digits.resize(static_cast<size_t>(point) + static_cast<size_t>(decimals) + 1, '0');
    }
    const bool up = digits[static_cast<size_t>(point + decimals)] >= '5';
    digits.resize(static_cast<size_t>(point + decimals));
    if (up) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }
    intDigits = digits.substr(0, static_cast<size_t>(point));
    intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size()));
    fracDigits = digits.substr(static_cast<size_t>(point));
}

bool IsDigitPlaceholder(char16_t c)
{
    return c == u'0' || c == u'#' || c == u'?';
}

// x >= 0 under one section of a number format; nullopt for what is shown in General form
// instead (scientific and fraction formats).
std::optional<String> FormatSection(double x, const String& section)
{
    String before; // literal text before the number, then after it
    String after;
    String intPattern;
    String fracPattern;
    bool number = false;
    bool point = false;
    bool general = false;
    int percent = 0;
    int thousands = 0;
    const auto literal = [&](const String& text) { (number ? after : before) += text; };
    for (size_t i = 0; i < section.size(); ++i) {
        const char16_t c = section[i];
        const char16_t next = i + 1 < section.size() ? section[i + 1] : u'\0';
        if (c == u'"') {
            const size_t close = section.find(u'"', i + 1);
            const size_t end = close == String::npos ? section.size() : close;
            literal(section.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\') {
            literal(String(1, next));
            ++i;
        } else if (c == u'_' || c == u'*') {
            ++i; // padding to a character's width, or a fill: layout, not text
        } else if (c == u'[') {
            const size_t close = section.find(u']', i + 1);
            const size_t end = close == String::npos ? section.size() : close;
            // "[$€-407]" shows its currency sign; colours and conditions show nothing.
            if (next == u'$') {
                const String inner = section.substr(i + 2, end - i - 2);
                literal(inner.substr(0, inner.find(u'-')));
            }
            i = end;
        } else if (IsDigitPlaceholder(c)) {
            number = true;
            (point ? fracPattern : intPattern) += c;
        } else if (c == u'.' && !point && (number || IsDigitPlaceholder(next))) {
            number = true;
            point = true;
        } else if (c == u',' && number) {
            if (!IsDigitPlaceholder(next)) {
                ++thousands; // after the digits: shown in thousands
            }
        } else if (c == u'%') {
            ++percent;
            literal(u"%");
        } else if (number && ((c == u'E' || c == u'e') && (next == u'+' || next == u'-'))) {
            return std::nullopt;
        } else if (number && c == u'/' && (IsDigitPlaceholder(next) || IsDigit(next))) {
            return std::nullopt;
        } else if ((c == u'G' || c == u'g') && SameText(section.substr(i, 7), u"General")) {
            number = true;
            general = true;
            i += 6;
        } else {
            literal(String(1, c));
        }
    }
    if (!number) {
        return before;
    }
    const double shown = x * std::pow(100.0, percent) / std::pow(1000.0, thousands);
    if (!std::isfinite(shown)) {
        return u"#NUM!";
    }
    if (general) {
        return before + GeneralNumber(shown) + after;
    }
    // A spreadsheet shows at most 30 decimals.
    const int decimals = std::min(static_cast<int>(fracPattern.size()), 30);
    std::string intDigits;
    std::string fracDigits;
    RoundShown(shown, decimals, intDigits, fracDigits);

    // Digits fill the placeholders from the right: "0" shows a zero where no digit is left,
    // "?" a blank, "#" nothing; digits beyond the placeholders come first.
    String integer;
    size_t left = intDigits.size();
    for (size_t i = intPattern.size(); i > 0; --i) {
        if (left > 0) {
            integer.insert(integer.begin(), static_cast<char16_t>(intDigits[--left]));
        } else if (intPattern[i - 1] == u'0') {
            integer.insert(integer.begin(), u'0');
        } else if (intPattern[i - 1] == u'?') {
            integer.insert(integer.begin(), u' ');
        }
    }
    integer.insert(0, FromLatin1(intDigits.substr(0, left)));
    // Trailing zeros of the decimals: "#" drops them, "?" blanks them, "0" keeps them.
    String fraction = FromLatin1(fracDigits.substr(0, static_cast<size_t>(decimals)));
    for (size_t i = fraction.size(); i > 0 && fraction[i - 1] == u'0'; --i) {
        if (fracPattern[i - 1] == u'0') {
            break;
        }
        if (fracPattern[i - 1] == u'?') {
            fraction[i - 1] = u' ';
        } else {
            fraction.erase(i - 1);
        }
    }
    return before + integer + (point ? u"." + fraction : String()) + after;
}

} // namespace

String FormatCellNumber(double value, const String& format, bool date1904)
{
    if (format.empty() || SameText(format, u"General") || format == u"@") {
        return GeneralNumber(value);
    }
    if (IsDateFormat(format)) {
        return FormatDateValue(value, format, date1904);
    }
    if (!std::isfinite(value)) {
        return GeneralNumber(value);
    }
    // A negative number under a format with a negative section shows that section without
    // a sign; zero takes the third section when there is one.
    const std::vector<String> sections = FormatSections(format);
    String sign;
    const String* section = &sections[0];
    if (value < 0 && sections.size() >= 2) {
        section = &sections[1];
    } else if (value == 0 && sections.size() >= 3) {
        section = &sections[2];
    } else if (value < 0) {
        sign = u"-";
    }
    const std::optional<String> shown = FormatSection(std::fabs(value), *section);
    return shown ? sign + *shown : GeneralNumber(value);
}
