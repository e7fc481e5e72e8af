/*
 * Tests the size page's unit conversion, its display of target values and the setter calls made on
 * OK. The page tests prepare a fake target, run the page through a dialog driver, press OK and
 * compare the target's recorded calls with an exact, ordered list. Units must be set before the
 * page runs, because it reads them while initialising.
 */
#include "layoutcore/formatdlg/size_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"
#include "settingsreg/report_user_preferences.h"

namespace {

using Calls = std::vector<std::string>;

// Supplies the units and a target whose values are all single, so a case needs to change only the
// answers it is about.
class SizePageTest : public TXFormatPageTest {
 protected:
  static void SetUnits(int units) {
    TXReportUserPreferences* prefs = InitReportUserPreferences();
    ASSERT_TRUE(prefs->SetMeasurementUnits(static_cast<uint16_t>(units)).Succeeded());
    ReleaseReportUserPreferences(prefs);
  }
  // A free cell 1440 x 720 twips, absolute, at 1440, 288.
  static void Init(TXFakeFormatTarget& t) {
    t.pages.size = 1;
    // Nonzero cells make the page show width and height; the block case below sets 0 to hide them.
    t.pages.cells = 1;
    t.width = {1440, kTXValueOne};
    t.height = {720, kTXValueOne};
    // An empty name with a single state selects entry 0, so both combos start unattached and the
    // picture is 20503.
    t.hAnchor = {"", kTXValueOne};
    t.vAnchor = {"", kTXValueOne};
    t.hAnchorChoices.AddTail("Block 1");
    t.hAnchorChoices.AddTail("Title");
    t.vAnchorChoices.AddTail("Block 1");
    t.hPosition = {1440, kTXValueOne};
    t.vPosition = {288, kTXValueOne};
  }
};

TEST_F(SizePageTest, LengthsConvertByTheUsersUnits) {
  struct Case {
    int units, model, shown, back;
  };
  // The last number converts the shown value back, not the model: 56 twips show as 1 mm, and 1 mm
  // gives 56.69 + 0.5, cut to 57. The 45 and 44 pair sits on either side of the rounding step.
  const Case cases[] = {
      {1, 1440, 25, 1417}, {1, 0, 0, 0},     {1, 56, 1, 57},    {0, 1440, 16, 1440},
      {0, 45, 1, 90},      {0, 44, 0, 0},    {2, 1440, 1440, 1440},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TXSizePage::ToShown(c.units, c.model), c.shown) << c.units << " " << c.model;
    EXPECT_EQ(TXSizePage::ToModel(c.units, c.shown), c.back) << c.units << " " << c.shown;
  }
}

