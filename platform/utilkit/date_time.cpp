/*
 * Converts calendar fields to plain day and second numbers and back, and builds formatting and
 * storage on those numbers. Fields pass through FromYMD or FromHMS to FromDayNumber or
 * FromSeconds, which hold the range checks, so an impossible value ends up not set. Formatting
 * goes from the numbers through CalendarFieldsOf to the pattern code. Today() is taken from Now(),
 * so a test clock, shared by the whole process under one mutex, moves both. The readers work on
 * locals and change the object only after the checks have passed.
 */
#include "utilkit/date_time.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>

#include "utilkit/date_pattern.h"

TX_IMPLEMENT_DYNCREATE(TXDate, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXTime, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXDateTime, TXFirst)

namespace {
// Day numbers count from 1899-12-30, 25569 days before 1970-01-01.
constexpr int64_t kUnixDayOffset = 25569;

// An empty `now` means the system clock is in use. Hold `mu` for any access to `now`.
struct TestClock {
  std::mutex mu;
  std::optional<TXDateTime> now;
};
// Allocated once and never deleted, so it can still be used while other static objects are being
// destroyed at exit.
TestClock& Clock() {
  static TestClock* c = new TestClock;
  return *c;
}

// The text is built in a local, so a pattern that fails halfway leaves `out` empty rather than
// partly written.
TXSuccess FormatFields(const TXString& pattern, const txutilkit::CalendarFields& f, TXString& out) {
  out.Empty();
  std::string text;
  if (!txutilkit::FormatCalendarPattern(pattern, f, text)) return TXSuccess::Failure();
  out = TXString(std::move(text));
  return TXSuccess::Success();
}

// Reads the validity byte every calendar value starts with.
bool ReadValidity(TXArchiveIn& ar, bool& valid) {
  uint8_t flag = 0;
  ar >> flag;
  // The flag is judged only after a good read, so a stream that ends early is not reported as a
  // damaged value.
  if (ar.IsValid() && flag > 1) ar.SetFailed("a damaged calendar value");
  valid = flag == 1;
  return ar.IsValid();
}
}  // namespace

// A null or unset part leaves its has-flag false, and that is what makes a pattern such as "hh"
// fail for a plain date.
txutilkit::CalendarFields txutilkit::CalendarFieldsOf(const TXDate* d, const TXTime* t) {
  CalendarFields f;
  if (d && d->IsValid()) {
    f.hasDate = true;
    // The conversion counts from 1970: day number 25569 becomes 0, which is 1970-01-01.
    CivilFromDays(d->GetDayNumber() - kUnixDayOffset, f.year, f.month, f.day);
    f.weekday = d->GetDayOfWeek();
  }
  if (t && t->IsValid()) {
    f.hasTime = true;
    f.hours = t->GetHour();
    f.minute = t->GetMinute();
    f.second = t->GetSecond();
  }
  return f;
}

// ---------------------------------------------------------------- date

TXDate TXDate::FromYMD(int year, int month, int day) {
  // Days up to 31 pass here for any month. The month comparison below catches the short ones: the
  // excess is at most three days, so a missing day always lands in the next month. 2023-02-29
  // comes back as 1 March and is refused.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return TXDate();
  int64_t unixDays = txutilkit::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  TXDate d = FromDayNumber(static_cast<int32_t>(unixDays + kUnixDayOffset));
  // 31 April comes back as 1 May: no such day.
  if (d.GetMonth() != month) return TXDate();
  return d;
}

TXDate TXDate::FromDayNumber(int32_t dayNumber) {
  TXDate d;
  if (dayNumber < kMinDayNumber || dayNumber > kMaxDayNumber) return d;
  d.m_valid = true;
  d.m_day = dayNumber;
  return d;
}

TXDate TXDate::Today() { return TXDateTime::Now().GetDate(); }

int TXDate::GetYear() const {
  if (!m_valid) return 0;
  int y, m, d;
  txutilkit::CivilFromDays(m_day - kUnixDayOffset, y, m, d);
  return y;
}

int TXDate::GetMonth() const {
  if (!m_valid) return 0;
  int y, m, d;
  txutilkit::CivilFromDays(m_day - kUnixDayOffset, y, m, d);
  return m;
}

int TXDate::GetDay() const {
  if (!m_valid) return 0;
  int y, m, d;
  txutilkit::CivilFromDays(m_day - kUnixDayOffset, y, m, d);
  return d;
}

// C++ remainders keep the sign, so 7 is added and the remainder taken again to stay within 0 to 6.
// For day -693593 the first remainder is -6, which becomes 1, a Monday.
int TXDate::GetDayOfWeek() const {
  if (!m_valid) return -1;
  // Day 0 (1899-12-30) was a Saturday.
  return static_cast<int>(((static_cast<int64_t>(m_day) + 6) % 7 + 7) % 7);
}

TXSuccess TXDate::Format(const TXString& pattern, TXString& out) const {
  // Tested before the pattern is read, because a pattern of literal text asks for no field and
  // would otherwise succeed for an unset date.
  if (!m_valid) {
    out.Empty();
    return TXSuccess::Failure();
  }
  return FormatFields(pattern, txutilkit::CalendarFieldsOf(this, nullptr), out);
}

