/*
 * Tests for TDateHelper, which reads dates written in many languages and forms and keeps
 * process-wide state. That state is a preferred order, a confirmed order that some readings
 * change, a dot switch, and a current year and century year that shape how two-digit years are
 * read. The fixture pins the locale, a clock in March 2026, StatementYear 2019 and the m/d/y
 * order, and resets the helper after each test, so the expected values depend on those settings. A
 * shared table of cases is read fresh and again while a TReadingMemo exists. The quick path is
 * also compared with GeneralRecognisers on plain numeric and random texts.
 */
#include "model/DateHelper.h"

#include "model/ReadingMemo.h"
#include "model/internal/GeneralRecognisers.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Dates from the helper carry 13:00 as their time of day, so expected values add 13/24 of a day to
// the encoded date.
TDateTime At13(int year, int month, int day)
{
    return EncodeDate(year, month, day) + 13.0 / 24.0;
}

// Pins what the recogniser reads from the outside: locale, clock and the process-wide state.
class DateHelperTest : public ::testing::Test
{
protected:
    // ResetState runs after the locale and clock are pinned, because it takes the order and years
    // from them, as ResetStateFollowsLocaleAndClock shows. StatementYear and the preferred order
    // are then set outright, so the cases do not depend on the clock's year or the short date
    // format.
    void SetUp() override
    {
        FSavedSettings = FormatSettings();
        FSavedStatementYear = StatementYear;
        FormatSettings() = TFormatSettings::EnglishUS();
        SetClock([] { return EncodeDate(2026, 3, 10) + EncodeTime(9, 0, 0, 0); });
        TDateHelper::ResetState();
        StatementYear = 2019;
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
    }
    // ResetState sets StatementYear from the clock, so the saved year is put back only after it.
    void TearDown() override
    {
        SetClock(nullptr);
        FormatSettings() = FSavedSettings;
        TDateHelper::ResetState();
        StatementYear = FSavedStatementYear;
    }

private:
    TFormatSettings FSavedSettings;
    int FSavedStatementYear = 0;
};

// YearToUse 0 lets a date without a year take StatementYear, -1 refuses such a date, and any other
// value is the year itself; the three "Jan 5" rows show all three.
struct TDateCase
{
    const char16_t* Text;
    int YearToUse;
    bool IsDate;
    int Year, Month, Day;     // ignored when not a date
    const char16_t* Confirms; // order confirmed afterwards ("m/d/y" = unchanged)
    const char* Why;
};

