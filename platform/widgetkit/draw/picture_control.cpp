/*
 * Owns one picture and repaints when it is replaced, erasing the background first so that a
 * smaller or missing picture leaves no remains.
 */
#include "widgetkit/draw/picture_control.h"

void TXPictureControl::SetPicture(std::unique_ptr<TXImage> picture) {
  m_picture = std::move(picture);
  Redraw();
}

void TXPictureControl::OnPaint(CGUIView& view) {
  EraseBackground(view);
  if (!m_picture || !m_picture->GetBitmap() || !view.GetDC()) return;
  BITMAP info{};
  if (!GetObject(m_picture->GetBitmap(), sizeof info, &info)) return;
  m_picture->Draw(view.GetDC(), RECT{0, 0, info.bmWidth, info.bmHeight}, nullptr);
}
