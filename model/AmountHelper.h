#pragma once
// The amount recogniser: currency signs and codes, thousands separators of either
// convention, decimal comma or point, brackets, trailing minus and debit/credit markers
// normalised to one signed number.

#include "model/Runtime.h"

#include <cmath>
#include <cstdint>

class TAmountHelper
{
public:
    TAmountHelper() = delete;

    // "0.00;-0.00" for 2; at most 13 decimals; 0 gives "0.;-0.".
    static String PrepareAmountFormat(uint8_t n);
    // The text without the currency sign or code printed before or after its figure, signs
    // and brackets kept ("-kr 1490.58" -> "-1490.58", "12,50 z\u0142-" -> "12,50-"); the text
    // itself when it holds none.
    static String WithoutCurrency(const String& s);
    // The text normalised (signs, codes, markers, separators), not yet a number.
    static String AmountCleanup(const String& s);
    // Strict: the whole text must be an amount; lenient: the amount is taken out of words
    // around it. Never raises; a refusal gives false and value 0. While a TReadingMemo is held,
    // readings of texts that are no plain figure are remembered.
    static bool TryConvertAmount(const String& s, double& value, bool strict);
    // The lenient value, 0 when the text is not an amount.
    static double ConvertAmount(const String& s);
    // Strict test.
    static bool isThisAmount(const String& s);
    // Whole cents, so that figures compare free of the rounding of sums of doubles. Amounts
    // stay below 10^12, so this fits.
    static long long Cents(double v) { return std::llround(v * 100); }
    // The two figures are the same to the cent; never where either is not a number.
    static bool SameCents(double a, double b)
    {
        return !std::isnan(a) && !std::isnan(b) && Cents(a) == Cents(b);
    }
};