// Two-digit years up to 49 become 20xx and 50 and above become 19xx. Only years inside the window
// around 2026 are accepted, so 56 to 69 are refused while 24, 26, 49 and 99 read. A recent
// two-digit year confirms d/m/y, as in "15/01/24", while an older one such as "15/01/19" does not.
// A year that is not printed never confirms, which is why "24,01" and "150119" leave m/d/y. A day
// that exists in no order, such as 29 February 2019 or 31 April, is refused rather than rolled
// over.
const TDateCase DateCases[] = {
    {u"01/15/2019", 0, true, 2019, 1, 15, u"m/d/y", "preferred order reads it, day 15 confirms"},
    {u"15/01/2019", 0, true, 2019, 1, 15, u"d/m/y", "month 15 fails, d/m/y reads and confirms"},
    {u"05/01/2019", 0, true, 2019, 5, 1, u"m/d/y", "day below 13 confirms nothing"},
    {u"Jan 5", 0, true, 2019, 1, 5, u"m/d/y", "year from StatementYear"},
    {u"Jan 5", -1, false, 0, 0, 0, u"m/d/y", "a date without a year is refused"},
    {u"Jan 5", 2021, true, 2021, 1, 5, u"m/d/y", "an explicit year for dates without one"},
    {u"15 January 2019", 0, true, 2019, 1, 15, u"d/m/y",
     "no separator, but a four-digit year above 2000 confirms"},
    {u"20190115", 0, true, 2019, 1, 15, u"y/m/d", "year-first compact date"},
    {u"21050919", 0, true, 2105, 9, 19, u"m/d/y",
     "a reference number read year first confirms nothing: no statement is dated 2105"},
    {u"24,01", 0, true, 2019, 1, 24, u"m/d/y",
     "an amount's decimal comma read as day and month confirms nothing by a year not printed"},
    {u"150119", 0, true, 2019, 1, 15, u"m/d/y", "compact number never confirms"},
    {u"31.12.2019", 0, true, 2019, 12, 31, u"d/m/y", "dots separate while the switch is on"},
    {u"2019-01-15T10:30:00", 0, true, 2019, 1, 15, u"y/m/d", "time of day is cut at the T"},
    {u"01/15/2019 10:30", 0, true, 2019, 1, 15, u"m/d/y", "time of day after a space"},
    {u"16.07.2019 09:05:33", 0, true, 2019, 7, 16, u"d/m/y", "time of day with seconds"},
    {u"19/07/2019, 21:15", 0, true, 2019, 7, 19, u"d/m/y", "a comma before the time of day"},
    {u"2019-07-19 - 21:15", 0, true, 2019, 7, 19, u"y/m/d", "a dash before the time of day"},
    {u"07/18/2019 2:05 PM", 0, true, 2019, 7, 18, u"m/d/y", "a time of one-digit hours"},
    {u"Opening balance 01/01/2019", 0, false, 0, 0, 0, u"m/d/y", "balances are never dates"},
    {u"$12.50", 0, false, 0, 0, 0, u"m/d/y", "currency sign before the first digit"},
    {u"+12", 0, false, 0, 0, 0, u"m/d/y", "plus sign before the first digit"},
    {u"ABC", 0, false, 0, 0, 0, u"m/d/y", "no digit 1 to 9"},
    {u"00/00/0000", 0, false, 0, 0, 0, u"m/d/y", "zeros only"},
    {u"01/15/49", 0, true, 2049, 1, 15, u"m/d/y", "49 is within the 30-year window"},
    {u"01/15/50", 0, true, 1950, 1, 15, u"m/d/y", "50 and above go to the 1900s"},
    {u"01/15/56", 0, false, 0, 0, 0, u"m/d/y", "56 to 69 are outside the window"},
    {u"01/15/99", 0, true, 1999, 1, 15, u"m/d/y", "99 is 1999"},
    {u"01/15/24", 0, true, 2024, 1, 15, u"m/d/y", "a two-digit year of the last five years"},
    {u"01/15/26", 0, true, 2026, 1, 15, u"m/d/y", "this year's two digits"},
    {u"15/01/24", 0, true, 2024, 1, 15, u"d/m/y", "recent two-digit year confirms"},
    {u"15/01/19", 0, true, 2019, 1, 15, u"m/d/y", "older two-digit year does not confirm"},
    {u"August 21st, 2019", 0, true, 2019, 8, 21, u"m/d/y",
     "an ordinal suffix is removed after the day only, not inside AUGUST"},
    {u"15 stycznia 2024", 0, true, 2024, 1, 15, u"d/m/y", "Polish genitive keeps its ST"},
    {u"15. listopadu 2024", 0, true, 2024, 11, 15, u"d/m/y", "Czech genitive keeps its ST"},
    {u"15 augusti 2024", 0, true, 2024, 8, 15, u"d/m/y", "Swedish month keeps its ST"},
    {u"15 Ağustos 2024", 0, true, 2024, 8, 15, u"d/m/y", "Turkish month keeps its ST"},
    {u"15 de enero de 2024", 0, true, 2024, 1, 15, u"d/m/y", "Spanish: de before the year too"},
    {u"5 Sept. 2020", 0, true, 2020, 9, 5, u"m/d/y", "the point of a shortened month's name"},
    {u"15 paź 2024", 0, true, 2024, 10, 15, u"d/m/y", "Polish abbreviation"},
    {u"15 Ara 2024", 0, true, 2024, 12, 15, u"d/m/y", "Turkish abbreviation"},
    {u"15 дек. 2024", 0, true, 2024, 12, 15, u"d/m/y", "Russian abbreviation with its point"},
    {u"15 сент.", 0, true, 2019, 9, 15, u"d/m/y", "Russian abbreviation without a year"},
    {u"Aug 21, 2019", 0, true, 2019, 8, 21, u"m/d/y", "month word and comma"},
    {u"Thursday 3rd Oct 2019", 0, true, 2019, 10, 3, u"m/d/y", "weekday and ordinal removed"},
    {u"5 janvier 2019", 0, true, 2019, 1, 5, u"m/d/y", "French month name"},
    {u"5 gennaio 2019", 0, true, 2019, 1, 5, u"m/d/y", "Italian month name"},
    {u"5 dicembre 2019", 0, true, 2019, 12, 5, u"m/d/y", "not the short 'dic' and the rest"},
    {u"5 januari 2019", 0, true, 2019, 1, 5, u"m/d/y", "Dutch month name, not German plus i"},
    {u"15 июля 2019 г.", 0, true, 2019, 7, 15, u"d/m/y", "Russian month and the word for year"},
    {u"15 июль 2019", 0, true, 2019, 7, 15, u"d/m/y", "Russian month on its own"},
    {u"15 D\u00C9CEMBRE 2019", 0, true, 2019, 12, 15, u"d/m/y", "accented upper case month"},
    {u"3. M\u00E4rz 2019", 0, true, 2019, 3, 3, u"m/d/y", "German month after a day with a dot"},
    {u"15JAN2019", 0, true, 2019, 1, 15, u"d/m/y", "letters and digits are split apart"},
    {u"JAN5/JAN20", 0, true, 2019, 1, 5, u"m/d/y", "range within a month keeps its first date"},
    {u"Jan.5", 0, true, 2019, 1, 5, u"m/d/y", "dot after a month word"},
    {u"5-Jan-19", 0, true, 2019, 1, 5, u"m/d/y", "hyphens"},
    {u"15'01'2019", 0, true, 2019, 1, 15, u"d/m/y", "apostrophes separate"},
    {u"Tue Jan 15 2019 10:00:00 (UTC)", 0, true, 2019, 1, 15, u"m/d/y",
     "weekday and time of day removed"},
    {u"Jan 15 2019 (UTC)", 0, false, 0, 0, 0, u"m/d/y", "time zone cut leaves only the first word"},
    {u"02/29/2020", 0, true, 2020, 2, 29, u"m/d/y", "29 February of a leap year"},
    {u"02/29/2019", 0, false, 0, 0, 0, u"m/d/y",
     "29 February of a common year is no date, not day 0"},
    {u"29/02/2019", 0, false, 0, 0, 0, u"m/d/y", "the same in day-first writing"},
    {u"04/31/2019", 0, false, 0, 0, 0, u"m/d/y", "31 April does not exist in any order"},
    {u"1/2/3/4", 0, false, 0, 0, 0, u"m/d/y", "four parts"},
    {u"15 01 2019", 0, true, 2019, 1, 15, u"m/d/y", "day, month and year parted by blanks"},
    {u"200 100", 0, false, 0, 0, 0, u"m/d/y", "groups of three digits are no date's parts"},
    {u"08 Dec 22 08", 0, false, 0, 0, 0, u"m/d/y",
     "a two-digit year and the next date's day are no year 2208"},
    {u"Dec 22 08", 0, true, 2008, 12, 22, u"m/d/y", "month, day and a two-digit year"},
    {u"12", 0, false, 0, 0, 0, u"m/d/y", "one short part"},
    {u"12:30", 0, false, 0, 0, 0, u"m/d/y", "a bare time leaves nothing"},
    {u"", 0, false, 0, 0, 0, u"m/d/y", "empty text"},
    {u"PAYMENT THANK YOU", 0, false, 0, 0, 0, u"m/d/y", "words only"},
    {u"1,234.56", 0, false, 0, 0, 0, u"m/d/y", "an amount is not a date"},
    {u"01/15 COFFEE", 0, false, 0, 0, 0, u"m/d/y", "a word in the year's place is no year"},
    {u"Jan 5 Coffee", 0, false, 0, 0, 0, u"m/d/y", "the same after a month name"},
    {u"July 1,", 0, true, 2019, 7, 1, u"m/d/y", "the comma before a year that follows"},
    {u"July 1,", -1, false, 0, 0, 0, u"m/d/y", "still a date without a year"},
    {u"29.10.", 0, true, 2019, 10, 29, u"d/m/y", "day and month closed by a full stop"},
    {u"05.10.", 0, true, 2019, 5, 10, u"m/d/y", "closing full stop after the dot rule"},
    {u"01/15/", 0, false, 0, 0, 0, u"m/d/y", "a closing slash leaves an empty year"},
    {u"12-05-", 0, false, 0, 0, 0, u"m/d/y", "so does a closing hyphen"},
    {u"Jan 5/", 0, false, 0, 0, 0, u"m/d/y", "and a slash after a month word"},
    {u"1,", 0, false, 0, 0, 0, u"m/d/y", "a number and a comma stay no date"},
    {u"1//", 0, false, 0, 0, 0, u"m/d/y", "an empty month is not closed off"},
};

