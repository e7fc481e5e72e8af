// Axis scales: automatic ranges and units, the guards of bad units and
// ranges, positions along the axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layoutcore/charts/axis_scale.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_serie.h"

namespace {

// A renderer without an engine whose data range is given: an axis with no
// groups asks the default range.
class RangeRenderer : public TXGraphRenderer {
 public:
  // The null engine also makes the category scale see a count of 0.
  RangeRenderer(double lo, double hi) : TXGraphRenderer(nullptr), m_lo(lo), m_hi(hi) {}
  int GetKind() const override { return 0; }
  void GetDefaultRange(double& minimum, double& maximum) override {
    minimum = m_lo;
    maximum = m_hi;
  }

 private:
  double m_lo, m_hi;
};

// NaN marks an automatic setting because no manual number in the tables can be mistaken for it; it
// has to be tested with isnan, since NaN compares unequal to itself.
constexpr double kAuto = std::numeric_limits<double>::quiet_NaN();

// One row of a range table: the data range handed to the renderer, the axis settings, and the
// values expected after Compute.
struct ScaleCase {
  const char* what;
  double dataMin, dataMax;
  double min, max, unit;  // kAuto: automatic
  double wantMin, wantMax, wantStep;
  int wantIntervals;
};

// Each setter takes the automatic flag first and then the value; 0 stands in for NaN so that the
// axis does not receive it.
void SetAxis(TXGraphAxisFormat& axis, const ScaleCase& c) {
  axis.SetMinimum(std::isnan(c.min), std::isnan(c.min) ? 0 : c.min);
  axis.SetMaximum(std::isnan(c.max), std::isnan(c.max) ? 0 : c.max);
  axis.SetMajorUnit(std::isnan(c.unit), std::isnan(c.unit) ? 0 : c.unit);
}

// Each row runs Compute alone, as the expected values do not depend on a length. In the first row
// 37 rounds to 40, the minimum falls to 0 because the spread is wide, and the range of 40 gives a
// step of 10 and four intervals.
TEST(AxisScale, LinearRangesAndUnits) {
  const ScaleCase cases[] = {
      {"spread above 20 % starts at 0", 3, 37, kAuto, kAuto, kAuto, 0, 40, 10, 4},
      {"narrow positive range keeps its minimum", 95, 100, kAuto, kAuto, kAuto, 95, 100, 1, 5},
      {"negative to zero", -37, 0, kAuto, kAuto, kAuto, -40, 0, 10, 4},
      {"range equal to its power of ten", 0, 100, kAuto, kAuto, kAuto, 0, 100, 10, 10},
      {"no data widens to -10..10", 0, 0, kAuto, kAuto, kAuto, -10, 10, 10, 2},
      {"all negative", -250, -30, kAuto, kAuto, kAuto, -300, 0, 100, 3},
      {"1e-3 to 1e12", 1e-3, 1e12, kAuto, kAuto, kAuto, 0, 1e12, 1e11, 10},
      {"manual unit 0 counts as automatic", 3, 37, kAuto, kAuto, 0, 0, 40, 10, 4},
      {"negative manual unit counts as automatic", 3, 37, kAuto, kAuto, -5, 0, 40, 10, 4},
      {"tiny manual unit: count bounded", 0, 1000, kAuto, kAuto, 0.5, 0, 1000, 0.5, 1000},
      {"manual unit rounds the data range out", 3, 37, kAuto, kAuto, 15, 0, 45, 15, 3},
      {"everything manual", 3, 37, 10, 50, 10, 10, 50, 10, 4},
      {"manual maximum below minimum reads the data", 3, 37, 50, 10, kAuto, 0, 40, 10, 4},
      {"manual equal ends widen", 3, 37, 5, 5, 5, -5, 15, 5, 4},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new axis for each row keeps one row's settings out of the next. The scale holds plain
    // pointers to the axis and the renderer, so both are declared before it and outlive it.
    TXGraphAxisFormat axis;
    SetAxis(axis, c);
    RangeRenderer renderer(c.dataMin, c.dataMax);
    TXLinearAxisScale scale(&axis, &renderer);
    scale.Compute();
    EXPECT_DOUBLE_EQ(scale.GetMin(), c.wantMin);
    EXPECT_DOUBLE_EQ(scale.GetMax(), c.wantMax);
    EXPECT_DOUBLE_EQ(scale.GetStep(), c.wantStep);
    EXPECT_EQ(scale.GetIntervalCount(), c.wantIntervals);
    EXPECT_EQ(scale.GetKind(), 2);
  }
}

// The row whose ends meet has a manual minimum of 100 and a data maximum of 50 that rounds up to
// 100; the maximum then moves to 1000. In the last row fifteen decades at one decade per tick give
// fifteen intervals.
TEST(AxisScale, LogRangesAndUnits) {
  const ScaleCase cases[] = {
      {"automatic unit: one interval", 3, 250, kAuto, kAuto, kAuto, 1, 1000, 1000, 1},
      {"manual unit 50 becomes 10", 3, 250, kAuto, kAuto, 50, 1, 1000, 10, 3},
      {"manual unit below 10 becomes 10", 3, 250, kAuto, kAuto, 2, 1, 1000, 10, 3},
      {"manual unit 0 counts as automatic", 3, 250, kAuto, kAuto, 0, 1, 1000, 1000, 1},
      {"non-positive data", -5, -1, kAuto, kAuto, kAuto, 1, 100, 100, 1},
      {"rounded ends meet: one decade", 3, 50, 100, kAuto, kAuto, 100, 1000, 10, 1},
      {"1e-3 to 1e12 by decades", 1e-3, 1e12, kAuto, kAuto, 10, 1e-3, 1e12, 10, 15},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TXGraphAxisFormat axis;
    SetAxis(axis, c);
    axis.SetScaleType(1);
    RangeRenderer renderer(c.dataMin, c.dataMax);
    TXLogAxisScale scale(&axis, &renderer);
    scale.Compute();
    EXPECT_DOUBLE_EQ(scale.GetMin(), c.wantMin);
    EXPECT_DOUBLE_EQ(scale.GetMax(), c.wantMax);
    EXPECT_DOUBLE_EQ(scale.GetStep(), c.wantStep);
    EXPECT_EQ(scale.GetIntervalCount(), c.wantIntervals);
    scale.SetLength(3000);
    // The loop includes the interval count itself, because n intervals have n + 1 ticks.
    for (int i = 0; i <= scale.GetIntervalCount(); ++i) EXPECT_TRUE(std::isfinite(scale.TickValue(i)));
  }
}

// Data from 3 to 37 gives a linear axis of 0 to 40, so 4000 units make 100 per unit of value: 37
// lies at 3700 and tick 4, value 40, at 4000.
TEST(AxisScale, Positions) {
  TXGraphAxisFormat axis;
  RangeRenderer renderer(3, 37);
  TXLinearAxisScale linear(&axis, &renderer);
  linear.Compute();
  linear.SetLength(4000);
  int32_t pos = -1;
  ASSERT_TRUE(linear.ValueToPos(37, pos).Succeeded());
  EXPECT_EQ(pos, 3700);
  EXPECT_EQ(linear.TickPos(4), 4000);
  EXPECT_DOUBLE_EQ(linear.TickValue(3), 30);
  EXPECT_TRUE(linear.ValueToPos(std::numeric_limits<double>::quiet_NaN(), pos).Failed());
  // A huge but finite value is clamped and succeeds, unlike the NaN before it.
  ASSERT_TRUE(linear.ValueToPos(1e300, pos).Succeeded());
  EXPECT_EQ(pos, 1 << 30);

  TXLogAxisScale log(&axis, &renderer);  // 3..37: 1..100
  log.Compute();
  log.SetLength(2000);
  // Two decades share 2000 units, so 10 lies one decade, or 1000 units, from the origin.
  ASSERT_TRUE(log.ValueToPos(10, pos).Succeeded());
  EXPECT_EQ(pos, 1000);
  ASSERT_TRUE(log.ValueToPos(-1, pos).Succeeded());
  EXPECT_EQ(pos, 0);

  // Without an engine there are no categories: one interval.
  TXCategoryAxisScale categories(&axis, &renderer);
  categories.Compute();
  EXPECT_EQ(categories.GetIntervalCount(), 1);
  categories.SetLength(1000);
  // The only entry covers the full 1000 units, and its centre at 0.5 lies at 500.
  ASSERT_TRUE(categories.ValueToPos(0.5, pos).Succeeded());
  EXPECT_EQ(pos, 500);
}

// Covers truncation toward zero on both sides, clamping on both sides and the refusal of values
// that are not finite. 2147483648 is one above the largest int32_t, so it would not fit without
// the clamp.
TEST(AxisScale, CheckedConversion) {
  const struct {
    double in;
    bool ok;
    int32_t out;
  } cases[] = {
      {1.9, true, 1},
      {-1.9, true, -1},
      {2147483648.0, true, 1 << 30},
      {-1e20, true, -(1 << 30)},
      {std::numeric_limits<double>::infinity(), false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const auto& c : cases) {
    int32_t out = 0;
    EXPECT_EQ(TXChartToInt(c.in, out), c.ok) << c.in;
    // The output is compared only on success, since a refused value leaves it unwritten.
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

}  // namespace
