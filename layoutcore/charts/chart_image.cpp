/*
 * Computes a report, binds the chart's computed cells and draws the chart through a graph engine
 * onto a raster that the caller then owns. Each stage needs the one before it, and the first to
 * fail sets the reason and returns null.
 */
#include "layoutcore/charts/chart_image.h"

#include "calcweave/report_calculator.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/document/report.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

std::unique_ptr<TXRasterSurface> TXRenderChartImage(_TXReport* report, TXGraphBlockFmt* chart, int dpi,
                                                    TXString& why) {
  if (!report || !chart || dpi <= 0) {
    why = "no chart";
    return nullptr;
  }
  if (report->Compute().Failed() || !report->GetCalculator()) {
    why = "the report could not be computed";
    return nullptr;
  }
  TXReportCalculator* calc = report->GetCalculator();
  TXComputedBlock cells;
  if (cells.Init(calc, calc->ResolveComputed(chart->GetCalcStruct()), TXAxisPosition(0, 0)).Failed()) {
    why = "the chart has no computed values";
    return nullptr;
  }
  // The block size counts 1440 units to the inch, and pixels round up so that no edge is cut: 1000
  // units at 150 dpi make 105 pixels. The 64-bit product avoids overflow.
  const int w = static_cast<int>((int64_t{chart->GetWidth()} * dpi + 1439) / 1440);
  const int h = static_cast<int>((int64_t{chart->GetHeight()} * dpi + 1439) / 1440);
  auto image = std::make_unique<TXRasterSurface>(w, h, dpi);
  CGUIView view;
  view.AttachSurface(image.get());
  TXChartSurface device(&view);
  TXGraphEngine engine(chart);
  if (engine.Attach(nullptr).Failed() || engine.Compute(&device, cells).Failed()) {
    why = "the chart's graph type has no renderer";
    return nullptr;
  }
  engine.Draw(&device, RECT{0, 0, chart->GetWidth(), chart->GetHeight()}, false);
  return image;
}

std::string TXChartImageName(int graphType, int seen) {
  static const char* const kNames[] = {"bar", "3d", "line", "pie"};
  // Types outside the table share the word "chart", giving "chart-chart.png".
  const std::string kind = graphType >= 0 && graphType < 4 ? kNames[graphType] : "chart";
  return "chart-" + kind + (seen > 0 ? "-" + std::to_string(seen + 1) : std::string()) + ".png";
}
