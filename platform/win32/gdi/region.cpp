/*
 * Set operations on pixel regions kept as lists of half-open rectangles. Combine does the real
 * work: it cuts the plane at the edges of both operands, asks Inside and Apply about each cell,
 * and joins the chosen cells back into as few bands as it can. That joining gives equal pixel sets
 * equal lists, which comparison and Kind depend on. The remaining methods read the list directly
 * or, in Offset, shift it.
 */
#include "win32/gdi/region.h"

#include <algorithm>

#include "win32/gdi/gdi_types.h"

TXRegion TXRegion::FromRect(const RECT& r) {
  TXRegion out;
  if (r.right > r.left && r.bottom > r.top) out.m_rects.push_back(r);
  return out;
}

namespace {

bool Inside(const std::vector<RECT>& rects, LONG x, LONG y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// An unknown mode leaves the first operand's membership unchanged.
bool Apply(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

}  // namespace

// Coordinate compression: every cell of the grid spanned by the two regions'
// edges is wholly in or out of each, so testing one point per cell decides it.
// Regions here hold a few rectangles, so the quadratic cost is immaterial.
TXRegion TXRegion::Combine(const TXRegion& a, const TXRegion& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<LONG> xs, ys;
  for (const auto* src : {&a.m_rects, &b.m_rects})
    for (const RECT& r : *src) {
      xs.push_back(r.left);
      xs.push_back(r.right);
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(xs.begin(), xs.end());
  // Duplicates must go, or repeated edges would produce cells of zero width or height.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TXRegion out;
  std::vector<RECT> prevRow;
  // For the 10x10 square at the origin minus {5, 5, 20, 20}, both axes cut at 0, 5, 10 and 20.
  // Band 0-5 gives {0, 0, 10, 5}, band 5-10 gives {0, 5, 5, 10}, and band 10-20 gives nothing.
  // Writing the loop test as j + 1 keeps it from wrapping when both regions are empty.
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<RECT> row;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // The cell's top-left corner stands for the whole cell, as left and top edges belong to a
      // rectangle.
      const bool in = Apply(Inside(a.m_rects, xs[i], ys[j]), Inside(b.m_rects, xs[i], ys[j]), mode);
      if (!in) continue;
      if (!row.empty() && row.back().right == xs[i])
        row.back().right = xs[i + 1];
      else
        row.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    // Merge with the row above when it covers the same columns.
    bool same = !row.empty() && row.size() == prevRow.size() && prevRow.front().bottom == ys[j];
    for (size_t k = 0; same && k < row.size(); ++k)
      same = row[k].left == prevRow[k].left && row[k].right == prevRow[k].right;
    if (same) {
      // The band above is always the tail of out.m_rects, so its rectangles are the last
      // row.size() entries. prevRow is stretched as well, so that a third matching band still
      // finds its bottom equal to ys[j].
      for (size_t k = 0; k < row.size(); ++k) out.m_rects[out.m_rects.size() - row.size() + k].bottom = ys[j + 1];
      for (RECT& r : prevRow) r.bottom = ys[j + 1];
    } else {
      out.m_rects.insert(out.m_rects.end(), row.begin(), row.end());
      prevRow = row;
    }
  }
  return out;
}

int TXRegion::Kind() const {
  if (m_rects.empty()) return NULLREGION;
  return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT TXRegion::Box() const {
  if (m_rects.empty()) return {};
  // Starting from a real rectangle matters: a zeroed start would pull the box to the origin.
  RECT b = m_rects.front();
  for (const RECT& r : m_rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool TXRegion::Contains(LONG x, LONG y) const { return Inside(m_rects, x, y); }

bool TXRegion::Intersects(const RECT& q) const {
  for (const RECT& r : m_rects)
    if (std::max(r.left, q.left) < std::min(r.right, q.right) && std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      return true;
  return false;
}

void TXRegion::Offset(LONG dx, LONG dy) {
  // One shift for all rectangles keeps their order and disjointness, so the list needs no
  // rebuilding.
  for (RECT& r : m_rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}
