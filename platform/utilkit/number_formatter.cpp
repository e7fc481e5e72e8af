/*
 * Compiles a pattern text once into a short description and then writes numbers, dates and times
 * from it. Parse stores the pattern and drops the compiled forms, Finalize builds the number form
 * and the calendar form together, and the format operations fetch the one they need, compiling on
 * first use. Integers and finite doubles become digit strings that meet in Assemble, which adds
 * sign, prefix, grouping and suffix. The separators a pattern is read with belong to its
 * formatter, whereas those written come from process-wide settings at the time of writing.
 */
#include "utilkit/number_formatter.h"

#include "utilkit/date_pattern.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

TX_IMPLEMENT_DYNCREATE(TXNumberFormatter, TXFirst)

// The number pattern compiled into the pieces the writer needs.
struct TXNumberFormatter::Compiled {
  std::string prefix;
  std::string suffix;
  bool hasBody = false;
  bool prefixHoldsSign = false;  // a literal "-" or "(" stands for the sign
  bool grouping = false;
  // Zeros in the pattern set the least digits and all decimal tokens the most decimals: "#,##0.00"
  // gives minInt 1, minDec 2, maxDec 2 and grouping.
  int minInt = 0;
  int intTokens = 0;
  int minDec = 0;
  int maxDec = 0;
  bool scientific = false;
  bool expPlus = false;
  int expDigits = 0;
};

namespace {

bool IsDigitToken(char c) { return c == '0' || c == '#'; }

// Walks the pattern once through states that only move forward: prefix, integer digits, decimals,
// suffix. The first literal after a digit token ends the number, so later digit characters are
// plain suffix text.
void Compile(const std::string& p, char decimalMark, char groupingMark, TXNumberFormatter::Compiled& c) {
  c = TXNumberFormatter::Compiled();
  enum { kPrefix, kInt, kDec, kSuffix } state = kPrefix;
  auto literal = [&](std::string_view text) {
    if (state == kInt || state == kDec) state = kSuffix;
    if (state == kPrefix) {
      for (char ch : text)
        if (ch == '-' || ch == '(') c.prefixHoldsSign = true;
      c.prefix.append(text);
    } else {
      c.suffix.append(text);
    }
  };
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    char ch = p[i];
    char next = i + 1 < n ? p[i + 1] : '\0';
    if (ch == '"') {
      size_t close = p.find('"', i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      if (close == std::string::npos) close = n;
      literal(std::string_view(p).substr(i + 1, close - i - 1));
      i = close;
      continue;
    }
    if (ch == '\\') {
      if (i + 1 < n) literal(std::string_view(p).substr(i + 1, 1));
      ++i;
      continue;
    }
    if (IsDigitToken(ch) && state != kSuffix) {
      if (state == kPrefix) state = kInt;
      c.hasBody = true;
      if (state == kInt) {
        ++c.intTokens;
        if (ch == '0') ++c.minInt;
      } else {
        ++c.maxDec;
        if (ch == '0') ++c.minDec;
      }
      continue;
    }
    // Before any digit, the mark counts as a decimal point only when a digit token follows: ".00"
    // starts the decimals, while the point in "No. 0" stays in the prefix.
    if (ch == decimalMark && (state == kInt || (state == kPrefix && IsDigitToken(next)))) {
      state = kDec;
      c.hasBody = true;
      continue;
    }
    // Only the presence of a mark between digit tokens is kept, not its position; the writer
    // groups by three in any case. A mark with no digit token after it is literal.
    if (ch == groupingMark && ch != decimalMark && state == kInt && IsDigitToken(next)) {
      c.grouping = true;
      continue;
    }
    // An exponent needs a sign and at least one zero after the letter, otherwise the letter is
    // literal text. "0.00E+00" sets expPlus and expDigits 2.
    if ((ch == 'E' || ch == 'e') && (state == kInt || state == kDec) && (next == '+' || next == '-') &&
        i + 2 < n && p[i + 2] == '0') {
      c.scientific = true;
      c.expPlus = next == '+';
      size_t j = i + 2;
      while (j < n && p[j] == '0') {
        ++c.expDigits;
        ++j;
      }
      state = kSuffix;
      // Stops on the last zero because the loop's own increment moves past it.
      i = j - 1;
      continue;
    }
    literal(std::string_view(&p[i], 1));
  }
}

// The separators are single characters read without a lock on each write; the currency symbol is a
// string, so it is guarded by the mutex.
std::atomic<char> g_decimal{'.'};
std::atomic<char> g_thousands{','};
std::mutex g_currencyMutex;
TXString g_currency = "$";

// Powers of ten up to 1e22 are exact in a double, so scaling by one of them rounds only in the
// multiplication.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kPow10U[] = {1ull,
                                10ull,
                                100ull,
                                1000ull,
                                10000ull,
                                100000ull,
                                1000000ull,
                                10000000ull,
                                100000000ull,
                                1000000000ull,
                                10000000000ull,
                                100000000000ull,
                                1000000000000ull,
                                10000000000000ull,
                                100000000000000ull,
                                1000000000000000ull,
                                10000000000000000ull,
                                100000000000000000ull,
                                1000000000000000000ull};

