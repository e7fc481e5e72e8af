// Area items: the pieces of display windows on pages, page by page, and the
// pieces of an asking view found at the crossings of the outline bands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/area_item_list.h"
#include "layoutcore/interact/item_view_testing.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "widgetkit/draw/gui_view.h"

namespace {

using PlainItemView = TXTestItemView;

// Puts a view over a free-form block and under a controller, with no window attached yet. Members
// are destroyed in reverse order, so the block and the controller outlive the view that was given
// their addresses. The two windows are attached by each test after it has set their visible
// rectangles.
class AreaItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(block.InitChains(nullptr).Succeeded());
    ASSERT_TRUE(view.BuildOutlines(&block, nullptr).Succeeded());
    view.SetTopOwner(&controller);
  }
  // CollectAreaItems hands over a list that the caller must delete, hence the unique_ptr around
  // it.
  std::unique_ptr<TXAreaItemList> Collect(TXElementView* asking = nullptr) {
    return std::unique_ptr<TXAreaItemList>(view.CollectAreaItems(asking));
  }
  TXReportBlockFmt block{TXReportBlockFmt::kFreeForm};
  TXReportController controller;
  PlainItemView view;
  CGUIView first, second;
};

// The page grid is left as the controller made it, with no page format set. The records follow the
// order in which the windows were attached, and each takes the window's visible rectangle
// unchanged, with a zero page offset.
TEST_F(AreaItemsTest, ContinuousModeGivesOneRecordPerWindow) {
  first.SetVisibleRect(RECT{0, 0, 3000, 2000});
  second.SetVisibleRect(RECT{500, 700, 900, 1200});
  ASSERT_TRUE(controller.AttachView(&first).Succeeded());
  ASSERT_TRUE(controller.AttachView(&second).Succeeded());
  auto items = Collect();
  ASSERT_TRUE(items);
  ASSERT_EQ(2, items->GetCount());
  for (int i = 0; i < 2; ++i) {
    const TXAreaItem* item = items->GetAt(i);
    EXPECT_EQ(i == 0 ? &first : &second, item->m_pWindow);
    EXPECT_EQ(&view, item->m_pHolder);
    EXPECT_EQ(nullptr, item->m_pFoundView);
    EXPECT_EQ((i == 0 ? first : second).GetVisibleRect(), item->m_rect);
    EXPECT_EQ((POINT{0, 0}), item->m_pageOffset);
    EXPECT_EQ(0, item->m_nPageColumn + item->m_nPageRow);
  }
}

// One window that touches the bodies of a two by two grid of pages must be cut into one record per
// page.
TEST_F(AreaItemsTest, AWindowAcrossFourPagesGivesFourRecords) {
  TXReportPageFmt format;  // A4, margins 1134: body 9638 x 14570
  TXPageGrid& grid = *controller.GetPageGrid();
  grid.SetPageFormat(&format);
  grid.SetContinuous(0);
  TXSuccess r;
  // ExtendTo reports through its first argument, so r has to be checked before the grid is used.
  // The step from page to page is 12106 by 17038: the body plus both margins, 9638 + 2 * 1134 =
  // 11906 and 14570 + 2 * 1134 = 16838, and 200 more each way.
  grid.ExtendTo(r, &format, 2, 2);
  ASSERT_TRUE(r.Succeeded());
  // From inside page (0, 0)'s body to inside page (1, 1)'s.
  first.SetVisibleRect(RECT{5000, 9000, 12106 + 5000, 17038 + 9000});
  ASSERT_TRUE(controller.AttachView(&first).Succeeded());
  auto items = Collect();
  ASSERT_TRUE(items);
  ASSERT_EQ(4, items->GetCount());
  const POINT order[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};  // (column, row): rows within a column
  for (int i = 0; i < 4; ++i) {
    const TXAreaItem* item = items->GetAt(i);
    EXPECT_EQ(order[i].x, item->m_nPageColumn) << i;
    EXPECT_EQ(order[i].y, item->m_nPageRow) << i;
    RECT body;
    // The arguments are row first and then column, the reverse of the (column, row) pairs in the
    // order table. Swapping them would go unnoticed for pages (0, 0) and (1, 1) and fail for the
    // other two.
    ASSERT_TRUE(grid.GetAreaExtentRect(item->m_nPageRow, item->m_nPageColumn, TXPageGrid::kAreaBody, &body));
    EXPECT_EQ((POINT{body.left, body.top}), item->m_origin);
    // The piece lies in the page's slice of the body strip; moved by the
    // page offset it lies in the window's rectangle.
    EXPECT_FALSE(TXIsEmpty(TXIntersect(item->m_rect, body)));
    RECT display;
    ASSERT_TRUE(items->GetItemDisplayRect(i, &display));
    // A rectangle equal to its own intersection with the window's rectangle lies wholly inside it,
    // so this is a containment check.
    EXPECT_EQ(display, TXIntersect(display, first.GetVisibleRect()));
  }
}

