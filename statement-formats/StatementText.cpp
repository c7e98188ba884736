/*
 * Turns a statement file's bytes into text and lines for the QIF and OFX readers, and holds
 * helpers both readers share for notes and amounts. ReadStatementFile loads the bytes under a size
 * limit. DecodeStatementText picks UTF-16, UTF-8 or Windows-1252, then drops NUL characters and
 * notes the first one through TReadNotes. SplitLines cuts the text into views that point into it,
 * so the text must outlive them. TReadNotes keeps the first few notes of each kind in the caller's
 * list, and Finish, called once reading is over, inserts a count of the rest.
 */
#include "statement-formats/StatementText.h"

#include "model/AmountHelper.h"
#include "model/FileCheck.h"
#include "statement-formats/FormatLimits.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unicode/ucnv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// what is a C-library message such as strerror gives; it is decoded as UTF-8 and closed with a
// full stop.
String FileError(const String& FileName, const char* what)
{
    return u"Cannot read the file \"" + FileName + u"\": " + FromUtf8(what) + u".";
}

String DecodeWindows1252(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    // The unique_ptr closes the converter on every return, including the fallbacks below.
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status),
                                                                 ucnv_close);
    if (U_FAILURE(status)) {
        // Without ICU's table the bytes still become text, the upper half as Latin-1.
        return FromLatin1(bytes);
    }
    // Every Windows-1252 byte gives one UTF-16 unit.
    String text(bytes.size(), u'\0');
    // The buffer holds exactly one unit per byte and has no room for a terminating NUL, so a full
    // conversion ends with U_STRING_NOT_TERMINATED_WARNING, which the check below lets through;
    // length gives the units written.
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return FromLatin1(bytes);
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

// The UTF-16 byte order that Utf16Form finds; None sends the bytes on to the UTF-8 and
// Windows-1252 checks.
enum class TUtf16
{
    None,
    Little,
    Big,
};

// UTF-16 by its byte-order mark (skip: its length), or without one when at least three of
// four of the first characters are ASCII written as UTF-16: an OFX or QIF file opens with
// tags or a header, and text in any 8-bit form has no NUL bytes at every other place.
TUtf16 Utf16Form(std::string_view bytes, size_t& skip)
{
    skip = 0;
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFF && second == 0xFE) {
            skip = 2;
            return TUtf16::Little;
        }
        if (first == 0xFE && second == 0xFF) {
            skip = 2;
            return TUtf16::Big;
        }
    }
    // At most 128 byte pairs are looked at, so the guess costs the same for a file of any size.
    constexpr size_t SampleUnits = 128;
    const size_t units = std::min(bytes.size() / 2, SampleUnits);
    size_t little = 0;
    size_t big = 0;
    for (size_t k = 0; k < units; ++k) {
        const auto low = static_cast<unsigned char>(bytes[2 * k]);
        const auto high = static_cast<unsigned char>(bytes[2 * k + 1]);
        // A pair counts only when one byte is zero and the other is a nonzero ASCII byte; a pair
        // of two zeros counts for neither order.
        little += low != 0 && low < 0x80 && high == 0 ? 1 : 0;
        big += low == 0 && high != 0 && high < 0x80 ? 1 : 0;
    }
    // Three in four, checked in integers: with 128 units, little must reach 96 (96 * 4 = 384 = 128
    // * 3). Under four bytes there are fewer than two units, and such a file is never taken as
    // UTF-16 without a mark.
    if (units >= 2 && little * 4 >= units * 3) {
        return TUtf16::Little;
    }
    if (units >= 2 && big * 4 >= units * 3) {
        return TUtf16::Big;
    }
    return TUtf16::None;
}

// A last odd byte is dropped; a surrogate without its partner becomes U+FFFD.
String DecodeUtf16(std::string_view bytes, TUtf16 form)
{
    // The size is bytes / 2 rounded down, which is how an odd last byte is dropped.
    String text(bytes.size() / 2, u'\0');
    for (size_t k = 0; k < text.size(); ++k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]);
        const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
        // Little endian puts the low byte first: the bytes 41 00 give U+0041 in Little form and
        // U+4100 in Big.
        text[k] = static_cast<char16_t>(form == TUtf16::Little ? a | b << 8 : b | a << 8);
    }
    for (size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        // A high surrogate directly followed by a low one is a valid pair, so both are kept and
        // the low one is skipped; any other surrogate, high or low, stands alone.
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
            text[k + 1] <= 0xDFFF) {
            ++k;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            text[k] = u'\uFFFD';
        }
    }
    return text;
}

