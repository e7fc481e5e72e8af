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

// A DC of the whole window; give it back with ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
