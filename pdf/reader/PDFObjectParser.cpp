// The PDF object parser: object source text (the body of one object, a trailer, a stream
// dictionary) into objects of a TPDFStructure, and the string-token decoders of content
// streams. Tolerant: it stops at the first thing it cannot read and keeps what it has.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Byte classes of the object syntax, one table lookup each.
enum : std::uint8_t
{
    // These are bit flags, so one byte can be in several classes at once: each digit is Digit and
    // Hex, and 0 to 7 are also Octal.
    White = 1,
    Delimiter = 2,
    Digit = 4,
    Hex = 8,
    Octal = 16
};

constexpr std::array<std::uint8_t, 256> MakeClasses()
{
    std::array<std::uint8_t, 256> table{};
    // These are the six white-space bytes of the PDF syntax: NUL, tab, line feed, form feed,
    // carriage return and space.
    for (const unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) {
        table[c] |= White;
    }
    for (const unsigned char c : std::string_view("()<>[]{}/%")) {
        table[c] |= Delimiter;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[std::size_t(c)] |= Digit | Hex | (c <= '7' ? Octal : 0);
    }
    for (int c = 'a'; c <= 'f'; ++c) {
        table[std::size_t(c)] |= Hex;
        // c - 32 is the upper-case form of the same letter, so both A to F and a to f count as
        // Hex.
        table[std::size_t(c - 32)] |= Hex;
    }
    return table;
}

constexpr auto Classes = MakeClasses();

// The cast to unsigned char makes bytes 0x80 to 0xFF index 128 to 255 rather than a negative slot.
// The result is true when the byte has any of the bits in Class, which is how callers ask for
// White | Delimiter in one test.
bool Is(char c, std::uint8_t Class)
{
    return (Classes[static_cast<unsigned char>(c)] & Class) != 0;
}

int HexValue(char c)
{
    // Callers check Is(c, Hex) first. OR-ing 0x20 folds an upper-case letter onto its lower-case
    // one, so 'C' and 'c' both give 12.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A reference number that leaves 64 bits: the whole parse gives a null object.
struct EUnconvertibleNumber
{
};

std::int32_t TruncToInt32(double Value)
{
    const double truncated = std::trunc(Value);
    // This check also throws for NaN, because both comparisons are false then. The throw abandons
    // the whole DecodeWithLength call, which turns it into a null object.
    if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)) {
        throw EUnconvertibleNumber{};
    }
    // Only the low 32 bits of the 64-bit value are kept, wrapping as two's complement: 4294967297
    // gives 1 and 2147483648 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t(truncated)));
}

// A number text as the parser reads it: with "E" through the exponent rule, short texts
// without a point as integers, the rest through the decimal rule.
double NumberValue(std::string_view Text, bool HasExponent)
{
    if (HasExponent) {
        // ExpToFloatVar reads only an upper-case E. The scanner never builds an exponent text with
        // a lower-case e, because 'e' ends a number there.
        return ExpToFloatVar(Text);
    }
    // Below nine bytes there are at most eight digits, so the loop cannot leave 32 bits: 99999999
    // is the largest value. Text is never empty here, because the scanner always includes the
    // first byte.
    if (Text.size() < 9 && Text.find('.') == std::string_view::npos) {
        // What ZarnStrToIntDef(Text, 0) gives for the scanner's texts (an optional "-" and
        // up to eight digits; "-" alone is 0), without its general syntax.
        const bool negative = Text.front() == '-';
        std::int32_t value = 0;
        for (std::size_t i = negative ? 1 : 0; i < Text.size(); ++i) {
            value = value * 10 + (Text[i] - '0');
        }
        return negative ? -value : value;
    }
    // Longer texts and texts with a point end up here: "123456789" as well as "0.5".
    return PDFStrToFloat(Text);
}

} // namespace

// Reads one value starting at the 0-based Pos and creates the objects through FStructure. The
// entry and item stacks are vectors held by the structure and borrowed here, so every container of
// one parse shares the same two buffers. Pos is left public so that DecodeWithLength can tell how
// far the parse went.
class TPDFObjectParser
{
public:
    TPDFObjectParser(TPDFStructure& Structure, std::string_view Source, std::size_t Pos)
        : FStructure(Structure), FSource(Source), FSize(Source.size()),
          FEntryStack(Structure.FParseEntries), FItemStack(Structure.FParseItems), Pos(Pos)
    {
    }

