/*
 * Clips segments and polygons to a rectangle on integer points. Segments are cut by comparing
 * exact fractions along their length; polygons go through one pass per rectangle edge, each taking
 * the points the last pass left. A clipped polygon can then be cut into loops where its edges
 * cross and each loop turned to one orientation. Both clippers get their crossing points from the
 * same edge formulas, so the coordinate that lies on an edge is exactly that edge's value and only
 * the other one is truncated.
 */
#include "layoutcore/render/clip_polygon.h"

#include <algorithm>
#include <cstdint>

// Needs y1 != y2, since a horizontal line would divide by zero; YAtX likewise needs x1 != x2. For
// (0,0)-(10,20) at y = 5 the answer is 0 + 5/20 * 10 = 2.5.
double XAtY(double x1, double y1, double x2, double y2, double y) { return x1 + (y - y1) / (y2 - y1) * (x2 - x1); }
double YAtX(double x1, double y1, double x2, double y2, double x) { return y1 + (x - x1) / (x2 - x1) * (y2 - y1); }

int IsOnNegativeSide(double ax, double ay, double bx, double by, double px, double py) {
  return (by - ay) * (px - ax) + (ax - bx) * (py - ay) < 0 ? 1 : 0;
}

int AppendPoint(TXPointArray& points, POINT point) {
  points.push_back(point);
  return static_cast<int>(points.size()) - 1;
}

namespace {

// Truncation toward zero of a computed coordinate.
LONG Trunc(double v) { return static_cast<LONG>(v); }

// A parameter t = num / den along the segment, den > 0.
struct Param {
  int64_t num = 0, den = 1;
};

// Cross-multiplying keeps the order only because both denominators are positive. Numerators and
// denominators can each exceed 32 bits, so their products need 128.
bool Less(const Param& a, const Param& b) {
  return static_cast<__int128>(a.num) * b.den < static_cast<__int128>(b.num) * a.den;
}

enum Edge { kNone, kLeft, kRight, kTop, kBottom };

// The segment must cross the edge's line and not run parallel to it, or the interpolation divides
// by zero. Both callers pick an edge only after establishing that.
POINT PointOnEdge(Edge edge, POINT a, POINT b, const RECT& r) {
  switch (edge) {
    case kLeft: return POINT{r.left, Trunc(YAtX(a.x, a.y, b.x, b.y, r.left))};
    case kRight: return POINT{r.right, Trunc(YAtX(a.x, a.y, b.x, b.y, r.right))};
    case kTop: return POINT{Trunc(XAtY(a.x, a.y, b.x, b.y, r.top)), r.top};
    case kBottom: return POINT{Trunc(XAtY(a.x, a.y, b.x, b.y, r.bottom)), r.bottom};
    default: return a;
  }
}

}  // namespace

// The region tests of the nine-region method reduce to one entering and
// one leaving parameter per axis; the parameters are compared exactly (as
// fractions), so a segment passing just outside a corner is never taken in
// by rounding, and the crossing points use the same edge formulas.
int ClipSegmentToRect(POINT& first, POINT& second, const RECT& rect) {
  const int64_t dx = int64_t{second.x} - first.x, dy = int64_t{second.y} - first.y;
  Param enter{0, 1}, leave{1, 1};
  Edge enterEdge = kNone, leaveEdge = kNone;
  // p·t <= q for each boundary: -dx·t <= x0 - left, dx·t <= right - x0, ...
  const struct {
    int64_t p, q;
    Edge edge;
  } bounds[4] = {{-dx, int64_t{first.x} - rect.left, kLeft},
                 {dx, int64_t{rect.right} - first.x, kRight},
                 {-dy, int64_t{first.y} - rect.top, kTop},
                 {dy, int64_t{rect.bottom} - first.y, kBottom}};
  for (const auto& b : bounds) {
    // The segment runs parallel to this edge: it is either wholly outside it or not limited by it.
    // A segment of zero length takes this path four times and is kept unchanged when inside.
    if (b.p == 0) {
      if (b.q < 0) return 0;
      continue;
    }
    // A negative p means the segment runs inward across this edge, so t bounds the start;
    // otherwise t bounds the end. Flipping both signs keeps the denominator positive, as Less
    // requires. With (-50,50)-(150,50) and a rectangle from 0 to 100, left gives 50/200 and right
    // 150/200, hence (0,50) and (100,50).
    Param t = b.p < 0 ? Param{-b.q, -b.p} : Param{b.q, b.p};
    if (b.p < 0) {
      // The strict comparison leaves the edge at kNone when t is 0 or less, so a start point
      // already inside is not recomputed.
      if (Less(enter, t)) {
        enter = t;
        enterEdge = b.edge;
      }
    } else if (Less(t, leave)) {
      leave = t;
      leaveEdge = b.edge;
    }
  }
  // Equal parameters are kept: (90,-10)-(110,10) enters and leaves at 1/2, which yields the corner
  // (100,0) twice.
  if (Less(leave, enter)) return 0;
  // Both ends are computed from the original points; using the already replaced first point would
  // derive the second from a truncated line.
  const POINT a = first, b = second;
  if (enterEdge != kNone) first = PointOnEdge(enterEdge, a, b, rect);
  if (leaveEdge != kNone) second = PointOnEdge(leaveEdge, a, b, rect);
  return 1;
}

