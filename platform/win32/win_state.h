#pragma once
// Internal: the process-wide state behind window.h, message_queue.h and
// timer.h. One mutex guards it all; no window or timer procedure is ever
// called while it is held.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/win_types.h"

namespace txwin32 {

struct Window {
  uintptr_t key = 0;
  std::string className;
  UINT classStyle = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  RECT rect;  // relative to the parent's client area, screen for top level
  RECT restoreRect;
  std::string text;
  bool visible = false;
  bool enabled = true;
  bool zoomed = false;
  bool iconic = false;
  bool destroying = false;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  DWORD thread = 0;
  bool hasUpdate = false;
  bool erase = false;  // an invalidation asked for the background
  bool frameActive = false;  // WM_NCACTIVATE's last word
  RECT update;
  int redraws = 0;  // RedrawWindow calls
  std::vector<HWND> children;  // creation order
};

struct PendingSend {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  struct Queue* sender = nullptr;
};

struct Queue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<PendingSend>> sends;
  std::condition_variable cv;
  uint64_t version = 0;  // bumped on anything a waiting pump must look at
  bool ended = false;    // its thread has ended: nobody serves sends
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
  DWORD thread = 0;
};

struct State {
  std::mutex mu;
  HWND pointerOver = nullptr;  // the window under the pointer
  HWND leaveTracked = nullptr;  // TrackMouseEvent's window
  std::map<uintptr_t, std::unique_ptr<Window>> windows;  // by key: creation order
  uintptr_t nextKey = 0x1000;
  std::map<DWORD, std::unique_ptr<Queue>> queues;
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 1;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  std::vector<TXPostRecord> postLog;
  bool testClock = false;
  DWORD testNow = 0;
};

State& S();
// Both below need S().mu held.
Window* Find(HWND hwnd);
Queue& QueueOf(DWORD thread);
// Wakes every waiting pump (clock advanced, state reset). Needs the lock.
void WakeAll();
// Lock held: window `w` is `ancestor` or below it.
bool IsSelfOrDescendant(HWND w, HWND ancestor);
// Drops windows, timers and queued messages; called by the reset.
void ResetWindowState();
// Lock held: the tick count.
DWORD NowLocked();

inline HWND ToHandle(uintptr_t key) { return reinterpret_cast<HWND>(key); }
inline uintptr_t ToKey(HWND h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace txwin32
