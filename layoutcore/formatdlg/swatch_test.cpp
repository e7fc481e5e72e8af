// The colour and line swatches of the Format pages, worked through the
// dialog driver and painted on raster surfaces.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "layoutcore/formatdlg/line_swatch.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"
#include "win32/win32.h"

namespace {

constexpr int kTemplate = 4200;
constexpr COLORREF kDarkRed = RGB(0x80, 0, 0);

class SwatchHost : public TXDialog {
 public:
  SwatchHost() : TXDialog(nullptr, kTemplate) {}
  BOOL OnInitDialog() override {
    colour = std::make_unique<TXPatternSwatch>(this, TXRptColor(0, 0, 0xFF00), 10);
    line = std::make_unique<TXLineSwatch>(this, 11, style);
    return colour->GetHost() && line->GetHost();
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM) override {
    codes.push_back({id, code});
    return FALSE;
  }
  int style = 8;
  std::unique_ptr<TXPatternSwatch> colour;
  std::unique_ptr<TXLineSwatch> line;
  std::vector<std::pair<UINT, UINT>> codes;
};

// The colours a raster holds, over all its pixels.
std::set<COLORREF> Colours(const TXRasterSurface& s) {
  std::set<COLORREF> out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) out.insert(s.GetPixel(x, y));
  return out;
}

class SwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    TXDialogTemplates::Register(
        {kTemplate, "", {{10, TXControlKind::Picture, "", 0, 30, 16}, {11, TXControlKind::Picture, "", 0, 60, 20}}});
  }
  // Runs the host with the script; answers the chooser questions asked.
  int Run(SwatchHost& host, const std::function<void(TXDialogDriver&)>& script) {
    TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
      script(d);
      d.PressCancel();
    });
    EXPECT_EQ(host.DoModal(), 2);
    int asked = 0;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog()) asked += r.question.kind == TXQuestionKind::ColorChooser;
    return asked;
  }
};

TEST_F(SwatchTest, ColourSwatchTakesTheChosenColourAndTellsThePage) {
  SwatchHost host;
  TXRasterSurface raster(30, 16);
  int asked = Run(host, [&](TXDialogDriver& d) {
    host.colour->AttachSurface(&raster);
    EXPECT_EQ(raster.GetPixel(15, 8), RGB(0, 0, 0xFF));
    d.Click(10);  // nothing scripted: the chooser is cancelled
    EXPECT_EQ(host.colour->GetColor(), TXRptColor(0, 0, 0xFF00));
    TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
    d.Click(10);
    EXPECT_EQ(raster.GetPixel(15, 8), RGB(0xFF, 0, 0));
    // Disabled: the button face, and a click asks nothing.
    host.colour->SetEnabled(0);
    EXPECT_EQ(Colours(raster), (std::set<COLORREF>{TXDialogBackground()}));
    d.Click(10);
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(host.colour->GetColor(), TXRptColor(0xFF00, 0, 0));
  EXPECT_EQ(host.codes, (std::vector<std::pair<UINT, UINT>>{{10, 1700}, {2, 300}}));
}

TEST_F(SwatchTest, LineSwatchClicksTellThePageWhichSelects) {
  SwatchHost host;
  TXRasterSurface raster(60, 20);
  Run(host, [&](TXDialogDriver& d) {
    host.line->AttachSurface(&raster);
    EXPECT_EQ(raster.GetPixel(30, 10), RGB(0, 0, 0));  // the 4-wide solid line
    EXPECT_EQ(raster.GetPixel(30, 3), TXDialogBackground());
    d.Click(11);
    EXPECT_FALSE(host.line->IsSelected());  // the page decides
    host.line->SetSelected(1);
    EXPECT_EQ(raster.GetPixel(0, 10), kDarkRed);
    host.line->SetSelected(0);
    EXPECT_EQ(Colours(raster).count(kDarkRed), 0u);  // no trace of the frame
    host.line->SetEnabled(0);
    EXPECT_EQ(raster.GetPixel(30, 10), RGB(0xC4, 0xC4, 0xC4));
    d.Click(11);  // a disabled swatch sends nothing
  });
  EXPECT_EQ(host.codes, (std::vector<std::pair<UINT, UINT>>{{11, 1700}, {2, 300}}));
}

TEST_F(SwatchTest, SwatchOfNoLineShowsOnlyItsFrame) {
  SwatchHost host;
  host.style = 1;
  TXRasterSurface raster(60, 20);
  Run(host, [&](TXDialogDriver&) {
    host.line->SetSelected(1);
    host.line->AttachSurface(&raster);
  });
  EXPECT_EQ(Colours(raster), (std::set<COLORREF>{TXDialogBackground(), kDarkRed}));
}

// Each style code's line across a 40-pixel raster: which rows carry ink,
// and whether the line is broken along its length (the surface draws wide
// pens solid, as the platform's pens do, so only the thin styles break).
TEST(StyledLineTest, CodesDrawTheirWidthsAndDoubleLines) {
  struct Case {
    int style;
    std::vector<int> rows;  // rows with ink
    bool broken;            // some pixel along the centre row is blank
  };
  const Case cases[] = {
      {1, {}, false},         {2, {10}, false},         {6, {9, 10}, false},
      {7, {9, 10, 11}, false}, {8, {8, 9, 10, 11}, false}, {10, {9, 11}, false},
      {9, {9, 11}, true},     {11, {10}, true},
  };
  for (const Case& c : cases) {
    TXRasterSurface raster(40, 21);
    CGUIView view;
    ASSERT_TRUE(view.AttachSurface(&raster));
    view.SetTwips(false);
    view.SetLine(RGB(0, 0, 0), 0, 1);
    TXDrawStyledLine(view, c.style, POINT{0, 10}, POINT{40, 10}, true);
    // Whatever the code, the view's own line comes back.
    EXPECT_EQ(view.GetLineStyle(), 0) << c.style;
    EXPECT_EQ(view.GetLineWidth(), 1) << c.style;
    std::vector<int> rows;
    for (int y = 0; y < 21; ++y) {
      bool ink = false;
      for (int x = 0; x < 40; ++x) ink |= raster.GetPixel(x, y) == RGB(0, 0, 0);
      if (ink) rows.push_back(y);
    }
    EXPECT_EQ(rows, c.rows) << c.style;
    const int centre = c.rows.empty() ? 10 : c.rows[c.rows.size() / 2];
    bool gap = false;
    for (int x = 2; x < 38; ++x) gap |= raster.GetPixel(x, centre) != RGB(0, 0, 0);
    if (!c.rows.empty()) { EXPECT_EQ(gap, c.broken) << c.style; }
  }
  // Vertical double lines sit left and right of the points.
  TXRasterSurface raster(21, 40);
  CGUIView view;
  ASSERT_TRUE(view.AttachSurface(&raster));
  view.SetTwips(false);
  TXDrawStyledLine(view, 10, POINT{10, 0}, POINT{10, 40}, false);
  EXPECT_EQ(raster.GetPixel(9, 20), RGB(0, 0, 0));
  EXPECT_EQ(raster.GetPixel(10, 20), RGB(255, 255, 255));
  EXPECT_EQ(raster.GetPixel(11, 20), RGB(0, 0, 0));
}

}  // namespace
