#include "widgetkit/drag_drop.h"

#include <deque>
#include <map>
#include <mutex>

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

DWORD TXDragDrop::DoDragDrop(const TXDataObject& data, DWORD allowedEffects) {
  std::vector<TXDragStep> steps;
  {
    std::lock_guard lk(D().mu);
    if (D().scripts.empty()) return DROPEFFECT_NONE;
    steps = std::move(D().scripts.front());
    D().scripts.pop_front();
  }
  TXDropTarget* current = nullptr;
  HWND currentWindow = nullptr;
  DWORD effect = DROPEFFECT_NONE;
  auto leave = [&] {
    if (current) current->OnDragLeave(currentWindow);
    current = nullptr;
    currentWindow = nullptr;
    effect = DROPEFFECT_NONE;
  };
  for (const TXDragStep& s : steps) {
    if (s.kind == TXDragStep::Cancel) {
      leave();
      return DROPEFFECT_NONE;
    }
    if (s.kind == TXDragStep::Leave) {
      leave();
      continue;
    }
    HWND tw = nullptr;
    TXDropTarget* t = IsWindow(s.window) ? TargetFor(s.window, &tw) : nullptr;
    POINT p = s.point;
    if (t) {
      // Script points are in the step window's client coordinates.
      ClientToScreen(s.window, &p);
      ScreenToClient(tw, &p);
    }
    if (t != current || tw != currentWindow) {
      leave();
      if (t) {
        current = t;
        currentWindow = tw;
        effect = t->OnDragEnter(tw, data, s.keys, p) & allowedEffects;
      }
    } else if (t) {
      effect = t->OnDragOver(tw, data, s.keys, p) & allowedEffects;
    }
    if (s.kind == TXDragStep::Drop) {
      if (!current || effect == DROPEFFECT_NONE) {
        leave();
        return DROPEFFECT_NONE;
      }
      DWORD dropped = current->OnDrop(currentWindow, data, effect, p) & allowedEffects;
      return dropped;
    }
  }
  leave();  // the script ended without a drop: the user let go nowhere
  return DROPEFFECT_NONE;
}

void TXDragDrop::ResetForTests() {
  std::lock_guard lk(D().mu);
  D().targets.clear();
  D().scripts.clear();
}

bool TXDragDropPart::AcceptsPress(POINT) const { return TXDragDrop::HasScript(); }

DWORD TXDragDropPart::RunDrag(const TXDataObject& data, DWORD allowedEffects) {
  return TXDragDrop::DoDragDrop(data, allowedEffects);
}

bool TXDataSource::DoDragDrop(POINT press, DWORD allowedEffects, DWORD* effect) {
  if (!m_pPart || !m_pPart->AcceptsPress(press)) return false;
  const DWORD dropped = m_pPart->RunDrag(*this, allowedEffects);
  if (effect) *effect = dropped;
  return true;
}
