// Every chart kind over data that strains it: no rows, one value, all
// zeros, negatives, values from 1e-3 to 1e12 on linear and logarithmic
// axes, error values, and a plot area of no size. The charts are laid out
// and painted on a raster; nothing may crash (the sanitizers watch the
// arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "widgetkit/draw/gui_view.h"

namespace {

struct DataSet {
  const char* name;
  std::vector<double> revenue;  // one row each; a NaN stands for an error value
  bool logarithmic;
  bool noPlotArea;
};

const DataSet kDataSets[] = {
    {"no rows", {}, false, false},
    {"one value", {500}, false, false},
    {"all zeros", {0, 0, 0, 0}, false, false},
    {"negatives", {-30, -7, 12, -0.5}, false, false},
    {"1e-3 to 1e12", {1e-3, 1, 1e6, 1e12}, false, false},
    {"1e-3 to 1e12, logarithmic", {1e-3, 1, 1e6, 1e12}, true, false},
    {"zeros and negatives, logarithmic", {0, -5, 0, 7}, true, false},
    {"error values", {std::nan(""), 3, std::nan(""), 37}, false, false},
    {"no plot area", {3, 37, 12, 20}, false, true},
};

class ChartEdgeTest : public TXChartFixture, public ::testing::WithParamInterface<int> {
 protected:
  ChartEdgeTest() : TXChartFixture(980000 + 20 * GetParam()) {}
  txfixture::Rows SampleRows() override {
    const char* regions[] = {"North", "South", "West", "East"};
    const char* quarters[] = {"Q1", "Q2", "Q3", "Q4"};
    txfixture::Rows rows;
    const DataSet& d = kDataSets[GetParam()];
    for (size_t i = 0; i < d.revenue.size(); ++i) {
      const double v = d.revenue[i];
      rows.push_back({TXTypedValue::FromString(regions[i % 4]), TXTypedValue::FromString("C"),
                      TXTypedValue::FromString(i % 2 ? "Lamps" : "Chairs"), TXTypedValue::FromString(quarters[i % 4]),
                      std::isnan(v) ? TXTypedValue::FromError(14) : TXTypedValue::FromDouble(v),
                      TXTypedValue::FromDouble(static_cast<double>(i + 1) * 10)});
    }
    return rows;
  }
};

TEST_P(ChartEdgeTest, EveryKindLaysOutAndPaints) {
  const DataSet& d = kDataSets[GetParam()];
  const struct {
    std::vector<int> variables;
    int type;
    bool quarterAsSeries;
  } kinds[] = {{{2, 4}, 0, false}, {{0, 4, 5}, 0, false}, {{4, 5}, 2, false}, {{0, 4}, 3, false}, {{0, 4}, 1, true}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(std::string(d.name) + ", type " + std::to_string(k.type));
    Build(k.variables, k.type, "Edge");
    if (k.quarterAsSeries) {
      TXArrayULong quarter;
      quarter.Add(vars[3]);
      (void)report.AddChartSeriesAxisVariables(chart, quarter);  // refused without rows: drawn as it stands
      ASSERT_TRUE(report.SetChartType(chart, 1).Succeeded());
    }
    for (int g = 0; g < chart->GetGroupCount(); ++g) {
      chart->GetGroup(g)->SetDataLabelType(4);
      chart->GetGroup(g)->SetOptions(2 | 4 | 8);  // drop, high-low lines and up/down bars
    }
    if (d.logarithmic)
      for (int axis : {0, 2}) chart->GetAxis(axis, 0)->SetScaleType(1);
    if (d.noPlotArea) chart->GetPlotArea().SetBounds(RECT{100, 100, 100, 100});
    Recompute();
    (void)Draw();
    TXRasterSurface raster(200, 200, 72);
    CGUIView view;
    view.AttachSurface(&raster);
    TXChartSurface surface(&view);
    ASSERT_TRUE(engine->Compute(&surface, cells).Succeeded());
    engine->Draw(&surface, RECT{0, 0, chart->GetWidth(), chart->GetHeight()}, false);
    engine.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(DataSets, ChartEdgeTest, ::testing::Range(0, static_cast<int>(std::size(kDataSets))));

}  // namespace
