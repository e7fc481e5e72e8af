#pragma once
// Dates the user types, read in the user's locale, and the one text a date
// value is kept as. The user's order of day, month and year is the order of
// the default date formatter's pattern (TXFormattingService code 2,
// "dd/mm/yyyy": day first); the fields may be separated by "/", ".", "-" or
// blanks. A year of two digits lies in 1930-2029. A text that starts with a
// four-digit year is read as year, month, day whatever the locale. A time
// "hh:mm" or "hh:mm:ss" may follow the date after a blank.
//
//   TXDate date;
//   TXTime time;
//   if (TXParseUserDate("3/2/2026", date, &time))        // 3 February 2026
//     text = TXFormatDateValue(date, &time);              // "2026-02-03"
//
// The kept text, "yyyy-mm-dd" (then " hh:nn:ss" when a time was given),
// reads the same under every locale and is the form in which a date enters
// a formula.

#include <string_view>

#include "fndkit/tx_string.h"
#include "utilkit/date_time.h"

// True with the date (and, when `time` is given, the time of day or an
// invalid time when none was typed) for a text that names one real date;
// false, with both untouched, otherwise.
bool TXParseUserDate(std::string_view text, TXDate& date, TXTime* time = nullptr);
// "yyyy-mm-dd", with " hh:nn:ss" for a valid time; empty for an invalid date.
TXString TXFormatDateValue(const TXDate& date, const TXTime* time = nullptr);
