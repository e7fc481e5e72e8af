// The block prompt: the texts and picture of each mode, the immediate OK
// (choice 1), Cancel (nothing applied), and the insertion modes run from
// the edit commands on the sample table.
#include "layoutcore/interact/block_prompt_dialog.h"

#include <gtest/gtest.h>

#include "layoutcore/dialogs/dialog_data.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

class BlockPromptTest : public TXEditFixture {
 protected:
  BlockPromptTest() : TXEditFixture(975000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    // The indexes pick vars[1] and vars[4]; Revenue() below looks for the second of them.
    table = AddTable({1, 4});
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(Rows().empty());
  }
  // Lines of every zone, and cells of every line.
  std::pair<int, int> Counts() const {
    // Cells are summed line by line, so a new line that has cells raises both numbers. Returning a
    // pair lets a test compare the whole layout with one EXPECT_EQ.
    int lines = 0, cells = 0;
    for (int z = 0; z < table->GetZoneList()->GetCount(); ++z) {
      const TXReportZoneFmt* zone = table->GetZoneList()->GetAt(z);
      lines += zone->GetLineCount(0, 0);
      for (int l = 0; l < zone->GetLineCount(0, 0); ++l) cells += zone->GetCellCount(0, 0, l);
    }
    return {lines, cells};
  }
  // Searches zone by zone, then line by line, and returns the first cell that shows vars[4]. The
  // cast passes over cells of other types; null when no cell matches.
  TXCellFmt* Revenue() const {
    for (int z = 0; z < table->GetZoneList()->GetCount(); ++z) {
      const TXReportZoneFmt* zone = table->GetZoneList()->GetAt(z);
      for (int l = 0; l < zone->GetLineCount(0, 0); ++l)
        for (int p = 0; p < zone->GetCellCount(0, 0, l); ++p)
          if (auto* c = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, l)); c && c->GetVariable() == vars[4]) return c;
    }
    return nullptr;
  }
  TXWOBTableBlockFmt* table = nullptr;
};

TEST_F(BlockPromptTest, EachModeShowsItsTextsPictureAndHelp) {
  struct Case {
    int mode;
    uint32_t title, first, second;
    int help, bitmap;
  } cases[] = {
      {0, 20807, 20814, 20818, 5648, 20578},
      {1, 20809, 20815, 20819, 5649, 20578},
      {2, 20808, 20816, 20820, 5650, 20578},
      {3, 20810, 20817, 20821, 0, 1003},
  };
  // Each mode gets its own data and dialog, so no text, help context or choice carries over from
  // the mode before.
  for (const Case& c : cases) {
    TXDialogData20528 data;
    // The dialog reads only the mode from its data while it opens, so the second option is
    // expected to be checked although the placement is set to 0 here.
    data.SetPlacement(0);
    TXPtrArrayOf<TXFirst> objects;
    objects.Add(Revenue());
    ASSERT_TRUE(data.Fill(c.mode, objects, controller->GetSelection()).Succeeded());
    TXBlockPromptDialog dialog(&data);
    // The script has to be in place before DoModal, which runs it. It captures the case by
    // reference, which holds because the modal ends within the same loop turn.
    TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [&](TXDialogDriver& d) {
      EXPECT_EQ(d.Find(TXBlockPromptDialog::kFirstOption)->GetText(), TXTextPool::Get(c.first));
      EXPECT_EQ(d.Find(TXBlockPromptDialog::kSecondOption)->GetText(), TXTextPool::Get(c.second));
      EXPECT_EQ(d.Find(TXBlockPromptDialog::kSecondOption)->GetCheck(), kTXChecked);
      d.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    // Both values are members of the dialog object, so they can still be read after the modal has
    // closed.
    EXPECT_EQ(dialog.GetHelpContext(), c.help) << c.mode;
    EXPECT_EQ(dialog.GetBitmapId(), c.bitmap) << c.mode;
    EXPECT_FALSE(data.IsAccepted());  // Cancel applies nothing
  }
}

// Runs the prompts one after another on the same table, so each step starts from the layout the
// previous one left. Cancel comes first, while the counts are still those of the untouched table.
TEST_F(BlockPromptTest, TheImmediateOkInsertsBeforeAndCancelChangesNothing) {
  TXCellFmt* cell = Revenue();
  ASSERT_NE(cell, nullptr);
  controller->GetSelection()->Add(cell, RECT{0, 0, 10, 10});
  TXEditCommands edit;
  ASSERT_TRUE(edit.Attach(controller->GetSelection()).Succeeded());
  const auto before = Counts();
  TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
  // The lambda turns the prompt's success into 1 or 0; a cancelled prompt has to give 0.
  EXPECT_TRUE(ExpectOneStep(false, [&] { return edit.InsertRowPrompt().Succeeded() ? 1 : 0; }) == 0);
  EXPECT_EQ(Counts(), before);
  TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [](TXDialogDriver& d) { d.PressOK(); });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.InsertRowPrompt().Succeeded() ? 1 : 0; }), 1);
  EXPECT_GT(Counts().first, before.first);
  // Cells beside the cell (a single cell is no part of a block: the prompt
  // asks for parts), and a column.
  edit.SetSelectionKind(4);
  // Counted again after the row insertion, so that cells which came with the new row do not blur
  // the exact difference of one expected below.
  const auto lined = Counts();
  TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [](TXDialogDriver& d) { d.PressOK(); });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.InsertCellsPrompt().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(Counts().second, lined.second + 1);
  TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [](TXDialogDriver& d) {
    // The click makes the dialog's choice 0, the option to the right of the column; the scripts
    // above press OK at once and deliver 1.
    d.Click(TXBlockPromptDialog::kFirstOption);
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.InsertColumnPrompt().Succeeded() ? 1 : 0; }), 1);
  // The cell inserted before already accounts for one more than the count in `lined`, so only a
  // total above that shows that the column added cells too.
  EXPECT_GT(Counts().second, lined.second + 1);
}

}  // namespace
