// The renderers of line groups, area groups and XY lines over the sample
// data: points at category centres or at their x values, joins, drop lines
// and data labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_serie.h"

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
// 14100) at (3560, 2031). Without a line in the point format the points
// stand alone.
TEST_F(ChartKindsTest, XYLinesPlaceEachRowAtItsValues) {
  Build({4, 5}, 2, "Revenue against Units");
  std::vector<std::string> markers = Texts("ChartPolygon");
  ASSERT_EQ(markers.size(), 13u);  // twelve rows and the legend key's
  EXPECT_EQ(markers[0], Diamond(1162, 1463));
  EXPECT_EQ(markers[11], Diamond(3560, 2031));
  std::vector<std::string> xLabels;
  for (const TXGdiCall& c : Draw("ChartText")) xLabels.push_back(c.text);
  EXPECT_EQ(xLabels, (std::vector<std::string>{"0", "100", "200", "300"}));
  const std::vector<std::string> lines = Texts("ChartLine");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ChartLine(1162,1463,1244,1107)"), lines.end());

  chart->GetSerie(0)->SetDataPointNoBorder(0);
  Recompute();
  markers = Texts("ChartPolygon");
  EXPECT_EQ(markers.size(), 13u);
  for (const std::string& line : Texts("ChartLine"))
    EXPECT_EQ(line.find("ChartLine(1162,1463,"), std::string::npos) << "no join from the first point: " << line;
}

// A line chart whose category axis holds no measure draws its axes only.
TEST_F(ChartKindsTest, XYLinesWithoutAMeasureOnTheCategoryAxisDrawNoPoints) {
  Build({2, 4}, 2, "Revenue by Product");
  EXPECT_EQ(Texts("ChartPolygon").size(), 1u);  // the legend key's marker only
  EXPECT_FALSE(Draw("ChartLine").empty());
}

}  // namespace
