#include "widgetkit/drag_drop.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "win32/front_end.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/win_messages.h"
#include "win32/window.h"

namespace {

struct DragState {
  std::mutex mu;
  std::map<HWND, TXDropTarget*> targets;
  std::deque<std::vector<TXDragStep>> scripts;
};

DragState& D() {
  static auto* d = new DragState();
  return *d;
}

// The target of the window or its nearest ancestor, with that window.
TXDropTarget* TargetFor(HWND window, HWND* targetWindow) {
  for (HWND w = window; w; w = GetParent(w)) {
    std::lock_guard lk(D().mu);
    auto it = D().targets.find(w);
    if (it != D().targets.end()) {
      *targetWindow = w;
      return it->second;
    }
  }
  return nullptr;
}

}  // namespace

bool TXDragDrop::RegisterDropTarget(HWND window, TXDropTarget* target) {
  if (!target || !IsWindow(window)) return false;
  std::lock_guard lk(D().mu);
  return D().targets.emplace(window, target).second;
}

bool TXDragDrop::RevokeDropTarget(HWND window) {
  std::lock_guard lk(D().mu);
  return D().targets.erase(window) != 0;
}

void TXDragDrop::ScriptDrag(std::vector<TXDragStep> steps) {
  std::lock_guard lk(D().mu);
  D().scripts.push_back(std::move(steps));
}

bool TXDragDrop::HasScript() {
  std::lock_guard lk(D().mu);
  return !D().scripts.empty();
}

namespace {

// One drag's way over the drop targets: entering a target's window
// leaves the last one; each answer is narrowed to what the source allows.
class DragWalk {
 public:
  DragWalk(const TXDataObject& data, DWORD allowed) : m_data(data), m_allowed(allowed) {}

  // The pointer is over `window` at `point` (its client coordinates).
  void Over(HWND window, POINT point, DWORD keys) {
    m_window = window, m_point = point;
    HWND tw = nullptr;
    TXDropTarget* t = IsWindow(window) ? TargetFor(window, &tw) : nullptr;
    m_at = point;
    if (t) {
      ClientToScreen(window, &m_at);
      ScreenToClient(tw, &m_at);
    }
    if (t != m_current || tw != m_currentWindow) {
      Leave();
      if (t) {
        m_current = t;
        m_currentWindow = tw;
        m_effect = t->OnDragEnter(tw, m_data, keys, m_at) & m_allowed;
      }
    } else if (t) {
      m_effect = t->OnDragOver(tw, m_data, keys, m_at) & m_allowed;
    }
  }
  // The keys changed where the pointer stays.
  void Keys(DWORD keys) {
    if (m_window) Over(m_window, m_point, keys);
  }
  void Leave() {
    if (m_current && IsWindow(m_currentWindow)) m_current->OnDragLeave(m_currentWindow);
    m_current = nullptr;
    m_currentWindow = nullptr;
    m_effect = DROPEFFECT_NONE;
  }
  // Let go over `window`: the drop's effect, none where no target accepts.
  DWORD Drop(HWND window, POINT point, DWORD keys) {
    Over(window, point, keys);
    if (!m_current || m_effect == DROPEFFECT_NONE) {
      Leave();
      return DROPEFFECT_NONE;
    }
    return m_current->OnDrop(m_currentWindow, m_data, m_effect, m_at) & m_allowed;
  }

 private:
  const TXDataObject& m_data;
  const DWORD m_allowed;
  TXDropTarget* m_current = nullptr;
  HWND m_currentWindow = nullptr;
  DWORD m_effect = DROPEFFECT_NONE;
  POINT m_at{0, 0};  // in the current target's window
  HWND m_window = nullptr;  // where the pointer was last
  POINT m_point{0, 0};
};

DWORD FollowScript(const std::vector<TXDragStep>& steps, DragWalk& walk) {
  for (const TXDragStep& s : steps) {
    switch (s.kind) {
      case TXDragStep::Cancel:
        walk.Leave();
        return DROPEFFECT_NONE;
      case TXDragStep::Leave:
        walk.Leave();
        break;
      case TXDragStep::Over:
        walk.Over(s.window, s.point, s.keys);
        break;
      case TXDragStep::Drop:
        return walk.Drop(s.window, s.point, s.keys);
    }
  }
  walk.Leave();  // the script ended without a drop: the user let go nowhere
  return DROPEFFECT_NONE;
}

// Whether a display's mouse drives this thread's windows.
bool MouseIsLive() {
  const TXDisplayFrontEnd* display = TXGetDisplayFrontEnd();
  return display && display->Thread() == GetCurrentThreadId();
}

POINT PointOf(LPARAM l) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(l))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(l)))};
}