    ~TPDFObjectParser()
    {
        // Also after an error in the middle of a container.
        FEntryStack.clear();
        // The stacks belong to the structure and outlive this parser, so they must be empty again
        // before the next parse uses them.
        FItemStack.clear();
    }

    // Never consumes the last byte of the source.
    void SkipWhitespace()
    {
        while (Pos + 1 < FSize) {
            const char c = FSource[Pos];
            if (Is(c, White)) {
                ++Pos;
            } else if (c == '%') {
                // The loop stops on the line break itself, which the outer loop then skips as
                // white space.
                while (Pos + 1 < FSize && FSource[Pos] != '\n' && FSource[Pos] != '\r') {
                    ++Pos;
                }
            } else {
                break;
            }
        }
    }

    // One value at Pos, nullptr (Pos unchanged) when there is none.
    TPDFObject* Parse(int Depth)
    {
        if (Pos >= FSize) {
            return nullptr;
        }
        // left counts the bytes after c. Because of this, "<<" needs two more bytes to be taken as
        // a dictionary ("<<>>" has left 3), and a shorter "<<>" is read as a hex string.
        const std::size_t left = FSize - Pos - 1;
        const char c = FSource[Pos];
        if (left >= 3 && c == '<' && FSource[Pos + 1] == '<') {
            // Past MaxNesting the container is passed over and not parsed, so the recursion depth
            // of Parse stays bounded.
            return Depth < ReaderLimits::MaxNesting ? ParseDictionary(Depth) : SkipNested();
        }
        if (left >= 1 && c == '[') {
            return Depth < ReaderLimits::MaxNesting ? ParseArray(Depth) : SkipNested();
        }
        if (c == 't' && Keyword("true", left)) {
            Pos += 4;
            return Finished(FStructure.NewBoolean(true));
        }
        if (c == 'f' && Keyword("false", left)) {
            Pos += 5;
            return Finished(FStructure.NewBoolean(false));
        }
        if (c == 'n' && Keyword("null", left)) {
            Pos += 4;
            return Finished(FStructure.NewNull());
        }
        // A leading "+" is not accepted and gives nullptr, the same as any other byte not handled
        // below.
        if (c == '-' || c == '.' || Is(c, Digit)) {
            return ParseNumberOrReference();
        }
        // A "(", "<" or "/" as the last byte of the source gives no value.
        if (left >= 1) {
            switch (c) {
            case '(':
                return ParseLiteralString();
            case '<':
                return ParseHexString();
            case '/':
                return ParseName();
            default:
                break;
            }
        }
        // Returning nullptr with Pos unchanged is what ends a dictionary or an array: ">>", "]"
        // and any unreadable byte all land here.
        return nullptr;
    }

private:
    template <class T> T* Finished(T* Object)
    {
        // Objects fresh from the source are marked as unchanged.
        Object->SetChanged(false);
        return Object;
    }

    // The keyword at Pos, standing alone (at the end, or before white space or a delimiter).
    bool Keyword(std::string_view Word, std::size_t Left) const
    {
        // Left counts the bytes after the first letter, hence the minus one. "null" at the very
        // end has Left 3 == rest and matches; "nullx" fails the final test, while "null]" passes
        // it.
        const std::size_t rest = Word.size() - 1;
        if (Left < rest || FSource.compare(Pos, Word.size(), Word) != 0) {
            return false;
        }
        return Left == rest || Is(FSource[Pos + Word.size()], White | Delimiter);
    }

