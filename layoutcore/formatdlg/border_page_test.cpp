/*
 * Drives the border page through a scripted dialog, with a fake target that answers preset borders
 * and logs each call it receives. A test fills the target with Init, may change some borders, then
 * acts inside the RunPage callback and afterwards compares the logged calls. The page keeps
 * working copies of sides 1 to 6, so the log shows only what differs from the target when OK or
 * Apply is pressed. Hit testing and painting are checked on the preview itself, with a recording
 * surface and a raster.
 */
#include "layoutcore/formatdlg/border_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"
#include "widgetkit/color_chooser.h"
#include "win32/gdi/surface.h"

namespace {

using Calls = std::vector<std::string>;

// Points on the preview's borders.
constexpr POINT kTop{64, 20}, kBottom{40, 103}, kLeft{20, 80}, kRight{109, 40}, kInnerV{64, 85}, kInnerH{90, 60};

// Fixture shared by the tests below. Sides are numbered from 1: left, right, top, bottom, inner
// vertical, inner horizontal, and the same number indexes the target's border arrays.
class BorderPageTest : public TXFormatPageTest {
 protected:
  // Six borders without a line, in the automatic colour; the inner ones
  // exist unless `cells` is 1.
  static void Init(TXFakeFormatTarget& t, int cells = 4) {
    t.pages.border = 1;
    TXRptColor automatic;
    automatic.SetAutoForeColor();
    for (int side = 1; side <= 6; ++side) {
      t.borderColor[side] = {automatic, kTXValueOne};
      t.borderStyle[side] = {1, kTXValueOne};
    }
    if (cells == 1) t.borderStyle[5].state = t.borderStyle[6].state = kTXValueAbsent;
  }
  // Coordinates are relative to the preview, control 1092. The click must be accepted, even where
  // it hits no border.
  static void ClickAt(TXDialogDriver& d, POINT p) { EXPECT_TRUE(d.PointerClick(1092, p.x, p.y)); }
  // The cast is unchecked, so this is only valid while RunPage shows a page of kind Border, as the
  // callbacks here do.
  TXBorderPage* Page() { return static_cast<TXBorderPage*>(page); }
};

// Checks how the target's answers become working styles. A mixed side becomes 0, while an absent
// side becomes 1 whatever value came with it, so the 9 given for the inner sides must not show up.
TEST_F(BorderPageTest, PreviewStartsFromTheTargetsBorders) {
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    std::vector<int> styles;  // working styles 1-6
    int noBorder, outline;
  };
  const Case cases[] = {
      {"no borders", [](TXFakeFormatTarget&) {}, {1, 1, 1, 1, 1, 1}, 1, 0},
      {"an outline",
       [](TXFakeFormatTarget& t) {
         for (int side = 1; side <= 4; ++side) t.borderStyle[side].value = 6;
       },
       {6, 6, 6, 6, 1, 1}, 0, 1},
      {"mixed left, absent inner",
       [](TXFakeFormatTarget& t) {
         // The value 8 comes with the state mixed, so the page has to ignore it and show 0 for
         // side 1.
         t.borderStyle[1] = {8, kTXValueMixed};
         t.borderStyle[5] = {9, kTXValueAbsent};
         t.borderStyle[6] = {9, kTXValueAbsent};
         t.borderStyle[2].value = 10;
       },
       {0, 10, 1, 1, 1, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Border, [&](TXDialogDriver& d) {
      // Codes 1 to 6 land at indexes 0 to 5, the order of Case::styles.
      std::vector<int> styles;
      for (int code = 1; code <= 6; ++code) styles.push_back(Page()->GetWorkingStyle(code));
      EXPECT_EQ(styles, c.styles) << c.name;
      EXPECT_EQ(d.Find(1080)->GetCheck(), c.noBorder) << c.name;
      EXPECT_EQ(d.Find(1082)->GetCheck(), c.outline) << c.name;
      EXPECT_EQ(Page()->GetChosenSwatch(), 1097) << c.name;
      EXPECT_EQ(d.Find(1002)->GetCheck(), 1) << c.name;
      d.PressOK();
    });
    EXPECT_EQ(target.calls, (Calls{"BeginApply", "ApplyChanges 0"})) << c.name;  // untouched: nothing written
  }
}

// Each case lists only the calls expected between BeginApply and ApplyChanges. A click draws with
// the chosen style, 2 at the start, and the automatic colour equals the target's, so a plain click
// logs a style and no colour.
TEST_F(BorderPageTest, ClicksAndPresetsWriteTheBordersThatChanged) {
  struct Case {
    const char* name;
    int cells;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const Case cases[] = {
      {"a click on the top", 4, [](TXDialogDriver& d) { ClickAt(d, kTop); }, {"SetBorderStyle 3 2"}},
      {"a second click with the same style removes it", 4,
       [](TXDialogDriver& d) {
         ClickAt(d, kTop);
         ClickAt(d, kTop);
       },
       {}},
      {"a second click with another style takes it", 4,
       [](TXDialogDriver& d) {
         // The bottom goes from 1 to 2, then to 8, because the chosen style no longer matches the
         // one drawn. Only the final 8 is logged, since nothing is written before OK.
         ClickAt(d, kBottom);
         d.Click(1101);  // the 4-wide solid line
         ClickAt(d, kBottom);
       },
       {"SetBorderStyle 4 8"}},
      {"the inner borders of several cells", 4,
       [](TXDialogDriver& d) {
         ClickAt(d, kInnerV);
         ClickAt(d, kInnerH);
       },
       {"SetBorderStyle 5 2", "SetBorderStyle 6 2"}},
      {"one cell has no inner borders to mark", 1,
       [](TXDialogDriver& d) {
         ClickAt(d, kInnerV);
         ClickAt(d, kInnerH);
         // The crossing of the two inner lines, which would select side 6 if the inner borders
         // existed.
         ClickAt(d, POINT{64, 60});
       },
       {}},
      {"the outline preset", 4, [](TXDialogDriver& d) { d.Click(1082); },
       {"SetBorderStyle 1 2", "SetBorderStyle 2 2", "SetBorderStyle 3 2", "SetBorderStyle 4 2"}},
      {"the outline in a custom colour and thick line", 1,
       [](TXDialogDriver& d) {
         // The colour has to be scripted before the click on 1129 that asks for it. Components
         // have 16 bits, so 0xFF00 is logged as 65280.
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1129);
         d.Click(1101);
         d.Click(1082);
       },
       {"SetBorderStyle 1 8", "SetBorderColor 1 65280,0,0", "SetBorderStyle 2 8", "SetBorderColor 2 65280,0,0",
        "SetBorderStyle 3 8", "SetBorderColor 3 65280,0,0", "SetBorderStyle 4 8", "SetBorderColor 4 65280,0,0"}},
      {"a colour alone, then a border", 4,
       [](TXDialogDriver& d) {
         // Choosing a colour touches no border by itself. It is used by the next click, so only
         // side 2 is written, its style before its colour.
         TXUserAgent::Get().ScriptColor(TXColor{0, 0, 0xFF00});
         d.Click(1129);
         ClickAt(d, kRight);
       },
       {"SetBorderStyle 2 2", "SetBorderColor 2 0,0,65280"}},
      {"the outline, then no border", 4,
       [](TXDialogDriver& d) {
         // The outline sets sides 1 to 4 to style 2 and the second preset sets them back to 1,
         // which is what the target holds, so no call is left to make.
         d.Click(1082);
         d.Click(1080);
         EXPECT_EQ(d.Find(1082)->GetCheck(), 0);  // each preset releases the other
         EXPECT_EQ(d.Find(1080)->GetCheck(), 1);
       },
       {}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target, c.cells);
    RunPage(target, TXFormatPageKind::Border, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    // The two framing calls are expected even when a case writes nothing.
    Calls expected{"BeginApply"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("ApplyChanges 0");
    EXPECT_EQ(target.calls, expected) << c.name;
  }
}

// After Apply the page must compare with the values just written, otherwise OK would log the six
// styles a second time. Apply passes 1 to ApplyChanges and OK passes 0.
TEST_F(BorderPageTest, NoBorderPresetRemovesAllSixAndApplyTwiceWritesOnce) {
  TXFakeFormatTarget target;
  Init(target);
  for (int side = 1; side <= 6; ++side) target.borderStyle[side].value = 6;
  RunPage(target, TXFormatPageKind::Border, [&](TXDialogDriver& d) {
    EXPECT_FALSE(d.PressApply());  // untouched: Apply stays disabled
    d.Click(1080);
    EXPECT_TRUE(d.PressApply());
    d.Click(1080);  // releases the pressed preset: nothing changes
    d.PressOK();
  });
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "SetBorderStyle 1 1", "SetBorderStyle 2 1", "SetBorderStyle 3 1",
                                 "SetBorderStyle 4 1", "SetBorderStyle 5 1", "SetBorderStyle 6 1", "ApplyChanges 1",
                                 "BeginApply", "ApplyChanges 0"}));
}

