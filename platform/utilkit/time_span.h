#pragma once
// TXTimeSpan: a length of time in whole seconds (a document's editing
// time), set or not set.
//
// A default-constructed span is not set; IsSet() is its yes/no test. The
// hours are total hours (a span of 30 hours answers 30, not 6).
//
//   TXTimeSpan edit = TXTimeSpan::FromHMS(1, 2, 3);
//   edit.GetTotalSeconds();             // 3723
//   TXString text;
//   edit.Format("h:nn:ss", text);       // "1:02:03"
//
// Stored form: a byte (1 set, 0 not set), then the total seconds as 64-bit
// signed. A reader fails on another byte or on a negative count.

#include <cstdint>

#include "fndkit/archive.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXTimeSpan : public TXFirst {
  TX_DECLARE_DYNCREATE(TXTimeSpan)
 public:
  TXTimeSpan() = default;
  // Not set when a field is negative.
  static TXTimeSpan FromHMS(int64_t hours, int64_t minutes, int64_t seconds);
  // Not set for a negative count.
  static TXTimeSpan FromSeconds(int64_t seconds);

  bool IsSet() const { return m_set; }
  void Clear() {
    m_set = false;
    m_seconds = 0;
  }
  int64_t GetTotalSeconds() const { return m_seconds; }
  int64_t GetHours() const { return m_seconds / 3600; }
  int GetMinutes() const { return static_cast<int>(m_seconds / 60 % 60); }
  int GetSeconds() const { return static_cast<int>(m_seconds % 60); }
  // Patterns take h hh (total hours), n nn, s ss and quoted literals; date
  // fields have no meaning and fail the formatting. Fails when not set.
  TXSuccess Format(const TXString& pattern, TXString& out) const;

  bool operator==(const TXTimeSpan& o) const { return m_set == o.m_set && m_seconds == o.m_seconds; }

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool m_set = false;
  int64_t m_seconds = 0;
};
