#pragma once
// The order of day and month a statement prints its numeric dates in ("03/06/2026": the 3rd
// of June or March the 6th), by the statement's own evidence: a date it prints that reads one
// way only settles the order for the dates of its form (the same separator); where none does,
// the order under which its rows fall within the period or month it prints; where nothing
// does, the order the reader was set to stands, and the user is told which was taken.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <functional>
#include <memory>
#include <vector>

class TCompleteTable;

enum class TDayMonth
{
    Open,       // nothing printed settles it
    DayFirst,   // d/m/y
    MonthFirst, // m/d/y
};

struct TDayMonthDecision
{
    TDayMonth Order = TDayMonth::Open;
    // What settled it, for the log: "a date that reads one way only", "the period".
    String Why;
    // The rows print dates that read both ways (two different days): only then is there a
    // question at all.
    bool Ambiguous = false;
    // The first such date as printed.
    String Example;
};

// A numeric date printed day or month first ("31-12", "03/06/2026", "1.3.25"; not year first):
// which of the two readings are dates. Both false for any other text.
struct TDayMonthReadings
{
    bool DayFirst = false;
    bool MonthFirst = false;
    // Day and month are one number ("05/05"): both read as the same day.
    bool SameDay = false;
    // Both read, as two different days.
    bool Ambiguous() const { return DayFirst && MonthFirst && !SameDay; }
};
TDayMonthReadings ReadDayMonth(const String& text);

// The spans of time the statement prints as its own: its period, the month up to its date, a
// month it names with its year ("junio de 2026", "June 2026").
struct TDateSpan
{
    TDateTime From = 0;
    TDateTime To = 0;
};

// Decides from the rows of the tables (their dates), the dates printed in full anywhere on the
// pages, and the spans spansOf gives (asked only where the dates leave the question open).
// Linear in the pages' texts.
TDayMonthDecision DecideDayMonth(const TPageList& pages,
                                 const std::vector<std::unique_ptr<TCompleteTable>>& tables,
                                 const std::function<std::vector<TDateSpan>()>& spansOf);

// A month named with its year in the pages' texts ("junio de 2026", "June 2026"), as the span
// of its days; a few at most.
std::vector<TDateSpan> NamedMonths(const TPageList& pages);
