#pragma once
// The user's locale as the program takes it at start: dates, numbers and the output code
// page follow it.

#include "model/Runtime.h"

class QLocale;

// "language[_Script][_REGION]" of a Qt locale, as ICU and the code-page table read it.
String LocaleIdentifier(const QLocale& locale);

// Makes locale the one of the locale settings (FormatSettings()) and starts the date
// recogniser again from them.
void UseLocale(const QLocale& locale);
