/*
 * Checks the object parser of TPDFStructure. Decode and DecodeWithLength turn PDF source text into
 * objects owned by the structure, and Output prints them back, so most checks compare printed text
 * and the number of bytes consumed. The cases cover numbers, names, references, hexadecimal and
 * literal strings, dictionaries and arrays. They also cover the nesting bound of
 * ReaderLimits::MaxNesting and very large inputs. The last test covers the content-stream helpers
 * DecodeString, DecodeHex, IsOctal and KillWhitespace, whose string rules differ from those of
 * Decode.
 */
#include "pdf/reader/PDFObjects.h"

#include "pdf/reader/ReaderLimits.h"

#include <gtest/gtest.h>

namespace {

// Output is the printed text of the parsed object, and Length is the byte count the parser reports
// consumed.
struct TParsed
{
    std::string Output;
    std::int64_t Length;
};

// Each call gets a fresh structure and starts at byte 1, the first byte. In every case below, even
// unreadable input yields an object that prints as null, and the -1 is overwritten (with 0 on
// failure).
TParsed Parse(std::string_view Source)
{
    TPDFStructure s;
    std::int64_t length = -1;
    TPDFObject* object = s.DecodeWithLength(Source, length, 1);
    return {object->Output(), length};
}

} // namespace

TEST(PDFObjectParser, ValuesParseAndPrintBack)
{
    struct TCase
    {
        // Length counts from the start position, leading blanks and comments included: "
        // <</Length 12>>stream" is 2 blanks plus 14 bytes = 16.
        std::string Source;
        std::string Output;
        std::int64_t Length;
        const char* Why;
    };
    // Worked cases: "[9999999999 0 R]" keeps the low 32 bits, 9999999999 - 2*4294967296 =
    // 1410065407. In "/A#2" the '#' stays a plain byte that Output escapes as #23. "<41" drops its
    // last byte, leaving the single digit 4, which pads to 40. "<<>" is too short for a dictionary
    // and is read as a hexadecimal string.
    const TCase cases[] = {
        {"  <</Length 12>>stream", "<<\n/Length 12\n>>\n", 16, "length takes leading blanks"},
        {"[1 2 3", "[ 1 2 3 ]", 6, "unterminated array keeps its items"},
        {"[1 +2 3]", "[ 1 ]", 3, "'+' ends the array, Pos stays on it"},
        {"<</A 1 /B>>", "<<\n/A 1\n>>\n", 11, "a key without value ends the dictionary"},
        {"<</A 1 /A 2>>", "<<\n/A 2\n>>\n", 13, "a repeated key replaces the value"},
        {"<</A 1 2 3>>", "<<\n/A 1\n>>\n", 12, "a key that is no name ends it"},
        {"<</Type/Page/Count 3>>", "<<\n/Type /Page\n/Count 3\n>>\n", 22, "no blanks needed"},
        {"% comment\n12 0 R", "12 0 R", 16, "comments are white space"},
        {"12 0", "12", 2, "two numbers without R"},
        {"12 0 obj", "12", 2, "the parser knows no obj"},
        {"1.5 0 R", "1.5", 3, "a point: never a reference"},
        {"12 0.7 R", "12 0 R", 8, "generations are truncated"},
        {"+5", "null", 0, "no plus sign"},
        {"R", "null", 0, "a keyword is no value"},
        {"[", "null", 0, "a bracket as the last byte"},
        {"truex", "null", 0, "true must stand alone"},
        {"true]", "true", 4, ""},
        {"true", "true", 4, "at the end of the source"},
        {"false ", "false", 5, ""},
        {"null", "null", 4, ""},
        {"-.5", "-0.5", 3, ""},
        {"5.", "5", 2, ""},
        {".5", "0.5", 2, ""},
        {"1E3", "1000", 3, "upper-case exponent"},
        {"2.5E-2", "0.025", 6, "exponent with a sign"},
        {"123456789", "123456789", 9, "nine digits are read as a real"},
        {"-", "0", 1, "a lone minus"},
        {"/A#20B", "/A#20B", 6, ""},
        {"/A#2", "/A#232", 4, "'#' without two hex digits stays"},
        {"/#2323", "/#2323", 6, "decoding continues after the byte"},
        {"/Name}", "/Name", 5, "a delimiter ends a name"},
        {"<61 62 6>", "<616260>", 9, "odd digit count padded"},
        {"<41", "<40>", 3, "unterminated: all but the last byte"},
        {"<4x1>", "<41>", 5, "non-hex bytes are skipped"},
        {"<<>", "<>", 3, "too short for a dictionary: a hexadecimal string"},
        {"<<>>", "<<\n>>\n", 4, ""},
        {"[1 0 R 2 0 R 3 0 R]", "[ 1 0 R 2 0 R 3 0 R ]", 19, "references reserved at once"},
        {"[99999999999999999999 0 R]", "null", 0, "an unconvertible reference number"},
        {"[9999999999 0 R]", "[ 1410065407 0 R ]", 16, "low 32 bits of the number"},
    };
    for (const auto& c : cases) {
        const TParsed parsed = Parse(c.Source);
        EXPECT_EQ(parsed.Output, c.Output) << c.Source << ": " << c.Why;
        EXPECT_EQ(parsed.Length, c.Length) << c.Source << ": " << c.Why;
    }
}