    // An array or dictionary at Pos nested past the bound is passed over whole, without
    // recursion, and read as null: the entries of its container after it are still read.
    TPDFObject* SkipNested()
    {
        // The counter lets every enclosing container see, by comparing it with its own starting
        // value, that something inside it was dropped.
        ++FSkippedNested;
        std::size_t depth = 0;
        while (Pos < FSize) {
            const char c = FSource[Pos];
            const bool pair = Pos + 1 < FSize && FSource[Pos + 1] == c;
            // The byte at Pos is always "[" or "<<" when this is called, so depth reaches 1 first
            // and the loop ends at its matching close. A lone "<" starts a hex string, which is
            // skipped to its ">". An unclosed container runs to the end of the source.
            if (c == '[' || (c == '<' && pair)) {
                ++depth;
                Pos += c == '[' ? 1 : 2;
            } else if (c == ']' || (c == '>' && pair)) {
                Pos += c == ']' ? 1 : 2;
                if (--depth == 0) {
                    break;
                }
            } else if (c == '(') {
                SkipLiteralString();
            } else if (c == '<') {
                const std::size_t close = FSource.find('>', Pos + 1);
                Pos = close == std::string_view::npos ? FSize : close + 1;
            } else if (c == '%') {
                while (Pos < FSize && FSource[Pos] != '\n' && FSource[Pos] != '\r') {
                    ++Pos;
                }
            } else {
                ++Pos;
            }
        }
        return Finished(FStructure.NewNull());
    }

    void SkipLiteralString()
    {
        // Pos is on the opening "(", which makes depth 1. A backslash skips the byte after it. An
        // unterminated string leaves Pos at the end of the source.
        int depth = 0;
        for (; Pos < FSize; ++Pos) {
            const char c = FSource[Pos];
            if (c == '\\') {
                ++Pos;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++Pos;
                return;
            }
        }
    }

    // Entries and items collect on the parser's stacks while their container is parsed (a
    // nested one above them), and move into the container once, at the exact size.
    TPDFObject* ParseDictionary(int Depth)
    {
        Pos += 2;
        const int skippedBefore = FSkippedNested;
        TPDFDictionary* dictionary = FStructure.NewDictionary();
        const std::size_t base = FEntryStack.size();
        // Big dictionaries find repeated keys through an index, so a hostile one with a
        // million keys is not quadratic.
        std::unordered_map<std::string_view, std::size_t> index;
        constexpr std::size_t indexFrom = 16;
        // Each pass reads one key and one value. The loop ends at the first key that is not a
        // name, or at a key with no value after it (as in "<</A>>", where /A is dropped). Text
        // after that point is left unread.
        for (;;) {
            SkipWhitespace();
            TPDFObject* key = Parse(Depth + 1);
            SkipWhitespace();
            TPDFObject* value = Parse(Depth + 1);
            auto* name = PDFCast<TPDFName>(key);
            if (!name || !value) {
                break;
            }
            const std::string_view text = name->Name();
            const std::size_t count = FEntryStack.size() - base;
            std::size_t at = count;
            // For the first 16 entries a linear search is used. After that the index is filled
            // once from the entries already read, and from then on it is never empty and is kept
            // up to date.
            if (index.empty() && count < indexFrom) {
                for (std::size_t i = 0; i < count; ++i) {
                    if (FEntryStack[base + i].Key->Name() == text) {
                        at = i;
                        break;
                    }
                }
            } else {
                if (index.empty()) {
                    for (std::size_t i = 0; i < count; ++i) {
                        index.emplace(FEntryStack[base + i].Key->Name(), i);
                    }
                }
                const auto found = index.find(text);
                if (found != index.end()) {
                    at = found->second;
                }
            }
            if (at < count) {
                // A key seen before takes the new key object and value in its old place.
                if (!index.empty()) {
                    index.erase(FEntryStack[base + at].Key->Name());
                    index.emplace(text, at);
                }
                FEntryStack[base + at] = {name, value};
            } else {
                if (!index.empty()) {
                    index.emplace(text, count);
                }
                FEntryStack.push_back({name, value});
            }
        }
        // ">>" is consumed only when it is there. Otherwise Pos stays on the byte that ended the
        // loop, and the dictionary keeps what it has read.
        if (Pos + 1 < FSize && FSource[Pos] == '>' && FSource[Pos + 1] == '>') {
            Pos += 2;
        }
        // Nested containers have already cut the stack back to their own base before returning, so
        // base to end holds only this dictionary's entries. The resize then restores the stack for
        // the enclosing container.
        dictionary->FEntries.assign(FEntryStack.begin() + std::ptrdiff_t(base), FEntryStack.end());
        FEntryStack.resize(base);
        // This is set when anything at any depth below this dictionary was passed over, not only a
        // direct entry.
        if (FSkippedNested != skippedBefore) {
            dictionary->NoteNestingTooDeep();
        }
        return Finished(dictionary);
    }

