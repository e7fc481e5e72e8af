/*
 * Runs the alignment page against a fake format target, once per table entry, and compares
 * strings: what the controls show for given answers, and which setter calls reach the target after
 * a user's clicks. Init gives the target one definite value per property, a case then alters what
 * it is about, and RunPage hands a driver to the lambda, which ends by pressing OK. The recorded
 * calls are checked after the run, framed by BeginApply and ApplyChanges even when nothing was
 * written.
 */
#include "layoutcore/formatdlg/alignment_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_pages_testing.h"

namespace {

using Calls = std::vector<std::string>;

class AlignmentPageTest : public TXFormatPageTest {
 protected:
  // Left, top, no wrap, keep flag off, orientation 0.
  static void Init(TXFakeFormatTarget& t) {
    t.pages.alignment = 1;
    // An answer pairs a value with its state: 2 with kTXValueOne is expected to turn on control
    // 1053.
    t.hAlignment = {2, kTXValueOne};
    t.vAlignment = {1, kTXValueOne};
    t.textWrap = {0, kTXValueOne};
    t.keepFlag = {0, kTXValueOne};
    t.textOrientation = {0, kTXValueOne};
  }
};

// Check states and enabling of every control for what the target answers.
TEST_F(AlignmentPageTest, ControlsShowOneMixedOrAbsentValues) {
  // A control's state: its check (0, 1, 2), "-" disabled, "h" hidden.
  struct Case {
    const char* name;
    std::function<void(TXFakeFormatTarget&)> answers;
    // One character per entry of ids, in that order, so the string has to be 15 long. The bars
    // group horizontal alignment, vertical alignment, the two boxes, and the automatic box with
    // its four pictures.
    std::string shown;  // 1008 1053 1057 1060 1063 | 1032 1070 1073 | 1035 1074 | 1005 1001 1002 1003 1004
  };
  const int ids[] = {1008, 1053, 1057, 1060, 1063, 1032, 1070, 1073, 1035, 1074, 1005, 1001, 1002, 1003, 1004};
  // In the first string position 2 is 1 for control 1053 (alignment 2), position 6 for 1032 (top)
  // and position 14 for 1003, the picture of orientation 0.
  const Case cases[] = {
      {"one value each", [](TXFakeFormatTarget&) {}, "01000100000" "0010"},
      {"mixed",
       [](TXFakeFormatTarget& t) {
         t.hAlignment.state = t.vAlignment.state = t.textWrap.state = t.keepFlag.state = kTXValueMixed;
         t.textOrientation.state = kTXValueMixed;
       },
       "00000000222" "0000"},
      {"absent, chart text alignment 3",
       [](TXFakeFormatTarget& t) {
         t.hAlignment.state = t.vAlignment.state = t.textWrap.state = t.keepFlag.state = kTXValueAbsent;
         // With the alignment absent the text alignment is shown instead: 3 turns on 1057, while
         // 1008 stays disabled.
         t.textHAlignment = {3, kTXValueOne};
         t.textOrientation.state = kTXValueAbsent;
         t.keepFlag.value = 1;
       },
       "-0100---" "--" "hhhhh"},
      {"nothing horizontal at all, wrap on, automatic orientation",
       [](TXFakeFormatTarget& t) {
         t.hAlignment.state = kTXValueAbsent;
         t.textHAlignment.state = kTXValueAbsent;
         t.textWrap.value = 1;
         t.textOrientation.value = 4;
       },
       "-----100" "10" "10000"},
      {"orientation 3", [](TXFakeFormatTarget& t) { t.textOrientation.value = 3; }, "01000100000" "1000"},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    c.answers(target);
    RunPage(target, TXFormatPageKind::Alignment, [&](TXDialogDriver& d) {
      std::string shown;
      for (int id : ids) {
        TXControl* ctl = d.Find(id);
        // Hidden is tested before disabled, so a control that is both reads as h; the check state
        // appears only for one the user can operate.
        shown += !ctl->IsVisible() ? 'h' : !ctl->IsEnabled() ? '-' : static_cast<char>('0' + ctl->GetCheck());
      }
      EXPECT_EQ(shown, c.shown) << c.name;
      EXPECT_FALSE(d.Find(1066)->IsVisible());
      d.PressOK();
    });
    // Opening the page and pressing OK must write nothing, mixed and absent values included.
    EXPECT_EQ(target.calls, (Calls{"BeginApply", "ApplyChanges 0"})) << c.name;
  }
}

TEST_F(AlignmentPageTest, OkWritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    bool mixed;
    std::function<void(TXDialogDriver&)> act;
    Calls written;
  };
  const Case cases[] = {
      {"centre and bottom", false,
       [](TXDialogDriver& d) {
         d.Click(1057);
         d.Click(1073);
       },
       {"SetHAlignment 3", "SetVAlignment 3"}},
      {"the same alignment again", false, [](TXDialogDriver& d) { d.Click(1053); }, {}},
      {"wrap and the item option", false,
       [](TXDialogDriver& d) {
         d.Click(1035);
         d.Click(1074);
       },
       {"SetTextWrap 1", "SetKeepFlag 1 1"}},
      {"an orientation picture clears automatic", false,
       [](TXDialogDriver& d) {
         d.Click(1002);
         EXPECT_EQ(d.Find(1003)->GetCheck(), 0);
         EXPECT_EQ(d.Find(1002)->GetCheck(), 1);
       },
       {"SetTextOrientation 2"}},
      {"automatic releases every picture", false,
       [](TXDialogDriver& d) {
         d.Click(1005);
         EXPECT_EQ(d.Find(1003)->GetCheck(), 0);
       },
       {"SetTextOrientation 4"}},
      {"a pressed picture released leaves none: automatic", false, [](TXDialogDriver& d) { d.Click(1003); },
       {"SetTextOrientation 4"}},
      {"mixed values stay unwritten", true, [](TXDialogDriver&) {}, {}},
      {"an undecided box cycled back to undecided", true,
       [](TXDialogDriver& d) {
         // Three clicks walk the box from undecided to off, on and undecided again, so the value
         // ends as it began.
         for (int k = 0; k < 3; ++k) d.Click(1035);
       },
       {}},
      {"mixed, then chosen", true,
       [](TXDialogDriver& d) {
         d.Click(1053);
         d.Click(1035);  // undecided -> off
         d.Click(1005);  // undecided -> off: no picture pressed reads as automatic
       },
       {"SetHAlignment 2", "SetTextWrap 0", "SetTextOrientation 4"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    Init(target);
    // The keep flag stays at its single value 0; the other four turn mixed.
    if (c.mixed)
      target.hAlignment.state = target.vAlignment.state = target.textWrap.state = target.textOrientation.state =
          kTXValueMixed;
    RunPage(target, TXFormatPageKind::Alignment, [&](TXDialogDriver& d) {
      c.act(d);
      d.PressOK();
    });
    Calls expected{"BeginApply"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    expected.push_back("ApplyChanges 0");
    EXPECT_EQ(target.calls, expected) << c.name;
  }
}

}  // namespace
