// The rectangles of a position on the pages: every place that shows its
// item or cell (a table's body cell once for every data row), clipped to
// the page and merged.
#include <algorithm>

#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/cell_rects.h"
#include "layoutcore/render/cell_visitors.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// Callers pass a negated point to go the other way, from view to block coordinates.
RECT Moved(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

// The table or crosstab layout a piece shows.
TXBlockLayout* PieceLayout(TXViewItem* item) {
  // Null for an item that is not a piece and for a piece that shows something else, so callers
  // need one test only.
  auto* piece = dynamic_cast<TXSubView*>(item);
  return piece ? dynamic_cast<TXBlockLayout*>(piece->GetElementView()) : nullptr;
}

// The outline nodes `depth` levels down the list whose spans meet
// [low, high] (ends inclusive).
void NodesAtDepth(const TXSpanList* list, int depth, int32_t low, int32_t high, std::vector<TXOutlineNode*>& out) {
  // Depth counts down to 0, where nodes are collected; a branch that ends earlier adds nothing.
  // Nodes outside the range are dropped with all their children.
  for (int i = 0; list && i < list->GetCount(); ++i) {
    TXOutlineNode* node = list->GetAt(i);
    if (!node) continue;
    // Computed in 64 bits so that offset plus size cannot overflow. Both ends count: a node from 0
    // to 10 meets a range that starts at 10.
    const int64_t start = node->GetOffset(), end = start + node->GetTotalSize();
    if (start > high || end < low) continue;
    if (depth == 0) out.push_back(node);
    else NodesAtDepth(node->GetChildren(), depth - 1, low, high, out);
  }
}

}  // namespace

// Marks not just the located zone but every crossing of a column and a row node at the same path
// depths, page by page within the clip. A nested position is answered with the rectangles of its
// block item instead.
std::vector<TXMergedRectEntry> TXCellPosition::BuildCellRects(const CGUIView* window, const RECT& clip) const {
  if (m_nDepth == 0) return {};
  if (IsNested()) {
    // The block item wherever the view places it.
    TXCellPosition block(*this);
    // Depth 1 on the copy sends CollectPlaces down its item branch; this position keeps its own
    // depth.
    block.m_nDepth = 1;
    return block.BuildRectList(clip);
  }
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  auto* view = dynamic_cast<TXItemView*>(m_pBoundView);
  if (!grid || !view) return {};
  const int area = m_nZoneKind == kPageHeader ? TXPageGrid::kAreaHeader
                   : m_nZoneKind == kPageFooter ? TXPageGrid::kAreaFooter
                                                : TXPageGrid::kAreaBody;
  const bool continuous = grid->IsContinuous() != 0;
  TXMergedRectList list;
  // With the last indices at -1 the loops do not run unless the call below supplies a range.
  int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  grid->GetPageIndexRange(clip, &firstColumn, &firstRow, &lastColumn, &lastRow);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      RECT pageRect{0, 0, 0, 0}, shown{0, 0, 0, 0};
      POINT origin{0, 0};
      // The whole page, and the part of it the clip shows.
      if (!grid->MapRectToPage(column, row, RECT{0, 0, 0, 0}, &pageRect, &origin, area)) continue;
      // In continuous mode the window's visible rectangle takes the place of the page as the limit
      // for clipping.
      if (continuous && window) pageRect = window->GetVisibleRect();
      // The mapped clip only narrows the choice of nodes. Their rectangles are cut to pageRect, so
      // they can reach beyond the clip.
      if (!grid->MapRectToPage(column, row, clip, &shown, &origin, area)) continue;
      std::vector<TXOutlineNode*> columns, rows;
      NodesAtDepth(view->GetSpanList(0), m_level0.m_columnPath.m_nDepth, shown.left, shown.right, columns);
      NodesAtDepth(view->GetSpanList(1), m_level0.m_rowPath.m_nDepth, shown.top, shown.bottom, rows);
      for (const TXOutlineNode* c : columns)
        for (const TXOutlineNode* r : rows) {
          RECT rect{c->GetOffset(), r->GetOffset(), c->GetOffset() + c->GetTotalSize() + 1,
                    r->GetOffset() + r->GetTotalSize() + 1};
          // With a window the mark runs on to the right instead of ending with the column: to the
          // page edge, or in continuous mode one visible width plus 20 further. Scroll 100, left
          // 50 and a width of 800 give 970.
          if (window)
            rect.right = continuous ? window->GetScrollPosition().x + rect.left +
                                          (window->GetVisibleRect().right - window->GetVisibleRect().left) + 20
                                    : pageRect.right;
          TXMergedRectEntry e;
          e.clipped = rect;
          if (!ClipRectEdges(e, pageRect)) continue;
          // Many crossings are listed, but only the one made of the two located nodes is flagged
          // as current.
          const int current = c == m_level0.m_pColumnNode && r == m_level0.m_pRowNode ? 1 : 0;
          // Adding the page origin to both rectangles puts the results of all pages into one
          // coordinate space before they are merged.
          list.AddRect(m_pBoundView, TXMergedRectEntry{Moved(e.clipped, origin), e.flags}, Moved(rect, origin), current);
        }
    }
  return list.Merge();
}

