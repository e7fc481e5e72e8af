// The drawing surface over recording and raster surfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "raster_fixture.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/paint.h"
#include "win32/input_state.h"
#include "win32/win32.h"
#include "win32/window.h"

namespace {

class GuiViewTest : public ::testing::Test {
 protected:
  void SetUp() override { TXGdiResetForTests(); }
  void TearDown() override { TXGdiResetForTests(); }
};

bool Has(const std::vector<std::string>& calls, const std::string& call) {
  for (const std::string& c : calls)
    if (c == call) return true;
  return false;
}

TEST_F(GuiViewTest, TwipsMappingIsSetAsExtentsOfDpiTimesZoom) {
  TXRecordingSurface rec(800, 600, 144);
  {
    CGUIView view;
    ASSERT_TRUE(view.AttachSurface(&rec));
    view.SetZoom(50);
    const std::vector<std::string> calls = rec.CallTexts();
    EXPECT_TRUE(Has(calls, "SetMapMode(8)"));
    EXPECT_TRUE(Has(calls, "SetWindowExtEx(144000,144000)"));
    EXPECT_TRUE(Has(calls, "SetViewportExtEx(14400,14400)"));  // zoom 100
    EXPECT_TRUE(Has(calls, "SetViewportExtEx(7200,7200)"));    // zoom 50
  }
  // Device points of logical points, per resolution, zoom and origin.
  struct Case {
    int dpi, zoom;
    POINT origin, logical, device;
  } cases[] = {
      {96, 100, {0, 0}, {1440, 720}, {96, 48}},
      {144, 100, {0, 0}, {1440, 720}, {144, 72}},
      {96, 50, {0, 0}, {1440, 720}, {48, 24}},
      {96, 100, {1440, 0}, {0, 0}, {96, 0}},  // the origin is added
      {0, 100, {0, 0}, {1440, 720}, {1440, 720}},  // no resolution: a pixel a twip
  };
  for (const Case& c : cases) {
    TXRecordingSurface s(100, 100, 96);
    CGUIView view;
    view.AttachSurface(&s);
    view.SetResolution(c.dpi, c.dpi);
    view.SetZoom(c.zoom);
    view.SetOrigin(c.origin);
    POINT p = c.logical;
    view.LogicalToDevice(&p, 1);
    EXPECT_EQ(p, c.device) << c.dpi << " " << c.zoom;
    view.DeviceToLogical(&p, 1);
    EXPECT_EQ(p, c.logical);
  }
  CGUIView none;
  none.SetResolution(0, 0);
  EXPECT_EQ(none.PixelsX(4), 4);
  none.SetResolution(96, 144);
  EXPECT_EQ(none.PixelsX(4), 60);
  EXPECT_EQ(none.PixelsY(4), 40);
}

TEST_F(GuiViewTest, FillsScaleWithTheResolutionAndStayInsideTheClip) {
  for (int dpi : {96, 144}) {
    TXRasterSurface page(300, 300, dpi);
    CGUIView view;
    ASSERT_TRUE(view.AttachSurface(&page));
    view.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    view.SetPattern(2);
    view.FillRect(RECT{0, 0, 1440, 720});
    const int inch = dpi;
    EXPECT_EQ(TXInkBounds(page), (RECT{0, 0, inch, inch / 2})) << dpi;

    page.Clear(RGB(255, 255, 255));
    view.Save();
    view.SetOrigin(POINT{1440, 0});
    ASSERT_TRUE(view.IntersectClip(RECT{0, 0, 720, 720}));
    view.SetOrigin(POINT{0, 0});  // the clip stays where it was made
    EXPECT_TRUE(view.FillRectInClip(RECT{0, 0, 4000, 4000}));
    EXPECT_EQ(TXInkBounds(page), (RECT{inch, 0, inch * 3 / 2, inch / 2})) << dpi;
    EXPECT_FALSE(view.FillRectInClip(RECT{0, 0, 100, 100}));  // misses the clip
    EXPECT_TRUE(view.Restore());
    EXPECT_EQ(view.GetOrigin(), (POINT{0, 0}));
    RECT box;
    EXPECT_TRUE(view.GetClipBox(&box));
    EXPECT_EQ(box, (RECT{0, 0, 300 * 1440 / dpi, 300 * 1440 / dpi}));  // the saved state had no clip
    EXPECT_FALSE(view.Restore());
  }
}

// Content drawn from a snapped origin has the same pixels wherever the
// origin lies, a fraction of a pixel included (a page's body at a 0.9 inch
// margin starts 86.4 pixels in at 96 dpi); Restore takes the snap back.
TEST_F(GuiViewTest, ASnappedOriginDrawsTheSamePixelsAtEveryFractionOfAPixel) {
  // Edges at 7, 22 and 38 twips: each falls between pixels at 96 dpi.
  const RECT shapes[] = {{7, 7, 52, 37}, {22, 38, 97, 68}, {38, 22, 142, 127}};
  auto draw = [&](CGUIView& view, POINT origin) {
    view.Save();
    view.SetOrigin(origin);
    view.SnapOriginToPixel();
    EXPECT_EQ(view.GetOrigin(), (POINT{0, 0}));
    for (const RECT& r : shapes) view.FrameRect(r);
    EXPECT_TRUE(view.Restore());
    EXPECT_EQ(view.GetOrigin(), (POINT{0, 0}));
  };
  TXRasterSurface reference(60, 60, 96);
  CGUIView refView;
  ASSERT_TRUE(refView.AttachSurface(&reference));
  refView.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  draw(refView, POINT{0, 0});
  const RECT ink = TXInkBounds(reference);
  ASSERT_LT(ink.left, ink.right);
  for (POINT origin : {POINT{1296, 1296}, POINT{6, 9}, POINT{14, 1}, POINT{150, 300}, POINT{-8, 1303}}) {
    TXRasterSurface page(200, 200, 96);
    CGUIView view;
    ASSERT_TRUE(view.AttachSurface(&page));
    view.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    draw(view, POINT{origin.x + 150, origin.y + 150});  // away from the surface's edges
    POINT at{origin.x + 150, origin.y + 150};
    refView.LogicalToDevice(&at, 1);
    const RECT got = TXInkBounds(page);
    ASSERT_EQ(got.right - got.left, ink.right - ink.left) << origin.x;
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x)
        ASSERT_EQ(page.GetPixel(got.left + x - ink.left, got.top + y - ink.top), reference.GetPixel(x, y))
            << "origin " << origin.x << "," << origin.y << " pixel " << x << "," << y;
    EXPECT_LE(std::abs(got.left - ink.left - at.x), 1) << "the snap moves the content by less than a pixel";
    // Drawn again after the restore, at the same logical place unsnapped.
    view.FrameRect(RECT{0, 0, 45, 45});
    EXPECT_EQ(page.GetPixel(0, 0), RGB(0, 0, 0));
  }
}