void AppendUnsigned(std::string& s, uint64_t v) {
  char buf[24];
  size_t k = sizeof buf;
  // Runs at least once so that zero gives "0". The digits are filled in from the end of the
  // buffer; the largest 64-bit value has 20.
  do {
    buf[--k] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  s.append(buf + k, sizeof buf - k);
}

// Writes sign, prefix, integer digits (grouped), decimals and suffix.
// `intDigits` has no leading zeros ("0" for zero); `frac` has maxDec digits.
void Assemble(const TXNumberFormatter::Compiled& c, bool negative, std::string_view intDigits, std::string_view frac,
              const std::string* exponent, std::string& out) {
  // Trailing zeros go down to the least decimals.
  const size_t last = frac.find_last_not_of('0');
  // With "0.0##" the decimals 250 keep two digits and give .25, while 000 keeps the one that
  // minDec demands and gives .0.
  const size_t kept = std::max(last == std::string_view::npos ? 0 : last + 1, static_cast<size_t>(std::max(c.minDec, 0)));
  frac = frac.substr(0, std::min(frac.size(), kept));
  // A "-" or "(" in the prefix takes the place of the sign: "(0)" writes -5 as "(5)".
  if (negative && !c.prefixHoldsSign) out.push_back('-');
  out += c.prefix;
  // Zero has no integer digit of its own, so minInt decides whether one shows: "0.00" writes
  // "0.00", but "#.00" writes ".00".
  std::string_view digits = intDigits == "0" ? std::string_view() : intDigits;
  std::string padded;
  if (static_cast<int>(digits.size()) < c.minInt) {
    padded.assign(static_cast<size_t>(c.minInt) - digits.size(), '0');
    padded.append(digits);
    digits = padded;
  }
  // Grouping comes after padding, so added zeros are grouped too: "0,000" writes 12 as "0,012".
  if (c.grouping && digits.size() > 3) {
    char sep = g_thousands.load(std::memory_order_relaxed);
    // The leading group takes the remainder: 1234567 starts with one digit, 123456 with a full
    // three.
    size_t first = digits.size() % 3;
    if (first == 0) first = 3;
    out.append(digits.substr(0, first));
    for (size_t i = first; i < digits.size(); i += 3) {
      out.push_back(sep);
      out.append(digits.substr(i, 3));
    }
  } else {
    out += digits;
  }
  // No decimal mark is written once the decimals are trimmed away, so "0.##" writes 5 as "5".
  if (!frac.empty()) {
    out.push_back(g_decimal.load(std::memory_order_relaxed));
    out += frac;
  }
  if (exponent) out += *exponent;
  out += c.suffix;
}

// Splits a non-negative magnitude rounded to `dec` decimals into its digits.
// Answers whether the rounded value is zero.
bool SplitMagnitude(double a, int dec, std::string& intDigits, std::string& frac) {
  intDigits.clear();
  frac.clear();
  // Testing dec first keeps the table index in range, and the bound keeps the scaled value within
  // what llround can return. For 1234.5 and two decimals, 123450 splits into 1234 and 50.
  if (dec <= 18 && a * kPow10[dec] < 9.0e18) {
    uint64_t v = static_cast<uint64_t>(std::llround(a * kPow10[dec]));
    uint64_t p = kPow10U[dec];
    AppendUnsigned(intDigits, v / p);
    if (dec > 0) {
      uint64_t f = v % p;
      // Starts as all zeros so that leading zeros survive: 1.05 leaves f = 5, which becomes "05".
      frac.assign(static_cast<size_t>(dec), '0');
      for (int k = dec - 1; k >= 0 && f; --k) {
        frac[static_cast<size_t>(k)] = static_cast<char>('0' + f % 10);
        f /= 10;
      }
    }
    return v == 0;
  }
  // Large magnitudes: the C library's exact decimal expansion.
  int len = std::snprintf(nullptr, 0, "%.*f", dec, a);
  std::string buf(static_cast<size_t>(len) + 1, '\0');
  std::snprintf(buf.data(), buf.size(), "%.*f", dec, a);
  buf.resize(static_cast<size_t>(len));
  size_t dot = buf.find('.');
  intDigits = buf.substr(0, dot);
  if (dot != std::string::npos) frac = buf.substr(dot + 1);
  return false;
}

void WriteDouble(const TXNumberFormatter::Compiled& c, double x, std::string& out) {
  if (std::isnan(x)) {
    out = "NaN";
    return;
  }
  if (std::isinf(x)) {
    out = x < 0 ? "-Inf" : "Inf";
    return;
  }
  // A pattern without digit tokens writes its literal text alone, with no sign even for a negative
  // value.
  if (!c.hasBody) {
    out = c.prefix + c.suffix;
    return;
  }
  bool negative = x < 0;
  double a = std::fabs(x);
  std::string intDigits, frac;
  if (!c.scientific) {
    // A value that rounds to zero loses its sign: -0.001 by "0.00" gives "0.00", not "-0.00".
    if (SplitMagnitude(a, c.maxDec, intDigits, frac)) negative = false;
    Assemble(c, negative, intDigits, frac, nullptr, out);
    return;
  }
  // The zeros before the decimal point fix how many integer digits the mantissa has. 12345 gives
  // "1.23E+04" by "0.00E+00", but "12.3E+3" by "00.0E+0", where shift is 1.
  int shift = c.minInt > 0 ? c.minInt - 1 : 0;
  // Zero is handled apart because it has no logarithm.
  int e = a == 0 ? 0 : static_cast<int>(std::floor(std::log10(a))) - shift;
  double m = a == 0 ? 0 : a / std::pow(10.0, e);
  bool zero = SplitMagnitude(m, c.maxDec, intDigits, frac);
  // 9.996 by "0.00E+00" first rounds to 10.00, one digit too many; raising e to 1 and splitting
  // again gives "1.00E+01".
  if (!zero && static_cast<int>(intDigits.size()) > shift + 1) {  // rounding carried a digit
    ++e;
    SplitMagnitude(a / std::pow(10.0, e), c.maxDec, intDigits, frac);
  }
  if (zero) {
    negative = false;
    e = 0;
  }
  std::string exp = "E";
  // A negative exponent shows its sign whatever the pattern says; a plus appears only for the "E+"
  // form.
  if (e < 0) exp.push_back('-');
  else if (c.expPlus) exp.push_back('+');
  std::string ed;
  AppendUnsigned(ed, static_cast<uint64_t>(e < 0 ? -static_cast<int64_t>(e) : e));
  // Pads 4 to "04" for two exponent digits; a longer exponent is written in full.
  if (static_cast<int>(ed.size()) < c.expDigits) ed.insert(0, static_cast<size_t>(c.expDigits) - ed.size(), '0');
  exp += ed;
  Assemble(c, negative, intDigits, frac, &exp, out);
}

// Takes the digits straight from the integer, so values beyond 2^53 keep every digit. Scientific
// patterns go through a double and are rounded to its precision.
void WriteInteger(const TXNumberFormatter::Compiled& c, bool negative, uint64_t magnitude, std::string& out) {
  if (!c.hasBody) {
    out = c.prefix + c.suffix;
    return;
  }
  if (c.scientific) {
    double d = static_cast<double>(magnitude);
    WriteDouble(c, negative ? -d : d, out);
    return;
  }
  std::string intDigits;
  AppendUnsigned(intDigits, magnitude);
  // Supplies maxDec zeros for Assemble to trim down to minDec, so 7 by "0.0##" gives "7.0".
  Assemble(c, negative && magnitude != 0, intDigits, std::string(static_cast<size_t>(c.maxDec), '0'), nullptr,
           out);
}

TXNumberFormatter* DefaultFor(TXNumberFormatter* formatter, int code) {
  return formatter ? formatter : TXFormattingService::GetDefaultFormatter(code);
}

}  // namespace