// Octal escapes take at most three digits, so "\0053" is byte 5 followed by '3'. "\777" keeps the
// low byte, 511 & 0xFF = 0xFF. An unknown escape such as \q drops the backslash. A backslash
// before a line end joins the lines. A bare CR or CR LF becomes LF, and balanced parentheses need
// no escape.
TEST(PDFObjectParser, LiteralStringEscapes)
{
    struct TCase
    {
        std::string Source;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"(a\\)b)", "a)b"},
        {"(a\\\\)", "a\\"},
        {"(x\\101y)", "xAy"},
        {"(\\0053)", std::string("\x05"
                                 "3")},
        {"(\\777)", "\xFF"},
        {"(a\\qb)", "aqb"},
        {"(line1\\\r\nline2)", "line1line2"},
        {"(a\\\nb)", "ab"},
        {"(a\r\nb)", "a\nb"},
        {"(a\rb)", "a\nb"},
        {"(\\n\\r\\t\\b\\f)", "\n\r\t\b\f"},
        {"(a(b)c)", "a(b)c"},
        {"()", ""},
    };
    for (const auto& c : cases) {
        TPDFStructure s;
        auto* string = PDFCast<TPDFString>(s.Decode(c.Source));
        ASSERT_NE(string, nullptr) << c.Source;
        EXPECT_EQ(string->AsString(), c.Bytes) << c.Source;
        EXPECT_EQ(string->StringMode, smLiteral);
    }
    // Without a closing parenthesis there is no string, only null.
    EXPECT_EQ(Parse("(abc").Output, "null") << "unterminated literal string";
    // The source is (abc\) followed by nothing: the backslash before the final parenthesis does
    // not escape it, so the string ends there as abc plus a backslash, which Output escapes.
    EXPECT_EQ(Parse("(abc\\)").Output, "(abc\\\\)") << "an escape on the last byte does not count";
}

// Every object created by parsing belongs to the structure and starts unchanged. Entry and item
// indices count from 0, so Kids is entry 1 and "4 0 R" is item 1.
TEST(PDFObjectParser, ParsedObjectsAreOwnedAndUnchanged)
{
    TPDFStructure s;
    auto* dict = PDFCast<TPDFDictionary>(
        s.Decode("<</Type /Page /Kids [3 0 R 4 0 R] /Count 2 /S (x) /H <00>>>"));
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->GetCount(), 5);
    EXPECT_EQ(dict->GetEntry(1).Key->Name(), "Kids");
    EXPECT_FALSE(dict->GetHasChanged());
    auto* kids = PDFCast<TPDFArray>(dict->FindValueByKeyName("Kids"));
    ASSERT_NE(kids, nullptr);
    EXPECT_EQ(kids->GetCount(), 2);
    EXPECT_EQ(PDFCast<TPDFIndRef>(kids->GetItem(1))->ObjNum, 4);
    EXPECT_FALSE(dict->GetEntry(0).Key->IsCommon()) << "parsed names are not shared";
    for (int i = 0; i < s.ObjectCount(); ++i) {
        EXPECT_FALSE(s.GetObject(i)->GetHasChanged()) << i;
        EXPECT_EQ(s.GetObject(i)->Owner(), &s);
    }
    // An empty source gives null.
    EXPECT_EQ(s.Decode("")->Output(), "null");

    // Text printed by Output parses back to the same text.
    const std::string text = dict->Output();
    EXPECT_EQ(s.Decode(text)->Output(), text);

    std::int64_t length = 0;
    // Start 9 counts from 1 and is the '<' after "1 0 obj ". Length 8 covers "<</A 1>>" only, and
    // " endobj" is left unread.
    TPDFObject* second = s.DecodeWithLength("1 0 obj <</A 1>> endobj", length, 9);
    EXPECT_EQ(second->Output(), "<<\n/A 1\n>>\n");
    EXPECT_EQ(length, 8);
}