    TPDFObject* ParseArray(int Depth)
    {
        Pos += 1;
        const int skippedBefore = FSkippedNested;
        TPDFArray* array = FStructure.NewArray();
        const std::size_t base = FItemStack.size();
        // The loop stops at the first byte that is not a value, "]" included. An unclosed array
        // keeps its items, and Pos stays there.
        for (;;) {
            SkipWhitespace();
            TPDFObject* item = Parse(Depth + 1);
            if (!item) {
                break;
            }
            FItemStack.push_back(item);
        }
        if (Pos < FSize && FSource[Pos] == ']') {
            Pos += 1;
        }
        array->FItems.assign(FItemStack.begin() + std::ptrdiff_t(base), FItemStack.end());
        FItemStack.resize(base);
        if (FSkippedNested != skippedBefore) {
            array->NoteNestingTooDeep();
        }
        return Finished(array);
    }

    TPDFObject* ParseNumberOrReference()
    {
        const std::size_t start = Pos;
        bool point = FSource[start] == '.';
        bool exponent = false;
        std::size_t end = start + 1;
        // The first pass accepts digits, one point and upper-case E. A second point, a "-" after
        // the first byte, or any other byte ends it.
        for (; end < FSize; ++end) {
            const char c = FSource[end];
            if (c == 'E') {
                exponent = true;
            } else if (c == '.' && !point) {
                point = true;
            } else if (!Is(c, Digit)) {
                break;
            }
        }
        // The first pass stopped at the "-" of "1.5E-3". This rescan takes digits, points, "-" and
        // E in any order, so the whole "1.5E-3" is read.
        if (exponent) {
            end = start + 1;
            while (end < FSize && (Is(FSource[end], Digit) || FSource[end] == '.' ||
                                   FSource[end] == '-' || FSource[end] == 'E')) {
                ++end;
            }
        }
        std::string_view text = FSource.substr(start, end - start);
        std::string padded;
        // Point forms are completed: ".5" becomes "0.5", "5." becomes "5.0" and "." becomes "0.0".
        // padded lives until the end of the function, so text stays valid.
        if (text.front() == '.' || text.back() == '.') {
            if (text.front() == '.') {
                padded += '0';
            }
            padded.append(text);
            if (text.back() == '.') {
                padded += '0';
            }
            text = padded;
        }
        const double value = NumberValue(text, exponent);
        Pos = end;

        // Only a number without a point can be an object number. The lookahead reads white space,
        // a generation (digits with at most one point), more white space and "R". If any part
        // fails, Pos goes back to just after the first number, so "1 2" in an array stays two
        // numbers. "12 0 R" gives a reference to object 12, generation 0.
        if (!point) {
            const std::size_t afterFirst = Pos;
            SkipWhitespace();
            if (Pos < FSize && Is(FSource[Pos], Digit)) {
                const std::size_t secondStart = Pos;
                bool secondPoint = false;
                while (Pos < FSize &&
                       (Is(FSource[Pos], Digit) || (FSource[Pos] == '.' && !secondPoint))) {
                    secondPoint |= FSource[Pos] == '.';
                    ++Pos;
                }
                const std::string_view second = FSource.substr(secondStart, Pos - secondStart);
                const double generation =
                    secondPoint ? PDFStrToFloat(second) : ZarnStrToIntDef(second, 0);
                SkipWhitespace();
                if (Pos < FSize && FSource[Pos] == 'R') {
                    ++Pos;
                    // TruncToInt32 may throw here, and that makes the whole decode a null object.
                    return Finished(
                        FStructure.NewIndirectRef(TruncToInt32(value), TruncToInt32(generation)));
                }
            }
            Pos = afterFirst;
        }
        return Finished(FStructure.NewNumeric(value));
    }

