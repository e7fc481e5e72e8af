#pragma once
// Timers and the tick clock.
//
// GetTickCount reads the real monotonic clock (milliseconds since the
// library loaded) unless a test switches to the test clock, which stands
// still until the test advances it:
//
//   TXWinClock::UseTestClock(true);
//   SetTimer(w, 4112, 50, nullptr);
//   TXWinClock::Advance(50);            // now WM_TIMER 4112 is due
//   PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
//
// A due timer makes one WM_TIMER (wParam the id, lParam the timer procedure)
// when its thread's queue has no posted message or paint waiting; the next
// one is due a full interval after that retrieval, so a slow pump gets one
// WM_TIMER per timer, not a backlog.

#include "win32/win_types.h"

// With a window, (window, id) names the timer and setting it again restarts
// it; answers the id. Without a window a new id is made and answered and the
// timer belongs to the calling thread. 0 for a destroyed window.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
// Real clock: sleeps. Test clock: advances the clock by the interval.
void Sleep(DWORD ms);

class TXWinClock {
 public:
  // Switches between the test clock (starting at `start`) and the real one.
  static void UseTestClock(bool on, DWORD start = 0);
  static bool IsTestClock();
  // Test clock only: moves time forward and wakes waiting pumps.
  static void Advance(DWORD ms);
  static void Set(DWORD now);
  // Number of live timers (tests check that timers were killed).
  static int TimerCount();
};
