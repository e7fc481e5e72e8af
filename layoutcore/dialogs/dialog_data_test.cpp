// The dialog data objects over the sample report as the program makes it
// (the report engine loaded by the module loader).
#include "layoutcore/dialogs/dialog_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "gdm/data_provider.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"

namespace {

class DialogDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    cells = sales.TableCells();
    ASSERT_GE(cells.size(), 4u);
    table = dynamic_cast<TXWOBTableBlockFmt*>(cells.front()->GetOwnerFormat());
    ASSERT_NE(table, nullptr);
    selection = sales.controller->GetSelection();
  }
  // The cells of the report's root (the free-form page body), not nested.
  std::vector<TXCellFmt*> RootCells() const {
    std::vector<TXCellFmt*> out;
    sales.report->GetFormatRoot()->CollectCells(out, false);
    return out;
  }

  LoadedSalesReport sales;
  std::vector<TXCellFmt*> cells;
  TXWOBTableBlockFmt* table = nullptr;
  TXSelectionController* selection = nullptr;
};

// Common sizes: leading zeros are skipped, a later zero breaks the common
// value; a selected block counts through each of its items; the flag
// queries take the first item's bit as the reference.
TEST_F(DialogDataTest, CommonHeightsSkipLeadingZerosAndBlocksCountThroughTheirItems) {
  struct Case {
    int first, second;
    bool common;
    int value;
  };
  for (const Case& c : {Case{1000, 0, false, 0}, Case{0, 1000, true, 1000}, Case{500, 500, true, 500}}) {
    cells[0]->SetHeight(c.first);
    cells[1]->SetHeight(c.second);
    TXDialogData20842 data;
    ASSERT_TRUE(data.Fill(TXDlgData::Items({cells[0], cells[1]}), selection).Succeeded());
    EXPECT_EQ(data.GetKind(0), TXDlgData::kKindPart);
    EXPECT_EQ(data.GetBlock(), table);
    int value = -1;
    EXPECT_EQ(data.GetCommonHeight(value), c.common) << c.first << "/" << c.second;
    EXPECT_EQ(value, c.value) << c.first << "/" << c.second;
  }

  TXDialogData20842 block;
  ASSERT_TRUE(block.Fill(TXDlgData::Items({table}), selection).Succeeded());
  EXPECT_EQ(block.GetKind(0), TXDlgData::kKindBlock);
  block.SetWidth(0);  // ignored
  block.SetWidth(1234);
  for (TXCellFmt* cell : cells) EXPECT_EQ(cell->GetWidth(), 1234);
  int width = 0;
  EXPECT_TRUE(block.GetCommonWidth(width));
  EXPECT_EQ(width, 1234);

  int flag = -1;
  EXPECT_TRUE(block.GetCommonHeightFlag(flag));
  EXPECT_EQ(flag, 0);  // a zero reference is a reference
  cells[2]->m_nFlags |= TXDialogData20842::kHeightFlag;
  EXPECT_FALSE(block.GetCommonHeightFlag(flag));
  block.SetHeightFlag(true);
  EXPECT_TRUE(block.GetCommonHeightFlag(flag));
  EXPECT_EQ(flag, 1);
}

// The apply spreads a cell's height along its line so the table stays
// rectangular, raises level 4 and keeps the user action.
TEST_F(DialogDataTest, TheSizeApplySpreadsAHeightAlongTheLine) {
  TXSectionCapItemFmt* neighbour = nullptr;
  int crossed = 0;
  ASSERT_TRUE(table->GetNextCellInLine(cells[0], neighbour, crossed).Succeeded());
  ASSERT_NE(neighbour, nullptr);
  sales.report->GetFormatRoot()->ResetChangeLevel();
  sales.report->RunUserAction(21068);
  TXDialogData20842 data;
  ASSERT_TRUE(data.Fill(TXDlgData::Items({cells[0]}), selection).Succeeded());
  data.SetHeight(777);
  data.Apply(0);
  EXPECT_EQ(neighbour->GetHeight(), 777);
  EXPECT_GE(table->GetChangeLevel(), TXBlockFmt::kLevelGeometry);
  sales.report->EndUserAction(0);  // the apply kept it: nothing to drop
  EXPECT_EQ(neighbour->GetHeight(), 777);
}

