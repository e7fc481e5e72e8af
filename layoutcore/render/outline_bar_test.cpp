// The outline margin's primitives on a 96-dpi raster (15 twips a pixel):
// bars scaled by the zoom and limited to the clip, buttons by state, and
// the node lookup over a small hand-made tree.
#include <gtest/gtest.h>

#include <memory>

#include "layoutcore/interact/outline_node.h"
#include "layoutcore/render/outline_bar.h"
#include "layoutcore/render/span_list.h"
#include "raster_fixture.h"
#include "widgetkit/draw/gui_view.h"

namespace {

class OutlineBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXGdiResetForTests();
    raster = std::make_unique<TXRasterSurface>(200, 300, 96);
    ASSERT_TRUE(view.AttachSurface(raster.get()));
  }
  void TearDown() override { TXGdiResetForTests(); }
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
};

TEST_F(OutlineBarTest, BarsScaleWithTheZoomAndStopAtTheClip) {
  struct Case {
    int zoom, axis;
    int32_t start, end;
    RECT clip;
    RECT pixels;  // expected ink, in pixels; empty when nothing is drawn
  } cases[] = {
      // At 50 % a section 2000 units long is a bar 1000 long: 67 pixels
      // down the band of level 1 (2 + 11 .. 2 + 22 pixels across).
      {50, 0, 0, 2000, {0, 0, 3000, 4500}, {13, 0, 24, 67}},
      {100, 0, 0, 2000, {0, 0, 3000, 4500}, {13, 0, 24, 133}},
      {100, 0, 600, 2000, {0, 0, 3000, 1500}, {13, 40, 24, 100}},  // cut at the clip's bottom
      {100, 1, 300, 900, {0, 0, 3000, 4500}, {20, 13, 60, 24}},    // columns: along x
      {100, 0, 3000, 4000, {0, 0, 3000, 1500}, {0, 0, 0, 0}},      // beyond the clip
  };
  for (const Case& c : cases) {
    raster->Clear(RGB(255, 255, 255));
    TXDrawOutlineBar(&view, c.clip, c.axis, c.zoom, 1, c.start, c.end);
    const RECT ink = TXInkBounds(*raster);
    if (c.pixels.right == 0) {
      EXPECT_GT(ink.left, ink.right) << c.zoom << " " << c.start;
      continue;
    }
    EXPECT_NEAR(ink.left, c.pixels.left, 1) << c.zoom << " " << c.start;
    EXPECT_NEAR(ink.top, c.pixels.top, 1) << c.zoom << " " << c.start;
    EXPECT_NEAR(ink.right, c.pixels.right, 1) << c.zoom << " " << c.start;
    EXPECT_NEAR(ink.bottom, c.pixels.bottom, 1) << c.zoom << " " << c.start;
  }
  EXPECT_EQ(view.GetRasterMode(), 0);
}

TEST_F(OutlineBarTest, ButtonsDrawByStateAndNoneDrawsNothing) {
  for (int state : {kTXButtonFolded, kTXButtonUnfolded, kTXButtonPressed, kTXButtonNone}) {
    raster->Clear(RGB(255, 255, 255));
    DrawOutlineButton(&view, 0, 1, 1500, state, false);
    const RECT ink = TXInkBounds(*raster);
    if (state == kTXButtonNone) {
      EXPECT_GT(ink.left, ink.right);
      continue;
    }
    // Level 1's band starts at 13 pixels, the button 4 further, one pixel
    // after the position (100 pixels down); 7 pixels at most.
    EXPECT_GE(ink.left, 17) << state;
    EXPECT_LE(ink.right, 17 + 8) << state;
    EXPECT_GE(ink.top, 101) << state;
    EXPECT_LE(ink.bottom, 101 + 8) << state;
  }
}

TEST(FindOutlineNode, DescendsThroughTheFirstChildHoldingThePosition) {
  // A root of 0..3000 with two sections, 0..1000 and 1000..3000, the second
  // with one inner section 1500..2000.
  auto root = std::make_unique<TXOutlineNode>();
  ASSERT_TRUE(root->Init(1, nullptr, nullptr, nullptr).Succeeded());
  root->SetTotalSize(3000);
  TXOutlineNode* kids[2] = {};
  const int32_t spans[2][2] = {{0, 1000}, {1000, 2000}};
  for (int i = 0; i < 2; ++i) {
    auto kid = std::make_unique<TXOutlineNode>();
    ASSERT_TRUE(kid->Init(1, nullptr, nullptr, root.get()).Succeeded());
    kid->SetOffset(spans[i][0]);
    kid->SetTotalSize(spans[i][1]);
    kids[i] = kid.get();
    ASSERT_TRUE(root->GetChildren()->Append(kid.release()).Succeeded());
  }
  auto inner = std::make_unique<TXOutlineNode>();
  ASSERT_TRUE(inner->Init(1, nullptr, nullptr, kids[1]).Succeeded());
  inner->SetOffset(1500);
  inner->SetTotalSize(500);
  TXOutlineNode* innerNode = inner.get();
  ASSERT_TRUE(kids[1]->GetChildren()->Append(inner.release()).Succeeded());

  struct Case {
    int32_t position;
    int levels;
    TXOutlineNode* expected;
  } cases[] = {
      {500, 0, root.get()}, {500, 1, kids[0]},   {1000, 1, kids[0]},   {1200, 1, kids[1]},
      {1700, 2, innerNode}, {1200, 2, nullptr},  {3001, 0, nullptr},   {-1, 1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindOutlineNode(root.get(), c.position, c.levels), c.expected) << c.position;
}

}  // namespace
