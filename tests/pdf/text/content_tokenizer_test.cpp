/*
 * Tests TPDFContentTokenizer. NextToken cuts content into tokens and returns an empty string at
 * the end. Damaged marks content that does not parse. The operand stack, fed by AddOperand and
 * read by the Pop methods, Operand and CollectArray, holds what operators take. Cases cover
 * delimiters, nested strings and dictionaries, comments, unclosed constructs, and bounds on work
 * and stack size for very long input.
 */
#include "pdf/text/ContentTokenizer.h"

#include "pdf/reader/ReaderLimits.h"

#include <gtest/gtest.h>

namespace {

// The empty string is the only end signal, so the loop collects tokens until NextToken returns
// one.
std::vector<std::string> Tokens(const std::string& Content)
{
    TPDFContentTokenizer t(Content);
    std::vector<std::string> result;
    for (std::string token = t.NextToken(); !token.empty(); token = t.NextToken()) {
        result.push_back(token);
    }
    return result;
}

using TList = std::vector<std::string>;

TEST(ContentTokenizer, CutsTokens)
{
    struct TCase
    {
        std::string Content;
        TList Expected;
        const char* Why;
    };
    // Worked edges: "(abc" loses only its opening byte and gives "abc". "<<03C4>" drops one '<'
    // and gives the hex string "<03C4>". A '(' right after "ab" at the end gives nothing, while
    // after a space it becomes its own one-byte token.
    const TCase cases[] = {
        {"BT/F1 12 Tf(Hello)Tj ET", {"BT", "/F1", "12", "Tf", "(Hello)", "Tj", "ET"}, "basic"},
        {"(a(b)c)Tj", {"(a(b)c)", "Tj"}, "nested parentheses"},
        {"(a\\)b)Tj", {"(a\\)b)", "Tj"}, "escaped parenthesis"},
        {"(a\\\\)Tj", {"(a\\\\)", "Tj"}, "escaped backslash ends before the parenthesis"},
        {"<48656C6C6F>Tj", {"<48656C6C6F>", "Tj"}, "hex string"},
        {"<</MCID 0>>BDC", {"<</MCID 0>>", "BDC"}, "dictionary"},
        {"/F1/F2", {"/F1", "/F2"}, "names end at a slash"},
        {"/F1[ x", {"/F1", "[", "x"}, "a bracket ends a name"},
        {"0cm", {"0cm"}, "digits and letters are one token"},
        {"% q\nQ%x\rq", {"Q", "q"}, "a comment runs to the end of its line"},
        {"ET", {"ET"}, "last token without a byte after it"},
        {"Q", {"Q"}, "a single byte"},
        {"ab(", {"ab"}, "a delimiter ending the content after a token gives nothing"},
        {"ab (", {"ab", "("}, "after a space it is a token of one byte"},
        {"(abc", {"abc"}, "a string that does not close loses its opening byte only"},
        {"<<abc", {"abc"}, "so do a dictionary without keys and an open hex string"},
        {"<<03C4>Tj", {"<03C4>", "Tj"}, "a hex string whose first digit became <"},
        {"<</A<FEFF>>>BDC", {"<</A<FEFF>>>", "BDC"}, "a hex string ends before >>"},
        {"<</A<</B(>>)>> >>BDC", {"<</A<</B(>>)>> >>", "BDC"}, "dictionaries and strings in it"},
        {"Q)1 g", {"Q", ")", "1", "g"}, "a closing byte that closes nothing"},
        {"[(a)-20(b)]TJ", {"[", "(a)", "-20", "(b)", "]", "TJ"}, "array items"},
        {"  \r\n\t\f", {}, "white space only"},
        {"a'b '(x)", {"a'b", "'", "(x)"}, "a quote is a token only where a token starts"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Tokens(c.Content), c.Expected) << c.Why;
    }
}

// Damage is what does not parse; what follows it is read on.
TEST(ContentTokenizer, SaysWhereTheContentIsDamaged)
{
    struct TCase
    {
        std::string Content;
        bool Damaged;
    };
    const TCase cases[] = {
        {"BT/F1 12 Tf(a(b)\\))Tj<00 4F>Tj ET", false},
        {"/P<</MCID 0>>BDC EMC % (comment\n", false},
        {"<00G1>Tj", true},
        {"(abc", true},
        {"<abc", true},
        {"<</A 1", true},
        {"<<03>Tj", true},
        {"Q)", true},
        {"1 0 0 1 0 0 cm>", true},
        {"ab)", true},
        {"ab(", true},
    };
    for (const TCase& c : cases) {
        TPDFContentTokenizer t(c.Content);
        while (!t.NextToken().empty()) {
        }
        // Damaged is read only after every token has been taken, because damage can lie at the
        // end, as with "ab(".
        EXPECT_EQ(t.Damaged, c.Damaged) << c.Content;
    }
}

TEST(ContentTokenizer, UnclosedStringsStayLinear)
{
    for (const char open : {'(', '<'}) {
        // 4 MiB of one opening byte followed by " Q": past the internal bound, the open token runs
        // to the end, so the loop yields at most two tokens and finishes in linear time.
        TPDFContentTokenizer t(std::string(4 << 20, open) + " Q");
        int tokens = 0;
        while (!t.NextToken().empty()) {
            ++tokens;
        }
        EXPECT_TRUE(t.Damaged);
        EXPECT_LE(tokens, 2) << "past the bound the last one runs to the end";
    }
}

TEST(ContentTokenizer, OperandsPopFromTheTop)
{
    TPDFContentTokenizer t;
    // Pushed in this order and popped from the top. "--3" gives -3, "+5" gives 0, and "1e3" gives
    // 1 because the exponent is not read. The empty string is not pushed.
    for (const char* operand : {"/F1", "12.5", "1e3", "+5", "--3", ""}) {
        t.AddOperand(operand);
    }
    EXPECT_EQ(t.OperandCount(), 5) << "an empty token is not pushed";
    EXPECT_EQ(t.PopDouble(), -3) << "any number of minus signs";
    EXPECT_EQ(t.PopDouble(), 0) << "no plus sign";
    EXPECT_EQ(t.PopDouble(), 1) << "no exponent";
    EXPECT_EQ(t.PopDouble(), 12.5);
    EXPECT_EQ(t.PopString(), "/F1");
    // Popping an empty stack gives 0 or "" and does not fail.
    EXPECT_EQ(t.PopDouble(), 0) << "empty stack";
    EXPECT_EQ(t.PopString(), "");
}

TEST(ContentTokenizer, ArrayCollection)
{
    // CollectArray starts after a '[' that has already been read. It pushes items up to the
    // closing ']' and consumes it. Operand(0) is the last item, "(b)".
    TPDFContentTokenizer t("(a)-20(b)]TJ []TJ [[1]] x");
    t.CollectArray();
    EXPECT_EQ(t.ArrayCount, 3);
    EXPECT_EQ(*t.Operand(0), "(b)");
    EXPECT_EQ(*t.Operand(2), "(a)");
    EXPECT_EQ(t.NextToken(), "TJ");
    EXPECT_EQ(t.NextToken(), "[");
    t.CollectArray();
    EXPECT_EQ(t.ArrayCount, 0);
    EXPECT_EQ(t.NextToken(), "TJ");
    EXPECT_EQ(t.NextToken(), "[");
    t.CollectArray();
    // In "[[1]]" the inner '[' and the 1 are items, the first ']' ends the array, and the outer
    // ']' remains as the next token.
    EXPECT_EQ(t.ArrayCount, 2) << "a nested [ is an item and the first ] closes";
    EXPECT_EQ(t.NextToken(), "]");
}

TEST(ContentTokenizer, StackGrowsAndStaysBounded)
{
    TPDFContentTokenizer t;
    for (int i = 0; i < 150; ++i) {
        t.AddOperand(std::to_string(i));
    }
    EXPECT_EQ(t.OperandCount(), 150);
    // Operand counts from the top, so index 149 is the oldest, "0".
    EXPECT_EQ(*t.Operand(149), "0");

    for (int i = 0; i < 3 * ReaderLimits::MaxOperands; ++i) {
        t.AddOperand(std::to_string(i));
    }
    EXPECT_LE(t.OperandCount(), ReaderLimits::MaxOperands);
    // Past MaxOperands the oldest entries are dropped, so the top is still the last value pushed.
    EXPECT_EQ(t.PopDouble(), 3 * ReaderLimits::MaxOperands - 1) << "the newest stay";
}

} // namespace
