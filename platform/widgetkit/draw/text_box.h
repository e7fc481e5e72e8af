#pragma once
// TXTextBox: text measured and drawn in rectangles, as the drawing surface
// offers it to cells and chart labels: widths, wrapped heights, text in a
// rectangle with horizontal and vertical alignment and word wrap, the text
// rectangle of an orientation, and stacked text.
//
//   TXTextBox::Draw(dc, "Total", rect, TXTextBox::kRight, TXTextBox::kCentre, false);
//
// Orientations: 0 horizontal, 1 rotated a quarter turn counter-clockwise
// (reading upwards), 2 a quarter turn clockwise (reading downwards), 3
// stacked (one character under the other). Units are the logical units of
// the device context; its font, text colour and background mode apply.

#include <string_view>

#include "win32/gdi/gdi.h"

class TXTextBox {
 public:
  enum HAlign { kLeft = 0, kCentre = 1, kRight = 2 };
  enum VAlign { kTop = 0, kBottom = 1, kMiddle = 2 };
  static constexpr VAlign kCentreV = kMiddle;

  // Width of one line of text.
  static int Width(HDC dc, std::string_view text);
  // Height of the text wrapped at spaces to `width` (line breaks kept).
  static int WrappedHeight(HDC dc, std::string_view text, int width);
  // Draws the text inside `rect`, clipped to it, with the alignments; with
  // `wrap` lines break at spaces to fit the width. Vertical alignment applies
  // to the whole block of lines.
  static void Draw(HDC dc, std::string_view text, const RECT& rect, HAlign h, VAlign v, bool wrap);
  // The size of the text drawn with an orientation (0-3).
  static SIZE Extent(HDC dc, std::string_view text, int orientation);
  // Width of stacked text: the widest character.
  static int StackedWidth(HDC dc, std::string_view text);
  // Draws the text with an orientation so that its extent starts at the
  // rectangle's top-left corner.
  static void DrawOriented(HDC dc, std::string_view text, POINT topLeft, int orientation);
};