TEST_F(DateHelperTest, ConvertDateTable)
{
    // Setting the preferred order also resets the confirmed one, as PreferredOrderSetters shows,
    // so each case starts unconfirmed. A case that confirms d/m/y therefore cannot change how the
    // next case reads. The preferred order itself must stay m/d/y whatever a reading confirms.
    for (const TDateCase& c : DateCases) {
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
        TDateTime date = -1;
        const bool ok = TDateHelper::ConvertDate(c.Text, date, c.YearToUse);
        EXPECT_EQ(ok, c.IsDate) << c.Why;
        if (c.IsDate) {
            EXPECT_DOUBLE_EQ(date, At13(c.Year, c.Month, c.Day)) << c.Why;
        } else {
            EXPECT_EQ(date, 0.0) << c.Why;
        }
        EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), String(c.Confirms)) << c.Why;
        EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"m/d/y") << c.Why;
    }
}

// While a statement is read its readings are remembered. A remembered reading answers as a
// fresh one does: the same text under another year, order, dot switch or century is read
// again, and a reading that confirmed an order confirms it again when it is remembered.
TEST_F(DateHelperTest, RememberedReadingsAnswerAsFreshOnes)
{
    struct TState
    {
        int Year;
        const char16_t* Order;
        bool Dots;
        int Century;
    };
    // Each state differs from the first in exactly one setting: the statement year, the preferred
    // order, the dot switch or the century year. A remembered reading that ignored any of them
    // would answer wrongly; for example, "Jan 5" reads 2019 in the first state and 2020 in the
    // second.
    const TState states[] = {{2019, u"m/d/y", true, 0},
                             {2020, u"m/d/y", true, 0},
                             {2019, u"d/m/y", true, 0},
                             {2019, u"m/d/y", false, 0},
                             {2019, u"m/d/y", true, 1950}};
    struct TAnswer
    {
        bool Ok = false;
        TDateTime Date = -1;
        String Confirmed;
    };
    // All four settings are applied before every reading, so nothing carries over from the
    // previous reading. The confirmed order is recorded as part of the answer.
    const auto read = [](const TDateCase& c, const TState& state) {
        StatementYear = state.Year;
        TDateHelper::SetPreferredDateFormat(state.Order);
        TDateHelper::ConsiderDotAsSeparator(state.Dots);
        TDateHelper::SetCenturyYear(state.Century);
        TAnswer answer;
        answer.Ok = TDateHelper::ConvertDate(c.Text, answer.Date, c.YearToUse);
        answer.Confirmed = TDateHelper::ConfirmedDateFormat();
        return answer;
    };
    std::vector<TAnswer> fresh;
    for (const TState& state : states) {
        for (const TDateCase& c : DateCases) {
            fresh.push_back(read(c, state));
        }
    }
    // Both passes run while memo exists and repeat every fresh reading in the same order. The
    // dates, the answers and the confirmed orders of the repeated readings are all held to the
    // fresh ones.
    TReadingMemo memo;
    for (int pass = 0; pass < 2; ++pass) {
        size_t k = 0;
        for (const TState& state : states) {
            for (const TDateCase& c : DateCases) {
                const TAnswer answer = read(c, state);
                // k walks fresh in the same state-then-case order in which it was filled.
                const TAnswer& expected = fresh[k++];
                EXPECT_EQ(answer.Ok, expected.Ok) << c.Why << ", pass " << pass;
                EXPECT_DOUBLE_EQ(answer.Date, expected.Date) << c.Why << ", pass " << pass;
                EXPECT_EQ(answer.Confirmed, expected.Confirmed) << c.Why << ", pass " << pass;
            }
        }
    }
}

