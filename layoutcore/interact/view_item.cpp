/*
 * Keeps an item's rectangle in its owner's coordinates and converts points and rectangles to and
 * from the item's own, whose origin is its top left corner. The setters store the new values first
 * and then have the owner page place the item again; without an owner they only store. Drawing,
 * the model tag and the piece origin are defaults that derived items may override.
 */
#include "layoutcore/interact/view_item.h"

#include <algorithm>

#include "layoutcore/model/report_page.h"

RECT TXIntersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

TXViewItem::~TXViewItem() = default;

// The positioned items keep no tag word yet, so every model answers 0.
uint32_t TXViewItem::GetModelTag() const { return 0; }

TXSuccess TXViewItem::Draw(CGUIView*, const RECT&) { return TXSuccess::Success(); }

// The result is written even when it is empty and the answer is false.
bool TXViewItem::ClipToBounds(RECT* out, const RECT& rect) const {
  *out = TXIntersect(rect, RECT{0, 0, m_nWidth, m_nHeight});
  return !TXIsEmpty(*out);
}

int TXViewItem::GetPieceOrigin(POINT* out) const {
  *out = POINT{m_x, m_y};
  return 1;
}

// A null object leaves the earlier model in place.
TXSuccess TXViewItem::SetModelObject(TXFirst* object) {
  if (!object) return TXSuccess::Failure();
  m_pModel = object;
  return TXSuccess::Success();
}

void TXViewItem::OffsetToLocal(POINT point, POINT* out) const { *out = POINT{point.x + m_x, point.y + m_y}; }

void TXViewItem::ToLocalRect(const RECT& rect, RECT* out) const {
  *out = RECT{rect.left - m_x, rect.top - m_y, rect.right - m_x, rect.bottom - m_y};
}

void TXViewItem::Refit() {
  if (m_pOwner) (void)m_pOwner->PlaceItem(this);
}

void TXViewItem::SetOrigin(POINT origin) {
  m_x = origin.x;
  m_y = origin.y;
  Refit();
}

void TXViewItem::SetPosition(int32_t y, int32_t x) {
  m_y = y;
  m_x = x;
  Refit();
}

void TXViewItem::SetHeight(int32_t height) {
  m_nHeight = height;
  Refit();
}

void TXViewItem::SetWidth(int32_t width) {
  m_nWidth = width;
  Refit();
}
