#pragma once
// Test helper: the bounding box of what was drawn on a raster surface.

#include <algorithm>

#include "win32/gdi/surface.h"

// The smallest rectangle holding every non-white pixel; left > right when
// nothing was drawn.
inline RECT TXInkBounds(const TXRasterSurface& surface) {
  RECT r{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (surface.GetPixel(x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}
