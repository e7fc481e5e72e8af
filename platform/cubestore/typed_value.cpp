/*
 * Implements a tagged value: the kind says which payload words are valid, and the factories,
 * readers, conversions, comparisons and archive code all follow one layout. Dates sit in word 0,
 * times in word 1 and date-times in both; characters and strings also use the text member.
 * Calendar dates pass through two inverse helpers that count from 1970, shifted by a constant to
 * the store's own day 0. A change to the layout of a kind must be carried through every switch,
 * and the stored form must stay the same in SerializeOut and SerializeIn.
 */
#include "cubestore/typed_value.h"

#include <cmath>
#include <cstdio>

#include "fndkit/archive.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula regular.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // belongs to era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March as 0. For 30 December: (153 * 9 + 2) / 5 + 29 = 275 + 29
  // = 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days; the last constant moves day 0 from 0000-03-01 to
  // 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and years starting in March. For z = -25569:
// era 4, year of era 299, day of year 304, which gives 1899-12-30.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365; without this, late days of an era would land
  // in the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0, so 10 and 11 are January and February of the following calendar
  // year.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// This is -25569, so subtracting it raises a 1970-based count: 1970-01-01 becomes day 25569.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

}  // namespace

int TXValueOrderClass(TXValueKind k) {
  switch (k) {
    case kTXValueEmpty: return 0;
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble: return 1;
    case kTXValueCharacter:
    case kTXValueString: return 2;
    case kTXValueDate: return 3;
    case kTXValueTime: return 4;
    case kTXValueDateTime: return 5;
    case kTXValueError: return 6;
    case kTXValueReference: return 7;
  }
  // A kind code outside the enum sorts after all the known ones.
  return 8;
}