TEST_F(DateHelperTest, ConfirmedOrderAsksForRescan)
{
    TDateTime date = 0;
    // No rescan is asked for before anything is confirmed. "15/01/2019" then confirms d/m/y, which
    // differs from the preferred m/d/y and so asks for one; adopting the confirmed order as
    // preferred clears the request.
    EXPECT_FALSE(TDateHelper::RescanNeeded());
    ASSERT_TRUE(TDateHelper::ConvertDate(u"15/01/2019", date));
    EXPECT_TRUE(TDateHelper::RescanNeeded());
    TDateHelper::SetConfirmedAsPreferredDateFormat();
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y");
    EXPECT_FALSE(TDateHelper::RescanNeeded());
    // Ambiguous dates now read day first.
    ASSERT_TRUE(TDateHelper::ConvertDate(u"05/01/2019", date));
    // 5 January, where the table's m/d/y row read the same text as 1 May.
    EXPECT_DOUBLE_EQ(date, At13(2019, 1, 5));
}

TEST_F(DateHelperTest, IsDateMayConfirmToo)
{
    // The second argument lets IsDate confirm an order just as ConvertDate does.
    EXPECT_TRUE(TDateHelper::IsDate(u"15/01/2019", true));
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y");
}

TEST_F(DateHelperTest, ExplicitOrderIsTriedFirst)
{
    TDateTime date = 0;
    // The order passed in is tried before the preferred one: "05/12/19" reads as 5 December, where
    // m/d/y would give 12 May.
    ASSERT_TRUE(TDateHelper::ConvertDate(u"05/12/19", date, u"d/m/y", 0));
    EXPECT_DOUBLE_EQ(date, At13(2019, 12, 5)) << "day first when asked, though m/d/y is preferred";
    // "XX" must not be taken as a year of 0 or 2000.
    EXPECT_FALSE(TDateHelper::ConvertDate(u"05/12/XX", date, u"d/m/y", 0))
        << "a year that is not a number is no year 2000";
    ASSERT_TRUE(TDateHelper::ConvertDate(u"19150101", date, u"Y/M/D", 0));
    EXPECT_DOUBLE_EQ(date, At13(1915, 1, 1)) << "upper-case Y splits 8 digits year first";
}

TEST_F(DateHelperTest, DotSwitch)
{
    TDateTime date = 0;
    // Turning the switch off takes the dot out of the separator list, so "31.12" is left to be
    // read as an amount and the date comes back 0.
    TDateHelper::ConsiderDotAsSeparator(false);
    EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator());
    EXPECT_FALSE(TDateHelper::GetDateSeparators().Contains(u"."));
    EXPECT_FALSE(TDateHelper::ConvertDate(u"31.12", date)) << "read as an amount";
    EXPECT_EQ(date, 0.0);
    // Day and month closed by a dot or followed by a year are no amount: still dates.
    EXPECT_TRUE(TDateHelper::ConvertDate(u"31.12.2019", date));
    EXPECT_DOUBLE_EQ(date, At13(2019, 12, 31));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"19.01.", date, u"d/m/y", 2020));
    EXPECT_DOUBLE_EQ(date, At13(2020, 1, 19));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"16.07.2019 09:05:33", date, u"d/m/y", 0))
        << "a time of day after the date";
    EXPECT_DOUBLE_EQ(date, At13(2019, 7, 16));
    // Reading dotted dates with the switch off does not turn it back on.
    EXPECT_FALSE(TDateHelper::IsDotConsideredAsSeparator()) << "the switch stays off";
    // Four dot-parted numbers are no date while the switch is off.
    EXPECT_FALSE(TDateHelper::ConvertDate(u"1.2.3.4", date));
    // A year of four digits first, or a time of day after a day and month: no amount either.
    EXPECT_TRUE(TDateHelper::ConvertDate(u"2024.05.14", date, u"d/m/y", 0));
    EXPECT_DOUBLE_EQ(date, At13(2024, 5, 14));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"02.06 20:14", date, u"d/m/y", 2020));
    EXPECT_DOUBLE_EQ(date, At13(2020, 6, 2));
    // "2024.05" has no day and could be an amount, so it is refused even though "2024.05.14"
    // reads.
    EXPECT_FALSE(TDateHelper::ConvertDate(u"2024.05", date, u"d/m/y", 2020));
    // The dot after a day before its month's name, and the point of a shortened name.
    EXPECT_TRUE(TDateHelper::ConvertDate(u"15. M\u00E4rz 2024", date, u"d/m/y", 0));
    EXPECT_DOUBLE_EQ(date, At13(2024, 3, 15));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"28 \u0438\u044E\u043D. 2025", date, u"d/m/y", 0));
    EXPECT_DOUBLE_EQ(date, At13(2025, 6, 28));
    // The full stop of an abbreviated month's name parts nothing.
    EXPECT_TRUE(TDateHelper::ConvertDate(u"26 Apr.", date, u"d/m/y", 2020));
    EXPECT_DOUBLE_EQ(date, At13(2020, 4, 26));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"5 Sept.", date, u"d/m/y", 2020));
    EXPECT_DOUBLE_EQ(date, At13(2020, 9, 5));
    // "Pharm." is no month name, so its point closes nothing and the text is no date.
    EXPECT_FALSE(TDateHelper::ConvertDate(u"26 Pharm.", date, u"d/m/y", 2020));
    TDateHelper::ConsiderDotAsSeparator(true);
    // Turning the switch back on puts the dot back among the separators.
    EXPECT_TRUE(TDateHelper::GetDateSeparators().Contains(u"."));
    EXPECT_TRUE(TDateHelper::ConvertDate(u"31.12.2019", date));
}

