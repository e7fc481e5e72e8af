#pragma once
// Test helpers for drawing on small rasters: a fixture that owns a raster
// surface and a device context over it, and the bounding box of what was
// drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "win32/gdi/gdi.h"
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

class TXRasterFixture : public ::testing::Test {
 protected:
  void SetUp() override { TXGdiResetForTests(); }
  void TearDown() override {
    if (m_dc) DeleteDC(m_dc);
    TXGdiResetForTests();
  }
  // A fresh white w x h raster with a context over it.
  HDC Make(int w, int h) {
    if (m_dc) DeleteDC(m_dc);
    m_surface = std::make_unique<TXRasterSurface>(w, h);
    m_dc = TXCreateSurfaceDC(m_surface.get());
    return m_dc;
  }
  std::unique_ptr<TXRasterSurface> m_surface;
  HDC m_dc = nullptr;
};