namespace {

// Walks the closed polygon edge by edge, from the previous point q to p, keeping q when it is
// inside and adding a crossing when the two lie strictly on opposite sides. A point exactly on the
// edge has distance 0: it is kept and yields no extra crossing, which avoids a duplicate.
TXPointArray ClipPass(const TXPointArray& in, Edge edge, const RECT& r) {
  TXPointArray out;
  if (in.empty()) return out;
  out.reserve(in.size() + 4);
  auto distance = [&](POINT p) -> int64_t {
    switch (edge) {
      case kTop: return int64_t{p.y} - r.top;
      case kBottom: return int64_t{r.bottom} - p.y;
      case kLeft: return int64_t{p.x} - r.left;
      default: return int64_t{r.right} - p.x;
    }
  };
  POINT q = in.back();
  for (const POINT& p : in) {
    const int64_t dq = distance(q), dp = distance(p);
    if (dq >= 0) out.push_back(q);
    if ((dq < 0 && dp > 0) || (dq > 0 && dp < 0)) out.push_back(PointOnEdge(edge, q, p, r));
    q = p;
  }
  return out;
}

// Orientation of q relative to the line a-b.
double Side(POINT q, POINT a, POINT b) {
  return (double(q.x) - a.x) * (double(b.y) - a.y) + (double(a.y) - q.y) * (double(b.x) - a.x);
}

// Horizontal and vertical edges are handled first: they keep their fixed coordinate exact, and a
// vertical one has no slope to divide by. The general case equates the two lines, so the slopes
// must differ, as they do for edges that truly cross.
POINT Crossing(POINT v, POINT w, POINT b, POINT p) {
  if (v.y == w.y) return POINT{Trunc(XAtY(b.x, b.y, p.x, p.y, v.y)), v.y};
  if (b.y == p.y) return POINT{Trunc(XAtY(v.x, v.y, w.x, w.y, b.y)), b.y};
  if (v.x == w.x) return POINT{v.x, Trunc(YAtX(b.x, b.y, p.x, p.y, v.x))};
  if (b.x == p.x) return POINT{b.x, Trunc(YAtX(v.x, v.y, w.x, w.y, b.x))};
  const double m1 = (double(w.y) - v.y) / (double(w.x) - v.x);
  const double m2 = (double(p.y) - b.y) / (double(p.x) - b.x);
  const double x = (double(b.y) - v.y + m1 * v.x - m2 * b.x) / (m1 - m2);
  return POINT{Trunc(x), Trunc(v.y + m1 * (x - v.x))};
}

}  // namespace