TEST_F(GuiViewTest, InvertTwiceRestoresAndPatternZeroDrawsNothing) {
  TXRasterSurface page(60, 60, 96);
  CGUIView view;
  view.AttachSurface(&page);
  view.SetColors(RGB(10, 20, 30), RGB(200, 100, 50));
  view.SetPattern(11);
  view.FillRect(RECT{0, 0, 900, 900});
  std::vector<COLORREF> before;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) before.push_back(page.GetPixel(x, y));
  view.InvertRect(RECT{150, 150, 600, 600});
  EXPECT_NE(page.GetPixel(20, 20), before[20 * 60 + 20]);
  view.InvertRect(RECT{150, 150, 600, 600});
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(page.GetPixel(x, y), before[static_cast<size_t>(y * 60 + x)]);
  // A fill in the inverting mode is a mark too: drawn twice, it is gone.
  view.SetPattern(2);
  const int previous = view.SetRasterMode(4);
  view.FillRect(RECT{150, 150, 600, 600});
  EXPECT_EQ(page.GetPixel(20, 20), before[20 * 60 + 20] ^ 0xFFFFFFu);
  view.FillRect(RECT{150, 150, 600, 600});
  view.SetRasterMode(previous);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(page.GetPixel(x, y), before[static_cast<size_t>(y * 60 + x)]);
  page.Clear(RGB(255, 255, 255));
  view.SetPattern(0);
  view.FillRect(RECT{0, 0, 900, 900});
  EXPECT_GT(TXInkBounds(page).left, TXInkBounds(page).right);
}

TEST_F(GuiViewTest, TextAndFontMetricsScaleTogether) {
  int width[2], height[2];
  for (int i = 0; i < 2; ++i) {
    TXRasterSurface page(600, 200, i == 0 ? 96 : 192);
    CGUIView view;
    view.AttachSurface(&page);
    view.SetFont("Times New Roman", 8);
    int m[3];
    view.GetFontMetrics(m);
    EXPECT_GT(m[0], 140);  // an 8-point font: 160 twips of em, in twips at any resolution
    EXPECT_LT(m[0], 260);
    width[i] = view.GetTextWidth("Page header");
    height[i] = view.GetWrappedHeight("Page header Page header", width[i]);
    view.DrawText("Page header", RECT{0, 0, 6000, 600}, TXTextBox::kLeft, TXTextBox::kTop, false);
    const RECT ink = TXInkBounds(page);
    EXPECT_LT(ink.left, ink.right);
    EXPECT_LE(ink.right, width[i] * (i == 0 ? 96 : 192) / 1440 + 2);
  }
  EXPECT_NEAR(width[0], width[1], width[0] / 8);  // twips, give or take the pixel rounding
  EXPECT_GE(height[0], 2 * 140);        // wrapped onto two lines
}

