// Caption layout and page placement by the views themselves: the page
// captions' zones are walked by the caption view, and every element view in
// them places itself on the page grid by page arithmetic.
#include <algorithm>
#include <memory>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/span_list.h"
#include "utilkit/dword_list.h"

namespace {

// Extent given to the row band of a zone without items, so that it still takes up room.
constexpr int32_t kEmptyBand = 450;

TXSuccess WalkColumnBands(TXFFTableLayoutBase* view, TXPageGrid* grid, POINT origin, TXPagePos* rowBand,
                          TXOutlineNode* node, POINT& p);

TXSuccess WalkRowBands(TXFFTableLayoutBase* view, TXPageGrid* grid, POINT origin, TXOutlineNode* node,
                       TXOutlineNode* columnRoot, POINT& p) {
  auto band = [&](TXPagePos* b) {
    if (!b) return TXSuccess::Success();
    // The stored position is only raised, so a band that already lies further down keeps its
    // place.
    if (b->GetSecondValue() < p.y) b->SetSecondValue(p.y);
    POINT q = p;
    TXSuccess r = WalkColumnBands(view, grid, origin, b, columnRoot, q);
    // The extent is read after the column walk, because LayoutZone may have changed it.
    if (r.Succeeded()) p.y += b->GetFirstValue();
    return r;
  };
  TXSuccess r = band(node->GetLeadingPart());
  if (r.Failed()) return r;
  TXSpanList* children = node->GetChildren();
  for (int i = 0; children && i < children->GetCount(); ++i) {
    POINT q = p;
    r = WalkRowBands(view, grid, origin, children->GetAt(i), columnRoot, q);
    if (r.Failed()) return r;
    p.y = q.y;
  }
  return band(node->GetTrailingPart());
}

// p is shared through the whole column recursion, so x runs on across nested nodes: column bands
// of 3000 and 2000 put their zones at x 0 and 3000. y stays as the row walk set it.
TXSuccess WalkColumnBands(TXFFTableLayoutBase* view, TXPageGrid* grid, POINT origin, TXPagePos* rowBand,
                          TXOutlineNode* node, POINT& p) {
  auto band = [&](TXPagePos* b) {
    if (!b) return TXSuccess::Success();
    if (b->GetSecondValue() < p.x) b->SetSecondValue(p.x);
    TXSuccess r = view->LayoutZone(grid, origin, rowBand, b, p);
    if (r.Succeeded()) p.x += b->GetFirstValue();
    return r;
  };
  TXSuccess r = band(node->GetLeadingPart());
  if (r.Failed()) return r;
  TXSpanList* children = node->GetChildren();
  for (int i = 0; children && i < children->GetCount(); ++i) {
    r = WalkColumnBands(view, grid, origin, rowBand, children->GetAt(i), p);
    if (r.Failed()) return r;
  }
  return band(node->GetTrailingPart());
}

// Either the controller or the grid can switch paging off.
bool IsContinuous(const TXElementView* view, const TXPageGrid* grid) {
  const TXReportController* owner = view->GetRootOwner();
  return (owner && owner->GetContinuousMode()) || (grid && grid->IsContinuous());
}

}  // namespace

// Cuts an extent that starts `offset` units into a page at the page boundaries; the runs add up to
// the extent. For 2500 at offset 300 with pages of 1000 the total is 2800, so n is 2 and the runs
// are 700, 1000 and 800. An extent ending before the first boundary, or a page size of 0 or less,
// gives one run. The offset has to be smaller than the page size, or the first run is not
// positive.
void SplitIntoPageRuns(int32_t extent, int32_t offset, int32_t pageSize, std::vector<int32_t>& runs) {
  runs.clear();
  if (pageSize <= 0) {
    runs.push_back(extent);
    return;
  }
  // Summed in 64 bits so that a large extent plus its offset cannot overflow.
  const int64_t total = int64_t{extent} + offset;
  const int64_t n = total / pageSize;
  if (n <= 0) {
    runs.push_back(extent);
    return;
  }
  runs.push_back(pageSize - offset);
  for (int64_t i = 1; i < n; ++i) runs.push_back(pageSize);
  runs.push_back(static_cast<int32_t>(total % pageSize));
}

