#pragma once
// The windows that show questions to the user (dialogs, message boxes,
// menus, drop-down lists) are ordinary top-level windows of the windowing
// layer: popups owned by the window that asked. A display front end maps
// them like any other top-level window; this hook hands each one over as
// soon as it has its size and before its first paint, so the front end (or
// a test) can give it a surface to paint on:
//
//   TXShownWindows::SetShowHook([&](HWND w) {
//     RECT r; GetWindowRect(w, &r);
//     surfaces.push_back(std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top));
//     TXSetWindowSurface(w, surfaces.back().get());
//   });
//
// Shown dialogs and boxes are captioned popups (WS_CAPTION), which a
// display's window manager frames; they draw their own frame and caption
// unless it does (SetOwnDecorations). Menus and drop-down lists are plain
// popups that nobody decorates.

#include <functional>

#include "win32/win_types.h"

class TXShownWindows {
 public:
  // The WM_PAINT bracket of a shown window: `paint` draws on the window's
  // context (nothing when the window is gone).
  static void Paint(HWND window, const std::function<void(HDC)>& paint);
  // A mouse message's client point, and whether a point lies in a rectangle.
  static POINT PointOf(LPARAM lParam);
  static bool Inside(const RECT& rect, POINT point);
  // Null removes the hook.
  static void SetShowHook(std::function<void(HWND)> hook);
  // Calls the hook for a window about to be shown.
  static void Shown(HWND window);
  // Whether shown dialogs paint their own frame and caption (default on).
  static void SetOwnDecorations(bool on);
  static bool HasOwnDecorations();
  // A shown window's position: centred over its owner's window (the screen
  // without an owner), kept on the screen.
  static POINT CentredOver(HWND owner, int width, int height);
  // The modal loop of a shown window: gets and dispatches the thread's
  // messages (timers and posted messages keep running) until `done`
  // answers true. False when the loop ended otherwise: WM_QUIT (posted
  // again for the outer loop), or, when stopping when idle, an empty queue.
  static bool RunLoop(const std::function<bool()>& done);
  // Headless tests: loops end as soon as nothing waits in the queue, so a
  // test that forgot to end a dialog fails instead of waiting for ever.
  static void SetStopWhenIdle(bool on);
  // Drops the hook and restores the decorations and the idle rule.
  static void ResetForTests();
};
