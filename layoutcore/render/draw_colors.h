#pragma once
// Report colours (16-bit components) as surface colours (8-bit).

#include "layoutaid/rpt_color.h"
#include "win32/win_types.h"

inline COLORREF TXToColorRef(const TXRptColor& c) {
  return RGB(c.GetRed() >> 8, c.GetGreen() >> 8, c.GetBlue() >> 8);
}
