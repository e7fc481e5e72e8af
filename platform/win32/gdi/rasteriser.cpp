/*
 * Shapes are broken into horizontal runs and written through a clip that the constructor has
 * already cut to the view. Most drawing goes through FillSpan, which intersects a run with each
 * clip rectangle and hands the pieces to PutRun, where pattern and ROP2 are applied. FillMask and
 * the vertical case of Line walk m_clip themselves to save a call per pixel or row. Writes carry
 * no bounds check of their own, so they rely on m_clip staying inside the view. Clip rectangles
 * must also not overlap, or an XOR paint would hit a shared pixel twice.
 */
#include "win32/gdi/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "win32/gdi/gdi_types.h"

namespace {

// Cuts segment a-b to `r` (Liang-Barsky), rounding the new ends to pixels.
// False when nothing of it lies in r.
bool ClipSegment(POINT* a, POINT* b, const RECT& r) {
  // Differences are taken in double because two far-apart LONG coordinates could overflow an
  // integer subtraction.
  const double x0 = a->x, y0 = a->y, dx = double(b->x) - a->x, dy = double(b->y) - a->y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
  // Each pass handles one edge (left, right, top, bottom), where a point at t is inside when p*t
  // <= q. Negative p means the segment enters across that edge and raises t0; positive p means it
  // leaves and lowers t1. With r.left = -2, a.x = -12 and b.x = 8, p is -20 and q is -10, so t0
  // becomes 0.5 and the new a.x is -2.
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so it is either wholly outside it or not limited by
    // it; dividing by p would be meaningless.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const POINT na{static_cast<LONG>(std::lround(x0 + t0 * dx)), static_cast<LONG>(std::lround(y0 + t0 * dy))};
  const POINT nb{static_cast<LONG>(std::lround(x0 + t1 * dx)), static_cast<LONG>(std::lround(y0 + t1 * dy))};
  *a = na;
  *b = nb;
  return true;
}

bool Inside(POINT p, const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

TXRasteriser::TXRasteriser(const TXPixelView& view, TXClipList clip) : m_view(view) {
  // Cut to the view in place: a rasteriser is made for every drawing call.
  size_t kept = 0;
  // Compacting while iterating works because kept never passes the rectangle being read, and c is
  // complete before anything is stored. Rectangles left without area are dropped.
  for (const RECT& r : clip) {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, view.width),
           std::min<LONG>(r.bottom, view.height)};
    if (c.right > c.left && c.bottom > c.top) clip.begin()[kept++] = c;
  }
  clip.shrink(kept);
  m_clip = std::move(clip);
}

// Expects a run already cut to the clip; x0 and x1 index the row directly.
void TXRasteriser::PutRun(uint32_t* row, int y, int x0, int x1, const TXPaint& paint) {
  if (paint.solid) {
    if (paint.rop2 == R2_COPYPEN) {
      std::fill(row + x0, row + x1, paint.color);
      return;
    }
    for (int x = x0; x < x1; ++x) row[x] = TXApplyRop2(paint.rop2, paint.color, row[x]);
    return;
  }
  // Masking with 7 wraps negative distances too: one pixel left of the origin gives -1 & 7 = 7,
  // the last pattern column, so the tiling continues unbroken on both sides of the brush origin.
  const int py = ((y - paint.originY) & 7) * 8;
  for (int x = x0; x < x1; ++x) {
    const int i = py + ((x - paint.originX) & 7);
    if (!paint.mask[i]) continue;
    row[x] = TXApplyRop2(paint.rop2, paint.pattern[i], row[x]);
  }
}

void TXRasteriser::FillSpan(int y, int x0, int x1, const TXPaint& paint) {
  if (x1 <= x0 || !m_view.Valid()) return;
  uint32_t* row = nullptr;
  for (const RECT& c : m_clip) {
    if (y < c.top || y >= c.bottom) continue;
    const int a = std::max<int>(x0, c.left);
    const int b = std::min<int>(x1, c.right);
    if (a >= b) continue;
    // The row address is worked out once, and only when some rectangle is really hit, so rows
    // outside the view never form a pointer.
    if (!row) row = m_view.Row(y);
    PutRun(row, y, a, b, paint);
  }
}

void TXRasteriser::FillRect(const RECT& r, const TXPaint& paint) {
  for (int y = r.top; y < r.bottom; ++y) FillSpan(y, r.left, r.right, paint);
}

void TXRasteriser::SetPixel(int x, int y, const TXPaint& paint) { FillSpan(y, x, x + 1, paint); }

