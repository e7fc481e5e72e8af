#pragma once
// Internal: the date and time part of the pattern language, shared by the
// calendar classes and the time span. Not for callers outside utilkit.

#include <cstdint>
#include <string>
#include <string_view>

namespace txutilkit {

struct CalendarFields {
  bool hasDate = false;
  int year = 0, month = 0, day = 0, weekday = 0;  // weekday 0 = Sunday
  bool hasTime = false;
  bool totalHours = false;  // a span: hours are not reduced to a day
  int64_t hours = 0;
  int minute = 0, second = 0;
};

// Writes `fields` by `pattern` into `out`; false when the pattern asks for
// a field the value does not have (a date field of a time, say).
bool FormatCalendarPattern(std::string_view pattern, const CalendarFields& fields, std::string& out);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
void CivilFromDays(int64_t z, int& y, int& m, int& d);

}  // namespace txutilkit
