// The align, paste-special and spacing dialogs worked through the dialog
// driver over the sample report as the program makes it.
#include "layoutcore/dialogs/arrange_dlgs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "layoutcore/dialogs/dialog_data.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/selection_controller.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

using Script = std::function<void(TXDialogDriver&)>;

// Each test gets its own loaded report and uses these pointers into it. The tests fill a data
// object, give the user agent a script for the dialog's template id and then call DoModal, which
// plays the script.
class ArrangeDlgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    cells = sales.TableCells();
    // Aligning needs one cell to stay and one to move; with fewer than two, the test stops here
    // instead of indexing past the end later.
    ASSERT_GE(cells.size(), 2u);
    table = cells.front()->GetOwnerFormat();
    selection = sales.controller->GetSelection();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  // The first two cells at (0, 0) 100 x 300 and (500, 40) 200 x 100.
  void PlaceTwoCells() {
    // Position and size differ between the cells so that the alignments give distinct results.
    // Left takes x from 500 to 0. Middle puts the second cell's centre at 0 + 300 / 2 = 150, so
    // its top lands at 150 - 100 / 2 = 100.
    cells[0]->m_position = {0, 0};
    cells[0]->m_nWidth = 100;
    cells[0]->m_nHeight = 300;
    cells[1]->m_position = {500, 40};
    cells[1]->m_nWidth = 200;
    cells[1]->m_nHeight = 100;
  }

  LoadedSalesReport sales;
  std::vector<TXCellFmt*> cells;
  TXFirst* table = nullptr;
  TXSelectionController* selection = nullptr;
};

// Each case names the dialog's answer and the place where the second cell must end. An alignment
// changes one coordinate only: left keeps y at 40, middle keeps x at 500.
TEST_F(ArrangeDlgsTest, TheAlignDialogAlignsOnTheTickedChoiceWhenOkOrApplyIsPressed) {
  struct Case {
    const char* what;
    Script drive;
    int result;
    TXModelPoint second;
  } cases[] = {
      {"left, OK", [](TXDialogDriver& d) { d.Click(TXAlignDlg::kLeft); d.PressOK(); }, 1, {0, 40}},
      {"middle, OK", [](TXDialogDriver& d) { d.Click(TXAlignDlg::kMiddle); d.PressOK(); }, 1, {500, 100}},
      {"top, Apply, Cancel keeps it",
       [](TXDialogDriver& d) {
         // Apply aligns while the dialog stays open, and the Cancel after it takes nothing back:
         // the answer is 2, yet y has gone from 40 to 0.
         d.Click(TXAlignDlg::kTop);
         d.Click(TXAlignDlg::kApply);
         d.PressCancel();
       },
       2, {500, 0}},
      {"nothing ticked: OK and Apply refuse",
       [](TXDialogDriver& d) {
         // A refused press leaves the dialog open, so the script still needs Cancel to end it.
         EXPECT_FALSE(d.PressOK());
         EXPECT_FALSE(d.Click(TXAlignDlg::kApply));
         d.PressCancel();
       },
       2, {500, 40}},
      {"right then Cancel", [](TXDialogDriver& d) { d.Click(TXAlignDlg::kRight); d.PressCancel(); }, 2, {500, 40}},
  };
  for (const Case& c : cases) {
    // Earlier cases move the second cell, so both return to their start before the data object is
    // filled.
    PlaceTwoCells();
    // The alignment runs inside a user action, opened here and closed by EndUserAction once the
    // dialog has returned.
    sales.report->RunUserAction(21064);
    TXDialogData20527 data;
    ASSERT_TRUE(data.Fill(TXDlgData::Items({cells[0], cells[1]}), selection).Succeeded());
    TXAlignDlg dialog(&data);
    TXUserAgent::Get().ScriptDialog(TXAlignDlg::kTemplateId, c.drive);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    sales.report->EndUserAction(0);
    EXPECT_EQ(cells[1]->m_position, c.second) << c.what;
    // The first cell is the one the other aligns on, so it must stay put in every case.
    EXPECT_EQ(cells[0]->m_position, (TXModelPoint{0, 0})) << c.what;
  }
}

