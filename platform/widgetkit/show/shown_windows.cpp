/*
 * Shared helpers for windows that put a question to the user: placing them, announcing them to a
 * display, painting them and running their modal loop. The hook and the two switches are
 * process-wide and guarded by one mutex, which is held only to read or write them, never while a
 * callback runs.
 */
#include "widgetkit/show/shown_windows.h"

#include <algorithm>
#include <mutex>

#include "win32/gdi/paint.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {
std::mutex g_mu;
std::function<void(HWND)> g_hook;
bool g_ownDecorations = true;
bool g_stopWhenIdle = false;
}  // namespace

void TXShownWindows::Paint(HWND window, const std::function<void(HDC)>& paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc) paint(dc);
  // EndPaint runs even without a context, so each BeginPaint has its partner.
  EndPaint(window, &ps);
}

POINT TXShownWindows::PointOf(LPARAM l) {
  // The SHORT casts keep the sign: a low word of 0xFFF6 gives x = -10, not 65526.
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(l))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(l)))};
}

bool TXShownWindows::Inside(const RECT& r, POINT p) {
  // Right and bottom edges lie outside, so a point on the border of two adjoining rectangles
  // belongs to one only.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void TXShownWindows::SetShowHook(std::function<void(HWND)> hook) {
  std::lock_guard lk(g_mu);
  g_hook = std::move(hook);
}

void TXShownWindows::Shown(HWND window) {
  std::function<void(HWND)> hook;
  {
    std::lock_guard lk(g_mu);
    // The hook is copied under the lock and called after it is released. A hook that calls
    // SetShowHook or HasOwnDecorations would otherwise deadlock, as std::mutex is not recursive.
    hook = g_hook;
  }
  if (hook && IsWindow(window)) hook(window);
}

void TXShownWindows::SetOwnDecorations(bool on) {
  std::lock_guard lk(g_mu);
  g_ownDecorations = on;
}

bool TXShownWindows::HasOwnDecorations() {
  std::lock_guard lk(g_mu);
  return g_ownDecorations;
}

POINT TXShownWindows::CentredOver(HWND owner, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && IsWindow(owner)) GetWindowRect(owner, &area);
  // An owner spanning x 100 to 500 and a width of 200 give 100 + (400 - 200) / 2 = 200.
  POINT p{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
  // For a window wider than the screen the inner max makes the upper bound 0, since std::clamp
  // needs its low bound not above its high one. Such a window starts at the left edge.
  p.x = std::clamp<LONG>(p.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
  p.y = std::clamp<LONG>(p.y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
  return p;
}

bool TXShownWindows::RunLoop(const std::function<bool()>& done) {
  bool idleStop = false;
  {
    std::lock_guard lk(g_mu);
    // Read once, so a change of the switch takes effect from the next loop on.
    idleStop = g_stopWhenIdle;
  }
  MSG msg{};
  while (!done()) {
    // PM_NOREMOVE leaves the message queued for GetMessage below.
    if (idleStop && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (got < 0) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

void TXShownWindows::SetStopWhenIdle(bool on) {
  std::lock_guard lk(g_mu);
  g_stopWhenIdle = on;
}

void TXShownWindows::ResetForTests() {
  std::lock_guard lk(g_mu);
  g_hook = nullptr;
  g_ownDecorations = true;
  g_stopWhenIdle = false;
}
