#include "win32/input_driver.h"

#include <deque>
#include <functional>
#include <mutex>

#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

// The state an event is handed out with.
struct Event {
  HWND window;
  UINT message;
  WPARAM wParam;
  POINT cursor;  // screen
  bool control, shift, left, right;
};

struct Driver {
  std::mutex mu;
  std::deque<Event> events;
  HHOOK hook = nullptr;
  // The state after the last event posted.
  POINT cursor{0, 0};
  bool left = false, right = false;
};

Driver& D() {
  static auto* d = new Driver();
  return *d;
}

// The button-down message a press or double click starts with; 0 for
// other messages.
UINT PressOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return WM_LBUTTONDOWN;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return WM_RBUTTONDOWN;
    default:
      return 0;
  }
}

// As a display does before it hands out a press: the window and its
// parents may activate themselves (an MDI child does), told the top-level
// window, the client part and the press.
void AskActivation(HWND window, UINT down) {
  HWND top = window;
  while ((GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD) && GetParent(top)) top = GetParent(top);
  (void)SendMessage(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELONG(HTCLIENT, down));
}

LRESULT ApplyOnRetrieval(int code, WPARAM removeFlags, LPARAM lParam) {
  const HHOOK self = D().hook;
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && (removeFlags & PM_REMOVE) && msg) {
    Event e{};
    bool found = false;
    {
      std::lock_guard lk(D().mu);
      // Events of windows destroyed meanwhile never come.
      while (!D().events.empty() && !IsWindow(D().events.front().window)) D().events.pop_front();
      if (!D().events.empty()) {
        const Event& front = D().events.front();
        if (front.window == msg->hwnd && front.message == msg->message && front.wParam == msg->wParam) {
          e = front;
          found = true;
          D().events.pop_front();
        }
      }
    }
    if (found) {
      SetCursorPos(e.cursor.x, e.cursor.y);
      TXInputState::SetKeyDown(VK_CONTROL, e.control);
      TXInputState::SetKeyDown(VK_SHIFT, e.shift);
      TXInputState::SetKeyDown(VK_LBUTTON, e.left);
      TXInputState::SetKeyDown(VK_RBUTTON, e.right);
      if (const UINT down = PressOf(e.message)) AskActivation(e.window, down);
    }
  }
  return CallNextHookEx(self, code, removeFlags, lParam);
}

// The hook goes in (again) last, so it runs before hooks installed since.
void InstallHook() {
  if (D().hook) (void)UnhookWindowsHookEx(D().hook);
  D().hook = SetWindowsHookEx(WH_GETMESSAGE, ApplyOnRetrieval, nullptr, 0);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT modifiers) {
  Event e{window, message, wParam, D().cursor, (modifiers & MK_CONTROL) != 0, (modifiers & MK_SHIFT) != 0,
          D().left, D().right};
  {
    std::lock_guard lk(D().mu);
    D().events.push_back(e);
  }
  InstallHook();
  if (!PostMessage(window, message, wParam, lParam)) {
    std::lock_guard lk(D().mu);
    D().events.pop_back();
  }
}

LPARAM PointParam(POINT p) { return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); }

void MoveCursor(HWND window, POINT client) {
  POINT screen = client;
  (void)ClientToScreen(window, &screen);
  D().cursor = screen;
  txwin32::PointerOver(window);
}

UINT Buttons() { return (D().left ? MK_LBUTTON : 0) | (D().right ? MK_RBUTTON : 0); }

// Steps of Then, run by the driver's own window as it dispatches them.
constexpr UINT kRunStep = WM_APP + 1;
std::deque<std::function<void()>> g_steps;
HWND g_stepWindow = nullptr;

LRESULT StepProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kRunStep && !g_steps.empty()) {
    std::function<void()> step = std::move(g_steps.front());
    g_steps.pop_front();
    step();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

}  // namespace

void TXInputDriver::Press(HWND window, POINT client, UINT flags) {
  MoveCursor(window, client);
  D().left = true;
  Post(window, WM_LBUTTONDOWN, Buttons() | flags, PointParam(client), flags);
}

void TXInputDriver::Move(HWND window, POINT client, UINT flags) {
  MoveCursor(window, client);
  Post(window, WM_MOUSEMOVE, Buttons() | flags, PointParam(client), flags);
}

void TXInputDriver::Release(HWND window, POINT client, UINT flags) {
  MoveCursor(window, client);
  D().left = false;
  Post(window, WM_LBUTTONUP, Buttons() | flags, PointParam(client), flags);
}

void TXInputDriver::DoubleClick(HWND window, POINT client, UINT flags) {
  Press(window, client, flags);
  Release(window, client, flags);
  MoveCursor(window, client);
  D().left = true;
  Post(window, WM_LBUTTONDBLCLK, Buttons() | flags, PointParam(client), flags);
  Release(window, client, flags);
}

void TXInputDriver::RightClick(HWND window, POINT client, UINT flags) {
  MoveCursor(window, client);
  D().right = true;
  Post(window, WM_RBUTTONDOWN, Buttons() | flags, PointParam(client), flags);
  D().right = false;
  Post(window, WM_RBUTTONUP, Buttons() | flags, PointParam(client), flags);
}

void TXInputDriver::Key(HWND window, int virtualKey, UINT modifiers) {
  const auto key = static_cast<WPARAM>(virtualKey);
  Post(window, WM_KEYDOWN, key, 1, modifiers);
  // The character the key types: Enter gives a carriage return, with Ctrl
  // a line feed; Escape, Tab and Backspace their control characters.
  WPARAM ch = 0;
  if (virtualKey == VK_RETURN) ch = (modifiers & MK_CONTROL) ? '\n' : '\r';
  if (virtualKey == VK_ESCAPE) ch = 0x1B;
  if (virtualKey == VK_BACK) ch = 0x08;
  if (virtualKey == VK_TAB) ch = '\t';
  if (ch) Post(window, WM_CHAR, ch, 1, modifiers);
  Post(window, WM_KEYUP, key, 1, modifiers);
}

void TXInputDriver::Type(HWND window, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    Post(window, WM_CHAR, c, 1, 0);
    i += n;
  }
}

void TXInputDriver::Then(std::function<void()> step) {
  if (!g_stepWindow || !IsWindow(g_stepWindow)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = StepProc;
    wc.lpszClassName = "TXInputDriverSteps";
    (void)RegisterClass(&wc);  // already registered after the first window
    g_stepWindow = CreateWindowEx(0, "TXInputDriverSteps", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  g_steps.push_back(std::move(step));
  PostMessage(g_stepWindow, kRunStep, 0, 0);
}

void TXInputDriver::Reset() {
  g_steps.clear();
  g_stepWindow = nullptr;  // a reset of the window state takes it away
  std::lock_guard lk(D().mu);
  D().events.clear();
  if (D().hook) (void)UnhookWindowsHookEx(D().hook);
  D().hook = nullptr;
  D().cursor = POINT{0, 0};
  D().left = D().right = false;
}