void TXRasteriser::FillMask(int x, int y, const uint8_t* mask, int w, int h, const TXPaint& paint) {
  for (const RECT& c : m_clip) {
    const int x0 = std::max<int>(x, c.left), x1 = std::min<int>(x + w, c.right);
    const int y0 = std::max<int>(y, c.top), y1 = std::min<int>(y + h, c.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    const bool copy = paint.solid && paint.rop2 == R2_COPYPEN;
    for (int py = y0; py < y1; ++py) {
      // The mask is indexed from its own corner, not from the clipped one, so cutting off the left
      // or top part still picks the matching mask bytes.
      const uint8_t* m = mask + static_cast<ptrdiff_t>(py - y) * w;
      uint32_t* row = m_view.Row(py);
      if (copy) {
        for (int px = x0; px < x1; ++px)
          if (m[px - x]) row[px] = paint.color;
        continue;
      }
      for (int px = x0; px < x1; ++px)
        if (m[px - x]) PutRun(row, py, px, px + 1, paint);
    }
  }
}

void TXRasteriser::FillPolygon(const std::vector<std::vector<TXPointF>>& rings, int fillMode, const TXPaint& paint) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  // Each edge is stored top to bottom, with dir remembering its original direction for the winding
  // count. The modulo closes the ring, so callers need not repeat the first point. Horizontal
  // edges are dropped: they cross no scan line and would divide by zero in the slope.
  std::vector<Edge> edges;
  double ymin = 1e18, ymax = -1e18;
  for (const auto& ring : rings) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      TXPointF a = ring[i], b = ring[(i + 1) % n];
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      edges.push_back({a.x, a.y, b.x, b.y, dir});
      ymin = std::min(ymin, a.y);
      ymax = std::max(ymax, b.y);
    }
  }
  if (edges.empty()) return;
  // ceil(v - 0.5) is the first pixel whose centre is at or beyond v: 2.0 gives 2 (centre 2.5) and
  // 2.6 gives 3 (centre 3.5). Used for both ends, it yields a half-open range, so shapes sharing
  // an edge neither overlap nor leave a gap.
  const int yStart = std::max(0, static_cast<int>(std::ceil(ymin - 0.5)));
  const int yEnd = std::min(m_view.height, static_cast<int>(std::ceil(ymax - 0.5)));
  std::vector<std::pair<double, int>> xs;
  for (int y = yStart; y < yEnd; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      // The lower end is excluded so that a vertex on the scan line, shared by two edges, is
      // counted once when the outline passes through it.
      if (yc < e.y0 || yc >= e.y1) continue;
      xs.emplace_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    }
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // In WINDING mode this sums edge directions; in the other mode it just counts crossings, and
      // an odd count means inside. Neighbouring inside spans meet at the same rounded x, so no
      // pixel of a row is painted twice.
      winding += fillMode == WINDING ? xs[i].second : 1;
      const bool in = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
      if (!in) continue;
      const int a = static_cast<int>(std::ceil(xs[i].first - 0.5));
      const int b = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
      FillSpan(y, a, b, paint);
    }
  }
}

void TXRasteriser::Line(POINT a, POINT b, const TXPaint& paint, const std::vector<int>& dashes, int* phase,
                        const TXPaint* gapPaint) {
  int total = 0;
  for (int d : dashes) total += d;
  // Far-off ends are cut to the view (with a margin), so a line across
  // huge coordinates costs what its visible part costs.
  const RECT near{-2, -2, m_view.width + 2, m_view.height + 2};
  if (!Inside(a, near) || !Inside(b, near)) {
    const POINT endB = b;
    if (!ClipSegment(&a, &b, near)) return;
    if (a == endB) return;
  }
  // Undashed horizontal lines are one span.
  if (total == 0 && a.y == b.y) {
    if (a.x < b.x) FillSpan(a.y, a.x, b.x, paint);
    else if (a.x > b.x) FillSpan(a.y, b.x + 1, a.x + 1, paint);
    return;
  }
  // Undashed vertical lines: one pixel column per clip rectangle.
  if (total == 0 && a.x == b.x) {
    // The same end-point rule as for horizontal lines, turned into a half-open row range for
    // either direction.
    const int y0 = a.y < b.y ? a.y : b.y + 1, y1 = a.y < b.y ? b.y : a.y + 1;
    if (!m_view.Valid()) return;
    const bool copy = paint.solid && paint.rop2 == R2_COPYPEN;
    for (const RECT& c : m_clip) {
      if (a.x < c.left || a.x >= c.right) continue;
      const int from = std::max<int>(y0, c.top), end = std::min<int>(y1, c.bottom);
      if (copy) {
        // A solid copied line is the colour put in each row: what PutRun
        // does for a run of one, without the call per pixel.
        for (int y = from; y < end; ++y) m_view.Row(y)[a.x] = paint.color;
        continue;
      }
      for (int y = from; y < end; ++y) PutRun(m_view.Row(y), y, a.x, a.x + 1, paint);
    }
    return;
  }
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  const int steps = std::max(dx, dy);
  // Bresenham stepping with one error term for both axes. For dx = 4 and dy = 2, err starts at 2
  // and the pixels are (0,0), (1,0), (2,1), (3,1); the loop stops before (4,2), the excluded end.
  int err = (dx > dy ? dx : -dy) / 2;
  for (int i = 0; i < steps; ++i) {
    bool on = true;
    if (total > 0 && phase) {
      // Finds the dash entry holding the current phase; even entries are on, odd ones off. With
      // dashes {3, 1} and phase 3, the first entry is passed, p becomes 0 and entry 1 makes a gap.
      // The phase moves one per step, so dash lengths count pixels along the longer axis.
      int p = *phase % total;
      for (size_t k = 0; k < dashes.size(); ++k) {
        if (p < dashes[k]) {
          on = (k % 2) == 0;
          break;
        }
        p -= dashes[k];
      }
      *phase = (*phase + 1) % total;
    }
    if (on)
      SetPixel(x, y, paint);
    else if (gapPaint)
      SetPixel(x, y, *gapPaint);
    // Both tests must see the error from before this step, hence the copy.
    const int e2 = err;
    if (e2 > -dx) {
      err -= dy;
      x += sx;
    }
    if (e2 < dy) {
      err += dx;
      y += sy;
    }
  }
}

