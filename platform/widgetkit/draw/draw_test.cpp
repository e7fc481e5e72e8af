// Drawing helpers on small rasters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "widgetkit/draw/fill_pattern.h"
#include "widgetkit/draw/line_pen.h"
#include "widgetkit/draw/text_box.h"
#include "raster_fixture.h"

namespace {

class DrawTest : public TXRasterFixture {
 protected:
  // The height is negative in the tests, which in GDI asks for the character height without the
  // internal leading.
  void UseFont(int height) {
    LOGFONT lf;
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, "Arial");
    SelectObject(m_dc, CreateFontIndirect(&lf));
  }
  // The bounds of what was drawn on the raster, so each test clears it before drawing the next
  // case.
  RECT Ink() const { return TXInkBounds(*m_surface); }
};

TEST_F(DrawTest, PatternSharesMatchTheBlendShares) {
  // Fore share in percent by code, as the writers blend patterned backgrounds.
  const int share[TXFillPattern::kCount] = {0, 0, 100, 75, 50, 25, 12, 6, 3, 50, 50, 50, 50, 50, 75, 25, 25, 25, 25, 25, 25};
  // Codes 0 and 1 have no fore pixels, so the comparison starts at the first code that has some.
  for (int p = 2; p < TXFillPattern::kCount; ++p) {
    const double percent = TXFillPattern::ForePixels(p) * 100.0 / 64;
    // The table holds whole percents, so 12.5 against 12 needs the 0.8. The grid has 15 of 64
    // pixels, 23.4 % against 25, and needs the wider limit.
    EXPECT_NEAR(percent, share[p], p == 19 ? 2.0 : 0.8) << p;
  }
  uint8_t m[64];
  EXPECT_FALSE(TXFillPattern::Mask(21, m));
  EXPECT_FALSE(TXFillPattern::Mask(-1, m));
}

TEST_F(DrawTest, PatternBrushPaintsForeAndBackByTheMask) {
  // Two tiles wide, so the check below also proves that the brush repeats after 8 pixels.
  HDC dc = Make(16, 8);
  const COLORREF fore = RGB(10, 20, 30), back = RGB(200, 100, 50);
  RECT all{0, 0, 16, 8};
  EXPECT_EQ(TXFillPattern::CreateBrush(0, fore, back), nullptr);
  EXPECT_EQ(TXFillPattern::CreateBrush(21, fore, back), nullptr);
  for (int p = 1; p < TXFillPattern::kCount; ++p) {
    HBRUSH b = TXFillPattern::CreateBrush(p, fore, back);
    ASSERT_NE(b, nullptr) << p;
    FillRect(dc, &all, b);
    DeleteObject(b);
    uint8_t m[64];
    // The brush is already deleted here: the pixels are compared with the mask, not with anything
    // the brush still holds.
    TXFillPattern::Mask(p, m);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(m_surface->GetPixel(x, y), (p == 2 || m[y * 8 + (x & 7)]) ? fore : back) << p << ":" << x << "," << y;
  }
  // CreateBrush must have deleted the bitmap it builds a pattern brush from, and the loop its
  // brushes. A leak in either shows up here.
  EXPECT_EQ(TXGdiLiveObjectCount(), 0);
}

TEST_F(DrawTest, LineStylesAreThePenStyles) {
  struct Case {
    int lineStyle;
    int penStyle;
  };
  // Styles outside 0 to 4 fall back to a solid line, tried on both sides of the range.
  const Case cases[] = {{0, PS_SOLID}, {1, PS_DASH}, {2, PS_DOT}, {3, PS_DASHDOT}, {4, PS_DASHDOTDOT}, {9, PS_SOLID}, {-1, PS_SOLID}};
  for (const Case& c : cases) {
    EXPECT_EQ(TXLinePen::PenStyle(c.lineStyle), c.penStyle);
    // Width 0 is a one-pixel pen in GDI, the width at which the dashed styles apply.
    HPEN pen = TXLinePen::Create(c.lineStyle, 0, RGB(1, 2, 3));
    LOGPEN lp;
    ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(static_cast<int>(lp.lopnStyle), c.penStyle);
    DeleteObject(pen);
  }
}

