#pragma once
// TXFillPattern: the fill patterns of cell, section and chart backgrounds
// (the pattern codes 0-20 of the styles) as 8x8 masks and GDI brushes.
//
//   HBRUSH b = TXFillPattern::CreateBrush(pattern, fore, back);
//   if (b) { FillRect(dc, &r, b); DeleteObject(b); }
//
// Code 0 draws nothing, 1 is the back colour, 2 the fore colour; 3-8 are
// even dot screens of 75, 50, 25, 12.5, 6.25 and 3.125 % fore colour; 9-13
// are 50 % stripes (horizontal, vertical, down and up diagonals) and a 50 %
// diagonal cross-hatch; 14 a 75 % thick diagonal cross-hatch; 15-20 25 % thin
// stripes (horizontal, vertical, down and up diagonals), a thin grid and a
// thin diagonal cross-hatch. The share of fore pixels in each mask is the
// share the writers blend the two colours by (the grid: 15 of 64 for 16), so
// a picture and a blended export agree on the shade.

#include <cstdint>

#include "win32/gdi/gdi.h"

class TXFillPattern {
 public:
  static constexpr int kCount = 21;
  // The 8x8 mask of a code (1 = fore colour, row by row); false for codes
  // outside 0-20. Code 0's mask is empty, 1's empty (all back), 2's full.
  static bool Mask(int pattern, uint8_t mask[64]);
  // A short name of the code ("None", "50%", "Thin grid"); "" outside 0-20.
  static const char* Name(int pattern);
  // Fore-colour pixels of the mask out of 64.
  static int ForePixels(int pattern);
  // A brush for the pattern in the two colours (the caller deletes it);
  // none for code 0 and for codes outside 0-20.
  static HBRUSH CreateBrush(int pattern, COLORREF fore, COLORREF back);
};
