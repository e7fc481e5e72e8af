#pragma once
// TXRegion: a set of device pixels held as disjoint rectangles, the value
// behind HRGN handles and device-context clipping.
//
//   TXRegion r = TXRegion::FromRect({0, 0, 10, 10});
//   r = TXRegion::Combine(r, TXRegion::FromRect({5, 5, 20, 20}), RGN_DIFF);
//
// Rectangles are half-open (right and bottom excluded) and kept in rows of
// equal top and bottom, sorted by top then left, so two regions covering the
// same pixels compare equal.

#include <vector>

#include "win32/win_types.h"

class TXRegion {
 public:
  TXRegion() = default;
  // The pixels of `r`; empty when r has no area.
  static TXRegion FromRect(const RECT& r);
  // Combines two regions by one of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY (a).
  static TXRegion Combine(const TXRegion& a, const TXRegion& b, int mode);

  bool IsEmpty() const { return m_rects.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  // The smallest rectangle holding every pixel ((0,0,0,0) when empty).
  RECT Box() const;
  bool Contains(LONG x, LONG y) const;
  bool Intersects(const RECT& r) const;
  void Offset(LONG dx, LONG dy);
  const std::vector<RECT>& Rects() const { return m_rects; }
  bool operator==(const TXRegion& o) const { return m_rects == o.m_rects; }

 private:
  std::vector<RECT> m_rects;
};
