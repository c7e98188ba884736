#include "StatementGenerator.h"

#include "StatementLanguages.h"
#include "support/TestRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

using D = TDimension;

// ---- Dates -----------------------------------------------------------------------------

struct TDate
{
    int Year = 2000;
    int Month = 1;
    int Day = 1;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int DayNumber(const TDate& date)
{
    const int y = date.Year - (date.Month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.Month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.Day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TDate DateOf(int days)
{
    const int z = days + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    return TDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int DaysInMonth(int year, int month)
{
    const TDate next = month == 12 ? TDate{year + 1, 1, 1} : TDate{year, month + 1, 1};
    return DayNumber(next) - DayNumber(TDate{year, month, 1});
}

std::string Pad2(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string IsoDate(const TDate& date)
{
    return std::to_string(date.Year) + "-" + Pad2(date.Month) + "-" + Pad2(date.Day);
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// ---- Drawing -----------------------------------------------------------------------------

class TDraw
{
public:
    explicit TDraw(std::uint32_t seed) : FRandom(seed * 2654435761u + 12345u) {}
    int Below(int n)
    {
        return n <= 1 ? 0 : static_cast<int>(FRandom.Below(static_cast<uint32_t>(n)));
    }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }
    std::string Digits(int count)
    {
        std::string text;
        for (int k = 0; k < count; ++k) {
            text += static_cast<char>('0' + Below(10));
        }
        return text;
    }
    std::string Code(int count)
    {
        static const char Letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
        std::string text;
        for (int k = 0; k < count; ++k) {
            text += Letters[Below(static_cast<int>(sizeof Letters) - 1)];
        }
        return text;
    }

private:
    TTestRandom FRandom;
};

// ---- What the statement holds ----------------------------------------------------------

struct TRow
{
    TDate Date;
    TDate ValueDate;
    int Minutes = -1;  // time of day, -1 for none
    double Amount = 0; // the holder's sign: money out (a card's charges) negative
    std::string Payee;
    std::vector<std::string> Details;
    std::string Reference;
    std::string Type;
    double Balance = 0;
    // What a misleading shape prints beside the row's own: before its date, and the amount in
    // a foreign currency it was paid in.
    std::string DatePrefix;
    std::string ForeignCurrency;
    double ForeignAmount = 0;
    // The line that states the balance after the row, where a shape prints one.
    enum
    {
        NoBalanceLine,
        CarriedBalance, // the balance carried forward, under the label of the opening balance
        DayBalance      // the day's balance with its date
    } BalanceAfter = NoBalanceLine;
    // A charge a later detail table adds, printed there alone.
    bool DetailOnly = false;
};

// How the statement prints dates and money.
struct TStyle
{
    const TStatementLanguage* Language = nullptr;
    bool Card = false;
    int DateOrder = 0;
    int DateStyle = 0;
    int DateYear = 0;
    int Decimal = 0;
    int Grouping = 0;
    int Currency = 0;
    int SignForm = NotApplicable;
    std::string Sign; // the currency's sign
    std::string DebitMark = "DR";
    std::string CreditMark = "CR";
};

enum TDateValue
{
    DayMonth,
    MonthDay,
    YearFirst
};
enum TDateStyleValue
{
    Slashes,
    Dots,
    Dashes,
    ShortMonthName,
    LongMonthName
};
enum TYearValue
{
    FourDigits,
    TwoDigits,
    NoYear
};

bool DotAfterDay(const TStatementLanguage& language)
{
    const std::string name = language.Name;
    return name == "German" || name == "Danish" || name == "Norwegian" || name == "Finnish" ||
           name == "Czech" || name == "Polish";
}

std::string FormatDate(const TStyle& style, const TDate& date, int yearForm, int minutes = -1)
{
    const TStatementLanguage& language = *style.Language;
    const std::string year = yearForm == FourDigits  ? std::to_string(date.Year)
                             : yearForm == TwoDigits ? Pad2(date.Year % 100)
                                                     : std::string();
    std::string text;
    switch (style.DateStyle) {
    case Slashes:
    case Dots:
    case Dashes: {
        const std::string mark = style.DateStyle == Slashes ? "/"
                                 : style.DateStyle == Dots  ? "."
                                                            : "-";
        if (style.DateOrder == YearFirst) {
            text = std::to_string(date.Year) + mark + Pad2(date.Month) + mark + Pad2(date.Day);
        } else {
            const std::string first =
                style.DateOrder == MonthDay ? Pad2(date.Month) : Pad2(date.Day);
            const std::string second =
                style.DateOrder == MonthDay ? Pad2(date.Day) : Pad2(date.Month);
            text = first + mark + second;
            if (!year.empty()) {
                text += mark + year;
            } else if (style.DateStyle == Dots && DotAfterDay(language)) {
                text += ".";
            }
        }
        break;
    }
    case ShortMonthName: {
        const std::string month = language.ShortMonths[static_cast<size_t>(date.Month - 1)];
        if (style.DateOrder == MonthDay) {
            text = month + " " + Pad2(date.Day) + (year.empty() ? "" : ", " + year);
        } else {
            text = Pad2(date.Day) + " " + month + (year.empty() ? "" : " " + year);
        }
        break;
    }
    case LongMonthName: {
        const std::string month = language.LongMonths[static_cast<size_t>(date.Month - 1)];
        if (style.DateOrder == MonthDay) {
            text = month + " " + std::to_string(date.Day) + (year.empty() ? "" : ", " + year);
        } else {
            std::string pattern = language.LongDate;
            if (year.empty()) {
                pattern = ReplaceAll(ReplaceAll(pattern, " de {y}", ""), " {y}", "");
            }
            text = ReplaceAll(
                ReplaceAll(ReplaceAll(pattern, "{d}", std::to_string(date.Day)), "{M}", month),
                "{y}", year);
        }
        break;
    }
    }
    if (minutes >= 0) {
        text += " " + Pad2(minutes / 60) + ":" + Pad2(minutes % 60);
    }
    return text;
}

// A date in words as the statement's sentences print it ("1 March 2024", "March 1, 2024").
std::string LongDate(const TStyle& style, const TDate& date)
{
    TStyle words = style;
    words.DateStyle = LongMonthName;
    if (words.DateOrder == YearFirst) {
        words.DateOrder = DayMonth;
    }
    return FormatDate(words, date, FourDigits);
}

enum TGroupingValue
{
    NoGrouping,
    CommaOrPoint,
    Blank,
    Apostrophe,
    Lakh
};

std::string FormatNumber(const TStyle& style, double value)
{
    const long long cents = std::llround(std::fabs(value) * 100);
    const std::string digits = std::to_string(cents / 100);
    const std::string mark = style.Grouping == CommaOrPoint ? (style.Decimal == 0 ? "," : ".")
                             : style.Grouping == Blank      ? " "
                             : style.Grouping == Apostrophe ? "'"
                             : style.Grouping == Lakh       ? ","
                                                            : "";
    std::string grouped;
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        grouped += digits[static_cast<size_t>(k)];
        const int left = n - 1 - k; // digits still to come
        const bool boundary = style.Grouping == Lakh
                                  ? (left == 3 || (left > 3 && (left - 3) % 2 == 0))
                                  : (left > 0 && left % 3 == 0);
        if (!mark.empty() && left > 0 && boundary) {
            grouped += mark;
        }
    }
    return grouped + (style.Decimal == 0 ? "." : ",") + Pad2(static_cast<int>(cents % 100));
}

enum TCurrencyValue
{
    NoCurrency,
    SignBefore,
    SignAfter
};

std::string WithCurrency(const TStyle& style, const std::string& number)
{
    if (style.Currency == SignBefore) {
        const bool glued = style.Sign == "$" || style.Sign == "£" || style.Sign == "€";
        return style.Sign + (glued ? "" : " ") + number;
    }
    if (style.Currency == SignAfter) {
        return number + " " + style.Sign;
    }
    return number;
}

// A figure printed without a sign of its own (money columns, totals).
std::string Unsigned(const TStyle& style, double value)
{
    return WithCurrency(style, FormatNumber(style, value));
}

enum TSignFormValue
{
    LeadingMinus,
    PlusAndMinus,
    TrailingMinus,
    Parentheses,
    Marks
};

// A figure of a signed amount column as printed: negative for money out of a bank account,
// for a card's payments and credits.
std::string Signed(const TStyle& style, double printed)
{
    const std::string figure = Unsigned(style, printed);
    const bool negative = printed < 0;
    switch (style.SignForm) {
    case PlusAndMinus:
        return (negative ? "-" : "+") + figure;
    case TrailingMinus:
        return negative ? figure + "-" : figure;
    case Parentheses:
        return negative ? "(" + figure + ")" : figure;
    case Marks:
        if (negative) {
            return figure + " " + (style.Card ? style.CreditMark : style.DebitMark);
        }
        return style.Card ? figure : figure + " " + style.CreditMark;
    default:
        return negative ? "-" + figure : figure;
    }
}

// A running balance: negative with a minus, or with the marks where amounts carry them.
std::string BalanceText(const TStyle& style, double balance)
{
    const std::string figure = Unsigned(style, balance);
    if (style.SignForm == Marks) {
        return figure + " " + (balance < 0 ? style.DebitMark : style.CreditMark);
    }
    return balance < 0 ? "-" + figure : figure;
}

// ---- Layout ------------------------------------------------------------------------------

enum class TColumnKind
{
    Lead,
    Date,
    ValueDate,
    Type,
    Description,
    Amount,
    Out,
    In,
    Flag,
    Balance,
    Currency, // a foreign currency's code, where a row was paid in one
    Foreign   // the amount in that currency
};

struct TColumn
{
    TColumnKind Kind;
    std::vector<std::string> Heading; // one or two lines
    bool RightAligned = false;
    // The next column follows a blank's width away (or none), not a column gap: a row's cells
    // there run into one text.
    bool Close = false;
    bool Against = false;
    double Left = 0;
    double Width = 0;
    double Right() const { return Left + Width; }
};

// One printed line of the table: a transaction or a line of figures.
struct TTableLine
{
    std::vector<std::string> Cells;                // by column
    std::vector<std::string> MoreDescriptionLines; // under the description
    // By column, the line a cell prints under its own (a date's year), or nothing.
    std::vector<std::string> SecondLines;
    bool Bold = false;
};

constexpr double BottomMargin = 72;

class TStatementLayout
{
public:
    TStatementLayout(TTestPdf& pdf, double width, double height)
        : FPdf(pdf), FWidth(width), FHeight(height)
    {
    }

    double Left() const { return 40; }
    double Right() const { return FWidth - 40; }
    double Height() const { return FHeight; }
    double Y = 0;
    double Size = 8.5;

    void NewPage() { FPdf.AddPage(FWidth, FHeight); }
    void Text(double x, double y, const std::string& text, double size, bool bold = false)
    {
        FPdf.Text(x, y, text, size, bold ? TTestFont::HelveticaBold : TTestFont::Helvetica);
    }
    void TextRight(double right, double y, const std::string& text, double size, bool bold = false)
    {
        FPdf.TextRight(right, y, text, size,
                       bold ? TTestFont::HelveticaBold : TTestFont::Helvetica);
    }
    double Width(const std::string& text, double size, bool bold = false) const
    {
        return TTestPdf::TextWidth(text, size,
                                   bold ? TTestFont::HelveticaBold : TTestFont::Helvetica);
    }
    double LinePitch() const { return Size + 5.5; }
    double InnerPitch() const { return Size + 1.5; }

    void HeadingRow(const std::vector<TColumn>& columns)
    {
        const bool twoLines = std::any_of(columns.begin(), columns.end(),
                                          [](const TColumn& c) { return c.Heading.size() > 1; });
        if (twoLines) {
            Y -= InnerPitch();
        }
        for (const TColumn& column : columns) {
            for (size_t k = 0; k < column.Heading.size(); ++k) {
                // Headings stand on the lower line; a two-line heading begins above it.
                const double y = Y + (column.Heading.size() - 1 - k) * InnerPitch();
                if (column.RightAligned) {
                    TextRight(column.Right(), y, column.Heading[k], Size, true);
                } else {
                    Text(column.Left, y, column.Heading[k], Size, true);
                }
            }
        }
        Y -= LinePitch() + 2;
    }

    double LineHeight(const TTableLine& line) const
    {
        const bool secondLine =
            std::any_of(line.SecondLines.begin(), line.SecondLines.end(),
                        [](const std::string& text) { return !text.empty(); });
        return LinePitch() +
               std::max<double>(line.MoreDescriptionLines.size(), secondLine ? 1 : 0) *
                   InnerPitch();
    }

    void TableLine(const std::vector<TColumn>& columns, const TTableLine& line)
    {
        for (size_t k = 0; k < columns.size(); ++k) {
            const TColumn& column = columns[k];
            const std::string& cell = line.Cells[k];
            if (cell.empty()) {
                continue;
            }
            if (column.RightAligned) {
                TextRight(column.Right(), Y, cell, Size, line.Bold);
            } else {
                Text(column.Left, Y, cell, Size, line.Bold);
            }
            if (k < line.SecondLines.size() && !line.SecondLines[k].empty()) {
                Text(column.Left, Y - InnerPitch(), line.SecondLines[k], Size, line.Bold);
            }
            if (column.Kind == TColumnKind::Description) {
                double y = Y;
                for (const std::string& more : line.MoreDescriptionLines) {
                    y -= InnerPitch();
                    Text(column.Left, y, more, Size);
                }
            }
        }
        Y -= LineHeight(line);
    }

private:
    TTestPdf& FPdf;
    double FWidth;
    double FHeight;
};

// ---- The generator -----------------------------------------------------------------------

class TGenerator
{
public:
    TGenerator(std::uint32_t seed, TMisleadingShape shape) : FDraw(seed), FShape(shape)
    {
        FOut.Seed = seed;
        FOut.Shape = shape;
    }
    TGeneratedStatement Make();

private:
    void Settle();
    // The choices a misleading shape needs, made before they settle with each other.
    void ShapeChoices();
    // What a misleading shape prints on the rows, once they are made.
    void ShapeRows();
    // The choices of a shape printing each row as one run, once the others settled.
    void OneRunChoices();
    bool OneRun() const
    {
        return FShape == TMisleadingShape::RowsInOneRunWithBars ||
               FShape == TMisleadingShape::RowsInOneRunWithBlanks;
    }
    // A line of the table, or its heading row, as the one run such a shape prints.
    std::string OneRunText(const std::vector<std::string>& cells) const;
    bool DaysToTwelve() const
    {
        return FShape == TMisleadingShape::DaysToTwelveUnderNamedMonth ||
               FShape == TMisleadingShape::DaysToTwelveUnsettled;
    }
    // The posting date's column stands before the transaction date's.
    bool PostingDateFirst() const
    {
        return FShape == TMisleadingShape::CardWithTwoDateColumns && FOut.Seed % 2 == 1;
    }
    // The description follows the second date column a blank away (seeds 2 and 3 of every
    // four), or right against it (6 and 7 of every eight): its cells and the dates run into
    // one text.
    bool DescriptionCloseToDates() const
    {
        return FShape == TMisleadingShape::CardWithTwoDateColumns && FOut.Seed % 4 >= 2;
    }
    bool DescriptionAgainstDates() const { return DescriptionCloseToDates() && FOut.Seed % 8 >= 6; }
    // A date as a row's date cell prints it: on the row's line, and on the line below (the
    // year, where the shape prints it there; else nothing).
    std::pair<std::string, std::string> DateLines(const TDate& date, int minutes = -1) const;
    void MakeRows();
    void MakeColumns();
    std::string HeadingFor(const std::vector<const char*>& words);
    TTableLine LineOf(const TRow& row, bool datePrinted);
    TTableLine FigureLine(const std::string& label, TColumnKind where, double value,
                          const std::string& dateCell = std::string());
    void Lay();
    void WriteTruth();
    int Choice(D d) const { return FOut.Choices[d]; }
    void Set(D d, int value) { FOut.Choices.Set(d, value); }
    std::string DateCell(const TRow& row);
    std::string MoneyCell(const TColumn& column, const TRow& row);
    // The line a shape prints after a row that states the balance there.
    TTableLine BalanceLineAfter(const TRow& row);

    TDraw FDraw;
    TMisleadingShape FShape;
    TGeneratedStatement FOut;
    TStyle FStyle;
    const TStatementLanguage* FLanguage = nullptr;
    bool FCard = false;
    TDate FStart, FEnd, FStatementDate;
    double FOpening = 0;     // bank: balance before the period; card: amount owed before it
    std::vector<TRow> FRows; // oldest first
    std::vector<TColumn> FColumns;
    std::string FAccount, FCustomer, FBank, FCurrencyCode;
    TStatementLanguage::TFlag FFlag{"", "", ""};
    double FScale = 1;
    // How the lines between the rows state the balance: the day's date in the date column
    // rather than after the label, in bold type.
    bool FDayBalanceDateInColumn = false;
    bool FBoldBalanceLines = false;
    // A date printed over two lines keeps the mark after its month ("15-03-" over "2024").
    bool FMarkBeforeYearLine = false;
};

// Makes the choices agree with each other and with the language, recording what is printed.
void TGenerator::Settle()
{
    FOut.Choices = DrawChoices(FOut.Seed);
    ShapeChoices();

    // Balances carried from page to page are a bank's; lakhs group Indian figures, in English.
    if (Choice(D::Pages) == 2) {
        Set(D::Kind, 0);
        Set(D::BalanceColumn, 1);
    }
    if (Choice(D::Grouping) == Lakh && Choice(D::Language) != 0) {
        if (FDraw.Chance(50)) {
            Set(D::Language, 0);
        } else {
            Set(D::Grouping, CommaOrPoint);
        }
    }
    // Month before day is the habit of statements in English (the United States).
    if (Choice(D::DateOrder) == MonthDay && Choice(D::Language) != 0) {
        if (FDraw.Chance(40)) {
            Set(D::Language, 0);
        } else {
            Set(D::DateOrder, DayMonth);
        }
    }
    // Statements that put the month first write their dates with slashes, and those that
    // group in lakhs put the day first.
    if (Choice(D::DateOrder) == MonthDay && Choice(D::DateStyle) == Dots) {
        Set(D::DateStyle, Slashes);
    }
    if (Choice(D::DateOrder) == MonthDay && Choice(D::Grouping) == Lakh) {
        Set(D::DateOrder, DayMonth);
    }
    FLanguage = &StatementLanguages()[static_cast<size_t>(Choice(D::Language))];
    const TStatementLanguage& language = *FLanguage;
    const bool english = std::string(language.Name) == "English";
    FCard = Choice(D::Kind) == 1;
    // A card bill lists charges against an amount owed; it prints no running balance.
    if (FCard) {
        Set(D::BalanceColumn, 0);
    }
    // Sign forms are those of a signed amount column: half the statements drawn with one that
    // is not the plain minus print their money so, that each form is read often enough.
    if (Choice(D::SignForm) != 0 && Choice(D::MoneyColumns) != 0 && FDraw.Chance(50)) {
        Set(D::MoneyColumns, 0);
    }
    if (Choice(D::MoneyColumns) == 3) {
        if (language.Flags.empty()) {
            Set(D::MoneyColumns, 0);
        } else {
            FFlag = FDraw.Pick(language.Flags);
        }
    }
    if (Choice(D::MoneyColumns) != 0) {
        Set(D::SignForm, NotApplicable);
    }
    if (Choice(D::DateOrder) == YearFirst) {
        if (Choice(D::DateStyle) >= ShortMonthName) {
            Set(D::DateStyle, Dashes);
        }
        Set(D::DateYear, FourDigits);
    }
    if (Choice(D::DateStyle) >= ShortMonthName && language.ShortMonths.empty()) {
        Set(D::DateStyle, Dots);
    }
    // A time of day belongs to its row: rows that print one print their date too.
    if (Choice(D::TimeOfDay) == 1) {
        Set(D::DayGroups, 0);
    }
    // Apostrophes group Swiss figures and lakhs Indian ones: both with a decimal point.
    if (Choice(D::Grouping) == Apostrophe || Choice(D::Grouping) == Lakh) {
        Set(D::DecimalMark, 0);
    }
    // A minus or a mark after the figure leaves no room for a currency sign after it.
    if ((Choice(D::SignForm) == TrailingMinus || Choice(D::SignForm) == Marks) &&
        Choice(D::CurrencySign) == SignAfter) {
        Set(D::CurrencySign, SignBefore);
    }

    if (OneRun()) {
        OneRunChoices();
    }
    FStyle.Language = FLanguage;
    FStyle.Card = FCard;
    FStyle.DateOrder = Choice(D::DateOrder);
    FStyle.DateStyle = Choice(D::DateStyle);
    FStyle.DateYear = Choice(D::DateYear);
    FStyle.Decimal = Choice(D::DecimalMark);
    FStyle.Grouping = Choice(D::Grouping);
    FStyle.Currency = Choice(D::CurrencySign);
    FStyle.SignForm = Choice(D::SignForm);
    FStyle.Sign = language.CurrencySign;
    FCurrencyCode = language.CurrencyCode;
    if (english) {
        if (Choice(D::Grouping) == Lakh) {
            FStyle.Sign = "Rs.";
            FCurrencyCode = "INR";
        } else if (Choice(D::DateOrder) == MonthDay) {
            FStyle.Sign = "$";
            FCurrencyCode = "USD";
        }
    }
    if (std::string(language.Name) == "German") {
        FStyle.DebitMark = "S";
        FStyle.CreditMark = "H";
    }
    if (FShape == TMisleadingShape::RowsInOneRunWithBlanks) {
        FStyle.DebitMark = "D";
        FStyle.CreditMark = "C";
    }
    FScale = FCurrencyCode == "IDR"                                                       ? 5000
             : FCurrencyCode == "INR" || FCurrencyCode == "RUB"                           ? 80
             : FCurrencyCode == "TRY"                                                     ? 30
             : FCurrencyCode == "CZK"                                                     ? 20
             : FCurrencyCode == "SEK" || FCurrencyCode == "NOK" || FCurrencyCode == "DKK" ? 9
             : FCurrencyCode == "PLN"                                                     ? 4
                                                                                          : 1;
    FOut.DateOrder = Choice(D::DateOrder) == MonthDay ? "m/d/y"
                     : Choice(D::DateOrder) == YearFirst && std::string(language.Name) == "Swedish"
                         ? "y/m/d"
                         : "d/m/y";
    if (DaysToTwelve()) {
        FOut.DateOrder = Choice(D::DateOrder) == MonthDay ? "d/m/y" : "m/d/y";
    }
}

void TGenerator::ShapeChoices()
{
    const bool card = FShape == TMisleadingShape::MoneyColumnOfOneRow ||
                      FShape == TMisleadingShape::CardWithTotalDueOnly ||
                      FShape == TMisleadingShape::CardRowsRepeatedInDetail ||
                      FShape == TMisleadingShape::CardWithTwoDateColumns;
    if (card) {
        // One amount column, signed as the bill signs it; no balance carried over pages.
        Set(D::Kind, 1);
        Set(D::MoneyColumns, 0);
        if (Choice(D::Pages) == 2) {
            Set(D::Pages, 1);
        }
    }
    switch (FShape) {
    case TMisleadingShape::JunkBeforeDate:
        // Every row prints its date, so that the junk stands before one.
        Set(D::DayGroups, 0);
        break;
    case TMisleadingShape::CardWithTotalDueOnly:
        Set(D::PrintedFigures, 0);
        Set(D::SummaryBox, 0);
        break;
    case TMisleadingShape::BalanceEveryFewRows:
        // The balance column, where the seed draws one, holds only the lines' balances; else
        // they stand in the amount column.
        Set(D::Kind, 0);
        Set(D::MoneyColumns, 0);
        Set(D::SignForm, TrailingMinus);
        Set(D::Pages, 1);
        Set(D::RowOrder, 0);
        Set(D::SummaryBox, 0);
        Set(D::PrintedFigures, 1);
        FDayBalanceDateInColumn = FDraw.Chance(50);
        FBoldBalanceLines = FDraw.Chance(50);
        break;
    case TMisleadingShape::CardRowsRepeatedInDetail:
        // The detail table follows the rows' order, oldest first.
        Set(D::RowOrder, 0);
        break;
    case TMisleadingShape::UnsignedWithClosingOnly:
        // A bank's one column of amounts without signs, and no figure but the balance after.
        Set(D::Kind, 0);
        Set(D::MoneyColumns, 0);
        Set(D::SignForm, LeadingMinus);
        Set(D::BalanceColumn, 0);
        Set(D::TypeColumn, 0);
        Set(D::PrintedFigures, 0);
        Set(D::SummaryBox, 0);
        if (Choice(D::Pages) == 2) {
            Set(D::Pages, 1);
        }
        break;
    case TMisleadingShape::CardWithTwoDateColumns:
        // Both dates on every row, "08 Dec 22", under English headings.
        Set(D::Language, 0);
        Set(D::ValueDate, 1);
        Set(D::DayGroups, 0);
        Set(D::TimeOfDay, 0);
        Set(D::DateOrder, DayMonth);
        Set(D::DateStyle, ShortMonthName);
        Set(D::DateYear, TwoDigits);
        if (Choice(D::Grouping) == Lakh) {
            Set(D::Grouping, CommaOrPoint);
        }
        break;
    case TMisleadingShape::DaysToTwelveUnderNamedMonth:
    case TMisleadingShape::DaysToTwelveUnsettled:
        // Dates in figures, day and month in either order, in a calendar month.
        if (Choice(D::DateOrder) == YearFirst) {
            Set(D::DateOrder, DayMonth);
        }
        if (Choice(D::DateStyle) >= ShortMonthName) {
            Set(D::DateStyle, Choice(D::DateStyle) == ShortMonthName ? Slashes : Dots);
        }
        // A bank's: a card bill's due date, weeks after the month, would settle the order.
        Set(D::Kind, 0);
        Set(D::PeriodSpan, 0);
        if (FShape == TMisleadingShape::DaysToTwelveUnsettled) {
            // A list of rows that prints no period: the rows print their year, and their money
            // no decimal comma or currency sign that only one order's countries print.
            if (Choice(D::DateYear) == NoYear) {
                Set(D::DateYear, FourDigits);
            }
            Set(D::DecimalMark, 0);
            Set(D::CurrencySign, NoCurrency);
            if (Choice(D::Grouping) == Blank) {
                Set(D::Grouping, CommaOrPoint);
            }
        }
        break;
    case TMisleadingShape::DatesOnTwoLines:
        // A bank's rows, each printing its date, in figures or with a short month's name, and
        // the year in full on the line below.
        Set(D::Kind, 0);
        Set(D::DayGroups, 0);
        Set(D::TimeOfDay, 0);
        Set(D::DateYear, FourDigits);
        if (Choice(D::DateOrder) == YearFirst) {
            Set(D::DateOrder, DayMonth);
        }
        if (Choice(D::DateStyle) == LongMonthName) {
            Set(D::DateStyle, ShortMonthName);
        }
        FMarkBeforeYearLine = FDraw.Chance(50);
        break;
    default:
        break;
    }
}

void TGenerator::OneRunChoices()
{
    // A bank's account, every row on one line with its date and its balance.
    Set(D::Kind, 0);
    FCard = false;
    Set(D::BalanceColumn, 1);
    Set(D::LeadColumn, 0);
    Set(D::ValueDate, 0);
    Set(D::TypeColumn, 0);
    Set(D::DescriptionLines, 0);
    Set(D::DayGroups, 0);
    Set(D::TimeOfDay, 0);
    Set(D::HeadingLines, 0);
    Set(D::CurrencySign, NoCurrency);
    // Dates short enough for a line of text: in figures or with a short month's name.
    if (Choice(D::DateStyle) == LongMonthName) {
        Set(D::DateStyle, FLanguage->ShortMonths.empty() ? Dots : ShortMonthName);
    }
    if (Choice(D::DateOrder) == MonthDay && Choice(D::DateStyle) == Dots) {
        Set(D::DateStyle, Slashes);
    }
    if (FShape == TMisleadingShape::RowsInOneRunWithBars) {
        // The amount, then its mark in a cell of its own: the language's, or "DR" and "CR".
        Set(D::MoneyColumns, 3);
        Set(D::SignForm, NotApplicable);
        if (FFlag.Debit[0] == '\0') {
            FFlag = FLanguage->Flags.empty() ? TStatementLanguage::TFlag{"Dr/Cr", "DR", "CR"}
                                             : FDraw.Pick(FLanguage->Flags);
        }
        if (Choice(D::Pages) == 0) {
            Set(D::Pages, 1);
        }
    } else {
        Set(D::MoneyColumns, 0);
        Set(D::SignForm, Marks);
        Set(D::DecimalMark, 1);
        if (Choice(D::Grouping) == Apostrophe || Choice(D::Grouping) == Lakh) {
            Set(D::Grouping, CommaOrPoint);
        }
    }
}

std::string TGenerator::OneRunText(const std::vector<std::string>& cells) const
{
    std::string text;
    const bool bars = FShape == TMisleadingShape::RowsInOneRunWithBars;
    for (size_t k = 0; k < cells.size(); ++k) {
        if (bars) {
            text += (k == 0 ? "" : " | ") + cells[k];
        } else if (!cells[k].empty()) {
            text += (text.empty() ? "" : " ") + cells[k];
        }
    }
    // A cell left empty at either end leaves its bar there.
    while (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

double RoundCents(double value)
{
    return std::round(value * 100) / 100;
}

void TGenerator::MakeRows()
{
    const TStatementLanguage& language = *FLanguage;
    // The period.
    const int year = FDraw.Between(2019, 2025);
    switch (Choice(D::PeriodSpan)) {
    case 0: {
        const int month = FDraw.Between(1, 12);
        FStart = TDate{year, month, 1};
        FEnd = TDate{year, month, DaysInMonth(year, month)};
        break;
    }
    case 1: {
        const int month = FDraw.Between(1, 11);
        FStart = TDate{year, month, 16};
        FEnd = TDate{year, month + 1, 15};
        break;
    }
    default:
        FStart = TDate{year, 12, FDraw.Between(10, 20)};
        FEnd = DateOf(DayNumber(TDate{year + 1, 1, 1}) + FDraw.Between(8, 18));
        break;
    }
    FStatementDate = DateOf(DayNumber(FEnd) + FDraw.Between(0, 3));

    const bool severalPages = Choice(D::Pages) != 0;
    const int count = FShape == TMisleadingShape::BalanceEveryFewRows ? FDraw.Between(55, 85)
                      : severalPages                                  ? FDraw.Between(34, 46)
                                                                      : FDraw.Between(7, 18);
    // The days up to 12 of a month, where a shape asks for them.
    const int span = DaysToTwelve() ? 11 : DayNumber(FEnd) - DayNumber(FStart);
    // Fewer days than rows, so that days hold several rows as statements' days do.
    std::vector<int> days;
    for (int k = 0; k < count; ++k) {
        days.push_back(DayNumber(FStart) + FDraw.Below(span + 1));
    }
    std::sort(days.begin(), days.end());

    const bool several = Choice(D::DescriptionLines) == 1;
    auto detail = [&](const TDate& date) {
        std::string line = FDraw.Pick(language.DetailLines);
        line = ReplaceAll(line, "{D}",
                          FStyle.DateOrder == MonthDay ? Pad2(date.Month) + "/" + Pad2(date.Day)
                                                       : Pad2(date.Day) + "." + Pad2(date.Month));
        return ReplaceAll(line, "{R}", FDraw.Digits(FDraw.Between(6, 10)));
    };
    const int paymentAt = FCard ? FDraw.Below(std::min(count, 6)) : -1;
    // An account opened at nothing is first paid into.
    const int firstDebit =
        FShape == TMisleadingShape::BalanceEveryFewRows ? FDraw.Between(3, 8) : 0;
    // A business's account is paid into as often as it pays.
    const int moneyInShare =
        FShape == TMisleadingShape::BalanceEveryFewRows && FDraw.Chance(50) ? 55 : 22;
    for (int k = 0; k < count; ++k) {
        TRow row;
        row.Date = DateOf(days[static_cast<size_t>(k)]);
        row.ValueDate =
            DateOf(days[static_cast<size_t>(k)] + (FDraw.Chance(60) ? 0 : FDraw.Between(1, 2)));
        if (DaysToTwelve()) {
            row.ValueDate.Day = std::min(row.ValueDate.Day, 12);
        }
        row.Minutes = Choice(D::TimeOfDay) == 1 ? FDraw.Between(6 * 60, 23 * 60 + 59) : -1;
        bool moneyIn = FCard ? (k == paymentAt || FDraw.Chance(4)) : FDraw.Chance(moneyInShare);
        moneyIn = moneyIn || k < firstDebit;
        double amount = 0;
        if (FCard && k == paymentAt) {
            row.Payee = language.PaymentRow;
            amount = 0; // set once the amount owed is known
        } else if (moneyIn) {
            row.Payee = FDraw.Pick(language.PayeesIn);
            amount = FDraw.Chance(30) || k < firstDebit
                         ? FDraw.Between(1500, 5200) + FDraw.Below(100) / 100.0
                         : FDraw.Between(5, 900) + FDraw.Below(100) / 100.0;
            if (FCard) {
                row.Payee = FDraw.Pick(language.PayeesOut);
                amount = FDraw.Between(5, 120) + FDraw.Below(100) / 100.0;
            }
        } else {
            row.Payee = FDraw.Pick(language.PayeesOut);
            amount = -(FDraw.Chance(12) ? FDraw.Between(900, 3800) + FDraw.Below(100) / 100.0
                                        : FDraw.Between(1, 240) + FDraw.Below(100) / 100.0);
        }
        row.Amount = RoundCents(amount * FScale);
        if (several && FDraw.Chance(55)) {
            row.Details.push_back(detail(row.Date));
            if (FDraw.Chance(30)) {
                row.Details.push_back(detail(row.Date));
            }
        }
        if (Choice(D::LeadColumn) == 1) {
            row.Reference = FDraw.Chance(50) ? FDraw.Code(2) + FDraw.Digits(8) : FDraw.Digits(9);
        } else if (Choice(D::LeadColumn) == 2) {
            row.Reference = FDraw.Code(10);
        }
        if (Choice(D::TypeColumn) == 1) {
            row.Type = FDraw.Pick(moneyIn ? language.TypesIn : language.TypesOut);
        }
        FRows.push_back(row);
    }
    std::stable_sort(FRows.begin(), FRows.end(), [](const TRow& a, const TRow& b) {
        return DayNumber(a.Date) != DayNumber(b.Date) ? DayNumber(a.Date) < DayNumber(b.Date)
                                                      : a.Minutes < b.Minutes;
    });
    // Identical rows: a second coffee at the same café on the same day for the same amount.
    if (Choice(D::IdenticalRows) == 1) {
        const int copies = FDraw.Between(1, 3);
        for (int c = 0; c < copies; ++c) {
            const size_t at = static_cast<size_t>(FDraw.Below(static_cast<int>(FRows.size())));
            if (FRows[at].Payee == language.PaymentRow) {
                continue;
            }
            TRow copy = FRows[at];
            if (!copy.Reference.empty()) {
                copy.Reference = Choice(D::LeadColumn) == 2 ? FDraw.Code(10) : FDraw.Digits(9);
            }
            FRows.insert(FRows.begin() + static_cast<long>(at) + 1, copy);
        }
    }

    // Balances.
    double charges = 0;
    for (const TRow& row : FRows) {
        charges += row.Amount < 0 ? -row.Amount : 0;
    }
    if (FCard) {
        FOpening = RoundCents(FDraw.Between(200, 2500) * FScale + FDraw.Below(100) / 100.0);
        for (TRow& row : FRows) {
            if (row.Payee == language.PaymentRow) {
                row.Amount = FDraw.Chance(50) ? FOpening : RoundCents(FOpening * 0.5);
                if (FShape == TMisleadingShape::CardWithTotalDueOnly) {
                    row.Amount = FOpening;
                }
            }
        }
    } else {
        FOpening = RoundCents(charges * (FDraw.Chance(50) ? 0.6 : 1.1) +
                              FDraw.Between(200, 3000) * FScale + FDraw.Below(100) / 100.0);
    }
    ShapeRows();
    double balance = FOpening;
    for (TRow& row : FRows) {
        // A card's balance is what is owed: a charge raises it.
        balance = RoundCents(balance + (FCard ? -row.Amount : row.Amount));
        row.Balance = balance;
    }
}

void TGenerator::ShapeRows()
{
    std::vector<size_t> charges; // a card bill's payment aside
    for (size_t k = 0; k < FRows.size(); ++k) {
        if (FRows[k].Payee != FLanguage->PaymentRow && FRows[k].Amount < 0) {
            charges.push_back(k);
        }
    }
    const auto anyOf = [this](const std::vector<size_t>& rows) {
        return rows[static_cast<size_t>(FDraw.Below(static_cast<int>(rows.size())))];
    };
    switch (FShape) {
    case TMisleadingShape::JunkBeforeDate: {
        // Marks of a row held or paid abroad, a stray character, a reference.
        static const std::vector<std::string> Marks = {"*", "#", "'", "»", "·"};
        const int count = FDraw.Between(1, 3);
        for (int c = 0; c < count; ++c) {
            TRow& row = FRows[static_cast<size_t>(FDraw.Below(static_cast<int>(FRows.size())))];
            switch (FDraw.Below(3)) {
            case 0:
                row.DatePrefix = FDraw.Pick(Marks);
                break;
            case 1:
                row.DatePrefix = FDraw.Pick(Marks) + " ";
                break;
            default:
                row.DatePrefix =
                    (FDraw.Chance(50) ? FDraw.Code(1) + FDraw.Digits(2) : FDraw.Digits(4)) + " ";
                break;
            }
        }
        break;
    }
    case TMisleadingShape::MoneyColumnOfOneRow:
        if (!charges.empty()) {
            TRow& row = FRows[anyOf(charges)];
            row.ForeignCurrency = FCurrencyCode == "EUR" ? "USD" : "EUR";
            row.ForeignAmount = RoundCents(-row.Amount / FScale * (0.85 + FDraw.Below(30) / 100.0));
        }
        break;
    case TMisleadingShape::BalanceEveryFewRows: {
        // From nothing, never below it: a row that would overdraw the account is money in.
        FOpening = 0;
        double balance = 0;
        for (TRow& row : FRows) {
            if (balance + row.Amount < 0) {
                row.Amount = -row.Amount;
                row.Payee = FDraw.Pick(FLanguage->PayeesIn);
                if (!row.Type.empty()) {
                    row.Type = FDraw.Pick(FLanguage->TypesIn);
                }
            }
            balance = RoundCents(balance + row.Amount);
        }
        // The balance after the last row of some days and of the statement, and every few rows
        // carried forward.
        int sinceBalance = 0;
        int every = FDraw.Between(4, 9);
        for (size_t k = 0; k < FRows.size(); ++k) {
            ++sinceBalance;
            const bool dayEnds =
                k + 1 == FRows.size() || DayNumber(FRows[k + 1].Date) != DayNumber(FRows[k].Date);
            if (k + 1 == FRows.size() || (dayEnds && FDraw.Chance(40))) {
                FRows[k].BalanceAfter = TRow::DayBalance;
            } else if (sinceBalance >= every) {
                FRows[k].BalanceAfter = TRow::CarriedBalance;
            } else {
                continue;
            }
            sinceBalance = 0;
            every = FDraw.Between(4, 9);
        }
        break;
    }
    case TMisleadingShape::UnsignedWithClosingOnly: {
        // Expenses, then a salary or two that leave the list above nothing: its balance after
        // is the rows' sum.
        double expenses = 0;
        for (TRow& row : FRows) {
            if (row.Amount > 0) {
                row.Payee = FDraw.Pick(FLanguage->PayeesOut);
                row.Amount = -row.Amount;
            }
            expenses -= row.Amount;
        }
        const size_t count = FRows.size();
        const size_t first = static_cast<size_t>(FDraw.Below(static_cast<int>(count)));
        std::vector<size_t> salaries = {first};
        if (FDraw.Chance(30)) {
            salaries.push_back((first + count / 2) % count);
        }
        const double earned = RoundCents(expenses * (1.15 + FDraw.Below(70) / 100.0) /
                                         static_cast<double>(salaries.size()));
        for (const size_t k : salaries) {
            FRows[k].Payee = FLanguage->PayeesIn.front();
            FRows[k].Amount = earned;
        }
        FOpening = 0;
        break;
    }
    case TMisleadingShape::CardRowsRepeatedInDetail: {
        // A tax on the purchases and other charges, dated the period's last day.
        static const std::vector<std::string> Charges = {"IOF", "ANNUAL FEE", "LATE CHARGE",
                                                         "INTEREST"};
        const int count = FDraw.Between(2, 3);
        for (int k = 0; k < count; ++k) {
            TRow row;
            row.Date = FEnd;
            row.ValueDate = FEnd;
            row.Minutes = Choice(D::TimeOfDay) == 1 ? 23 * 60 + 59 - k : -1;
            row.Payee = Charges[static_cast<size_t>(k)];
            row.Amount = -RoundCents(FDraw.Between(2, 40) * FScale + FDraw.Below(100) / 100.0);
            row.DetailOnly = true;
            FRows.push_back(row);
        }
        break;
    }
    case TMisleadingShape::CardWithTwoDateColumns:
        // The bank posts a purchase a day to three after it is made, within the period; a
        // bill listing the posting dates first lists its rows in their order.
        for (TRow& row : FRows) {
            const int posted = DayNumber(row.Date) + (FDraw.Chance(10) ? 0 : FDraw.Between(1, 3));
            row.ValueDate = DateOf(std::min(posted, DayNumber(FEnd)));
        }
        if (PostingDateFirst()) {
            std::stable_sort(FRows.begin(), FRows.end(), [](const TRow& a, const TRow& b) {
                return DayNumber(a.ValueDate) < DayNumber(b.ValueDate);
            });
        }
        break;
    case TMisleadingShape::CardWithTotalDueOnly:
        if (std::none_of(FRows.begin(), FRows.end(),
                         [this](const TRow& row) {
                             return row.Payee != FLanguage->PaymentRow && row.Amount > 0;
                         }) &&
            charges.size() > 1) {
            TRow& refund = FRows[anyOf(charges)];
            refund.Amount = -refund.Amount;
            if (!refund.Type.empty()) {
                refund.Type = FDraw.Pick(FLanguage->TypesIn);
            }
        }
        break;
    default:
        break;
    }
}

// A heading from a list of a column's words: one line or two as the statement sets them.
std::string TGenerator::HeadingFor(const std::vector<const char*>& words)
{
    std::vector<std::string> choices;
    for (const char* w : words) {
        choices.push_back(ReplaceAll(w, "{CUR}", FCurrencyCode));
    }
    if (Choice(D::HeadingLines) == 1) {
        std::vector<std::string> twoLines;
        for (const std::string& c : choices) {
            if (c.find('|') != std::string::npos) {
                twoLines.push_back(c);
            }
        }
        if (!twoLines.empty() && FDraw.Chance(75)) {
            return FDraw.Pick(twoLines);
        }
    }
    return FDraw.Pick(choices);
}

// The heading of a column of currency codes.
const char* CurrencyHeading(const TStatementLanguage& language)
{
    static const std::vector<std::pair<std::string, const char*>> Headings = {
        {"French", "Devise"},    {"German", "Währung"},       {"Spanish", "Divisa"},
        {"Portuguese", "Moeda"}, {"Italian", "Divisa"},       {"Dutch", "Munt"},
        {"Swedish", "Valuta"},   {"Danish", "Valuta"},        {"Norwegian", "Valuta"},
        {"Finnish", "Valuutta"}, {"Indonesian", "Mata uang"}, {"Polish", "Waluta"},
        {"Czech", "Měna"},       {"Turkish", "Döviz"},        {"Russian", "Валюта"}};
    for (const auto& [name, heading] : Headings) {
        if (name == language.Name) {
            return heading;
        }
    }
    return "Currency";
}

std::vector<std::string> HeadingLines(const std::string& heading, bool twoLines)
{
    const size_t bar = heading.find('|');
    if (bar == std::string::npos) {
        return {heading};
    }
    const std::string top = heading.substr(0, bar);
    const std::string bottom = heading.substr(bar + 1);
    if (twoLines) {
        return {top, bottom};
    }
    // "Buchungs-|datum" is one word on one line.
    return {!top.empty() && top.back() == '-' ? top.substr(0, top.size() - 1) + bottom
                                              : top + " " + bottom};
}

std::string TGenerator::DateCell(const TRow& row)
{
    return DateLines(row.Date, row.Minutes).first;
}

std::pair<std::string, std::string> TGenerator::DateLines(const TDate& date, int minutes) const
{
    if (FShape != TMisleadingShape::DatesOnTwoLines) {
        return {FormatDate(FStyle, date, FStyle.DateYear, minutes), std::string()};
    }
    std::string day = FormatDate(FStyle, date, NoYear, minutes);
    const char mark = FStyle.DateStyle == Slashes  ? '/'
                      : FStyle.DateStyle == Dashes ? '-'
                      : FStyle.DateStyle == Dots   ? '.'
                                                   : '\0';
    if (FMarkBeforeYearLine && mark != '\0' && day.back() != mark) {
        day += mark;
    }
    return {day, std::to_string(date.Year)};
}

std::string TGenerator::MoneyCell(const TColumn& column, const TRow& row)
{
    const double printed = FCard ? -row.Amount : row.Amount;
    switch (column.Kind) {
    case TColumnKind::Amount:
        return Choice(D::MoneyColumns) == 3 || FShape == TMisleadingShape::UnsignedWithClosingOnly
                   ? Unsigned(FStyle, printed)
                   : Signed(FStyle, printed);
    case TColumnKind::Out:
        return row.Amount < 0 ? Unsigned(FStyle, row.Amount) : std::string();
    case TColumnKind::In:
        return row.Amount > 0 ? Unsigned(FStyle, row.Amount) : std::string();
    case TColumnKind::Flag:
        return row.Amount < 0 ? FFlag.Debit : FFlag.Credit;
    case TColumnKind::Balance:
        return FShape == TMisleadingShape::BalanceEveryFewRows ? std::string()
                                                               : BalanceText(FStyle, row.Balance);
    case TColumnKind::Currency:
        return row.ForeignCurrency;
    case TColumnKind::Foreign:
        // In its own currency, named in the column before: no sign of the card's currency.
        return row.ForeignCurrency.empty() ? std::string()
                                           : FormatNumber(FStyle, row.ForeignAmount);
    default:
        return std::string();
    }
}

void TGenerator::MakeColumns()
{
    const TStatementLanguage& language = *FLanguage;
    const int words = Choice(D::HeadingWords);
    auto madeUp = [&](const std::vector<const char*>& list) {
        return std::string(FDraw.Pick(list));
    };
    std::vector<std::pair<TColumnKind, std::string>> plan;
    if (Choice(D::LeadColumn) == 1) {
        plan.push_back({TColumnKind::Lead, HeadingFor(language.Reference)});
    } else if (Choice(D::LeadColumn) == 2) {
        plan.push_back({TColumnKind::Lead, HeadingFor(language.Receipt)});
    }
    const bool twoDates = FShape == TMisleadingShape::CardWithTwoDateColumns;
    if (twoDates) {
        // A card bill's two dates: the purchase's and the day the bank posted it. Where the
        // description follows the second a blank away, that one's heading is no wider than
        // its dates, over two lines.
        static const std::vector<const char*> TransactionDate = {
            "Transaction|Date", "Trans.|date", "Date of|transaction", "Trans|Date"};
        static const std::vector<const char*> PostingDate = {"Received|By Us", "Posting|Date",
                                                             "Posted", "Date|Posted", "Post|Date"};
        static const std::vector<const char*> NarrowTransactionDate = {"Trans.|date", "Trans|Date"};
        static const std::vector<const char*> NarrowPostingDate = {"Posted", "Post|Date"};
        const bool narrowSecond = DescriptionCloseToDates();
        const bool postingFirst = PostingDateFirst();
        if (narrowSecond) {
            Set(D::HeadingLines, 1);
        }
        const std::string transaction =
            HeadingFor(narrowSecond && postingFirst ? NarrowTransactionDate : TransactionDate);
        const std::string posting =
            HeadingFor(narrowSecond && !postingFirst ? NarrowPostingDate : PostingDate);
        plan.push_back({postingFirst ? TColumnKind::ValueDate : TColumnKind::Date,
                        postingFirst ? posting : transaction});
        plan.push_back({postingFirst ? TColumnKind::Date : TColumnKind::ValueDate,
                        postingFirst ? transaction : posting});
    } else {
        const std::string dateHeading =
            words == 2 ? madeUp(MadeUpDateHeadings) : HeadingFor(language.Date);
        plan.push_back({TColumnKind::Date, dateHeading});
        if (Choice(D::ValueDate) == 1) {
            std::string heading =
                words == 2 ? madeUp(MadeUpDateHeadings) : HeadingFor(language.ValueDate);
            for (int tries = 0; tries < 8 && heading == dateHeading; ++tries) {
                heading = words == 2 ? madeUp(MadeUpDateHeadings) : HeadingFor(language.ValueDate);
            }
            plan.push_back({TColumnKind::ValueDate, heading});
        }
    }
    if (Choice(D::TypeColumn) == 1) {
        plan.push_back({TColumnKind::Type, HeadingFor(language.Type)});
    }
    plan.push_back({TColumnKind::Description,
                    words >= 1 ? madeUp(MadeUpTextHeadings) : HeadingFor(language.Description)});
    const std::string amount =
        words == 2 ? madeUp(MadeUpAmountHeadings) : HeadingFor(language.Amount);
    const size_t pair =
        static_cast<size_t>(FDraw.Below(static_cast<int>(language.MoneyOut.size())));
    const std::string out = ReplaceAll(language.MoneyOut[pair], "{CUR}", FCurrencyCode);
    const std::string in = ReplaceAll(language.MoneyIn[pair], "{CUR}", FCurrencyCode);
    switch (Choice(D::MoneyColumns)) {
    case 0:
        if (FShape == TMisleadingShape::MoneyColumnOfOneRow) {
            // "Währung | Betrag | Betrag in CHF": the amount a row was paid in abroad, then
            // every row's in the card's currency.
            std::string home;
            for (const char* heading : language.Amount) {
                if (std::string(heading).find("{CUR}") != std::string::npos) {
                    home = ReplaceAll(heading, "{CUR}", FCurrencyCode);
                    break;
                }
            }
            if (home.empty()) {
                home = std::string(language.Amount.front()) + "|(" + FCurrencyCode + ")";
            }
            plan.push_back({TColumnKind::Currency, CurrencyHeading(language)});
            plan.push_back({TColumnKind::Foreign, language.Amount.front()});
            plan.push_back({TColumnKind::Amount, home});
            break;
        }
        plan.push_back({TColumnKind::Amount, amount});
        break;
    case 1:
        plan.push_back({TColumnKind::Out, out});
        plan.push_back({TColumnKind::In, in});
        break;
    case 2:
        plan.push_back({TColumnKind::In, in});
        plan.push_back({TColumnKind::Out, out});
        break;
    default:
        plan.push_back({TColumnKind::Amount, amount});
        plan.push_back({TColumnKind::Flag, FFlag.Heading});
        break;
    }
    if (Choice(D::BalanceColumn) == 1) {
        plan.push_back({TColumnKind::Balance, HeadingFor(language.Balance)});
    }

    const bool twoLines = Choice(D::HeadingLines) == 1;
    bool anyTwo = false;
    for (const auto& [kind, heading] : plan) {
        TColumn column{kind, HeadingLines(heading, twoLines)};
        anyTwo = anyTwo || column.Heading.size() > 1;
        column.RightAligned = kind == TColumnKind::Amount || kind == TColumnKind::Out ||
                              kind == TColumnKind::In || kind == TColumnKind::Balance ||
                              kind == TColumnKind::Foreign;
        FColumns.push_back(column);
    }
    // Two-line headings the words did not give: the currency under the money headings.
    if (twoLines && !anyTwo) {
        for (TColumn& column : FColumns) {
            if (column.RightAligned) {
                column.Heading.push_back("(" + FCurrencyCode + ")");
                anyTwo = true;
            }
        }
    }
    if (twoLines && !anyTwo) {
        Set(D::HeadingLines, 0);
    }
    if (DescriptionCloseToDates()) {
        for (size_t c = 0; c + 1 < FColumns.size(); ++c) {
            const bool dates =
                FColumns[c].Kind == TColumnKind::Date || FColumns[c].Kind == TColumnKind::ValueDate;
            FColumns[c].Close = dates && FColumns[c + 1].Kind != TColumnKind::Date &&
                                FColumns[c + 1].Kind != TColumnKind::ValueDate;
            FColumns[c].Against = FColumns[c].Close && DescriptionAgainstDates();
        }
    }
}

TTableLine TGenerator::LineOf(const TRow& row, bool datePrinted)
{
    TTableLine line;
    for (const TColumn& column : FColumns) {
        switch (column.Kind) {
        case TColumnKind::Lead:
            line.Cells.push_back(row.Reference);
            break;
        case TColumnKind::Date:
            line.Cells.push_back(datePrinted ? row.DatePrefix + DateCell(row) : std::string());
            line.SecondLines.push_back(datePrinted ? DateLines(row.Date).second : std::string());
            continue;
        case TColumnKind::ValueDate: {
            const auto [day, year] = DateLines(row.ValueDate);
            line.Cells.push_back(day);
            line.SecondLines.push_back(year);
            continue;
        }
        case TColumnKind::Type:
            line.Cells.push_back(row.Type);
            break;
        case TColumnKind::Description:
            line.Cells.push_back(row.Payee);
            line.MoreDescriptionLines = row.Details;
            break;
        default:
            line.Cells.push_back(MoneyCell(column, row));
            break;
        }
        line.SecondLines.push_back(std::string());
    }
    return line;
}

TTableLine TGenerator::FigureLine(const std::string& label, TColumnKind where, double value,
                                  const std::string& dateCell)
{
    TTableLine line;
    line.Bold = true;
    for (const TColumn& column : FColumns) {
        if (column.Kind == TColumnKind::Description) {
            line.Cells.push_back(label);
        } else if (column.Kind == TColumnKind::Date) {
            line.Cells.push_back(dateCell);
        } else if (column.Kind == where) {
            // A balance below zero keeps its sign in a money column too (an overdrawn account's
            // closing balance under the amounts).
            line.Cells.push_back(where == TColumnKind::Balance || value < 0
                                     ? BalanceText(FStyle, value)
                                     : Unsigned(FStyle, value));
        } else {
            line.Cells.push_back(std::string());
        }
    }
    return line;
}

TTableLine TGenerator::BalanceLineAfter(const TRow& row)
{
    const TColumnKind where =
        Choice(D::BalanceColumn) == 1 ? TColumnKind::Balance : TColumnKind::Amount;
    TTableLine line;
    if (row.BalanceAfter == TRow::CarriedBalance) {
        line = FigureLine(FLanguage->OpeningBalance, where, row.Balance);
    } else {
        // "Saldo 11/10/2016": the balance heading's word and the day.
        const std::string label = HeadingLines(FLanguage->Balance.front(), false).front();
        line = FDayBalanceDateInColumn
                   ? FigureLine(label, where, row.Balance,
                                FormatDate(FStyle, row.Date, FStyle.DateYear))
                   : FigureLine(label + " " + FormatDate(FStyle, row.Date, FourDigits), where,
                                row.Balance);
    }
    line.Bold = FBoldBalanceLines;
    return line;
}

std::string Fill(std::string pattern, const std::string& first,
                 const std::string& second = std::string())
{
    return ReplaceAll(ReplaceAll(pattern, "{1}", first), "{2}", second);
}

// A month named with its year, as a statement names its period ("Juni 2024", "junio de 2024").
std::string MonthAndYear(const TStatementLanguage& language, const TDate& date)
{
    // The languages whose dates name a month in another case than the month alone.
    static const std::vector<std::pair<std::string, std::vector<const char*>>> Alone = {
        {"Finnish",
         {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu", "heinäkuu",
          "elokuu", "syyskuu", "lokakuu", "marraskuu", "joulukuu"}},
        {"Polish",
         {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień",
          "wrzesień", "październik", "listopad", "grudzień"}},
        {"Czech",
         {"leden", "únor", "březen", "duben", "květen", "červen", "červenec", "srpen", "září",
          "říjen", "listopad", "prosinec"}},
        {"Russian",
         {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь",
          "октябрь", "ноябрь", "декабрь"}}};
    const size_t month = static_cast<size_t>(date.Month - 1);
    std::string name = language.LongMonths[month];
    for (const auto& [named, months] : Alone) {
        if (named == language.Name) {
            name = months[month];
        }
    }
    const std::string of =
        std::string(language.LongDate).find(" de ") != std::string::npos ? " de " : " ";
    return name + of + std::to_string(date.Year);
}

void TGenerator::Lay()
{
    const TStatementLanguage& language = *FLanguage;
    const bool letter = FOut.DateOrder == "m/d/y";
    TStatementLayout layout(FOut.Pdf, letter ? 612 : 595, letter ? 792 : 842);
    const double left = layout.Left();
    const double right = layout.Right();
    // A shape printing each row as one run prints its heading row so, or none.
    const bool headingRowPrinted = !OneRun() || FDraw.Chance(50);
    const auto headingRow = [&] {
        if (!OneRun()) {
            layout.HeadingRow(FColumns);
        } else if (headingRowPrinted) {
            std::vector<std::string> cells;
            for (const TColumn& column : FColumns) {
                std::string heading;
                for (const std::string& part : column.Heading) {
                    heading += (heading.empty() ? "" : " ") + part;
                }
                cells.push_back(heading);
            }
            layout.Text(left, layout.Y, OneRunText(cells), layout.Size, true);
            layout.Y -= layout.LinePitch() + 2;
        }
    };
    const auto tableLine = [&](const TTableLine& line) {
        if (!OneRun()) {
            layout.TableLine(FColumns, line);
            return;
        }
        layout.Text(left, layout.Y, OneRunText(line.Cells), layout.Size, line.Bold);
        layout.Y -= layout.LineHeight(line);
    };

    // Printed order and the day groups' first rows.
    std::vector<const TRow*> printed;
    for (const TRow& row : FRows) {
        if (!row.DetailOnly) {
            printed.push_back(&row);
        }
    }
    if (Choice(D::RowOrder) == 1) {
        std::reverse(printed.begin(), printed.end());
    }

    // Column widths from what they hold; a table of many columns is set smaller and closer.
    std::vector<TTableLine> lines;
    auto makeLines = [&] {
        lines.clear();
        for (size_t k = 0; k < printed.size(); ++k) {
            // A row under a line that states the balance prints its date again.
            const bool first = k == 0 ||
                               DayNumber(printed[k - 1]->Date) != DayNumber(printed[k]->Date) ||
                               printed[k - 1]->BalanceAfter != TRow::NoBalanceLine;
            lines.push_back(LineOf(*printed[k], first || Choice(D::DayGroups) == 0));
            if (printed[k]->BalanceAfter != TRow::NoBalanceLine) {
                lines.push_back(BalanceLineAfter(*printed[k]));
            }
        }
    };
    makeLines();
    size_t description = 0;
    double gap = 14;
    for (const double size : {9.0, 8.0, 7.5, 7.0, 6.5}) {
        layout.Size = size;
        gap = size + 3;
        double fixed = 0;
        for (size_t c = 0; c < FColumns.size(); ++c) {
            TColumn& column = FColumns[c];
            double width = 0;
            for (const std::string& h : column.Heading) {
                width = std::max(width, layout.Width(h, layout.Size, true));
            }
            for (const TTableLine& line : lines) {
                width = std::max(width, layout.Width(line.Cells[c], layout.Size));
                if (c < line.SecondLines.size()) {
                    width = std::max(width, layout.Width(line.SecondLines[c], layout.Size));
                }
            }
            // Room for the figures printed under the table in the money columns.
            if (column.RightAligned) {
                width = std::max(
                    width, layout.Width(Unsigned(FStyle, 99999.99 * FScale), layout.Size, true));
            }
            column.Width = width;
            if (column.Kind == TColumnKind::Description) {
                description = c;
            } else {
                fixed += width + gap;
            }
        }
        FColumns[description].Width = right - left - fixed;
        if (FColumns[description].Width >= 24 * size) {
            break;
        }
    }
    double x = left;
    for (TColumn& column : FColumns) {
        column.Left = x;
        x += column.Width + (column.Against ? 0
                             : column.Close ? layout.Width(" ", layout.Size)
                                            : gap);
    }
    // What does not fit the description column is cut, as statements cut it.
    const double room = FColumns[description].Width - 4;
    auto cut = [&](std::string text) {
        // A character at a time: its continuation bytes, then its first byte (a text cut
        // inside a character is no text a statement prints).
        while (!text.empty() && layout.Width(text, layout.Size) > room) {
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
                text.pop_back();
            }
            if (!text.empty()) {
                text.pop_back();
            }
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        return text;
    };
    for (TRow& row : FRows) {
        row.Payee = cut(row.Payee);
        for (std::string& d : row.Details) {
            d = cut(d);
        }
    }
    makeLines();

    // Figures of the statement.
    double moneyOut = 0;
    double moneyIn = 0;
    for (const TRow& row : FRows) {
        (row.Amount < 0 ? moneyOut : moneyIn) += std::fabs(row.Amount);
    }
    const double closing = FRows.empty() ? FOpening : FRows.back().Balance;
    const int figures = Choice(D::PrintedFigures);
    const bool balanceColumn = Choice(D::BalanceColumn) == 1;
    const TColumnKind moneyColumn = Choice(D::MoneyColumns) == 1 || Choice(D::MoneyColumns) == 2
                                        ? FColumns.back().Kind == TColumnKind::Balance
                                              ? FColumns[FColumns.size() - 2].Kind
                                              : FColumns.back().Kind
                                        : TColumnKind::Amount;

    std::string account;
    if (FCard) {
        account = "**** **** **** " + FDraw.Digits(4);
    } else {
        account = FDraw.Digits(2) + "-" + FDraw.Digits(4) + "-" + FDraw.Digits(8);
    }
    const std::string bank = FDraw.Pick(language.Banks);
    const std::string place = FDraw.Pick(language.Places);
    static const std::vector<const char*> Customers = {"JOHN A SAMPLE", "Maria Example",
                                                       "Alex Placeholder", "JANE Q DOE"};
    const std::string customer = FDraw.Pick(Customers);

    // The period or statement date as the statement words it, in its own date form with the
    // year in full.
    TStyle periodStyle = FStyle;
    auto periodDate = [&](const TDate& d) { return FormatDate(periodStyle, d, FourDigits); };
    std::vector<std::pair<std::string, std::string>> headFields; // label, value
    const std::string range = Fill(language.PeriodRange, periodDate(FStart), periodDate(FEnd));
    const int wording = Choice(D::PeriodWording);
    const std::string accountLabel = FCard ? language.CardLabel : language.AccountLabel;

    // Page head; the first page's holds the customer and the statement's particulars.
    int pageCount = 0;
    auto pageHead = [&](bool first) {
        layout.NewPage();
        ++pageCount;
        const double top = layout.Height() - 50;
        layout.Text(left, top, bank, 14, true);
        layout.TextRight(right, top, FCard ? language.CardTitle : language.StatementTitle, 11,
                         true);
        if (!first) {
            layout.Text(left, top - 16, accountLabel + std::string(": ") + account, 8);
            layout.Y = top - 44;
            return;
        }
        layout.Text(left, top - 14, place, 7.5);
        layout.Text(left, top - 60, customer, 9.5);
        layout.Text(left, top - 72, FDraw.Pick(language.Places), 9);
        const double infoX = layout.Height() > 800 ? 330 : 340;
        double y = top - 60;
        auto field = [&](const std::string& label, const std::string& value) {
            if (wording == 3) {
                layout.Text(infoX, y, label, 7.5, true);
                layout.Text(infoX, y - 10, value, 9);
                y -= 24;
            } else {
                layout.Text(infoX, y, label + ": " + value, 9);
                y -= 13;
            }
        };
        field(accountLabel, account);
        if (FShape == TMisleadingShape::DaysToTwelveUnderNamedMonth) {
            field(language.PeriodLabel, MonthAndYear(language, FStart));
        } else if (FShape == TMisleadingShape::DaysToTwelveUnsettled) {
            // No period, no statement date.
        } else {
            switch (wording) {
            case 0:
            case 3:
                field(language.PeriodLabel, range);
                break;
            case 1:
                break;
            default:
                field(language.StatementDateLabel, periodDate(FStatementDate));
                break;
            }
        }
        if (FCard) {
            field(language.NewBalance, Unsigned(FStyle, closing));
            field(language.DueDate, periodDate(DateOf(DayNumber(FStatementDate) + 21)));
        }
        if (wording == 1 && !DaysToTwelve()) {
            // A sentence runs across the page under the addresses.
            y = std::min(y, top - 90) - 6;
            layout.Text(
                left, y,
                Fill(language.PeriodSentence, LongDate(FStyle, FStart), LongDate(FStyle, FEnd)),
                9.5, true);
            y -= 6;
        }
        layout.Y = std::min(y, top - 100) - 20;

        if (Choice(D::SummaryBox) == 1) {
            layout.Text(left, layout.Y, language.SummaryTitle, 10, true);
            layout.Y -= 16;
            std::vector<std::pair<std::string, std::string>> cells;
            if (FCard) {
                cells = {{language.PreviousBalance, Unsigned(FStyle, FOpening)},
                         {language.Payments, Unsigned(FStyle, moneyIn)},
                         {language.Purchases, Unsigned(FStyle, moneyOut)},
                         {language.NewBalance, Unsigned(FStyle, closing)},
                         {language.MinimumPayment,
                          Unsigned(FStyle, RoundCents(std::max(25.0 * FScale, closing * 0.03)))}};
            } else {
                cells = {{language.OpeningBalance, BalanceText(FStyle, FOpening)},
                         {language.TotalOut, Unsigned(FStyle, moneyOut)},
                         {language.TotalIn, Unsigned(FStyle, moneyIn)},
                         {language.ClosingBalance, BalanceText(FStyle, closing)}};
            }
            const double cellWidth = (right - left) / static_cast<double>(cells.size());
            for (size_t k = 0; k < cells.size(); ++k) {
                const double cellRight = left + cellWidth * static_cast<double>(k + 1) - 8;
                layout.TextRight(cellRight, layout.Y, cells[k].first, 7.5, true);
                layout.TextRight(cellRight, layout.Y - 12, cells[k].second, 9);
            }
            layout.Y -= 36;
        }
        layout.Text(left, layout.Y, language.TableTitle, 10, true);
        layout.Y -= 18;
    };

    pageHead(true);
    headingRow();
    const bool carried = Choice(D::Pages) == 2;
    std::vector<TTableLine> before;
    std::vector<TTableLine> after;
    // The balance before the period heads a bank's rows where the statement prints it there;
    // a card prints the amount owed before.
    const bool newestFirst = Choice(D::RowOrder) == 1;
    if (figures >= 1) {
        TTableLine opening =
            balanceColumn
                // A shape's lines carrying the balance take the opening's label, as it does.
                ? FigureLine(FShape == TMisleadingShape::BalanceEveryFewRows || FDraw.Chance(50)
                                 ? language.OpeningBalance
                                 : language.BroughtForward,
                             TColumnKind::Balance, FOpening,
                             FDraw.Chance(50) ? FormatDate(FStyle, FStart, FStyle.DateYear) : "")
                : FigureLine(FCard ? language.PreviousBalance : language.OpeningBalance,
                             moneyColumn, FOpening);
        (newestFirst && balanceColumn ? after : before).push_back(opening);
    }
    std::string closingLabel = FCard ? language.NewBalance : language.ClosingBalance;
    if (FShape == TMisleadingShape::UnsignedWithClosingOnly && FDraw.Chance(50)) {
        // The balance's word alone, with the currency ("Saldo CHF").
        const std::string word = HeadingLines(language.Balance.front(), true).front();
        closingLabel = word.substr(0, word.find(' ')) + " " + FCurrencyCode;
    }
    TTableLine closingLine =
        FigureLine(closingLabel, balanceColumn ? TColumnKind::Balance : moneyColumn, closing);
    if (FShape == TMisleadingShape::BalanceEveryFewRows) {
        // The last day's balance states it.
    } else if (newestFirst && balanceColumn) {
        before.insert(before.begin(), closingLine);
    } else {
        after.push_back(closingLine);
    }
    if (figures == 2) {
        if (Choice(D::MoneyColumns) == 1 || Choice(D::MoneyColumns) == 2) {
            TTableLine totals = FigureLine(language.Totals, TColumnKind::Out, moneyOut);
            for (size_t c = 0; c < FColumns.size(); ++c) {
                if (FColumns[c].Kind == TColumnKind::In) {
                    totals.Cells[c] = Unsigned(FStyle, moneyIn);
                }
            }
            after.push_back(totals);
        } else {
            after.push_back(FigureLine(FCard ? language.Purchases : language.TotalOut,
                                       TColumnKind::Amount, moneyOut));
            after.push_back(FigureLine(FCard ? language.Payments : language.TotalIn,
                                       TColumnKind::Amount, moneyIn));
        }
    }

    std::vector<TTableLine> all = before;
    const size_t firstRow = all.size();
    all.insert(all.end(), lines.begin(), lines.end());
    const size_t endRows = all.size();
    all.insert(all.end(), after.begin(), after.end());

    // A detail table after the rows prints them again and adds its charges.
    size_t detailFrom = all.size();
    if (FShape == TMisleadingShape::CardRowsRepeatedInDetail) {
        for (const TRow& row : FRows) {
            all.push_back(LineOf(row, true));
        }
    }

    double lastBalance = FOpening;
    for (size_t k = 0; k < all.size(); ++k) {
        if (k == detailFrom) {
            layout.Y -= 12;
            if (layout.Y - 3 * layout.LinePitch() < BottomMargin) {
                pageHead(false);
            } else {
                layout.Text(left, layout.Y, language.TableTitle, 10, true);
                layout.Y -= 18;
            }
            layout.HeadingRow(FColumns);
        }
        const bool row = k >= firstRow && k < endRows;
        const double reserve = carried ? layout.LinePitch() + 4 : 0;
        if (layout.Y - layout.LineHeight(all[k]) < BottomMargin + reserve) {
            if (carried && row) {
                tableLine(FigureLine(language.CarriedForward, TColumnKind::Balance, lastBalance));
            }
            pageHead(false);
            headingRow();
            if (carried && row) {
                tableLine(FigureLine(language.BroughtForward, TColumnKind::Balance, lastBalance));
            }
        }
        tableLine(all[k]);
        if (row && carried) {
            lastBalance = printed[k - firstRow]->Balance;
        }
    }
    if (Choice(D::Pages) != 0 && pageCount == 1) {
        Set(D::Pages, 0);
    } else if (Choice(D::Pages) == 0 && pageCount > 1) {
        Set(D::Pages, 1);
    }
    // Page footers, now that the count is known.
    for (int p = 0; p < pageCount; ++p) {
        TTestPage& page = FOut.Pdf.Pages()[static_cast<size_t>(p)];
        const std::string number =
            Fill(language.PageOf, std::to_string(p + 1), std::to_string(pageCount));
        page.Runs.push_back(
            TTestTextRun{right - TTestPdf::TextWidth(number, 7.5), 36, number, 7.5});
        page.Runs.push_back(TTestTextRun{left, 36, bank + " - " + place, 6.5});
    }
}

void TGenerator::WriteTruth()
{
    std::vector<const TRow*> printed;
    for (const TRow& row : FRows) {
        printed.push_back(&row);
    }
    if (Choice(D::RowOrder) == 1) {
        std::reverse(printed.begin(), printed.end());
    }
    const bool balances =
        Choice(D::BalanceColumn) == 1 && FShape != TMisleadingShape::BalanceEveryFewRows;
    for (const TRow* row : printed) {
        std::string description = row->Payee;
        for (const std::string& d : row->Details) {
            description += " " + d;
        }
        char amount[64];
        std::snprintf(amount, sizeof amount, "%.2f", row->Amount);
        char balance[64] = "";
        if (balances) {
            std::snprintf(balance, sizeof balance, "%.2f", row->Balance);
        }
        FOut.Truth.push_back(IsoDate(row->Date) + "\t" + amount + "\t" + description + "\t" +
                             row->Reference + "\t" + balance);
    }
    FOut.UserYear = FStart.Year;
    for (const TRow* row : printed) {
        FOut.UserYear = std::max(FOut.UserYear, row->Date.Year);
    }
}

TGeneratedStatement TGenerator::Make()
{
    Settle();
    MakeRows();
    MakeColumns();
    Lay();
    WriteTruth();
    return std::move(FOut);
}

} // namespace

std::string TGeneratedStatement::TruthFileText() const
{
    std::string text =
        "# seed: " + std::to_string(Seed) + "\n" +
        (Shape == TMisleadingShape::None ? std::string()
                                         : std::string("# shape: ") + ShapeName(Shape) + "\n") +
        "# choices: " + Choices.Text() + "\n# reading: --dates " + DateOrder + " --year " +
        std::to_string(UserYear) + "\n";
    for (const std::string& line : Truth) {
        text += line + "\n";
    }
    return text;
}

TGeneratedStatement GenerateStatement(std::uint32_t seed, TMisleadingShape shape)
{
    return TGenerator(seed, shape).Make();
}

const char* ShapeName(TMisleadingShape shape)
{
    switch (shape) {
    case TMisleadingShape::JunkBeforeDate:
        return "junk before date";
    case TMisleadingShape::MoneyColumnOfOneRow:
        return "money column of one row";
    case TMisleadingShape::DaysToTwelveUnderNamedMonth:
        return "days to 12 under named month";
    case TMisleadingShape::DaysToTwelveUnsettled:
        return "days to 12 unsettled";
    case TMisleadingShape::CardWithTotalDueOnly:
        return "card with total due only";
    case TMisleadingShape::BalanceEveryFewRows:
        return "balance every few rows";
    case TMisleadingShape::UnsignedWithClosingOnly:
        return "unsigned with closing only";
    case TMisleadingShape::CardRowsRepeatedInDetail:
        return "card rows repeated in detail";
    case TMisleadingShape::RowsInOneRunWithBars:
        return "rows in one run with bars";
    case TMisleadingShape::RowsInOneRunWithBlanks:
        return "rows in one run with blanks";
    case TMisleadingShape::CardWithTwoDateColumns:
        return "card with two date columns";
    case TMisleadingShape::DatesOnTwoLines:
        return "dates on two lines";
    default:
        return "none";
    }
}
