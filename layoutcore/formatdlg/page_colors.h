#pragma once
// Colour helpers the Format pages share: the automatic colours of a fill
// and the widgetkit colour of a report colour; and the two strokes the
// pages' pictures are drawn with.

#include "layoutaid/rpt_color.h"
#include "widgetkit/color.h"
#include "widgetkit/draw/gui_view.h"

namespace txformatdlg {

// The automatic fore (true) or back colour.
inline TXRptColor AutomaticColor(bool fore) {
  TXRptColor c;
  if (fore)
    c.SetAutoForeColor();
  else
    c.SetAutoBackColor();
  return c;
}

inline TXColor ToColor(const TXRptColor& c) { return TXColor{c.GetRed(), c.GetGreen(), c.GetBlue()}; }

// A solid rectangle and a line in one colour (pictures drawn in code).
inline void FillSolid(CGUIView& v, const RECT& r, COLORREF c) {
  v.SetPattern(2);
  v.SetColors(c, c);
  v.FillRect(r);
}

inline void StrokeLine(CGUIView& v, int x1, int y1, int x2, int y2, COLORREF c, int width = 1) {
  v.SetLine(c, 0, width);
  v.DrawLine(POINT{x1, y1}, POINT{x2, y2});
}

}  // namespace txformatdlg
