#pragma once
// Key and mouse state records and cursors.
//
// Nothing reads a real keyboard or mouse: the state is a record that tests
// (and a later display front end) set, and that GetKeyState,
// GetAsyncKeyState and GetCursorPos answer from.
//
//   TXInputState::SetKeyDown(VK_CONTROL, true);
//   GetKeyState(VK_CONTROL) < 0;          // true: high bit set while down
//
// Cursors are handles that name their id: LoadCursor(nullptr, IDC_ARROW)
// for the system's, LoadCursor(instance, id) for a program's own;
// SetCursor records the current one so tests can ask which is shown.

#include "win32/win_messages.h"
#include "win32/win_types.h"

// A resource id passed where a name is expected.
inline LPCSTR MAKEINTRESOURCE(UINT_PTR id) { return reinterpret_cast<LPCSTR>(id); }
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// High bit (negative) while the key is down, low bit when it is toggled on.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
// The cursor (the injected one) is kept inside the clip rectangle when one
// is set: right and bottom edges are outside, as the system has them.
BOOL SetCursorPos(int x, int y);
// Confines the cursor to the rectangle (screen coordinates; null ends the
// confinement) and moves it inside at once.
BOOL ClipCursor(const RECT* rect);
// The confinement, or the whole screen while there is none.
BOOL GetClipCursor(RECT* rect);

// A cursor by resource id (names are not supported: null). The same id
// answers the same handle.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR id);
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Answers the new display count (shown while >= 0).
int ShowCursor(BOOL show);

class TXInputState {
 public:
  static void SetKeyDown(int virtualKey, bool down);
  static void SetKeyToggled(int virtualKey, bool on);
  // The resource id a cursor handle was loaded from, 0 for none; `system`
  // tells a system cursor (null instance) from a program's own.
  static UINT_PTR CursorId(HCURSOR cursor, bool* system = nullptr);
  static void ResetForTests();
};
