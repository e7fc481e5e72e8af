// Span lists and the outline trees they hold.
#include <gtest/gtest.h>

#include <vector>

#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/item_view_testing.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/span_list.h"

namespace {

// Nodes at the given (offset, size) pairs.
void Fill(TXSpanList& list, const std::vector<std::pair<int, int>>& spans) {
  for (auto [offset, size] : spans) {
    auto* node = new TXOutlineNode;
    EXPECT_TRUE(node->Init(list.GetAxis(), nullptr, nullptr, nullptr).Succeeded());
    node->SetOffset(offset);
    node->SetTotalSize(size);
    ASSERT_TRUE(list.Append(node).Succeeded());
  }
}

TEST(SpanList, SearchesAnswerTheCoveringNode) {
  TXSpanList list;
  ASSERT_TRUE(list.Init(nullptr, 1).Succeeded());
  Fill(list, {{100, 100}, {200, 50}, {300, 100}, {500, 0}});
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i)->GetIndex(), i);
  struct Case {
    int c, index, orFirst;
  } cases[] = {
      {50, -1, 0},    // before the first node
      {100, 0, 0},    // both ends belong to the node
      {150, 0, 0},
      {250, 1, 1},
      {275, -1, -1},  // the gap between two nodes
      {400, 2, 2},
      {500, 3, 3},    // a node of size 0 covers its offset
      {501, -1, -1},  // after the last node
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.FindIndex(c.c), c.index) << c.c;
    EXPECT_EQ(list.FindIndexOrFirst(c.c), c.orFirst) << c.c;
  }
  // On the border of two nodes the first one probed answers: the middle
  // of [0, 3] is node 1, which starts at 200.
  EXPECT_EQ(list.FindIndex(200), 1);

  TXSpanList empty;
  EXPECT_EQ(empty.FindIndex(0), -1);
  EXPECT_EQ(empty.FindIndexOrFirst(-5), -1);
  EXPECT_FALSE(empty.Append(nullptr).Succeeded());
}

TXPagePos* Band(int extent) {
  auto* band = new TXPagePos;
  band->SetFirstValue(extent);
  band->SetSecondValue(77);
  return band;
}

TEST(OutlineNode, OffsetsRunThroughTheTreeAndTotalsAreBandSums) {
  // root: header 300, children A (header 100, child A1 of 250, footer 50)
  // and B (footer 40), footer 200.
  TXOutlineNode root;
  ASSERT_TRUE(root.Init(1, nullptr, nullptr, nullptr).Succeeded());
  EXPECT_TRUE(root.SetLeadingPart(Band(300)).Succeeded());
  EXPECT_TRUE(root.SetTrailingPart(Band(200)).Succeeded());
  auto* a = new TXOutlineNode;
  EXPECT_TRUE(a->Init(1, nullptr, nullptr, &root).Succeeded());
  EXPECT_TRUE(a->SetLeadingPart(Band(100)).Succeeded());
  EXPECT_TRUE(a->SetTrailingPart(Band(50)).Succeeded());
  auto* a1 = new TXOutlineNode;
  EXPECT_TRUE(a1->Init(1, nullptr, nullptr, a).Succeeded());
  EXPECT_TRUE(a1->SetLeadingPart(Band(250)).Succeeded());
  EXPECT_TRUE(a->GetChildren()->Append(a1).Succeeded());
  auto* b = new TXOutlineNode;
  EXPECT_TRUE(b->Init(1, nullptr, nullptr, &root).Succeeded());
  EXPECT_TRUE(b->SetTrailingPart(Band(40)).Succeeded());
  EXPECT_TRUE(root.GetChildren()->Append(a).Succeeded());
  EXPECT_TRUE(root.GetChildren()->Append(b).Succeeded());

  root.ComputeOffsets();
  EXPECT_EQ(a1->GetTotalSize(), 250);
  EXPECT_EQ(a->GetTotalSize(), 100 + 250 + 50);
  EXPECT_EQ(b->GetTotalSize(), 40);
  EXPECT_EQ(root.GetTotalSize(), 300 + 400 + 40 + 200);
  EXPECT_EQ(a->GetOffset(), 300);
  EXPECT_EQ(a1->GetOffset(), 400);  // a position in the tree: 300 + A's header
  EXPECT_EQ(b->GetOffset(), 700);
  // The root's children list finds them by row.
  EXPECT_EQ(root.GetChildren()->FindIndex(650), 0);
  EXPECT_EQ(root.GetChildren()->FindIndex(720), 1);

  root.ResetSizes();
  EXPECT_EQ(root.GetTotalSize(), 0);
  EXPECT_EQ(a->GetOffset(), 0);
  EXPECT_EQ(a1->GetLeadingPart()->GetFirstValue(), 0);
  EXPECT_EQ(a1->GetLeadingPart()->GetSecondValue(), 0);
  EXPECT_EQ(root.GetItemCount(), 0);  // no owner section
  uint32_t variable = 9;
  EXPECT_FALSE(root.GetItemValue(0, &variable, nullptr).Succeeded());
}

// Offsets are positions in the tree wherever its root stands, and a point
// is located through every level by its coordinate alone.
TEST(OutlineNode, NestedNodesAreLocatedByTheirPositions) {
  TXReportBlockFmt block(TXBlockFmt::kFreeForm);
  ASSERT_TRUE(block.InitChains(nullptr).Succeeded());
  TXTestItemView view;
  ASSERT_TRUE(view.BuildOutlines(&block, nullptr).Succeeded());
  // root: header 300, A (header 100, A1 of 250, footer 50), B (footer 40).
  TXOutlineNode* root = view.GetRowOutline();
  EXPECT_TRUE(root->SetLeadingPart(Band(300)).Succeeded());
  auto* a = new TXOutlineNode;
  EXPECT_TRUE(a->Init(1, nullptr, &view, root).Succeeded());
  EXPECT_TRUE(a->SetLeadingPart(Band(100)).Succeeded());
  EXPECT_TRUE(a->SetTrailingPart(Band(50)).Succeeded());
  auto* a1 = new TXOutlineNode;
  EXPECT_TRUE(a1->Init(1, nullptr, &view, a).Succeeded());
  EXPECT_TRUE(a1->SetLeadingPart(Band(250)).Succeeded());
  EXPECT_TRUE(a->GetChildren()->Append(a1).Succeeded());
  auto* b = new TXOutlineNode;
  EXPECT_TRUE(b->Init(1, nullptr, &view, root).Succeeded());
  EXPECT_TRUE(b->SetTrailingPart(Band(40)).Succeeded());
  EXPECT_TRUE(root->GetChildren()->Append(a).Succeeded());
  EXPECT_TRUE(root->GetChildren()->Append(b).Succeeded());
  struct Case {
    int rootOffset, coordinate;
    std::vector<int> path;
    const TXOutlineNode* leaf;
  };
  const Case cases[] = {
      {0, 100, {0}, root},         // the root's header
      {0, 450, {0, 0, 0}, a1},     // inside A1 (400-650)
      {0, 720, {0, 1}, b},         // B (700-740)
      {1000, 1450, {0, 0, 0}, a1}, // the same tree 1000 further down
      {1000, 1720, {0, 1}, b},
  };
  for (const Case& c : cases) {
    root->SetOffset(c.rootOffset);
    root->ComputeOffsets();
    EXPECT_EQ(a1->GetOffset(), c.rootOffset + 400);
    TXCellLocator locator;
    ASSERT_TRUE(locator.LocateAxis(&view, 1, c.coordinate, 0)) << c.coordinate;
    EXPECT_EQ(locator.GetHeaderPath(1).m_indices, c.path) << c.coordinate;
    EXPECT_EQ(locator.m_pRowNode, c.leaf) << c.coordinate;
  }
}

}  // namespace
