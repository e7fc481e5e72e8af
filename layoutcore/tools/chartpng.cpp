// chartpng: writes each chart of a document's report sheets as a PNG
// picture drawn at 150 dpi, named by its graph type (out/chart-bar.png,
// chart-line.png, chart-pie.png, chart-3d.png).
//
//   chartpng out/sample.rep out
//
// The document is opened through the modules as the program opens it; the
// sample data resolves under the data root (the samples folder unless
// TX_DATA_ROOT says otherwise).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "layoutcore/charts/chart_image.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/report_fmt.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "win32/gdi/surface.h"

namespace fs = std::filesystem;

namespace {

int WriteCharts(const char* document, const fs::path& out) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document, why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  if (!doc) {
    std::fprintf(stderr, "chartpng: cannot open %s: %s\n", document, why.c_str());
    return 1;
  }
  int result = 0;
  std::map<int, int> seen;
  for (int i = 0; i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    auto* report = sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
    if (!report || !report->GetFormatRoot()) continue;
    std::vector<TXBlockFmt*> blocks;
    report->GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* block : blocks) {
      auto* chart = dynamic_cast<TXGraphBlockFmt*>(block);
      if (!chart) continue;
      const fs::path file = out / TXChartImageName(chart->GetType(), seen[chart->GetType()]++);
      std::unique_ptr<TXRasterSurface> image = TXRenderChartImage(report, chart, 150, why);
      if (!image || !image->WritePng(file.string())) {
        std::fprintf(stderr, "chartpng: %s: %s\n", file.string().c_str(), image ? "cannot be written" : why.c_str());
        result = 1;
        continue;
      }
      std::printf("wrote %s\n", file.string().c_str());
    }
  }
  if (app.CloseDocument(opened, why).Failed() && result == 0) {
    std::fprintf(stderr, "chartpng: cannot close the document: %s\n", why.c_str());
    result = 1;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chartpng <document> <folder>\n");
    return 2;
  }
  TXModuleLoader loader;
  if (!TXStartDocumentTool("chartpng", loader)) return 1;
  const int result = WriteCharts(argv[1], argv[2]);
  loader.Stop();
  return result;
}
