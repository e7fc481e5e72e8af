/*
 * Stores copies of area records and moves their rectangles between three places: the coordinates
 * they were recorded in, the found view's content and the display window. The conversions and the
 * overlap sum go through GetAt, so its bounds check is what makes them refuse a bad index.
 * GetItemRect followed by MapRectToItem gives the same rectangle as GetItemDisplayRect, because
 * the origin and the view position cancel out and the page offset remains.
 */
#include "layoutcore/interact/area_item_list.h"

#include <new>

#include "layoutcore/interact/view_item.h"

namespace {

RECT Moved(const RECT& r, int32_t dx, int32_t dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

int TXAreaItemList::AddCopy(const TXAreaItem& item) {
  std::unique_ptr<TXAreaItem> copy(new (std::nothrow) TXAreaItem(item));
  if (!copy) return -1;
  m_items.push_back(std::move(copy));
  return GetCount() - 1;
}

const TXAreaItem* TXAreaItemList::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

bool TXAreaItemList::GetItemRect(int index, RECT* out) const {
  const TXAreaItem* item = GetAt(index);
  if (!item) return false;
  RECT r = item->m_rect;
  if (item->m_pFoundView) r = Moved(r, -item->m_pFoundView->GetX(), -item->m_pFoundView->GetY());
  *out = Moved(r, item->m_origin.x, item->m_origin.y);
  return true;
}

bool TXAreaItemList::MapRectToItem(int index, RECT* inOut) const {
  const TXAreaItem* item = GetAt(index);
  if (!item) return false;
  RECT r = Moved(*inOut, item->m_pageOffset.x - item->m_origin.x, item->m_pageOffset.y - item->m_origin.y);
  if (item->m_pFoundView) r = Moved(r, item->m_pFoundView->GetX(), item->m_pFoundView->GetY());
  *inOut = r;
  return true;
}

bool TXAreaItemList::GetItemDisplayRect(int index, RECT* out) const {
  const TXAreaItem* item = GetAt(index);
  if (!item) return false;
  *out = Moved(item->m_rect, item->m_pageOffset.x, item->m_pageOffset.y);
  return true;
}

// Widths and heights are summed separately, so the result is no area: two overlaps of 50 by 10
// give (100, 20).
void TXAreaItemList::SumOverlap(const RECT& rect, SIZE* out) const {
  *out = SIZE{0, 0};
  for (int i = 0; i < GetCount(); ++i) {
    RECT display;
    if (!GetItemDisplayRect(i, &display)) continue;
    const RECT common = TXIntersect(display, rect);
    if (TXIsEmpty(common)) continue;
    out->cx += common.right - common.left;
    out->cy += common.bottom - common.top;
  }
}