namespace {

// Exact comparison of two numeric values of kinds 2, 5, 6, 7: integers are
// compared as integers so that large uint32 values keep their order.
int CompareNumbers(const TXTypedValue& a, const TXTypedValue& b) {
  const bool ai = a.GetKind() != kTXValueDouble, bi = b.GetKind() != kTXValueDouble;
  if (ai && bi) {
    // 64 bits hold both int32 and uint32 values, so 4294967295 stays greater than -1.
    int64_t x = a.ToLong(), y = b.ToLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // A double represents each 32-bit integer exactly, so a mixed comparison loses nothing.
  double x = a.ToDouble(), y = b.ToDouble();
  // NaN sorts after every number and equals itself so that sorts stay strict.
  const bool xn = std::isnan(x), yn = std::isnan(y);
  if (xn || yn) return xn == yn ? 0 : (xn ? 1 : -1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Takes 64 bits so that callers can subtract two widened 32-bit numbers without overflow.
int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// GetString returns a reference, so the empty answer needs storage that outlives the call.
const std::string& EmptyText() {
  static const std::string s;
  return s;
}

}  // namespace

int32_t TXMakeDateNumber(int year, int month, int day) {
  return static_cast<int32_t>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kEpochOffset);
}

void TXSplitDateNumber(int32_t dayNumber, int& year, int& month, int& day) {
  // Widened before the addition, since a very low day number plus the negative offset would
  // overflow 32 bits.
  CivilFromDays(static_cast<int64_t>(dayNumber) + kEpochOffset, year, month, day);
}

TXTypedValue TXTypedValue::FromError(uint32_t code) {
  TXTypedValue v;
  v.m_kind = kTXValueError;
  v.m_u.u32[0] = code;
  return v;
}
TXTypedValue TXTypedValue::FromBoolean(bool b) {
  TXTypedValue v;
  v.m_kind = kTXValueBoolean;
  v.m_u.i32[0] = b ? 1 : 0;
  return v;
}
TXTypedValue TXTypedValue::FromCharacter(char c) {
  TXTypedValue v;
  v.m_kind = kTXValueCharacter;
  // Going through unsigned char stores byte 0xE9 as 233 rather than a negative number where char
  // is signed.
  v.m_u.i32[0] = static_cast<unsigned char>(c);
  // The text copy lets a character share the string paths of GetText, Equals and Compare.
  v.m_text.assign(1, c);
  return v;
}
TXTypedValue TXTypedValue::FromString(std::string_view s) {
  TXTypedValue v;
  v.m_kind = kTXValueString;
  v.m_text.assign(s);
  return v;
}
void TXTypedValue::SetString(std::string_view s) {
  m_kind = kTXValueString;
  // Clears the old payload, so no number from the previous kind stays behind the text.
  m_u = {};
  m_text.assign(s);
}
TXTypedValue TXTypedValue::FromLong(int32_t x) {
  TXTypedValue v;
  v.m_kind = kTXValueLong;
  v.m_u.i32[0] = x;
  return v;
}
TXTypedValue TXTypedValue::FromULong(uint32_t x) {
  TXTypedValue v;
  v.m_kind = kTXValueULong;
  v.m_u.u32[0] = x;
  return v;
}
TXTypedValue TXTypedValue::FromDouble(double x) {
  TXTypedValue v;
  v.m_kind = kTXValueDouble;
  v.m_u.d = x;
  return v;
}
TXTypedValue TXTypedValue::FromDate(int32_t dayNumber) {
  TXTypedValue v;
  v.m_kind = kTXValueDate;
  v.m_u.i32[0] = dayNumber;
  return v;
}
TXTypedValue TXTypedValue::FromTime(int32_t seconds) {
  TXTypedValue v;
  v.m_kind = kTXValueTime;
  // Word 1, as in a date-time, so GetTimeNumber reads both kinds from the same place.
  v.m_u.i32[1] = seconds;
  return v;
}
TXTypedValue TXTypedValue::FromDateTime(int32_t dayNumber, int32_t seconds) {
  TXTypedValue v;
  v.m_kind = kTXValueDateTime;
  v.m_u.i32[0] = dayNumber;
  v.m_u.i32[1] = seconds;
  return v;
}
TXTypedValue TXTypedValue::FromReference(uint32_t variable) {
  TXTypedValue v;
  v.m_kind = kTXValueReference;
  v.m_u.u32[0] = variable;
  return v;
}
TXTypedValue TXTypedValue::NumericZero(int32_t numericKind) {
  switch (numericKind) {
    case 0: return FromLong(0);
    case 1: return FromULong(0);
    case 2: return FromDouble(0.0);
    default: return TXTypedValue();
  }
}

bool TXTypedValue::IsNumeric() const {
  return m_kind == kTXValueBoolean || m_kind == kTXValueLong || m_kind == kTXValueULong ||
         m_kind == kTXValueDouble;
}

const std::string& TXTypedValue::GetString() const { return IsText() ? m_text : EmptyText(); }

int32_t TXTypedValue::GetDateNumber() const {
  return (m_kind == kTXValueDate || m_kind == kTXValueDateTime) ? m_u.i32[0] : 0;
}
int32_t TXTypedValue::GetTimeNumber() const {
  return (m_kind == kTXValueTime || m_kind == kTXValueDateTime) ? m_u.i32[1] : 0;
}
uint32_t TXTypedValue::GetDateTimeWord(int index) const {
  if (index == 0) return static_cast<uint32_t>(GetDateNumber());
  if (index == 1) return static_cast<uint32_t>(GetTimeNumber());
  return 0;
}

double TXTypedValue::ToDouble(bool* ok) const {
  bool good = true;
  double r = 0;
  switch (m_kind) {
    case kTXValueBoolean:
    case kTXValueLong:
    // A character shares this branch but has no number: it gives 0 and ok = false, even for a
    // digit.
    case kTXValueCharacter: r = m_kind == kTXValueCharacter ? 0 : m_u.i32[0];
      good = m_kind != kTXValueCharacter;
      break;
    case kTXValueULong: r = m_u.u32[0]; break;
    case kTXValueDouble: r = m_u.d; break;
    case kTXValueDate: r = m_u.i32[0]; break;
    case kTXValueTime: r = m_u.i32[1]; break;
    // Day 2 with 43200 seconds gives 2.5; the floating divisor keeps the fraction.
    case kTXValueDateTime: r = m_u.i32[0] + m_u.i32[1] / 86400.0; break;
    default: good = false;
  }
  if (ok) *ok = good;
  return r;
}

int64_t TXTypedValue::ToLong(bool* ok) const {
  bool good = true;
  int64_t r = 0;
  switch (m_kind) {
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueDate: r = m_u.i32[0]; break;
    case kTXValueTime: r = m_u.i32[1]; break;
    case kTXValueULong: r = m_u.u32[0]; break;
    case kTXValueDouble:
      // Outside this range the cast would be undefined.
      if (std::isfinite(m_u.d) && m_u.d > -9.2e18 && m_u.d < 9.2e18) {
        // Drops the fraction: 2.7 gives 2 and -2.7 gives -2.
        r = static_cast<int64_t>(m_u.d);
      } else {
        good = false;
      }
      break;
    default: good = false;
  }
  if (ok) *ok = good;
  return r;
}

TXString TXTypedValue::GetText() const {
  char buf[48];
  switch (m_kind) {
    case kTXValueEmpty: return TXString();
    case kTXValueError: return TXString::Formatted("#ERR%u", m_u.u32[0]);
    case kTXValueBoolean: return TXString(m_u.i32[0] ? "1" : "0");
    case kTXValueCharacter:
    case kTXValueString: return TXString(m_text);
    case kTXValueLong: return TXString::FromLong(m_u.i32[0]);
    case kTXValueULong: return TXString::FromULong(m_u.u32[0]);
    case kTXValueDouble: return TXString::FromDouble(m_u.d);
    case kTXValueDate:
    case kTXValueDateTime: {
      int y = 0, mo = 0, d = 0;
      TXSplitDateNumber(m_u.i32[0], y, mo, d);
      if (m_kind == kTXValueDate) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
      } else {
        const int32_t s = m_u.i32[1];
        // 3725 seconds split into 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, printed as
        // 01:02:05.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, s / 3600, s / 60 % 60, s % 60);
      }
      return TXString(buf);
    }
    case kTXValueTime: {
      const int32_t s = m_u.i32[1];
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
      return TXString(buf);
    }
    case kTXValueReference: return TXString::Formatted("#REF%u", m_u.u32[0]);
  }
  return TXString();
}

// The numeric and text groups are tested before the kinds are compared, so the character 'a'
// equals the string "a" and true equals 1. NaN equals NaN here, unlike the language's own ==.
bool TXTypedValue::Equals(const TXTypedValue& a, const TXTypedValue& b) {
  if (a.IsNumeric() && b.IsNumeric()) return CompareNumbers(a, b) == 0;
  if (a.IsText() && b.IsText()) return a.m_text == b.m_text;
  if (a.m_kind != b.m_kind) return false;
  switch (a.m_kind) {
    case kTXValueEmpty: return true;
    case kTXValueError:
    case kTXValueReference: return a.m_u.u32[0] == b.m_u.u32[0];
    case kTXValueDate: return a.m_u.i32[0] == b.m_u.i32[0];
    case kTXValueTime: return a.m_u.i32[1] == b.m_u.i32[1];
    case kTXValueDateTime: return a.m_u.i32[0] == b.m_u.i32[0] && a.m_u.i32[1] == b.m_u.i32[1];
    default: return false;
  }
}

// The rank decides first, so payloads are compared only within one class: any date sorts after any
// string. For the declared kinds the result is 0 exactly when Equals is true, which sorting and
// duplicate removal can rely on together.
int TXTypedValue::Compare(const TXTypedValue& a, const TXTypedValue& b) {
  const int ca = TXValueOrderClass(a.m_kind), cb = TXValueOrderClass(b.m_kind);
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    case 0: return 0;
    case 1: return CompareNumbers(a, b);
    case 2: {
      int c = a.m_text.compare(b.m_text);
      // std::string::compare promises only a sign, so the result is brought to -1, 0 or 1.
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: return Sign(static_cast<int64_t>(a.m_u.i32[0]) - b.m_u.i32[0]);
    case 4: return Sign(static_cast<int64_t>(a.m_u.i32[1]) - b.m_u.i32[1]);
    case 5: {
      int c = Sign(static_cast<int64_t>(a.m_u.i32[0]) - b.m_u.i32[0]);
      return c ? c : Sign(static_cast<int64_t>(a.m_u.i32[1]) - b.m_u.i32[1]);
    }
    // Errors and references hold unsigned words; widening first keeps codes above the int32 range
    // in order.
    default: return Sign(static_cast<int64_t>(a.m_u.u32[0]) - b.m_u.u32[0]);
  }
}

TXSuccess TXTypedValue::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint16_t>(m_kind);
  switch (m_kind) {
    case kTXValueEmpty: break;
    case kTXValueError:
    case kTXValueULong:
    case kTXValueReference: ar << m_u.u32[0]; break;
    case kTXValueBoolean:
    // Only the character's number is written; FromCharacter rebuilds its text on reading.
    case kTXValueCharacter:
    case kTXValueLong:
    case kTXValueDate: ar << m_u.i32[0]; break;
    case kTXValueTime: ar << m_u.i32[1]; break;
    case kTXValueDouble: ar << m_u.d; break;
    case kTXValueDateTime: ar << m_u.u32[0] << m_u.u32[1]; break;
    case kTXValueString: ar << TXString(m_text); break;
  }
  return TXSuccess::From(ar.IsOk());
}

