#pragma once
// The hand-drawn page of the raster benchmarks: A4 at 150 dpi, 16 columns
// by 125 rows of text cells with borders and shading, drawn with plain GDI
// calls (bench/raster, and bench/paint beside the report painters).

#include <cstdio>

#include "win32/gdi/gdi.h"

namespace txrasterpage {

// A4 at 150 dpi: 16 columns x 125 rows of cells.
constexpr int kWidth = 1240, kHeight = 1754, kCols = 16, kRows = 125;
constexpr int kCellW = kWidth / kCols, kCellH = kHeight / kRows;

inline COLORREF Shade(int row, int col) {
  if (row == 0) return RGB(200, 210, 235);
  return ((row + col) % 2) ? RGB(255, 255, 255) : RGB(238, 238, 238);
}

inline void CellText(int row, int col, char* buf, size_t n) {
  if (row == 0)
    std::snprintf(buf, n, "Column %d", col + 1);
  else if (col == 0)
    std::snprintf(buf, n, "Row %d", row);
  else
    std::snprintf(buf, n, "%d.%02d", row * 37 + col * 101, (row * col) % 100);
}

inline void RenderGdi(HDC dc, HFONT font, HPEN border) {
  RECT page{0, 0, kWidth, kHeight};
  FillRect(dc, &page, TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, font);
  SelectObject(dc, border);
  SetBkMode(dc, TRANSPARENT);
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const RECT cell{c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH};
      const COLORREF shade = Shade(r, c);
      if (shade != RGB(255, 255, 255)) {
        HBRUSH b = CreateSolidBrush(shade);
        FillRect(dc, &cell, b);
        DeleteObject(b);
      }
      MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
      LineTo(dc, cell.left, cell.top);
      LineTo(dc, cell.right, cell.top);
      CellText(r, c, text, sizeof text);
      RECT inner{cell.left + 3, cell.top + 1, cell.right - 3, cell.bottom};
      DrawText(dc, text, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (c == 0 ? DT_LEFT : DT_RIGHT));
    }
  }
}


}  // namespace txrasterpage
