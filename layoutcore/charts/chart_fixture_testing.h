#pragma once
// Test fixture: a chart over the sample data (samples/sales.tsv), built by
// the report from some of its six variables, computed and laid out on a
// recording surface with fixed metrics.
//
//   class MyTest : public TXChartFixture {
//     MyTest() : TXChartFixture(975000) {}
//   };
//   TEST_F(MyTest, ...) {
//     Build({2, 4}, 0, "Revenue by Product");   // Product, Revenue as bars
//     for (const TXGdiCall& c : Draw()) ...
//   }

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calcweave/report_calculator.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/render/sample_report_testing.h"
#include "widgetkit/draw/chart_surface.h"
#include "win32/gdi/surface.h"

class TXChartFixture : public TXSampleReportFixture {
 protected:
  using TXSampleReportFixture::TXSampleReportFixture;
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    InitSharedGraphicContexts();
  }
  void TearDown() override {
    engine.reset();
    TermSharedGraphicContexts();
    TXSampleReportFixture::TearDown();
  }
  // A chart of the sample variables at `indexes` (into vars) with a title
  // and a legend, of graph type `type`, named `name`, computed and laid out.
  void Build(const std::vector<int>& indexes, int type, const char* name) {
    TXArrayULong variables;
    for (int i : indexes) variables.Add(vars[i]);
    chart = report.BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    chart->SetName(name);
    ASSERT_TRUE(report.SetChartType(chart, type).Succeeded());
    ASSERT_TRUE(report.ShowChartParts(chart, 1, 1).Succeeded());
    Recompute();
  }
  // The report computed again and the chart laid out over its values.
  void Recompute() {
    ASSERT_TRUE(report.Compute().Succeeded());
    TXReportCalculator* calc = report.GetCalculator();
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(cells.Init(calc, calc->ResolveComputed(chart->GetCalcStruct()), TXAxisPosition(0, 0)).Succeeded());
    engine = std::make_unique<TXGraphEngine>(chart);
    ASSERT_TRUE(engine->Attach(nullptr).Succeeded());
    ASSERT_TRUE(engine->Compute(&device, cells).Succeeded());
  }
  // The drawing calls (not the settings) the scene makes over the block.
  std::vector<TXGdiCall> Draw() {
    rec.Clear();
    engine->Draw(&device, RECT{0, 0, chart->GetWidth(), chart->GetHeight()}, false);
    std::vector<TXGdiCall> out;
    for (const TXGdiCall& c : rec.Calls())
      if (c.name.rfind("Chart", 0) == 0 && !IsSetting(c.name)) out.push_back(c);
    return out;
  }
  // The calls named `name`.
  std::vector<TXGdiCall> Draw(const std::string& name) {
    std::vector<TXGdiCall> out;
    for (const TXGdiCall& c : Draw())
      if (c.name == name) out.push_back(c);
    return out;
  }
  static bool IsSetting(const std::string& name) {
    for (const char* s : {"ChartLineDash", "ChartLineWidth", "ChartPenColor", "ChartSecondPenColor",
                          "ChartFillForeColor", "ChartFillBackColor", "ChartFillStyle", "ChartFont",
                          "ChartDrawMode", "ChartSaveClip", "ChartRestoreClip", "ChartReleaseClip"})
      if (name == s) return true;
    return false;
  }

  TXGraphBlockFmt* chart = nullptr;
  TXComputedBlock cells;
  TXRecordingSurface rec;
  TXChartSurface device{&rec};
  std::unique_ptr<TXGraphEngine> engine;
};
