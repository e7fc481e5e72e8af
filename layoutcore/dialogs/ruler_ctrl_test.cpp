// The ruler's geometry in both orientations, read from the calls it makes
// on a recording surface while it paints.
#include "layoutcore/dialogs/ruler_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "widgetkit/draw/chart_surface.h"
#include "win32/gdi/surface.h"

namespace {

// A ruler whose contents are what the test asks for.
class ScriptedRuler : public TXRulerCtrl {
 public:
  std::function<void(TXRulerCtrl&)> contents;
  void PaintContents() override {
    if (contents) contents(*this);
  }
};

// The drawing calls only (not the settings), in order.
std::vector<std::string> Drawn(const TXRecordingSurface& rec) {
  std::vector<std::string> out;
  for (const std::string& c : rec.CallTexts())
    if (c.rfind("ChartLine(", 0) == 0 || c.rfind("ChartRectangle(", 0) == 0 || c.rfind("ChartPolygon(", 0) == 0)
      out.push_back(c);
  return out;
}

TEST(RulerCtrlTest, CellsLinesAndMarkersLieAlongTheRulersOrientation) {
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  struct Case {
    int vertical;
    std::vector<std::string> calls;
  } cases[] = {
      // A cell from 100 to 400 at ruler position 2 (20 across) on a strip 300 thick.
      {1,
       {"ChartRectangle(20,100,300,400,0,1)", "ChartLine(20,100,300,100)", "ChartLine(20,100,300,100)",
        "ChartLine(20,100,20,400)", "ChartPolygon(1,0,1,21,101,21,109,25,105)", "ChartLine(0,50,300,50)",
        "ChartRectangle(0,0,300,30,0,1)"}},
      {0,
       {"ChartRectangle(100,20,400,300,0,1)", "ChartLine(100,20,100,300)", "ChartLine(100,20,100,300)",
        "ChartLine(100,20,400,20)", "ChartPolygon(1,0,1,101,21,109,21,105,25)", "ChartLine(50,0,50,300)",
        "ChartRectangle(0,0,30,300,0,1)"}},
  };
  for (const Case& c : cases) {
    ScriptedRuler ruler;
    ASSERT_TRUE(ruler.Init(sales.controller, c.vertical, 300).Succeeded());
    EXPECT_EQ(ruler.GetMarkerExtent(), 90);
    ruler.contents = [](TXRulerCtrl& r) {
      r.DrawCell(100, 400, 2, 1);
      r.DrawFullLine(50);
      r.FillBackground(0, 30);
    };
    TXRecordingSurface rec;
    TXChartSurface surface(&rec);
    ruler.Paint(&surface, RECT{0, 0, 1000, 1000});
    EXPECT_EQ(Drawn(rec), c.calls) << c.vertical;
    // Outside a paint nothing is drawn; a rectangle cut to nothing paints nothing.
    rec.Clear();
    ruler.DrawCell(100, 400, 2, 0);
    ruler.Paint(&surface, c.vertical ? RECT{300, 0, 500, 10} : RECT{0, 300, 10, 500});
    EXPECT_TRUE(rec.Calls().empty()) << c.vertical;
  }
  ScriptedRuler ruler;
  EXPECT_TRUE(ruler.Init(nullptr, 1, 300).Failed());
}

// A horizontal ruler 200 thick painted into a rectangle 300 high paints
// only the top 200: its drawing is clipped to the strip.
TEST(RulerCtrlTest, PaintingStaysInsideTheStrip) {
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  struct Case {
    int vertical;
    const char* clip;
  } cases[] = {{0, "ChartIntersectClip(0,0,400,200)"}, {1, "ChartIntersectClip(0,0,200,300)"}};
  for (const Case& c : cases) {
    ScriptedRuler ruler;
    ASSERT_TRUE(ruler.Init(sales.controller, c.vertical, 200).Succeeded());
    ruler.contents = [](TXRulerCtrl& r) { r.FillBackground(0, 100); };
    TXRecordingSurface rec;
    TXChartSurface surface(&rec);
    ruler.Paint(&surface, c.vertical ? RECT{0, 0, 400, 300} : RECT{0, 0, 400, 300});
    const std::vector<std::string> calls = rec.CallTexts();
    auto clip = std::find(calls.begin(), calls.end(), c.clip);
    auto fill = std::find_if(calls.begin(), calls.end(),
                             [](const std::string& t) { return t.rfind("ChartRectangle(", 0) == 0; });
    EXPECT_NE(clip, calls.end()) << c.vertical;
    EXPECT_LT(clip, fill) << c.vertical;
  }
}

TEST(RulerCtrlTest, TheHighlightedBandIsFilledDarker) {
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  ScriptedRuler ruler;
  ASSERT_TRUE(ruler.Init(sales.controller, 0, 300).Succeeded());
  ruler.contents = [](TXRulerCtrl& r) {
    r.FillBand(0, 10, 999);  // the highlight's initial position
    r.FillBand(0, 10, 4);
    r.SetHighlight(4);
    r.FillBand(0, 10, 4);
  };
  TXRecordingSurface rec;
  TXChartSurface surface(&rec);
  ruler.Paint(&surface, RECT{0, 0, 100, 100});
  std::vector<std::string> fills;
  for (const std::string& c : rec.CallTexts())
    if (c.rfind("ChartFillForeColor(", 0) == 0) fills.push_back(c);
  EXPECT_EQ(fills, (std::vector<std::string>{"ChartFillForeColor(16384,16384,16384)",
                                             "ChartFillForeColor(32768,32768,32768)",
                                             "ChartFillForeColor(16384,16384,16384)"}));
}

}  // namespace
