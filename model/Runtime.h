#pragma once
// The small run-time layer every subsystem is written against: text as UTF-16 code units
// with 1-based positions, dates as day numbers since 30 December 1899, the locale settings
// the recognisers read, rounding that matches the statement arithmetic, a string list and
// the exception base. Nothing here depends on the C locale.

#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using String = std::u16string;
using TDateTime = double;

// ---- Exceptions -----------------------------------------------------------------------

class Exception : public std::exception
{
public:
    explicit Exception(String message);
    const String& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    String FMessage;
    std::string FUtf8;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// ---- UTF conversions ------------------------------------------------------------------

std::string ToUtf8(const String& s);
// Invalid UTF-8 sequences become U+FFFD.
String FromUtf8(std::string_view s);
// Each byte becomes one code unit (Latin-1), as PDF byte strings are carried.
String FromLatin1(std::string_view s);
// A file name as the system gives it (bytes that need not be UTF-8) carried as text: valid
// UTF-8 decodes as FromUtf8 does, and each byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC00 + byte, which no decoded text holds. SystemFileName gives back the very
// bytes to open; shown through ToUtf8 such a byte reads as U+FFFD.
String FileNameFromSystem(std::string_view bytes);
std::string SystemFileName(const String& fileName);

// ---- Positions and pieces (1-based, as the recognisers count) ---------------------------

int Length(const String& s);
// 1-based index of the first occurrence of sub at or after offset, 0 when absent or empty.
int Pos(const String& sub, const String& s, int offset = 1);
// Count characters from 1-based index; out-of-range parts are clipped, never raise.
String Copy(const String& s, int index, int count = INT_MAX);
void Delete(String& s, int index, int count);
void Insert(const String& sub, String& s, int index);
String LeftStr(const String& s, int count);
String RightStr(const String& s, int count);

// ---- Case and white space ---------------------------------------------------------------

// Removes leading/trailing characters up to U+0020 (control characters and space).
String Trim(const String& s);
// Where the trimmed text stands in s: [first, last), without a copy.
std::pair<size_t, size_t> TrimmedBounds(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
// a..z only.
String UpperCase(const String& s);
String LowerCase(const String& s);
// Locale-aware (the locale of FormatSettings()).
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
bool SameText(const String& a, const String& b);      // ASCII case-insensitive
bool AnsiSameText(const String& a, const String& b);  // locale-aware case-insensitive
int CompareText(const String& a, const String& b);    // ASCII case-insensitive, <0 / 0 / >0
int AnsiCompareText(const String& a, const String& b);
int CompareStr(const String& a, const String& b);     // ordinal
bool StartsStr(const String& sub, const String& s);
bool EndsStr(const String& sub, const String& s);
bool ContainsStr(const String& s, const String& sub);
bool StartsText(const String& sub, const String& s);  // locale-aware case-insensitive
bool EndsText(const String& sub, const String& s);
bool ContainsText(const String& s, const String& sub);
bool IsDigit(char16_t c);
bool IsLetter(char16_t c);    // Unicode letter
// c upper-cased whatever the locale, for looking up the short words of fixed lists (currency
// words, month abbreviations): ASCII, Cyrillic and the few other letters those lists hold
// (ł, č, ş, ğ, ź; the dotless ı to I). Any other character stays as it is.
char16_t FoldForLookup(char16_t c);
bool IsWhiteSpace(char16_t c);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// First occurrence, or all with rfReplaceAll; rfIgnoreCase compares locale-aware.
String StringReplace(const String& s, const String& from, const String& to, unsigned flags);
String ReplaceAll(const String& s, const String& from, const String& to);
// In-place, case-sensitive forms for the recognisers' hot paths: nothing is copied when the
// text does not occur.
void ReplaceFirstIn(String& s, std::u16string_view from, std::u16string_view to);
void ReplaceAllIn(String& s, std::u16string_view from, std::u16string_view to);

// ---- Numbers ----------------------------------------------------------------------------

// Round half to even, as the statement arithmetic does.
int64_t Round(double value);
int64_t Trunc(double value);
double Frac(double value);
// Rounds to a power of ten: digits -2 gives hundredths (half to even on the scaled value).
double RoundTo(double value, int digits);

String IntToStr(int64_t value);
// Optional leading white space, optional sign, decimal digits, nothing after; fits in int.
bool TryStrToInt(const String& s, int& value);
bool TryStrToInt64(const String& s, int64_t& value);
int StrToIntDef(const String& s, int defaultValue);

struct TFormatSettings;
// Leading and trailing white space allowed; decimal separator from the settings; optional
// exponent; no thousands separators.
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& settings);
bool TryStrToFloat(const String& s, double& value);
// Shortest general form with up to 15 significant digits ("12.5", "0.1", "1E20").
String FloatToStr(double value, const TFormatSettings& settings);
String FloatToStr(double value);
// Fixed decimals with the settings' decimal separator, no thousands separators.
String FloatToStrF(double value, int decimals, const TFormatSettings& settings);
// Pattern formatting: up to three sections "positive;negative;zero"; "0" and "#" digit
// placeholders, "." the decimal separator, "," anywhere in a section asks for thousands
// separators, quoted text and other characters as they stand. Halves round away from zero
// on the 15 significant digits a double carries; a value that rounds to zero takes the zero
// section (else the first) and no minus sign. An empty pattern gives FloatToStr.
String FormatFloat(const String& format, double value, const TFormatSettings& settings);
String FormatFloat(const String& format, double value);

// ---- Locale settings --------------------------------------------------------------------

struct TFormatSettings
{
    String LocaleName = u"en_US";       // ICU locale used for case mapping
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    String ShortDateFormat = u"M/d/yyyy";
    String LongDateFormat = u"dddd, MMMM d, yyyy";
    String ShortTimeFormat = u"h:mm AMPM";
    String LongTimeFormat = u"h:mm:ss AMPM";
    std::array<String, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    std::array<String, 12> LongMonthNames{u"January", u"February", u"March",     u"April",
                                          u"May",     u"June",     u"July",      u"August",
                                          u"September", u"October", u"November", u"December"};
    std::array<String, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    std::array<String, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                       u"Thursday", u"Friday", u"Saturday"};