// Alignment on the first item as a table of cases; a negative left or top
// moves every item back in; one item cannot be aligned.
TEST_F(DialogDataTest, AlignmentOnTheReferenceMovesEveryItemBackIntoItsSection) {
  struct Item {
    int32_t x, y, w, h;
  };
  struct Case {
    int kind;
    std::vector<Item> items;
    std::vector<TXModelPoint> expected;
  };
  const std::vector<Case> cases = {
      {TXDialogData20527::kMiddle, {{0, 0, 100, 301}, {0, 500, 100, 100}}, {{0, 0}, {0, 100}}},
      {TXDialogData20527::kRight, {{200, 0, 300, 10}, {0, 0, 100, 10}, {0, 0, 400, 10}}, {{200, 0}, {400, 0}, {100, 0}}},
      // The widest lands at 50 + 100 - 400 = -250: all three move right by 250.
      {TXDialogData20527::kRight, {{50, 0, 100, 10}, {0, 0, 60, 10}, {0, 0, 400, 10}}, {{300, 0}, {340, 0}, {0, 0}}},
      {TXDialogData20527::kCentre, {{0, 0, 301, 10}, {500, 7, 100, 10}}, {{0, 0}, {100, 7}}},
      {TXDialogData20527::kBottom, {{0, 100, 10, 50}, {0, 0, 10, 200}}, {{0, 150}, {0, 0}}},  // -50: both move down
      {TXDialogData20527::kTop, {{9, 40, 10, 10}, {3, 0, 10, 10}}, {{9, 40}, {3, 40}}},
  };
  for (const Case& c : cases) {
    std::vector<TXFirst*> objects;
    for (size_t i = 0; i < c.items.size(); ++i) {
      cells[i]->m_position = {c.items[i].x, c.items[i].y};
      cells[i]->m_nWidth = c.items[i].w;
      cells[i]->m_nHeight = c.items[i].h;
      objects.push_back(cells[i]);
    }
    TXDialogData20527 data;
    ASSERT_TRUE(data.Fill(TXDlgData::Items(objects), selection).Succeeded());
    EXPECT_TRUE(data.HasBlockHeights());
    data.Align(c.kind);
    for (size_t i = 0; i < c.items.size(); ++i)
      EXPECT_EQ(cells[i]->m_position, c.expected[i]) << "kind " << c.kind << " item " << i;
  }
  TXDialogData20527 one;
  EXPECT_TRUE(one.Fill(TXDlgData::Items({cells[0]}), selection).Failed());
  TXDialogData20527 blocks;
  ASSERT_TRUE(blocks.Fill(TXDlgData::Items({table, cells[0]}), selection).Succeeded());
  table->m_nOption1 = 0;  // sized by its content
  EXPECT_FALSE(blocks.HasBlockHeights());
}

// Free-form insertion before a cell: the copy goes left by its width, is
// kept inside the section and no wider than the gap (at least 60 twips);
// after, it goes right by its width. Both land empty in the cell's zone.
TEST_F(DialogDataTest, AFreeFormCellInsertedBeforeIsKeptInsideAndNoWiderThanTheGap) {
  std::vector<TXCellFmt*> root = RootCells();
  ASSERT_FALSE(root.empty());
  TXCellFmt* cell = root.front();
  ASSERT_EQ(cell->GetOwnerFormat()->GetBlockKind(), TXBlockFmt::kFreeForm);
  struct Case {
    int32_t left, width;
    int placement;
    int32_t newLeft, newWidth;
  };
  for (const Case& c : {Case{100, 300, 1, 0, 100}, Case{20, 300, 1, 0, 60}, Case{100, 300, 0, 400, 300}}) {
    cell->m_position.x = c.left;
    cell->m_nWidth = c.width;
    TXReportZoneAltFmt* zone = cell->m_pZoneAlt;
    int position = -1, line = -1;
    ASSERT_TRUE(zone->FindCell(cell, position, line).Succeeded());
    const int before = zone->GetCellCount(line);
    sales.report->RunUserAction(21079);
    TXDialogData20528 data;
    ASSERT_TRUE(data.Fill(TXDialogData20528::kModeCells, TXDlgData::Items({cell}), selection).Succeeded());
    data.SetPlacement(c.placement);
    ASSERT_TRUE(data.Apply(0).Succeeded());
    sales.report->EndUserAction(0);
    ASSERT_EQ(zone->GetCellCount(line), before + 1);
    int at = -1, atLine = -1;
    ASSERT_TRUE(zone->FindCell(cell, at, atLine).Succeeded());
    auto* copy = dynamic_cast<TXCellFmt*>(zone->GetCell(c.placement == 1 ? at - 1 : at + 1, line));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_position.x, c.newLeft) << c.left << " " << c.placement;
    EXPECT_EQ(copy->GetWidth(), c.newWidth) << c.left << " " << c.placement;
    EXPECT_TRUE(copy->IsEmpty());
    EXPECT_EQ(copy->m_pZoneAlt, zone);
  }
}

