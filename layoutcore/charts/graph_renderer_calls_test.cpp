// A bar chart of two values, 3 and 37, drawn call by call: its value axis
// runs 0..40 in steps of 10, and every position below is worked out by
// hand from the recording surface's fixed text metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"

namespace {

class TwoBarsTest : public TXChartFixture {
 protected:
  TwoBarsTest() : TXChartFixture(981000) {}
  txfixture::Rows SampleRows() override {
    auto row = [](const char* product, double revenue) {
      return std::vector<TXTypedValue>{TXTypedValue::FromString("North"), TXTypedValue::FromString("Norway"),
                                       TXTypedValue::FromString(product), TXTypedValue::FromString("Q1"),
                                       TXTypedValue::FromDouble(revenue), TXTypedValue::FromDouble(1)};
    };
    return {row("Chairs", 3), row("Lamps", 37)};
  }
};

TEST_F(TwoBarsTest, ThreeAndThirtySevenStandOnAnAxisOfFortyInTens) {
  Build({2, 4}, 0, "Two");
  chart->ShowLegend(0);
  chart->ShowTitle(0);
  Recompute();
  TXRecordingSurface metrics;
  TXChartSurface measure(&metrics);
  measure.SetFont("Arial", 8, 0);
  const LONG h = measure.GetLineHeight();
  auto width = [&](const char* t) { return static_cast<LONG>(measure.GetTextWidth(t)); };
  // Margins: the widest value label "40" and 100; the category names
  // halved; labels h high plus 100.
  const LONG wc = std::max(width("Chairs"), width("Lamps"));
  const LONG a = std::max(width("40") + 100, wc / 2), d = std::max(LONG{0}, wc / 2);
  const LONG e = h + 100, t = std::max(e / 2, LONG{50});
  const LONG plotW = 3800 - std::max(d, LONG{50}) - a - 40, plotH = 3800 - std::max(e, 100 + h + 100) - t - 40;
  const LONG left = a + 20, top = t + 20, bottom = top + plotH;
  const LONG cw = plotW / 2;                                // two categories
  const LONG b = cw / 2, first = cw / 4;                    // gap 100: half a category, centred
  const LONG h3 = 3 * plotH / 40, h37 = 37 * plotH / 40;    // of 40 over the plot's height
  // The plot area's frame stands at (100, 100).
  auto rect = [](LONG l, LONG tp, LONG r, LONG bt) {
    return "ChartRectangle(" + std::to_string(l + 100) + "," + std::to_string(tp + 100) + "," + std::to_string(r + 100) +
           "," + std::to_string(bt + 100) + ",0,1)";
  };
  std::vector<std::string> bars, ticks;
  for (const TXGdiCall& c : Draw()) {
    if (c.name == "ChartRectangle" && c.args[1] > 100) bars.push_back(c.ToString());
    if (c.name == "ChartTextBox") ticks.push_back(c.text);
  }
  EXPECT_EQ(bars, (std::vector<std::string>{rect(left + first, bottom - h3, left + first + b, bottom),
                                            rect(left + cw + first, bottom - h37, left + cw + first + b, bottom)}));
  EXPECT_EQ(ticks, (std::vector<std::string>{"0", "10", "20", "30", "40"}));
}

}  // namespace