    // United States English, the default until the program or a test sets another.
    static TFormatSettings EnglishUS();
    // Settings read from an ICU locale ("de_DE", "ja_JP"), for the program's start.
    static TFormatSettings FromLocale(const std::string& localeName);
};

// The process-wide settings the recognisers read; tests replace them to pin a locale.
TFormatSettings& FormatSettings();

// ---- Dates ------------------------------------------------------------------------------

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);  // raises EConvertError when invalid
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& millisecond);
int YearOf(TDateTime date);
int MonthOf(TDateTime date);
int DayOf(TDateTime date);
int DayOfWeek(TDateTime date);   // 1 = Sunday .. 7 = Saturday
TDateTime IncMonth(TDateTime date, int months);
// Format letters: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss am/pm, / and : for the
// settings' separators, quoted literals; the letters are read without regard to case.
String FormatDateTime(const String& format, TDateTime date, const TFormatSettings& settings);
String FormatDateTime(const String& format, TDateTime date);
// The day as the settings' locale writes a date in full ("February 1, 2025" under en_US,
// "1. Februar 2025" under de_DE, "2025年2月1日" under ja_JP), in the Gregorian calendar.
String FormatLongDate(TDateTime date, const TFormatSettings& settings);
String FormatLongDate(TDateTime date);

// The current local date and time; tests pin it with SetClock.
TDateTime Now();
TDateTime Date();
// An empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

// ---- String list --------------------------------------------------------------------------

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of texts with the look-up rules the statement code expects: case-insensitive
// (locale-aware) unless CaseSensitive, optionally kept sorted.
class TStringList
{
public:
    TStringList() = default;
    TStringList(std::initializer_list<String> items);

    int Count() const { return static_cast<int>(FItems.size()); }
    const String& operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
    String& operator[](int index) { return FItems.at(static_cast<size_t>(index)); }
    const std::vector<String>& Items() const { return FItems; }

    // Returns the index where the text went (-1 when a sorted dupIgnore list already held it).
    int Add(const String& s);
    void Insert(int index, const String& s);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int IndexOf(const String& s) const;
    bool Contains(const String& s) const { return IndexOf(s) >= 0; }

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates = dupIgnore;

    // Items joined with LF after each; setting splits at CR LF, LF or CR.
    String Text() const;
    void SetText(const String& text);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    int Compare(const String& a, const String& b) const;
    bool Find(const String& s, int& index) const;
    void Sort();

    std::vector<String> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