TEST_F(SizePageTest, FieldsShowTheValuesInUnitsAndWriteWhatIsTyped) {
  struct Case {
    const char* name;
    int units;
    std::function<void(TXDialogDriver&)> act;
    // Only the setter calls; the loop adds the BeginApply and ApplyChanges that surround them.
    Calls written;
  };
  const Case cases[] = {
      {"millimetres untouched", 1,
       [](TXDialogDriver& d) {
         EXPECT_EQ(d.Find(1016)->GetText(), "25");
         // 720 twips are 12.7 mm, which rounds to 13.
         EXPECT_EQ(d.Find(1009)->GetText(), "13");
         EXPECT_EQ(d.Find(1041)->GetText(), "25");
         EXPECT_EQ(d.Find(1007)->GetText(), "mm");
       },
       {}},
      {"25 mm typed again writes nothing", 1, [](TXDialogDriver& d) { d.SetText(1016, "25"); }, {}},
      {"26 mm", 1, [](TXDialogDriver& d) { d.SetText(1016, "26"); }, {"SetWidth 1474"}},
      {"typing clamps to the range and keeps only digits", 1,
       [](TXDialogDriver& d) {
         // The letter is dropped, leaving 999, which is cut to the upper limit of 500 and written
         // as 28346. Below, the minus sign is dropped and 12 mm writes 680. The offset is expected
         // first although it is typed last, since the page fixes the order.
         d.SetText(1009, "9x99");
         EXPECT_EQ(d.Find(1009)->GetText(), "500");
         d.SetText(1041, "-12");
         EXPECT_EQ(d.Find(1041)->GetText(), "12");
       },
       {"SetHorizontalPosition 680", "SetHeight 28346"}},
      {"sixteenths", 0,
       [](TXDialogDriver& d) {
         EXPECT_EQ(d.Find(1016)->GetText(), "16");
         // 16 is already shown for 1440 twips, so only the height, which showed 8, is written, as
         // 16 x 90 = 1440.
         d.SetText(1016, "16");
         d.SetText(1009, "16");
       },
       {"SetHeight 1440"}},
      {"an anchor", 1,
       [](TXDialogDriver& d) {
         // Entry 2 is Title, after the fixed entry and Block 1. Selecting 0 on the other axis
         // matches what was read and writes nothing.
         d.Select(1037, 2);
         d.Select(1049, 0);
       },
       {"SetHorizontalAnchor Title"}},
  };
  for (const Case& c : cases) {
    SetUnits(c.units);
    TXFakeFormatTarget target;
    Init(target);
    RunPage(target, TXFormatPageKind::Size, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    // The surrounding calls are expected even when the page itself writes nothing.
    Calls expected{"BeginApply"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("ApplyChanges 0");
    EXPECT_EQ(target.calls, expected) << c.name;
  }
}

// Each case alters the states the target answers with, then checks the controls' state, the
// picture and what OK writes.
TEST_F(SizePageTest, WhatDoesNotApplyIsDisabledOrHidden) {
  SetUnits(1);
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    std::string shown;  // 1016 1009 1037 1049 1041 1055: 'e' enabled, '-' disabled, 'h' hidden
    int picture;
    // 30 mm converts to 1701 and differs from the initial 25, 13, 25 and 5, so any field able to
    // write does so.
    Calls written;  // after typing 30 into every field
  };
  const Case cases[] = {
      {"a free cell", [](TXFakeFormatTarget&) {}, "eeeeee", 20503,
       {"SetHorizontalPosition 1701", "SetVerticalPosition 1701", "SetWidth 1701", "SetHeight 1701"}},
      {"a block: no cells", [](TXFakeFormatTarget& t) { t.pages.cells = 0; }, "hheeee", 20503,
       {"SetHorizontalPosition 1701", "SetVerticalPosition 1701"}},
      {"mixed sizes and anchors",
       [](TXFakeFormatTarget& t) {
         // Typing fills in mixed sizes and they are written, but the mixed horizontal offset is
         // not. The mixed anchor leaves its combo unselected, hence picture 0.
         t.width.state = t.height.state = kTXValueMixed;
         t.hAnchor = {"Title", kTXValueMixed};
         t.hPosition.state = kTXValueMixed;
       },
       "eeeeee", 0, {"SetVerticalPosition 1701", "SetWidth 1701", "SetHeight 1701"}},
      {"nothing applies",
       [](TXFakeFormatTarget& t) {
         // The cells remain, so the size fields stay visible but disabled, and the page does not
         // write disabled fields.
         t.width.state = t.height.state = t.hAnchor.state = t.vAnchor.state = kTXValueAbsent;
         t.hPosition.state = t.vPosition.state = kTXValueAbsent;
       },
       "------", 0, {}},
      {"attached on both axes",
       [](TXFakeFormatTarget& t) {
         t.hAnchor.value = "Title";
         t.vAnchor.value = "Block 1";
       },
       "eeeeee", 20506,
       {"SetHorizontalPosition 1701", "SetVerticalPosition 1701", "SetWidth 1701", "SetHeight 1701"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Size, [&](TXDialogDriver& d) {
      std::string shown;
      for (int id : {1016, 1009, 1037, 1049, 1041, 1055}) {
        TXControl* ctl = d.Find(id);
        // Hidden is tested first, so a hidden control reads as h whether or not it is enabled.
        shown += !ctl->IsVisible() ? 'h' : !ctl->IsEnabled() ? '-' : 'e';
      }
      EXPECT_EQ(shown, c.shown) << c.name;
      EXPECT_EQ(static_cast<TXSizePage*>(page)->GetAnchorPictureId(), c.picture) << c.name;
      EXPECT_FALSE(d.Find(1061)->IsVisible()) << c.name;  // the position option stays hidden
      // Typing comes after the checks above, so they see the page as it was initialised.
      for (int id : {1016, 1009, 1041, 1055}) d.SetText(id, "30");
      d.PressOK();
    });
    Calls expected{"BeginApply"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("ApplyChanges 0");
    EXPECT_EQ(target.calls, expected) << c.name;
  }
}

}  // namespace
