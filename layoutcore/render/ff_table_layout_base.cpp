/*
 * Gives the free-form layouts their shared behaviour: drawing, a laid-out flag in place of real
 * layout work, snapping to the report's grid, and updates passed down to the element views on the
 * pages. Snapping asks GetReport for the grid, which prefers the report given to the constructor,
 * and then runs Snap once for x and once for y. An update runs the base class first and stops
 * working at the first failure.
 */
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/report_painter.h"

#include "layoutcore/document/report.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_page.h"

namespace {

// The grid point nearest to `coordinate` on a grid of `size` starting at
// `origin`. The remainder is taken towards minus infinity, so that points
// left of or above the origin round to their nearest grid point too.
LONG Snap(LONG coordinate, LONG origin, int32_t size) {
  if (size <= 0) return coordinate;
  int64_t offset = static_cast<int64_t>(coordinate) - origin;
  // A C++ remainder takes the sign of the dividend, hence the second step. For coordinate 600,
  // origin 1000 and size 270 the offset is -400 and r is 140; 600 - 140 = 460 then moves up to
  // 730, one grid step left of the origin.
  int64_t r = ((offset % size) + size) % size;
  int64_t snapped = coordinate - r;
  if (r > size / 2) snapped += size;
  return static_cast<LONG>(snapped);
}

}  // namespace

TXFFTableLayoutBase::~TXFFTableLayoutBase() = default;

TXReportInterface* TXFFTableLayoutBase::GetReport() const {
  if (m_pReport) return m_pReport;
  const TXBlockFmt* block = GetBlockFormat();
  return block ? block->GetOwnerReport() : nullptr;
}

bool TXFFTableLayoutBase::ClipToBounds(RECT* out, const RECT& clip) const {
  *out = TXIntersect(clip, RECT{0, 0, GetWidth() + 30000, GetHeight()});
  return true;
}

TXSuccess TXFFTableLayoutBase::DrawContent(CGUIView* surface, const RECT& clip) {
  return TXDrawOutlineCells(this, surface, clip);
}

TXSuccess TXFFTableLayoutBase::LayoutContent(CGUIView*) {
  SetLaidOut(true);
  return TXSuccess::Success();
}

TXSuccess TXFFTableLayoutBase::InvalidateLayout() {
  SetLaidOut(false);
  return TXSuccess::Success();
}



int TXFFTableLayoutBase::SnapToGrid(TXFirst* /*item*/, const RECT& area, POINT proposed, POINT* out) const {
  TXReportInterface* report = GetReport();
  if (!report || !report->GetSnapToGrid() || !out) return 0;
  *out = proposed;
  out->x = Snap(proposed.x, area.left, report->GetGridWidth());
  out->y = Snap(proposed.y, area.top, report->GetGridHeight());
  return 1;
}

int TXFFTableLayoutBase::SnapToGrid(POINT origin, POINT in, POINT* out) {
  // Only the left and top edges serve as the grid's origin, so an empty rectangle at the press
  // point is enough.
  return SnapToGrid(nullptr, RECT{origin.x, origin.y, origin.x, origin.y}, in, out);
}

TXSuccess TXFFTableLayoutBase::UpdateIfChanged(int level) {
  TXSuccess result = TXElementView::UpdateIfChanged(level);
  if (!result.Succeeded() || !GetOutlineHelper()) return result;
  GetOutlineHelper()->ForEach([&](TXReportPage* page) {
    // The callback cannot stop ForEach, so the loop tests the result itself; otherwise a later
    // page would overwrite the first failure.
    for (int i = 0; result.Succeeded() && i < page->GetItemCount(); ++i)
      if (auto* view = dynamic_cast<TXElementView*>(page->GetItem(i)); view && view->GetItemKind() == 2)
        result = view->UpdateIfChanged(level);
  });
  return result;
}
