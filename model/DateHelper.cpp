#include "model/DateHelper.h"

int StatementYear = YearOf(Now());

namespace
{
struct TDateState
{
    int CurrentYear = 0;
    String Preferred = u"m/d/y";
    String Confirmed = u"m/d/y";
    bool DotIsSeparator = true;
    TStringList DefaultFormats{u"m/d/y", u"d/m/y", u"y/m/d"};
    TStringList Separators;
};

TDateState& State()
{
    static TDateState state;
    return state;
}
} // namespace

bool TDateHelper::ConvertDate(const String&, TDateTime& aDate, const String&, int)
{
    aDate = 0;
    return false;
}

bool TDateHelper::ConvertDate(const String& s, TDateTime& aDate, int YearToUse)
{
    return ConvertDate(s, aDate, String(), YearToUse);
}

bool TDateHelper::IsDate(const String& s, bool)
{
    TDateTime d = 0;
    return ConvertDate(s, d, 0);
}

bool TDateHelper::FindDate(const String&, TDateTime& d1)
{
    d1 = 0;
    return false;
}

bool TDateHelper::FindDateRange(const String&, TDateTime& d1, TDateTime& d2)
{
    d1 = 0;
    d2 = 0;
    return false;
}

bool TDateHelper::TwoDatesTogether(const String&, String&, String&)
{
    return false;
}

int TDateHelper::LocateMonth(const String&)
{
    return 0;
}

bool TDateHelper::HasMonth(const String& s)
{
    return LocateMonth(s) > 0;
}

String TDateHelper::MonthToEnglish(const String& s)
{
    return s;
}

String TDateHelper::NormalizeDateFormat(const String& s)
{
    return s;
}

const TStringList& TDateHelper::GetDefaultDateFormats()
{
    return State().DefaultFormats;
}

const TStringList& TDateHelper::GetDateSeparators()
{
    return State().Separators;
}

int TDateHelper::GetDateFormatIndex(const String&)
{
    return 0;
}

String TDateHelper::GetDateFormatByIndex(int, const TStringList*)
{
    return String();
}

String TDateHelper::GetCurrentDateFormat()
{
    return State().Preferred;
}

void TDateHelper::SetPreferredDateFormat(const String&)
{
}

void TDateHelper::SetConfirmedDateFormat(const String& s)
{
    State().Confirmed = s;
}

void TDateHelper::SetConfirmedAsPreferredDateFormat()
{
    State().Preferred = State().Confirmed;
}

bool TDateHelper::RescanNeeded()
{
    return false;
}

String TDateHelper::PreferredDateFormat()
{
    return State().Preferred;
}

String TDateHelper::ConfirmedDateFormat()
{
    return State().Confirmed;
}

void TDateHelper::ConsiderDotAsSeparator(bool value)
{
    State().DotIsSeparator = value;
}

bool TDateHelper::IsDotConsideredAsSeparator()
{
    return State().DotIsSeparator;
}

int TDateHelper::CurrentYear()
{
    return State().CurrentYear;
}

void TDateHelper::SetCurrentYear(int y)
{
    State().CurrentYear = y;
}

void TDateHelper::InitCurrentYear()
{
    State().CurrentYear = YearOf(Now());
}

void TDateHelper::ResetState()
{
}
