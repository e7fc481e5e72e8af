// Chart geometry: angles, angle differences, handle moves and the legend grid.
#include <gtest/gtest.h>

#include "layoutcore/charts/graph_geometry.h"

namespace {

TEST(ChartGeometry, AnglesAndTheirDifferences) {
  struct Case {
    long x, y;
    double angle;
  };
  for (const Case& c : {Case{-1, 0, 180.0}, Case{1, 0, 0.0}, Case{1, -1, 45.0}, Case{1, 1, 315.0}}) {
    EXPECT_NEAR(TXVectorAngle(c.x, c.y), c.angle, 1e-3) << c.x << "," << c.y;  // the factor is not exactly 180/pi
  }
  EXPECT_NEAR(TXVectorAngle(0, 1000), 270.057, 1e-3);  // x = 0 counts as 1
  EXPECT_DOUBLE_EQ(TXAngleDelta(350, 10), -20);
  EXPECT_DOUBLE_EQ(TXAngleDelta(10, 350), 20);
  // An arc from 300 degrees over 120: its end is 60 degrees past three o'clock.
  EXPECT_DOUBLE_EQ(TXAngleDelta(60, 300), 120);
}

TEST(ChartGeometry, HandlesMoveTheirSideOrCornerAndNormalise) {
  const RECT r{0, 0, 100, 50};
  struct Case {
    int handle;
    POINT delta;
    RECT out;
  };
  const Case cases[] = {
      {0, {10, 5}, {10, 5, 100, 50}},     {1, {10, 5}, {0, 5, 100, 50}},    {2, {10, 5}, {0, 5, 110, 50}},
      {3, {10, 5}, {0, 0, 110, 50}},      {4, {10, 5}, {0, 0, 110, 55}},    {5, {10, 5}, {0, 0, 100, 55}},
      {6, {10, 5}, {10, 0, 100, 55}},     {7, {10, 5}, {10, 0, 100, 50}},   {-1, {10, 5}, {10, 5, 110, 55}},
      {0, {150, 80}, {100, 50, 150, 80}},  // crossing the opposite corner
      {8, {10, 5}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    RECT out;
    TXMoveRectSide(r, c.handle, c.delta, out);
    EXPECT_EQ(out, c.out) << c.handle;
  }
}

TEST(ChartGeometry, TheLegendGridNeverGoesNegative) {
  int rows = 0, columns = 0;
  // A legend at the right grows to the left: room for 5 rows of 3 columns,
  // 30 entries: 15 of them are laid out, on a positive grid.
  EXPECT_EQ(TXArrangeGrid(SIZE{100, 40}, 30, -300, 200, rows, columns), 1);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(columns, 3);
  // Few entries in a wide row at the bottom: one row, as many columns as entries.
  EXPECT_EQ(TXArrangeGrid(SIZE{100, 40}, 4, 1000, -400, rows, columns), 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 4);
  // Both free sizes positive: a square-ish grid.
  (void)TXArrangeGrid(SIZE{10, 10}, 9, 1000, 1000, rows, columns);
  EXPECT_EQ(rows * columns, 9);
  // No room at all still gives one cell.
  EXPECT_EQ(TXArrangeGrid(SIZE{100, 40}, 3, 10, -10, rows, columns), 0);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
}

}  // namespace