TEST_F(DateHelperTest, SeparatorListFollowsLocale)
{
    // With the locale's separator a dot and the switch on, the dot is listed once and first,
    // followed by slash, dash and apostrophe: four in all, with no duplicate.
    FormatSettings().DateSeparator = u'.';
    TDateHelper::ConsiderDotAsSeparator(true);
    const TStringList& separators = TDateHelper::GetDateSeparators();
    ASSERT_EQ(separators.Count(), 4);
    EXPECT_EQ(separators[0], u".");
    EXPECT_EQ(separators[1], u"/");
    EXPECT_EQ(separators[2], u"-");
    EXPECT_EQ(separators[3], u"'");
}

TEST_F(DateHelperTest, FindDate)
{
    TDateTime date = 0;
    // FindDate looks past leading words for a date. Unlike ConvertDate, which gave "Jan 5"
    // StatementYear, it refuses a date without a year and sets the date to 0.
    ASSERT_TRUE(TDateHelper::FindDate(u"Statement date: 5 JAN 2019", date));
    EXPECT_DOUBLE_EQ(date, At13(2019, 1, 5));
    ASSERT_TRUE(TDateHelper::FindDate(u"Closing Date Jan 31, 2019", date));
    EXPECT_DOUBLE_EQ(date, At13(2019, 1, 31));
    EXPECT_FALSE(TDateHelper::FindDate(u"Due by Jan 5", date)) << "no year, not accepted";
    EXPECT_EQ(date, 0.0);
}

TEST_F(DateHelperTest, FindDateRange)
{
    struct TRangeCase
    {
        const char16_t* Text;
        bool Found;
        TDateTime From, To;
        const char* Why;
    };
    // The text is split at a separator word such as TO even inside another word, so "05/31/2019
    // TOTAL" splits at TOTAL. The OCTOBER row fails because of the same kind of split, while in
    // the OKTOBER row the word after the split still reads. An absent end date copies the start. A
    // first date without a year takes the second date's year, or the year before when its month is
    // later, so "17 Dec - 16 Jan 2022" starts on 17 December 2021. Refused texts leave both dates
    // at 0.
    const TRangeCase cases[] = {
        {u"FROM 01/01/2019 TO 01/31/2019", true, At13(2019, 1, 1), At13(2019, 1, 31), "period"},
        {u"Statement period from 01/01/2019 through 01/31/2019", true, At13(2019, 1, 1),
         At13(2019, 1, 31), "THROUGH in lower case"},
        {u"PERIOD 01/01/2019 - ", true, At13(2019, 1, 1), At13(2019, 1, 1),
         "a missing end takes the start"},
        {u"13-07-2023 - 24-07-2023", true, At13(2023, 7, 13), At13(2023, 7, 24),
         "dates written with dashes split at the spaced dash"},
        {u"DU 15/08/2019 AU 31/08/2019", true, At13(2019, 8, 15), At13(2019, 8, 31),
         "French period"},
        {u"05/31/2019 TOTAL", true, At13(2019, 5, 31), At13(2019, 5, 31),
         "the TO of TOTAL splits it"},
        {u"FROM 1 OCTOBER 2019 TO 31 OCTOBER 2019", false, 0, 0,
         "splits at the TO inside OCTOBER and both halves fail"},
        {u"TO 01/31/2019", false, 0, 0, "separator at the first character"},
        {u"nothing here", false, 0, 0, "no period"},
        {u"Kontoauszug vom 01/10/2019 bis 01/31/2019", true, At13(2019, 1, 10), At13(2019, 1, 31),
         "German period"},
        {u"del 01/10/2019 al 01/31/2019", true, At13(2019, 1, 10), At13(2019, 1, 31),
         "Spanish period"},
        {u"за период с 15 июля 2019 г. по 14 августа 2019 г.", true, At13(2019, 7, 15),
         At13(2019, 8, 14), "Russian period, month names and the word for year"},
        {u"2019-02-01 至 2019-02-28", true, At13(2019, 2, 1), At13(2019, 2, 28), "Chinese period"},
        {u"vom 1 Oktober 2019 bis 31 Oktober 2019", true, At13(2019, 10, 1), At13(2019, 10, 31),
         "the TO inside OKTOBER splits nothing that reads, the word after it does"},
        {u"Total 12 al 15", false, 0, 0, "numbers that are no dates are no period"},
        {u"17 Dec - 16 Jan 2022", true, At13(2021, 12, 17), At13(2022, 1, 16),
         "a first date without its year, across the new year: the year before the second's"},
        {u"3 Jan - 2 Feb 2022", true, At13(2022, 1, 3), At13(2022, 2, 2),
         "a first date without its year within the second's year"},
    };
    for (const TRangeCase& c : cases) {
        // Each row starts again from m/d/y, so a day-first date in one row cannot change how the
        // next is read.
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
        TDateTime d1 = -1;
        TDateTime d2 = -1;
        EXPECT_EQ(TDateHelper::FindDateRange(c.Text, d1, d2), c.Found) << c.Why;
        EXPECT_DOUBLE_EQ(d1, c.From) << c.Why;
        EXPECT_DOUBLE_EQ(d2, c.To) << c.Why;
    }
}

TEST_F(DateHelperTest, TwoDatesTogether)
{
    String d1;
    String d2;
    // Four words are needed, with numbers first and third. Both halves come back without the
    // double blank between them, and three words or a first half that is no date give false.
    ASSERT_TRUE(TDateHelper::TwoDatesTogether(u"5 JAN  20 FEB", d1, d2));
    EXPECT_EQ(d1, u"5 JAN");
    EXPECT_EQ(d2, u"20 FEB");
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(u"5 JAN 20", d1, d2)) << "three words";
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(u"JAN 5 FEB 20", d1, d2))
        << "first and third words must be numbers";
    EXPECT_FALSE(TDateHelper::TwoDatesTogether(u"5 XYZ 20 FEB", d1, d2)) << "first is no date";
}

