#pragma once
// A test input driver: presses, moves, releases, double and right clicks
// and keys posted to a window as the mouse and keyboard would send them,
// with the cursor position and the key state of each event applied when
// the pump hands that event out (not when it is posted), so code that asks
// GetCursorPos or GetKeyState while handling a queued event sees the state
// of that event.
//
//   TXInputDriver::Press(canvas, POINT{40, 20});           // client pixels
//   TXInputDriver::Release(canvas, POINT{60, 20});
//   TXInputDriver::Type(editor, "=Sum(Revenue)");
//   TXInputDriver::Key(editor, VK_RETURN, MK_CONTROL);     // Ctrl+Enter
//   ... a pump (GetMessage / DispatchMessage) delivers them in order
//
// Mouse events carry their MK_ flags in wParam and the client point in
// lParam; `flags` may add MK_CONTROL and MK_SHIFT, which are held for that
// event. A press (left or right, double clicks too) is preceded, as it is
// handed out, by WM_MOUSEACTIVATE sent to its window, as a display does, so
// a document window under it becomes the active one. Keys post
// WM_KEYDOWN, the character (WM_CHAR) for keys that type one, and
// WM_KEYUP. The state is applied by a retrieved-message hook of
// the calling thread (hook.h), installed again with every event, so it
// sees events before any hook installed earlier.

#include <functional>
#include <string_view>

#include "win32/win_types.h"

class TXInputDriver {
 public:
  static void Press(HWND window, POINT client, UINT flags = 0);
  static void Move(HWND window, POINT client, UINT flags = 0);
  static void Release(HWND window, POINT client, UINT flags = 0);
  // Press, release, double click, release at one point.
  static void DoubleClick(HWND window, POINT client, UINT flags = 0);
  // Right press and release.
  static void RightClick(HWND window, POINT client, UINT flags = 0);
  // One key with the modifiers (MK_CONTROL, MK_SHIFT) held.
  static void Key(HWND window, int virtualKey, UINT modifiers = 0);
  // WM_CHAR for each character of the UTF-8 text (code points).
  static void Type(HWND window, std::string_view text);
  // Runs `step` when the thread's pump next dispatches it (from a window of
  // the driver's own), so a caller acts from inside a loop that runs while
  // it waits, such as an in-place editor's: steps run in the order given.
  static void Then(std::function<void()> step);
  // Drops the events and steps not yet handed out and removes the hook.
  static void Reset();
};
