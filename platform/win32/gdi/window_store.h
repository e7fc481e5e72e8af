#pragma once
// Backing stores of windows: each window draws on a raster surface of its
// own, and a window tree is composed into one picture (a display front end
// presents it; a test can write it as PNG). Off by default: headless runs
// draw on the screen surface as before.
//
// While enabled, a window without an attached surface (paint.h) gets one the
// size of its window rectangle the first time a device context of it is
// made, resized in place when the window's size changed. EndPaint marks
// the painted rectangle drawn, ReleaseDC the whole window; a front end takes
// the drawn part of each top-level window (in that window's coordinates) and
// composes just that part.
//
//   TXWindowStore::Enable(true);
//   ... windows paint through BeginPaint/GetDC ...
//   RECT area;
//   if (TXWindowStore::TakeDrawn(frame, &area)) {
//     TXRasterSurface picture(width, height);
//     TXWindowStore::Compose(frame, area, picture.Pixels());
//   }
//
// Composition: the window's own pixels, then each visible child in creation
// order (later ones above earlier ones), each clipped to its parent.
// Windows with an attached raster surface are composed from it.

#include "win32/gdi/surface.h"
#include "win32/win_types.h"

class TXWindowStore {
 public:
  static void Enable(bool on);
  static bool Enabled();
  // The window's own backing surface, made or resized to its window size;
  // null while disabled or for a window that does not exist.
  static TXRasterSurface* SurfaceOf(HWND hwnd);
  // Drops the window's surface (the window is going).
  static void Forget(HWND hwnd);
  // Marks part of the window (client coordinates: a frame lies at negative
  // ones) drawn; a no-op while disabled.
  static void MarkDrawn(HWND hwnd, const RECT& client);
  // The part of the top-level window `top` (its window coordinates) drawn
  // since the last call, and forgets it; false when nothing was.
  static bool TakeDrawn(HWND top, RECT* area);
  // Writes the composed picture of `top`'s tree over `area` (top's window
  // coordinates, clipped to `out`) into `out`, whose origin is top's
  // top-left corner; a window that never drew shows white. Pixels of no
  // visible window in the area are left as they are.
  static void Compose(HWND top, const RECT& area, const TXPixelView& out);
  // Disables the store and drops every surface and drawn area.
  static void ResetForTests();
};
