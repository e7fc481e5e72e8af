// The break lists of a selected block over a working copy of the report:
// option bits and their not-applicable masks, the selection position, and
// break edits that reach the report only on Commit.
#include "layoutcore/interact/sort_break_list_adapter.h"

#include <gtest/gtest.h>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/report_block_fmt.h"
#include "widgetkit/user_agent.h"

namespace {

// Each test starts from a fresh table on vars[1], vars[2] and vars[4] whose axis-0 break list
// holds vars[1] at index 1. The literal break indices in the tests depend on that position, so a
// change to SetUp has to keep it.
class BreakListTest : public TXEditFixture {
 protected:
  BreakListTest() : TXEditFixture(974000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    table = AddTable({1, 2, 4});  // Country, Product, Revenue
    ASSERT_NE(table, nullptr);
    TXAxisEntry country(-1, -1, -1, vars[1]);
    // The break is requested just when the new table does not carry it yet. Whichever way it came
    // to be there, the next assertion pins it to index 1.
    if (table->GetBreakList(0)->FindVariable(vars[1]) < 0) { ASSERT_TRUE(table->AddBreak(1, &country).Succeeded()); }
    ASSERT_EQ(table->GetBreakList(0)->FindVariable(vars[1]), 1);
    ASSERT_FALSE(Rows().empty());
  }
  std::vector<TXFirst*> Selected() {
    std::vector<TXFirst*> objects;
    (void)controller->GetSelection()->CollectSelectedObjects(objects);
    return objects;
  }
  // Gathers the matching cells in zone, line and cell order and returns the one at index n, or
  // null when there are too few: with two matches, n = 1 gives the second and n = 2 gives null.
  // The cast skips cells of other types. Pass no negative n, since just the upper bound is tested.
  TXCellFmt* CellShowing(uint32_t variable, int n) {
    std::vector<TXCellFmt*> found;
    for (int z = 0; z < table->GetZoneList()->GetCount(); ++z) {
      const TXReportZoneFmt* zone = table->GetZoneList()->GetAt(z);
      for (int line = 0; line < zone->GetLineCount(0, 0); ++line)
        for (int p = 0; p < zone->GetCellCount(0, 0, line); ++p)
          if (auto* c = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, line)); c && c->GetVariable() == variable)
            found.push_back(c);
    }
    return n < static_cast<int>(found.size()) ? found[static_cast<size_t>(n)] : nullptr;
  }
  TXWOBTableBlockFmt* table = nullptr;
};