// The 1-based line of position at, lines broken as SplitLines breaks them.
size_t LineAt(std::u16string_view text, size_t at)
{
    size_t line = 1;
    for (size_t k = 0; k < at; ++k) {
        // A CR LF counts once, at its LF; a CR before anything else, or at the text's end, counts
        // by itself, which matches SplitLines.
        if (text[k] == u'\n' ||
            (text[k] == u'\r' && (k + 1 >= text.size() || text[k + 1] != u'\n'))) {
            ++line;
        }
    }
    return line;
}

// Takes the NUL characters out of text, and says where the first stood.
void DropNulCharacters(String& text, TReadNotes* notes)
{
    // Most texts hold no NUL, so the common case costs one search and changes nothing.
    const size_t first = text.find(u'\0');
    if (first == String::npos) {
        return;
    }
    // The line is counted only when notes are wanted, since LineAt walks the text up to the NUL.
    const size_t line = notes != nullptr ? LineAt(text, first) : 0;
    // std::remove, run from the first NUL on, moves the other units forward and leaves a tail to
    // erase; the tail's length is the number of NULs removed.
    const auto end =
        std::remove(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), u'\0');
    const auto count = static_cast<int64_t>(text.end() - end);
    text.erase(end, text.end());
    if (notes != nullptr) {
        // line is at least 1 here, so Add prefixes the sentence with "Line N: ".
        notes->Add(0, line,
                   count == 1 ? String(u"a NUL character, which is no text, is left out.")
                              : IntToStr(count) + u" NUL characters, which are no text, are "
                                                  u"left out, the first on this line.");
    }
}

} // namespace

void TReadNotes::Finish()
{
    // Without a list Add kept nothing, so there is nothing to count.
    if (FOut == nullptr) {
        return;
    }
    // Each count goes right after the last sentence of its kind; the later places first, so
    // the earlier stay where they are.
    std::sort(FKinds.begin(), FKinds.end(),
              [](const TKind& a, const TKind& b) { return a.LastIndex > b.LastIndex; });
    // Example: 8 notes of one kind keep 5 sentences and leave More at 3, so after the fifth
    // sentence comes "The same holds 3 more times, the last on line N.", where N is the eighth
    // note's line.
    for (TKind& kind : FKinds) {
        if (kind.More == 0) {
            continue;
        }
        const String count = IntToStr(static_cast<int64_t>(kind.More));
        FOut->insert(
            FOut->begin() + static_cast<std::ptrdiff_t>(kind.LastIndex) + 1,
            u"The same holds " + count + (kind.More == 1 ? u" more time" : u" more times") +
                u", the last on line " + IntToStr(static_cast<int64_t>(kind.LastLine)) + u".");
        // Reset so that a second Finish does not add the same count twice.
        kind.More = 0;
    }
}

