// The zoom dialog worked through the dialog driver: the choice it opens
// with, the corrections of a typed value, and its preview painted on a
// raster surface. The report controller's zoom command is tested with the
// controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "layoutcore/dialogs/zoom_dlg.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"
#include "win32/win32.h"

namespace {

class ZoomDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  // Runs the dialog (window 6000 x 4000, page 11906 x 16838 at 100) with
  // the zoom and the script; answers the result.
  int Run(TXZoomDlg& dlg, uint16_t zoom, const std::function<void(TXDialogDriver&)>& script) {
    dlg.SetValues(6000, 4000, 11906, 16838);
    dlg.SetZoom(zoom);
    TXUserAgent::Get().ScriptDialog(TXZoomDlg::kTemplateId, script);
    return dlg.DoModal();
  }
};

TEST_F(ZoomDlgTest, OpensOnThePresetThePageWidthOrTheCustomValue) {
  // 6000 * 100 / (11906 + 400) = 48: the page-width percentage.
  struct Case {
    uint16_t zoom;
    int ticked;
    bool editable;
  } cases[] = {
      {200, TXZoomDlg::kZoom200, false}, {100, TXZoomDlg::kZoom100, false}, {75, TXZoomDlg::kZoom75, false},
      {48, TXZoomDlg::kPageWidth, false}, {150, TXZoomDlg::kCustom, true},
  };
  for (const Case& c : cases) {
    TXZoomDlg dlg;
    EXPECT_EQ(dlg.GetPageWidthPercentage(), 10);  // before the sizes: kept at the minimum
    int ticked = 0;
    bool editable = false;
    std::string shown;
    EXPECT_EQ(Run(dlg, c.zoom,
                  [&](TXDialogDriver& d) {
                    for (int id = TXZoomDlg::kZoom200; id <= TXZoomDlg::kCustom; ++id)
                      if (d.Find(id)->GetCheck()) ticked = ticked ? -1 : id;
                    editable = d.Find(TXZoomDlg::kCustomValue)->IsEnabled();
                    shown = d.Find(TXZoomDlg::kCustomValue)->GetText().str();
                    d.PressCancel();
                  }),
              2);
    EXPECT_EQ(ticked, c.ticked) << c.zoom;
    EXPECT_EQ(editable, c.editable) << c.zoom;
    EXPECT_EQ(shown, std::to_string(c.zoom));
    EXPECT_EQ(dlg.GetZoom(), c.zoom);
  }
}

TEST_F(ZoomDlgTest, ChoicesAndTypedValuesSetTheZoomCorrectedIntoItsRange) {
  struct Case {
    const char* what;
    std::function<void(TXDialogDriver&)> drive;
    int result;
    uint16_t zoom;
    const char* shown;
  } cases[] = {
      {"preset", [](TXDialogDriver& d) { d.Click(TXZoomDlg::kZoom75); }, 1, 75, "75"},
      {"page width", [](TXDialogDriver& d) { d.Click(TXZoomDlg::kPageWidth); }, 1, 48, "48"},
      {"too small, field left",
       [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         d.Focus(TXZoomDlg::kCustomValue);
         d.SetText(TXZoomDlg::kCustomValue, "5");
         d.Focus(1);
       },
       1, 10, "10"},
      {"too large", [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         d.SetText(TXZoomDlg::kCustomValue, "1000");
       }, 1, 400, "400"},
      {"typed then Enter", [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         d.SetText(TXZoomDlg::kCustomValue, "123");
       }, 1, 123, "123"},
      {"letters are not taken", [](TXDialogDriver& d) {
         d.Click(TXZoomDlg::kCustom);
         d.SetText(TXZoomDlg::kCustomValue, "2x5");
       }, 1, 25, "25"},
      {"disabled field", [](TXDialogDriver& d) { EXPECT_FALSE(d.SetText(TXZoomDlg::kCustomValue, "300")); }, 1, 100,
       "100"},
  };
  for (const Case& c : cases) {
    TXZoomDlg dlg;
    std::string shown;
    EXPECT_EQ(Run(dlg, 100,
                  [&](TXDialogDriver& d) {
                    c.drive(d);
                    d.PressOK();
                    shown = d.Find(TXZoomDlg::kCustomValue)->GetText().str();
                  }),
              c.result)
        << c.what;
    EXPECT_EQ(dlg.GetZoom(), c.zoom) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// The preview frame is 160 x 140: the screen area runs from (20, 20) to
// (140, 90). A window of 600 x 700 scales by 10 into (50, 20, 110, 90); the
// page (400 x 500 at 100) sits 4 in: (54, 24, 94, 74) at 100 per cent, cut
// back to the window at 200.
TEST_F(ZoomDlgTest, ThePreviewShowsTheWindowAndThePageAtTheChosenZoom) {
  const COLORREF black = RGB(0, 0, 0), grey = RGB(0x7F, 0x7F, 0x7F), white = RGB(0xFF, 0xFF, 0xFF);
  struct Case {
    int32_t window, page;
    int click;
    COLORREF inPage, rightOfPage, belowPage;
  } cases[] = {
      {600, 400, 0, white, grey, grey},
      {600, 400, TXZoomDlg::kZoom200, white, white, white},
      {600, 0, 0, black, black, black},  // no page size: the screen alone
      {0, 400, 0, black, black, black},  // no window either
  };
  for (const Case& c : cases) {
    TXRasterSurface surface(160, 140);
    TXZoomDlg dlg;
    dlg.SetValues(c.window, 700, c.page, c.page * 5 / 4);
    dlg.SetZoom(100);
    COLORREF at[5] = {};
    TXUserAgent::Get().ScriptDialog(TXZoomDlg::kTemplateId, [&](TXDialogDriver& d) {
      ASSERT_NE(dlg.GetPreview(), nullptr);
      dlg.GetPreview()->AttachSurface(&surface);
      if (c.click) d.Click(c.click);
      at[0] = surface.GetPixel(60, 30);
      at[1] = surface.GetPixel(100, 30);
      at[2] = surface.GetPixel(60, 80);
      at[3] = surface.GetPixel(30, 50);   // the screen beside the window
      at[4] = surface.GetPixel(150, 60);  // outside the screen's case
      d.PressCancel();
    });
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(at[0], c.inPage) << c.window << " " << c.click;
    EXPECT_EQ(at[1], c.rightOfPage) << c.window << " " << c.click;
    EXPECT_EQ(at[2], c.belowPage) << c.window << " " << c.click;
    EXPECT_EQ(at[3], black);
    EXPECT_EQ(at[4], white);
  }
}

}  // namespace
