/*
 * Sets the cell sizes of tables and crosstabs from measured content. TXFitBlocks collects the
 * blocks under the root, and FitBlock handles one at a time in two passes: it first measures the
 * cells and keeps the largest value per column and per line, then writes those values into the
 * cells. FitBlockContent only finds the report, its root format and the first view to measure on.
 */
#include "layoutcore/render/fit_block_content.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/render/cell_measure_writer.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// Runs a writer over the root item view for this one cell; mode 0 answers the width and mode 1 the
// height. FitBlock calls it twice per cell, so the cost grows quickly with the number of cells.
int32_t Measure(TXReportController* controller, CGUIView* view, const TXCellFmt* cell, int heightMode) {
  TXCellMeasureWriter writer(cell, heightMode);
  writer.SetOutputView(view);
  writer.Write(controller, controller->GetRootItemView());
  return writer.GetMaxExtent();
}

// Sets the cells' sizes; answers whether any changed.
bool FitBlock(TXReportController* controller, CGUIView* view, TXReportBlockFmt* block) {
  const TXReportZoneFmtList* zones = block->GetZoneList();
  // The band's address is part of the key, so zones under one column band share widths, while a
  // line belongs to its zone alone. If the cells at position 0 of two such zones measure 900 and
  // 1200, both become 1200 wide.
  std::map<std::pair<const void*, int>, int32_t> widths;   // (column band, position)
  std::map<std::pair<const void*, int>, int32_t> heights;  // (zone, line)
  struct Cell {
    TXCellFmt* cell;
    std::pair<const void*, int> column, line;
  };
  std::vector<Cell> cells;
  for (int z = 0; zones && z < zones->GetCount(); ++z) {
    const TXReportZoneFmt* zone = zones->GetAt(z);
    for (int l = 0; zone && l < zone->GetLineCount(0, 0); ++l) {
      for (int k = 0; k < zone->GetCellCount(0, 0, l); ++k) {
        auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, k, l));
        if (!cell) continue;
        const Cell c{cell, {zone->GetColumnBand(), k}, {zone, l}};
        widths[c.column] = std::max(widths[c.column], Measure(controller, view, cell, 0));
        heights[c.line] = std::max(heights[c.line], Measure(controller, view, cell, 1));
        cells.push_back(c);
      }
    }
  }
  bool changed = false;
  for (const Cell& c : cells) {
    const int32_t w = widths[c.column], h = heights[c.line];
    // A maximum of 0 means that no cell of the column showed any extent; the old width then stays.
    if (w > 0 && w != c.cell->GetWidth()) {
      c.cell->SetWidth(w);
      changed = true;
    }
    if (h > 0 && h != c.cell->GetHeight()) {
      c.cell->SetHeight(h);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

TXSuccess FitBlockContent(TXReportController* controller) {
  if (!controller) return TXSuccess::Failure();
  _TXReport* report = controller->GetReport();
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  if (!root || !controller->GetRootItemView() || controller->GetViews().empty()) return TXSuccess::Success();
  TXFitBlocks(controller, controller->GetViews().front(), root);
  return TXSuccess::Success();
}

void TXFitBlocks(TXReportController* controller, CGUIView* view, TXReportBlockFmt* root) {
  // The sizes must not depend on the window's current zoom. A return added before the last line
  // would leave the view at 100.
  const int zoom = view->GetZoom();
  view->SetZoom(100);
  std::vector<TXBlockFmt*> blocks;
  root->CollectBlocks(blocks, true);
  for (TXBlockFmt* b : blocks) {
    auto* block = dynamic_cast<TXReportBlockFmt*>(b);
    if (!block || (block->GetBlockKind() != TXBlockFmt::kTable && block->GetBlockKind() != TXBlockFmt::kCrosstab))
      continue;
    if (FitBlock(controller, view, block)) TXBlockFmt::PropagateChangeLevel(block, 4);
  }
  view->SetZoom(zoom);
}