    TPDFObject* ParseLiteralString()
    {
        int depth = 1;
        std::size_t at = Pos + 1;
        // The first pass only finds the ")" that matches the opening parenthesis, counting nested
        // pairs. Escapes are decoded afterwards, on the bytes between the two.
        for (; at < FSize; ++at) {
            const char c = FSource[at];
            if (c == '\\' && at + 2 < FSize &&
                (FSource[at + 1] == '(' || FSource[at + 1] == ')' || FSource[at + 1] == '\\')) {
                ++at; // an escaped parenthesis or backslash (unless it is the last byte)
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            }
        }
        if (at >= FSize) {
            // Pos is unchanged, so an enclosing container stops at this string.
            return nullptr; // unterminated
        }
        const std::string_view content = FSource.substr(Pos + 1, at - Pos - 1);
        Pos = at + 1;

        std::string bytes;
        bytes.reserve(content.size());
        for (std::size_t i = 0; i < content.size();) {
            const char c = content[i];
            // A carriage return, alone or followed by a line feed, is stored as a single line
            // feed, which is the PDF end-of-line rule for literal strings.
            if (c == '\r') {
                bytes += '\n';
                i += i + 1 < content.size() && content[i + 1] == '\n' ? 2 : 1;
                continue;
            }
            // A backslash as the last byte of the content is kept as it is.
            if (c != '\\' || i + 1 == content.size()) {
                bytes += c;
                ++i;
                continue;
            }
            const char next = content[i + 1];
            i += 2;
            // Up to three octal digits are read, and the value is cut to one byte: "\101" gives
            // 'A', "\777" gives 511 & 0xFF = 255, and "\0053" gives byte 5 followed by '3'.
            if (Is(next, Octal)) {
                int code = next - '0';
                for (int digits = 1; digits < 3 && i < content.size() && Is(content[i], Octal);
                     ++digits, ++i) {
                    code = code * 8 + (content[i] - '0');
                }
                bytes += char(code & 0xFF);
                continue;
            }
            switch (next) {
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case '\n':
                break; // a line continued
            // A backslash followed by a carriage return, with or without a line feed after it, is
            // also a continued line and adds nothing.
            case '\r':
                if (i < content.size() && content[i] == '\n') {
                    ++i;
                }
                break;
            default:
                bytes += next; // "(", ")", the backslash, and any other byte without it
                break;
            }
        }
        return Finished(FStructure.NewString(bytes, smLiteral));
    }

    TPDFObject* ParseHexString()
    {
        const std::size_t close = FSource.find('>', Pos + 1);
        std::string_view content;
        if (close == std::string_view::npos) {
            // With no ">", all but the last byte of the source is read, and the whole source
            // counts as consumed.
            content = FSource.substr(Pos + 1, FSize - Pos - 2); // all but the last byte
            Pos = FSize;
        } else {
            content = FSource.substr(Pos + 1, close - Pos - 1);
            Pos = close + 1;
        }
        std::string bytes;
        bytes.reserve(content.size() / 2 + 1);
        int high = -1;
        for (const char c : content) {
            // White space and any other non-hex byte are skipped. A leftover single digit gets a
            // zero low half, so "<ABC>" gives the bytes AB and C0.
            if (!Is(c, Hex)) {
                continue;
            }
            if (high < 0) {
                high = HexValue(c);
            } else {
                bytes += char(high << 4 | HexValue(c));
                high = -1;
            }
        }
        if (high >= 0) {
            bytes += char(high << 4);
        }
        return Finished(FStructure.NewString(bytes, smHex));
    }

    TPDFObject* ParseName()
    {
        std::size_t end = Pos + 1;
        // A name runs until white space or a delimiter, so "/Type/Page" is two names.
        while (end < FSize && !Is(FSource[end], White | Delimiter)) {
            ++end;
        }
        const std::string_view raw = FSource.substr(Pos + 1, end - Pos - 1);
        Pos = end;
        // Without "#" the raw bytes are handed on directly, with no copy made here.
        if (raw.find('#') == std::string_view::npos) {
            return Finished(FStructure.NewName(raw));
        }
        std::string bytes;
        bytes.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // "#" followed by two hex digits is one byte: "A#20B" gives "A B". A "#" not followed
            // by two hex digits is kept as it stands.
            if (raw[i] == '#' && i + 2 < raw.size() && Is(raw[i + 1], Hex) && Is(raw[i + 2], Hex)) {
                bytes += char(HexValue(raw[i + 1]) << 4 | HexValue(raw[i + 2]));
                i += 2;
            } else {
                bytes += raw[i];
            }
        }
        return Finished(FStructure.NewName(bytes));
    }

    TPDFStructure& FStructure;
    std::string_view FSource;
    std::size_t FSize;
    std::vector<TPDFEntry>& FEntryStack;
    std::vector<TPDFObject*>& FItemStack;
    // Arrays and dictionaries passed over for their depth so far.
    int FSkippedNested = 0;