// The block comes first in the items, so the cell would be aligned on it. With option 1 all three
// buttons are enabled; with 0 only the left one is.
TEST_F(ArrangeDlgsTest, ABlockSizedByItsContentDisablesBottomAndMiddle) {
  auto* block = dynamic_cast<TXBlockFmt*>(table);
  ASSERT_NE(block, nullptr);
  for (int sized : {1, 0}) {
    block->m_nOption1 = sized;  // 0: sized by its content
    TXDialogData20527 data;
    ASSERT_TRUE(data.Fill(TXDlgData::Items({table, cells[0]}), selection).Succeeded());
    TXAlignDlg dialog(&data);
    std::map<int, bool> enabled;
    // The states are copied out while the dialog is open and compared after DoModal has returned.
    TXUserAgent::Get().ScriptDialog(TXAlignDlg::kTemplateId, [&](TXDialogDriver& d) {
      for (int id : {TXAlignDlg::kLeft, TXAlignDlg::kMiddle, TXAlignDlg::kBottom})
        enabled[id] = d.Find(id)->IsEnabled();
      d.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(enabled[TXAlignDlg::kLeft]);
    EXPECT_EQ(enabled[TXAlignDlg::kMiddle], sized == 1);
    EXPECT_EQ(enabled[TXAlignDlg::kBottom], sized == 1);
  }
}

// OK without a click answers 0, so contents and format is the preset choice. In the last case
// GetChoice still gives the clicked 2 after Cancel, so a caller must check the answer of DoModal
// before using the choice.
TEST_F(ArrangeDlgsTest, ThePasteSpecialDialogAnswersTheChosenKind) {
  struct Case {
    Script drive;
    int result, choice;
  } cases[] = {
      {[](TXDialogDriver& d) { d.PressOK(); }, 1, 0},
      {[](TXDialogDriver& d) { d.Click(TXPasteSpecialDlg::kContents); d.PressOK(); }, 1, 1},
      {[](TXDialogDriver& d) { d.Click(TXPasteSpecialDlg::kFormat); d.PressOK(); }, 1, 2},
      {[](TXDialogDriver& d) { d.Click(TXPasteSpecialDlg::kFormat); d.PressCancel(); }, 2, 2},
  };
  for (const Case& c : cases) {
    TXPasteSpecialDlg dialog;
    TXUserAgent::Get().ScriptDialog(TXPasteSpecialDlg::kTemplateId, c.drive);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.GetChoice(), c.choice);
  }
}

// The spacing data object answers the switch 0, options 0, 0, 0, 0, 1 and
// the sizes 13 and 12: the sizes and option 1 are disabled at the start.
TEST_F(ArrangeDlgsTest, TheSpacingDialogKeepsOkDisabledWhileAnOnSwitchHasABadSize) {
  struct Case {
    const char* what;
    Script drive;
    bool okEnabled;
  } cases[] = {
      {"as opened", [](TXDialogDriver&) {}, true},
      {"switch on, sizes 13 and 12", [](TXDialogDriver& d) { d.Click(TXDialog20529::kSwitch); }, true},
      {"size 1", [](TXDialogDriver& d) {
         // Sizes count only while the switch is on, so it is clicked first; 1 is just below the
         // minimum of 2.
         d.Click(TXDialog20529::kSwitch);
         d.SetText(TXDialog20529::kFirstSize, "1");
       }, false},
      {"size 1 then 2", [](TXDialogDriver& d) {
         d.Click(TXDialog20529::kSwitch);
         d.SetText(TXDialog20529::kFirstSize, "1");
         // OK is worked out again after each text change, and the limit 2 itself is allowed.
         d.SetText(TXDialog20529::kFirstSize, "2");
       }, true},
      {"size 501", [](TXDialogDriver& d) {
         // One above the maximum of 500, this time in the second field: either bad size is enough
         // to disable OK.
         d.Click(TXDialog20529::kSwitch);
         d.SetText(TXDialog20529::kSecondSize, "501");
       }, false},
      {"empty size, letters dropped", [](TXDialogDriver& d) {
         d.Click(TXDialog20529::kSwitch);
         d.SetText(TXDialog20529::kSecondSize, "ab");
       }, false},
      {"bad size, switch off again", [](TXDialogDriver& d) {
         d.Click(TXDialog20529::kSwitch);
         d.SetText(TXDialog20529::kFirstSize, "1");
         // The second click turns the switch off, and the size 1 no longer holds OK back.
         d.Click(TXDialog20529::kSwitch);
       }, true},
  };
  for (const Case& c : cases) {
    TXDialogData20529 data;
    ASSERT_TRUE(data.Fill(TXDlgData::Items({cells[0]}), selection).Succeeded());
    TXDialog20529 dialog(&data);
    bool ok = false, sizesOff = false, option5 = false;
    // The starting state is read before the case's own steps change it.
    TXUserAgent::Get().ScriptDialog(TXDialog20529::kTemplateId, [&](TXDialogDriver& d) {
      sizesOff = !d.Find(TXDialog20529::kFirstSize)->IsEnabled() && !d.Find(1003)->IsEnabled() &&
                 d.Find(TXDialog20529::kFirstSize)->GetText() == TXString("13") &&
                 d.Find(TXDialog20529::kSecondSize)->GetText() == TXString("12");
      option5 = d.Find(1014)->GetCheck() == 1 && d.Find(1006)->GetCheck() == 0;
      c.drive(d);
      // Control 1 is OK; its state is taken after the steps, while the dialog is still open.
      ok = d.Find(1)->IsEnabled();
      d.Click(TXDialog20529::kApply);  // Apply stays available
      d.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), 2) << c.what;
    EXPECT_TRUE(sizesOff) << c.what;
    EXPECT_TRUE(option5) << c.what;
    EXPECT_EQ(ok, c.okEnabled) << c.what;
  }
  // The loop leaves each dialog through Cancel. This last run presses OK on an untouched dialog,
  // whose switch is off, and expects 1.
  TXDialogData20529 data;
  ASSERT_TRUE(data.Fill(TXDlgData::Items({cells[0]}), selection).Succeeded());
  TXDialog20529 dialog(&data);
  TXUserAgent::Get().ScriptDialog(TXDialog20529::kTemplateId, [](TXDialogDriver& d) { d.PressOK(); });
  EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace
