/*
 * Tests for TAmountHelper's reading of amount texts. A shared table states for each text whether
 * strict and lenient reading accept it and with what value. The same table then checks that
 * readings made while a TReadingMemo exists answer as fresh ones do. Every test runs under the US
 * English format settings installed by the fixture, which puts the previous settings back
 * afterwards; the tests that change the decimal separator rely on that. Further tests pin the
 * length limit, a decimal-comma locale, the cleanup step, format strings, and hostile and random
 * texts. The last tests compare the quick path with GeneralRecognisers bit for bit.
 */
#include "model/AmountHelper.h"

#include "model/ReadingMemo.h"
#include "model/internal/GeneralRecognisers.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

class AmountHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FormatSettings() is assigned to, so it is shared state; keeping a copy first lets
        // TearDown undo any separator a test changes.
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
    }
    void TearDown() override { FormatSettings() = FSaved; }

private:
    TFormatSettings FSaved;
};

// Strict and lenient answers are kept apart because lenient reading also accepts a figure with
// words or signs around it. Every refused reading is paired with a value of 0, since the output is
// expected to be set to 0 on failure.
struct TAmountCase
{
    const char16_t* Text;
    bool StrictOk;
    double StrictValue;
    bool LenientOk;
    double LenientValue;
    const char* Why;
};

// "Lenient only" rows have StrictOk false and LenientOk true, for example "Total 12.50 EUR", which
// reads as 12.5 only leniently. Limits worth knowing: 999999999999.99 is the largest positive
// amount, while negative amounts have no such bound. A point is always decimal. A comma followed
// by exactly three digits groups thousands, so "1,234" is 1234 while "12,3456" is 12.3456. A blank
// groups only when it is followed by exactly three digits and preceded by at most three, so "12
// 34", "5 9500.00" and "1234 567.00" are refused.
const TAmountCase AmountCases[] = {
    {u"1,234.56", true, 1234.56, true, 1234.56, "comma groups thousands"},
    {u"1.234,56", true, 1234.56, true, 1234.56, "point groups thousands"},
    {u"1 234,56", true, 1234.56, true, 1234.56, "space groups thousands"},
    {u"$1,234.56", true, 1234.56, true, 1234.56, "dollar sign"},
    {u"(12.50)", true, -12.5, true, -12.5, "brackets are negative"},
    {u"12.50-", true, -12.5, true, -12.5, "trailing minus"},
    {u"12.50 DR", true, -12.5, true, -12.5, "debit marker"},
    {u"12.50 CR", true, -12.5, true, -12.5, "' CR' becomes a minus"},
    {u"12.50CR", true, -12.5, true, -12.5, "CR at the end"},
    {u"12.50 D", true, -12.5, true, -12.5, "' D' at the end"},
    {u"12.50DB", true, -12.5, true, -12.5, "DB at the end"},
    {u"12.5 OD", true, -12.5, true, -12.5, "overdrawn"},
    {u"$-12.50", true, -12.5, true, -12.5, "minus after the currency sign"},
    {u"12.50D", true, -12.5, true, -12.5, "a final D is a debit"},
    {u"12.50C", true, 12.5, true, 12.5, "a final C is dropped"},
    {u"+12.50", true, 12.5, true, 12.5, "plus sign"},
    {u"-(5.00)", true, 5.0, true, 5.0, "bracketed negative with its own minus turns positive"},
    {u"(-5.00)", true, 5.0, true, 5.0, "same, minus inside"},
    {u"12,5", true, 12.5, true, 12.5, "one digit after a comma is a decimal"},
    {u"12,50", true, 12.5, true, 12.5, "two digits after a comma"},
    {u"12,3456", true, 12.3456, true, 12.3456, "four digits after a comma"},
    {u"1,234", true, 1234, true, 1234, "three digits after a comma group thousands"},
    {u"1.234", true, 1.234, true, 1.234, "a point is always decimal"},
    {u"1.234.56", false, 0, false, 0, "two points before the decimals"},
    {u"Total 12.50 EUR", false, 0, true, 12.5, "words around it: lenient only"},
    {u"12.50 EUR", true, 12.5, true, 12.5, "currency code removed"},
    {u"12.50 USD*", false, 0, true, 12.5, "trailing sign: lenient only"},
    {u"\u20AC 1.234,56", true, 1234.56, true, 1234.56, "euro sign"},
    {u"\u00E2\u201A\u00AC12.00", true, 12, true, 12, "euro sign as mis-decoded bytes"},
    {u"\u00A312.00", true, 12, true, 12, "pound sign"},
    {u"1\u00A0234,56", true, 1234.56, true, 1234.56, "no-break space groups thousands"},
    {u"738 460,18", true, 738460.18, true, 738460.18, "blank groups thousands"},
    {u"2 437 811,53", true, 2437811.53, true, 2437811.53, "blanks group thousands twice"},
    {u"-207 500,00", true, -207500, true, -207500, "blank-grouped with a minus"},
    {u"1 234 567.89", true, 1234567.89, true, 1234567.89, "blanks before a decimal point"},
    {u"738\u202F460,18", true, 738460.18, true, 738460.18, "narrow no-break space groups"},
    {u"738\u2009460,18", true, 738460.18, true, 738460.18, "thin space groups"},
    {u"1'234.56", true, 1234.56, true, 1234.56, "apostrophe groups thousands"},
    {u"7\u2019400.00", true, 7400, true, 7400, "typeset apostrophe groups thousands"},
    {u"7\u02BC400.00", true, 7400, true, 7400, "modifier apostrophe groups thousands"},
    {u"1 250.40Dr", true, -1250.4, true, -1250.4, "Dr right after the figures"},
    {u"196 200,00 D", true, -196200, true, -196200, "D, a debit mark after a blank"},
    {u"1 192 300,00 K", true, 1192300, true, 1192300, "K, the credit mark beside D"},
    {u"9 500.00", true, 9500, true, 9500, "blank groups thousands before a point"},
    {u"12 34", false, 0, false, 0, "two digits after a blank are no thousands group"},
    {u"5 9500.00", false, 0, false, 0, "four digits after a blank are no thousands group"},
    {u"1234 567.00", false, 0, false, 0, "four digits before a blank group"},
    {u"2,291.2 9", true, 2291.29, true, 2291.29, "a blank among the decimals is left out"},
    {u"  7  ", true, 7, true, 7, "white space around"},
    {u"abc", false, 0, false, 0, "letters"},
    {u"", false, 0, false, 0, "empty"},
    {u".", false, 0, false, 0, "decimal point alone"},
    {u"-", false, 0, false, 0, "minus alone"},
    {u"1E5", false, 0, false, 0, "exponent notation refused"},
    {u"2e3", false, 0, false, 0, "lower-case exponent refused"},
    {u"1234567890123.00", false, 0, false, 0, "above the largest amount"},
    {u"999999999999.99", true, 999999999999.99, true, 999999999999.99, "largest amount"},
    {u"-1234567890123.00", true, -1234567890123.0, true, -1234567890123.0,
     "negative amounts have no limit"},
    {u"01/15/2019", false, 0, false, 0, "a date is not an amount"},
    {u"12.5 XY", false, 0, true, 12.5, "two letters no clean-up removes: lenient only"},
    {u"X,.4", true, 0.4, true, 0.4,
     "one such letter can fall under the point of the '1.234,56' rule"},
    // Currencies printed before or after the figure, signs and brackets around or between.
    {u"+4,127.20 Rs.", true, 4127.2, true, 4127.2, "rupees after, with their point"},
    {u"Rs. 3,32,226.76", true, 332226.76, true, 332226.76, "rupees before, lakh groups"},
    {u"-kr 1490.58", true, -1490.58, true, -1490.58, "a minus before the currency"},
    {u"kr (1.972,44)", true, -1972.44, true, -1972.44, "brackets after the currency"},
    {u"(kr 1 234,50)", true, -1234.5, true, -1234.5, "brackets around the currency"},
    {u"12,50 z\u0142-", true, -12.5, true, -12.5, "a minus after the currency"},
    {u"K\u010D 1 234,50", true, 1234.5, true, 1234.5, "koruna before"},
    {u"\u20BA1.234,50", true, 1234.5, true, 1234.5, "lira sign glued"},
    {u"1 234,50 \u0440\u0443\u0431.", true, 1234.5, true, 1234.5, "roubles in words"},
    {u"SEK 1 234,50", true, 1234.5, true, 1234.5, "ISO code before"},
    {u"kr. 1.234,50", true, 1234.5, true, 1234.5, "Danish kroner with their point"},
    {u"KRONA 12.50", false, 0, true, 12.5, "only a currency's own word is taken off"},
    {u"kr", false, 0, false, 0, "a currency alone"},
    {u"NAN", false, 0, false, 0, "no special values"},
    {u"INF", false, 0, false, 0, "no special values"},
};

TEST_F(AmountHelperTest, TryConvertAmountTable)
{
    // Each case is read four ways. isThisAmount is held to the strict answer. ConvertAmount is
    // held to the lenient value, which is 0 for texts that lenient reading refuses, such as "abc".
    for (const TAmountCase& c : AmountCases) {
        // Starting at -99 shows that a refused reading writes 0 rather than leaving the output
        // untouched.
        double value = -99;
        EXPECT_EQ(TAmountHelper::TryConvertAmount(c.Text, value, true), c.StrictOk)
            << "strict: " << c.Why;
        EXPECT_DOUBLE_EQ(value, c.StrictValue) << "strict: " << c.Why;
        value = -99;
        EXPECT_EQ(TAmountHelper::TryConvertAmount(c.Text, value, false), c.LenientOk)
            << "lenient: " << c.Why;
        EXPECT_DOUBLE_EQ(value, c.LenientValue) << "lenient: " << c.Why;
        EXPECT_EQ(TAmountHelper::isThisAmount(c.Text), c.StrictOk) << c.Why;
        EXPECT_DOUBLE_EQ(TAmountHelper::ConvertAmount(c.Text), c.LenientValue) << c.Why;
    }
}

// While a statement is read its readings are remembered. A remembered reading answers as a
// fresh one does: the same text read strictly and leniently, or under another decimal mark,
// is read again.
TEST_F(AmountHelperTest, RememberedReadingsAnswerAsFreshOnes)
{
    // Value starts at -99 so that a reading that never writes its output would show up as a
    // difference.
    struct TAnswer
    {
        bool Ok = false;
        double Value = -99;
    };
    // The same text may read differently under each decimal mark, so a remembered reading made
    // under one mark must not answer for the other.
    const char16_t decimals[] = {u'.', u','};
    // Answers come in a fixed order: decimal mark outermost, then table case, then strict before
    // lenient. That is why answer k belongs to case (k / 2) modulo the table size.
    const auto readAll = [&] {
        std::vector<TAnswer> answers;
        for (const char16_t decimal : decimals) {
            // The separator is left changed when readAll returns; the fixture's TearDown restores
            // it.
            FormatSettings().DecimalSeparator = decimal;
            for (const TAmountCase& c : AmountCases) {
                for (const bool strict : {true, false}) {
                    TAnswer answer;
                    answer.Ok = TAmountHelper::TryConvertAmount(c.Text, answer.Value, strict);
                    answers.push_back(answer);
                }
            }
        }
        return answers;
    };
    // The fresh answers are taken before any TReadingMemo exists, so none of them can come from
    // remembered readings.
    const std::vector<TAnswer> fresh = readAll();
    // Both passes run while memo exists, and each repeats every reading of the fresh run, so an
    // answer given from memory is compared with its fresh one on the second pass too.
    TReadingMemo memo;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<TAnswer> remembered = readAll();
        ASSERT_EQ(remembered.size(), fresh.size());
        for (size_t k = 0; k < fresh.size(); ++k) {
            // Example: k = 5 is odd, so it is a lenient answer, and 5 / 2 = 2 gives the third
            // case. For the second decimal mark the modulo wraps back to the same cases.
            const TAmountCase& c = AmountCases[(k / 2) % std::size(AmountCases)];
            EXPECT_EQ(remembered[k].Ok, fresh[k].Ok) << c.Why << ", pass " << pass;
            EXPECT_DOUBLE_EQ(remembered[k].Value, fresh[k].Value) << c.Why << ", pass " << pass;
        }
    }
}

TEST_F(AmountHelperTest, LengthLimit)
{
    // 114 spaces plus the five characters of "12.50" make 119, under the limit, and the spaces are
    // trimmed before the figure is read.
    const String padded = String(114, u' ') + u"12.50"; // 119 characters, trimmed away
    EXPECT_TRUE(TAmountHelper::isThisAmount(padded));
    // "1" followed by 119 zeros is exactly 120 characters. It passes the length check but exceeds
    // 999999999999.99, so it is refused.
    const String exact = u"1" + String(119, u'0'); // 120 characters: tested, but too large
    EXPECT_FALSE(TAmountHelper::isThisAmount(exact));
    // 116 + 5 = 121 characters is refused by length alone, although once trimmed it would read as
    // 12.50.
    const String tooLong = String(116, u' ') + u"12.50"; // 121 characters
    EXPECT_FALSE(TAmountHelper::isThisAmount(tooLong));
    EXPECT_EQ(TAmountHelper::ConvertAmount(tooLong), 0.0);
    // A run of 100000 nines is refused the same way, and ConvertAmount gives 0.
    EXPECT_EQ(TAmountHelper::ConvertAmount(String(100000, u'9')), 0.0);
}

TEST_F(AmountHelperTest, DecimalCommaLocale)
{
    // A decimal comma with point thousands, the reverse of the US settings the other tests use.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    struct TCase
    {
        const char16_t* Text;
        double Value;
        const char* Why;
    };
    // "1,234" reads 1.234 here, while under US settings the table reads it as 1234: a lone comma
    // is taken as this locale's decimal mark. "12.5" still reads as 12.5 because its point is
    // passed on as a comma.
    const TCase cases[] = {
        {u"1.234,56", 1234.56, "native writing"},
        {u"1,234.56", 1234.56, "foreign writing still reads"},
        {u"12.5", 12.5, "the point is handed to the converter as a comma"},
        {u"1,234", 1.234, "a lone comma stays and is this locale's decimal"},
    };
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(TAmountHelper::ConvertAmount(c.Text), c.Value) << c.Why;
    }
    // The decimal separator alone holds no figure, just as "." alone is refused in the table.
    EXPECT_FALSE(TAmountHelper::isThisAmount(u",")) << "decimal separator alone";
}

TEST_F(AmountHelperTest, AmountCleanup)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Expected;
        const char* Why;
    };
    // The cleanup output is still text. Brackets become a leading minus and debit or credit
    // markers a trailing minus. A decimal comma becomes a point with its groups dropped. Removed
    // words leave their spaces behind, as " 5" from "US$ 5" and " 12.00" from "POS 12.00" show.
    const TCase cases[] = {
        {u" (12.50) ", u"-12.50", "brackets to a leading minus"},
        {u"12.50 dr", u"12.50-", "lower-case marker upper-cased first"},
        {u"1.234,56", u"1234.56", "decimal comma normalised"},
        {u"US$ 5", u" 5", "currency code removed, spaces stay"},
        {u"12.50 CR", u"12.50-", "first ' CR'"},
        {u"POS 12.00", u" 12.00", "POS removed"},
        {u"\u00AF$5", u"-5", "macron-dollar is a minus"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TAmountHelper::AmountCleanup(c.Text), c.Expected) << c.Why;
    }
}

TEST_F(AmountHelperTest, PrepareAmountFormat)
{
    // The argument is the number of zeros after "0.", and the negative half repeats it after "-".
    // So 2 gives "0.00;-0.00" and 0 leaves a bare point.
    EXPECT_EQ(TAmountHelper::PrepareAmountFormat(2), u"0.00;-0.00");
    EXPECT_EQ(TAmountHelper::PrepareAmountFormat(0), u"0.;-0.");
    // 200 decimals are cut down to 13 zeros.
    EXPECT_EQ(TAmountHelper::PrepareAmountFormat(200), u"0.0000000000000;-0.0000000000000")
        << "at most 13 zeros";
}

TEST_F(AmountHelperTest, HostileTexts)
{
    // The texts are long runs of brackets, minus signs or commas, embedded NUL units, a lone low
    // surrogate unit before a digit, repeated markers and empty brackets. The results are not
    // checked; each call only has to return.
    const String texts[] = {
        String(119, u'('),
        String(119, u')') + u"1",
        String(119, u'-'),
        String(60, u','),
        String(u"\0\0", 2),
        String(1, u'\xDC00') + u"5",
        u"CRCRCRCR",
        u"DDDDD",
        u"()",
    };
    for (const String& text : texts) {
        double value = -1;
        TAmountHelper::TryConvertAmount(text, value, false);
        TAmountHelper::TryConvertAmount(text, value, true);
        TAmountHelper::AmountCleanup(text);
    }
    // Only this one answer is checked: empty brackets hold no figure and are no amount.
    EXPECT_FALSE(TAmountHelper::isThisAmount(u"()"));
}

