/*
 * Computes run dates and labels for a batch schedule and packs its frequency with a flag. Times
 * are seconds since 1970 shifted to local time, so dividing by the seconds of a day gives the
 * local date and the remainder the time of day. The replaceable clock is shared state behind a
 * mutex.
 */
#include "jobwire/batch_timing.h"

#include <time.h>

#include <mutex>

namespace {

std::mutex g_mu;
std::function<int64_t()> g_clock;

int32_t StepDays(int32_t frequency) {
  switch (frequency) {
    case 1: return 1;
    case 2: return 7;
    case 3: return 30;
    default: return 0;
  }
}

}  // namespace

int64_t TXBatchTiming::GetCurrentSeconds() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The clock is called with the lock held, so it must not call back into GetCurrentSeconds or
    // SetClockForTests.
    if (g_clock) return g_clock();
  }
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

void TXBatchTiming::SetClockForTests(std::function<int64_t()> clock) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_clock = std::move(clock);
}

int32_t TXBatchTiming::GetDSCurrentDate() { return static_cast<int32_t>(GetCurrentSeconds() / kSecondsPerDay); }

int32_t TXBatchTiming::GetDSCurrentTime() { return static_cast<int32_t>(GetCurrentSeconds() % kSecondsPerDay); }

void TXBatchTiming::Init(int32_t startDate, int32_t startTime, int32_t frequency, int32_t fourth) {
  m_startDate = startDate;
  m_startTime = startTime;
  m_frequency = frequency;
  m_fourth = fourth;
}

TXString TXBatchTiming::GetLabel() const {
  static const char* const kNames[] = {"Once", "Daily", "Weekly", "Every 30 days"};
  const char* name = m_frequency >= 0 && m_frequency <= 3 ? kNames[m_frequency] : "Once";
  // The value is already local, so gmtime_r formats it; localtime_r would add the offset a second
  // time.
  time_t t = static_cast<time_t>(static_cast<int64_t>(m_startDate) * kSecondsPerDay + m_startTime);
  struct tm when {};
  gmtime_r(&t, &when);
  char buf[64];
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &when);
  TXString label(name);
  label += m_frequency > 0 ? " from " : " on ";
  label += buf;
  return label;
}

int32_t TXBatchTiming::ComputeNextDate() const {
  const int64_t now = GetCurrentSeconds();
  const int64_t step = StepDays(m_frequency);
  int64_t date = m_startDate;
  if (step == 0 || date * kSecondsPerDay + m_startTime > now) return m_startDate;
  // The first date whose run time is after now, without counting day by day.
  const int64_t behind = (now - m_startTime) / kSecondsPerDay - date;
  // Whole steps are skipped at once. At day 20000, 01:00, a weekly job from day 19990, 02:00 is 9
  // days behind: it moves 7 days to 19997, then the loop adds 7 and ends at 20004.
  date += (behind / step) * step;
  while (date * kSecondsPerDay + m_startTime <= now) date += step;
  return static_cast<int32_t>(date);
}

int32_t BuildComposedField(bool flag, int32_t frequency) {
  // The mask keeps the frequency out of the flag's bit: true and 3 give 0x10003.
  return (flag ? 0x10000 : 0) | (frequency & 0xFFFF);
}

int32_t ExtractFrequencyFromComposedField(int32_t composed) { return composed & 0xFFFF; }

bool ExtractFlagFromComposedField(int32_t composed) { return (composed & 0x10000) != 0; }