TXNumberFormatter::TXNumberFormatter() = default;
TXNumberFormatter::~TXNumberFormatter() = default;

// The compiled forms are held by unique_ptr, so they are copied in depth and the two formatters
// share nothing. A source not yet compiled gives a copy that compiles on first use.
TXNumberFormatter::TXNumberFormatter(const TXNumberFormatter& other)
    : TXFirst(), m_pattern(other.m_pattern), m_decimalMark(other.m_decimalMark), m_groupingMark(other.m_groupingMark) {
  if (other.m_compiled) m_compiled = std::make_unique<Compiled>(*other.m_compiled);
  if (other.m_calendar) m_calendar = std::make_unique<txutilkit::CalendarPattern>(*other.m_calendar);
}

TXNumberFormatter& TXNumberFormatter::operator=(const TXNumberFormatter& other) {
  if (this == &other) return *this;
  m_pattern = other.m_pattern;
  m_decimalMark = other.m_decimalMark;
  m_groupingMark = other.m_groupingMark;
  m_compiled = other.m_compiled ? std::make_unique<Compiled>(*other.m_compiled) : nullptr;
  m_calendar = other.m_calendar ? std::make_unique<txutilkit::CalendarPattern>(*other.m_calendar) : nullptr;
  return *this;
}

void TXNumberFormatter::Parse(const TXString& pattern) {
  // The separators are captured here; a later change of settings does not alter how this pattern
  // is read.
  Parse(pattern, g_decimal.load(), g_thousands.load());
}

