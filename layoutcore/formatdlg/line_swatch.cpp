/*
 * Turns a line style code into a pen and draws with it, both for the swatch control and for other
 * callers of TXDrawStyledLine. PenOf holds the one table of styles, so drawing and the reach used
 * for erasing agree. A swatch paints its background, then the line, then the frame, and a click
 * only notifies the parent, which sets the selection.
 */
#include "layoutcore/formatdlg/line_swatch.h"

#include "layoutcore/render/draw_colors.h"

namespace {

struct Pen {
  int surfaceStyle;  // the drawing surface's: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  int width;
  bool twice;
};

// Code 1 would fall into the default here, so both callers return before asking for its pen.
Pen PenOf(int style) {
  switch (style) {
    case 2: return {0, 1, false};
    case 3: return {1, 2, false};
    case 4: return {2, 2, false};
    case 5: return {3, 2, false};
    case 6: return {0, 2, false};
    case 7: return {0, 3, false};
    case 8: return {0, 4, false};
    case 9: return {2, 1, true};
    case 10: return {0, 1, true};
    default: return {4, 1, false};
  }
}

}  // namespace

int TXStyledLineReach(int style) {
  if (style == 1) return 0;
  Pen pen = PenOf(style);
  // Half the width, rounded up: width 1 gives 1, widths 3 and 4 give 2. A double line is offset by
  // 1 and reaches 2.
  return pen.twice ? 2 : (pen.width + 1) / 2;
}

void TXDrawStyledLine(CGUIView& view, int style, POINT from, POINT to, bool horizontal) {
  if (style == 1) return;
  const COLORREF colour = view.GetLineColor();
  const int keptStyle = view.GetLineStyle(), keptWidth = view.GetLineWidth();
  Pen pen = PenOf(style);
  view.SetLine(colour, pen.surfaceStyle, pen.width);
  if (pen.twice) {
    // The offset runs across the line: vertical for a horizontal line, horizontal for a vertical
    // one.
    const int dx = horizontal ? 0 : 1, dy = horizontal ? 1 : 0;
    view.DrawLine(POINT{from.x - dx, from.y - dy}, POINT{to.x - dx, to.y - dy});
    view.DrawLine(POINT{from.x + dx, from.y + dy}, POINT{to.x + dx, to.y + dy});
  } else {
    view.DrawLine(from, to);
  }
  view.SetLine(colour, keptStyle, keptWidth);
}

TXLineSwatch::TXLineSwatch(TXDialog* parent, int id, int style) : m_style(style) {
  (void)Attach(parent, id);  // a failed bind shows as a null host
}

void TXLineSwatch::SetEnabled(int flag) {
  m_enabled = flag != 0;
  Redraw();
}

void TXLineSwatch::SetSelected(int flag) {
  m_selected = flag != 0;
  if (m_selected)
    Draw([this](CGUIView& view) { DrawFrame(view); });
  else
    Redraw();
}

void TXLineSwatch::SetColor(const TXRptColor& colour) {
  m_colour = colour;
  Redraw();
}

void TXLineSwatch::OnPaint(CGUIView& view) {
  EraseBackground(view);
  const COLORREF pen = m_enabled ? TXToColorRef(m_colour) : RGB(kDisabledGrey >> 8, kDisabledGrey >> 8, kDisabledGrey >> 8);
  RECT r = GetClientRect();
  const int h = r.bottom - r.top;
  view.SetLine(pen, 0, 1);
  TXDrawStyledLine(view, m_style, POINT{r.left + 10, h / 2}, POINT{r.right - 10, h / 2}, true);
  DrawFrame(view);
}

void TXLineSwatch::DrawFrame(CGUIView& view) {
  // An unselected or disabled swatch still gets a frame, in the dialog's background colour, so no
  // red remains.
  const COLORREF colour = (m_selected && m_enabled) ? RGB(0x80, 0, 0) : TXDialogBackground();
  view.SetLine(colour, 0, 2);
  view.FrameRect(GetClientRect());
}

void TXLineSwatch::OnClick(POINT) {
  if (m_enabled) NotifyParent(1700);
}
