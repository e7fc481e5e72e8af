#include "utilkit/date_pattern.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace txutilkit {
namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void Number(std::string& out, int64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
  out += buf;
}

bool IsAmPmAt(std::string_view p, size_t i) {
  static constexpr std::string_view kAmPm = "AM/PM";
  if (p.size() - i < kAmPm.size()) return false;
  for (size_t k = 0; k < kAmPm.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(p[i + k])) != kAmPm[k]) return false;
  return true;
}

}  // namespace

bool FormatCalendarPattern(std::string_view p, const CalendarFields& f, std::string& out) {
  out.clear();
  bool twelveHour = false;
  for (size_t i = 0; i < p.size(); ++i)
    if (IsAmPmAt(p, i)) twelveHour = !f.totalHours;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '"') {
      size_t end = p.find('"', i + 1);
      if (end == std::string_view::npos) end = p.size();
      out.append(p.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < p.size()) out += p[i + 1];
      i += 2;
      continue;
    }
    if (IsAmPmAt(p, i)) {
      if (!f.hasTime || f.totalHours) return false;
      out += f.hours < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!std::strchr("dmyhns", lower)) {
      out += c;
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < p.size() && std::tolower(static_cast<unsigned char>(p[i + n])) == lower) ++n;
    i += n;
    int width = n >= 2 ? 2 : 1;
    switch (lower) {
      case 'd':
        if (!f.hasDate) return false;
        if (n <= 2)
          Number(out, f.day, width);
        else
          out += n == 3 ? std::string(kDays[f.weekday], 3) : kDays[f.weekday];
        break;
      case 'm':
        if (!f.hasDate) return false;
        if (n <= 2)
          Number(out, f.month, width);
        else
          out += n == 3 ? std::string(kMonths[f.month - 1], 3) : kMonths[f.month - 1];
        break;
      case 'y':
        if (!f.hasDate) return false;
        if (n <= 2)
          Number(out, f.year % 100, 2);
        else
          Number(out, f.year, 4);
        break;
      case 'h': {
        if (!f.hasTime) return false;
        int64_t h = f.hours;
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        Number(out, h, width);
        break;
      }
      case 'n':
        if (!f.hasTime) return false;
        Number(out, f.minute, width);
        break;
      case 's':
        if (!f.hasTime) return false;
        Number(out, f.second, width);
        break;
    }
  }
  return true;
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace txutilkit
