#pragma once
// Device contexts of windows: the paint bracket of WM_PAINT and the window
// DCs, over the surface attached to a window (a test or a display front end
// attaches one) or, when none is, over the screen surface.
//
//   case WM_PAINT: {
//     PAINTSTRUCT ps;
//     HDC dc = BeginPaint(hwnd, &ps);   // ps.rcPaint: what needs drawing
//     ...
//     EndPaint(hwnd, &ps);              // the window is valid again
//   }

#include "win32/gdi/gdi.h"
#include "win32/win_types.h"

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{};
};

// Attaches a surface to a window (not owned; null detaches). Later DCs of
// the window draw on it.
void TXSetWindowSurface(HWND hwnd, TXGdiSurface* surface);
TXGdiSurface* TXGetWindowSurface(HWND hwnd);

// A DC clipped to the window's invalid rectangle, which becomes valid.
// Null for a window that does not exist.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// The look of the frames of captioned children (window.h, TXGetFrameInsets):
// draws the border and the caption with `title`, active or not, over the
// window's rectangle `window` ({0, 0, width, height}) through `dc`. Set by
// the layer that owns the look (the MDI frames); without one a frame is not
// drawn. BeginPaint draws the frame of a framed window first.
using TXFramePainter = void (*)(HDC dc, const RECT& window, const RECT& insets, const char* title, bool active);
void TXSetFramePainter(TXFramePainter painter);

// A DC of the window's client area (inside its frame, when it has one);
// give it back with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