// In a table, mode 0 puts an empty cell beside each selected part and mode
// 1 a line; the question mode only records the confirmation.
TEST_F(DialogDataTest, GridInsertionAddsCellsOrALineAndTheQuestionOnlyConfirms) {
  const size_t before = sales.TableCells().size();
  TXDialogData20528 cellsData;
  ASSERT_TRUE(cellsData.Fill(TXDialogData20528::kModeCells, TXDlgData::Items({cells.back()}), selection).Succeeded());
  ASSERT_TRUE(cellsData.Apply(0).Succeeded());
  EXPECT_GT(sales.TableCells().size(), before);
  EXPECT_GE(TXBlockFmt::GetChangeLevel(dynamic_cast<TXBlockFmt*>(sales.TableCells().front()->GetOwnerFormat())),
            TXBlockFmt::kLevelLayoutOption);

  const size_t now = sales.TableCells().size();
  TXDialogData20528 lineData;
  ASSERT_TRUE(lineData.Fill(TXDialogData20528::kModeLine, TXDlgData::Items({sales.TableCells().back()}), selection)
                  .Succeeded());
  ASSERT_TRUE(lineData.Apply(1).Succeeded());
  EXPECT_GT(sales.TableCells().size(), now);

  TXDialogData20528 question;
  ASSERT_TRUE(question.Fill(TXDialogData20528::kModeQuestion, {}, selection).Succeeded());
  EXPECT_EQ(question.GetReport(), nullptr);
  question.SetPlacement(1);
  ASSERT_TRUE(question.Apply(0).Succeeded());
  EXPECT_TRUE(question.IsAccepted());
  EXPECT_EQ(question.GetChoice(), 1);
}

// The provider prompt reads and renames the report's data provider; a
// name that is empty or another provider's is not unique.
TEST_F(DialogDataTest, TheProviderPromptRenamesTheReportsProviderUnderAUniqueName) {
  auto other = std::make_unique<TXTextFileProvider>();
  other->SetName("Budget");
  ASSERT_NE(sales.document.data.AddProvider(std::move(other)), nullptr);
  TXDialogData20536 data;
  ASSERT_TRUE(data.SetReport(sales.report).Succeeded());
  TXString name;
  ASSERT_TRUE(data.GetProviderName(name));
  EXPECT_EQ(name, TXString("Sales"));
  EXPECT_FALSE(data.IsNameUnique(""));
  EXPECT_FALSE(data.IsNameUnique("Budget"));
  EXPECT_TRUE(data.IsNameUnique("Sales"));  // its own name
  EXPECT_TRUE(data.IsNameUnique("Orders"));
  EXPECT_TRUE(data.SetProviderName("Orders"));
  ASSERT_TRUE(data.GetProviderName(name));
  EXPECT_EQ(name, TXString("Orders"));

  TXDialogData20536 none;
  EXPECT_FALSE(none.GetProviderName(name));
  EXPECT_FALSE(none.SetProviderName("X"));
}

}  // namespace
