// Page runs and the placement order of anchored blocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutcore/model/block_fmt.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/placement_order.h"

namespace {

// An extent starts `offset` into its first page, so the first run can be at most page - offset,
// and later runs are cut at the full page. With 1000, 200 and 500 the first page has 300 left, the
// second takes 500 and the third the remaining 200. An extent that reaches an edge exactly still
// gets a run of 0 after it, while 499 of 500 stays a single run.
TEST(PageRunsTest, AnExtentIsCutAtPageEdges) {
  struct Case {
    int32_t extent, offset, page;
    std::vector<int32_t> runs;
  } cases[] = {
      {1000, 200, 500, {300, 500, 200}},
      {300, 200, 500, {300, 0}},  // ends on the edge: a last run of 0
      {100, 0, 500, {100}},
      {500, 0, 500, {500, 0}},
      {499, 0, 500, {499}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> runs;
    SplitIntoPageRuns(c.extent, c.offset, c.page, runs);
    EXPECT_EQ(runs, c.runs) << c.extent << " " << c.offset;
  }
}

// Owns the blocks through unique_ptr, so the raw pointers from Add stay valid when the vector
// grows. Anchors and expected orders are both written with those pointers.
struct Blocks {
  std::vector<std::unique_ptr<TXBlockFmt>> owned;
  TXBlockFmt* Add() {
    owned.push_back(std::make_unique<TXBlockFmt>());
    return owned.back().get();
  }
  // Returns the blocks in the order they were added. The tests depend on this, because blocks
  // without a deciding anchor are expected in input order.
  std::vector<TXSectionCapItemFmt*> All() const {
    std::vector<TXSectionCapItemFmt*> out;
    for (const auto& b : owned) out.push_back(b.get());
    return out;
  }
};

std::vector<TXSectionCapItemFmt*> Order(const TXPlacementOrder& order) {
  std::vector<TXSectionCapItemFmt*> out;
  for (int i = 0; i < order.GetCount(); ++i) out.push_back(order.GetEntry(i).format);
  return out;
}

TEST(PlacementOrderTest, AnchorsComeBeforeTheBlocksAnchoredToThem) {
  Blocks b;
  // c is added before its anchor a, so the expected a, c, d can't come from input order alone. d
  // hangs on c through the horizontal reference, which shows that both kinds of anchor count.
  TXBlockFmt *c = b.Add(), *a = b.Add(), *d = b.Add();
  c->m_pVerticalRef = a;  // c below a
  d->m_pHorizontalRef = c;
  TXPlacementOrder order;
  order.BuildFromFormats(b.All());
  EXPECT_EQ(Order(order), (std::vector<TXSectionCapItemFmt*>{a, c, d}));
}

TEST(PlacementOrderTest, ACycleStillPlacesEveryBlockOnce) {
  Blocks b;
  TXBlockFmt *a = b.Add(), *x = b.Add();
  a->m_pVerticalRef = x;
  x->m_pVerticalRef = a;
  TXPlacementOrder order;
  order.BuildFromFormats(b.All());
  // An assertion rather than an expectation, because the lines below read entries 0 and 1 by
  // index.
  ASSERT_EQ(Order(order), (std::vector<TXSectionCapItemFmt*>{a, x}));
  EXPECT_EQ(order.GetEntry(0).hasVerticalAnchor, 0);  // the anchor closing the cycle is ignored
  EXPECT_EQ(order.GetEntry(1).hasVerticalAnchor, 1);
}

TEST(PlacementOrderTest, ABlockAnchoredToTwoRootsIsListedOnceAfterTheFirst) {
  Blocks b;
  TXBlockFmt *r1 = b.Add(), *r2 = b.Add(), *x = b.Add();
  // x is expected right after r1, its horizontal anchor, although r2, its vertical anchor, comes
  // later in the list.
  x->m_pHorizontalRef = r1;
  x->m_pVerticalRef = r2;
  TXBlockFmt outside;  // an anchor in another zone is ignored
  r2->m_pVerticalRef = &outside;
  TXPlacementOrder order;
  order.BuildFromFormats(b.All());
  EXPECT_EQ(Order(order), (std::vector<TXSectionCapItemFmt*>{r1, x, r2}));
  EXPECT_EQ(order.GetEntry(2).hasVerticalAnchor, 0);
}

TEST(PlacementOrderTest, AnchorsMoveTheRectangleOnceTheAnchorIsPlaced) {
  Blocks b;
  TXBlockFmt *a = b.Add(), *x = b.Add();
  x->m_pVerticalRef = a;
  x->m_nVerticalOffset = 50;
  TXPlacementOrder order;
  order.BuildFromFormats(b.All());
  RECT r{100, 300, 400, 500};
  order.ApplyAnchors(1, 0, &r);  // a not placed: only the gap
  EXPECT_EQ(r.top, 350);
  // ApplyAnchors reads this rectangle, so the anchor's position has to be stored before dependents
  // are moved. The new top is a's bottom plus the gap, 1200 + 50 = 1250, and the height of 200 is
  // kept.
  order.GetEntry(0).placed = RECT{0, 0, 900, 1200};
  r = RECT{100, 300, 400, 500};
  order.ApplyAnchors(1, 400, &r);  // below a, the zone offset kept
  EXPECT_EQ(r.top, 1250);
  EXPECT_EQ(r.bottom, 1450);
  r = RECT{100, 100, 400, 300};
  // Entry 0 has no anchor: 100 - 400 would be -300, so the top stops at 0 and the bottom follows
  // at 200.
  order.ApplyAnchors(0, 400, &r);  // the zone offset taken out, never above the top
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 200);
}

}  // namespace
