// Segment and polygon clipping: the edge cases as a table, the figure-eight
// split, orientation, and a property test on random polygons.
#include "layoutcore/render/clip_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

const RECT kRect{0, 0, 100, 100};

TEST(ClipSegmentTest, Cases) {
  const struct {
    const char* name;
    POINT a, b;
    RECT rect;
    int kept;
    POINT wantA, wantB;
  } cases[] = {
      {"on the top edge", {10, 0}, {90, 0}, kRect, 1, {10, 0}, {90, 0}},
      {"inside", {10, 10}, {90, 80}, kRect, 1, {10, 10}, {90, 80}},
      {"inside to outside", {50, 50}, {150, 50}, kRect, 1, {50, 50}, {100, 50}},
      {"outside to inside", {50, -50}, {50, 50}, kRect, 1, {50, 0}, {50, 50}},
      {"through", {-50, 50}, {150, 50}, kRect, 1, {0, 50}, {100, 50}},
      {"through two edges", {-10, 50}, {50, 110}, kRect, 1, {0, 60}, {40, 100}},
      {"outside near a corner", {90, -20}, {120, 10}, kRect, 0, {90, -20}, {120, 10}},
      {"touching a corner", {90, -10}, {110, 10}, kRect, 1, {100, 0}, {100, 0}},
      {"wholly left", {-30, 10}, {-5, 90}, kRect, 0, {-30, 10}, {-5, 90}},
      {"a point outside", {200, 200}, {200, 200}, kRect, 0, {200, 200}, {200, 200}},
      // -1 + 10/40 · (-1) = -1.25: truncated toward zero, not down.
      {"truncation toward zero", {-20, -1}, {20, -2}, RECT{-10, -10, 10, 10}, 1, {-10, -1}, {10, -1}},
  };
  for (const auto& c : cases) {
    POINT a = c.a, b = c.b;
    EXPECT_EQ(ClipSegmentToRect(a, b, c.rect), c.kept) << c.name;
    EXPECT_EQ(a.x, c.wantA.x) << c.name;
    EXPECT_EQ(a.y, c.wantA.y) << c.name;
    EXPECT_EQ(b.x, c.wantB.x) << c.name;
    EXPECT_EQ(b.y, c.wantB.y) << c.name;
  }
}

TEST(ClipPolygonTest, TriangleInsideComesOutUnchanged) {
  const TXPointArray triangle{{10, 10}, {80, 20}, {30, 70}};
  TXPolygonList out;
  ASSERT_EQ(ClipPolygonToRect(kRect, triangle, out, 0, 0), 1);
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 3u);
  // The same cycle, whatever its starting point.
  auto it = std::find_if(out[0].begin(), out[0].end(), [](POINT p) { return p.x == 10 && p.y == 10; });
  ASSERT_NE(it, out[0].end());
  std::rotate(out[0].begin(), it, out[0].end());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[0][i].x, triangle[i].x);
    EXPECT_EQ(out[0][i].y, triangle[i].y);
  }
}

TEST(ClipPolygonTest, OutsideLeavesTheListAlone) {
  TXPolygonList out{TXPointArray{{1, 1}, {2, 2}, {3, 1}}};
  EXPECT_EQ(ClipPolygonToRect(kRect, TXPointArray{{200, 200}, {300, 200}, {250, 300}}, out, 0, 0), 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 3u);
}

TEST(ClipPolygonTest, FigureEightSplitsIntoTwoLoops) {
  // A bow tie crossing itself at (50, 50).
  const TXPointArray eight{{10, 10}, {90, 90}, {90, 10}, {10, 90}};
  TXPolygonList list{eight};
  SplitSelfIntersections(list);
  ASSERT_EQ(list.size(), 2u);
  for (const TXPointArray& loop : list) {
    EXPECT_EQ(loop.size(), 3u);
    EXPECT_TRUE(std::any_of(loop.begin(), loop.end(), [](POINT p) { return p.x == 50 && p.y == 50; }));
  }
  // Through the clipper with the split on.
  TXPolygonList out;
  ASSERT_EQ(ClipPolygonToRect(kRect, eight, out, 0, 0), 1);
  EXPECT_EQ(out.size(), 2u);
  ASSERT_EQ(ClipPolygonToRect(kRect, eight, out, 1, 0), 1);
  EXPECT_EQ(out.size(), 1u);
}