// Reads into a local value and assigns it at the end, so a failed read leaves this object as it
// was.
TXSuccess TXTypedValue::SerializeIn(TXArchiveIn& ar) {
  uint16_t kind = 0;
  ar >> kind;
  if (!ar.IsValid()) return TXSuccess::Failure();
  TXTypedValue v;
  int32_t i = 0;
  uint32_t u = 0;
  switch (kind) {
    case kTXValueEmpty: break;
    case kTXValueError: ar >> u; v = FromError(u); break;
    case kTXValueULong: ar >> u; v = FromULong(u); break;
    case kTXValueReference: ar >> u; v = FromReference(u); break;
    // Any nonzero number is read as true and held as 1.
    case kTXValueBoolean: ar >> i; v = FromBoolean(i != 0); break;
    case kTXValueCharacter: ar >> i; v = FromCharacter(static_cast<char>(i)); break;
    case kTXValueLong: ar >> i; v = FromLong(i); break;
    case kTXValueDate: ar >> i; v = FromDate(i); break;
    case kTXValueTime: ar >> i; v = FromTime(i); break;
    case kTXValueDouble: {
      double d = 0;
      ar >> d;
      v = FromDouble(d);
      break;
    }
    case kTXValueDateTime: {
      uint32_t w0 = 0, w1 = 0;
      ar >> w0 >> w1;
      v = FromDateTime(static_cast<int32_t>(w0), static_cast<int32_t>(w1));
      break;
    }
    case kTXValueString: {
      TXString s;
      ar >> s;
      v = FromString(s.str());
      break;
    }
    default: ar.SetFailed("unknown typed-value kind"); return TXSuccess::Failure();
  }
  // One check covers the payload reads above: whatever a broken read put into v is dropped here.
  if (!ar.IsValid()) return TXSuccess::Failure();
  *this = std::move(v);
  return TXSuccess::Success();
}
