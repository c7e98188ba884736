#pragma once
// The space generated statements are drawn from, declared in one table: each dimension is a
// named choice with its values. A statement's choices say which value of each dimension it
// took; a dimension that does not apply to it (the sign form of a statement whose money stands
// in two columns) holds NotApplicable, and some choices give way to others so that the
// statement stays one a bank could print (the value recorded is the one printed).
//
// To add a value: append it to its dimension below, then say in StatementGenerator.cpp what
// the statement prints for it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class TDimension
{
    Kind,
    Language,
    HeadingWords,
    HeadingLines,
    LeadColumn,
    MoneyColumns,
    BalanceColumn,
    ValueDate,
    TypeColumn,
    DateOrder,
    DateStyle,
    DateYear,
    TimeOfDay,
    PeriodWording,
    PeriodSpan,
    DecimalMark,
    Grouping,
    CurrencySign,
    SignForm,
    RowOrder,
    DescriptionLines,
    DayGroups,
    IdenticalRows,
    Pages,
    SummaryBox,
    PrintedFigures,
};
inline constexpr int DimensionCount = static_cast<int>(TDimension::PrintedFigures) + 1;

struct TDimensionInfo
{
    TDimension Dimension;
    const char* Name;
    std::vector<const char*> Values;
};

// Every dimension, in the order of TDimension.
const std::array<TDimensionInfo, DimensionCount>& StatementSpace();

inline constexpr int NotApplicable = -1;

class TStatementChoices
{
public:
    TStatementChoices() { FValues.fill(NotApplicable); }
    int operator[](TDimension d) const { return FValues[static_cast<int>(d)]; }
    void Set(TDimension d, int value) { FValues[static_cast<int>(d)] = value; }
    // "dimension=value" for every dimension that applies, one line.
    std::string Text() const;

private:
    std::array<int, DimensionCount> FValues;
};

// The first choice of each dimension for a seed: consecutive seeds take every value of a
// dimension once in each run of as many seeds as it has values, in an order that the run's
// number shuffles, so a few hundred seeds see every value tens of times and in many
// combinations.
TStatementChoices DrawChoices(std::uint32_t seed);