TEST_F(GuiViewTest, CursorsAndTheLongOperationBalance) {
  CGUIView view;
  view.SetCursorId(7);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZEWE)));
  view.SetCursorId(8);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENWSE)));
  EXPECT_EQ(view.GetCursorId(), 8);

  TXLongOperationResetForTests();
  TXLongOperationGuard(0);
  TXLongOperationGuard(0);
  EXPECT_EQ(TXLongOperationDepth(), 2);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_WAIT)));
  TXLongOperationGuard(1);
  TXLongOperationGuard(1);
  TXLongOperationGuard(1);  // one close too many: counted, ignored
  EXPECT_EQ(TXLongOperationDepth(), 0);
  EXPECT_EQ(TXLongOperationUnbalanced(), 1);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
  TXLongOperationResetForTests();
}

TEST_F(GuiViewTest, WithoutContextOrWindowNothingDraws) {
  CGUIView view;
  EXPECT_FALSE(view.BeginDrawing());
  RECT box;
  EXPECT_FALSE(view.GetClipBox(&box));
  EXPECT_FALSE(view.IntersectClip(RECT{0, 0, 10, 10}));
  view.FillRect(RECT{0, 0, 10, 10});  // no crash
  EXPECT_EQ(view.GetTextWidth("x"), 0);
}

}  // namespace

namespace {

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// A fresh layer with one plain 200 x 100 window.
HWND PlainWindow() {
  TXWin32::ResetForTests();
  WNDCLASS wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "GuiViewCanvas";
  RegisterClass(&wc);
  return CreateWindowEx(0, "GuiViewCanvas", "", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(GuiViewTest, DrawingOutsideAPaintGoesToTheWindowsSurface) {
  HWND window = PlainWindow();
  ASSERT_TRUE(window);
  TXRasterSurface page(200, 100, 96);
  TXSetWindowSurface(window, &page);
  {
    CGUIView view;
    view.SetWindow(window);
    ASSERT_TRUE(view.BeginDrawing());
    ASSERT_TRUE(view.BeginDrawing());  // brackets nest
    view.SetPattern(2);
    view.FillRect(RECT{150, 150, 300, 300});
    view.EndDrawing();
    EXPECT_TRUE(view.GetDC());
    view.EndDrawing();
    EXPECT_FALSE(view.GetDC());
    EXPECT_EQ(TXInkBounds(page), (RECT{10, 10, 20, 20}));

    // Invalidation takes logical rectangles to the window's pixels.
    RECT dirty;
    const RECT logical{150, 150, 300, 300};
    view.Invalidate(&logical);
    ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ(dirty, (RECT{10, 10, 20, 20}));
    view.Update();
    EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE));  // repainted
  }
  TXSetWindowSurface(window, nullptr);
  DestroyWindow(window);
  TXWin32::ResetForTests();
}

// A scrolled window shows the report from its scroll position: what is
// drawn outside a paint lands there, and an invalidation marks the pixels
// that show the rectangle.
TEST_F(GuiViewTest, AScrolledWindowShowsTheReportFromItsScrollPosition) {
  HWND window = PlainWindow();
  ASSERT_TRUE(window);
  TXRasterSurface page(200, 100, 96);
  TXSetWindowSurface(window, &page);
  {
    CGUIView view;
    view.SetWindow(window);
    view.ScrollTo(POINT{1500, 750});  // 100 and 50 pixels at 96 dpi
    EXPECT_EQ(view.GetScrollOffsetInPixels().x, 100);
    ASSERT_TRUE(view.BeginDrawing());
    view.SetPattern(2);
    view.FillRect(RECT{1650, 900, 1800, 1050});
    view.EndDrawing();
    EXPECT_EQ(TXInkBounds(page), (RECT{10, 10, 20, 20}));
    RECT dirty;
    const RECT logical{1650, 900, 1800, 1050};
    view.Invalidate(&logical);
    ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_EQ(dirty, (RECT{10, 10, 20, 20}));
  }
  TXSetWindowSurface(window, nullptr);
  DestroyWindow(window);
  TXWin32::ResetForTests();
}

// An embedded object draws its PNG presentation stretched over its
// rectangle; bytes that are no picture draw the framed type name.
TEST_F(GuiViewTest, EmbeddedPngPresentationsAreDrawn) {
  TXRasterSurface source(2, 2);
  source.Clear(RGB(20, 160, 60));
  std::vector<uint8_t> png;
  ASSERT_TRUE(TXEncodePng(source.Pixels(), png));
  TXRasterSurface page(200, 200, 96);
  CGUIView view;
  ASSERT_TRUE(view.AttachSurface(&page));
  view.DrawEmbeddedObject(png, "PNG Image", RECT{0, 0, 1440, 1440});  // 96 x 96 pixels
  EXPECT_EQ(page.GetPixel(50, 50), RGB(20, 160, 60));
  EXPECT_EQ(page.GetPixel(150, 150), RGB(255, 255, 255));
  png.resize(png.size() / 2);
  page.Clear(RGB(255, 255, 255));
  view.DrawEmbeddedObject(png, "PNG Image", RECT{0, 0, 1440, 1440});
  EXPECT_EQ(page.GetPixel(10, 20), RGB(255, 255, 255));  // a frame and a name, not a picture
  EXPECT_NE(page.GetPixel(0, 0), RGB(255, 255, 255));
}

}  // namespace
