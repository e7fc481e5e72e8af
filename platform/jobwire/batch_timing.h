#pragma once
// jobwire's schedule of a batch job on the local clock, and the composed
// frequency field of a job record.
//
// A server date is a day number (days since 1970-01-01), a server time the
// seconds since midnight, both on the local clock (a test sets the clock).
// Frequencies: 0 once, 1 daily, 2 weekly, 3 every 30 days.
//
//   TXBatchTiming t;
//   t.Init(TXBatchTiming::GetDSCurrentDate(), TXBatchTiming::GetDSCurrentTime(), 1, 0);
//   label->SetText(t.GetLabel());           // "Daily from 2026-12-26 23:00:00"
//   int32_t next = t.ComputeNextDate();     // the first run date not yet past
//
// The composed field keeps the schedule flag above the frequency:
// BuildComposedField(flag, f) = (flag ? 0x10000 : 0) | (f & 0xFFFF).

#include <cstdint>
#include <functional>

#include "fndkit/tx_string.h"

class TXBatchTiming {
 public:
  static constexpr int32_t kSecondsPerDay = 86400;

  void Init(int32_t startDate, int32_t startTime, int32_t frequency, int32_t fourth);
  TXString GetLabel() const;
  // The start date when the start is still ahead; otherwise the first date
  // after now that the frequency reaches; a job run once keeps its date.
  int32_t ComputeNextDate() const;

  int32_t GetStartDate() const { return m_startDate; }
  int32_t GetStartTime() const { return m_startTime; }
  int32_t GetFrequency() const { return m_frequency; }
  int32_t GetFourth() const { return m_fourth; }

  static int32_t GetDSCurrentDate();
  static int32_t GetDSCurrentTime();
  // Seconds since 1970 on the local clock (64 bits).
  static int64_t GetCurrentSeconds();
  // A clock answering seconds since 1970 in local time; empty: the real one.
  static void SetClockForTests(std::function<int64_t()> clock);

 private:
  int32_t m_startDate = 0;
  int32_t m_startTime = 0;
  int32_t m_frequency = 0;
  int32_t m_fourth = 0;
};

int32_t BuildComposedField(bool flag, int32_t frequency);
int32_t ExtractFrequencyFromComposedField(int32_t composed);
bool ExtractFlagFromComposedField(int32_t composed);