void TXRasteriser::WidePolyline(const std::vector<POINT>& points, bool closed, int width, const TXPaint& paint) {
  if (points.empty() || width < 1) return;
  width = std::min(width, 4096);
  // The disc's cells and their spans per row offset.
  const int lo = -(width / 2);
  const double centre = (width % 2) ? 0.5 : 0.0;
  const double r2 = (width / 2.0) * (width / 2.0) + 1e-9;
  std::vector<std::pair<int, int>> disc;  // per dy: [x0, x1) offsets
  for (int dy = lo; dy < lo + width; ++dy) {
    int a = 1 << 30, b = -(1 << 30);
    for (int dx = lo; dx < lo + width; ++dx) {
      const double fx = dx + 0.5 - centre, fy = dy + 0.5 - centre;
      if (fx * fx + fy * fy <= r2) {
        a = std::min(a, dx);
        b = std::max(b, dx + 1);
      }
    }
    disc.emplace_back(a, b);
  }
  LONG ymin = points[0].y, ymax = points[0].y;
  for (const POINT& p : points) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  const int y0 = std::max<int>(0, ymin + lo);
  const int y1 = std::min<int>(m_view.height, ymax + lo + width);
  if (y1 <= y0) return;
  std::vector<std::vector<std::pair<int, int>>> rows(static_cast<size_t>(y1 - y0));
  // Only collects spans per visible row; nothing is painted until all segments are in, because
  // overlapping discs would otherwise apply the ROP repeatedly.
  auto stamp = [&](int px, int py) {
    for (int k = 0; k < width; ++k) {
      const int y = py + lo + k;
      if (y < y0 || y >= y1 || disc[static_cast<size_t>(k)].first > disc[static_cast<size_t>(k)].second) continue;
      rows[static_cast<size_t>(y - y0)].emplace_back(px + disc[static_cast<size_t>(k)].first,
                                                     px + disc[static_cast<size_t>(k)].second);
    }
  };
  const size_t n = points.size();
  const size_t segs = closed ? n : n - 1;
  if (n == 1) stamp(points[0].x, points[0].y);
  // The margin exceeds the disc's reach, so centres cut away here could not have touched the view.
  const RECT near{-width - 2, -width - 2, m_view.width + width + 2, m_view.height + width + 2};
  for (size_t i = 0; i < segs; ++i) {
    POINT a = points[i], b = points[(i + 1) % n];
    if ((!Inside(a, near) || !Inside(b, near)) && !ClipSegment(&a, &b, near)) continue;
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = (dx > dy ? dx : -dy) / 2;
    // Unlike Line, the end point is included, so the last disc caps the stroke and joins are
    // covered from both segments.
    for (int s = 0; s <= std::max(dx, dy); ++s) {
      stamp(x, y);
      const int e2 = err;
      if (e2 > -dx) {
        err -= dy;
        x += sx;
      }
      if (e2 < dy) {
        err += dx;
        y += sy;
      }
    }
  }
  for (size_t k = 0; k < rows.size(); ++k) {
    auto& spans = rows[k];
    if (spans.empty()) continue;
    std::sort(spans.begin(), spans.end());
    int a = spans[0].first, b = spans[0].second;
    for (size_t i = 1; i < spans.size(); ++i) {
      // Sorted by start, spans that overlap or just touch grow into one: [2,5) and [5,7) become
      // [2,7). Each pixel therefore reaches FillSpan once.
      if (spans[i].first <= b) {
        b = std::max(b, spans[i].second);
      } else {
        FillSpan(y0 + static_cast<int>(k), a, b, paint);
        a = spans[i].first;
        b = spans[i].second;
      }
    }
    FillSpan(y0 + static_cast<int>(k), a, b, paint);
  }
}
