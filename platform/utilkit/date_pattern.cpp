/*
 * Writes dates and times by pattern and converts between calendar dates and day numbers. A pattern
 * is first compiled into pieces, each a literal text or a field with its width, and the pieces are
 * then filled from the calendar fields. A compiled pattern does not depend on the values, so it
 * can be used for many of them. Formatting fails when a piece needs a date or time that the fields
 * lack.
 */
#include "utilkit/date_pattern.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace txutilkit {
namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// v with at least `width` digits, as "%0*lld" writes it.
void Number(std::string& out, int64_t v, int width) {
  // Negative and large values take the slower path; the rest have at most 9 digits, which fit the
  // small buffer below with the widths used here.
  if (v < 0 || v > 999999999) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    out += buf;
    return;
  }
  char buf[16];
  int n = 0;
  // Digits come out last first and are reversed at the end: 7 with width 2 is stored as "7", "0"
  // and written as "07". The loop runs at least once, so 0 gives a digit.
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n < width) buf[n++] = '0';
  while (n) out += buf[--n];
}

// Ignores case. `i` must not be beyond the end, because the subtraction is unsigned.
bool IsAmPmAt(std::string_view p, size_t i) {
  static constexpr std::string_view kAmPm = "AM/PM";
  if (p.size() - i < kAmPm.size()) return false;
  for (size_t k = 0; k < kAmPm.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(p[i + k])) != kAmPm[k]) return false;
  return true;
}

}  // namespace

CalendarPattern CompileCalendarPattern(std::string_view p) {
  CalendarPattern out;
  // Joins neighbouring literals, so a run of plain characters becomes one piece.
  auto text = [&out](std::string_view t) {
    if (out.pieces.empty() || out.pieces.back().kind != CalendarPattern::kText)
      out.pieces.push_back({CalendarPattern::kText, 0, std::string()});
    out.pieces.back().text.append(t);
  };
  for (size_t i = 0; i < p.size(); ++i)
    if (IsAmPmAt(p, i)) out.amPm = true;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '"') {
      size_t end = p.find('"', i + 1);
      // A quote that is never closed takes the rest of the pattern as text.
      if (end == std::string_view::npos) end = p.size();
      text(p.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '\\') {
      // A backslash at the very end adds nothing.
      if (i + 1 < p.size()) text(p.substr(i + 1, 1));
      i += 2;
      continue;
    }
    // Must come before the field letters, or each M of the marker would be read as a month.
    if (IsAmPmAt(p, i)) {
      out.pieces.push_back({CalendarPattern::kAmPm, 0, std::string()});
      i += 5;
      continue;
    }
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!std::strchr("dmyhns", lower)) {
      text(p.substr(i, 1));
      ++i;
      continue;
    }
    // The length of the run chooses the form, upper and lower case counting alike: "d" gives 5,
    // "dd" 05, "ddd" Mon and "dddd" Monday.
    size_t n = 1;
    while (i + n < p.size() && std::tolower(static_cast<unsigned char>(p[i + n])) == lower) ++n;
    i += n;
    // Longer runs of h, n or s also get two digits.
    const uint8_t width = n >= 2 ? 2 : 1;
    const uint8_t name = n == 3 ? 3 : 4;
    switch (lower) {
      case 'd':
        out.pieces.push_back(n <= 2 ? CalendarPattern::Piece{CalendarPattern::kDay, width, {}}
                                    : CalendarPattern::Piece{CalendarPattern::kDayName, name, {}});
        break;
      // Always the month, even next to an hour; minutes are written with n.
      case 'm':
        out.pieces.push_back(n <= 2 ? CalendarPattern::Piece{CalendarPattern::kMonth, width, {}}
                                    : CalendarPattern::Piece{CalendarPattern::kMonthName, name, {}});
        break;
      case 'y': out.pieces.push_back({n <= 2 ? CalendarPattern::kYear2 : CalendarPattern::kYear4, 0, {}}); break;
      case 'h': out.pieces.push_back({CalendarPattern::kHour, width, {}}); break;
      case 'n': out.pieces.push_back({CalendarPattern::kMinute, width, {}}); break;
      case 's': out.pieces.push_back({CalendarPattern::kSecond, width, {}}); break;
    }
  }
  return out;
}

bool FormatCalendarPattern(const CalendarPattern& p, const CalendarFields& f, std::string& out) {
  // Cleared at the start but not on failure: "d h" without a time answers false with the day
  // already in `out`, so use it only on true.
  out.clear();
  const bool twelveHour = p.amPm && !f.totalHours;
  for (const CalendarPattern::Piece& piece : p.pieces) {
    switch (piece.kind) {
      case CalendarPattern::kText: out += piece.text; break;
      case CalendarPattern::kAmPm:
        if (!f.hasTime || f.totalHours) return false;
        out += f.hours < 12 ? "AM" : "PM";
        break;
      case CalendarPattern::kDay:
      case CalendarPattern::kDayName:
      case CalendarPattern::kMonth:
      case CalendarPattern::kMonthName:
      case CalendarPattern::kYear2:
      case CalendarPattern::kYear4:
        if (!f.hasDate) return false;
        switch (piece.kind) {
          case CalendarPattern::kDay: Number(out, f.day, piece.width); break;
          case CalendarPattern::kDayName:
            // Indexes the table directly: weekday must be 0 (Sunday) to 6, and month below 1 to
            // 12.
            out.append(kDays[f.weekday], piece.width == 3 ? 3 : std::strlen(kDays[f.weekday]));
            break;
          case CalendarPattern::kMonth: Number(out, f.month, piece.width); break;
          case CalendarPattern::kMonthName:
            out.append(kMonths[f.month - 1], piece.width == 3 ? 3 : std::strlen(kMonths[f.month - 1]));
            break;
          case CalendarPattern::kYear2: Number(out, f.year % 100, 2); break;
          default: Number(out, f.year, 4); break;
        }
        break;
      default: {
        if (!f.hasTime) return false;
        int64_t v = piece.kind == CalendarPattern::kMinute ? f.minute
                    : piece.kind == CalendarPattern::kSecond ? f.second
                                                              : f.hours;
        // Hours 0 and 12 both read 12, and 13 reads 1. The flag belongs to the whole pattern, so
        // it also affects an hour that stands before the marker.
        if (piece.kind == CalendarPattern::kHour && twelveHour) v = v % 12 == 0 ? 12 : v % 12;
        Number(out, v, piece.width);
        break;
      }
    }
  }
  return true;
}

// Compiles on each call; for many values, compile once and use the overload above.
bool FormatCalendarPattern(std::string_view p, const CalendarFields& f, std::string& out) {
  return FormatCalendarPattern(CompileCalendarPattern(p), f, out);
}

// Days since 1970-01-01, negative before it. Years are counted from March, which puts the leap day
// last, and grouped in eras of 400 years or 146097 days. For 1970-01-01 the year becomes 1969, era
// 4, year of era 369 and day of year 306; that makes 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: -1 belongs to era -1, not
  // 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4 and day 135080 in it, then
// year of era 369 and day of year 306; month index 10 counted from March is January, so the result
// is 1970-01-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the year that began in March, so they get one year more.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace txutilkit
