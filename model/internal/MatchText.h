#pragma once
// The text as keyword matching compares it (TMatchHelper): signs dropped, upper case,
// "PAYMENT S" as "PAYMENT_S", no spaces. The public routine takes a shortcut for ASCII text;
// the general path alone is here for the tests, which compare the two.

#include "model/Runtime.h"

String NormaliseMatchText(const String& s);

namespace GeneralRecognisers {

// NormaliseMatchText without the shortcut for ASCII text.
String NormaliseMatchText(const String& s);

} // namespace GeneralRecognisers