TXSuccess TXDate::SerializeOut(TXArchiveOut& ar) {
  // The number is written even when the date is not set, so the stored form has one fixed length
  // of 5 bytes.
  ar << static_cast<uint8_t>(m_valid ? 1 : 0) << m_day;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXDate::SerializeIn(TXArchiveIn& ar) {
  bool valid = false;
  int32_t day = 0;
  if (!ReadValidity(ar, valid)) return TXSuccess::Failure();
  ar >> day;
  if (ar.IsValid() && valid && (day < kMinDayNumber || day > kMaxDayNumber)) ar.SetFailed("a date out of range");
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_valid = valid;
  // The number stored with an unset date is ignored and replaced by 0, because operator== compares
  // the number too and must find all unset dates equal.
  m_day = valid ? day : 0;
  return TXSuccess::Success();
}

// ---------------------------------------------------------------- time

TXTime TXTime::FromHMS(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return TXTime();
  // 23:59:59 gives 82800 + 3540 + 59 = 86399, the largest value FromSeconds accepts.
  return FromSeconds(hour * 3600 + minute * 60 + second);
}

TXTime TXTime::FromSeconds(int32_t seconds) {
  TXTime t;
  if (seconds < 0 || seconds >= kSecondsPerDay) return t;
  t.m_valid = true;
  t.m_seconds = seconds;
  return t;
}

TXSuccess TXTime::Format(const TXString& pattern, TXString& out) const {
  if (!m_valid) {
    out.Empty();
    return TXSuccess::Failure();
  }
  return FormatFields(pattern, txutilkit::CalendarFieldsOf(nullptr, this), out);
}

TXSuccess TXTime::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint8_t>(m_valid ? 1 : 0) << m_seconds;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXTime::SerializeIn(TXArchiveIn& ar) {
  bool valid = false;
  int32_t seconds = 0;
  if (!ReadValidity(ar, valid)) return TXSuccess::Failure();
  ar >> seconds;
  // The range matters only for a set time; 86400 would already be midnight of the next day.
  if (ar.IsValid() && valid && (seconds < 0 || seconds >= kSecondsPerDay)) ar.SetFailed("a time out of range");
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_valid = valid;
  m_seconds = valid ? seconds : 0;
  return TXSuccess::Success();
}

// ---------------------------------------------------------------- date-time

TXDateTime::TXDateTime(const TXDate& date, const TXTime& time) {
  // When one part is missing the other is dropped as well, so the result equals a
  // default-constructed value.
  if (date.IsValid() && time.IsValid()) {
    m_valid = true;
    m_date = date;
    m_time = time;
  }
}

TXDateTime TXDateTime::FromFields(int year, int month, int day, int hour, int minute, int second) {
  return TXDateTime(TXDate::FromYMD(year, month, day), TXTime::FromHMS(hour, minute, second));
}

TXDateTime TXDateTime::Now() {
  {
    TestClock& c = Clock();
    std::lock_guard lock(c.mu);
    // The caller's copy is made before the lock is released.
    if (c.now) return *c.now;
  }
  std::time_t t = std::time(nullptr);
  // localtime_r fills this local struct instead of a shared one, so threads can call Now() at
  // once. Its tm_year counts from 1900 and tm_mon from 0, hence the additions below.
  std::tm local{};
  if (!localtime_r(&t, &local)) return TXDateTime();
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  return FromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    std::min(local.tm_sec, 59));
}

void TXDateTime::SetNowForTests(const TXDateTime& now) {
  TestClock& c = Clock();
  std::lock_guard lock(c.mu);
  // An unset `now` is held as well: Now() then answers an unset value until ResetForTests().
  c.now = now;
}

void TXDateTime::ResetForTests() {
  TestClock& c = Clock();
  std::lock_guard lock(c.mu);
  c.now.reset();
}

void TXDateTime::Clear() {
  m_valid = false;
  m_date.Clear();
  m_time.Clear();
}

TXSuccess TXDateTime::Format(const TXString& pattern, TXString& out) const {
  if (!m_valid) {
    out.Empty();
    return TXSuccess::Failure();
  }
  return FormatFields(pattern, txutilkit::CalendarFieldsOf(&m_date, &m_time), out);
}

TXSuccess TXDateTime::SerializeOut(TXArchiveOut& ar) {
  // One validity byte covers both parts; an unset value writes two zeros after it.
  ar << static_cast<uint8_t>(m_valid ? 1 : 0) << m_date.GetDayNumber() << m_time.GetSeconds();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXDateTime::SerializeIn(TXArchiveIn& ar) {
  bool valid = false;
  int32_t day = 0, seconds = 0;
  if (!ReadValidity(ar, valid)) return TXSuccess::Failure();
  ar >> day >> seconds;
  if (!ar.IsValid()) return TXSuccess::Failure();
  TXDateTime read;
  if (valid) {
    // The factories do the range checks: day 0 with -1 seconds gives an unset time, hence an unset
    // `read`, and the archive is failed.
    read = TXDateTime(TXDate::FromDayNumber(day), TXTime::FromSeconds(seconds));
    if (!read.IsValid()) {
      ar.SetFailed("a date-time out of range");
      return TXSuccess::Failure();
    }
  }
  *this = read;
  return TXSuccess::Success();
}
