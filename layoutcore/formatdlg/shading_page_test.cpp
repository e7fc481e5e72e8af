/*
 * Runs the shading page against a fake target and checks the radios, the list, the preview and the
 * calls made on OK. Most tests are tables: a case adjusts the target's answers or acts on the
 * controls, and the recorded calls must equal the expected writes inside the frame that Framed
 * adds. Because the comparison is exact, it also catches extra writes and a changed order of
 * pattern, fore colour and back colour. A separate table covers unset colours, and the last test
 * reads pixels of the preview.
 */
#include "layoutcore/formatdlg/shading_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/formatdlg/page_colors.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "win32/gdi/surface.h"

namespace {

using Calls = std::vector<std::string>;

using txformatdlg::AutomaticColor;

class ShadingPageTest : public TXFormatPageTest {
 protected:
  // No pattern, automatic colours.
  static void Init(TXFakeFormatTarget& t) {
    t.pages.shading = 1;
    t.pattern = {0, kTXValueOne};
    t.foreColor = {AutomaticColor(true), kTXValueOne};
    t.backColor = {AutomaticColor(false), kTXValueOne};
  }
  // The four colour radios 1005, 1006, 1008, 1009 and the two pattern radios.
  static std::vector<int> Radios(TXDialogDriver& d) {
    std::vector<int> out;
    // The pattern radios come first, so {0, 1, 0, 1, 0, 1} means a pattern with both colours
    // custom, and {1, 0, 1, 0, 1, 0} no pattern with both automatic.
    for (int id : {1109, 1110, 1005, 1006, 1008, 1009}) out.push_back(d.Find(id)->GetCheck());
    return out;
  }
  // Adds the calls that surround the writes of one OK. Framed({}) therefore stands for an OK that
  // wrote nothing, not for an empty record.
  static Calls Framed(Calls written) {
    Calls out{"BeginApply"};
    out.insert(out.end(), written.begin(), written.end());
    out.push_back("ApplyChanges 0");
    return out;
  }
};

TEST_F(ShadingPageTest, ControlsShowThePatternAndColoursRead) {
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    std::vector<int> radios;
    int listPattern;
  };
  const Case cases[] = {
      {"no pattern, automatic", [](TXFakeFormatTarget&) {}, {1, 0, 1, 0, 1, 0}, -1},
      {"pattern 3 in custom colours",
       [](TXFakeFormatTarget& t) {
         t.pattern.value = 3;
         t.foreColor.value = TXRptColor(0xFF00, 0, 0);
         t.backColor.value = TXRptColor(0, 0xFF00, 0);
       },
       {0, 1, 0, 1, 0, 1}, 3},
      {"mixed", [](TXFakeFormatTarget& t) { t.pattern.state = t.foreColor.state = t.backColor.state = kTXValueMixed; },
       {0, 0, 0, 0, 0, 0}, -1},
  };
  // Each case has its own target and dialog, so no answer carries over. OK is pressed without
  // touching a control, which must write nothing even when the values were mixed.
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Shading, [&](TXDialogDriver& d) {
      EXPECT_EQ(Radios(d), c.radios) << c.name;
      auto* shading = static_cast<TXShadingPage*>(page);
      // A list without a choice, -1 in the table, corresponds to pattern 0 in the preview.
      EXPECT_EQ(shading->GetPreview()->GetPattern(), c.listPattern < 0 ? 0 : c.listPattern) << c.name;
      const int chosen = d.Find(1021)->GetCurSel();
      // The pattern number is the row's item data, so the check does not depend on where the row
      // stands in the list.
      EXPECT_EQ(chosen < 0 ? -1 : static_cast<int>(d.Find(1021)->GetItemData(chosen)), c.listPattern) << c.name;
      d.PressOK();
    });
    EXPECT_EQ(target.calls, Framed({})) << c.name;
  }
}