// Fixes the edge V-W and walks the later edges B-p, looking for one that returns to W or crosses
// V-W. The points in between are cut off as a loop. The bow tie (10,10), (90,90), (90,10), (10,90)
// crosses at X = (50,50): the loop is X, (90,90), (90,10), and (10,10), X, (10,90) remains.
void SplitSelfIntersections(TXPolygonList& list) {
  if (list.empty() || list.back().size() < 4) return;
  TXPointArray P = std::move(list.back());
  list.pop_back();
  TXPointArray R;
  for (size_t c = 1; c <= P.size(); ++c) {
    R.push_back(P[c - 1]);
    for (bool again = true; again;) {
      again = false;
      const size_t n = P.size();
      if (n <= c + 1) break;
      const POINT V = P[c - 1], W = P[c];
      POINT B = P[c + 1];
      double s = Side(B, V, W);
      std::vector<size_t> later;
      for (size_t k = c + 2; k < n; ++k) later.push_back(k);
      // Index 0 stands for the closing edge back to the start. For c == 1 that edge ends at V
      // itself, so it is left out.
      if (c != 1) later.push_back(0);
      for (size_t k : later) {
        const POINT p = P[k];
        const double K = Side(p, V, W);
        const size_t end = k == 0 ? n : k;
        if (K == 0 && p.x == W.x && p.y == W.y) {
          // P[c] .. P[k-1] form a loop back to W.
          list.emplace_back(P.begin() + static_cast<std::ptrdiff_t>(c), P.begin() + static_cast<std::ptrdiff_t>(end));
          P.erase(P.begin() + static_cast<std::ptrdiff_t>(c), P.begin() + static_cast<std::ptrdiff_t>(end));
          again = true;
          break;
        }
        // Both tests must hold: B and p on opposite sides of V-W, and V and W on opposite sides of
        // B-p. A side of 0, a mere touch, does not count as a crossing.
        if (s * K < -0.01 && Side(V, B, p) * Side(W, B, p) < -0.01) {
          const POINT X = Crossing(V, W, B, p);
          TXPointArray loop;
          loop.reserve(end - c + 1);
          loop.push_back(X);
          loop.insert(loop.end(), P.begin() + static_cast<std::ptrdiff_t>(c),
                      P.begin() + static_cast<std::ptrdiff_t>(end));
          list.push_back(std::move(loop));
          P.erase(P.begin() + static_cast<std::ptrdiff_t>(c), P.begin() + static_cast<std::ptrdiff_t>(end));
          P.insert(P.begin() + static_cast<std::ptrdiff_t>(c), X);
          // P has changed, so n and the later indexes are stale. The scan restarts with the same V
          // and the shortened edge V-X, which another edge may still cross. Each cut leaves P at
          // least one point shorter, so the repeats end.
          again = true;
          break;
        }
        s = K;
        B = p;
      }
    }
  }
  P.clear();
  // R is appended only after this call, which works on the list's last polygon; appended earlier,
  // R would be taken up again.
  SplitSelfIntersections(list);
  list.push_back(std::move(R));
}

// Triangles use a cross product, other sizes the sum of trapezoids under the edges; the sign
// agrees between them. The square (0,0), (10,0), (10,10), (0,10) sums to 200 and is reversed,
// while its mirror order sums to -200 and stays.
TXPointArray OrientPolygon(TXPointArray polygon) {
  const size_t n = polygon.size();
  __int128 area = 0;
  if (n == 3) {
    const POINT &p0 = polygon[0], &p1 = polygon[1], &p2 = polygon[2];
    area = static_cast<__int128>(int64_t{p2.y} - p1.y) * (int64_t{p1.x} - p0.x) +
           static_cast<__int128>(int64_t{p0.y} - p1.y) * (int64_t{p2.x} - p1.x);
  } else if (n > 0) {
    POINT q = polygon.back();
    for (const POINT& r : polygon) {
      area += static_cast<__int128>(int64_t{q.y} + r.y) * (int64_t{q.x} - r.x);
      q = r;
    }
  }
  if (area >= 1) std::reverse(polygon.begin(), polygon.end());
  return polygon;
}

int ClipPolygonToRect(const RECT& rect, const TXPointArray& polygon, TXPolygonList& out, int noSplit, int orient) {
  // Working on a copy lets the polygon be an element of the output list, which is cleared further
  // down.
  TXPointArray points = polygon;
  for (Edge e : {kTop, kBottom, kLeft, kRight}) points = ClipPass(points, e, rect);
  if (points.size() < 3) return 0;
  out.clear();
  out.push_back(std::move(points));
  if (!noSplit) SplitSelfIntersections(out);
  if (orient == 1)
    for (TXPointArray& p : out) p = OrientPolygon(std::move(p));
  return 1;
}