// depthOf counts bracket depth in printed text, which here holds only brackets. The parser keeps
// MaxNesting levels and reads the one beyond as null. Fifty thousand unclosed brackets or
// dictionaries must come back without exhausting the stack.
TEST(PDFObjectParser, NestingIsBoundedAndDeepInputNeverOverflows)
{
    const int limit = ReaderLimits::MaxNesting;
    const auto depthOf = [](const std::string& text) {
        int depth = 0;
        int deepest = 0;
        for (const char c : text) {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            deepest = std::max(deepest, depth);
        }
        return deepest;
    };
    EXPECT_EQ(depthOf(Parse(std::string(limit, '[') + "]").Output), limit);
    EXPECT_EQ(depthOf(Parse(std::string(limit + 1, '[') + "]").Output), limit)
        << "the level past the bound is unreadable";
    EXPECT_EQ(depthOf(Parse(std::string(50000, '[')).Output), limit);
    std::string dicts;
    for (int i = 0; i < 50000; ++i) {
        dicts += "<</A ";
    }
    EXPECT_EQ(Parse(dicts).Output.substr(0, 8), "<<\n/A <<");

    // What is nested too deep is passed over whole, strings and comments holding brackets
    // included, and read as null: the entries after it are still read, and every container
    // around it says that it lost something (a page whose resources lost a font says so).
    TPDFStructure s;
    // The skipped value holds ']' inside a literal string, a hex string and a comment. The skipper
    // must step over these, or it would end early and misread /F1.
    const std::string deep =
        std::string(limit, '[') + "(]]) <]> % ]]\n<</A [1]>>" + std::string(limit, ']');
    auto* resources = PDFCast<TPDFDictionary>(
        s.Decode("<< /Font << /Nest " + deep + " /F1 5 0 R >> /XObject << >> >>"));
    ASSERT_NE(resources, nullptr);
    auto* fonts = PDFCast<TPDFDictionary>(resources->FindValueByKeyName("Font"));
    ASSERT_NE(fonts, nullptr);
    EXPECT_NE(PDFCast<TPDFIndRef>(fonts->FindValueByKeyName("F1")), nullptr);
    EXPECT_NE(resources->FindValueByKeyName("XObject"), nullptr);
    // The flag reaches every container around the lost value, resources as well as fonts, but not
    // the sibling XObject dictionary.
    EXPECT_TRUE(resources->HoldsNestingTooDeep());
    EXPECT_TRUE(fonts->HoldsNestingTooDeep());
    EXPECT_FALSE(
        PDFCast<TPDFDictionary>(resources->FindValueByKeyName("XObject"))->HoldsNestingTooDeep());
    // Exactly MaxNesting levels at top level are read in full and not flagged.
    EXPECT_FALSE(
        s.Decode(std::string(limit, '[') + std::string(limit, ']'))->HoldsNestingTooDeep());
}

// Each of the 50000 keys appears twice, so K7 first gets 7 and then 50007. The later value
// replaces the earlier one but keeps its first position, so the count stays 50000 and K7 stays at
// index 7.
TEST(PDFObjectParser, HugeDictionariesAndReferenceArraysStayLinear)
{
    std::string dict = "<<";
    for (int i = 0; i < 100000; ++i) {
        dict += "/K" + std::to_string(i % 50000) + " " + std::to_string(i) + " ";
    }
    dict += ">>";
    TPDFStructure s;
    auto* parsed = PDFCast<TPDFDictionary>(s.Decode(dict));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->GetCount(), 50000);
    EXPECT_EQ(parsed->IntValue("K7", 0), 50007) << "the last value of a repeated key";
    EXPECT_EQ(parsed->FindIndexByKeyName("K7"), 7) << "in its first place";

    // An unterminated array of references followed by a flood of 'R' bytes.
    const std::string refs = "[1 0 R" + std::string(1 << 20, 'R');
    EXPECT_EQ(Parse(refs).Output, "[ 1 0 R ]");
}

// DecodeString keeps CR LF as it stands and reads "\8" as '8'. It reads "\1234" as octal 123 ('S')
// followed by '4', and drops a backslash standing before the last ')'.
TEST(PDFObjectParser, ContentStreamStringTokens)
{
    TPDFStructure s;
    struct TCase
    {
        std::string Source;
        std::string Bytes;
    };
    const TCase strings[] = {
        {"(\\12\\01x)", "\x0A\x01x"},
        {"(a\\8)", "a8"},
        {"(a\\\r\nb)", "ab"},
        {"(a\r\nb)", "a\r\nb"},
        {"(\\(\\)\\\\)", "()\\"},
        {"(\\1234)", "S4"},
        {"(ab\\)", "ab"},
        {"(", ""},
    };
    for (const auto& c : strings) {
        EXPECT_EQ(s.DecodeString(c.Source), c.Bytes) << c.Source;
    }
    // DecodeHex pads an odd final digit, so "<4>" is 0x40. It returns a single zero byte for
    // "<4G>" and nothing without an opening '<'.
    const TCase hex[] = {
        {"<48 65 6c>", "Hel"},          {"<4>", "\x40"}, {"<>", ""},
        {"<4G>", std::string(1, '\0')}, {"41>", ""},     {"<", ""},
    };
    for (const auto& c : hex) {
        EXPECT_EQ(s.DecodeHex(c.Source), c.Bytes) << c.Source;
    }
    // IsOctal holds for "777" but not for a non-octal digit or four digits.
    EXPECT_TRUE(IsOctal("777"));
    EXPECT_FALSE(IsOctal("8"));
    EXPECT_FALSE(IsOctal("1234"));
    // KillWhitespace puts each token on its own line and keeps the blanks inside a string.
    // Everything after "stream" and its line end is left as it stands.
    EXPECT_EQ(s.KillWhitespace("  <</A  1/B(x  y)>>\nstream\n  raw"),
              "<<\n/A\n1\n/B\n(x  y)\n>>\nstream\n  raw");
}
