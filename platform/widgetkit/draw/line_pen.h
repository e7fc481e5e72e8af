#pragma once
// TXLinePen: pens for the drawing surface's line styles.
//
// The surface's style numbers 0-4 are the pen styles solid, dash, dot,
// dash-dot and dash-dot-dot; any other number draws solid. Widths are in the
// device context's logical units (0: one pixel).
//
//   HPEN pen = TXLinePen::Create(1, 0, RGB(0, 0, 0));  // dashed hairline

#include "win32/gdi/gdi.h"

class TXLinePen {
 public:
  // The pen style of a surface line style number.
  static int PenStyle(int lineStyle);
  // A pen for a line style, width and colour (the caller deletes it).
  static HPEN Create(int lineStyle, int width, COLORREF color);
};