TEST_F(DateHelperTest, LocateMonth)
{
    struct TMonthCase
    {
        const char16_t* Text;
        int Month;
        const char* Why;
    };
    // A word of at least three letters that begins a month's full name is accepted, and so is an
    // abbreviation that is the whole word; case and surrounding blanks do not matter. "avr." is
    // refused while "avr" and the Turkish abbreviation with its point are accepted. HasMonth must
    // agree with LocateMonth in every row.
    const TMonthCase cases[] = {
        {u"Sept", 9, "prefix of the full name"},
        {u"AUGU", 8, "what the ST removal leaves of AUGUST"},
        {u"DECEMBER", 12, "full name"},
        {u"Ma", 0, "too short"},
        {u"avr.", 0, "APR. is no prefix of a month name"},
        {u"avr", 4, "French abbreviation"},
        {u"JANUARY2019", 0, "longer than every name"},
        {u"Oktober", 10, "German"},
        {u"  mei  ", 5, "Afrikaans, trimmed"},
        {u"lis", 11, "Polish abbreviation"},
        {u"LISA", 0, "an abbreviation names its month only as the whole word"},
        {u"Şub.", 2, "Turkish abbreviation with a point"},
        {u"", 0, "empty"},
    };
    for (const TMonthCase& c : cases) {
        EXPECT_EQ(TDateHelper::LocateMonth(c.Text), c.Month) << c.Why;
        EXPECT_EQ(TDateHelper::HasMonth(c.Text), c.Month > 0) << c.Why;
    }
}

TEST_F(DateHelperTest, LocateMonthUsesLocaleNames)
{
    // LongMonthNames is indexed from 0, so the name at index 4 answers for month 5, and "TOUKO"
    // matches it as a prefix.
    FormatSettings().LongMonthNames[4] = u"Toukokuu";
    EXPECT_EQ(TDateHelper::LocateMonth(u"TOUKO"), 5);
}

TEST_F(DateHelperTest, MonthToEnglish)
{
    // The foreign month word is replaced by the English name in title case and the rest of the
    // text is kept, so "fev" gives "Feb". A finished "January" is left as it is, even though it
    // begins with "Januar".
    EXPECT_EQ(TDateHelper::MonthToEnglish(u"15 D\u00C9CEMBRE"), u"15 December");
    EXPECT_EQ(TDateHelper::MonthToEnglish(u"1 Januar 2019"), u"1 January 2019");
    EXPECT_EQ(TDateHelper::MonthToEnglish(u"1 January 2019"), u"1 January 2019")
        << "Januar must not grow a finished January";
    EXPECT_EQ(TDateHelper::MonthToEnglish(u"2 fev"), u"2 Feb");
}

TEST_F(DateHelperTest, NormalizeDateFormat)
{
    // Each separator character is wrapped in double quotes; quotes already in the format are
    // removed first, so "d" within quotes followed by -m gives d"-"m.
    EXPECT_EQ(TDateHelper::NormalizeDateFormat(u"MM/DD/YYYY"), u"MM\"/\"DD\"/\"YYYY");
    EXPECT_EQ(TDateHelper::NormalizeDateFormat(u"DD.MM.YYYY"), u"DD\".\"MM\".\"YYYY");
    EXPECT_EQ(TDateHelper::NormalizeDateFormat(u"\"d\"-m"), u"d\"-\"m");
}

TEST_F(DateHelperTest, OrderLists)
{
    // GetDateFormatIndex maps a written format to one of the three orders by the order of its
    // letters, whatever the case or separators; an unknown text gives -1 and an empty one the
    // preferred order. GetDateFormatByIndex gives the first order for a negative index and an
    // empty string past the end. It can also look in another list.
    const TStringList& orders = TDateHelper::GetDefaultDateFormats();
    ASSERT_EQ(orders.Count(), 3);
    EXPECT_EQ(orders[0], u"m/d/y");
    EXPECT_EQ(orders[1], u"d/m/y");
    EXPECT_EQ(orders[2], u"y/m/d");
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"dd.MM.yyyy"), 1);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"Y/M/D"), 2);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(u"x"), -1);
    EXPECT_EQ(TDateHelper::GetDateFormatIndex(), 0) << "empty: the preferred order";
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(-4), u"m/d/y");
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(2), u"y/m/d");
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(3), u"");
    const TStringList other{u"a", u"b"};
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1, &other), u"b");
}

TEST_F(DateHelperTest, PreferredOrderSetters)
{
    // A written format is reduced to its order and sets the preferred, confirmed and current
    // orders at once. An empty text keeps the previous order, an unknown one falls back to m/d/y,
    // and a confirmed order set apart from the preferred one asks for a rescan.
    TDateHelper::SetPreferredDateFormat(u"DD/MM/YYYY");
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y");
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y");
    EXPECT_EQ(TDateHelper::GetCurrentDateFormat(), u"d/m/y");
    TDateHelper::SetPreferredDateFormat(u"");
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y") << "empty keeps the order";
    TDateHelper::SetPreferredDateFormat(u"qq");
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"m/d/y") << "unknown falls back to m/d/y";
    TDateHelper::SetConfirmedDateFormat(u"y/m/d");
    EXPECT_TRUE(TDateHelper::RescanNeeded());
}

TEST_F(DateHelperTest, ResetStateFollowsLocaleAndClock)
{
    // ResetState takes the preferred and confirmed orders from the short date format (day first
    // here). It takes both CurrentYear and StatementYear from the clock and turns the dot switch
    // back on. A year-first short format yields m/d/y, not y/m/d.
    FormatSettings().ShortDateFormat = u"dd.MM.yyyy";
    SetClock([] { return EncodeDate(2031, 6, 1); });
    TDateHelper::SetConfirmedDateFormat(u"y/m/d");
    TDateHelper::ConsiderDotAsSeparator(false);
    TDateHelper::ResetState();
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y");
    EXPECT_EQ(TDateHelper::ConfirmedDateFormat(), u"d/m/y");
    EXPECT_TRUE(TDateHelper::IsDotConsideredAsSeparator());
    EXPECT_EQ(TDateHelper::CurrentYear(), 2031);
    EXPECT_EQ(StatementYear, 2031);

    FormatSettings().ShortDateFormat = u"yyyy-MM-dd";
    TDateHelper::ResetState();
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"m/d/y") << "year-first systems start m/d/y";
}

TEST_F(DateHelperTest, CurrentYearMovesTheTwoDigitWindow)
{
    TDateTime date = 0;
    // Moving the current year to 2040 moves the accepted range so that 60 falls inside it, but
    // expansion still splits at 50, so 60 becomes 1960. InitCurrentYear takes 2026 from the pinned
    // clock again, and 60 is refused once more.
    TDateHelper::SetCurrentYear(2040);
    EXPECT_TRUE(TDateHelper::ConvertDate(u"01/15/60", date)) << "60 is now inside the window";
    EXPECT_DOUBLE_EQ(date, At13(1960, 1, 15)) << "the expansion itself stays fixed at 50";
    TDateHelper::InitCurrentYear();
    EXPECT_EQ(TDateHelper::CurrentYear(), 2026);
    EXPECT_FALSE(TDateHelper::ConvertDate(u"01/15/60", date));
}

// A statement that prints its period in full has its two-digit years read in that century.
TEST_F(DateHelperTest, CenturyYearReadsTwoDigitYearsNearIt)
{
    struct TCase
    {
        int CenturyYear;
        const char16_t* Text;
        int Year; // 0: no date
    } const cases[] = {
        {0, u"01/15/99", 1999},    {0, u"01/15/60", 0},       {2099, u"01/15/99", 2099},
        {2099, u"01/15/60", 2060}, {2000, u"12/31/99", 1999}, {1999, u"01/01/00", 2000},
        {2021, u"03/01/21", 2021}, {2021, u"Jan 5", 2019},    {1985, u"01/15/05", 2005},
        {1985, u"01/15/36", 1936}, {2099, u"01/15/2014", 2014},
    };
    // With a century year set, a two-digit year becomes the year of that ending nearest to it. For
    // example, 1985 turns 05 into 2005, 20 away, rather than 1905, and 36 into 1936, 49 away,
    // rather than 2036, 51 away. 2000 turns 99 into 1999. A date without a year still takes
    // StatementYear, and a four-digit year is kept as written. A century year of 0 leaves the
    // usual window in force.
    for (const TCase& c : cases) {
        TDateHelper::SetCenturyYear(c.CenturyYear);
        TDateTime date = 0;
        const bool read = TDateHelper::ConvertDate(c.Text, date);
        EXPECT_EQ(read ? YearOf(date) : 0, c.Year)
            << ToUtf8(c.Text) << " under century year " << c.CenturyYear;
    }
    // ResetState sets the century year back to 0.
    TDateHelper::ResetState();
    EXPECT_EQ(TDateHelper::CenturyYear(), 0);
}

TEST_F(DateHelperTest, HostileTextsAnswerQuickly)
{
    // Any text gives an answer: long runs, separators only, control and surrogate units.
    const String texts[] = {
        String(20000, u'1'),         String(20000, u' ') + u"1",
        String(20000, u'/') + u"1",  String(20000, u'J') + u" 5",
        u"1" + String(20000, u':'),  String(1, u'\xD800') + u"01/15/2019",
        String(u"\0\0\0", 3) + u"1", u"1 \u00A0\u00A0 2 \u00A0 3",
        u"DE C DE C DE C 1",
    };
    // Every text goes through each entry point and the results are not checked; each call only has
    // to return.
    for (const String& text : texts) {
        TDateTime date = -1;
        TDateHelper::ConvertDate(text, date);
        TDateHelper::FindDate(text, date);
        TDateTime d2 = 0;
        TDateHelper::FindDateRange(text, date, d2);
        String a;
        String b;
        TDateHelper::TwoDatesTogether(text, a, b);
        TDateHelper::LocateMonth(text);
    }
    // 5000 copies of "word " make 25000 characters with no date in them, so FindDate has to give
    // false and set the date to 0.
    String words;
    for (int i = 0; i < 5000; ++i) {
        words += u"word ";
    }
    TDateTime date = -1;
    EXPECT_FALSE(TDateHelper::FindDate(words, date)) << "many leading words";
    EXPECT_EQ(date, 0.0);
}

TEST_F(DateHelperTest, RandomTextsGiveAnAnswer)
{
    // Pieces that steer the recogniser into its rarer branches, joined at random.
    const char16_t* const pieces[] = {u"1",  u"9",   u"0",    u"/",   u".",   u"-",    u" ",
                                      u":",  u"T",   u"(UTC", u"JAN", u"ST",  u"'",    u",",
                                      u"DE", u"mai", u"é",    u"#",   u"$",   u"2019", u"29",
                                      u"02", u" ",   u"THU",  u"BAL", u"Ø00", u"*"};
    // A fixed seed makes the texts repeatable, each built from 0 to 11 pieces.
    TTestRandom random(7);
    for (int i = 0; i < 3000; ++i) {
        String text;
        const int count = static_cast<int>(random.Below(12));
        for (int k = 0; k < count; ++k) {
            text += pieces[random.Below(sizeof(pieces) / sizeof(pieces[0]))];
        }
        TDateTime date = -1;
        // Every third text refuses dates without a year and the rest take StatementYear. In both
        // cases a refusal must give 0 and a success must never give 0.
        const bool ok = TDateHelper::ConvertDate(text, date, i % 3 == 0 ? -1 : 0);
        if (!ok) {
            EXPECT_EQ(date, 0.0) << ToUtf8(text);
        } else {
            EXPECT_NE(date, 0.0) << "success never delivers day 0: " << ToUtf8(text);
        }
    }
}

