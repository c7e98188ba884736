/*
 * Tests keyword matching. Match normalises a text and each item of a comma-separated, optionally
 * quoted keyword list (upper-casing under the current locale, dropping spaces and most signs) and
 * compares them exactly, at the start or anywhere, with Extra as one more keyword. MatchList
 * returns the index of the first line that matches, passing over lines already in an exclusion
 * list or hit by a negative list, and appends the line it found to that exclusion list. Later
 * tests check that parsed lists which are kept answer as their current text and locale say, that
 * the shortcut normalisation agrees with the general one, and that the small text helpers and the
 * hash give fixed results.
 */
#include "model/MatchHelper.h"
#include "model/TextAndNumberHelpers.h"
#include "model/internal/MatchText.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

// One row of the match table, shared by MatchTable and KeptListsAnswerAsTheirText, so a list given
// as text and the same list held as TKeywords must give the same answer.
struct TMatchCase
{
    const char16_t* Text;
    const char16_t* List;
    bool Exact;
    bool Start;
    // Extra is upper-cased but keeps its spaces, so "NET AMT" cannot match the spaceless text
    // "NetAmt" in the last row.
    const char16_t* Extra;
    bool Expected;
    // Why is printed when a row fails, since rows carry no other name.
    const char* Why;
};

// In exact mode the Start flag has no effect, an empty item matches only a text that normalises to
// nothing, and only U+0020 is dropped from the text, so a tab stays and blocks the match.
const TMatchCase MatchCases[] = {
    {u"Balance ($)", u"\"BALANCE\"", true, false, u"", true,
     "brackets, dollar and space go before the exact comparison"},
    {u"Opening balance", u"\"BALANCE\"", false, true, u"", false, "keyword is not at the start"},
    {u"Opening balance", u"\"BALANCE\"", false, false, u"", true, "keyword anywhere"},
    {u"Card No. 1234", u"\"CARDNO\"", false, true, u"", true,
     "full stop and space vanish from the text"},
    {u"E-PAYMENT", u"\"E-PAYMENT\"", true, false, u"", true,
     "the list's item loses its hyphen as the text does"},
    {u"Type d'op\u00e9ration", u"\"TYPE D'OP\u00c9RATION\"", true, false, u"", true,
     "an apostrophe goes from the text and the item alike, beyond ASCII too"},
    {u"Cheque #", u"\"#\"", false, false, u"", false,
     "an item of signs alone stays as written and matches no text"},
    {u"x", u"\"A\",\"B\"", false, false, u"x", true, "extra value is one more keyword"},
    {u"x", u"\"A\",\"B\"", false, false, u"", false, "no keyword fits"},
    {u"Post-Date:", u"\"POST DATE\"", true, false, u"", true,
     "spaces in the list carry no meaning"},
    {u"Post Date", u"\"P.O.S.T. DATE\"", true, false, u"", true, "full stops in the list go too"},
    {u"Payment s", u"\"PAYMENTS\"", false, false, u"", false,
     "'payment s' becomes PAYMENT_S, not PAYMENTS"},
    {u"payment s", u"\"PAYMENT_S\"", true, false, u"", true, "the underscore form is matchable"},
    {u"", u"\"A\",\"\"", true, false, u"", true, "empty item matches an empty text exactly"},
    {u"::", u"\"\"", true, false, u"", true, "a text of signs normalises to nothing"},
    {u"abc", u"\"\",\"X\"", false, false, u"", false, "empty item never matches loosely"},
    {u"abc", u"", false, false, u"", false, "empty list"},
    {u"", u"\"A\"", false, false, u"", false, "empty text"},
    {u"Total amount", u"AMOUNT,TOTAL", false, true, u"", true, "items need no quotes"},
    {u"TOTALAMOUNT", u"AMOUNT", true, true, u"", false, "exact mode ignores the start flag"},
    {u"Amount", u"AMOUNT", true, true, u"", true, "exact mode with both flags"},
    {u"say \"hi\"", u"\"SAY\"\"HI\"\"\"", true, false, u"", true,
     "doubled quote inside a quoted item stands for one"},
    {u"montant d\u00fb", u"\"MONTANT D\u00DB\"", true, false, u"", true,
     "upper-casing is locale-aware beyond ASCII"},
    {u"A\tB", u"\"A B\"", true, false, u"", false, "only U+0020 is removed from the text"},
    {u"Debit", u"\"CREDIT\"", false, false, u"DEBIT", true, "extra value upper-cased"},
    {u"Net Amt", u"\"NET\"", false, false, u"NET AMT", true,
     "first item already succeeds before the extra value"},
    {u"NetAmt", u"\"X\"", false, false, u"NET AMT", false,
     "extra value keeps its space and cannot match the spaceless text"},
};