// Both cases must give an empty list and not null: first a controller without windows, then a view
// that was never given a top owner.
TEST_F(AreaItemsTest, NothingWithoutWindowsOrController) {
  auto items = Collect();
  ASSERT_TRUE(items);
  EXPECT_EQ(0, items->GetCount());
  PlainItemView orphan;
  ASSERT_TRUE(orphan.BuildOutlines(&block, nullptr).Succeeded());
  std::unique_ptr<TXAreaItemList> none(orphan.CollectAreaItems(nullptr));
  ASSERT_TRUE(none);
  EXPECT_EQ(0, none->GetCount());
}

// Four pieces are placed on one page, and two must be found: the second belongs to another view,
// and the third starts at y 6000, below a window that ends at 5000.
TEST_F(AreaItemsTest, AnAskingViewGetsItsPiecesAtTheBandCrossings) {
  auto* vertical = new TXPagePos();  // the nodes own their parts
  auto* horizontal = new TXPagePos();
  ASSERT_TRUE(view.GetRowOutline()->SetLeadingPart(vertical).Succeeded());
  ASSERT_TRUE(view.GetColumnOutline()->SetLeadingPart(horizontal).Succeeded());
  ASSERT_TRUE(view.GetOutlineHelper()->AddPage(vertical, horizontal).Succeeded());
  TXReportPage* page = view.GetOutlineHelper()->FindPage(vertical, horizontal);
  ASSERT_TRUE(page);

  // Declared after the fixture's members and before the two views built on it, so it outlives both
  // of them.
  TXReportBlockFmt nestedBlock(TXReportBlockFmt::kFreeForm);
  PlainItemView asking, other;
  ASSERT_TRUE(asking.BuildOutlines(&nestedBlock, &view).Succeeded());
  ASSERT_TRUE(other.BuildOutlines(&nestedBlock, &view).Succeeded());
  struct Piece {
    TXElementView* of;
    RECT rect;
    POINT offset;
  } pieces[] = {
      {&asking, {100, 200, 1100, 700}, {0, 0}},
      {&other, {100, 800, 1100, 900}, {0, 0}},        // another view's piece
      {&asking, {100, 6000, 1100, 6500}, {0, 500}},   // outside the window
      {&asking, {2000, 200, 2500, 700}, {1000, 0}},
  };
  for (const Piece& p : pieces) {
    auto* piece = new TXSubView();
    ASSERT_TRUE(piece->Bind(p.of).Succeeded());
    // SetPosition takes the vertical coordinate first, so top comes before left.
    piece->SetPosition(p.rect.top, p.rect.left);
    piece->SetWidth(p.rect.right - p.rect.left);
    piece->SetHeight(p.rect.bottom - p.rect.top);
    piece->SetOffset(p.offset);
    ASSERT_TRUE(page->AddItem(piece).Succeeded());
  }
  first.SetVisibleRect(RECT{0, 0, 5000, 5000});
  ASSERT_TRUE(controller.AttachView(&first).Succeeded());

  auto items = Collect(&asking);
  ASSERT_TRUE(items);
  ASSERT_EQ(2, items->GetCount());
  // Examined from the last to the first.
  EXPECT_EQ((RECT{2000, 200, 2500, 700}), items->GetAt(0)->m_rect);
  EXPECT_EQ((RECT{100, 200, 1100, 700}), items->GetAt(1)->m_rect);
  for (int i = 0; i < 2; ++i) {
    const TXAreaItem* item = items->GetAt(i);
    // For an asking view the holder is the wrapper view itself, unlike the page pieces of the
    // other tests, where the holder is the collecting view and the found view is null.
    EXPECT_EQ(item->m_pHolder, item->m_pFoundView);
    EXPECT_EQ(&asking, static_cast<TXSubView*>(item->m_pFoundView)->GetElementView());
  }
  // The item rectangle is the piece in the asking view's own content.
  RECT inView;
  // Record 0 is the piece at (2000, 200) with offset (1000, 0). Taking off its position gives (0,
  // 0, 500, 500), and adding the offset gives (1000, 0, 1500, 500).
  ASSERT_TRUE(items->GetItemRect(0, &inView));
  EXPECT_EQ((RECT{1000, 0, 1500, 500}), inView);
}

