// The chart part pages worked through the dialog driver on a Format sheet
// over a recording target: what each shows for what it read, how its
// controls follow one another, and what OK and Apply write (only changes,
// so a second Apply writes nothing). The pages over the real chart
// targets are tested with the chart targets.
#include "layoutcore/formatdlg/graph_part_pages.h"

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/formatdlg/line_swatch.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "widgetkit/color.h"

namespace {

using Calls = std::vector<std::string>;
using Script = std::function<void(TXDialogDriver&)>;

// Each test fills a TXFakeFormatTarget with what the page will read, drives the page by a script,
// and compares the recorded calls as strings, so the order of the setters and their arguments are
// both pinned.
class GraphPartPagesTest : public TXFormatPageTest {
 protected:
  // Runs the page of `kind` over `target` (its page query on) and answers
  // the target's calls.
  Calls Run(TXFakeFormatTarget& target, TXFormatPageKind kind, const Script& script) {
    // Every page query is set from the kind, so only the page under test is asked for; a kind not
    // listed here would leave all six off.
    target.pages.legend = kind == TXFormatPageKind::Legend;
    target.pages.scale = kind == TXFormatPageKind::Scale;
    target.pages.lines = kind == TXFormatPageKind::Lines;
    target.pages.area = kind == TXFormatPageKind::Area;
    target.pages.axis = kind == TXFormatPageKind::Axis;
    target.pages.marker = kind == TXFormatPageKind::Marker;
    RunPage(target, kind, script);
    return target.calls;
  }
  // Puts the expected setters between the calls that open and close an apply. The default end is
  // the one OK records; Apply records "ApplyChanges 1", so a case that presses both spells out its
  // whole list. Applied({}) is {"BeginApply", "ApplyChanges 0"}: an untouched page still takes
  // part in the apply but writes nothing.
  static Calls Applied(std::initializer_list<std::string> writes, const char* end = "ApplyChanges 0") {
    Calls c = {"BeginApply"};
    c.insert(c.end(), writes);
    c.push_back(end);
    return c;
  }
  // The control must be on the running page, since what Find answers is used at once.
  static int Check(TXDialogDriver& d, int id) { return d.Find(id)->GetCheck(); }
  static bool Enabled(TXDialogDriver& d, int id) { return d.Find(id)->IsEnabled(); }
  // The positions (0-7) of the selected line swatches.
  std::vector<int> Selected() {
    std::vector<int> out;
    // The area, axis and marker pages derive from TXLinePage, so the cast finds their line part
    // too; for another page it is null and the list stays empty.
    auto* line = dynamic_cast<TXLinePage*>(page);
    // The swatches exist only once the page is initialised, so this is called from within a
    // script.
    for (int i = 0; i < 8; ++i)
      if (line && line->GetLineSwatch(i)->IsSelected()) out.push_back(i);
    return out;
  }
};

// The recorded calls print the components in decimal, so 0xFF00 appears as 65280 in "65280,0,0"; a
// colour that was never set prints as "undefined".
const TXRptColor kRed(0xFF00, 0, 0);

// The radio ids do not run in the order of the positions: 1000, 1002, 1004 and 1003 stand for 0,
// 1, 2 and 3. Reading 7 ticks none of them, which the page takes as 4, and as 4 differs from the 7
// read, even an untouched OK writes it.
TEST_F(GraphPartPagesTest, TheLegendPageWritesThePositionOfTheTickedRadioOr4) {
  struct Case {
    int32_t read;
    int ticked;  // shown, 0 none
    Script script;
    Calls calls;
  } cases[] = {
      {0, 1000,
       [](TXDialogDriver& d) {
         d.Click(1004);
         d.PressOK();
       },
       Applied({"SetLegendPosition 2"})},
      {3, 1003, [](TXDialogDriver& d) { d.PressOK(); }, Applied({})},
      {7, 0, [](TXDialogDriver& d) { d.PressOK(); }, Applied({"SetLegendPosition 4"})},
      {1, 1002,
       [](TXDialogDriver& d) {
         d.Click(1003);
         // The first press writes 3 and remembers it. The second finds the button off and records
         // nothing, and OK has no change left, hence two BeginApply and a single
         // SetLegendPosition.
         EXPECT_TRUE(d.PressApply());
         EXPECT_FALSE(d.PressApply());  // off again until the next change
         d.PressOK();
       },
       {"BeginApply", "SetLegendPosition 3", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.legendPosition = c.read;
    EXPECT_EQ(Run(target, TXFormatPageKind::Legend,
                  [&](TXDialogDriver& d) {
                    // All four radios are checked, so a second tick beside the right one fails as
                    // well; with ticked 0 no id matches and all must be clear.
                    for (int id : {1000, 1002, 1004, 1003}) EXPECT_EQ(Check(d, id), id == c.ticked) << id;
                    c.script(d);
                  }),
              c.calls)
        << c.read;
  }
}

TEST_F(GraphPartPagesTest, AnEmptyScaleFieldIsAutomaticAndATypedOneIsNot) {
  TXFakeFormatTarget target;
  // The fake holds the value first and the automatic flag second, while the recorded calls print
  // the flag first: "SetScaleMaximum 0 80000" is a typed 80000.
  target.scaleMaximum = {70000, 0};
  EXPECT_EQ(Run(target, TXFormatPageKind::Scale,
                [](TXDialogDriver& d) {
                  EXPECT_EQ(d.Find(1049)->GetText(), TXString(""));
                  EXPECT_EQ(Check(d, 1047), 1);
                  EXPECT_EQ(d.Find(1051)->GetText(), TXString("70000"));
                  EXPECT_EQ(Check(d, 1050), 0);
                  EXPECT_EQ(Check(d, 1055), 1);  // linear
                  // A typed zero is a fixed bound, not an empty field: it is written as
                  // "SetScaleMinimum 0 0", whereas emptying the field later gives "SetScaleMinimum
                  // 1 0".
                  d.SetText(1049, "0");
                  EXPECT_EQ(Check(d, 1047), 0);  // typing clears the automatic box
                  d.SetText(1051, "80x000");     // only the scale's characters get in
                  EXPECT_EQ(d.Find(1051)->GetText(), TXString("80000"));
                  // The major unit was automatic and stays so, which is why neither apply contains
                  // a SetScaleMajorUnit.
                  d.SetText(1053, "");
                  EXPECT_EQ(Check(d, 1052), 1);
                  d.Click(1052);  // unticking with an empty field ticks it again
                  EXPECT_EQ(Check(d, 1052), 1);
                  EXPECT_TRUE(d.PressApply());
                  // The next comparison is with what Apply wrote, not with what was first read:
                  // the minimum began as automatic, yet going back to automatic is a change from
                  // the typed 0 and is written again.
                  d.SetText(1049, "");  // cleared again: automatic
                  EXPECT_EQ(Check(d, 1047), 1);
                  d.Click(1054);
                  d.PressOK();
                }),
            (Calls{"BeginApply", "SetScaleMinimum 0 0", "SetScaleMaximum 0 80000", "ApplyChanges 1", "BeginApply",
                   "SetScaleMinimum 1 0", "SetScaleType 1", "ApplyChanges 0"}));

  // Texts that are no number read as the foundation library reads them: 0.
  for (const char* bad : {"1.2.3", "-", "1,5"}) {
    TXFakeFormatTarget t;
    EXPECT_EQ(Run(t, TXFormatPageKind::Scale,
                  [&](TXDialogDriver& d) {
                    // The text makes the unit a typed one even though it gives no number, so flag
                    // 0 goes out with value 0; the page neither refuses it nor falls back to
                    // automatic.
                    d.SetText(1053, bad);
                    d.PressOK();
                  }),
              Applied({"SetScaleMajorUnit 0 0"}))
        << bad;
  }
}

// Swatch positions and style numbers differ: style 2 sits at position 0, 6 at 1, 7 at 2 and 3 at
// 4. Selected() answers positions, while SetLine records the presence (0 none, 1 automatic, 2
// custom), the style and the colour.
TEST_F(GraphPartPagesTest, TheLinePageSelectsAStyleOnlyForACustomLine) {
  struct Case {
    const char* name;
    TXFakeFormatTarget::Line read;
    std::vector<int> shown;  // selected swatch positions
    Script script;
    Calls calls;
  } cases[] = {
      {"automatic shows no swatch; custom takes the first", {kTXPresenceAutomatic, 6, {}}, {},
       [this](TXDialogDriver& d) {
         // 1028 tells whether there is a line at all; 1019 and 1031 choose automatic or custom
         // beneath it.
         EXPECT_EQ(Check(d, 1028), 1);
         EXPECT_EQ(Check(d, 1019), 1);
         // The style 6 read with an automatic line is not taken up: custom starts at position 0,
         // so style 2 is written.
         d.Click(1031);
         EXPECT_EQ(Selected(), std::vector<int>{0});
         d.PressOK();
       },
       Applied({"SetLine 2 2 undefined"})},
      {"a custom style shows its swatch; another one is written once", {kTXPresenceCustom, 6, kRed}, {1},
       [this](TXDialogDriver& d) {
         d.Click(1008);  // style 3
         EXPECT_EQ(Selected(), std::vector<int>{4});
         EXPECT_TRUE(d.PressApply());
         d.PressOK();
       },
       {"BeginApply", "SetLine 2 3 65280,0,0", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
      {"no line", {kTXPresenceCustom, 7, kRed}, {2},
       [this](TXDialogDriver& d) {
         // Taking the line off clears both choices and the swatch. The style goes back from 7 to
         // 2, but the colour is kept and written along.
         d.Click(1028);
         EXPECT_EQ(Check(d, 1019), 0);
         EXPECT_EQ(Check(d, 1031), 0);
         EXPECT_EQ(Selected(), std::vector<int>{});
         d.PressOK();
       },
       Applied({"SetLine 0 2 65280,0,0"})},
      {"back to automatic", {kTXPresenceNone, 2, {}}, {},
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1028), 0);
         // Ticking the line again without a further choice takes automatic, not custom.
         d.Click(1028);
         EXPECT_EQ(Check(d, 1019), 1);
         d.PressOK();
       },
       Applied({"SetLine 1 2 undefined"})},
      {"a colour makes the line custom in the first style", {kTXPresenceAutomatic, 2, {}}, {},
       [this](TXDialogDriver& d) {
         // The answer must be scripted before the click on the colour swatch asks for it.
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1132);
         EXPECT_EQ(Check(d, 1031), 1);
         EXPECT_EQ(Selected(), std::vector<int>{0});
         auto* line = dynamic_cast<TXLinePage*>(page);
         // The colour goes to all eight swatches, not just the selected one.
         for (int i = 0; i < 8; ++i) EXPECT_EQ(line->GetLineSwatch(i)->GetColor(), kRed) << i;
         d.PressOK();
       },
       Applied({"SetLine 2 2 65280,0,0"})},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.line = c.read;
    EXPECT_EQ(Run(target, TXFormatPageKind::Lines,
                  [&](TXDialogDriver& d) {
                    // Runs before the case's own script, so it sees the page as it opened.
                    EXPECT_EQ(Selected(), c.shown) << c.name;
                    c.script(d);
                  }),
              c.calls)
        << c.name;
  }
}

// The border is the line part inherited from TXLinePage, with the same ids 1028 and 1019. SetArea
// records the presence, the pattern, the fore colour and the back colour.
TEST_F(GraphPartPagesTest, TheAreaPageWritesItsFillBeforeItsBorder) {
  struct Case {
    const char* name;
    TXFakeFormatTarget::Area read;
    Script script;
    Calls calls;
  } cases[] = {
      {"no area shows the automatic radio; untouched writes nothing", {kTXPresenceNone, 0, {}, {}},
       [](TXDialogDriver& d) {
         // The automatic radio is ticked although the area is off; 1029 alone carries the absence,
         // so this tick does not count as a change.
         EXPECT_EQ(Check(d, 1029), 0);
         EXPECT_EQ(Check(d, 1018), 1);
         EXPECT_EQ(d.Find(1028)->GetText(), TXString("Border"));
         d.PressOK();
       },
       Applied({})},
      {"custom takes pattern 1", {kTXPresenceAutomatic, 0, {}, {}},
       [](TXDialogDriver& d) {
         // A custom fill does not keep the pattern 0 that was read but takes 1; colours nobody
         // chose stay undefined and are written as such.
         d.Click(1030);
         EXPECT_EQ(Check(d, 1029), 1);
         d.PressOK();
       },
       Applied({"SetArea 2 1 undefined undefined"})},
      {"a fore colour makes the fill custom", {kTXPresenceAutomatic, 0, {}, {}},
       [](TXDialogDriver& d) {
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1002);
         EXPECT_EQ(Check(d, 1030), 1);
         d.Click(1019);  // and the border automatic: written after the fill
         d.PressOK();
       },
       Applied({"SetArea 2 1 65280,0,0 undefined", "SetLine 1 2 undefined"})},
      {"a custom pattern shows; taking the area off writes pattern 0", {kTXPresenceCustom, 3, kRed, {}},
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1030), 1);
         // Checks only that some pattern is selected, not which row it is.
         EXPECT_EQ(d.Find(1021)->GetCurSel() >= 0, true);
         // The pattern falls from 3 to 0 with the area, while the fore colour survives in the
         // written call.
         d.Click(1029);
         EXPECT_EQ(Check(d, 1018), 0);
         EXPECT_EQ(Check(d, 1030), 0);
         EXPECT_TRUE(d.PressApply());
         d.PressOK();
       },
       {"BeginApply", "SetArea 0 0 65280,0,0 undefined", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.area = c.read;
    // The border is read as no line, so a SetLine appears only where a script touches it.
    target.line = {kTXPresenceNone, 2, {}};
    EXPECT_EQ(Run(target, TXFormatPageKind::Area, c.script), c.calls) << c.name;
  }
}

// The radios 1017, 1111 and 1112 stand for tick modes 1, 2 and 3; mode 0 means that the box 1033
// is clear. Where both changed, the line is written before the tick marks.
TEST_F(GraphPartPagesTest, TickMarksNeedTheLineOnTheAxisLinePage) {
  struct Case {
    const char* name;
    int32_t presence, tickMode;
    Script script;
    Calls calls;
  } cases[] = {
      {"a tick kind turns the line on", kTXPresenceNone, 0,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1033), 0);
         // One click runs through the page: the kind ticks the marks' box, the marks need the
         // line, and the line comes on as automatic. Hence two setters for a single choice.
         d.Click(1111);
         EXPECT_EQ(Check(d, 1033), 1);
         EXPECT_EQ(Check(d, 1028), 1);
         EXPECT_EQ(Check(d, 1019), 1);  // automatic
         EXPECT_EQ(Check(d, 1111), 1);
         d.PressOK();
       },
       Applied({"SetLine 1 2 undefined", "SetMajorUnitMode 2"})},
      {"no line, no tick marks", kTXPresenceAutomatic, 3,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1112), 1);
         // The dependency in the other direction: without a line the marks go too, so mode 3 is
         // written as 0.
         d.Click(1028);
         EXPECT_EQ(Check(d, 1033), 0);
         d.PressOK();
       },
       Applied({"SetLine 0 2 undefined", "SetMajorUnitMode 0"})},
      {"ticking the marks ticks the line and starts inside", kTXPresenceNone, 0,
       [](TXDialogDriver& d) {
         d.Click(1033);
         EXPECT_EQ(Check(d, 1028), 1);
         EXPECT_EQ(Check(d, 1017), 1);
         EXPECT_TRUE(d.PressApply());
         d.PressOK();
       },
       {"BeginApply", "SetLine 1 2 undefined", "SetMajorUnitMode 1", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.line = {c.presence, 2, {}};
    target.tickMode = c.tickMode;
    EXPECT_EQ(Run(target, TXFormatPageKind::Axis, c.script), c.calls) << c.name;
  }
}

// Shape numbers do not follow the radio ids: 1112 is shape 1, 1113 is 2 and 1111 is 4. Ids are
// reused between pages, 1111 being a tick kind on the axis page. The colour has a setter of its
// own, called after SetMarker.
TEST_F(GraphPartPagesTest, TheMarkerColourIsWrittenOnlyForCustomMarkers) {
  struct Case {
    const char* name;
    int32_t presence, shape;
    int shown;  // the ticked shape radio, 0 none
    Script script;
    Calls calls;
  } cases[] = {
      {"automatic markers: untouched writes nothing", kTXPresenceAutomatic, 3, 0,
       [](TXDialogDriver& d) { d.PressOK(); }, Applied({})},
      {"a shape and a colour", kTXPresenceAutomatic, 0, 0,
       [](TXDialogDriver& d) {
         // Picking a shape also switches the markers from automatic to custom.
         d.Click(1113);  // triangle
         EXPECT_EQ(Check(d, 1041), 1);
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1135);
         EXPECT_EQ(Check(d, 1113), 1);  // the colour keeps the shape
         d.PressOK();
       },
       Applied({"SetMarker 2 2", "SetMarkerColor 65280,0,0"})},
      {"a colour chosen, then automatic: no colour written", kTXPresenceCustom, 4, 1111,
       [](TXDialogDriver& d) {
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1135);
         // The colour did change, but the markers are automatic by the time OK comes, so only
         // SetMarker is written, still with shape 4.
         d.Click(1040);
         EXPECT_EQ(Check(d, 1111), 0);
         d.PressOK();
       },
       Applied({"SetMarker 1 4"})},
      {"no markers", kTXPresenceCustom, 1, 1112,
       [](TXDialogDriver& d) {
         // Unlike the area's pattern, the shape is not reset when the markers go: 1 is written
         // back with presence 0.
         d.Click(1038);
         EXPECT_EQ(Check(d, 1040), 0);
         EXPECT_EQ(Check(d, 1112), 0);
         d.PressOK();
       },
       Applied({"SetMarker 0 1"})},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.marker = {c.presence, c.shape, {}};
    EXPECT_EQ(Run(target, TXFormatPageKind::Marker,
                  [&](TXDialogDriver& d) {
                    // Automatic markers tick no shape even when one was read, as with shape 3 in
                    // the first case, and that difference is not written.
                    for (int id : {1042, 1111, 1112, 1113, 1114}) EXPECT_EQ(Check(d, id), id == c.shown) << c.name;
                    c.script(d);
                  }),
              c.calls)
        << c.name;
  }
}

// A page whose control cannot be bound writes nothing.
TEST_F(GraphPartPagesTest, APageThatCannotBindWritesNothing) {
  // Each entry names a page, its dialog template and one control that fails to bind.
  // Initialisation then stays incomplete and the page's OnApply does nothing, so just the two
  // calls around the apply are recorded.
  for (auto [kind, templateId, control] : {std::tuple{TXFormatPageKind::Scale, 20551, 1053},
                                           std::tuple{TXFormatPageKind::Marker, 20549, 1135},
                                           std::tuple{TXFormatPageKind::Area, 20546, 1009}}) {
    // Clears the failure set for the previous page, so that each round has exactly one.
    TXDialogTemplates::ResetForTests();
    TXDialogTemplates::FailBind(templateId, control);
    TXFakeFormatTarget target;
    EXPECT_EQ(Run(target, kind, [](TXDialogDriver& d) { d.PressOK(); }), Applied({})) << templateId;
  }
  // The templates are shared state; without this the last failure would reach later tests.
  TXDialogTemplates::ResetForTests();
}

}  // namespace
