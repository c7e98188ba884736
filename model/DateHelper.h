#pragma once
// The date recogniser: the single authority on dates for the whole system. Numeric dates are
// read in the preferred day-month-year order first and in the other two when that fails;
// a date that can be read only one way confirms its order.

#include "model/Runtime.h"

// The year given to dates that carry none when the caller asks for the default (YearToUse 0).
// The main window and the statement recogniser write it directly.
extern int StatementYear;

// Orders are the texts "m/d/y", "d/m/y" and "y/m/d"; only the first letter of each piece
// counts. All state is process-wide and meant for the user-interface thread only; it is set
// up on first use from the clock (SetClock) and the locale (FormatSettings()), and ResetState
// sets it up again, so tests and the program's start can pin both first.
class TDateHelper
{
public:
    TDateHelper() = delete;

    // True when s is a date; aDate receives it (with the time 13:00) or 0. aDateFormat is the
    // order tried first (empty: the preferred order); YearToUse 0 means StatementYear, a
    // negative value makes dates without a year fail. May change the confirmed order. While a
    // TReadingMemo is held, readings of texts that are no plain numeric date are remembered.
    static bool ConvertDate(const String& s, TDateTime& aDate, const String& aDateFormat,
                            int YearToUse);
    static bool ConvertDate(const String& s, TDateTime& aDate, int YearToUse = 0);
    // ConvertDate with YearToUse 0, the date discarded; ignorealphas has no effect.
    static bool IsDate(const String& s, bool ignorealphas = false);
    // The first date that s begins with after leading words; dates without a year fail.
    static bool FindDate(const String& s, TDateTime& d1);
    // FindDate with the year given to a date printed without one (negative: none).
    static bool FindDateWithYear(const String& s, TDateTime& d1, int YearToUse);
    // A period such as "From 01/01/2019 to 01/31/2019".
    static bool FindDateRange(const String& s, TDateTime& d1, TDateTime& d2);
    // Splits "5 JAN 20 FEB" into "5 JAN" and "20 FEB".
    static bool TwoDatesTogether(const String& s, String& d1, String& d2);

    // Month number 1 to 12, 0 when s names no month.
    static int LocateMonth(const String& s);
    static bool HasMonth(const String& s);
    // s with foreign month names replaced by English ones.
    static String MonthToEnglish(const String& s);
    // 'MM/DD/YYYY' -> MM"/"DD"/"YYYY so that separators print literally.
    static String NormalizeDateFormat(const String& s);

    // Owned here; valid until the next ResetState (the separators until ConsiderDotAsSeparator).
    static const TStringList& GetDefaultDateFormats();
    static const TStringList& GetDateSeparators();
    // 0 to 2, -1 when the first letter names no default order; empty: the preferred order.
    static int GetDateFormatIndex(const String& aShortDateFormat = String());
    // Entry i of list (none: the default orders); negative i counts as 0; past the end: "".
    static String GetDateFormatByIndex(int i, const TStringList* list = nullptr);
    static String GetCurrentDateFormat();

    // Sets the preferred and the confirmed order from any order or date format text.
    static void SetPreferredDateFormat(const String& s);
    static void SetConfirmedDateFormat(const String& s);
    static void SetConfirmedAsPreferredDateFormat();
    // The confirmed order differs from the preferred one.
    static bool RescanNeeded();
    static String PreferredDateFormat();
    static String ConfirmedDateFormat();

    static void ConsiderDotAsSeparator(bool value);
    static bool IsDotConsideredAsSeparator();

    // Upper reference of the two-digit year window.
    static int CurrentYear();
    static void SetCurrentYear(int y);
    static void InitCurrentYear();

    // A year the statement being read prints in full (its period, its date): two-digit years
    // are read as the year of those digits nearest it, any of 00-99. 0 (the start-up value)
    // keeps the window around the current year.
    static int CenturyYear();
    static void SetCenturyYear(int y);

    // Restores the start-up state from the current clock and locale: StatementYear and the
    // current year from the clock, no century year, the preferred and confirmed orders from the locale's short
    // date format, the dot switch on, both lists rebuilt on next use.
    static void ResetState();
};
