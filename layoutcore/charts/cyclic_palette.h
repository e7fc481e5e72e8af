#pragma once
// GetCyclicPaletteColor: the default colour of the n-th chart series, from a
// fixed palette of 17 colours that repeats every 17 series.
//
//   TXColor c;
//   GetCyclicPaletteColor(17, c);   // the same as series 0: red

#include <cstdint>

#include "widgetkit/color.h"

void GetCyclicPaletteColor(uint32_t index, TXColor& color);