TEST_F(ShadingPageTest, OkWritesThePatternAndColoursThatChanged) {
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const auto none = [](TXFakeFormatTarget&) {};
  // Pattern 3 with a custom back colour, so that going back to no pattern or to the automatic back
  // colour is a real change.
  const auto patterned = [](TXFakeFormatTarget& t) {
    t.pattern.value = 3;
    t.backColor.value = TXRptColor(0, 0xFF00, 0);
  };
  const Case cases[] = {
      {"a pattern", none, [](TXDialogDriver& d) { d.Select(1021, 3); }, {"SetPattern 3"}},
      {"no pattern", patterned, [](TXDialogDriver& d) { d.Click(1109); }, {"SetPattern 0"}},
      {"the pattern radio", none, [](TXDialogDriver& d) { d.Click(1110); }, {"SetPattern 1"}},
      {"a typed pattern name", none, [](TXDialogDriver& d) { d.SetText(1021, "50%"); }, {"SetPattern 4"}},
      {"a name that is no pattern", none, [](TXDialogDriver& d) { d.SetText(1021, "Plaid"); }, {}},
      {"the same pattern as the first of a mixed selection",
       [](TXFakeFormatTarget& t) { t.pattern = {3, kTXValueMixed}; }, [](TXDialogDriver& d) { d.Select(1021, 3); },
       {"SetPattern 3"}},
      {"a custom fore colour", none,
       [](TXDialogDriver& d) {
         // The answer has to be scripted before the click, because the click opens the chooser at
         // once. The channel value 0xFF00 appears in the recorded call as 65280.
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1131);
         EXPECT_EQ(d.Find(1006)->GetCheck(), 1);
       },
       {"SetForeColor 65280,0,0"}},
      {"the automatic back colour again", patterned, [](TXDialogDriver& d) { d.Click(1008); },
       {"SetBackColor " + TXFakeFormatTarget::Text(AutomaticColor(false))}},
      {"automatic over a mixed fore colour", [](TXFakeFormatTarget& t) { t.foreColor.state = kTXValueMixed; },
       [](TXDialogDriver& d) { d.Click(1005); }, {"SetForeColor " + TXFakeFormatTarget::Text(AutomaticColor(true))}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Shading, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    EXPECT_EQ(target.calls, Framed(c.written)) << c.name;
  }
}

// The alerter style sheet, where colours may stay unset.
TEST_F(ShadingPageTest, UnsetColoursFollowThePatternAndAreRemoved) {
  struct Case {
    const char* name;
    std::function<void(TXDialogDriver&)> act;
    std::vector<int> radios;
    Calls written;
  };
  const TXRptColor blue(0, 0, 0xFF00);
  const std::string blueText = TXFakeFormatTarget::Text(blue);
  // The expected radios are read before OK, the expected calls after it. In the second case the
  // click on 1109 first clears all colour radios; the fore colour then switches to pattern 2,
  // while the back colour, with no radio on, is reset.
  const Case cases[] = {
      {"a pattern with no colours chosen makes both custom", [](TXDialogDriver& d) { d.Select(1021, 3); },
       {0, 1, 0, 1, 0, 1}, {"SetPattern 3", "SetForeColor " + blueText, "SetBackColor " + blueText}},
      {"a fore colour under no pattern shows it", [&](TXDialogDriver& d) {
         d.Click(1109);
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1131);
       },
       {0, 1, 0, 1, 0, 0}, {"SetPattern 2", "SetForeColor 65280,0,0", "ResetBackColor"}},
      {"no pattern clears the colours and OK removes them", [](TXDialogDriver& d) { d.Click(1109); },
       {1, 0, 0, 0, 0, 0}, {"SetPattern 0", "ResetForeColor", "ResetBackColor"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.pages.shading = 1;
    target.pattern = {0, kTXValueAbsent};
    // The state is absent but a colour is still supplied. The swatches start out blue, and the
    // first case must write blue although it equals the value read, because it was never written.
    target.foreColor = {blue, kTXValueAbsent};
    target.backColor = {blue, kTXValueAbsent};
    // The final argument, 1, allows unset colours; the other tests leave it out.
    RunPage(
        target, TXFormatPageKind::Shading,
        [&](TXDialogDriver& d) {
          c.act(d);
          EXPECT_EQ(Radios(d), c.radios) << c.name;
          d.PressOK();
        },
        1);
    EXPECT_EQ(target.calls, Framed(c.written)) << c.name;
  }
}

TEST_F(ShadingPageTest, PreviewFillsInsideItsMargin) {
  TXFakeFormatTarget target;
  Init(target);
  // Pattern 2 fills with the fore colour alone, so any point inside the margin can be tested
  // without knowing a pattern's bits.
  target.pattern.value = 2;
  target.foreColor.value = TXRptColor(0xFF00, 0, 0);
  // Declared before the dialog runs, so the surface outlives the preview that draws on it.
  TXRasterSurface raster(120, 60);
  RunPage(target, TXFormatPageKind::Shading, [&](TXDialogDriver& d) {
    static_cast<TXShadingPage*>(page)->GetPreview()->AttachSurface(&raster);
    // On 120 by 60 the fill covers (10,10) to (110,50): the point (60,30) is inside it and (5,5)
    // lies in the margin. The channel 0xFF00 comes out as 255.
    EXPECT_EQ(raster.GetPixel(60, 30), RGB(255, 0, 0));
    EXPECT_EQ(raster.GetPixel(5, 5), TXDialogBackground());
    d.Click(1109);
    // No pattern repaints the block white although the fore swatch is still red.
    EXPECT_EQ(raster.GetPixel(60, 30), RGB(255, 255, 255));
  });
}

}  // namespace
