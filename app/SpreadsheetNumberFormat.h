#pragma once
// Cell numbers as a spreadsheet shows them under their number format ("0.00",
// "#,##0.00;(#,##0.00)", "d-mmm-yy", ...): the text the IIF command writes for them.

#include "model/Runtime.h"

// A number in the General format: whole numbers without decimals, others as short as they
// read back; "#NUM!" for what is not finite.
String GeneralNumber(double value);

// The format text of a built-in format number (0 to 163) that the workbook does not spell
// out; empty for General and for numbers without a fixed meaning.
String BuiltInNumberFormat(int id);

// value under format. Dates and times under a date format (date1904: serials count from
// 1904). Numbers take the format's section for their sign (positive; negative; zero), its
// literal text, decimals rounded half away from zero at 15 significant digits, percent and
// thousands scaling. Digit grouping is left out: the importer reads grouped amounts as text.
// Scientific and fraction formats show the number in General form.
String FormatCellNumber(double value, const String& format, bool date1904);
