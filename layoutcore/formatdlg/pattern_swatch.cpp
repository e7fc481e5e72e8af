/*
 * Paints a solid block in the held colour and, on a click while enabled, runs the colour chooser;
 * an accepted choice is stored, redrawn and reported to the parent, whereas SetColor redraws
 * without reporting.
 */
#include "layoutcore/formatdlg/pattern_swatch.h"

#include "layoutcore/render/draw_colors.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/dialog.h"

TXPatternSwatch::TXPatternSwatch(TXDialog* parent, const TXRptColor& colour, int id) : m_colour(colour) {
  (void)Attach(parent, id);  // a failed bind shows as a null host
}

void TXPatternSwatch::SetEnabled(int flag) {
  m_enabled = flag != 0;
  Redraw();
}

void TXPatternSwatch::SetColor(const TXRptColor& colour) {
  m_colour = colour;
  Redraw();
}

void TXPatternSwatch::OnPaint(CGUIView& view) {
  COLORREF fill = m_enabled ? TXToColorRef(m_colour) : TXDialogBackground();
  view.SetPattern(2);
  view.SetColors(fill, fill);
  view.FillRect(GetClientRect());
}

void TXPatternSwatch::OnClick(POINT) {
  if (!m_enabled) return;
  TXColor chosen{m_colour.GetRed(), m_colour.GetGreen(), m_colour.GetBlue()};
  TXDialog* parent = GetParentDialog();
  if (TXChooseColor(parent ? parent->GetSafeHwnd() : nullptr, chosen) != 1) return;
  m_colour = TXRptColor(chosen.red, chosen.green, chosen.blue);
  Redraw();
  // Sent after the colour is stored, so a page that calls GetColor in its handler reads the new
  // one.
  NotifyParent(1700);
}