std::vector<TXMergedRectEntry> TXCellPosition::BuildRectList(const RECT& clip) const {
  TXMergedRectList list;
  CollectPlaces(clip, list);
  return list.Merge();
}

// Collects the same places as BuildRectList but returns the entries before merging, for callers
// that need each place separately.
std::vector<TXMergedRectEntry> TXCellPosition::BuildInstanceRects(const RECT& clip) const {
  TXMergedRectList list;
  CollectPlaces(clip, list);
  return list.Entries();
}

// Visits each page the clip touches, lists its items and keeps those that show the located model.
// At depth 1 the item's rectangle is added; at depth 2 the piece is searched for the located cell.
// Without a located model nothing is added.
void TXCellPosition::CollectPlaces(const RECT& clip, TXMergedRectList& list) const {
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  auto* view = dynamic_cast<TXItemView*>(m_pBoundView);
  const TXFirst* located = m_level0.m_pModel;
  if (!grid || !view || m_nDepth == 0 || !located) return;
  const bool inner = m_nDepth >= 2;
  const int area = m_nZoneKind == kPageHeader ? TXPageGrid::kAreaHeader
                   : m_nZoneKind == kPageFooter ? TXPageGrid::kAreaFooter
                                                : TXPageGrid::kAreaBody;
  int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  grid->GetPageIndexRange(clip, &firstColumn, &firstRow, &lastColumn, &lastRow);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      RECT pageRect{0, 0, 0, 0};
      POINT origin{0, 0};
      if (!grid->MapRectToPage(column, row, clip, &pageRect, &origin, area)) continue;
      // Level 0: the items of the located model on this page.
      TXCellPosition start(*this);
      // The visitor starts from a copy at depth 1 that carries the origin of the page being
      // visited, so this position stays unchanged.
      start.m_nDepth = 1;
      start.m_pageOrigin = origin;
      TXCellListVisitor items(view, Moved(pageRect, origin), &start);
      (void)items.VisitRectangle();  // a page without items lists none
      for (const TXCellPosition* found : items.GetPositions()) {
        TXViewItem* item = found->GetLevel0().m_pHitItem;
        // Compared by model rather than by item, because several items can show the same block,
        // each a piece of it.
        if (!item || found->GetLevel0().m_pModel != located) continue;
        const RECT itemRect{item->GetX(), item->GetY(), item->GetX() + item->GetWidth() + 1,
                            item->GetY() + item->GetHeight() + 1};
        if (!inner) {
          TXMergedRectEntry e;
          e.clipped = itemRect;
          if (ClipRectEdges(e, pageRect))
            list.AddRect(m_pBoundView, TXMergedRectEntry{Moved(e.clipped, origin), e.flags}, Moved(itemRect, origin),
                         item == m_level0.m_pHitItem ? 1 : 0);
          continue;
        }
        // Level 1: the located cell wherever the piece shows it.
        TXBlockLayout* layout = PieceLayout(item);
        const auto* piece = dynamic_cast<const TXSubView*>(item);
        const auto* block = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetBlockFormat()) : nullptr;
        if (!block) continue;
        // The shift from block content to the view, as in GetCellRect. It is negated below to
        // express the visible part of the piece in block coordinates for the cell search.
        const POINT shift{piece->GetX() - piece->GetOffset().x, piece->GetY() - piece->GetOffset().y};
        const RECT shown = TXIntersect(itemRect, pageRect);
        const RECT inBlock = Moved(shown, POINT{-shift.x, -shift.y});
        TXRectList cells;
        if (!TXCellVisitor::CollectCellRects(item, inBlock, origin, cells, false)) continue;
        for (int i = 0; i < cells.GetCount(); ++i) {
          const TXCellHitRecord& r = cells.GetAt(i);
          const TXReportZoneFmt* zone = TXBlockLayout::FindZoneFormat(block, r.rowEntry, r.columnEntry);
          const TXSectionCapItemFmt* cell = zone ? zone->GetCell(0, 0, r.cell, r.line) : nullptr;
          // Every data row repeats the same cell format, so comparing the format keeps all its
          // instances, and each record's own row entry sets them apart.
          if (!cell || cell != m_level1.m_pModel) continue;
          // Adds the cell's place in its zone, the line's place in the block and the shift: 5 +
          // 100 - 20 gives 85.
          const int32_t x = cell->m_position.x + r.columnEntry.position + shift.x;
          const int32_t y = cell->m_position.y + r.rowEntry.position + shift.y;
          const RECT cellRect{x, y, x + cell->GetWidth() + 1, y + cell->GetHeight() + 1};
          TXMergedRectEntry e;
          e.clipped = cellRect;
          if (!ClipRectEdges(e, pageRect)) continue;
          // Of the repeated instances, only the one on the located row and column line is current.
          const int current =
              r.rowIndex == m_level1.m_rowPath.m_nLine && r.columnIndex == m_level1.m_columnPath.m_nLine ? 1 : 0;
          list.AddRect(item, TXMergedRectEntry{Moved(e.clipped, origin), e.flags}, Moved(cellRect, origin), current);
        }
      }
    }
}
