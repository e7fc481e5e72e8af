// Cell visitors: the cells of a table met by a rubber band, the items of a
// free-form view met by a rectangle, the search for one item's piece.
#include "layoutcore/render/cell_visitors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/item_view_testing.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/render/block_fixture_testing.h"
#include "layoutcore/render/cell_view.h"

namespace {

constexpr int32_t kOpen = TXCellVisitor::kOpen;

// Titles 400 high, three repetitions of a body row 250 high (at 400, 650
// and 900), a total line at 1150; four columns of 1000.
class TableCells : public ::testing::Test {
 protected:
  void SetUp() override {
    TXGridShape shape;
    shape.rows = {{{1, 400}, {1, 300}}, {{1, 250}, {}}};
    shape.columns = {{{4, 1000}, {}}};
    shape.rowKeys = TXGridShape::Groups({3});
    ASSERT_TRUE(grid.Build(shape).Succeeded());
    start.SetDepth(2);
    start.GetLevel0().m_pHitItem = grid.layout.get();
  }
  TXGridFixture grid;
  TXCellPosition start;
};

TEST_F(TableCells, ARubberBandReportsEachCellOnce) {
  struct Case {
    RECT band;
    int answer;
    std::vector<int> cells;  // cell indexes found, in order
    int rowIndex;            // the row entry they were found at
  } cases[] = {
      {{0, 402, 4000, 1140}, 1, {3, 2, 1, 0}, 1},   // all three repetitions: the first one's cells
      {{0, 700, 4000, 1140}, 1, {3, 2, 1, 0}, 2},   // from the second repetition on
      {{1500, 402, 2500, 1140}, 1, {2, 1}, 1},
      {{4000, 500, 4100, 600}, 1, {3}, 1},          // touches the last cell at its last column
      {{4001, 500, 4100, 600}, 0, {}, 0},           // beyond the block: nothing collected
      {{0, 402, 0, 1140}, 0, {}, 0},                // no width
      {{2000, 900, 1000, 700}, 0, {}, 0},           // inverted
  };
  for (const Case& c : cases) {
    TXCellListVisitor band(grid.layout.get(), c.band, &start);
    EXPECT_EQ(band.VisitRectangle(), c.answer) << c.band.left << "," << c.band.top;
    std::vector<int> cells;
    for (const TXCellPosition* p : band.GetPositions()) {
      cells.push_back(p->GetLevel1().m_nItemIndex);
      EXPECT_EQ(p->GetLevel1().m_rowPath.m_nLine, c.rowIndex);
      EXPECT_EQ(p->GetDepth(), 2);
      EXPECT_NE(p->GetLevel1().m_pModel, nullptr);
    }
    EXPECT_EQ(cells, c.cells) << c.band.left << "," << c.band.top;
  }

  // The found cell's rectangle is the cell in block coordinates.
  TXCellListVisitor one(grid.layout.get(), RECT{1500, 700, 1600, 800}, &start);
  ASSERT_EQ(one.VisitRectangle(), 1);
  ASSERT_EQ(one.GetCount(), 1);
  EXPECT_EQ(one.GetPositions()[0]->GetLevel1().m_hitRect, (RECT{1000, 650, 2000, 900}));
}

TEST_F(TableCells, CollectedRecordsAndOpenEdges) {
  struct Case {
    RECT rect;
    int answer, records;
  } cases[] = {
      {{0, 0, kOpen, kOpen}, 1, 12},     // titles, the body row once, the total line
      {{0, 402, kOpen, kOpen}, 1, 8},
      {{-900, -900, -10, -10}, 1, 0},    // misses the block
  };
  for (const Case& c : cases) {
    TXRectList list;
    EXPECT_EQ(TXCellVisitor::CollectCellRects(grid.layout.get(), c.rect, POINT{7, 9}, list), c.answer);
    EXPECT_EQ(list.GetCount(), c.records) << c.rect.top;
    for (int i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(list.GetAt(i).view, grid.layout.get());
      EXPECT_EQ(list.GetAt(i).point, (POINT{7, 9}));
    }
  }
  // A piece of the layout collects for its layout; another item does not.
  TXSubView piece;
  ASSERT_TRUE(piece.Bind(grid.layout.get()).Succeeded());
  TXRectList list;
  EXPECT_EQ(TXCellVisitor::CollectCellRects(&piece, RECT{0, 402, kOpen, 600}, POINT{0, 0}, list), 1);
  EXPECT_EQ(list.GetCount(), 4);
  TXCellView plain;
  EXPECT_EQ(TXCellVisitor::CollectCellRects(&plain, RECT{0, 0, kOpen, kOpen}, POINT{0, 0}, list), 0);
  // A start position of depth 0 does not start a visit.
  TXCellPosition none;
  TXCellListVisitor idle(grid.layout.get(), RECT{0, 0, 100, 100}, &none);
  EXPECT_EQ(idle.VisitRectangle(), 0);
  EXPECT_EQ(idle.GetCount(), 0);
}

// A free-form view with one crossing holding a plain cell view, a view
// placed directly (not hit-testable) and three pieces: two of block A
// (the first showing it from its origin) and one of block B.
class FreeFormItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(block.InitChains(nullptr).Succeeded());
    ASSERT_TRUE(view.BuildOutlines(&block, nullptr).Succeeded());
    auto* rows = new TXPagePos();
    auto* columns = new TXPagePos();
    rows->SetFirstValue(5000);  // extent 5000 from 0
    columns->SetFirstValue(5000);
    ASSERT_TRUE(view.GetRowOutline()->SetLeadingPart(rows).Succeeded());
    ASSERT_TRUE(view.GetColumnOutline()->SetLeadingPart(columns).Succeeded());
    ASSERT_TRUE(view.GetOutlineHelper()->AddPage(rows, columns).Succeeded());
    page = view.GetOutlineHelper()->FindPage(rows, columns);
    ASSERT_TRUE(page);
    ASSERT_TRUE(a.BuildOutlines(&blockA, &view).Succeeded());
    ASSERT_TRUE(b.BuildOutlines(&blockB, &view).Succeeded());
    auto* cell = new TXCellView();
    ASSERT_TRUE(cell->AttachItem(&cellFmt).Succeeded());
    Place(cell, RECT{100, 100, 900, 400});
    auto* direct = new TXTestItemView();
    ASSERT_TRUE(direct->BuildOutlines(&blockB, &view).Succeeded());
    Place(direct, RECT{0, 0, 5000, 5000});
    Place(Piece(&a, POINT{0, 0}), RECT{1000, 100, 2000, 400});
    Place(Piece(&b, POINT{0, 0}), RECT{1000, 500, 2000, 900});
    Place(Piece(&a, POINT{0, 300}), RECT{1000, 1000, 2000, 1400});
    start.SetDepth(1);
  }
  static TXSubView* Piece(TXElementView* of, POINT offset) {
    auto* piece = new TXSubView();
    EXPECT_TRUE(piece->Bind(of).Succeeded());
    piece->SetOffset(offset);
    return piece;
  }
  void Place(TXViewItem* item, RECT r) {
    item->SetPosition(r.top, r.left);
    item->SetWidth(r.right - r.left);
    item->SetHeight(r.bottom - r.top);
    ASSERT_TRUE(page->AddItem(item).Succeeded());
  }

  TXReportBlockFmt block{TXReportBlockFmt::kFreeForm};
  TXReportBlockFmt blockA{TXReportBlockFmt::kTable}, blockB{TXReportBlockFmt::kTable};
  TXCellFmt cellFmt;
  TXTestItemView view, a, b;
  TXReportPage* page = nullptr;
  TXCellPosition start;
};

