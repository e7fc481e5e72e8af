/*
 * Checks when timers fire, restart and stop, mostly on a test clock that starts at 1000 ms. A test
 * sets a timer, moves the clock and calls Pump, which retrieves and dispatches what is waiting and
 * returns the timer ids in order. Two tests block in GetMessage instead, one woken by another
 * thread and one by real time.
 */
#include "win32/timer.h"

#include <gtest/gtest.h>

#include <thread>

#include "win32/window_testing.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    // Must follow the reset, which goes back to the real clock.
    TXWinClock::UseTestClock(true, 1000);
    RegisterRecordingClass();
    w = MakeRecordingWindow();
    // Dispatches what creating the window left in the queue, so the record cleared next holds only
    // the test's own messages.
    Pump();
    ClearRecorded();
  }
  void TearDown() override { TXWin32::ResetForTests(); }
  // Answers the timer ids retrieved (and dispatched) now.
  std::vector<UINT_PTR> Pump() {
    std::vector<UINT_PTR> ids;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_TIMER) ids.push_back(m.wParam);
      DispatchMessage(&m);
    }
    return ids;
  }
  HWND w = nullptr;
};

TEST_F(TimerTest, FiresOnTheTestClockOncePerDueInterval) {
  ASSERT_EQ(SetTimer(w, 4112, 50, nullptr), 4112u);
  // Set at 1000, the timer is due at 1050: nothing at 1049, one firing at 1050. The jump to 1550
  // gives one more and moves the due time to 1600, so 1599 is quiet and 1600 fires.
  struct Step {
    DWORD advance;
    std::vector<UINT_PTR> fired;
  };
  // A late pump gets one WM_TIMER, not a backlog, and the next one is due a
  // full interval after it.
  for (const Step& s : {Step{49, {}}, Step{1, {4112}}, Step{0, {}}, Step{500, {4112}}, Step{49, {}},
                        Step{1, {4112}}}) {
    TXWinClock::Advance(s.advance);
    EXPECT_EQ(Pump(), s.fired) << "at " << GetTickCount();
  }
  EXPECT_EQ(RecordedKinds(w, WM_TIMER, WM_TIMER).size(), 3u);
}

TEST_F(TimerTest, ResettingRestartsAndKillingStops) {
  SetTimer(w, 1, 100, nullptr);
  TXWinClock::Advance(80);
  // Moves the due time from 1100 to 1180, so the pump at 1160 finds nothing and the one at 1180
  // finds the timer.
  SetTimer(w, 1, 100, nullptr);  // restarts the interval
  TXWinClock::Advance(80);
  EXPECT_TRUE(Pump().empty());
  TXWinClock::Advance(20);
  EXPECT_EQ(Pump(), (std::vector<UINT_PTR>{1}));
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  TXWinClock::Advance(1000);
  EXPECT_TRUE(Pump().empty());
}

std::vector<UINT_PTR> g_procCalls;
void TimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) g_procCalls.push_back(id);
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIdsAndRunTheirProcedure) {
  g_procCalls.clear();
  // The id 0 is only a placeholder. The two timers are due at 1010 and 1020, so both are waiting
  // once the clock reaches 1020.
  UINT_PTR a = SetTimer(nullptr, 0, 10, TimerProc);
  UINT_PTR b = SetTimer(nullptr, 0, 20, TimerProc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(a, b);
  TXWinClock::Advance(20);
  EXPECT_EQ(Pump(), (std::vector<UINT_PTR>{a, b}));  // the earlier due first
  EXPECT_EQ(g_procCalls, (std::vector<UINT_PTR>{a, b}));
  EXPECT_TRUE(RecordedKinds(w, WM_TIMER, WM_TIMER).empty());
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  SetTimer(w, 7, 10, nullptr);
  EXPECT_EQ(TXWinClock::TimerCount(), 1);
  DestroyWindow(w);
  EXPECT_EQ(TXWinClock::TimerCount(), 0);
  EXPECT_EQ(SetTimer(w, 7, 10, nullptr), 0u);
}

// A pump blocked in GetMessage wakes when another thread moves the clock.
TEST_F(TimerTest, AdvancingTheClockWakesAWaitingPump) {
  SetTimer(w, 9, 30, nullptr);
  // Either order works: if the clock moves before GetMessage is called, the timer is already due.
  std::thread clock([] { TXWinClock::Advance(30); });
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, WM_TIMER, WM_TIMER), 1);
  EXPECT_EQ(m.wParam, 9u);
  clock.join();
}

TEST_F(TimerTest, RealClockTimersFireToo) {
  // Comes before SetTimer, because the due time is worked out from the clock in use at that
  // moment.
  TXWinClock::UseTestClock(false);
  SetTimer(w, 3, 1, nullptr);
  MSG m;
  ASSERT_EQ(GetMessage(&m, w, WM_TIMER, WM_TIMER), 1);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(TimerTest, SleepAdvancesTheTestClock) {
  DWORD t = GetTickCount();
  Sleep(250);
  EXPECT_EQ(GetTickCount(), t + 250);
}

}  // namespace
