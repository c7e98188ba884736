/*
 * Builds the table of dimensions once and serves it. Text and DrawChoices both walk that table in
 * order: Text turns a TStatementChoices into one readable line, and DrawChoices fills one from a
 * seed. The number stored for each dimension is an index into that dimension's Values list.
 */
#include "StatementSpace.h"

namespace {

std::array<TDimensionInfo, DimensionCount> MakeSpace()
{
    using D = TDimension;
    // Each value's position in its list is the number a TStatementChoices stores, so appending a
    // value keeps earlier numbers; inserting one would shift them.
    return {{
        {D::Kind, "kind", {"bank", "card"}},
        {D::Language,
         "heading language",
         {"English", "French", "German", "Spanish", "Portuguese", "Italian", "Dutch", "Swedish",
          "Danish", "Norwegian", "Finnish", "Indonesian", "Polish", "Czech", "Turkish", "Russian"}},
        {D::HeadingWords,
         "heading words",
         {"listed", "made-up description", "made-up date, description, amount"}},
        {D::HeadingLines, "heading lines", {"one", "two"}},
        {D::LeadColumn, "column before the date", {"none", "reference", "receipt number"}},
        {D::MoneyColumns,
         "money columns",
         {"signed amount", "out then in", "in then out", "amount and flag"}},
        {D::BalanceColumn, "balance column", {"none", "balance"}},
        {D::ValueDate, "value date", {"none", "second date column"}},
        {D::TypeColumn, "type column", {"none", "type"}},
        {D::DateOrder, "date order", {"day-month", "month-day", "year first"}},
        {D::DateStyle,
         "date style",
         {"slashes", "dots", "dashes", "short month name", "long month name"}},
        {D::DateYear, "date year", {"four digits", "two digits", "none"}},
        {D::TimeOfDay, "time of day", {"none", "hours and minutes"}},
        {D::PeriodWording,
         "period wording",
         {"period label and dates", "period sentence", "statement date",
          "dates under their label"}},
        {D::PeriodSpan,
         "period span",
         {"calendar month", "mid-month to mid-month", "across the new year"}},
        {D::DecimalMark, "decimal mark", {"point", "comma"}},
        {D::Grouping,
         "thousands grouping",
         {"none", "comma or point", "blank", "apostrophe", "lakh"}},
        {D::CurrencySign, "currency sign", {"none", "before", "after"}},
        {D::SignForm,
         "sign form",
         {"leading minus", "plus and minus", "trailing minus", "parentheses", "CR/DR marks"}},
        {D::RowOrder, "row order", {"oldest first", "newest first"}},
        {D::DescriptionLines, "description lines", {"one", "several"}},
        {D::DayGroups, "day groups", {"date on every row", "date once a day"}},
        {D::IdenticalRows, "identical rows", {"none", "some"}},
        {D::Pages, "pages", {"one", "several", "several, balance carried"}},
        {D::SummaryBox, "summary box", {"none", "above the table"}},
        {D::PrintedFigures,
         "printed figures",
         {"closing only", "opening and closing", "opening, closing and sums"}},
    }};
}

// A small integer hash (the finaliser of a well-known 32-bit mixer).
std::uint32_t Mix(std::uint32_t x)
{
    // Alternating xor-shifts and odd multiplications spread every input bit across the output, so
    // neighbouring inputs such as consecutive run numbers give unrelated results.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

const std::array<TDimensionInfo, DimensionCount>& StatementSpace()
{
    // Built on the first call only; every later call returns the same table.
    static const std::array<TDimensionInfo, DimensionCount> space = MakeSpace();
    return space;
}

std::string TStatementChoices::Text() const
{
    std::string text;
    for (const TDimensionInfo& info : StatementSpace()) {
        const int value = (*this)[info.Dimension];
        // Dimensions that do not apply are left out entirely, so the line names only what the
        // statement took, for example "kind=bank; heading language=French".
        if (value == NotApplicable) {
            continue;
        }
        if (!text.empty()) {
            text += "; ";
        }
        text += std::string(info.Name) + "=" + info.Values[static_cast<size_t>(value)];
    }
    return text;
}

TStatementChoices DrawChoices(std::uint32_t seed)
{
    TStatementChoices choices;
    for (const TDimensionInfo& info : StatementSpace()) {
        const auto count = static_cast<std::uint32_t>(info.Values.size());
        // Seeds that share a run, the aligned block of count seeds run*count up to
        // run*count+count-1, share one shift; mixing in the dimension keeps dimensions of equal
        // size from moving in lockstep.
        const std::uint32_t run = seed / count;
        const std::uint32_t shift =
            Mix(run * 0x9E3779B9U + static_cast<std::uint32_t>(info.Dimension) * 0x85EBCA6BU);
        // Within a run, adding a fixed shift to count consecutive seeds hits every residue once:
        // with count 3, seeds 3, 4 and 5 give all three values in a shuffled order.
        choices.Set(info.Dimension, static_cast<int>((seed + shift) % count));
    }
    return choices;
}