TEST_F(DrawTest, TextInARectangleAlignsTheWholeBlock) {
  HDC dc = Make(120, 80);
  UseFont(-12);
  SetBkMode(dc, TRANSPARENT);
  const RECT box{10, 10, 110, 70};
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  struct Case {
    TXTextBox::HAlign h;
    TXTextBox::VAlign v;
  };
  const Case cases[] = {{TXTextBox::kLeft, TXTextBox::kTop}, {TXTextBox::kRight, TXTextBox::kBottom},
                        {TXTextBox::kCentre, TXTextBox::kMiddle}};
  for (const Case& c : cases) {
    // Ink left from the previous alignment would widen the bounds measured below.
    m_surface->Clear(RGB(255, 255, 255));
    TXTextBox::Draw(dc, "alpha beta\ngamma", box, c.h, c.v, true);
    const RECT ink = Ink();
    // The box is 100 wide, enough for "alpha beta", so the line break alone makes the second line.
    const int lines = TXTextBox::WrappedHeight(dc, "alpha beta\ngamma", 100) / tm.tmHeight;
    EXPECT_EQ(lines, 2);
    if (c.h == TXTextBox::kLeft) {
      EXPECT_LE(ink.left, 12);
    }
    if (c.h == TXTextBox::kRight) {
      // The box ends at 110. The few pixels of slack allow for the empty space at the side of the
      // last glyph.
      EXPECT_GE(ink.right, 107);
    }
    if (c.v == TXTextBox::kTop) {
      // Glyphs start below the top of their cell, so the internal leading is added to the box's
      // top edge.
      EXPECT_LE(ink.top, 10 + tm.tmInternalLeading + 2);
    }
    if (c.v == TXTextBox::kBottom) {
      EXPECT_GE(ink.bottom, 70 - tm.tmDescent - 1);
    }
    if (c.v == TXTextBox::kMiddle) {
      // The middle of the box is (10 + 70) / 2 = 40. The slack is there because ascenders and
      // descenders differ in height.
      EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 40, 4);
    }
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 110);
  }
  // Text that does not fit is cut at the rectangle.
  m_surface->Clear(RGB(255, 255, 255));
  // Twenty wide letters in a box 30 wide without wrapping, so the line must run past the right
  // edge and be clipped.
  TXTextBox::Draw(dc, "WWWWWWWWWWWWWWWWWWWW", {10, 10, 40, 30}, TXTextBox::kLeft, TXTextBox::kTop, false);
  EXPECT_LE(Ink().right, 40);
}

TEST_F(DrawTest, OrientedTextFillsItsExtent) {
  HDC dc = Make(120, 120);
  UseFont(-14);
  SetBkMode(dc, TRANSPARENT);
  for (int o = 0; o < 4; ++o) {
    m_surface->Clear(RGB(255, 255, 255));
    // Measured with the same orientation as the drawing, since the extent is what the ink must
    // stay inside.
    const SIZE e = TXTextBox::Extent(dc, "Sales", o);
    TXTextBox::DrawOriented(dc, "Sales", {20, 10}, o);
    const RECT ink = Ink();
    EXPECT_GE(ink.left, 20) << o;
    EXPECT_GE(ink.top, 10) << o;
    EXPECT_LE(ink.right, 20 + e.cx) << o;
    EXPECT_LE(ink.bottom, 10 + e.cy) << o;
    // The ink is tall for the turned and stacked texts, wide for the level one.
    EXPECT_EQ(ink.right - ink.left > ink.bottom - ink.top, o == 0) << o;
  }
  // Orientation 3 stacks the characters, so five letters take five line heights.
  EXPECT_EQ(TXTextBox::Extent(dc, "Sales", 3).cy, 5 * TXTextBox::Extent(dc, "S", 0).cy);
  // The stacked column is as wide as its widest character, here the W.
  EXPECT_EQ(TXTextBox::StackedWidth(dc, "iWi"), TXTextBox::Width(dc, "W"));
}

}  // namespace
