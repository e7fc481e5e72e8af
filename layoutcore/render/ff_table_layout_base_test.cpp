// Grid snapping of the free-form layouts.
#include <gtest/gtest.h>

#include "layoutcore/document/report.h"
#include "layoutcore/render/ff_table_layout_base.h"

namespace {

TEST(SnapToGrid, RoundsToTheNearestGridPointFromTheAreaOrigin) {
  struct Case {
    int snap;
    int32_t width, height;
    POINT proposed;
    int answer;
    POINT snapped;
  } cases[] = {
      {1, 270, 270, {1000 + 400, 50 + 410}, 1, {1000 + 270, 50 + 540}},  // remainders 130 and 140
      {1, 270, 270, {1000 + 135, 50 + 136}, 1, {1000, 50 + 270}},        // exactly half stays down
      {1, 270, 0, {1000 + 400, 77}, 1, {1000 + 270, 77}},                // no grid along y
      {1, 270, 270, {1000 - 400, 50 - 410}, 1, {1000 - 270, 50 - 540}},  // left of and above the origin
      {0, 270, 270, {1400, 460}, 0, {-1, -1}},                           // snapping off: untouched
  };
  for (const Case& c : cases) {
    _TXReport report;
    report.SetSnapToGrid(c.snap);
    report.SetGridWidth(c.width);
    report.SetGridHeight(c.height);
    TXFFTableLayoutBase layout(&report);
    POINT out{-1, -1};
    EXPECT_EQ(layout.SnapToGrid(nullptr, RECT{1000, 50, 9000, 9000}, c.proposed, &out), c.answer);
    EXPECT_EQ(out, c.snapped) << c.proposed.x << "," << c.proposed.y;
  }
}

}  // namespace
