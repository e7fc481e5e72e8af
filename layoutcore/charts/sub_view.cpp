/*
 * Draws a piece of an element view as a shifted window between a caption band above and one below.
 * Draw brings the clip into the piece's coordinates, then draws the upper band, the content and
 * the lower band, restating the clip whenever the origin moves. A band's failure is ignored; a
 * failure of the content ends the drawing before the lower band.
 */
#include "layoutcore/charts/sub_view.h"

#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/render/element_view.h"
#include "widgetkit/draw/gui_view.h"

TXPieceBand::~TXPieceBand() = default;

TXSuccess TXPieceBand::Bind(TXPageCapFmt* format) {
  if (!format) return TXSuccess::Failure();
  m_pFormat = format;
  m_nHeight = format->GetHeight();
  return TXSuccess::Success();
}

// The band owns the item from here on and deletes it with itself.
TXSuccess TXPieceBand::AddItem(TXViewItem* item) {
  if (!item) return TXSuccess::Failure();
  m_items.emplace_back(item);
  return TXSuccess::Success();
}

TXSuccess TXPieceBand::Draw(CGUIView* surface, const RECT& clip) const {
  for (const auto& item : m_items) {
    TXSuccess r = item->Draw(surface, clip);
    if (!r.Succeeded()) return r;
  }
  return TXSuccess::Success();
}

TXSubView::~TXSubView() = default;

TXSuccess TXSubView::Bind(TXElementView* view) {
  if (!view) return TXSuccess::Failure();
  TXSuccess r = SetModelObject(view->GetModelObject());
  if (r.Succeeded()) m_pView = view;
  return r;
}

// The band is taken over in either case, so one for an unknown axis is deleted rather than left to
// the caller.
void TXSubView::SetBand(int axis, bool trailing, TXPieceBand* band) {
  if (axis == 0 || axis == 1) m_bands[axis][trailing ? 1 : 0].reset(band);
  else delete band;
}

TXPieceBand* TXSubView::GetBand(int axis, bool trailing) const {
  return axis == 0 || axis == 1 ? m_bands[axis][trailing ? 1 : 0].get() : nullptr;
}

TXSuccess TXSubView::Draw(CGUIView* surface, const RECT& clip) {
  RECT local, visible;
  ToLocalRect(clip, &local);
  if (!ClipToBounds(&visible, local) || !surface) return TXSuccess::Success();
  TXOriginShift shift(surface, POINT{GetX(), GetY()});
  const TXPieceBand* leading = m_bands[0][0].get();
  const TXPieceBand* trailing = m_bands[0][1].get();
  // A missing band has height 0 and its room goes to the content. In a piece 1000 high, bands of
  // 100 and 50 leave the content 100 to 950.
  const int32_t top = leading ? leading->GetHeight() : 0;
  const int32_t bottom = GetHeight() - (trailing ? trailing->GetHeight() : 0);
  if (leading) (void)leading->Draw(surface, visible);  // caption items: a failure keeps the content
  // Bands higher than the piece make top exceed bottom; the content is then left out.
  if (top <= bottom && m_pView) {
    const RECT content = TXIntersect(RECT{0, top, GetWidth(), bottom}, visible);
    if (!TXIsEmpty(content)) {
      surface->Save();
      surface->IntersectClip(content);
      // The view draws itself at its (x, y): shift so that its offset
      // point lands on the content area's top-left.
      const POINT shiftBy{-m_offset.x - m_pView->GetX(), top - m_offset.y - m_pView->GetY()};
      // With offset (500, 300), the view at (20, 10) and top 100, the shift is (-520, -210): the
      // view's point (500, 300) lands at 20 + 500 - 520 = 0 and 10 + 300 - 210 = 100.
      TXOriginShift viewShift(surface, shiftBy);
      RECT viewClip = content;
      viewShift.UnshiftRect(&viewClip);
      TXSuccess r = m_pView->Draw(surface, viewClip);
      // Undone in reverse order and before the result is tested, so a failed draw leaves no shift
      // or clip behind.
      viewShift.Restore();
      surface->Restore();
      if (!r.Succeeded()) return r;
    }
  }
  if (trailing) {
    TXOriginShift below(surface, POINT{0, bottom});
    RECT bandClip = visible;
    below.UnshiftRect(&bandClip);
    (void)trailing->Draw(surface, bandClip);
  }
  return TXSuccess::Success();
}