// Checks which side the preview picks for a point, including the spots where bands overlap. The
// top line starts near x 20, so its band reaches to about x 5: the point at x 6 still marks side
// 3, the one at x 4 marks nothing. At (20, 19) top and left overlap and the top wins.
TEST_F(BorderPageTest, PreviewMarksTheBorderUnderThePointer) {
  struct Step {
    POINT at;
    int marked;
  };
  // The inner horizontal band is tried before the inner vertical one, the
  // outer bands first; each band reaches 15 beyond its line's ends.
  const Step steps[] = {{kTop, 3},          {kBottom, 4},     {kLeft, 1},        {kRight, 2},
                        {kInnerV, 5},       {kInnerH, 6},     {POINT{64, 60}, 6}, {POINT{6, 20}, 3},
                        {POINT{4, 20}, 0},  {POINT{40, 40}, 0}, {POINT{20, 19}, 3}};
  TXFakeFormatTarget target;
  Init(target);
  TXRecordingSurface surface;
  RunPage(target, TXFormatPageKind::Border, [&](TXDialogDriver& d) {
    TXBorderPreview* preview = Page()->GetPreview();
    preview->AttachSurface(&surface);
    for (const Step& s : steps) {
      EXPECT_TRUE(d.PointerMove(1092, s.at.x, s.at.y));
      EXPECT_EQ(preview->GetMarked(), s.marked) << s.at.x << "," << s.at.y;
    }
    // The last step left side 3 marked, so moving to the bottom changes the mark and must cause
    // drawing.
    const size_t before = surface.Calls().size();
    d.PointerMove(1092, kBottom.x, kBottom.y);
    EXPECT_GT(surface.Calls().size(), before);  // the marks move
    d.PointerLeave(1092);
    EXPECT_EQ(preview->GetMarked(), 0);
    d.PointerClick(1092, 40, 40);  // a click on no border changes nothing
    d.PressOK();
  });
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "ApplyChanges 0"}));
}

