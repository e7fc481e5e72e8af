/*
 * Checks the alerter style target from both ends: the state each getter reports for a sparsely
 * defined style, and the path of edits from the private copy to the receiver. A small receiver
 * records what it is given, so the tests can look at the handed-over style apart from the one
 * passed to Attach. No report is attached, so the number format list is not covered.
 */
#include "layoutcore/formatdlg/alerter_style_target.h"

#include <gtest/gtest.h>

#include <vector>

#include "layoutaid/cell_style.h"

namespace {

class Receiver : public TXAlerterStyleReceiver {
 public:
  // Stores a copy, since the reference is to the target's own style. The vector's size doubles as
  // a count of handovers.
  void SetCurrentItemStyle(const TXCellStyle& style) override { received.push_back(style); }
  std::vector<TXCellStyle> received;
};

TEST(AlerterStyleTargetTest, DefinedAttributesReadAsOneValueTheOthersAsUndetermined) {
  TXCellStyle condition;
  // Clears all three groups of defined flags, so that a new style's defaults cannot make an
  // attribute read as defined. This has to come before SetTextColor, which sets the one flag
  // wanted.
  condition.SetDefinedFlags(0, 0);
  condition.SetDefinedFlags(1, 0);
  condition.SetDefinedFlags(2, 0);
  condition.SetTextColor(TXRptColor(0xFFFF, 0, 0));  // the only attribute the alerter defines
  TXAlerterStyleTarget target;
  Receiver receiver;
  ASSERT_TRUE(target.Attach(&receiver, nullptr, &condition).Succeeded());

  TXFont font;
  TXString name;
  int16_t size = 0;
  int32_t v = 0;
  TXRptColor color;
  // The getters run while the table is being built and share v and color, so only the returned
  // states are compared. Expected 0 is one value, 1 undetermined, 2 absent.
  struct Case {
    const char* what;
    int32_t state, expected;
  } cases[] = {
      {"text colour", target.GetTextColor(color), 0},
      {"font", target.GetTextFont(font), 1},
      {"name", target.GetTextFontName(name), 1},
      {"size", target.GetTextFontSize(size), 1},
      {"underline", target.GetTextFontUnderline(v), 1},
      {"strike-out", target.GetTextFontStrikeOut(v), 1},
      {"bold has no bit", target.GetTextFontBold(v), 0},
      {"italic has no bit", target.GetTextFontItalic(v), 0},
      {"wrap has no bit", target.GetTextWrap(v), 0},
      {"fore colour", target.GetForeColor(color), 1},
      {"pattern", target.GetPattern(v), 1},
      {"left border", target.GetBorderStyle(kTXSideLeft, v), 0},
      {"inner vertical", target.GetBorderStyle(kTXSideInnerVertical, v), 2},
      {"inner horizontal colour", target.GetBorderColor(kTXSideInnerHorizontal, color), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.state, c.expected) << c.what;
  EXPECT_EQ(target.GetDialogKey(name), 1);
  EXPECT_EQ(name, "Cell Format Dlg");
  // The target does not override HasSizePage, so this pins the answer of the base class.
  EXPECT_EQ(target.HasSizePage(), 0);
}

TEST(AlerterStyleTargetTest, EditsACopyAndHandsItOverOnApply) {
  TXCellStyle condition;
  condition.SetBackColor(TXRptColor(0, 0xFFFF, 0));
  const TXCellStyle original = condition;
  TXAlerterStyleTarget target;
  Receiver receiver;
  // The failed call comes first on the same target, which also shows that a later Attach still
  // works.
  EXPECT_TRUE(target.Attach(&receiver, nullptr, nullptr).Failed());  // no style to edit
  ASSERT_TRUE(target.Attach(&receiver, nullptr, &condition).Succeeded());
  target.SetTextFontName("Times New Roman");
  target.SetBorderStyle(kTXSideTop, 2);
  target.SetBorderStyle(kTXSideInnerVertical, 2);  // ignored
  target.ResetBackColor();
  // Checked after all the edits and before the handover, so an edit reaching the caller's style
  // would show up here.
  EXPECT_EQ(condition, original);  // the dialog's style stays as it was
  EXPECT_FALSE(target.IsApplied());

  target.BeginApply();
  target.ApplyChanges(TXFalse);
  EXPECT_TRUE(target.IsApplied());
  ASSERT_EQ(receiver.received.size(), 1u);
  const TXCellStyle& got = receiver.received[0];
  EXPECT_EQ(got.GetTextFont().GetName(), "Times New Roman");
  EXPECT_TRUE(got.IsDefined(kTXAttrFontName));
  EXPECT_FALSE(got.IsDefined(kTXAttrBackColor));
  // An assertion rather than an expectation, because the next line dereferences the border.
  ASSERT_NE(got.GetBorderGroup()->GetPtrTopBorder(0), nullptr);
  EXPECT_EQ(got.GetBorderGroup()->GetPtrTopBorder(0)->GetStyle(), 2);
  TXRptColor color;
  EXPECT_EQ(target.GetBackColor(color), 1);  // left to the cell again
}

}  // namespace