TEST_F(AmountHelperTest, RandomTextsGiveAnAnswer)
{
    // The pieces mix digits, marks, markers, currency signs and the exponent letter. " " appears
    // twice, which makes blanks twice as likely as any other piece.
    const char16_t* const pieces[] = {u"1",  u"0",  u".",  u",", u" ", u"-", u"(",
                                      u")",  u"CR", u"DR", u"D", u"C", u"$", u"EUR",
                                      u"OD", u"+",  u"E",  u"'", u" ", u"€"};
    // A fixed seed makes the 3000 texts the same on every run, so a failing text can be reproduced
    // from its printed form.
    TTestRandom random(11);
    for (int i = 0; i < 3000; ++i) {
        String text;
        // Between 0 and 13 pieces, so the empty text is among the inputs.
        const int count = static_cast<int>(random.Below(14));
        for (int k = 0; k < count; ++k) {
            text += pieces[random.Below(sizeof(pieces) / sizeof(pieces[0]))];
        }
        for (const bool strict : {true, false}) {
            double value = -1;
            // Two rules hold for every random text: a refusal sets the value to 0, and an accepted
            // value never exceeds the largest amount. Only the upper bound is checked, since
            // negative amounts have no limit.
            if (!TAmountHelper::TryConvertAmount(text, value, strict)) {
                EXPECT_EQ(value, 0.0) << ToUtf8(text);
            } else {
                EXPECT_LE(value, 999999999999.99) << ToUtf8(text);
            }
        }
    }
}

// Reads one text through TAmountHelper and through GeneralRecognisers, strict and lenient. It
// compares both the accept flag and the value as a 64-bit pattern, so -0.0 and 0.0, which a
// floating-point comparison would equate, count as different.
void ExpectSameAsGeneralPath(const String& text)
{
    for (const bool strict : {true, false}) {
        double quick = -1;
        double general = -1;
        const bool quickOk = TAmountHelper::TryConvertAmount(text, quick, strict);
        const bool generalOk = GeneralRecognisers::TryConvertAmount(text, general, strict);
        // Bit for bit: -0.00 stays a negative zero on both paths.
        EXPECT_EQ(quickOk, generalOk) << ToUtf8(text) << (strict ? " strict" : " lenient");
        EXPECT_EQ(std::bit_cast<uint64_t>(quick), std::bit_cast<uint64_t>(general))
            << ToUtf8(text) << (strict ? " strict" : " lenient") << ": " << quick << " vs "
            << general;
    }
}

// The shortcut for plain numbers answers as the general path does, strict or lenient, under
// a decimal point, a decimal comma and separators it leaves to the general path.
TEST_F(AmountHelperTest, PlainNumbersReadAsTheGeneralPathReadsThem)
{
    // The samples sit on the quick path's edges: signs alone or doubled, and a leading or trailing
    // point. They also include groups of the wrong width, repeated points and commas, values just
    // below and above the largest amount, and a tiny fraction.
    const char16_t* const samples[] = {
        u"-1,234.56",
        u"1,234.56",
        u"12.5",
        u"100",
        u"-0.00",
        u"0",
        u"007",
        u"1.234",
        u"1,234",
        u"1,23.45",
        u"1,2345.6",
        u"1,234,567.8",
        u"12,345,678,901.25",
        u".5",
        u"5.",
        u"-",
        u"--5",
        u"-.5",
        u"1.2.3",
        u"1,,234.5",
        u"999999999999.99",
        u"999999999999.995",
        u"1000000000000",
        u"-1000000000000",
        u"0.000000000000000000001",
    };
    std::vector<String> texts(std::begin(samples), std::end(samples));
    // Around the shortcut's length limit.
    texts.push_back(u"1" + String(39, u'0'));
    // The three texts added here are 40, 41 and 40 characters long.
    texts.push_back(u"1" + String(40, u'0'));
    texts.push_back(u"-" + String(39, u'9'));
    // Each of the 28 texts is compared under all four decimal marks, strict and lenient, which
    // makes 224 comparisons.
    const char16_t decimals[] = {u'.', u',', u' ', u'\u066B'};
    for (const char16_t decimal : decimals) {
        FormatSettings().DecimalSeparator = decimal;
        for (const String& text : texts) {
            ExpectSameAsGeneralPath(text);
        }
    }
}

TEST_F(AmountHelperTest, RandomNumericTextsReadAsTheGeneralPathReadsThem)
{
    // Mostly digits, points, commas and minus signs, now and then a sign or marker.
    const char16_t alphabet[] = u"01234567890123456789-.,-.,-., $+ED(";
    TTestRandom random(5);
    for (int i = 0; i < 6000; ++i) {
        // Every fourth text is read under a decimal comma and the rest under a point.
        FormatSettings().DecimalSeparator = i % 4 == 0 ? u',' : u'.';
        String text;
        // Texts are 0 to 19 characters long.
        const uint32_t length = random.Below(20);
        for (uint32_t k = 0; k < length; ++k) {
            // sizeof counts the literal's closing NUL; subtracting one keeps that NUL out of the
            // texts.
            text += alphabet[random.Below(sizeof(alphabet) / sizeof(alphabet[0]) - 1)];
        }
        ExpectSameAsGeneralPath(text);
    }
}

} // namespace