TEST(MatchHelper, MatchTable)
{
    for (const TMatchCase& c : MatchCases) {
        EXPECT_EQ(TMatchHelper::Match(c.Text, c.List, c.Exact, c.Start, c.Extra), c.Expected)
            << c.Why;
    }
}

// The lines are "DATE#1", "AMOUNT", "DATE#2". The first call finds index 0 and records "DATE#1".
// The second skips that line and finds 2. The third finds nothing, returns -1 and adds nothing.
TEST(MatchHelper, MatchListUsesEachNumberedCopyOnce)
{
    const TStringList lines{u"DATE#1", u"AMOUNT", u"DATE#2"};
    TStringList exclude;
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"DATE\"", false, false, u"", &exclude), 0);
    ASSERT_EQ(exclude.Count(), 1);
    EXPECT_EQ(exclude[0], u"DATE#1");
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"DATE\"", false, false, u"", &exclude), 2);
    ASSERT_EQ(exclude.Count(), 2);
    EXPECT_EQ(exclude[1], u"DATE#2");
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"DATE\"", false, false, u"", &exclude), -1);
    EXPECT_EQ(exclude.Count(), 2) << "nothing matched, nothing added";
}

// The trailing arguments are the negative list (empty), its start flag and the dry-run flag; with
// dry run set, the index is still returned but the exclusion list is not touched.
TEST(MatchHelper, MatchListDryRunLeavesExclusionsAlone)
{
    const TStringList lines{u"DATE#1", u"AMOUNT", u"DATE#2"};
    TStringList exclude;
    EXPECT_EQ(
        TMatchHelper::MatchList(lines, u"\"DATE\"", false, false, u"", &exclude, u"", false, true),
        0);
    EXPECT_EQ(exclude.Count(), 0);
}

// A "#" suffix is taken as a copy number only when digits follow it. Otherwise the "#" is dropped
// like any sign and the whole line is compared.
TEST(MatchHelper, MatchListSuffixMustBeANumber)
{
    // 'NO#ABC' is compared whole and normalises to NOABC.
    const TStringList lines{u"NO#ABC"};
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"NO\"", true, false, u""), -1);
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"NOABC\"", true, false, u""), 0);
    const TStringList numbered{u"no#7"};
    EXPECT_EQ(TMatchHelper::MatchList(numbered, u"\"NO\"", true, false, u""), 0)
        << "a numbered copy is matched without its suffix";
}

TEST(MatchHelper, MatchListNegativeAndExclusions)
{
    const TStringList lines{u"Closing balance", u"Balance", u"balance forward"};
    EXPECT_EQ(
        TMatchHelper::MatchList(lines, u"\"BALANCE\"", false, false, u"", nullptr, u"\"CLOSING\""),
        1)
        << "negative list passes over the first line";
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"BALANCE\"", false, false, u"", nullptr,
                                      u"\"BALANCE\"", true),
              0)
        << "negative match at the start spares 'Closing balance'";

    // The lower-case entry still keeps "Closing balance" out. The found line "Balance" is then
    // added, and Contains finds it under a different case.
    TStringList exclude{u"closing balance"};
    EXPECT_EQ(TMatchHelper::MatchList(lines, u"\"BALANCE\"", false, false, u"", &exclude), 1)
        << "exclusion look-up ignores case";
    EXPECT_TRUE(exclude.Contains(u"BALANCE"));
}

