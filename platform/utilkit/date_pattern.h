#pragma once
// Internal: the date and time part of the pattern language, shared by the
// calendar classes and the time span. Not for callers outside utilkit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TXDate;
class TXTime;

namespace txutilkit {

struct CalendarFields {
  bool hasDate = false;
  int year = 0, month = 0, day = 0, weekday = 0;  // weekday 0 = Sunday
  bool hasTime = false;
  bool totalHours = false;  // a span: hours are not reduced to a day
  int64_t hours = 0;
  int minute = 0, second = 0;
};

// A pattern read once into its pieces, for formatters that write many
// values by one pattern.
struct CalendarPattern {
  enum Kind : uint8_t { kText, kDay, kDayName, kMonth, kMonthName, kYear2, kYear4, kHour, kMinute, kSecond, kAmPm };
  struct Piece {
    Kind kind;
    uint8_t width;  // digits (1 or 2), or for names 3 (short) or 4 (long)
    std::string text;  // kText
  };
  std::vector<Piece> pieces;
  bool amPm = false;  // hours on a 12-hour clock (not for spans)
};
CalendarPattern CompileCalendarPattern(std::string_view pattern);

// Writes `fields` by `pattern` into `out`; false when the pattern asks for
// a field the value does not have (a date field of a time, say).
bool FormatCalendarPattern(const CalendarPattern& pattern, const CalendarFields& fields, std::string& out);
bool FormatCalendarPattern(std::string_view pattern, const CalendarFields& fields, std::string& out);

// The fields of a date and a time (either may be null or invalid).
CalendarFields CalendarFieldsOf(const TXDate* date, const TXTime* time);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
void CivilFromDays(int64_t z, int& y, int& m, int& d);

}  // namespace txutilkit