public:
    std::size_t Pos; // 0-based here; the interface counts from 1
};

TPDFObject* TPDFStructure::Decode(std::string_view Source)
{
    std::int64_t length = 0;
    // The parse starts at the first byte, and the length is discarded.
    return DecodeWithLength(Source, length, 1);
}

TPDFObject* TPDFStructure::DecodeWithLength(std::string_view Source, std::int64_t& ObjectLength,
                                            std::int64_t StartPos)
{
    ObjectLength = 0;
    if (Source.empty()) {
        return NewNull();
    }
    // StartPos counts from 1, and values below 1 count as 1.
    const std::size_t start = std::size_t(std::max<std::int64_t>(StartPos, 1) - 1);
    TPDFObject* result = nullptr;
    try {
        TPDFObjectParser parser(*this, Source, start);
        parser.SkipWhitespace();
        result = parser.Parse(0);
        // The length covers the leading white space as well as the value. When no value is found,
        // it is the white space alone. When a number cannot be converted, it stays 0. The parser's
        // destructor has emptied the stacks before the catch runs.
        ObjectLength = std::int64_t(parser.Pos) - std::int64_t(start);
    } catch (const EUnconvertibleNumber&) {
        result = nullptr;
    }
    return result ? result : NewNull();
}

// ---- String tokens -------------------------------------------------------------------------

bool IsOctal(std::string_view S)
{
    // True for one to three bytes that are all 0 to 7.
    return !S.empty() && S.size() <= 3 &&
           std::all_of(S.begin(), S.end(), [](char c) { return Is(c, Octal); });
}

// Decodes the escapes of a literal string token from a content stream. The first and last bytes
// are taken as the parentheses and dropped without being checked. Unlike the object parser, it
// leaves a bare carriage return in the string as it is and drops a trailing backslash.
std::string TPDFStructure::DecodeString(std::string_view Source) const
{
    if (Source.size() < 2) {
        return {};
    }
    const std::string_view content = Source.substr(1, Source.size() - 2);
    std::string bytes;
    bytes.reserve(content.size());
    for (std::size_t i = 0; i < content.size();) {
        if (content[i] != '\\') {
            bytes += content[i++];
            continue;
        }
        if (i + 1 == content.size()) {
            break; // a trailing backslash is dropped
        }
        const char next = content[i + 1];
        const char* simple = nullptr;
        switch (next) {
        case 'b':
            simple = "\b";
            break;
        case 't':
            simple = "\t";
            break;
        case 'n':
            simple = "\n";
            break;
        case 'f':
            simple = "\f";
            break;
        case 'r':
            simple = "\r";
            break;
        case '(':
            simple = "(";
            break;
        case ')':
            simple = ")";
            break;
        case '\\':
            simple = "\\";
            break;
        default:
            break;
        }
        if (simple) {
            bytes += *simple;
            i += 2;
        } else if (next == '\r') {
            i += 2;
            if (i < content.size() && content[i] == '\n') {
                ++i;
            }
        } else if (next == '\n') {
            i += 2;
        } else {
            // This takes the longest octal prefix of at most three bytes: for "\12x", "12x" fails,
            // then "12" passes, which gives 10, a line feed, and leaves "x" to be read next.
            std::size_t digits = std::min<std::size_t>(3, content.size() - i - 1);
            while (digits > 0 && !IsOctal(content.substr(i + 1, digits))) {
                --digits;
            }
            if (digits > 0) {
                int code = 0;
                for (std::size_t d = 0; d < digits; ++d) {
                    code = code * 8 + (content[i + 1 + d] - '0');
                }
                bytes += char(code & 0xFF);
                i += 1 + digits;
            } else {
                ++i; // the backslash is dropped and the next byte read as usual
            }
        }
    }
    return bytes;
}