// An empty line list gives -1 and leaves the exclusion list empty.
TEST(MatchHelper, MatchListEmptyList)
{
    TStringList exclude;
    EXPECT_EQ(TMatchHelper::MatchList(TStringList(), u"\"DATE\"", false, false, u"", &exclude), -1);
    EXPECT_EQ(exclude.Count(), 0);
}

// A run of 200000 letters as text and as a list item; the start match on "AAA" succeeds, "B" is
// found nowhere, and the long item is not equal to "A". No time limit is asserted, only that
// answers come back.
TEST(MatchHelper, LongTextsStayCheap)
{
    // Hostile page text: one very long run must still be answered.
    const String text(200000, u'A');
    EXPECT_TRUE(TMatchHelper::Match(text, u"\"AAA\",\"B\"", false, true));
    EXPECT_FALSE(TMatchHelper::Match(text, u"\"B\"", false, false));
    EXPECT_FALSE(TMatchHelper::Match(u"A", text, true, false));
}

// Twelve lists in turn, twice over, are more than are kept parsed, so kept parses are dropped and
// rebuilt. "key3" must match list KEY3 and "key4" must not, which would fail if a kept parse
// answered for the wrong list.
TEST(MatchHelper, ManyListsInTurnKeepTheirOwnItems)
{
    // More lists than are kept parsed, asked in turn twice.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 12; ++i) {
            const String list = u"\"KEY" + IntToStr(i) + u"\"";
            EXPECT_TRUE(TMatchHelper::Match(u"key" + IntToStr(i), list, true)) << i;
            EXPECT_FALSE(TMatchHelper::Match(u"key" + IntToStr(i + 1), list, true)) << i;
        }
    }
}

// The list text "AAA" with its quotes has the middle A at index 2, so the edit gives "ABA". "aaa"
// must then fail and "aba" succeed, although the address and length of the list are unchanged.
TEST(MatchHelper, ListChangedInPlaceIsReadAnew)
{
    // Same address, same length, other text: the kept parse must not answer for it.
    String list = u"\"AAA\"";
    EXPECT_TRUE(TMatchHelper::Match(u"aaa", list, true));
    list[2] = u'B';
    EXPECT_FALSE(TMatchHelper::Match(u"aaa", list, true));
    EXPECT_TRUE(TMatchHelper::Match(u"aba", list, true));
}

// By default "diş" upper-cases to DIŞ and matches either way round. Under tr_TR, i upper-cases to
// İ, so a lower-case side becomes DİŞ and no longer equals DIŞ, while two lower-case sides still
// agree. Restoring the saved settings brings the first answer back.
TEST(MatchHelper, LocaleChangeUpperCasesAnew)
{
    // Turkish upper-cases i to a dotted capital; both the text and the list follow the locale
    // of the call, not the one they were first normalised under.
    const TFormatSettings saved = FormatSettings();
    const String list = u"\"di\u015F\"";
    EXPECT_TRUE(TMatchHelper::Match(u"DI\u015E", list, true));
    EXPECT_TRUE(TMatchHelper::Match(u"di\u015F", u"\"DI\u015E\"", true));
    FormatSettings().LocaleName = u"tr_TR";
    EXPECT_FALSE(TMatchHelper::Match(u"DI\u015E", list, true));
    EXPECT_FALSE(TMatchHelper::Match(u"di\u015F", u"\"DI\u015E\"", true));
    EXPECT_TRUE(TMatchHelper::Match(u"di\u015F", list, true));
    FormatSettings() = saved;
    EXPECT_TRUE(TMatchHelper::Match(u"DI\u015E", list, true));
}

