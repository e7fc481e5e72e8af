/*
 * Turns typed text into a checked date with an optional time, and a date value back into its fixed
 * text. TXParseUserDate cuts off the time, splits the rest into three numbers and assigns them to
 * day, month and year in the order UserOrder reads from the default date pattern. Results are
 * collected in locals and handed over at the end, so a refusal leaves the caller's variables
 * alone.
 */
#include "utilkit/user_date.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "utilkit/number_formatter.h"

namespace {

enum Field { kDay, kMonth, kYear };

// The order of the day, month and year in the default date pattern; day,
// month, year when the pattern does not name all three.
std::array<Field, 3> UserOrder() {
  std::array<Field, 3> order{kDay, kMonth, kYear};
  TXNumberFormatter* f = TXFormattingService::GetDefaultFormatter(TXFormattingService::kDefaultDate);
  if (!f) return order;
  const std::string& p = f->GetPatternText().str();
  // The first place of each letter decides: "dd/mm/yyyy" gives 0, 3 and 6, hence day, month, year.
  const size_t d = p.find('d'), m = p.find('m'), y = p.find('y');
  if (d == std::string::npos || m == std::string::npos || y == std::string::npos) return order;
  std::array<std::pair<size_t, Field>, 3> at{{{d, kDay}, {m, kMonth}, {y, kYear}}};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < 3; ++j)
      if (at[j].first < at[i].first) std::swap(at[i], at[j]);
  for (size_t i = 0; i < 3; ++i) order[i] = at[i].second;
  return order;
}

struct Number {
  int value = 0;
  size_t digits = 0;
};

// Runs of digits split by one separator each; false for anything else.
bool SplitNumbers(std::string_view text, const std::string& separators, std::vector<Number>& out) {
  Number current;
  bool wantDigit = true;
  for (char ch : text) {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      // Four digits at most keep the value within 9999, so the multiplication cannot overflow.
      if (current.digits >= 4) return false;
      current.value = current.value * 10 + (ch - '0');
      ++current.digits;
      wantDigit = false;
    } else if (!wantDigit && separators.find(ch) != std::string::npos) {
      out.push_back(current);
      current = Number();
      wantDigit = true;
    } else {
      return false;
    }
  }
  // Still waiting for a digit means the text was empty or ended in a separator.
  if (wantDigit) return false;
  out.push_back(current);
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool ParseTime(std::string_view text, TXTime& time) {
  std::vector<Number> parts;
  if (!SplitNumbers(text, ":", parts) || parts.size() < 2 || parts.size() > 3) return false;
  for (const Number& n : parts)
    if (n.digits > 2) return false;
  const int second = parts.size() == 3 ? parts[2].value : 0;
  if (parts[0].value > 23 || parts[1].value > 59 || second > 59) return false;
  time = TXTime::FromHMS(parts[0].value, parts[1].value, second);
  return time.IsValid();
}

}  // namespace

bool TXParseUserDate(std::string_view text, TXDate& date, TXTime* time) {
  text = Trim(text);
  // A time, when given, follows the last blank and holds a colon.
  std::string_view datePart = text, timePart;
  // A blank can also separate date fields: "3 2 2026" has no colon after its last blank and stays
  // a date as a whole.
  if (const size_t blank = text.rfind(' '); blank != std::string_view::npos &&
                                            text.substr(blank + 1).find(':') != std::string_view::npos) {
    // Trimmed again because extra blanks before the time would count as a trailing separator and
    // fail the split.
    datePart = Trim(text.substr(0, blank));
    timePart = text.substr(blank + 1);
  }
  std::vector<Number> parts;
  if (!SplitNumbers(datePart, "/.- ", parts) || parts.size() != 3) return false;
  std::array<Field, 3> order = UserOrder();
  if (parts[0].digits == 4) order = {kYear, kMonth, kDay};
  int fields[3] = {0, 0, 0};
  size_t yearDigits = 0;
  for (size_t i = 0; i < 3; ++i) {
    const Number& n = parts[i];
    // A year needs exactly two or four digits, so "3/2/026" is refused.
    if (order[i] == kYear ? (n.digits != 2 && n.digits != 4) : n.digits > 2) return false;
    fields[order[i]] = n.value;
    if (order[i] == kYear) yearDigits = n.digits;
  }
  // 29 becomes 2029 and 30 becomes 1930; a year typed with four digits is kept as it is.
  if (yearDigits == 2) fields[kYear] += fields[kYear] < 30 ? 2000 : 1900;
  const int year = fields[kYear], month = fields[kMonth], day = fields[kDay];
  if (month < 1 || month > 12 || day < 1 || year < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 29 February passes for 2000 but not for 1900, which divides by 100 and not by 400.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  TXTime parsedTime;
  if (!timePart.empty() && !ParseTime(timePart, parsedTime)) return false;
  const TXDate parsed = TXDate::FromYMD(year, month, day);
  if (!parsed.IsValid()) return false;
  date = parsed;
  // Without a typed time this overwrites the caller's old value with a default-constructed one.
  if (time) *time = parsedTime;
  return true;
}

TXString TXFormatDateValue(const TXDate& date, const TXTime* time) {
  TXString out;
  if (!date.IsValid() || date.Format("yyyy-mm-dd", out).Failed()) return TXString();
  TXString clock;
  // When the time is invalid or cannot be formatted, the date is returned alone.
  if (time && time->IsValid() && time->Format("hh:nn:ss", clock).Succeeded()) {
    out += ' ';
    out += clock.str();
  }
  return out;
}
