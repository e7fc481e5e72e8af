#pragma once
// The aliased scan-line rasteriser behind raster device contexts.
//
// TXPixelView is a window on 32-bit pixels (0x00RRGGBB, blue byte first in
// memory, as 32-bit DIBs store them), possibly bottom-up (negative stride).
// TXRasteriser draws device-space shapes onto a view through a clip (a list of
// disjoint rectangles) with a paint (solid colour or 8x8 pattern) combined by
// a ROP2 code. Every shape is reduced to horizontal spans, so results are
// pixel-exact and deterministic:
//
//   TXRasteriser r(view, clipRects);
//   TXPaint p = TXPaint::Solid(0xFF0000, R2_COPYPEN);
//   r.FillPolygon(points, ALTERNATE, p);
//
// Pixel centres are at (x + 0.5, y + 0.5); a shape covers the pixels whose
// centres it contains.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "win32/win_types.h"

// 0x00BBGGRR colour reference -> 0x00RRGGBB pixel, and back.
constexpr uint32_t TXPixelFromColor(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF TXColorFromPixel(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

struct TXPixelView {
  uint8_t* base = nullptr;  // row 0 (the top row)
  ptrdiff_t stride = 0;     // bytes from one row to the next lower one
  int width = 0;
  int height = 0;
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(base + stride * y); }
  bool Valid() const { return base != nullptr && width > 0 && height > 0; }
};

// Applies a ROP2 code (R2_BLACK .. R2_WHITE) to pen pixel p and destination d.
inline uint32_t TXApplyRop2(int rop2, uint32_t p, uint32_t d) {
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 15u;
  uint32_t r = 0;
  if (t & 1u) r |= ~p & ~d;
  if (t & 2u) r |= ~p & d;
  if (t & 4u) r |= p & ~d;
  if (t & 8u) r |= p & d;
  return r & 0xFFFFFFu;
}

// Applies a ternary raster operation (its index byte) to pattern, source and
// destination pixels, bit by bit.
inline uint32_t TXApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4u) ? p : ~p) & ((i & 2u) ? s : ~s) & ((i & 1u) ? d : ~d);
  }
  return r & 0xFFFFFFu;
}

// What a fill or stroke puts down. A pattern is 8x8 pixels anchored at the
// brush origin; pixels with mask 0 are left alone (transparent hatch gaps).
struct TXPaint {
  bool solid = true;
  uint32_t color = 0;
  uint32_t pattern[64] = {};
  uint8_t mask[64] = {};
  int originX = 0;
  int originY = 0;
  int rop2 = 13;  // R2_COPYPEN

  static TXPaint Solid(uint32_t pixel, int rop2) {
    TXPaint p;
    p.color = pixel;
    p.rop2 = rop2;
    return p;
  }
};

struct TXPointF {
  double x = 0;
  double y = 0;
};

// Rectangles held in place up to a few, on the heap beyond: a drawing
// call's clip is mostly one rectangle, and a rasteriser is made per call.
class TXClipList {
 public:
  TXClipList() = default;
  TXClipList(std::initializer_list<RECT> rects) {  // NOLINT: a list of rectangles reads as one
    for (const RECT& r : rects) push_back(r);
  }
  TXClipList(const std::vector<RECT>& rects) {  // NOLINT
    for (const RECT& r : rects) push_back(r);
  }

  void push_back(const RECT& r) {
    if (m_heap.empty() && m_size < kInPlace) {
      m_inPlace[m_size++] = r;
      return;
    }
    if (m_heap.empty()) m_heap.assign(m_inPlace, m_inPlace + m_size);
    m_heap.push_back(r);
    ++m_size;
  }
  // Keeps the first n (n <= size()).
  void shrink(size_t n) {
    if (n >= m_size) return;
    m_size = n;
    if (!m_heap.empty()) m_heap.resize(n);
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  RECT* begin() { return data(); }
  RECT* end() { return data() + m_size; }
  const RECT* begin() const { return data(); }
  const RECT* end() const { return data() + m_size; }

 private:
  static constexpr size_t kInPlace = 4;
  RECT* data() { return m_heap.empty() ? m_inPlace : m_heap.data(); }
  const RECT* data() const { return m_heap.empty() ? m_inPlace : m_heap.data(); }
  RECT m_inPlace[kInPlace] = {};
  std::vector<RECT> m_heap;
  size_t m_size = 0;
};

class TXRasteriser {
 public:
  // `clip` rectangles must be disjoint; they are cut to the view's bounds.
  TXRasteriser(const TXPixelView& view, TXClipList clip);

  // Pixels x0 <= x < x1 of row y.
  void FillSpan(int y, int x0, int x1, const TXPaint& paint);
  void FillRect(const RECT& r, const TXPaint& paint);
  void SetPixel(int x, int y, const TXPaint& paint);
  // Fills a polygon (one or more closed rings) by ALTERNATE or WINDING.
  void FillPolygon(const std::vector<std::vector<TXPointF>>& rings, int fillMode, const TXPaint& paint);
  // A one-pixel line from a to b, the end point excluded. `dashes` (device
  // pixels on, off, on, ...) with `phase` continue the pattern across
  // segments; gap pixels take `gapPaint` when it is given.
  void Line(POINT a, POINT b, const TXPaint& paint, const std::vector<int>& dashes, int* phase,
            const TXPaint* gapPaint);
  // A wide polyline: discs of diameter `width` along each segment, each pixel
  // painted once (so XOR strokes are self-inverse).
  void WidePolyline(const std::vector<POINT>& points, bool closed, int width, const TXPaint& paint);

  // Paints the pixels whose byte in `mask` (w x h, row by row) is non-zero,
  // the mask's top-left pixel at (x, y).
  void FillMask(int x, int y, const uint8_t* mask, int w, int h, const TXPaint& paint);

  const TXPixelView& View() const { return m_view; }

 private:
  void PutRun(uint32_t* row, int y, int x0, int x1, const TXPaint& paint);

  TXPixelView m_view;
  TXClipList m_clip;
};