TXSuccess TXElementView::LayoutCaptionZones(TXPageGrid* grid, POINT origin) {
  auto* view = dynamic_cast<TXFFTableLayoutBase*>(this);
  if (!view || !view->GetRowOutline() || !view->GetColumnOutline()) return TXSuccess::Failure();
  POINT start;
  OffsetToLocal(origin, &start);
  POINT p{0, 0};
  return WalkRowBands(view, grid, start, view->GetRowOutline(), view->GetColumnOutline(), p);
}

TXSuccess TXFFTableLayoutBase::LayoutZone(void* pageGrid, POINT, TXPagePos* rowBand, TXPagePos* columnBand,
                                          POINT point) {
  TXReportPage* zone = GetOutlineHelper() ? GetOutlineHelper()->FindPage(rowBand, columnBand) : nullptr;
  if (zone) {
    zone->DropReleasedItems();
    for (int i = 0; i < zone->GetItemCount(); ++i) {
      TXViewItem* item = zone->GetItem(i);
      if (item->GetItemKind() != 1) continue;
      const auto* format = dynamic_cast<const TXSectionCapItemFmt*>(item->GetModelObject());
      if (format) item->SetPosition(point.y + format->m_position.y, point.x + format->m_position.x);
    }
    // The count is read afresh each turn, since PlaceOnPages adds pieces to this same zone; the
    // kind test lets only the element views through.
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (auto* view = dynamic_cast<TXElementView*>(zone->GetItem(i)); view && view->GetItemKind() == 2) {
        TXSuccess r = view->PlaceOnPages(pageGrid, zone, point);
        if (r.Failed()) return r;
      }
  }
  if ((!zone || zone->GetItemCount() == 0) && rowBand) rowBand->SetFirstValue(kEmptyBand);
  return TXSuccess::Success();
}

// Finds the top left corner: each axis either follows the block named as its reference or adds the
// format's position to the band's. A reference counts only through pieces already in the zone, so
// it has to be placed first; with none there the edge is 0. A reference piece at x 1200, 3000
// wide, with an offset of 150 gives x 4350.
TXSuccess TXElementView::GetPlacementPoint(TXReportPage* zone, POINT* out, void*) {
  const auto* format = dynamic_cast<const TXSectionCapItemFmt*>(GetModelObject());
  if (!zone || !out || !format) return TXSuccess::Failure();
  auto farthest = [&](const TXSectionCapItemFmt* anchor, bool horizontal) {
    int64_t edge = 0;
    for (int i = 0; i < zone->GetItemCount(); ++i) {
      auto* piece = dynamic_cast<const TXSubView*>(zone->GetItem(i));
      if (!piece || !piece->GetElementView() || piece->GetElementView()->GetModelObject() != anchor) continue;
      edge = std::max<int64_t>(edge, horizontal ? int64_t{piece->GetX()} + piece->GetWidth()
                                                : int64_t{piece->GetY()} + piece->GetHeight());
    }
    return edge;
  };
  const TXPagePos* columnBand = zone->GetHorizontalPos();
  const TXPagePos* rowBand = zone->GetVerticalPos();
  const int64_t x = format->m_pHorizontalRef ? farthest(format->m_pHorizontalRef, true) + format->m_nHorizontalOffset
                                             : int64_t{columnBand ? columnBand->GetSecondValue() : 0} + format->m_position.x;
  const int64_t y = format->m_pVerticalRef ? farthest(format->m_pVerticalRef, false) + format->m_nVerticalOffset
                                           : int64_t{rowBand ? rowBand->GetSecondValue() : 0} + format->m_position.y;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return TXSuccess::Failure();
  // The free-form block's page-break options live in its first row
  // section's page-throw list, which stores nothing: no new-page or
  // keep-together move applies here.
  *out = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return TXSuccess::Success();
}

TXSuccess TXElementView::PlaceAsOnePiece(TXReportPage* zone, TXPageGrid* grid) {
  POINT at;
  TXSuccess r = GetPlacementPoint(zone, &at, grid);
  if (r.Failed()) return r;
  TXSubView* piece = nullptr;
  r = CreatePiece(&piece, 0);
  if (r.Failed() || !piece) return TXSuccess::Failure();
  SetPosition(at.y, at.x);
  piece->SetPosition(at.y, at.x);
  piece->SetHeight(GetHeight());
  piece->SetWidth(GetWidth());
  piece->SetOffset(POINT{0, 0});
  r = zone->AddItem(piece);
  // The zone takes the piece over only when AddItem succeeds; otherwise it is freed here.
  if (r.Failed()) delete piece;
  return r;
}