TEST(OrientPolygonTest, AreaDecides) {
  // Doubled signed area 0 (a degenerate line): order kept.
  const TXPointArray flat{{0, 0}, {10, 0}, {20, 0}, {5, 0}};
  EXPECT_EQ(OrientPolygon(flat)[1].x, 10);
  // Area 1 (for three points: (y2 - y1)(x1 - x0) + (y0 - y1)(x2 - x1)).
  const TXPointArray one{{0, 0}, {1, 0}, {1, 1}};
  const TXPointArray reversed = OrientPolygon(one);
  EXPECT_EQ(reversed[0].x, 1);
  EXPECT_EQ(reversed[0].y, 1);
  EXPECT_EQ(reversed[2].x, 0);
  // Both orientations of a square come out the same way.
  const TXPointArray cw{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TXPointArray ccw(cw.rbegin(), cw.rend());
  const TXPointArray a = OrientPolygon(cw), b = OrientPolygon(ccw);
  auto area = [](const TXPointArray& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const POINT q = p[(i + p.size() - 1) % p.size()], r = p[i];
      s += double(q.y + r.y) * (q.x - r.x);
    }
    return s;
  };
  EXPECT_LT(area(a), 1);
  EXPECT_LT(area(b), 1);
}

double Area(const TXPointArray& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const POINT q = p[(i + p.size() - 1) % p.size()], r = p[i];
    s += (double(q.x) * r.y - double(r.x) * q.y);
  }
  return std::fabs(s) / 2;
}

double Perimeter(const TXPointArray& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const POINT q = p[(i + p.size() - 1) % p.size()], r = p[i];
    s += std::hypot(double(q.x) - r.x, double(q.y) - r.y);
  }
  return s;
}

// Random star-shaped (simple) polygons around random centres: every output
// point lies in the rectangle and the clipped area is never larger than the
// polygon's (up to the truncation of crossing points, under a unit per
// unit of perimeter).
TEST(ClipPolygonTest, RandomPolygonsStayInsideAndShrink) {
  std::mt19937 rng(12345);
  const RECT rect{-500, -300, 700, 900};
  for (int iter = 0; iter < 2000; ++iter) {
    std::uniform_int_distribution<int> centre(-1500, 1500), count(3, 12);
    std::uniform_real_distribution<double> radius(10, 1500), jitter(-0.3, 0.3);
    const int n = count(rng);
    // Angles about evenly spaced: no gap reaches half a turn, so the
    // polygon is simple.
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i) angles[i] = (i + jitter(rng)) * 6.283185307 / n;
    const int cx = centre(rng), cy = centre(rng);
    TXPointArray poly;
    for (double a : angles) {
      const double r = radius(rng);
      poly.push_back(POINT{cx + static_cast<LONG>(r * std::cos(a)), cy + static_cast<LONG>(r * std::sin(a))});
    }
    for (int noSplit : {0, 1}) {
      TXPolygonList out;
      if (!ClipPolygonToRect(rect, poly, out, noSplit, 1)) continue;
      double clipped = 0, perimeter = 0;
      for (const TXPointArray& loop : out) {
        for (POINT p : loop) {
          ASSERT_GE(p.x, rect.left) << iter;
          ASSERT_LE(p.x, rect.right) << iter;
          ASSERT_GE(p.y, rect.top) << iter;
          ASSERT_LE(p.y, rect.bottom) << iter;
        }
        clipped += Area(loop);
        perimeter += Perimeter(loop);
      }
      EXPECT_LE(clipped, Area(poly) + perimeter + 1) << iter;
    }
  }
}

}  // namespace
