/*
 * Keeps the list of timers and the clock that decides when they are due. SetTimer stores a due
 * time and wakes the owning thread's pump; this code sends no WM_TIMER itself. Timers and clock
 * settings share the state mutex, and moving the test clock wakes the waiting pumps so they can
 * look again.
 */
#include "win32/timer.h"

#include <chrono>
#include <thread>

#include "win32/front_end.h"
#include "win32/system.h"
#include "win32/win_state.h"

namespace txwin32 {

namespace {
const auto kStart = std::chrono::steady_clock::now();
}

// The caller must hold S().mu. The count wraps to 0 after 2^32 ms, about 49.7 days.
DWORD NowLocked() {
  if (S().testClock) return S().testNow;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart);
  return static_cast<DWORD>(ms.count());
}

}  // namespace txwin32

using namespace txwin32;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::lock_guard lk(S().mu);
  State& s = S();
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) return 0;
    // The timer belongs to the window's thread, even when another thread sets it.
    thread = w->thread;
    for (auto& t : s.timers) {
      if (t.hwnd == hwnd && t.id == id) {
        t.elapse = elapseMs;
        t.proc = proc;
        t.due = NowLocked() + elapseMs;
        return id;
      }
    }
  } else {
    // The id passed in is ignored without a window; KillTimer needs the one returned here.
    id = s.nextTimerId++;
  }
  s.timers.push_back(Timer{hwnd, id, elapseMs, proc, NowLocked() + elapseMs, thread});
  Queue& q = QueueOf(thread);
  ++q.version;
  q.cv.notify_all();
  NotifyWake();
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lk(S().mu);
  auto n = std::erase_if(S().timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n ? TRUE : FALSE;
}

DWORD GetTickCount() {
  std::lock_guard lk(S().mu);
  return NowLocked();
}

void Sleep(DWORD ms) {
  // No lock is held across the sleep, so other threads can go on using the state.
  if (TXWinClock::IsTestClock())
    TXWinClock::Advance(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TXWinClock::UseTestClock(bool on, DWORD start) {
  std::lock_guard lk(S().mu);
  S().testClock = on;
  S().testNow = start;
  WakeAll();
}

bool TXWinClock::IsTestClock() {
  std::lock_guard lk(S().mu);
  return S().testClock;
}

void TXWinClock::Advance(DWORD ms) {
  std::lock_guard lk(S().mu);
  if (!S().testClock) return;
  S().testNow += ms;
  WakeAll();
}

void TXWinClock::Set(DWORD now) {
  std::lock_guard lk(S().mu);
  if (!S().testClock) return;
  S().testNow = now;
  WakeAll();
}

int TXWinClock::TimerCount() {
  std::lock_guard lk(S().mu);
  return static_cast<int>(S().timers.size());
}