void TReadNotes::Add(unsigned kind, size_t line, const String& text)
{
    if (FOut == nullptr) {
        return;
    }
    // Kinds are few, so a linear search over FKinds is enough; a new kind starts with no sentences
    // kept.
    auto found = std::find_if(FKinds.begin(), FKinds.end(),
                              [kind](const TKind& k) { return k.Kind == kind; });
    if (found == FKinds.end()) {
        FKinds.push_back(TKind{kind});
        found = FKinds.end() - 1;
    }
    // Once a kind has KeptPerKind (5) sentences, each further note is only counted, and its line
    // is kept for the count's sentence.
    if (found->Kept == KeptPerKind) {
        ++found->More;
        found->LastLine = line;
        return;
    }
    ++found->Kept;
    // LastIndex records where this sentence lands, which is the place Finish inserts the count
    // after.
    found->LastIndex = FOut->size();
    if (line == 0) {
        FOut->push_back(text);
    } else {
        FOut->push_back(u"Line " + IntToStr(static_cast<int64_t>(line)) + u": " + text);
    }
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // ASCII bytes in blocks: most statement files are nothing else.
#if defined(__SSE2__)
        if (n - i >= 16 && _mm_movemask_epi8(_mm_loadu_si128(
                               reinterpret_cast<const __m128i*>(bytes.data() + i))) == 0) {
            i += 16;
            continue;
        }
#endif
        // Eight bytes at a time otherwise, or once fewer than 16 remain after the SSE2 block: if
        // no byte has its high bit set, all are ASCII. memcpy reads the bytes with no alignment
        // demand.
        if (uint64_t word = 0; n - i >= sizeof word) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes, its own payload bits and the least
        // value that needs this length; a stray continuation byte, or a lead of 0xF8 and above,
        // falls to the else.
        int extra = 0;
        uint32_t c = 0;
        uint32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // The lead and all its extra bytes must be present: with extra = 2, at least three bytes
        // must remain from i.
        if (n - i <= static_cast<size_t>(extra)) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms fall below least, so C0 80 decodes to 0, which is less than 0x80, and is
        // refused. So are values past U+10FFFF and encoded surrogates such as ED A0 80 (U+D800).
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

String DecodeStatementText(std::string_view bytes, TReadNotes* notes)
{
    String text;
    size_t skip = 0;
    // UTF-16 is tried first because its ASCII text, with a zero byte beside each character, is
    // also valid UTF-8, zero bytes being ASCII.
    if (const TUtf16 form = Utf16Form(bytes, skip); form != TUtf16::None) {
        text = DecodeUtf16(bytes.substr(skip), form);
    } else if (!IsValidUtf8(bytes)) {
        text = DecodeWindows1252(bytes);
    } else {
        // The UTF-8 mark is removed only here; a UTF-16 mark was passed over through Utf16Form's
        // skip.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            bytes.remove_prefix(3);
        }
        text = FromUtf8(bytes);
    }
    // This runs after decoding, so NULs from any of the three forms are dropped, and the note's
    // line counts lines of the decoded text.
    DropNulCharacters(text, notes);
    return text;
}

namespace {

// A value of a damaged file may run for megabytes: only its start is quoted.
String Quoted(std::u16string_view value)
{
    // A value of 100 units or fewer is quoted whole, with no ellipsis.
    constexpr size_t QuotedUnits = 100;
    String quoted(value.substr(0, QuotedUnits));
    if (value.size() > QuotedUnits) {
        quoted += u"...";
    }
    return u"\"" + quoted + u"\"";
}

} // namespace

String UnreadableValue(size_t line, const String& what, std::u16string_view value)
{
    return u"Line " + IntToStr(static_cast<int64_t>(line)) + u": the " + what + u" " +
           Quoted(value) + u" cannot be read.";
}

namespace {

bool IsGroupSeparator(char16_t c)
{
    // Besides comma, full stop, space and apostrophe, the no-break space U+00A0, the narrow
    // no-break space U+202F and the right single quotation mark U+2019 may group digits.
    return c == u',' || c == u'.' || c == u' ' || c == u'\'' || c == u'\u00A0' || c == u'\u202F' ||
           c == u'\u2019';
}

// Digits grouped by one separator: in threes after a first group of one to three, or in the
// Indian way, twos after a first group of one or two and a last group of three.
bool GroupedWhole(std::u16string_view whole)
{
    // An empty whole part, as in ".5", counts as grouped.
    if (whole.empty()) {
        return true;
    }
    std::vector<size_t> groups;
    char16_t separator = 0;
    size_t digits = 0;
    for (const char16_t c : whole) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
            continue;
        }
        // A second kind of separator, a separator at the start, or two separators in a row each
        // fail here.
        if ((separator != 0 && c != separator) || digits == 0) {
            return false;
        }
        separator = c;
        groups.push_back(digits);
        digits = 0;
    }
    // A trailing separator leaves no last group.
    if (digits == 0) {
        return false;
    }
    groups.push_back(digits);
    if (groups.size() == 1) {
        return true;
    }
    // Examples: "1,234,567" gives the groups 1,3,3 and is threes; "12,34,567" gives 2,2,3 and is
    // Indian; "1234,567" gives 4,3 and is neither.
    const bool threes = groups.front() <= 3 && std::all_of(groups.begin() + 1, groups.end(),
                                                           [](size_t g) { return g == 3; });
    const bool indian =
        groups.front() <= 2 && groups.back() == 3 &&
        std::all_of(groups.begin() + 1, groups.end() - 1, [](size_t g) { return g == 2; });
    return threes || indian;
}

} // namespace

