// The block-structure cursor over the computed sample data (samples/
// sales.tsv) with a break on Region: three groups of four rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/data_manager.h"
#include "layoutcore/interact/item_view_testing.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/render/block_axis_cursor.h"

namespace {

// A layout that measures by walking its block's rows group by group:
// the rows of each Region group, in walk order.
class WalkLayout : public TXTestItemView {
 public:
  std::vector<std::vector<int>> groups;

  TXSuccess MeasureContent(SIZE, SIZE* out, void* c, int) override {
    auto* cursor = static_cast<TXBlockAxisCursor*>(c);
    std::vector<int> group;
    cursor->IncCounter(0);  // inside the break level
    for (int guard = 0; guard < 100; ++guard) {
      group.push_back(cursor->GetCurrent(0));
      if (cursor->IsAtGroupEnd(0)) {
        groups.push_back(group);
        group.clear();
        cursor->DecCounter(0);  // the root level knows where the rows end
        const bool last = cursor->IsAtGroupEnd(0);
        cursor->IncCounter(0);
        if (last) break;
      }
      cursor->Next(0);
    }
    int32_t rows, columns;
    cursor->GetExtent(&rows, &columns);
    *out = SIZE{columns, rows};
    return TXSuccess::Success();
  }
};

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    const char* names[] = {"Region", "Country", "Product", "Quarter", "Revenue", "Units"};
    for (int i = 0; i < 6; ++i) {
      vars[i] = dict.AddProviderVariable(names[i], i < 4 ? kTXRoleDimension : kTXRoleMeasure,
                                         i < 4 ? kTXDataText : kTXDataNumber, "DP1");
      dict.GetEntry(vars[i])->m_subtype = 5;
    }
    dict.SetIndependentFlag(true);
    dm.SetDictionary(&dict);
    txfixture::ProvideFrame(dm.GetStoreHolder()->GetStore(), dict, "DP1", {vars, vars + 6}, ReadSample());
    // Levels: the whole block, the Region break, the detail rows.
    auto root = txfixture::NewBlock(dict, 0, 1, 1, {{}, {vars[0]}, {vars[1], vars[2], vars[3]}});
    root->GetItemList()->CreateItem(vars[0], 1, 0, 0);
    for (int i = 1; i < 5; ++i) root->GetItemList()->CreateItem(vars[i], 2, 0, 0);
    EXPECT_TRUE(root->Prepare().Succeeded());
    Compute(std::move(root));
    ASSERT_TRUE(layout.BuildOutlines(&block, nullptr).Succeeded());
  }
  // Computes `root` and makes it the block's structure.
  void Compute(std::unique_ptr<TXBlockDescr> root) {
    ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    structure = root.get();
    block.SetCalcStruct(root.release());
  }
  void TearDown() override { TXVariableDictionnary::ResetForTests(); }

  static txfixture::Rows ReadSample() {
    txfixture::Rows rows = txfixture::ReadSalesSample();
    EXPECT_EQ(rows.size(), 12u);
    return rows;
  }

  TXVariableDictionnary dict;
  TXDataManager dm;
  TXVariable vars[6] = {};
  TXReportCalculator calc;
  TXBlockDescr* structure = nullptr;
  TXBlockFmt block;
  WalkLayout layout;
};

TEST_F(CursorTest, AWalkEndsEachRegionGroupOnItsLastRow) {
  TXBlockAxisCursor cursor;
  ASSERT_TRUE(cursor.Open(&calc, &block).Succeeded());
  ASSERT_TRUE(cursor.Enter(structure, nullptr).Succeeded());
  SIZE extent;
  ASSERT_TRUE(layout.MeasureContent(SIZE{0, 0}, &extent, &cursor, 0).Succeeded());
  EXPECT_EQ(layout.groups, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}));
  EXPECT_EQ(extent.cy, 11);
  EXPECT_EQ(cursor.IsAtEnd(), 0);
  TXAxisPosition position;
  cursor.SetPositionInto(position);
  EXPECT_EQ(position.Get(0), 11);
}

TEST_F(CursorTest, SkippingLandsOnTheGroupEndFromInsideTheGroup) {
  struct Case {
    int steps;  // rows walked before the skip
    int end;
  } cases[] = {{0, 3}, {2, 3}, {5, 7}, {7, 7}, {9, 11}};
  for (const Case& c : cases) {
    TXBlockAxisCursor cursor;
    ASSERT_TRUE(cursor.Open(&calc, &block).Succeeded());
    ASSERT_TRUE(cursor.Enter(structure, nullptr).Succeeded());
    cursor.IncCounter(0);
    for (int i = 0; i < c.steps; ++i) cursor.Next(0);
    cursor.SkipToGroupEnd(0);
    EXPECT_EQ(cursor.GetCurrent(0), c.end) << c.steps;
    EXPECT_EQ(cursor.IsAtGroupEnd(0), 1);
  }
  // Entered at a row, the cursor finds the row's group by itself.
  TXBlockAxisCursor cursor;
  ASSERT_TRUE(cursor.Open(&calc, &block).Succeeded());
  const TXAxisPosition row5(5, 0);
  ASSERT_TRUE(cursor.Enter(structure, &row5).Succeeded());
  cursor.IncCounter(0);
  EXPECT_EQ(cursor.IsAtGroupEnd(0), 0);
  cursor.SkipToGroupEnd(0);
  EXPECT_EQ(cursor.GetCurrent(0), 7);
}