TEST_F(FreeFormItems, ListAndReferenceVisitors) {
  // Items from the last placed to the first; the view placed directly is
  // passed over.
  TXCellListVisitor all(&view, RECT{0, 0, 5000, 5000}, &start);
  EXPECT_EQ(all.VisitRectangle(), 1);
  std::vector<int> indexes;
  for (const TXCellPosition* p : all.GetPositions()) {
    indexes.push_back(p->GetLevel0().m_nItemIndex);
    EXPECT_EQ(p->GetLevel0().m_pZoneCell, page);
    EXPECT_EQ(p->GetLevel0().m_pRowNode, view.GetRowOutline());
    EXPECT_EQ(p->GetLevel0().m_nRowBand, 1);
  }
  EXPECT_EQ(indexes, (std::vector<int>{4, 3, 2, 0}));
  const TXCellPosition* found = all.Find(page->GetItem(2));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetLevel0().m_hitRect, (RECT{1000, 100, 2000, 400}));
  EXPECT_EQ(found->GetLevel0().m_pModel, &blockA);
  EXPECT_EQ(found->GetLevel0().m_nBlockKind, TXBlockFmt::kTable);

  // A rectangle that meets only the cell view.
  TXCellListVisitor small(&view, RECT{150, 150, 200, 200}, &start);
  EXPECT_EQ(small.VisitRectangle(), 1);
  ASSERT_EQ(small.GetCount(), 1);
  EXPECT_EQ(small.GetPositions()[0]->GetLevel0().m_pHitItem, page->GetItem(0));

  // The reference visitor passes over B's piece and A's later piece and
  // stops at A's piece shown from its origin.
  TXCellRefVisitor ref(&view, RECT{0, 0, 5000, 5000}, &start, &a);
  EXPECT_EQ(ref.VisitRectangle(), 0);
  ASSERT_EQ(ref.GetCount(), 1);
  EXPECT_EQ(ref.GetPositions()[0]->GetLevel0().m_pHitItem, page->GetItem(2));
  // A target that is not there: the visit runs to its end, finding nothing.
  TXCellRefVisitor missing(&view, RECT{0, 0, 5000, 5000}, &start, &view);
  EXPECT_EQ(missing.VisitRectangle(), 1);
  EXPECT_EQ(missing.GetCount(), 0);
  // An empty rectangle visits nothing.
  TXCellListVisitor empty(&view, RECT{300, 300, 300, 900}, &start);
  EXPECT_EQ(empty.VisitRectangle(), 0);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(CellViewTest, CopiesAndSections) {
  TXGridFixture grid;
  TXGridShape shape;
  shape.rows = {{{1, 400}, {1, 300}}, {{1, 250}, {}}};
  shape.rowKeys = TXGridShape::Groups({2});
  ASSERT_TRUE(grid.Build(shape).Succeeded());
  const TXHeaderPathEntry* body = grid.layout->GetEntry(1, 1);
  const TXHeaderPathEntry* column = grid.layout->GetEntry(0, 0);
  TXReportZoneFmt* zone = TXBlockLayout::FindZoneFormat(grid.block.get(), *body, *column);
  ASSERT_TRUE(zone);
  auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, 0, 0));
  ASSERT_TRUE(cell);

  TXCellView view;
  EXPECT_TRUE(view.AttachItem(nullptr).Failed());
  EXPECT_EQ(view.GetRowSectionFormat(), nullptr);  // no cell yet
  ASSERT_TRUE(view.AttachItem(cell).Succeeded());
  view.SetHeaderEntries(*body, *column);
  view.SetPosition(650, 0);
  view.SetWidth(1600);
  view.SetHeight(250);
  EXPECT_EQ(view.GetRowSectionFormat(), grid.block->GetRowHead()->GetNext());
  EXPECT_EQ(view.GetSectionFormat(), grid.block->GetColumnHead());
  EXPECT_EQ(view.IsExcludedFromPaging(), 0);

  std::unique_ptr<TXCellView> copy(view.MakeCopy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->IsExcludedFromPaging(), 1);  // recognisable as a copy
  EXPECT_EQ(copy->GetCell(), cell);
  EXPECT_EQ(copy->GetRect(), view.GetRect());
  EXPECT_EQ(copy->GetRowEntry(), *body);
  EXPECT_EQ(copy->GetColumnEntry(), *column);
  EXPECT_EQ(TXCellView().MakeCopy(), nullptr);  // no cell to show
}

}  // namespace