// A mouse message's point on the screen.
POINT ScreenPointOf(const MSG& m) {
  POINT p = PointOf(m.lParam);
  if (m.hwnd) {
    ClientToScreen(m.hwnd, &p);
  } else {
    (void)GetCursorPos(&p);
  }
  return p;
}

DWORD HeldKeys() {
  DWORD keys = MK_LBUTTON;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  return keys;
}

bool IsKey(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }
bool IsMouse(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

// A message that is not input, taken off the queue: dispatched (paints,
// timers such as the autoscroll, posts); WM_QUIT goes back to the queue for
// the program's loop and answers false (the caller's loop ends).
bool DispatchOther(const MSG& m) {
  if (m.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  DispatchMessage(&m);
  return true;
}

// The drag follows the mouse until the button is let go (a drop where the
// pointer is), Escape or another button cancels it.
DWORD FollowMouse(DragWalk& walk) {
  POINT cursor{0, 0};
  (void)GetCursorPos(&cursor);
  HWND under = WindowFromPoint(cursor);
  // The release must come back here wherever the pointer goes.
  const bool captured = !GetCapture() && under;
  if (captured) SetCapture(under);
  auto at = [](POINT screen, HWND* window) {
    *window = WindowFromPoint(screen);
    if (*window) ScreenToClient(*window, &screen);
    return screen;
  };
  HWND w = nullptr;
  POINT p = at(cursor, &w);
  walk.Over(w, p, HeldKeys());
  DWORD result = DROPEFFECT_NONE;
  for (bool done = false; !done;) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      (void)TXWaitMessage(100);
      continue;
    }
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        const DWORD keys = static_cast<DWORD>(m.wParam) & (MK_LBUTTON | MK_CONTROL | MK_SHIFT);
        p = at(ScreenPointOf(m), &w);
        if (m.message == WM_LBUTTONUP || !(keys & MK_LBUTTON)) {
          result = walk.Drop(w, p, keys | MK_LBUTTON);
          done = true;
        } else {
          walk.Over(w, p, keys);
        }
        break;
      }
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          walk.Leave();
          done = true;
          break;
        }
        [[fallthrough]];
      case WM_KEYUP:
        if (m.wParam == VK_CONTROL || m.wParam == VK_SHIFT) walk.Keys(HeldKeys());
        break;
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        walk.Leave();
        done = true;
        break;
      default:
        // Other input belongs to no one while the drag lasts.
        if (!IsKey(m.message) && !IsMouse(m.message) && !DispatchOther(m)) {
          walk.Leave();
          done = true;
        }
    }
  }
  if (captured && GetCapture() == under) ReleaseCapture();
  return result;
}

}  // namespace

DWORD TXDragDrop::DoDragDrop(const TXDataObject& data, DWORD allowedEffects) {
  std::vector<TXDragStep> steps;
  bool scripted = false;
  {
    std::lock_guard lk(D().mu);
    if (!D().scripts.empty()) {
      steps = std::move(D().scripts.front());
      D().scripts.pop_front();
      scripted = true;
    }
  }
  DragWalk walk(data, allowedEffects);
  if (scripted) return FollowScript(steps, walk);
  return MouseIsLive() ? FollowMouse(walk) : DROPEFFECT_NONE;
}

bool TXDragDrop::DetectDrag() {
  if (!MouseIsLive()) return false;
  POINT start{0, 0};
  (void)GetCursorPos(&start);
  const int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
  for (;;) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      (void)TXWaitMessage(100);
      continue;
    }
    // Let go (or another button or a key) before the drag began: the
    // message stays for the window.
    if (IsKey(m.message)) return false;
    if (IsMouse(m.message) && (m.message != WM_MOUSEMOVE || !(m.wParam & MK_LBUTTON))) return false;
    (void)PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    if (m.message != WM_MOUSEMOVE) {
      if (!DispatchOther(m)) return false;
      continue;
    }
    const POINT p = ScreenPointOf(m);
    if (std::abs(p.x - start.x) > dx || std::abs(p.y - start.y) > dy) return true;
  }
}

void TXDragDrop::ResetForTests() {
  std::lock_guard lk(D().mu);
  D().targets.clear();
  D().scripts.clear();
}

bool TXDragDropPart::AcceptsPress(POINT) const { return TXDragDrop::HasScript() || TXDragDrop::DetectDrag(); }

DWORD TXDragDropPart::RunDrag(const TXDataObject& data, DWORD allowedEffects) {
  return TXDragDrop::DoDragDrop(data, allowedEffects);
}

bool TXDataSource::DoDragDrop(POINT press, DWORD allowedEffects, DWORD* effect) {
  if (!m_pPart || !m_pPart->AcceptsPress(press)) return false;
  const DWORD dropped = m_pPart->RunDrag(*this, allowedEffects);
  if (effect) *effect = dropped;
  return true;
}
