// The renderers of line groups, area groups, XY lines and pies over the
// sample data: points at category centres or at their x values, joins,
// drop lines and data labels; sectors, rims and slice labels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_renderer_pie.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graphic_scene.h"
#include "tx/drill_interfaces.h"

namespace {

class ChartKindsTest : public TXChartFixture {
 protected:
  ChartKindsTest() : TXChartFixture(976000) {}
  // The calls named `name` as texts, the wall (the first polygon) left out.
  std::vector<std::string> Texts(const std::string& name) {
    std::vector<std::string> out;
    for (const TXGdiCall& c : Draw(name)) out.push_back(c.ToString());
    if (name == "ChartPolygon" && !out.empty()) out.erase(out.begin());
    return out;
  }
  static std::string Diamond(int x, int y) {
    return "ChartPolygon(1,0,1," + std::to_string(x) + "," + std::to_string(y - 50) + "," + std::to_string(x + 50) +
           "," + std::to_string(y) + "," + std::to_string(x) + "," + std::to_string(y + 50) + "," +
           std::to_string(x - 50) + "," + std::to_string(y) + ")";
  }
};

// A line group of the bar kind: the three products at their category
// centres (plot 670..3625, categories 985 wide; 32200, 54400, 67200 of
// 70000 over 3240), joined in order, each with its value label and a drop
// line to the axis; as an area group the same tops close on the axis.
TEST_F(ChartKindsTest, LineAndAreaGroupsStandOnTheCategoryCentres) {
  Build({2, 4}, 0, "Revenue by Product");
  TXGraphGroup* group = chart->GetGroup(0);
  group->SetType(2);
  chart->GetSerie(0)->SetMarker(0, TXGraphMarker());  // automatic (the bar type shows none)
  group->SetDropLinesVisible(1);
  group->SetDataLabelType(1);
  Recompute();
  const std::vector<std::string> lines = Texts("ChartLine");
  auto has = [&](const std::string& call) { return std::find(lines.begin(), lines.end(), call) != lines.end(); };
  EXPECT_TRUE(has("ChartLine(1162,2010,2147,983)"));
  EXPECT_TRUE(has("ChartLine(2147,983,3132,390)"));
  EXPECT_FALSE(has("ChartLine(1162,2010,3132,390)"));
  for (const char* drop : {"ChartLine(1162,2010,1162,3500)", "ChartLine(2147,983,2147,3500)",
                           "ChartLine(3132,390,3132,3500)"})
    EXPECT_TRUE(has(drop)) << drop;
  const std::vector<std::string> markers = Texts("ChartPolygon");
  ASSERT_EQ(markers.size(), 4u);  // three points and the legend key's marker
  EXPECT_EQ(markers[0], Diamond(1162, 2010));
  EXPECT_EQ(markers[2], Diamond(3132, 390));
  std::vector<std::string> labels;
  for (const TXGdiCall& c : Draw("ChartTextBox"))
    if (c.text == "32200" || c.text == "67200") labels.push_back(c.ToString());
  EXPECT_EQ(labels, (std::vector<std::string>{"ChartTextBox(937,1920,1387,2100,0,0,0,\"32200\")",
                                              "ChartTextBox(2907,300,3357,480,0,0,0,\"67200\")"}));

  group->SetType(0);
  group->SetDataLabelType(0);
  Recompute();
  EXPECT_EQ(Texts("ChartPolygon"),
            (std::vector<std::string>{"ChartPolygon(1,0,1,3132,390,3132,3500,2147,3500,1162,3500,1162,2010,2147,983)"}));
}

// XY lines: Revenue against Units, a row per Units value (48 .. 282, in
// row order). The x axis is a value axis 0..300 in three steps over the
// plot's 3075, y 0..30000 over 3340: (48, 19200) at (1162, 1463), (282,
// 14100) at (3560, 2031). As the line type's format leaves them, the points
// stand alone; given a line, they are joined in row order.
TEST_F(ChartKindsTest, XYLinesPlaceEachRowAtItsValues) {
  Build({4, 5}, 2, "Revenue against Units");
  std::vector<std::string> markers = Texts("ChartPolygon");
  ASSERT_EQ(markers.size(), 13u);  // twelve rows and the legend key's
  EXPECT_EQ(markers[0], Diamond(1162, 1463));
  EXPECT_EQ(markers[11], Diamond(3560, 2031));
  std::vector<std::string> xLabels;
  for (const TXGdiCall& c : Draw("ChartText")) xLabels.push_back(c.text);
  EXPECT_EQ(xLabels, (std::vector<std::string>{"0", "100", "200", "300"}));
  for (const std::string& line : Texts("ChartLine"))
    EXPECT_EQ(line.find("ChartLine(1162,1463,"), std::string::npos) << "no join from the first point: " << line;

  GRABorder line;
  line.SetForeColor(TXColor{0, 0, 0});
  chart->GetSerie(0)->SetDataPointBorder(-1, line);
  Recompute();
  EXPECT_EQ(Texts("ChartPolygon").size(), 13u);
  const std::vector<std::string> lines = Texts("ChartLine");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ChartLine(1162,1463,1244,1107)"), lines.end());
}

// A line chart whose category axis holds no measure draws its axes only.
TEST_F(ChartKindsTest, XYLinesWithoutAMeasureOnTheCategoryAxisDrawNoPoints) {
  Build({2, 4}, 2, "Revenue by Product");
  EXPECT_EQ(Texts("ChartPolygon").size(), 1u);  // the legend key's marker only
  EXPECT_FALSE(Draw("ChartLine").empty());
}

}  // namespace

