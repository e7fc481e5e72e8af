// Fonts through FreeType: face substitution, extents, metrics and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/gdi/font_engine.h"
#include "win32/gdi/gdi.h"
#include "raster_fixture.h"

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXGdiResetForTests();
    m_surface = std::make_unique<TXRasterSurface>(200, 60);
    m_dc = TXCreateSurfaceDC(m_surface.get());
  }
  void TearDown() override {
    DeleteDC(m_dc);
    TXGdiResetForTests();
  }
  void UseFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    SelectObject(m_dc, CreateFontIndirect(&lf));
  }
  RECT Ink() const { return TXInkBounds(*m_surface); }
  std::unique_ptr<TXRasterSurface> m_surface;
  HDC m_dc = nullptr;
};

TEST_F(TextTest, FacesMapToMetricCompatibleLiberationFaces) {
  struct Case {
    const char* face;
    bool bold;
    const char* file;
  };
  const Case cases[] = {
      {"Arial", false, "LiberationSans-Regular.ttf"},
      {"Arial", true, "LiberationSans-Bold.ttf"},
      {"Times New Roman", false, "LiberationSerif-Regular.ttf"},
      {"Courier New", false, "LiberationMono-Regular.ttf"},
      {"MS Sans Serif", false, "LiberationSans-Regular.ttf"},
  };
  for (const Case& c : cases) {
    const std::string path = TXFontEngine::Get().ResolveFile(c.face, c.bold, false);
    EXPECT_EQ(std::filesystem::path(path).filename().string(), c.file) << c.face;
  }
}

TEST_F(TextTest, ExtentOfAKnownStringInLiberationSans) {
  UseFont("Arial", -16);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32(m_dc, "Hello, World", -1, &size));
  // The design advances at 16 px per em, rounded per glyph: H 12, e 9, l 4,
  // l 4, o 9, comma 4, space 4, W 15, o 9, r 5, l 4, d 9.
  EXPECT_EQ(size.cx, 88);
  EXPECT_EQ(size.cy, 17);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(m_dc, &tm));
  EXPECT_EQ(tm.tmAscent, 14);  // 1854 / 2048 em
  EXPECT_EQ(tm.tmDescent, 3);  // 434 / 2048 em
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
  // A positive height asks for the cell height instead.
  UseFont("Arial", 18);
  ASSERT_TRUE(GetTextMetrics(m_dc, &tm));
  EXPECT_EQ(tm.tmHeight, 18);
  // Monospaced: every character has the same advance.
  UseFont("Courier New", -20);
  SIZE a, b;
  GetTextExtentPoint32(m_dc, "iiii", 4, &a);
  GetTextExtentPoint32(m_dc, "MMMM", 4, &b);
  EXPECT_EQ(a.cx, b.cx);
}

TEST_F(TextTest, ExtentsScaleWithTheMappingMode) {
  UseFont("Arial", -240);  // 240 twips = 16 px at 96 dpi
  SetMapMode(m_dc, MM_TWIPS);
  SIZE twips;
  GetTextExtentPoint32(m_dc, "Hello, World", -1, &twips);
  EXPECT_EQ(twips.cx, 88 * 15);
}

TEST_F(TextTest, TextOutDrawsWithinItsCellAndHonoursAlignment) {
  UseFont("Arial", -16);
  SetBkMode(m_dc, TRANSPARENT);
  SIZE size;
  GetTextExtentPoint32(m_dc, "Hello", 5, &size);
  TextOut(m_dc, 10, 5, "Hello", 5);
  RECT ink = Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  EXPECT_GT(ink.right - ink.left, size.cx / 2);
  // Right-aligned on the baseline at x = 190: the ink ends left of it.
  m_surface->Clear(RGB(255, 255, 255));
  SetTextAlign(m_dc, TA_RIGHT | TA_BASELINE);
  TextOut(m_dc, 190, 40, "Hello", 5);
  ink = Ink();
  EXPECT_LE(ink.right, 190);
  EXPECT_GE(ink.left, 190 - size.cx);
  EXPECT_EQ(ink.bottom, 40);  // no descenders in "Hello"
}

