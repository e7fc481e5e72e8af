#pragma once
// A chart of a report as a picture: the report is computed and the chart
// drawn by its drawing context on a white raster of the block's size at
// the given resolution, which can be written as PNG.
//
//   std::unique_ptr<TXRasterSurface> image = TXRenderChartImage(report, chart, 150, why);
//   if (image) image->WritePng("out/chart-bar.png");
//
// TXChartImageName names a chart's picture by its graph type: "chart-bar",
// "chart-3d", "chart-line", "chart-pie" (".png" added; a second chart of a
// type gets "-2", and so on).

#include <memory>
#include <string>

#include "fndkit/tx_string.h"

class TXGraphBlockFmt;
class TXRasterSurface;
class _TXReport;

// Null, with the reason, when the report cannot be computed or the chart
// has no renderer for its graph type.
std::unique_ptr<TXRasterSurface> TXRenderChartImage(_TXReport* report, TXGraphBlockFmt* chart, int dpi,
                                                    TXString& why);
// `seen` counts the charts of the type named so far (the caller's, 0 at start).
std::string TXChartImageName(int graphType, int seen);