TEST_F(CursorTest, TheRootLevelEndsOnTheLastRowAndSkipsPastIt) {
  TXBlockAxisCursor cursor;
  ASSERT_TRUE(cursor.Open(&calc, &block).Succeeded());
  ASSERT_TRUE(cursor.Enter(structure, nullptr).Succeeded());
  for (int i = 0; i < 10; ++i) cursor.Next(0);
  EXPECT_EQ(cursor.IsAtGroupEnd(0), 0);
  cursor.Next(0);
  EXPECT_EQ(cursor.IsAtGroupEnd(0), 1);  // row 11 = axis size - 1
  cursor.SkipToGroupEnd(0);
  EXPECT_EQ(cursor.GetCurrent(0), 13);  // axis size + 1
}

// A block nested in each Region section with its own break on Country:
// North holds Norway (Chairs, Lamps) and Sweden (Lamps, Tables), South
// Italy and Spain, West France and Portugal, two products each.
TEST_F(CursorTest, ANestedBlockIsWalkedInsideItsSection) {
  auto root = txfixture::NewBlock(dict, 0, 1, 1, {{}, {vars[0]}});
  root->GetItemList()->CreateItem(vars[0], 1, 0, 0);
  auto inner = txfixture::NewBlock(dict, 2, 1, 1, {{}, {vars[1]}, {vars[2]}});
  inner->GetItemList()->CreateItem(vars[1], 1, 0, 0);
  inner->GetItemList()->CreateItem(vars[2], 2, 0, 0);
  inner->GetItemList()->CreateItem(vars[4], 2, 0, 0);
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  auto* entry = new TXBreakVarDescr;
  EXPECT_TRUE(entry->Init(&dict, vars[1]).Succeeded());
  brk->GetEntries().Add(entry);
  EXPECT_TRUE(inner->GetBreakList(0)->Add(1, brk).Succeeded());
  TXBlockDescr* nested = txfixture::Nest(dict, *root, std::move(inner), 1);
  Compute(std::move(root));

  for (int32_t region = 0; region < 3; ++region) {
    SCOPED_TRACE(region);
    TXBlockAxisCursor cursor;
    ASSERT_TRUE(cursor.Open(&calc, &block).Succeeded());
    const TXAxisPosition at(region, 0);
    ASSERT_TRUE(cursor.Enter(structure, &at).Succeeded());
    ASSERT_TRUE(cursor.Enter(nested, &at).Succeeded());
    EXPECT_EQ(cursor.IsAtEnd(), 0);
    const int32_t first = cursor.GetCurrent(0);
    EXPECT_EQ(first, 4 * region);  // the section's first row of the nested block
    cursor.IncCounter(0);
    std::vector<int> ends;
    for (int guard = 0; guard < 10; ++guard) {
      if (cursor.IsAtGroupEnd(0)) ends.push_back(cursor.GetCurrent(0) - first);
      cursor.DecCounter(0);
      const bool last = cursor.IsAtGroupEnd(0);
      cursor.IncCounter(0);
      if (last) break;
      cursor.Next(0);
    }
    EXPECT_EQ(ends, (std::vector<int>{1, 3}));  // two countries of two rows
    int32_t rows, columns;
    cursor.GetExtent(&rows, &columns);
    EXPECT_EQ(rows, 3);
    cursor.SkipToGroupEnd(0);
    EXPECT_EQ(cursor.GetCurrent(0) - first, 3);
  }
}

TEST_F(CursorTest, WithoutACacheTheWalkEndsAtOnce) {
  TXBlockAxisCursor cursor;
  int32_t rows = 9, columns = 9;
  cursor.GetExtent(&rows, &columns);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
  EXPECT_EQ(cursor.IsAtEnd(), 1);
  EXPECT_EQ(cursor.IsAtGroupEnd(0), 1);
  cursor.Next(0);  // no effect, no crash
  cursor.SkipToGroupEnd(1);
  TXBlockFmt empty;
  EXPECT_FALSE(cursor.Open(&calc, &empty).Succeeded());  // no structure
  EXPECT_FALSE(cursor.Open(nullptr, &block).Succeeded());
  EXPECT_FALSE(cursor.Enter(structure, nullptr).Succeeded());  // never opened
}

}  // namespace
