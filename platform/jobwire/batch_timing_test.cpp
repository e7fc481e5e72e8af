#include <gtest/gtest.h>

#include "jobwire/batch_timing.h"

namespace {

constexpr int64_t kDay = TXBatchTiming::kSecondsPerDay;

struct TimingTest : ::testing::Test {
  void TearDown() override { TXBatchTiming::SetClockForTests({}); }
};

// Server date and time split the local clock; the next run date is the first
// one not yet past, also for a start long ago (no day-by-day walk), and a
// job run once keeps its own date.
TEST_F(TimingTest, NextDateIsTheFirstRunNotYetPast) {
  const int64_t now = 20000 * kDay + 3600;  // day 20000, 01:00
  TXBatchTiming::SetClockForTests([now] { return now; });
  EXPECT_EQ(TXBatchTiming::GetDSCurrentDate(), 20000);
  EXPECT_EQ(TXBatchTiming::GetDSCurrentTime(), 3600);
  struct Case {
    int32_t date, time, frequency, next;
  } cases[] = {
      {20000, 7200, 1, 20000},  // later today
      {20000, 3600, 1, 20001},  // exactly now: past
      {19990, 0, 1, 20001},
      {19990, 7200, 2, 20004},
      {100, 0, 3, 20020},
      {19000, 0, 0, 19000},     // once
      {20005, 0, 2, 20005},     // not started yet
  };
  for (const Case& c : cases) {
    TXBatchTiming t;
    t.Init(c.date, c.time, c.frequency, 0);
    EXPECT_EQ(t.ComputeNextDate(), c.next) << c.date << " " << c.frequency;
  }
}

TEST_F(TimingTest, ComposedFieldKeepsFlagAndFrequencyApart) {
  for (bool flag : {false, true})
    for (int32_t f : {0, 1, 3, 0xFFFF}) {
      int32_t c = BuildComposedField(flag, f);
      EXPECT_EQ(ExtractFrequencyFromComposedField(c), f);
      EXPECT_EQ(ExtractFlagFromComposedField(c), flag);
    }
  TXBatchTiming t;
  t.Init(0, 3661, 1, 0);
  EXPECT_EQ(t.GetLabel(), "Daily from 1970-01-01 01:01:01");
}

}  // namespace
