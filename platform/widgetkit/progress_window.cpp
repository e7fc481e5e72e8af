/*
 * Keeps the state of a long job's progress display and, when a front end is set, mirrors it in a
 * popup window. A process-wide map ties each window handle to its object, so the static window
 * procedure can tell whose Stop flag to set. Changes of title, message, range, position or busy
 * mark end in Changed, which updates the caption and marks the window for repainting. The paint
 * and the user's input are then served when the working code calls Poll.
 */
#include "widgetkit/progress_window.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "widgetkit/user_agent.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {
std::atomic<int> g_live{0};
TXProgressWindow::Look g_look;
constexpr const char* kClass = "TXProgressWindow";

std::map<HWND, TXProgressWindow*>& Windows() {
  static std::map<HWND, TXProgressWindow*> m;
  return m;
}
}  // namespace

TXProgressWindow::TXProgressWindow() { ++g_live; }

TXProgressWindow::~TXProgressWindow() {
  --g_live;
  if (!m_hwnd) return;
  // The entry goes first: DestroyWindow sends messages to Proc, which then no longer finds this
  // half-destroyed object.
  Windows().erase(m_hwnd);
  if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

void TXProgressWindow::SetLook(Look look) { g_look = look; }

LRESULT TXProgressWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Windows().find(hwnd);
  // Messages sent while CreateWindowEx is still running arrive before the map entry exists and get
  // the default handling.
  if (it == Windows().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  TXProgressWindow& self = *it->second;
  switch (msg) {
    case WM_PAINT:
      // Without a paint function the window must still be validated, or WM_PAINT would keep coming
      // and the loop in Poll would not end.
      if (g_look.paint)
        g_look.paint(hwnd, self);
      else
        ValidateRect(hwnd, nullptr);
      return 0;
    case WM_LBUTTONUP: {
      const RECT stop = StopButtonRect();
      // The cast to SHORT keeps the sign: a point left of the window reads as -5, not 65531.
      const int x = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      const int y = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
      if (x >= stop.left && x < stop.right && y >= stop.top && y < stop.bottom) self.RequestStop();
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_ESCAPE)) self.RequestStop();
      return 0;
    case WM_CLOSE:
      self.RequestStop();
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

bool TXProgressWindow::Create(HWND parent, const TXString& title) {
  m_title = title;
  if (m_created) {
    Changed();
    return true;
  }
  m_created = true;
  if (!TXUserAgent::Get().HasFrontEnd()) return true;  // headless: nothing shows
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, kClass, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = &TXProgressWindow::Proc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
  }
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (parent && IsWindow(parent)) GetWindowRect(parent, &over);
  // A parent reaching from 100 to 900 gives x = (1000 - 320) / 2 = 340; a negative result becomes
  // 0.
  const int x = std::max<int>(0, (over.left + over.right - kWidth) / 2);
  const int y = std::max<int>(0, (over.top + over.bottom - kHeight) / 2);
  m_hwnd = CreateWindowEx(0, kClass, title.c_str(), WS_POPUP | WS_CAPTION, x, y, kWidth, kHeight,
                          parent && IsWindow(parent) ? parent : nullptr, nullptr, nullptr, nullptr);
  if (!m_hwnd) return true;  // the work goes on without a window
  // Entered before ShowWindow, so that the messages it causes find their object.
  Windows()[m_hwnd] = this;
  if (g_look.shown) g_look.shown(m_hwnd);
  ShowWindow(m_hwnd, SW_SHOW);
  Changed();
  return true;
}

void TXProgressWindow::Changed() {
  if (m_hwnd && IsWindow(m_hwnd)) {
    SetWindowText(m_hwnd, m_title.c_str());
    InvalidateRect(m_hwnd, nullptr, FALSE);
  }
}

int TXProgressWindow::Poll() const {
  // The window's own messages only: its paint and the user's Stop.
  MSG msg{};
  while (m_hwnd && IsWindow(m_hwnd) && PeekMessage(&msg, m_hwnd, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  return m_stop ? 1 : 0;
}

void TXProgressWindow::SetRange(int low, int high) {
  m_low = std::min(low, high);
  m_high = std::max(low, high);
  // SetRange(50, 10) with the position at 0 gives the range 10 to 50 and moves the position to 10.
  m_pos = std::clamp(m_pos, m_low, m_high);
  Changed();
}

void TXProgressWindow::SetPos(int pos) {
  m_pos = std::clamp(pos, m_low, m_high);
  Changed();
}

int TXProgressWindow::LiveCount() { return g_live.load(); }