// A TKeywords built before the locale changes still parses under the locale of each call, so the
// Turkish result differs and the old one returns after restoring.
TEST(MatchHelper, KeptListsAnswerAsTheirText)
{
    for (const TMatchCase& c : MatchCases) {
        const TKeywords list(c.List);
        EXPECT_EQ(TMatchHelper::Match(c.Text, list, c.Exact, c.Start, c.Extra), c.Expected)
            << c.Why;
    }
    // Parsed under the locale of the call, like a list given as text.
    const TFormatSettings saved = FormatSettings();
    const TKeywords list(u"\"di\u015F\"");
    EXPECT_TRUE(TMatchHelper::Match(u"DI\u015E", list, true));
    FormatSettings().LocaleName = u"tr_TR";
    EXPECT_FALSE(TMatchHelper::Match(u"DI\u015E", list, true));
    FormatSettings() = saved;
    EXPECT_TRUE(TMatchHelper::Match(u"DI\u015E", list, true));
}

TEST(MatchHelper, TextsNormaliseAsTheGeneralPathNormalisesThem)
{
    // Pieces that meet every branch of the shortcut: letters of both cases, signs that go
    // (ASCII and not), spaces around "payment s", NUL, and characters outside ASCII that send
    // the text to the general path (one upper-cases to two letters, one only in Turkish).
    const char16_t* const pieces[] = {
        u"a",          u"Z",       u"q",      u" ",      u"  ",     u"payment s", u"PAYMENT S",
        u"Payment. S", u"payment", u"s",      u"P",      u".",      u"-",         u"(",
        u"$",          u"*",       u"`",      u"_",      u"7",      u"@",         u"[",
        u"{",          u"~",       u"\u20AC", u"\u2122", u"\u00C2", u"\u00E9",    u"\u00DF",
        u"i",          u"\u0131",  u"\u0130", u"\t",     u"" /* NUL, added below */};
    // The generator is seeded with a constant. One piece in four is drawn from the whole table,
    // the rest from the first 23, which are all ASCII.
    TTestRandom random(15);
    const TFormatSettings saved = FormatSettings();
    for (int i = 0; i < 6000; ++i) {
        // Every fourth text is normalised under tr_TR, where i and ı upper-case differently.
        FormatSettings().LocaleName = i % 4 == 0 ? u"tr_TR" : saved.LocaleName;
        String text;
        const uint32_t count = random.Below(12);
        for (uint32_t k = 0; k < count; ++k) {
            // Non-ASCII pieces rarer, so that most texts stay on the shortcut.
            const uint32_t piece =
                random.Below(4) == 0 ? random.Below(std::size(pieces)) : random.Below(23);
            // The last table entry is empty as a literal, so it is replaced by a one-character NUL
            // string here.
            text += piece == std::size(pieces) - 1 ? String(1, u'\0') : String(pieces[piece]);
        }
        EXPECT_EQ(NormaliseMatchText(text), GeneralRecognisers::NormaliseMatchText(text))
            << ToUtf8(text);
    }
    FormatSettings() = saved;
}