void TXNumberFormatter::Parse(const TXString& pattern, char decimalMark, char groupingMark) {
  m_pattern = pattern;
  m_decimalMark = decimalMark;
  m_groupingMark = groupingMark;
  // Both forms have to go, since Finalize returns early when both are present and would keep the
  // old pattern's result.
  m_compiled.reset();
  m_calendar.reset();
}

// Builds both forms because a formatter does not know whether numbers or dates will be written
// through it. This changes the object, so finalise a formatter before several threads share it.
void TXNumberFormatter::Finalize() {
  if (m_compiled && m_calendar) return;
  auto c = std::make_unique<Compiled>();
  Compile(m_pattern.str(), m_decimalMark, m_groupingMark, *c);
  m_compiled = std::move(c);
  m_calendar = std::make_unique<txutilkit::CalendarPattern>(txutilkit::CompileCalendarPattern(m_pattern.str()));
}

// The reference lasts until the formatter is parsed again, assigned to or read from an archive.
const txutilkit::CalendarPattern& TXNumberFormatter::GetCalendarPattern() {
  Finalize();
  return *m_calendar;
}

const TXNumberFormatter::Compiled& TXNumberFormatter::GetCompiled() {
  Finalize();
  return *m_compiled;
}

bool TXNumberFormatter::WriteSelf(TXArchiveOut& ar) const {
  ar << m_pattern << static_cast<uint8_t>(m_decimalMark) << static_cast<uint8_t>(m_groupingMark);
  return ar.IsOk();
}

bool TXNumberFormatter::ReadSelf(TXArchiveIn& ar) {
  TXString pattern;
  uint8_t decimalMark = 0, groupingMark = 0;
  // Read into locals, so a failed read leaves the formatter as it was. The stored marks make the
  // pattern read the same under other process settings.
  ar >> pattern >> decimalMark >> groupingMark;
  if (!ar.IsValid()) return false;
  Parse(pattern, static_cast<char>(decimalMark), static_cast<char>(groupingMark));
  Finalize();
  return true;
}

TXSuccess TXNumberFormatter::SerializeOut(TXArchiveOut& ar) { return TXSuccess::From(WriteSelf(ar)); }
TXSuccess TXNumberFormatter::SerializeIn(TXArchiveIn& ar) { return TXSuccess::From(ReadSelf(ar)); }

TXSuccess TXFormattingService::FormatLong(TXNumberFormatter* formatter, int64_t value, TXString& out) {
  // Emptied first because Assemble appends to the text.
  out.Empty();
  // Negating as unsigned also works for the lowest 64-bit value, whose magnitude 2^63 has no
  // signed form.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  WriteInteger(DefaultFor(formatter, kDefaultNumber)->GetCompiled(), value < 0, magnitude, out.str());
  return TXSuccess::Success();
}

TXSuccess TXFormattingService::FormatULong(TXNumberFormatter* formatter, uint64_t value, TXString& out) {
  out.Empty();
  WriteInteger(DefaultFor(formatter, kDefaultNumber)->GetCompiled(), false, value, out.str());
  return TXSuccess::Success();
}

