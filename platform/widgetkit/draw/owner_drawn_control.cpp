/*
 * Painting runs through Draw, which makes a fresh view over the attached surface, switches it to
 * pixels and hands it to a callback. Redraw passes OnPaint as that callback, and PaintOn lends
 * another surface to the same path for one paint. With no host or no surface nothing is drawn, so
 * a first paint needs Attach before AttachSurface.
 */
#include "widgetkit/draw/owner_drawn_control.h"

#include "widgetkit/dialog.h"
#include "win32/system.h"

COLORREF TXDialogBackground() { return GetSysColor(COLOR_BTNFACE); }

bool TXOwnerDrawnControl::Attach(TXDialog* parent, int id) {
  // Unhooks the earlier host before binding, so a failed bind leaves none hooked.
  HookControl(nullptr);
  TXControl* host = nullptr;
  if (!parent || !parent->BindControl(id, &host)) return false;
  m_parent = parent;
  m_id = id;
  HookControl(host);
  return true;
}

RECT TXOwnerDrawnControl::GetClientRect() const {
  TXControl* host = GetHost();
  return host ? RECT{0, 0, host->GetWidth(), host->GetHeight()} : RECT{0, 0, 0, 0};
}

void TXOwnerDrawnControl::AttachSurface(TXGdiSurface* surface) {
  m_surface = surface;
  Redraw();
}

void TXOwnerDrawnControl::Redraw() {
  Draw([this](CGUIView& view) { OnPaint(view); });
}

void TXOwnerDrawnControl::Draw(const std::function<void(CGUIView&)>& draw) {
  if (!m_surface || !GetHost()) return;
  CGUIView view;
  if (!view.AttachSurface(m_surface)) return;
  view.SetTwips(false);
  draw(view);
}

void TXOwnerDrawnControl::PaintOn(TXGdiSurface& surface) {
  TXGdiSurface* kept = m_surface;
  m_surface = &surface;
  Redraw();
  m_surface = kept;
}

void TXOwnerDrawnControl::OnPointerClick(TXControl&, POINT at) {
  // A click is a press at the point, then the release.
  OnPressOrMove(at);
  OnClick(at);
}

void TXOwnerDrawnControl::EraseBackground(CGUIView& view) {
  view.SetPattern(2);
  view.SetColors(TXDialogBackground(), TXDialogBackground());
  view.FillRect(GetClientRect());
}

void TXOwnerDrawnControl::NotifyParent(UINT code) {
  if (m_parent) m_parent->Notify(static_cast<UINT>(m_id), code);
}