std::string SODecodeHex(std::string_view Source)
{
    // Both angle brackets must be present, or the result is empty.
    if (Source.size() < 2 || Source.front() != '<' || Source.back() != '>') {
        return {};
    }
    const std::string_view content = Source.substr(1, Source.size() - 2);
    std::string bytes;
    bytes.reserve(content.size() / 2 + 1);
    int high = -1;
    const auto value = [](char c) { return Is(c, Hex) ? HexValue(c) : -1; };
    for (const char c : content) {
        // Every letter or digit fills a digit slot, and all other bytes are skipped. Unlike the
        // object parser's hex strings, a letter past F is not skipped, so it shifts the pairing.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !Is(c, Digit)) {
            continue;
        }
        // A pair holding a letter past F gives 0.
        const int digit = value(c);
        if (high == -1) {
            // -2 marks a pair whose high digit was not hex. For example, "<G4>" gives a zero byte,
            // and so does "<4G>".
            high = digit < 0 ? -2 : digit;
        } else {
            bytes += char(high < 0 || digit < 0 ? 0 : high << 4 | digit);
            high = -1;
        }
    }
    if (high != -1) {
        // A leftover single digit gets a zero low half: "<7>" gives 0x70.
        bytes += char(high < 0 ? 0 : high << 4);
    }
    return bytes;
}

std::string TPDFStructure::DecodeHex(std::string_view Source) const
{
    return SODecodeHex(Source);
}

// Rewrites object text with one token per line. A run of white space becomes one line feed. "<<",
// ">>" and every other delimiter except "/" stand on a line of their own, a "/" starts a new line,
// and literal strings are copied whole. For example, "<</A 1>>" becomes "<<", "/A", "1" and ">>"
// on four lines, each ending in a line feed.
std::string TPDFStructure::KillWhitespace(std::string_view OrigS) const
{
    std::string text;
    text.reserve(OrigS.size());
    int dictionaryDepth = 0;
    const auto newLine = [&text] {
        // This never adds a line feed at the very start of the output, nor a second one in a row.
        if (!text.empty() && text.back() != '\n') {
            text += '\n';
        }
    };
    for (std::size_t i = 0; i < OrigS.size();) {
        const char c = OrigS[i];
        if (Is(c, White)) {
            while (i < OrigS.size() && Is(OrigS[i], White)) {
                ++i;
            }
            newLine();
        } else if (c == '%' && dictionaryDepth > 0 && (text.empty() || text.back() == '\n')) {
            while (i < OrigS.size() && OrigS[i] != '\n' && OrigS[i] != '\r') {
                ++i;
            }
        } else if (c == '(') {
            newLine();
            int depth = 0;
            const std::size_t start = i;
            for (; i < OrigS.size(); ++i) {
                if (OrigS[i] == '\\') {
                    ++i;
                } else if (OrigS[i] == '(') {
                    ++depth;
                } else if (OrigS[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            // An unterminated string is copied up to the end of the text.
            text.append(OrigS.substr(start, std::min(i, OrigS.size()) - start));
        } else if (dictionaryDepth == 0 && OrigS.compare(i, 6, "stream") == 0) {
            // Outside a dictionary, the keyword "stream" and everything after it are copied
            // unchanged, so stream data is never rewritten.
            text.append(OrigS.substr(i));
            break;
        } else {
            if (OrigS.compare(i, 2, "<<") == 0 || OrigS.compare(i, 2, ">>") == 0) {
                newLine();
                // A ">>" with no open dictionary leaves the depth at 0.
                dictionaryDepth += c == '<' ? 1 : (dictionaryDepth > 0 ? -1 : 0);
                text.append(OrigS.substr(i, 2));
                i += 2;
                newLine();
                continue;
            }
            if (Is(c, Delimiter) && c != '/') {
                newLine();
                text += c;
                ++i;
                newLine();
                continue;
            }
            if (c == '/') {
                newLine();
            }
            text += c;
            ++i;
        }
    }
    return text;
}