bool InKnownAmountForm(std::u16string_view text)
{
    // The figure: from its first digit or decimal mark to its last digit or mark.
    const auto inFigure = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u',' || c == u'.';
    };
    // With no digit or mark at all there is nothing to judge, so the text passes.
    const auto first = std::find_if(text.begin(), text.end(), inFigure);
    if (first == text.end()) {
        return true;
    }
    // base() of the reverse iterator points one past the last figure unit, so last - first is the
    // figure's length.
    const auto last = std::find_if(text.rbegin(), text.rend(), inFigure).base();
    const std::u16string_view figure(&*first, static_cast<size_t>(last - first));
    if (!std::all_of(figure.begin(), figure.end(),
                     [&](char16_t c) { return (c >= u'0' && c <= u'9') || IsGroupSeparator(c); })) {
        return true; // words or markers among the figure: the recogniser's own forms
    }
    // A figure with no separator, or one whose separators all group it, passes here, so "1.234"
    // reads as grouped.
    if (GroupedWhole(figure)) {
        return true;
    }
    // A decimal mark last among the separators, the whole part before it grouped by another.
    const size_t mark = figure.find_last_not_of(u"0123456789");
    const char16_t decimal = figure[mark];
    const std::u16string_view whole = figure.substr(0, mark);
    // A space or apostrophe cannot be the decimal mark, and the mark may not appear in the whole
    // part too, so "1.234.56" fails.
    return (decimal == u',' || decimal == u'.') &&
           whole.find(decimal) == std::u16string_view::npos && GroupedWhole(whole);
}

String UnknownAmountFormNote(std::u16string_view value, double read)
{
    return u"the amount " + Quoted(value) + u" is no number in a form the reader knows and reads " +
           FloatToStr(read) + u".";
}

bool BelowCents(double value)
{
    // 0.004 is below and reads 0.00, while 0.005 is not below; zero itself is excluded.
    return value != 0 && std::abs(value) < 0.005;
}

String BelowCentsNote(std::u16string_view value)
{
    return u"the amount " + Quoted(value) + u" is too small for cents and reads 0.00.";
}

void RefusePDFData(std::string_view bytes, const String& format)
{
    constexpr size_t HeaderReach = 1024;
    // Five bytes past HeaderReach are searched so that a marker starting at 1024 is seen whole;
    // the test at <= HeaderReach then keeps its start within the first kilobyte.
    const size_t at = bytes.substr(0, HeaderReach + 5).find("%PDF-");
    if (at != std::string_view::npos && at <= HeaderReach) {
        throw EStatementFormatError(u"The file is a PDF document, not " + format + u" file.");
    }
}

bool ReadFileAmount(const String& text, double& value)
{
    value = 0;
    // '(' counts as a sign, so "-(5)" has two and is refused before any conversion.
    const auto signs = std::count_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'-' || c == u'+' || c == u'('; });
    double read = 0;
    // Both bounds apply: -MaxAmount and MaxAmount pass, anything further from zero fails, and
    // value stays 0.
    if (signs > 1 || !TAmountHelper::TryConvertAmount(text, read, true) ||
        std::abs(read) > TFormatLimits::MaxAmount) {
        return false;
    }
    value = read;
    return true;
}

