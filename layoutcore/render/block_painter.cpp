// Painting of table and crosstab blocks: the cells of the zones that meet
// the clip, line by line, with their borders joined at every grid point.
#include <map>
#include <memory>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/report_painter.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// The joint lines of one painting, one per y: every cell registers its top
// corners on the line of its top edge and its bottom corners on the line of
// its bottom edge, so cells of different heights, and the zones of a
// crosstab, meet on shared lines. The lines are flushed top to bottom.
class JointGrid {
 public:
  void Collect(TXCellBorderInput in) {
    TXJointLine& top = Line(in.position.y);
    TXJointLine& bottom = Line(in.position.y + in.size.cy);
    CollectCellBorders(in, TXJointLists{&top, &bottom});
  }
  void Flush(CGUIView* surface, int drawMissing, int drill) {
    for (auto& [y, line] : m_lines) FlushLine(line, surface, drawMissing, drill, 0);
    m_lines.clear();
  }

 private:
  TXJointLine& Line(int y) { return m_lines.try_emplace(y, TXJointLine::kByX).first->second; }
  std::map<int, TXJointLine> m_lines;
};

// What one painting of a block shares.
struct BlockPaint {
  TXReportController* controller = nullptr;
  CGUIView* surface = nullptr;
  RECT clip{};
  const TXComputedBlock* accessor = nullptr;
  int drill = 0;
  int drawMissing = 0;
  JointGrid joints;
  std::vector<std::unique_ptr<TXCellStyle>> merged;  // alive until the borders are drawn
};

// Draws the cells of a zone at `origin` and registers their borders.
void PaintZone(BlockPaint& paint, const TXReportZoneFmt* zone, POINT origin, const TXHeaderPathEntry& row,
               const TXHeaderPathEntry& column) {
  const TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt) return;
  for (int line = 0; line < alt->GetLineCount(); ++line)
    for (int i = 0; i < alt->GetCellCount(line); ++i) {
      auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(i, line));
      if (!cell) continue;
      const POINT at{origin.x + cell->m_position.x, origin.y + cell->m_position.y};
      int selected = 0;
      std::unique_ptr<TXCellStyle> merged;
      const int drawn = TXElementView::DrawCell(cell, paint.controller, paint.surface, paint.clip, paint.accessor,
                                                at, row.dataPosition, column.dataPosition, &selected, &merged,
                                                nullptr, nullptr);
      TXCellBorderInput in;
      in.cell = cell;
      in.position = at;
      in.size = SIZE{cell->GetWidth(), cell->GetHeight()};
      in.style = merged ? merged.get() : cell->GetCellStyle();
      in.columnDepth = column.GetDepth();
      in.rowDepth = row.GetDepth();
      in.selected = selected != 0;
      in.drawn = drawn != 0;
      paint.joints.Collect(in);
      if (merged) paint.merged.push_back(std::move(merged));
    }
}

void DrawPlaceholder(CGUIView* surface, const RECT& rect, uint32_t textId) {
  surface->SetLine(RGB(0, 0, 0), 0, 0);
  surface->FrameRect(rect);
  surface->SetFont("Arial", 8);
  surface->SetTextColor(RGB(0, 0, 0));
  surface->DrawText(TXTextPool::Get(textId).str(), rect, TXTextBox::kCentre, TXTextBox::kMiddle, true);
}

}  // namespace

// Both painters visit only the row and column entries that meet the clip
// and draw only the cells inside it; cells outside still give their
// borders to the joints of their visible neighbours.
TXSuccess TXBlockLayout::PaintCells(CGUIView* surface, const RECT& clip, bool crosstab) {
  if (!surface) return TXSuccess::Failure();
  if (IsPlaceholder()) {
    DrawPlaceholder(surface, RECT{0, 0, GetWidth(), GetHeight()},
                    crosstab ? kTXTextCrosstabPlaceholder : kTXTextTablePlaceholder);
    return TXSuccess::Success();
  }
  int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  if (!ClampRowRange(clip.top, clip.bottom, &firstRow, &lastRow, 0)) return TXSuccess::Success();
  if (!ClampColRange(clip.left, clip.right, &firstColumn, &lastColumn, 0)) return TXSuccess::Success();
  const TXReportBlockFmt* block = GetReportBlock();
  BlockPaint paint;
  paint.controller = GetRootOwner();
  paint.surface = surface;
  paint.clip = clip;
  _TXReport* report = paint.controller ? paint.controller->GetReport() : nullptr;
  paint.drill = report && report->GetDrillObject() ? 1 : 0;
  paint.drawMissing = GetDisplayMode();
  TXComputedBlock accessor;
  const bool structure = paint.controller && paint.controller->GetDisplayMode() == 2;
  if (!structure && InitComputedBlock(accessor).Succeeded()) paint.accessor = &accessor;

  const TXHeaderPathEntry* zeroColumn = GetEntry(0, 0);
  for (int r = firstRow; r <= lastRow; ++r) {
    const TXHeaderPathEntry* row = GetEntry(1, r);
    if (!row || !row->IsShown()) continue;
    if (!crosstab) {
      if (!zeroColumn) break;
      PaintZone(paint, FindZoneFormat(block, *row, *zeroColumn), POINT{zeroColumn->position, row->position}, *row,
                *zeroColumn);
      continue;
    }
    for (int c = firstColumn; c <= lastColumn; ++c) {
      const TXHeaderPathEntry* column = GetEntry(0, c);
      if (!column || !column->IsShown()) continue;
      PaintZone(paint, FindZoneFormat(block, *row, *column), POINT{column->position, row->position}, *row,
                *column);
    }
  }
  paint.joints.Flush(surface, paint.drawMissing, paint.drill);
  return TXSuccess::Success();
}

TXSuccess TXWOBTableLayout::DrawContent(CGUIView* surface, const RECT& clip) { return PaintCells(surface, clip, false); }

TXSuccess TXWOBMatrixLayout::DrawContent(CGUIView* surface, const RECT& clip) {
  return PaintCells(surface, clip, true);
}
