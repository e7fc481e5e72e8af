/*
 * Runs the Font page over a fake target and checks both directions: what the controls show for the
 * target's answers, and which setter calls OK and Apply make. A test fills a TXFakeFormatTarget
 * through Init, lets RunPage open the page and pass a dialog driver to its callback, then looks at
 * the calls the fake has kept. The target must be filled before RunPage, because the page reads it
 * once at initialisation. Controls are found by template id: 1023 face, 1025 style, 1026 size,
 * 1020 underline, 1011 strikeout, 1000 automatic, 1024 custom and 1130 the colour swatch.
 */
#include "layoutcore/formatdlg/font_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "widgetkit/color_chooser.h"
#include "win32/gdi/surface.h"

namespace {

using Calls = std::vector<std::string>;
using A = TXFakeFormatTarget;

class FontPageTest : public TXFormatPageTest {
 protected:
  // Gives the baseline the expected calls are measured against: Arial, 10, no style bits,
  // automatic colour. A test overrides only what it needs afterwards, so Init has to come first.
  static void Init(TXFakeFormatTarget& t) {
    t.pages.font = 1;
    t.font = {TXFont("Arial", 10, 0), kTXValueOne};
    t.textColor = {AutoText(), kTXValueOne};
  }
  static TXRptColor AutoText() {
    TXRptColor c;
    c.SetAutoTextColor();
    return c;
  }
  // Starting from -1 searches the whole list, and only an entry equal to the full text matches.
  static int Index(TXDialogDriver& d, int id, const char* text) { return d.Find(id)->FindStringExact(-1, text); }
};

// What the controls show for what the target answers.
TEST_F(FontPageTest, ControlsShowOneMixedOrAbsentValues) {
  // The face has both a text and a chosen flag because the combo can show a name its list does not
  // hold. In the check values 2 is the undecided box.
  struct Shown {
    std::string face, style, size;
    int faceChosen, underline, strikeOut, automatic, custom;
  };
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    Shown shown;
  };
  const Case cases[] = {
      {"one font", [](A& t) { t.font = {TXFont("Times New Roman", 12, TXFont::kBold | TXFont::kUnderline), 0}; },
       {"Times New Roman", "Bold", "12", 1, 1, 0, 1, 0}},
      {"mixed parts",
       [](A& t) {
         // With the whole font mixed, the parts decide. The values beside a mixed state (Arial,
         // 10, bold 1) must not show, and a mixed bold alone empties the style text although
         // italic has one value.
         t.font.state = kTXValueMixed;
         t.fontName = {"Arial", kTXValueMixed};
         t.fontSize = {10, kTXValueMixed};
         t.bold = {1, kTXValueMixed};
         t.italic = {0, kTXValueOne};
         t.underline = {0, kTXValueMixed};
         t.strikeOut = {1, kTXValueOne};
         t.textColor.state = kTXValueMixed;
       },
       {"", "", "", 0, 2, 1, 0, 0}},
      {"parts one by one",
       [](A& t) {
         // An absent whole font also leads to the parts. An absent strikeout shows undecided, just
         // like a mixed one.
         t.font.state = kTXValueAbsent;
         t.fontName = {"Courier New", kTXValueOne};
         t.fontSize = {9, kTXValueOne};
         t.bold = {1, kTXValueOne};
         t.italic = {1, kTXValueOne};
         t.underline = {0, kTXValueOne};
         t.strikeOut = {0, kTXValueAbsent};
         t.textColor = {TXRptColor(0xFF00, 0, 0), kTXValueOne};
       },
       {"Courier New", "Bold Italic", "9", 1, 0, 2, 0, 1}},
      {"a face not offered", [](A& t) { t.font = {TXFont("Wingdings", 7, TXFont::kItalic), 0}; },
       {"Wingdings", "Italic", "7", 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Font, [&](TXDialogDriver& d) {
      const Shown& s = c.shown;
      EXPECT_EQ(d.Find(1023)->GetText(), s.face) << c.name;
      EXPECT_EQ(d.Find(1023)->GetCurSel() >= 0, s.faceChosen == 1) << c.name;
      EXPECT_EQ(d.Find(1025)->GetText(), s.style) << c.name;
      EXPECT_EQ(d.Find(1026)->GetText(), s.size) << c.name;
      EXPECT_EQ(d.Find(1020)->GetCheck(), s.underline) << c.name;
      EXPECT_EQ(d.Find(1011)->GetCheck(), s.strikeOut) << c.name;
      EXPECT_EQ(d.Find(1000)->GetCheck(), s.automatic) << c.name;
      EXPECT_EQ(d.Find(1024)->GetCheck(), s.custom) << c.name;
    });
    EXPECT_TRUE(target.calls.empty()) << c.name;  // Cancel writes nothing
  }
}

// What the user does, and the setter calls OK makes.
TEST_F(FontPageTest, OkWritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const Case cases[] = {
      {"nothing", [](TXDialogDriver&) {}, {}},
      {"the size", [](TXDialogDriver& d) { d.Select(1026, Index(d, 1026, "14")); }, {"SetTextFontSize 14"}},
      {"a typed size", [](TXDialogDriver& d) { d.SetText(1026, "1638"); }, {"SetTextFontSize 1638"}},
      {"sizes that are no whole number 1-1638",
       [](TXDialogDriver& d) {
         // 1639 is one above the largest size, and 99999 does not even fit the 16-bit size.
         for (const char* bad : {"0", "1639", "12.5", "abc", "-3", "99999"}) d.SetText(1026, bad);
       },
       {}},
      {"a typed style chooses it",
       [](TXDialogDriver& d) {
         // Typing a listed style also selects its entry, here index 2. A style stands for two
         // values, so both setters are expected although bold was already 0.
         d.SetText(1025, "Italic");
         EXPECT_EQ(d.Find(1025)->GetCurSel(), 2);
       },
       {"SetTextFontBold 0", "SetTextFontItalic 1"}},
      {"an unknown style", [](TXDialogDriver& d) { d.SetText(1025, "Heavy"); }, {}},
      {"the face and underline",
       [](TXDialogDriver& d) {
         d.Select(1023, Index(d, 1023, "Times New Roman"));
         d.Click(1020);
       },
       {"SetTextFontName Times New Roman", "SetTextFontUnderline 1"}},
      {"all five parts",
       [](TXDialogDriver& d) {
         // The style counts as one of the five parts, so these five actions replace the single
         // setters by one whole font. The 13 joins bold, underline and strikeout.
         d.Select(1023, Index(d, 1023, "Times New Roman"));
         d.Select(1025, Index(d, 1025, "Bold"));
         d.Select(1026, Index(d, 1026, "14"));
         d.Click(1020);
         d.Click(1011);
       },
       {"SetTextFont Times New Roman/14/13"}},
      {"a colour from the swatch",
       [](TXDialogDriver& d) {
         // The answer is queued before the click because the click opens the chooser. Taking a
         // colour also moves the choice from automatic to custom.
         TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});
         d.Click(1130);
         EXPECT_EQ(d.Find(1000)->GetCheck(), 0);
         EXPECT_EQ(d.Find(1024)->GetCheck(), 1);
       },
       {"SetTextColor 65280,0,0"}},
      {"a cancelled colour chooser", [](TXDialogDriver& d) { d.Click(1130); }, {}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    RunPage(target, TXFormatPageKind::Font, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    // OK brackets its writes with BeginApply and ApplyChanges 0 even when nothing changed.
    // Comparing the whole list also checks the order of the setters.
    Calls expected{"BeginApply"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("ApplyChanges 0");
    EXPECT_EQ(target.calls, expected) << c.name;
  }
}

// After an Apply the written values become the new baseline: the second Apply writes the size but
// not the colour again, and the final OK writes nothing between its brackets.
TEST_F(FontPageTest, MixedColourWritesNothingUntilChosenAndApplyTwiceWritesOnce) {
  TXFakeFormatTarget target;
    Init(target);
  target.textColor = {TXRptColor(0, 0xFF00, 0), kTXValueMixed};
  RunPage(target, TXFormatPageKind::Font, [&](TXDialogDriver& d) {
    d.PressApply();  // not enabled yet: nothing changed
    d.Click(1000);   // automatic: the swatch takes the automatic text colour
    EXPECT_EQ(static_cast<TXFontPage*>(page)->GetSwatch()->GetColor(), AutoText());
    d.PressApply();
    d.Select(1026, Index(d, 1026, "20"));
    d.PressApply();
    d.PressOK();
  });
  EXPECT_EQ(target.calls, (Calls{"BeginApply", "SetTextColor 0,0,0", "ApplyChanges 1", "BeginApply",
                                 "SetTextFontSize 20", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}));
}

// The surface is declared outside the callback so that its recorded calls can still be read after
// the page has closed.
TEST_F(FontPageTest, SamplePaintsTheShownFontInTheShownColour) {
  TXFakeFormatTarget target;
    Init(target);
  target.textColor = {TXRptColor(0, 0, 0xFF00), kTXValueOne};
  TXRecordingSurface surface;
  RunPage(target, TXFormatPageKind::Font, [&](TXDialogDriver& d) {
    auto* font = static_cast<TXFontPage*>(page);
    d.Select(1023, Index(d, 1023, "Courier New"));
    d.SetText(1025, "Bold");
    font->GetSample()->AttachSurface(&surface);
    // The size was never touched, so the 10 comes from Init while face and style come from the
    // controls.
    EXPECT_EQ(font->GetShownFont(), TXFont("Courier New", 10, TXFont::kBold));
  });
  // The flags are gathered over all calls, since the font and the text may be recorded by
  // different ones.
  bool text = false, face = false;
  for (const std::string& call : surface.CallTexts()) {
    text |= call.find("Aa Bb Cc") != std::string::npos;
    face |= call.find("Courier New") != std::string::npos;
  }
  EXPECT_TRUE(text);
  EXPECT_TRUE(face);
}

}  // namespace
