/*
 * Makes GDI pens, replacing unknown styles with solid and negative widths with 0.
 */
#include "widgetkit/draw/line_pen.h"

int TXLinePen::PenStyle(int lineStyle) {
  return lineStyle >= PS_SOLID && lineStyle <= PS_DASHDOTDOT ? lineStyle : PS_SOLID;
}

HPEN TXLinePen::Create(int lineStyle, int width, COLORREF color) {
  return CreatePen(PenStyle(lineStyle), width < 0 ? 0 : width, color);
}