// What one reading gives: the answer, the date and the order it leaves confirmed.
struct TReading
{
    bool Ok;
    TDateTime Date;
    String Confirmed;
    // The defaulted comparison covers the answer, the date and the confirmed order, so one
    // EXPECT_EQ catches a difference in any of them.
    bool operator==(const TReading&) const = default;
};

template <typename TConvert>
TReading ReadWith(TConvert convert, const String& text, const String& order, int yearToUse)
{
    // A marker that is none of the three orders is set before each reading. The confirmed order
    // read afterwards then shows whether this reading confirmed anything, rather than an order
    // left from the reading before.
    TDateHelper::SetConfirmedDateFormat(u"none");
    TDateTime date = -1;
    const bool ok = convert(text, date, order, yearToUse);
    return TReading{ok, date, TDateHelper::ConfirmedDateFormat()};
}

void ExpectSameAsGeneralPath(const String& text, const String& order, int yearToUse)
{
    // ConvertDate is overloaded, since two-, three- and four-argument calls appear above, so it is
    // wrapped in a lambda. GeneralRecognisers::ConvertDate is passed by name.
    const TReading quick = ReadWith([](const String& s, TDateTime& d, const String& o,
                                       int y) { return TDateHelper::ConvertDate(s, d, o, y); },
                                    text, order, yearToUse);
    const TReading general = ReadWith(GeneralRecognisers::ConvertDate, text, order, yearToUse);
    // The message names the text, the order tried first, the dot switch and the locale separator,
    // everything needed to repeat a failing reading.
    EXPECT_EQ(quick, general) << "\"" << ToUtf8(text) << "\" first " << ToUtf8(order) << ", dots "
                              << TDateHelper::IsDotConsideredAsSeparator() << ", locale separator "
                              << ToUtf8(String(1, FormatSettings().DateSeparator));
}

// The shortcut for plain numeric dates answers as the general path does, confirmed order
// included, whatever order is tried first, with dots on or off, and under a locale whose
// date separator is a dot, a dash or (absurdly) a digit.
TEST_F(DateHelperTest, PlainDatesReadAsTheGeneralPathReadsThem)
{
    // The texts cover apostrophes and mixed separators, leap and impossible days, and zero parts.
    // They also include years of one, four and five digits, and empty, absent or extra parts.
    const char16_t* const texts[] = {
        u"01/15/2023", u"1/15'23",    u"1'15'23",    u"13'01'26",    u"13'01'2026", u"15.01.2023",
        u"1.5.2023",   u"2023-01-15", u"15-01-23",   u"31/12/99",    u"13/01/26",   u"01/13/2026",
        u"02/29/2019", u"02/29/2020", u"00/00/0000", u"0/15/2023",   u"1/2/3",      u"2023/1/2",
        u"9999/12/31", u"1901/1/13",  u"12345/1/2",  u"01/15/20231", u"1//2",       u"1/2/",
        u"/1/2",       u"1/2",        u"1/2/3/4",    u"01.15-2023",  u"5'6/0070",   u"0001/01/13",
    };
    // Besides the three orders, an empty order and a written "YYYY-MM-DD" are tried first. That
    // gives 30 texts by 5 orders by 2 switch settings by 4 separators, 1200 comparisons.
    const char16_t* const orders[] = {u"m/d/y", u"d/m/y", u"y/m/d", u"", u"YYYY-MM-DD"};
    // A digit as the locale's separator is absurd on purpose: both paths must still agree when
    // that separator also appears inside the numbers.
    const char16_t localeSeparators[] = {u'/', u'.', u'-', u'1'};
    for (const char16_t localeSeparator : localeSeparators) {
        FormatSettings().DateSeparator = localeSeparator;
        for (const bool dots : {true, false}) {
            TDateHelper::ConsiderDotAsSeparator(dots);
            for (const char16_t* order : orders) {
                for (const char16_t* text : texts) {
                    ExpectSameAsGeneralPath(text, order, 0);
                }
            }
        }
    }
}

TEST_F(DateHelperTest, RandomNumericTextsReadAsTheGeneralPathReadsThem)
{
    // Mostly digits and separators, now and then a character that sends the text elsewhere.
    const char16_t alphabet[] = u"0123456789012345678901/'-./'-./ A,+:";
    const char16_t* const orders[] = {u"m/d/y", u"d/m/y", u"y/m/d"};
    const int yearsToUse[] = {0, -1, 2021};
    TTestRandom random(3);
    for (int i = 0; i < 6000; ++i) {
        // The dot switch is off for every fifth text.
        TDateHelper::ConsiderDotAsSeparator(i % 5 != 0);
        String text;
        const uint32_t length = random.Below(16);
        for (uint32_t k = 0; k < length; ++k) {
            // Subtracting one keeps the literal's closing NUL, which sizeof counts, out of the
            // texts.
            text += alphabet[random.Below(sizeof(alphabet) / sizeof(alphabet[0]) - 1)];
        }
        // The order cycles with i, while the year to use is drawn at random from 0, -1 and 2021.
        ExpectSameAsGeneralPath(text, orders[i % 3], yearsToUse[random.Below(3)]);
    }
}

} // namespace