TEST_F(BreakListTest, OptionsReportTheirBitsAndMasksAndAllTwoReappliesUnchanged) {
  // Selecting the table itself makes it the first selected object, so the adapter takes its block
  // directly and not through the current hit.
  controller->GetSelection()->Add(table, RECT{0, 0, 10, 10});
  TXSortBreakListAdapter adapter;
  ASSERT_TRUE(adapter.InitFromSelection(Selected(), controller->GetSelection()).Succeeded());
  // Two items are the minimum here, because item 0 and the later items have different options
  // masked and both cases are checked below.
  ASSERT_GE(adapter.GetItemCount(1), 2);
  // A table may have no axis-1 list at all; the adapter then has to report 0 items.
  EXPECT_EQ(adapter.GetItemCount(0), table->GetBreakList(1) ? table->GetBreakList(1)->GetSize() : 0);
  TXBreakDescrList* breaks = adapter.GetWorkingBlock()->GetBreakList(0);
  for (int index = 0; index < adapter.GetItemCount(1); ++index) {
    int out[TXSortBreakListAdapter::kOptionCount];
    adapter.GetItemOptions(1, index, out);
    const uint32_t flags = breaks->GetAt(index)->m_nFlags;
    // Maps an option number to its bit in m_nFlags. Options 0 to 7 are the first byte; options 8,
    // 9 and 10 are bits 0, 1 and 6 of the second byte, so option 10 sits at 8 + 6 = 14.
    const int bits[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14};
    std::vector<int> masked;
    for (int k = 0; k < TXSortBreakListAdapter::kOptionCount; ++k) {
      // Code 2 says nothing about the stored bit, so such options are collected for the mask check
      // and the others are compared inverted: a set bit must read 0.
      if (out[k] == 2) masked.push_back(k);
      else EXPECT_EQ(out[k], (flags >> bits[k]) & 1u ? 0 : 1) << index << " " << k;
    }
    if (index == 0) EXPECT_EQ(masked, (std::vector<int>{3, 5, 7, 10}));
    else EXPECT_EQ(masked, (std::vector<int>{4, 8, 9}));  // one variable: bit 6 of the second byte applies
    const int same[TXSortBreakListAdapter::kOptionCount] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    if (index > 0) {
      ASSERT_TRUE(adapter.SetItemOptions(1, index, same).Succeeded());
      // Comparing the whole flag word also covers the bits that no option reports.
      EXPECT_EQ(breaks->GetAt(index)->m_nFlags, flags);
    }
  }
  // Ticking the header box (code 0 sets bit 0) and clearing it again.
  int values[TXSortBreakListAdapter::kOptionCount] = {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  ASSERT_TRUE(adapter.SetItemOptions(1, 1, values).Succeeded());
  EXPECT_TRUE(breaks->GetAt(1)->m_nFlags & TXBreakDescriptor::kHeaderBand);
  values[0] = 1;
  ASSERT_TRUE(adapter.SetItemOptions(1, 1, values).Succeeded());
  EXPECT_FALSE(breaks->GetAt(1)->m_nFlags & TXBreakDescriptor::kHeaderBand);
}

// The position holds for the selection as a whole: one cell gives its break's index, while two
// cells with no break index in common give 0. A second adapter is initialised after the selection
// has grown.
TEST_F(BreakListTest, SelectedPartsThatDisagreeGivePositionZero) {
  TXCellFmt* country = CellShowing(vars[1], 0);
  TXCellFmt* product = CellShowing(vars[2], 0);
  ASSERT_NE(country, nullptr);
  ASSERT_NE(product, nullptr);
  controller->GetSelection()->Add(country, RECT{0, 0, 10, 10});
  TXSortBreakListAdapter one;
  ASSERT_TRUE(one.InitFromSelection(Selected(), controller->GetSelection()).Succeeded());
  int position = -1;
  EXPECT_EQ(one.GetSelectionPosition(1, &position), 1);  // Country's break
  EXPECT_EQ(position, 1);
  // The same selection asked about the other list gives 0, and the position pointer may be null.
  EXPECT_EQ(one.GetSelectionPosition(0, nullptr), 0);
  controller->GetSelection()->Add(product, RECT{0, 0, 10, 10});
  TXSortBreakListAdapter two;
  ASSERT_TRUE(two.InitFromSelection(Selected(), controller->GetSelection()).Succeeded());
  EXPECT_EQ(two.GetSelectionPosition(1, &position), 0);
}

TEST_F(BreakListTest, BreakEditsReachTheReportOnlyOnCommit) {
  controller->GetSelection()->Add(table, RECT{0, 0, 10, 10});
  TXSortBreakListAdapter adapter;
  ASSERT_TRUE(adapter.InitFromSelection(Selected(), controller->GetSelection()).Succeeded());
  const int count = adapter.GetItemCount(1);
  // A level equal to the item count appends: with 2 items, level 2 makes a third item, found at
  // index 2. The checks below read it back at index count.
  ASSERT_TRUE(adapter.SetBreakLevel(1, count, {vars[2]}).Succeeded());
  EXPECT_EQ(adapter.GetItemCount(1), count + 1);
  EXPECT_EQ(adapter.GetItemVariable(1, count, 0), vars[2]);
  EXPECT_TRUE(adapter.ContainsVariable(1, vars[2]));
  TXString name;
  ASSERT_TRUE(adapter.GetVariableName(name, vars[2]).Succeeded());
  EXPECT_EQ(name, "Product");
  EXPECT_EQ(adapter.GetSectionName(1, count), "Product");
  EXPECT_EQ(table->GetBreakList(0)->FindVariable(vars[2]), -1);  // the report's block is untouched
  // Index 1 is the break on vars[1] that SetUp guarantees. Taking it out moves the later items
  // down by one, so the appended break is looked up by variable from here on.
  ASSERT_TRUE(adapter.RemoveBreak(1, 1).Succeeded());
  EXPECT_FALSE(adapter.ContainsVariable(1, vars[1]));
  ASSERT_TRUE(adapter.Commit(1).Succeeded());
  // Commit has replaced the report's format, so the fixture's table pointer must not be used any
  // more. The block is fetched again through a new tree over the current root.
  std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(report.GetFormatRoot()));
  ASSERT_EQ(tree->GetChildCount(), 1);
  auto* now = dynamic_cast<TXReportBlockFmt*>(tree->GetChild(0)->GetFormat());
  ASSERT_NE(now, nullptr);
  EXPECT_GE(now->GetBreakList(0)->FindVariable(vars[2]), 1);
  EXPECT_EQ(now->GetBreakList(0)->FindVariable(vars[1]), -1);
  // The chooser offers what no break uses; cancelled by default.
  controller->GetSelection()->Add(now, RECT{0, 0, 10, 10});
  TXSortBreakListAdapter again;
  ASSERT_TRUE(again.InitFromSelection(Selected(), controller->GetSelection()).Succeeded());
  uint32_t chosen = 0;
  EXPECT_TRUE(again.ChooseVariable(chosen, 1, -1).Failed());
  const auto named = [&](TXVariable v) { return report.GetVariableDictionary()->GetEntry(v)->m_name; };
  // vars[1] lost its break above, so the chooser has to offer it again; the script answers with
  // the variable's dictionary name.
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, named(vars[1])});
  EXPECT_TRUE(again.ChooseVariable(chosen, 1, -1).Succeeded());
  EXPECT_EQ(chosen, vars[1]);
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, named(vars[2])});  // in use: refused
  EXPECT_TRUE(again.ChooseVariable(chosen, 1, -1).Failed());
}

// The insert-break command: the selected cell's variable becomes a new
// last break of the block, one undo step.
TEST_F(BreakListTest, InsertingABreakOnTheSelectedCellsVariable) {
  controller->GetSelection()->Add(CellShowing(vars[2], 0), RECT{0, 0, 10, 10});
  TXEditCommands edit;
  ASSERT_TRUE(edit.Attach(controller->GetSelection()).Succeeded());
  // The lambda turns the command's success into 1 or 0 so that ExpectOneStep can hand it back for
  // comparison.
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.InsertBreak().Succeeded() ? 1 : 0; }), 1);
  std::unique_ptr<TXStructureNode> tree(report.CreateStructureNode(report.GetFormatRoot()));
  ASSERT_EQ(tree->GetChildCount(), 1);
  auto* now = dynamic_cast<TXReportBlockFmt*>(tree->GetChild(0)->GetFormat());
  ASSERT_NE(now, nullptr);
  // The new break must be the last item, whatever number of breaks the table had before.
  EXPECT_EQ(now->GetBreakList(0)->FindVariable(vars[2]), now->GetBreakList(0)->GetSize() - 1);
  // Nothing selected: nothing to break on, nothing kept.
  controller->GetSelection()->Clear();
  EXPECT_EQ(ExpectOneStep(false, [&] { return edit.InsertBreak().Succeeded() ? 1 : 0; }), 0);
}

}  // namespace