std::string ReadStatementFile(const String& FileName)
{
    // CheckReadableFile's message is raised as it stands.
    if (const TFileCheck check = CheckReadableFile(FileName, u"a statement file");
        !check.Readable()) {
        throw EStatementFormatError(check.Message);
    }
    const std::string path = SystemFileName(FileName);
    // Binary mode keeps the bytes as they are, with no line ending changed before decoding.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        throw EStatementFormatError(FileError(FileName, std::strerror(errno)));
    }
    std::string bytes;
    // Room for the whole file at once (growing by doubling would copy it and touch twice the
    // memory); a size past the limit, or none (a file of /proc), grows as it reads.
    std::error_code sizeError;
    // The error_code form of file_size reports a failure instead of throwing; no room is reserved
    // then.
    const uintmax_t expected = std::filesystem::file_size(path, sizeError);
    if (!sizeError && expected <= TFormatLimits::MaxFileSize) {
        bytes.reserve(static_cast<size_t>(expected));
    }
    // A 64 KiB buffer on the stack, reused for every piece.
    char chunk[1 << 16];
    while (true) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got > 0) {
            // Read in pieces, so a device or a pipe that never ends stops here too.
            if (bytes.size() + got > TFormatLimits::MaxFileSize) {
                throw EStatementFormatError(u"The file \"" + FileName +
                                            u"\" is larger than a statement can be (64 MB).");
            }
            bytes.append(chunk, got);
        }
        // fread gives fewer bytes than asked only at end of file or on an error, and ferror tells
        // the two apart.
        if (got < sizeof chunk) {
            if (std::ferror(file.get())) {
                throw EStatementFormatError(FileError(FileName, std::strerror(errno)));
            }
            break;
        }
    }
    return bytes;
}

size_t FindEitherUnit(std::u16string_view s, size_t from, char16_t a, char16_t b)
{
    const size_t n = s.size();
    size_t i = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    // i < n guards a from past the end, where n - i would wrap around.
    for (; i < n && n - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB));
        // Two mask bits per unit.
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
            // Example: a match at unit 3 of the block sets mask bits 6 and 7; countr_zero gives 6,
            // and 6 / 2 = 3.
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
        }
    }
#endif
    // The last fewer than eight units, or all units without SSE2, are checked one by one.
    for (; i < n; ++i) {
        if (s[i] == a || s[i] == b) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

TLineViews SplitLines(std::u16string_view text)
{
    constexpr size_t npos = std::u16string_view::npos;
    // Counted first: a file of a million lines would otherwise grow the list by doubling.
    size_t breaks = 0;
    // Each CR LF counts once, so breaks + 1 is room enough for every line.
    for (size_t at = FindEitherUnit(text, 0, u'\n', u'\r'); at != npos;
         at = FindEitherUnit(text, at + 1, u'\n', u'\r')) {
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
            ++at;
        }
        ++breaks;
    }
    TLineViews lines;
    lines.reserve(breaks + 1);
    size_t start = 0;
    // The loop ends at the text's end, so a text ending in a break adds no empty last line and an
    // empty text gives no lines; "a\r\nb\n" gives "a" and "b".
    while (start < text.size()) {
        size_t stop = FindEitherUnit(text, start, u'\n', u'\r');
        if (stop == npos) {
            stop = text.size();
        }
        lines.push_back(text.substr(start, stop - start));
        // A CR at the text's very end is a break on its own.
        if (stop + 1 < text.size() && text[stop] == u'\r' && text[stop + 1] == u'\n') {
            ++stop;
        }
        start = stop + 1;
    }
    return lines;
}

TLineViews LinesOf(const TStringList& list)
{
    TLineViews lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (const String& line : list) {
        // The views point into the list's strings, which must outlive them.
        lines.emplace_back(line);
    }
    return lines;
}

std::u16string_view TrimView(std::u16string_view s)
{
    // Every unit up to U+0020 counts, so tabs, CR, LF and other control characters are cut along
    // with blanks.
    while (!s.empty() && s.front() <= u' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() <= u' ') {
        s.remove_suffix(1);
    }
    return s;
}

String FileNamePart(const String& FileName)
{
    // Both separators are looked for on every platform; a name with neither is returned whole, and
    // one ending in a separator gives an empty name.
    const size_t slash = FileName.find_last_of(u"/\\");
    return slash == String::npos ? FileName : FileName.substr(slash + 1);
}