// Reads real pixels to show that the preview repaints on attaching a surface and after each click,
// without waiting for OK.
TEST_F(BorderPageTest, PreviewPaintsTheWorkingBordersOnARaster) {
  TXFakeFormatTarget target;
  Init(target);
  target.borderStyle[3].value = 8;
  target.borderColor[3] = {TXRptColor(0xFF00, 0, 0), kTXValueOne};
  TXRasterSurface raster(130, 125);
  RunPage(target, TXFormatPageKind::Border, [&](TXDialogDriver& d) {
    Page()->GetPreview()->AttachSurface(&raster);
    EXPECT_EQ(raster.GetPixel(64, 20), RGB(255, 0, 0));   // the thick red top
    EXPECT_NE(raster.GetPixel(64, 103), RGB(0, 0, 0));    // no bottom line
    // The click is at x 40 but the pixel is read at x 64, which shows that the whole line is
    // drawn.
    ClickAt(d, kBottom);
    EXPECT_EQ(raster.GetPixel(64, 103), RGB(0, 0, 0));    // drawn at once
    ClickAt(d, kBottom);
    EXPECT_NE(raster.GetPixel(64, 103), RGB(0, 0, 0));    // erased again
    EXPECT_EQ(raster.GetPixel(64, 20), RGB(255, 0, 0));
  });
}

}  // namespace