TEST(MatchHelper, MatchesAtTheStartAsTheNormalisedTextSays)
{
    // Start and exact matches skip normalising a text whose first character begins no item;
    // they must answer as the normalised text does. Plain lists: their items are their upper
    // case.
    const char16_t* const lists[] = {u"DEBIT,POS,BILLPAYMENT", u"I,ISTANBUL", u"\u0130S,A",
                                     u"PAYMENT_S,X", u"\u00C9T\u00C9,7"};
    const char16_t* const pieces[] = {
        u"debit", u"pos",     u" ",  u"-",  u"i",      u"stanbul", u"A",      u"x",      u"7",
        u"$",     u"payment", u" s", u"\t", u"\u00E9", u"t\u00E9", u"\u0130", u"\u20AC", u"s"};
    // The expected answer is built by hand: upper-case the list, split it on commas, then compare
    // each item with the normalised text.
    TTestRandom random(17);
    const TFormatSettings saved = FormatSettings();
    for (int i = 0; i < 4000; ++i) {
        FormatSettings().LocaleName = i % 3 == 0 ? u"tr_TR" : saved.LocaleName;
        String text;
        const uint32_t count = random.Below(5);
        for (uint32_t k = 0; k < count; ++k) {
            text += pieces[random.Below(std::size(pieces))];
        }
        const String normalised = NormaliseMatchText(text);
        for (const char16_t* list : lists) {
            std::vector<String> items(1);
            // This split is valid only because these lists hold no quotes, spaces or signs, so
            // each item is just its upper case.
            for (const char16_t c : AnsiUpperCase(list)) {
                if (c == u',') {
                    items.emplace_back();
                } else {
                    items.back() += c;
                }
            }
            // Exact with the start flag is expected to act as plain exact, so both use equality.
            // Start alone uses a prefix comparison. The anywhere mode is not part of this check.
            for (const auto& [exact, start] :
                 {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
                bool expected = false;
                for (const String& item : items) {
                    expected = expected || (exact ? normalised == item
                                                  : normalised.compare(0, item.size(), item) == 0);
                }
                EXPECT_EQ(TMatchHelper::Match(text, list, exact, start), expected)
                    << ToUtf8(text) << " " << ToUtf8(list) << " " << exact;
            }
        }
    }
    FormatSettings() = saved;
}

TEST(UtilsCmd, SmallHelpers)
{
    struct TBetweenCase
    {
        int Value;
        bool Expected;
        const char* Why;
    };
    const TBetweenCase cases[] = {{5, true, "low end included"},
                                  {9, true, "high end included"},
                                  {4, false, "below"},
                                  {10, false, "above"}};
    for (const TBetweenCase& c : cases) {
        // between includes both ends: 5 and 9 pass, 4 and 10 do not.
        EXPECT_EQ(between(c.Value, 5, 9), c.Expected) << c.Why;
    }
    EXPECT_EQ(mymaxint(3, 7), 7);
    EXPECT_EQ(mymaxint(-2, -9), -2);
    EXPECT_EQ(iif(true, u"a", u"b"), u"a");
    EXPECT_EQ(iif(false, u"a", u"b"), u"b");
}

TEST(UtilsCmd, FixSpace)
{
    // U+C2A0, as well as U+00A0, becomes a plain space; other characters, including the comma, are
    // kept.
    EXPECT_EQ(FixSpace(u"1\u00A0234\uC2A0,56\u00A0"), u"1 234 ,56 ");
    EXPECT_EQ(FixSpace(u""), u"");
}

TEST(UtilsCmd, Join)
{
    const TStringList items{u"a", u"b", u"c"};
    // No separator is added after the last item, a single item comes back alone, and an empty list
    // gives empty text. The optional function is applied to each item before joining.
    EXPECT_EQ(join(u", ", items), u"a, b, c");
    EXPECT_EQ(join(u", ", TStringList{u"a"}), u"a");
    EXPECT_EQ(join(u", ", TStringList()), u"");
    EXPECT_EQ(join(u"|", items, [](const String& s) { return UpperCase(s); }), u"A|B|C");
}

TEST(UtilsCmd, FNV1aHash)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {u"", u"2166136261", "empty text is the offset basis"},
        {u"a", u"3826002220", "published test vector 0xe40c292c"},
        {u"foobar", u"3214735720", "published test vector 0xbf9cf968"},
        {u"\u00E9", u"513665217", "hashes the UTF-8 bytes C3 A9"},
    };
    for (const TCase& c : cases) {
        // The 32-bit hash is returned as decimal text, not hex; for example 0xe40c292c is written
        // 3826002220.
        EXPECT_EQ(FNV1aHash(c.Text), c.Expected) << c.Why;
    }
}

} // namespace