namespace {

class PieChartTest : public TXChartFixture {
 protected:
  PieChartTest() : TXChartFixture(977000) {}
  void SetUp() override {
    TXChartFixture::SetUp();
    Build({0, 4}, 3, "Revenue by region");  // North 57300, South 47900, West 48600
    chart->GetGroup(0)->SetDataLabelType(3);
  }
  TXGraphRendererPie* Pie() { return dynamic_cast<TXGraphRendererPie*>(engine->GetRenderer()); }
};

// The integer sweeps carry their rounding forward so that they close the
// circle: (share in degrees, last) against the sweep given.
TEST_F(PieChartTest, IntegerSweepsAddUpToAFullTurn) {
  ASSERT_NE(Pie(), nullptr);
  const struct {
    std::vector<double> shares;
    std::vector<int32_t> sweeps;
  } cases[] = {
      {{120.4, 120.4, 119.2}, {121, 120, 119}},
      {{57300, 47900, 48600}, {135, 112, 113}},   // the regions' revenue
      {{0.5, 180, 179.5}, {180, 180}},            // under a degree: no sector of its own
      {{359.9, 0.1}, {360, 0}},                   // the last slice closes the circle even when thin
  };
  chart->SetRotation(0);
  Pie()->ReadPieSettings();
  for (const auto& c : cases) {
    double total = 0;
    for (double v : c.shares) total += v;
    double accumulated = 0;
    std::vector<int32_t> sweeps;
    const size_t before = Pie()->GetSectors().size();
    for (size_t i = 0; i < c.shares.size(); ++i)
      (void)Pie()->AddSector(total, c.shares[i], accumulated, i + 1 == c.shares.size(), nullptr, 0, 0);
    for (size_t i = before; i < Pie()->GetSectors().size(); ++i) sweeps.push_back(Pie()->GetSectors()[i]->sweep);
    EXPECT_EQ(sweeps, c.sweeps) << c.shares[0];
  }
}

TEST(PieLabels, PositionCodesFollowTheAngle) {
  const struct {
    int32_t angle, code;
  } cases[] = {{0, 7}, {21, 7}, {22, 6}, {67, 6}, {77, 6}, {78, 5}, {103, 5}, {104, 4}, {159, 4}, {160, 3},
               {190, 3}, {201, 3}, {202, 2}, {257, 2}, {258, 1}, {283, 1}, {284, 0}, {303, 0}, {339, 0}, {340, 7}};
  for (const auto& c : cases) EXPECT_EQ(TXGraphRendererPie::LabelPosition(c.angle), c.code) << c.angle;
}

// The regions' pie seen from above: sectors from 0, 135 and 247 degrees,
// drawn back to front (North holds the back, South the front), a flat top
// without rim, the region names around it at codes 6, 3 and 0 and one
// legend entry per slice.
TEST_F(PieChartTest, TheRegionsPieStartsItsSectorsAtTheirSharesAndLabelsThem) {
  chart->SetRotation(0);
  chart->SetElevation(0);
  Recompute();
  std::vector<std::string> sectors;
  for (const TXGdiCall& c : Draw("ChartSector"))
    sectors.push_back(std::to_string(c.args[4]) + "+" + std::to_string(c.args[5]));
  EXPECT_EQ(sectors, (std::vector<std::string>{"0+135", "135+112", "247+113"}));
  EXPECT_TRUE(Draw("ChartArc").empty()) << "no rim without elevation";
  // Labels at the slices' middles, 67, 190 and 303 degrees, 100 beyond the
  // rim (the plot area's frame stands at 100): North above and right of
  // its anchor (code 6), South left of it, centred (3), West below and
  // right (0).
  const std::vector<TXGdiCall> texts = Draw("ChartTextBox");
  ASSERT_GE(texts.size(), 3u);
  const POINT c = Pie()->GetCentre();
  const double r = Pie()->GetRadius() + 100;
  auto anchor = [&](double degrees) {
    const double a = degrees * 0.01745329277777778;
    return POINT{static_cast<LONG>(r * std::cos(a)) + c.x + 100, static_cast<LONG>(c.y - std::sin(a) * r) + 100};
  };
  const POINT north = anchor(67), south = anchor(190), west = anchor(303);
  EXPECT_EQ(texts[0].text, "North");
  EXPECT_EQ(texts[0].args[0], north.x);
  EXPECT_EQ(texts[0].args[3], north.y);
  EXPECT_EQ(texts[1].text, "South");
  EXPECT_EQ(texts[1].args[2], south.x);
  EXPECT_EQ((texts[1].args[1] + texts[1].args[3] + 1) / 2, south.y);
  EXPECT_EQ(texts[2].text, "West");
  EXPECT_EQ(texts[2].args[0], west.x);
  EXPECT_EQ(texts[2].args[1], west.y);
  ASSERT_EQ(engine->GetValueLabelCount(), 3);
  EXPECT_EQ(engine->GetValueLabel(1)->GetCategory(), 1);
  EXPECT_EQ(engine->GetValueLabel(1)->GetDependent(), -1);
  EXPECT_EQ(engine->GetValueLabel(2)->GetText()->str(), "West");
}

// Tilted and thick: the front sectors get their rim, darker than their
// top; the label codes follow the rotation.
TEST_F(PieChartTest, ATiltedPieShowsTheRimOfItsFrontHalfOnly) {
  chart->SetRotation(25);
  chart->SetElevation(25);
  chart->SetHeightPercent(50);
  Recompute();
  std::vector<std::string> arcs;
  for (const TXGdiCall& c : Draw("ChartArc")) arcs.push_back(std::to_string(c.args[4]) + "+" + std::to_string(c.args[5]));
  EXPECT_EQ(arcs, (std::vector<std::string>{"272+88", "180+92"}));  // West to 360, South from 180
}

// A report in drill mode: its chart's points carry their category.
class TXStillDrill : public TXDrillObject {
 public:
  void Activate(int) override {}
  void Refresh() override {}
};

// The label groups under "Labels", one line per group: its part's
// category and variable (the dictionary id's index into vars, or -1), and
// the group's texts.
class PieDrillTest : public PieChartTest {
 protected:
  std::vector<std::string> LabelGroups(bool drill) {
    TXStillDrill still;
    report.SetDrillObject(drill ? &still : nullptr);
    Recompute();
    report.SetDrillObject(nullptr);
    std::vector<std::string> out;
    auto* plot = dynamic_cast<TXGraphicGroup*>(engine->FindPlotAreaElement());
    auto* labels = plot ? dynamic_cast<TXGraphicGroup*>(plot->FindByName(TXString("Labels"))) : nullptr;
    if (!labels) return out;
    for (int i = 0; i < labels->GetChildCount(); ++i) {
      auto* group = dynamic_cast<TXGraphicGroup*>(labels->GetChild(i));
      auto* part = group ? dynamic_cast<TXGraphValueItem*>(group->GetAttachedPart()) : nullptr;
      if (!part) continue;
      uint32_t id = 0;
      int which = -1;
      if (part->GetVariable(id))
        for (int k = 0; k < 6; ++k)
          if (vars[k] == id) which = k;
      std::string line = std::to_string(part->GetCategory()) + " " + std::to_string(which);
      for (int k = 0; k < group->GetChildCount(); ++k)
        if (auto* text = dynamic_cast<TXTextElement*>(group->GetChild(k))) line += " " + std::string(text->GetText().str());
      out.push_back(line);
    }
    return out;
  }
};

// Out of drill mode a slice's names are one label of no category; in it,
// each name is a part of its own (its category and variable) when every
// text has one, and a label with a percent stays whole but keeps its
// category.
TEST_F(PieDrillTest, DrillModeGivesEachNameOfASliceItsOwnPart) {
  const std::vector<std::string> whole{"-1 4 North", "-1 4 South", "-1 4 West"};
  EXPECT_EQ(LabelGroups(false), whole);
  EXPECT_EQ(LabelGroups(true), (std::vector<std::string>{"0 0 North", "1 0 South", "2 0 West"}));
  chart->GetGroup(0)->SetDataLabelType(4);
  const std::vector<std::string> drilled = LabelGroups(true);
  ASSERT_EQ(drilled.size(), 3u);
  EXPECT_EQ(drilled[1].rfind("1 4 South ", 0), 0u) << drilled[1];
}

// Two names on the category axis: side by side, each its own part.
TEST_F(PieDrillTest, NamesOfADrilledSliceStandSideBySide) {
  Build({0, 2, 4}, 3, "Revenue by region and product");
  chart->GetGroup(0)->SetDataLabelType(3);
  const std::vector<std::string> groups = LabelGroups(true);
  ASSERT_GE(groups.size(), 2u);
  EXPECT_EQ(groups[0].substr(0, 4), "0 0 ") << groups[0];
  EXPECT_EQ(groups[1].substr(0, 4), "0 2 ") << groups[1];
  std::vector<TXGdiCall> texts = Draw("ChartTextBox");
  ASSERT_GE(texts.size(), 2u);
  EXPECT_LT(texts[0].args[2], texts[1].args[0]) << "the second name starts after the first";
  EXPECT_EQ(texts[0].args[1], texts[1].args[1]);
}

// A zero total or no rows draws no sector and no label.
TEST_F(PieChartTest, AZeroTotalDrawsNothing) {
  chart->GetSerie(0)->SetVariable(0);
  Recompute();
  EXPECT_TRUE(Draw("ChartSector").empty());
  EXPECT_TRUE(Draw("ChartEllipse").empty());
}

}  // namespace
