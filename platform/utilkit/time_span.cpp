/*
 * Builds, prints and stores a span kept as a flag and a count of whole seconds. FromHMS reduces
 * its fields to one total and hands it to FromSeconds, which refuses a negative count. Format
 * splits that total again.
 */
#include "utilkit/time_span.h"

#include "utilkit/date_pattern.h"

TX_IMPLEMENT_DYNCREATE(TXTimeSpan, TXFirst)

TXTimeSpan TXTimeSpan::FromHMS(int64_t hours, int64_t minutes, int64_t seconds) {
  int64_t total = 0, m = 0;
  // Signed overflow is undefined in C++, so each step is checked and a total too large gives an
  // unset span. FromHMS(1, 2, 3) adds 3600, 120 and 3.
  if (hours < 0 || minutes < 0 || seconds < 0 || __builtin_mul_overflow(hours, 3600, &total) ||
      __builtin_mul_overflow(minutes, 60, &m) || __builtin_add_overflow(total, m, &total) ||
      __builtin_add_overflow(total, seconds, &total))
    return TXTimeSpan();
  return FromSeconds(total);
}

TXTimeSpan TXTimeSpan::FromSeconds(int64_t seconds) {
  TXTimeSpan s;
  if (seconds < 0) return s;
  s.m_set = true;
  s.m_seconds = seconds;
  return s;
}

TXSuccess TXTimeSpan::Format(const TXString& pattern, TXString& out) const {
  out.Empty();
  if (!m_set) return TXSuccess::Failure();
  txutilkit::CalendarFields f;
  f.hasTime = true;
  f.totalHours = true;
  f.hours = GetHours();
  f.minute = GetMinutes();
  f.second = GetSeconds();
  std::string text;
  if (!txutilkit::FormatCalendarPattern(pattern, f, text)) return TXSuccess::Failure();
  out = TXString(std::move(text));
  return TXSuccess::Success();
}

TXSuccess TXTimeSpan::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint8_t>(m_set ? 1 : 0) << m_seconds;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXTimeSpan::SerializeIn(TXArchiveIn& ar) {
  uint8_t flag = 0;
  int64_t seconds = 0;
  ar >> flag >> seconds;
  // The members change only after this check, so a failed read leaves the span as it was.
  if (ar.IsValid() && (flag > 1 || seconds < 0)) ar.SetFailed("a damaged time span");
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_set = flag == 1;
  // Unset spans must hold zero seconds, or operator== would tell two of them apart.
  m_seconds = m_set ? seconds : 0;
  return TXSuccess::Success();
}