// Going to item coordinates and back must end at the display rectangle, with and without a found
// view. In the second case the left edge goes 400 - 400 + 50 = 50, then 50 + 12306 - 50 + 400 =
// 12706, which is 400 + 12306. The third case does the same with negative coordinates and no
// offsets.
TEST(AreaItemList, MapRectToItemUndoesGetItemRect) {
  TXSubView found;
  // Vertical first: the view stands at x 400, y 300, which is the corner of the second case's
  // rectangle.
  found.SetPosition(300, 400);
  struct Case {
    TXViewItem* foundView;
    RECT rect;
    POINT pageOffset, origin;
  } cases[] = {
      {nullptr, {10, 20, 110, 220}, {200, 200}, {9638, 0}},
      {&found, {400, 300, 900, 800}, {12306, 200}, {50, 70}},
      {&found, {-5, -5, 5, 5}, {0, 0}, {0, 0}},
  };
  TXAreaItemList list;
  for (const Case& c : cases) {
    TXAreaItem item;
    item.m_pFoundView = c.foundView;
    item.m_rect = c.rect;
    item.m_pageOffset = c.pageOffset;
    item.m_origin = c.origin;
    ASSERT_GE(list.AddCopy(item), 0);
  }
  for (int i = 0; i < list.GetCount(); ++i) {
    const Case& c = cases[i];
    RECT r;
    ASSERT_TRUE(list.GetItemRect(i, &r));
    ASSERT_TRUE(list.MapRectToItem(i, &r));
    EXPECT_EQ((RECT{c.rect.left + c.pageOffset.x, c.rect.top + c.pageOffset.y, c.rect.right + c.pageOffset.x,
                    c.rect.bottom + c.pageOffset.y}),
              r)
        << i;
    RECT display;
    ASSERT_TRUE(list.GetItemDisplayRect(i, &display));
    EXPECT_EQ(r, display);
  }
  // The list holds indexes 0 to 2, so 3 is the first one out of range, and a refused call must not
  // write to its out rectangle.
  RECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(list.GetItemRect(3, &untouched));
  EXPECT_EQ((RECT{1, 2, 3, 4}), untouched);
}

TEST(AreaItemList, SumOverlapAddsWhatMeetsTheRectangle) {
  TXAreaItemList list;
  // Starts at 7 so that the empty list has to overwrite both values with zero, not just leave
  // them.
  SIZE size{7, 7};
  list.SumOverlap(RECT{0, 0, 100, 100}, &size);
  EXPECT_EQ(0, size.cx);
  EXPECT_EQ(0, size.cy);
  TXAreaItem a, b, c;
  a.m_rect = RECT{0, 0, 100, 50};
  b.m_rect = RECT{0, 0, 100, 50};
  b.m_pageOffset = POINT{0, 1000};  // displayed far below
  c.m_rect = RECT{150, 0, 400, 50};
  for (const TXAreaItem* item : {&a, &b, &c}) ASSERT_GE(list.AddCopy(*item), 0);
  // A drag from x 50 to x 200 across the top: a and c meet it.
  list.SumOverlap(RECT{50, 0, 200, 10}, &size);
  // Record a spans x 0 to 100 and shares 50 to 100 with the drag; c spans 150 to 400 and shares
  // 150 to 200. Each overlap is 10 high. Record b would count as well if its page offset were
  // ignored, since its own rectangle equals a's.
  EXPECT_EQ(50 + 50, size.cx);
  EXPECT_EQ(10 + 10, size.cy);
}

}  // namespace
