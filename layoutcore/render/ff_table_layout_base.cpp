#include "layoutcore/render/ff_table_layout_base.h"

#include "layoutcore/document/report.h"

namespace {

// The grid point nearest to `coordinate` on a grid of `size` starting at
// `origin`. The remainder is taken towards minus infinity, so that points
// left of or above the origin round to their nearest grid point too.
LONG Snap(LONG coordinate, LONG origin, int32_t size) {
  if (size <= 0) return coordinate;
  int64_t offset = static_cast<int64_t>(coordinate) - origin;
  int64_t r = ((offset % size) + size) % size;
  int64_t snapped = coordinate - r;
  if (r > size / 2) snapped += size;
  return static_cast<LONG>(snapped);
}

}  // namespace

TXFFTableLayoutBase::~TXFFTableLayoutBase() = default;

int TXFFTableLayoutBase::SnapToGrid(TXFirst* /*item*/, const RECT& area, POINT proposed, POINT* out) const {
  if (!m_pReport || !m_pReport->GetSnapToGrid() || !out) return 0;
  *out = proposed;
  out->x = Snap(proposed.x, area.left, m_pReport->GetGridWidth());
  out->y = Snap(proposed.y, area.top, m_pReport->GetGridHeight());
  return 1;
}
