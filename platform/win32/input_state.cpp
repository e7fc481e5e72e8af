/*
 * Answers key, cursor and clip queries from one mutex-guarded table that the setters fill. Cursor
 * positions pass through SetCursorPos, which applies the clip rectangle, and ClipCursor calls it
 * again so that a new clip takes effect at once. Cursor handles are plain numbers built from an id
 * and an origin flag, so nothing is allocated or freed for them.
 */
#include "win32/input_state.h"

#include "win32/front_end.h"
#include "win32/system.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

struct InputTable {
  std::mutex mu;
  std::set<int> down;
  std::set<int> toggled;
  POINT cursorPos;
  bool clipped = false;
  RECT clip;
  HCURSOR cursor = nullptr;
  int showCount = 0;
};

InputTable& Table() {
  static auto* t = new InputTable();
  return *t;
}

// Both flags lie above the low 16 bits that hold the id, so the two can be combined and separated
// again.
constexpr uintptr_t kSystemCursor = 0x40000000;
constexpr uintptr_t kOwnCursor = 0x20000000;

}  // namespace

SHORT GetKeyState(int virtualKey) {
  std::lock_guard lk(Table().mu);
  // Bit 0x8000 makes the SHORT negative. A key both down and toggled gives 0x8001, which reads as
  // -32767.
  int v = (Table().down.count(virtualKey) ? 0x8000 : 0) | (Table().toggled.count(virtualKey) ? 1 : 0);
  return static_cast<SHORT>(static_cast<uint16_t>(v));
}

SHORT GetAsyncKeyState(int virtualKey) {
  std::lock_guard lk(Table().mu);
  return static_cast<SHORT>(static_cast<uint16_t>(Table().down.count(virtualKey) ? 0x8000 : 0));
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard lk(Table().mu);
  *point = Table().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard lk(Table().mu);
  if (Table().clipped) {
    const RECT& c = Table().clip;
    // A clip from 10 to 20 allows 10 to 19. The max keeps the upper bound from falling below the
    // lower one for an empty rectangle, as std::clamp requires.
    x = std::clamp(x, c.left, std::max(c.left, c.right - 1));
    y = std::clamp(y, c.top, std::max(c.top, c.bottom - 1));
  }
  Table().cursorPos = POINT{x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  POINT at;
  {
    std::lock_guard lk(Table().mu);
    Table().clipped = rect != nullptr;
    if (rect) Table().clip = *rect;
    // The position is copied out and the lock ended first, since SetCursorPos locks the same
    // mutex.
    at = Table().cursorPos;
  }
  return SetCursorPos(at.x, at.y);
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  std::lock_guard lk(Table().mu);
  *rect = Table().clipped ? Table().clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR id) {
  if (!IS_INTRESOURCE(id) || !id) return nullptr;
  uintptr_t n = reinterpret_cast<uintptr_t>(id);
  // Id 5 with an instance gives 0x20000005, so equal arguments give equal handles without a
  // lookup.
  return reinterpret_cast<HCURSOR>((instance ? kOwnCursor : kSystemCursor) | n);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    std::lock_guard lk(Table().mu);
    old = Table().cursor;
    Table().cursor = cursor;
  }
  // Told only of a real change, and after the lock is released, so the notified code may query
  // this state.
  if (old != cursor) txwin32::NotifyCursor(cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard lk(Table().mu);
  return Table().cursor;
}

int ShowCursor(BOOL show) {
  std::lock_guard lk(Table().mu);
  return show ? ++Table().showCount : --Table().showCount;
}

void TXInputState::SetKeyDown(int virtualKey, bool down) {
  std::lock_guard lk(Table().mu);
  if (down)
    Table().down.insert(virtualKey);
  else
    Table().down.erase(virtualKey);
}

void TXInputState::SetKeyToggled(int virtualKey, bool on) {
  std::lock_guard lk(Table().mu);
  if (on)
    Table().toggled.insert(virtualKey);
  else
    Table().toggled.erase(virtualKey);
}

UINT_PTR TXInputState::CursorId(HCURSOR cursor, bool* system) {
  auto v = reinterpret_cast<uintptr_t>(cursor);
  // A null handle has no flag and no id, so it reports false and 0.
  if (system) *system = (v & kSystemCursor) != 0;
  return v & 0xFFFF;
}

void TXInputState::ResetForTests() {
  std::lock_guard lk(Table().mu);
  Table().down.clear();
  Table().toggled.clear();
  Table().cursorPos = POINT{};
  // The old rectangle can stay, because it is read only while clipped is true.
  Table().clipped = false;
  Table().cursor = nullptr;
  Table().showCount = 0;
}
