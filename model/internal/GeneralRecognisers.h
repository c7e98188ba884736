#pragma once
// The date and amount recognisers' general paths alone, without the shortcuts they take for
// plain numeric texts (the public routines try the shortcut first). A shortcut must give what
// the general path gives, state changes included; tests compare the two.

#include "model/Runtime.h"

namespace GeneralRecognisers {

// TDateHelper::ConvertDate without the shortcut for plain numeric dates.
bool ConvertDate(const String& s, TDateTime& aDate, const String& aDateFormat, int YearToUse);
// TAmountHelper::TryConvertAmount without the shortcut for plain numbers.
bool TryConvertAmount(const String& s, double& value, bool strict);

} // namespace GeneralRecognisers