TXSuccess TXFormattingService::FormatDouble(TXNumberFormatter* formatter, double value, TXString& out) {
  out.Empty();
  WriteDouble(DefaultFor(formatter, kDefaultNumber)->GetCompiled(), value, out.str());
  return TXSuccess::Success();
}

TXSuccess TXFormattingService::FormatDouble2(TXNumberFormatter* formatter, double value, TXString& out) {
  return FormatDouble(formatter, value, out);
}

namespace {

// Writes the fields by the formatter's date and time pattern, read once.
TXSuccess WriteCalendar(TXNumberFormatter* formatter, const txutilkit::CalendarFields& fields, TXString& out) {
  if (txutilkit::FormatCalendarPattern(formatter->GetCalendarPattern(), fields, out.str())) return TXSuccess::Success();
  // Clears whatever was written before the failure.
  out.Empty();
  return TXSuccess::Failure();
}

}  // namespace

TXSuccess TXFormattingService::FormatDate(TXNumberFormatter* formatter, int32_t dayNumber, TXString& out) {
  out.Empty();
  TXDate d = TXDate::FromDayNumber(dayNumber);
  if (!d.IsValid()) return TXSuccess::Failure();
  return WriteCalendar(DefaultFor(formatter, kDefaultDate), txutilkit::CalendarFieldsOf(&d, nullptr), out);
}

TXSuccess TXFormattingService::FormatTime(TXNumberFormatter* formatter, int32_t seconds, TXString& out) {
  out.Empty();
  TXTime t = TXTime::FromSeconds(seconds);
  if (!t.IsValid()) return TXSuccess::Failure();
  return WriteCalendar(DefaultFor(formatter, kDefaultTime), txutilkit::CalendarFieldsOf(nullptr, &t), out);
}

TXSuccess TXFormattingService::FormatDateTime(TXNumberFormatter* formatter, const TXDateTime& value,
                                              TXString& out) {
  out.Empty();
  if (!value.IsValid()) return TXSuccess::Failure();
  const TXDate d = value.GetDate();
  const TXTime t = value.GetTime();
  // Without a formatter the default date pattern applies, so the time does not appear in the text.
  return WriteCalendar(DefaultFor(formatter, kDefaultDate), txutilkit::CalendarFieldsOf(&d, &t), out);
}

TXDateTime TXFormattingService::MakeDateTime(int64_t number, int hours, int minutes, int seconds,
                                             const TXFormatSettings&) {
  // The range is checked before narrowing to 32 bits; otherwise 2^32 + 1 would pass as day 1.
  if (number < TXDate::kMinDayNumber || number > TXDate::kMaxDayNumber) return TXDateTime();
  return TXDateTime(TXDate::FromDayNumber(static_cast<int32_t>(number)), TXTime::FromHMS(hours, minutes, seconds));
}

// Returns shared objects: calling Parse on one would change the default for the whole process.
TXNumberFormatter* TXFormattingService::GetDefaultFormatter(int code) {
  auto make = [](const char* pattern) {
    auto* f = new TXNumberFormatter();
    // Fixed marks keep the defaults independent of the settings in force at the first call.
    // Finalising here, inside the static initialisation, means later use only reads them.
    f->Parse(pattern, '.', ',');
    f->Finalize();
    return f;
  };
  // Built once, never freed: formatting may run until the process ends.
  static TXNumberFormatter* const number = make("0.##########");
  static TXNumberFormatter* const date = make("dd/mm/yyyy");
  static TXNumberFormatter* const time = make("hh:nn:ss");
  switch (code) {
    case kDefaultNumber: return number;
    case kDefaultDate: return date;
    case kDefaultTime: return time;
    default: return nullptr;
  }
}

TXFormatSettings TXFormattingService::GetSettings() {
  TXFormatSettings s;
  s.decimalSeparator = g_decimal.load();
  s.thousandsSeparator = g_thousands.load();
  std::lock_guard<std::mutex> lock(g_currencyMutex);
  s.currencySymbol = g_currency;
  return s;
}

// New separators show in the next text written by any formatter, including ones already parsed:
// with a decimal comma, a formatter parsed earlier from "0.00" writes 1.5 as "1,50".
void TXFormattingService::SetSettings(const TXFormatSettings& settings) {
  g_decimal = settings.decimalSeparator;
  g_thousands = settings.thousandsSeparator;
  std::lock_guard<std::mutex> lock(g_currencyMutex);
  g_currency = settings.currencySymbol;
}

void TXFormattingService::RestoreSettings() { SetSettings(TXFormatSettings()); }
