#pragma once
// The dialog templates and texts of the Format sheet's cell-style pages
// (number, alignment, font, borders, shading, size) and the pictures they
// show, drawn in code. The pages call TXRegisterFormatPageResources before
// their first run; it registers everything once.
//
// Pictures (bitmap ids): 20500 the border preview's background (130 x 125),
// 20512 its marks (five images 10 wide: blank, arrows right, left, down and
// up), 20501 and 20502 the outline and no-border presets, 20503-20506 the
// size page's anchoring (none, horizontal, vertical, both), 20560-20563 the
// text orientations 3, 2, 0 and 1 in that order.

void TXRegisterFormatPageResources();