TEST_F(TextTest, OpaqueBackgroundFillsTheTextCell) {
  UseFont("Arial", -16);
  SetBkColor(m_dc, RGB(255, 0, 0));
  TextOut(m_dc, 0, 0, "x", 1);
  SIZE size;
  GetTextExtentPoint32(m_dc, "x", 1, &size);
  EXPECT_EQ(m_surface->GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(m_surface->GetPixel(size.cx - 1, size.cy - 1), RGB(255, 0, 0));
  EXPECT_EQ(m_surface->GetPixel(size.cx, 0), RGB(255, 255, 255));
}

TEST_F(TextTest, VerticalTextRunsUpwards) {
  UseFont("Arial", -16, FW_NORMAL, 900);
  SetBkMode(m_dc, TRANSPARENT);
  TextOut(m_dc, 20, 55, "Hello", 5);
  const RECT ink = Ink();
  EXPECT_LE(ink.bottom, 55);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  EXPECT_GE(ink.left, 20);
}

TEST_F(TextTest, DrawTextWrapsAtSpacesAndReportsTheHeight) {
  UseFont("Arial", -16);
  SIZE word;
  GetTextExtentPoint32(m_dc, "alpha beta", 10, &word);
  TEXTMETRIC tm;
  GetTextMetrics(m_dc, &tm);
  RECT r{0, 0, word.cx + 2, 0};
  const int h = DrawText(m_dc, "alpha beta alpha beta", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  EXPECT_LE(r.right, word.cx + 2);
  // Line breaks start lines; a word wider than the line keeps a line of its own.
  struct Case {
    const char* text;
    int width;
    int lines;
  };
  const Case cases[] = {{"a\r\nb\nc", 500, 3}, {"Incomprehensibilities x", 10, 2}, {"  ", 500, 1}, {"", 500, 1}};
  for (const Case& c : cases) {
    RECT cr{0, 0, c.width, 0};
    EXPECT_EQ(DrawText(m_dc, c.text, -1, &cr, DT_WORDBREAK | DT_CALCRECT), c.lines * tm.tmHeight) << c.text;
  }
  // Control characters take no room; expanded tabs take eight average widths.
  RECT tab{0, 0, 500, 0};
  DrawText(m_dc, "a\tb", -1, &tab, DT_SINGLELINE | DT_CALCRECT);
  SIZE ab;
  GetTextExtentPoint32(m_dc, "ab", 2, &ab);
  EXPECT_EQ(tab.right, ab.cx);
  DrawText(m_dc, "a\tb", -1, &tab, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
  EXPECT_EQ(tab.right, ab.cx + 8 * tm.tmAveCharWidth);
  // Single line: centred vertically and horizontally in the rectangle.
  RECT box{0, 0, 200, 60};
  SetBkMode(m_dc, TRANSPARENT);
  EXPECT_EQ(DrawText(m_dc, "A&&B", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER), tm.tmHeight);
  const RECT ink = Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
  // Text outside the rectangle is clipped away.
  m_surface->Clear(RGB(255, 255, 255));
  RECT narrow{0, 0, 8, 60};
  DrawText(m_dc, "WWWW", -1, &narrow, DT_SINGLELINE);
  EXPECT_LE(Ink().right, 8);
}

// Laid-out lines draw their own characters: broken and wrapped text paints
// as its lines drawn one under the other, and a single line drops its breaks.
TEST_F(TextTest, EachLaidOutLineDrawsItsOwnCharacters) {
  UseFont("Arial", -16);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(m_dc, &tm));
  SIZE word;
  GetTextExtentPoint32(m_dc, "cd", 2, &word);
  auto paint = [&](auto draw) {
    m_surface = std::make_unique<TXRasterSurface>(200, 80);
    DeleteDC(m_dc);
    m_dc = TXCreateSurfaceDC(m_surface.get());
    UseFont("Arial", -16);
    SetBkMode(m_dc, TRANSPARENT);
    draw();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) pixels.push_back(m_surface->GetPixel(x, y));
    return pixels;
  };
  auto line = [&](const char* text, int top) {
    RECT r{0, top, 200, top + tm.tmHeight};
    DrawText(m_dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  };
  const auto broken = paint([&] {
    RECT r{0, 0, word.cx + 4, 80};
    DrawText(m_dc, "ab\r\ncd ef", -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  });
  const auto apart = paint([&] {
    line("ab", 0);
    line("cd", tm.tmHeight);
    line("ef", 2 * tm.tmHeight);
  });
  EXPECT_TRUE(broken == apart);
  const auto joined = paint([&] {
    RECT r{0, 0, 200, 80};
    DrawText(m_dc, "ab\ncd", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  });
  EXPECT_TRUE(joined == paint([&] { line("abcd", 0); }));
}

TEST_F(TextTest, Utf8TextDecodesWholeSequences) {
  EXPECT_EQ(TXDecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
  EXPECT_EQ(TXDecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
  EXPECT_EQ(TXDecodeUtf8("\xC0\x80x"), (std::vector<uint32_t>{0xFFFD, 0xFFFD, 'x'}));
  UseFont("Arial", -16);
  SIZE one, two;
  GetTextExtentPoint32(m_dc, "\xC3\xA9", -1, &one);
  GetTextExtentPoint32(m_dc, "e", -1, &two);
  EXPECT_EQ(one.cx, two.cx);  // é is one glyph as wide as e
}

}  // namespace

// Round glyphs at table sizes keep a blank column from their neighbours:
// "00" must not merge into one shape crossed by a bar, drawn right-aligned
// as the figures of a table's number column are.
TEST_F(TextTest, RepeatedRoundGlyphsStaySeparateAtSmallSizes) {
  for (int height : {-9, -10, -11, -12, -13, -15, -16}) {
    m_surface = std::make_unique<TXRasterSurface>(120, 40);
    DeleteDC(m_dc);
    m_dc = TXCreateSurfaceDC(m_surface.get());
    UseFont("Arial", height);
    RECT box{10, 5, 100, 35};
    DrawText(m_dc, "0000", -1, &box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    const RECT ink = Ink();
    EXPECT_LE(ink.right, box.right) << height;
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < m_surface->Width(); ++x) {
      bool column = false;
      for (int y = 0; y < m_surface->Height() && !column; ++y)
        column = m_surface->GetPixel(x, y) != RGB(255, 255, 255);
      if (column && !inRun) ++runs;
      inRun = column;
    }
    EXPECT_EQ(runs, 4) << "height " << height;
  }
}
