// The chart drawing device over a report view: sectors by degrees from
// three o'clock, drawing code 1 undone by a second drawing, and the calls
// a recording surface keeps.
#include <gtest/gtest.h>

#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 100 x 100 pixel page in twips (15 a pixel at 96 dpi).
struct Page {
  // The view draws straight onto the raster, so the tests can read pixels back after each drawing
  // call.
  Page() { view.AttachSurface(&raster); }
  // Declared before the view and so destroyed after it: the view's destructor still deletes a
  // context made on this raster.
  TXRasterSurface raster{100, 100, 96};
  CGUIView view;
};

TEST(ChartSurface, SectorsRunCounterClockwiseFromThreeOClock) {
  Page page;
  TXChartSurface device(&page.view);
  device.SetFillForeColor(TXColor{0, 0, 0xFF00});
  device.SetFillStyle(2);
  // 1500 twips are 100 pixels here (1500 * 96 / 1440), so the circle fills the page with its
  // centre at pixel 50,50, and 75,25 lies right of and above it.
  device.DrawSector(RECT{0, 0, 1500, 1500}, 0, 90, false, true);  // the upper-right quarter
  EXPECT_NE(page.raster.GetPixel(75, 25), kWhite);
  EXPECT_EQ(page.raster.GetPixel(25, 25), kWhite);
  EXPECT_EQ(page.raster.GetPixel(75, 75), kWhite);
  device.DrawSector(RECT{0, 0, 1500, 1500}, 180, -90, false, true);  // a negative sweep: 90 to 180
  EXPECT_NE(page.raster.GetPixel(25, 25), kWhite);
}

TEST(ChartSurface, DrawingCodeOneIsUndoneByTheSameDrawing) {
  Page page;
  TXChartSurface device(&page.view);
  device.SetFillForeColor(TXColor{0x8000, 0x4000, 0});
  device.DrawRectangle(RECT{150, 150, 900, 900}, false, true);
  // Pixel 30 is twip 450, inside the filled square of 150 to 900. The marks drawn next must give
  // exactly this colour back.
  const COLORREF under = page.raster.GetPixel(30, 30);
  device.SetPenColor(TXColor{0, 0, 0});
  device.SetLineDash(3);
  device.SetFillForeColor(TXColor{0, 0, 0});
  device.SetDrawingCode(1);
  for (int pass = 0; pass < 2; ++pass) {
    device.DrawRectangle(RECT{300, 300, 1200, 1200}, true, false);
    device.DrawHandle(RECT{420, 420, 510, 510});
    device.DrawFocusRect(RECT{60, 60, 600, 600});
    // The handle spans 420 to 510 twips, pixels 28 to 34, so it covers this pixel after a single
    // pass.
    if (pass == 0) { EXPECT_NE(page.raster.GetPixel(30, 30), under) << "black inverts"; }
  }
  EXPECT_EQ(page.raster.GetPixel(30, 30), under);
  // The outlined rectangle starts at twip 300, so this pixel is its corner and checks the dash-dot
  // line as the previous check does the fill.
  EXPECT_EQ(page.raster.GetPixel(20, 20), under);
  EXPECT_EQ(page.raster.GetPixel(80, 80), kWhite);
}

TEST(ChartSurface, RecordsItsCallsAndMeasuresWithoutAView) {
  TXRecordingSurface rec;
  TXChartSurface device(&rec);
  const POINT triangle[3] = {{0, 0}, {100, 0}, {0, 100}};
  device.DrawPolygon(triangle, 3, true, true, false);
  const int token = device.SaveClip();
  device.IntersectClip(RECT{10, 20, 30, 40});
  device.RestoreClip(token);
  device.ReleaseClip(token);
  device.DrawTextBox("Total", RECT{0, 0, 500, 200}, 1, 1, 0);
  EXPECT_EQ(rec.CallTexts(), (std::vector<std::string>{"ChartPolygon(1,1,0,0,0,100,0,0,100)", "ChartSaveClip(1)",
                                                       "ChartIntersectClip(10,20,30,40)", "ChartRestoreClip(1)",
                                                       "ChartReleaseClip(1)",
                                                       "ChartTextBox(0,0,500,200,1,1,0,\"Total\")"}));
  device.SetFont("Arial", 8, 0);
  EXPECT_GT(device.GetTextWidth("Total"), 0);
  EXPECT_GT(device.GetLineHeight(), 0);
  const RECT across = device.GetTextRect("Total", 0), up = device.GetTextRect("Total", 1);
  // Turning swaps the axes of the extent, so the width in mode 0 comes back as the height in mode
  // 1.
  EXPECT_EQ(across.right, up.bottom) << "a turned text is as high as it was wide";
  // No view was given, so this is the resolution the surface measures with on its own.
  EXPECT_EQ(device.GetResolutionX(), 96);
}

}  // namespace
