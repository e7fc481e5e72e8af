// The break-properties dialog worked through the dialog driver: which
// option boxes it shows, enables and writes at the block level and at a
// break, in a table and in a crosstab.
#include <gtest/gtest.h>

#include <string>

#include "calcweave/break_descr.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

class BreakPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
};

constexpr uint32_t kAllBits = 0x43FF;  // bits 0-9 and 14

TEST_F(BreakPropertiesTest, EachPositionWritesOnlyItsOwnOptions) {
  using D = TXBreakPropertiesDlg;
  struct Case {
    const char* what;
    int position;
    bool crosstab;
    uint32_t start;
    bool tickEverything;  // every box the user can reach is ticked before OK
    uint32_t expected;
    const char* shown;    // per option 1-11: "e" enabled, "d" disabled, "h" hidden
  } cases[] = {
      // Bits 3, 7 and 14 are not written at the block level; 1046 and 1047
      // are hidden there but written back as they were.
      {"block level, all set, OK", 0, false, kAllBits, false, kAllBits, "eeedeeedhhd"},
      {"block level, none set, all ticked", 0, false, 0, true, 0x77, "eeedeeedhhd"},
      {"block level of a crosstab keeps option 1", 0, true, 0, true, 0x76, "deedeeedhhd"},
      {"block level, hidden bits set, all ticked", 0, false, 0x300, true, 0x377, "eeedeeedhhd"},
      // At a break, bit 4 is always cleared; bits 8 and 9 are not written.
      {"break, all set, OK", 1, false, kAllBits, false, kAllBits & ~0x10u, "eeeedeeehhe"},
      {"break, none set, all ticked", 2, false, 0, true, 0x40EF, "eeeedeeehhe"},
  };
  for (const Case& c : cases) {
    TXBreakDescriptor descriptor;
    descriptor.m_nFlags = c.start;
    TXWOBTableBlockFmt table;
    TXWOBMatrixBlockFmt crosstab;
    TXBlockFmt* block = c.crosstab ? static_cast<TXBlockFmt*>(&crosstab) : &table;
    D dialog(nullptr, 1, &descriptor, block);
    dialog.SetPosition(c.position);
    dialog.SetPositionRange(c.position, c.position);
    std::string shown;
    bool valuesEnabled = false;
    TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
      for (int id : D::kOptionIds) {
        const TXControl* box = d.Find(id);
        shown += !box->IsVisible() ? 'h' : box->IsEnabled() ? 'e' : 'd';
        if (c.tickEverything && box->GetCheck() != kTXChecked) (void)d.Click(id);
      }
      valuesEnabled = d.Find(D::kValues)->IsEnabled();
      EXPECT_FALSE(d.Find(D::kPosition)->IsEnabled());  // both bounds equal
      d.PressOK();
    });
    EXPECT_EQ(dialog.DoModal(), 1) << c.what;
    EXPECT_EQ(descriptor.m_nFlags, c.expected) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
    // The values button follows option 11, which only a break offers.
    EXPECT_EQ(valuesEnabled, c.position > 0 && (descriptor.m_nFlags & (1u << 14)) != 0) << c.what;
    EXPECT_EQ(dialog.GetPosition(), c.position) << c.what;
  }
}

TEST_F(BreakPropertiesTest, CancelWritesNothingAndThePositionComesFromTheField) {
  using D = TXBreakPropertiesDlg;
  TXBreakDescriptor descriptor;
  descriptor.m_nFlags = 0x3;
  TXWOBTableBlockFmt table;
  for (const bool ok : {false, true}) {
    D dialog(nullptr, 1, &descriptor, &table);
    dialog.SetPosition(1);
    dialog.SetPositionRange(1, 3);
    TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
      EXPECT_TRUE(d.Click(1038));  // header off
      EXPECT_TRUE(d.SetValue(D::kPosition, 2.7));
      if (ok) d.PressOK();
      else d.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), ok ? 1 : 2);
    EXPECT_EQ(descriptor.m_nFlags, ok ? 0x2u : 0x3u) << ok;
    EXPECT_EQ(dialog.GetPosition(), ok ? 2 : 1) << ok;  // truncated
  }
}

}  // namespace