TXSuccess TXElementView::PlaceOnPages(void* pageGrid, TXReportPage* zone, POINT) {
  auto* grid = static_cast<TXPageGrid*>(pageGrid);
  if (!zone || !grid) return TXSuccess::Failure();
  if (IsContinuous(this, grid)) return PlaceAsOnePiece(zone, grid);
  POINT at;
  TXSuccess r = GetPlacementPoint(zone, &at, grid);
  if (r.Failed()) return r;
  const TXReportPageFmt* page = grid->GetPageFormat();
  const int32_t W = page ? page->GetBodyWidth() : 0, H = page ? page->GetBodyHeight() : 0;
  if (W <= 0 || H <= 0 || GetWidth() < 0 || GetHeight() < 0) return TXSuccess::Failure();
  // Page cell of the corner, with the distance into it below: x 1300 with W 1000 is column 1, 300
  // in. A corner left of or above the first page fails.
  const int64_t c0 = at.x >= 0 ? at.x / W : -1, r0 = at.y >= 0 ? at.y / H : -1;
  if (c0 < 0 || r0 < 0) return TXSuccess::Failure();
  const int32_t bx = static_cast<int32_t>(at.x - c0 * W), by = static_cast<int32_t>(at.y - r0 * H);
  std::vector<int32_t> columns, rows;
  auto fromLayout = [&](TXBlockLayout* layout, int columnFlag, int32_t used, int32_t size,
                        std::vector<int32_t>& out) {
    TXDWordList runs;
    int32_t u = used;
    if (layout->SplitIntoPages(columnFlag, u, size, runs).Failed()) return false;
    out.clear();
    for (uint32_t v : runs) out.push_back(static_cast<int32_t>(v));
    // One run of 0 keeps the piece loops and the last-cell sums working when the layout reports no
    // runs.
    if (out.empty()) out.push_back(0);
    return true;
  };
  auto* layout = dynamic_cast<TXBlockLayout*>(this);
  const TXBlockFmt* block = GetBlockFormat();
  const bool crosstab = block && (block->GetBlockKind() == TXBlockFmt::kCrosstab ||
                                  block->GetBlockKind() == TXBlockFmt::kCrosstabAlt);
  // Columns are cut by the layout itself for crosstabs alone; other blocks, and a split that
  // fails, fall back to plain page arithmetic.
  if (!(layout && crosstab && fromLayout(layout, 1, bx, W, columns))) SplitIntoPageRuns(GetWidth(), bx, W, columns);
  if (!(layout && fromLayout(layout, 0, by, H, rows))) SplitIntoPageRuns(GetHeight(), by, H, rows);
  const int64_t lastColumn = c0 + static_cast<int64_t>(columns.size()) - 1;
  const int64_t lastRow = r0 + static_cast<int64_t>(rows.size()) - 1;
  // The cap is checked before ExtendTo, so an oversized grid is not even started.
  if ((lastColumn + 1) * (lastRow + 1) > TXPageGrid::kMaxCells) return TXSuccess::Failure();
  grid->ExtendTo(r, const_cast<TXReportPageFmt*>(page), static_cast<int>(lastRow), static_cast<int>(lastColumn));
  if (r.Failed()) return r;
  int32_t offsetX = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    int32_t offsetY = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
      TXSubView* piece = nullptr;
      r = CreatePiece(&piece, 0);
      if (r.Failed() || !piece) return TXSuccess::Failure();
      // The first run starts at the corner, later ones at their page's edge, and the offsets add
      // up the runs before them. At x 1300 with W 1000, runs of 700, 1000 and 800 start at 1300,
      // 2000 and 3000 with offsets 0, 700 and 1700.
      const int64_t x = i == 0 ? at.x : (c0 + static_cast<int64_t>(i)) * W;
      const int64_t y = j == 0 ? at.y : (r0 + static_cast<int64_t>(j)) * H;
      piece->SetPosition(static_cast<int32_t>(y), static_cast<int32_t>(x));
      piece->SetWidth(columns[i]);
      piece->SetHeight(rows[j]);
      piece->SetOffset(POINT{offsetX, offsetY});
      r = zone->AddItem(piece);
      if (r.Failed()) {
        delete piece;
        return r;
      }
      offsetY += rows[j];
    }
    offsetX += columns[i];
  }
  return TXSuccess::Success();
}
