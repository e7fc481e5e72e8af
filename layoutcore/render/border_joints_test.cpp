// Border joining: the joint rule, arm offsets at joints, and tables of cells
// drawn line by line on the raster.
#include "layoutcore/render/border_joints.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/report_fmt.h"
#include "raster_fixture.h"
#include "widgetkit/draw/gui_view.h"

namespace {

const TXRptColor kBlack(0, 0, 0);
const TXRptColor kRed(0xFF00, 0, 0);

TEST(ResolveBorderTest, JointRule) {
  const struct {
    int s1;
    TXRptColor c1;
    int s2;
    TXRptColor c2;
    bool firstWins;
  } cases[] = {
      {2, kBlack, 7, kBlack, false},                                      // medium beats thin
      {7, kBlack, 2, kBlack, true},
      {4, kRed, 4, kBlack, false},                                        // darker wins
      {4, kBlack, 4, kRed, true},
      {4, kRed, 4, kRed, true},                                           // identical: first
      {4, TXRptColor(0xFF00, 0, 0), 4, TXRptColor(0, 0xFF00, 0), false},  // equal sums: second
      {10, kRed, 9, kBlack, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveBorder(c.s1, c.c1, c.s2, c.c2), c.firstWins) << c.s1 << " vs " << c.s2;
}

TEST(BorderLineTest, WidthsAndStyles) {
  const int widths[] = {1, 1, 1, 20, 20, 20, 20, 40, 60, 60, 60, 0};
  const int styles[] = {4, 2, 0, 1, 2, 3, 0, 0, 0, 2, 0, 0};
  for (int code = 0; code < 12; ++code) {
    EXPECT_EQ(TXBorderLineWidth(code), widths[code]) << code;
    EXPECT_EQ(TXBorderLineStyle(code), styles[code]) << code;
  }
}

// A group with the same style on every side.
std::unique_ptr<TXBorderGroup> Group(int style, TXRptColor color = kBlack) {
  auto g = std::make_unique<TXBorderGroup>();
  for (TXBorderSide side : {kTXBorderLeft, kTXBorderRight, kTXBorderTop, kTXBorderBottom}) {
    TXBorder* b = g->CreateIfMissingBorder(side, 0);
    b->SetStyle(style);
    b->SetColor(color);
  }
  return g;
}

// A joint with the given groups in its quadrants and every arm 100 long.
TXBorderJoiner Joint(const TXBorderGroup* ul, const TXBorderGroup* ur, const TXBorderGroup* ll,
                     const TXBorderGroup* lr) {
  TXBorderJoiner j(POINT{1000, 1000});
  j.groups[kTXUpperLeft] = ul;
  j.groups[kTXUpperRight] = ur;
  j.groups[kTXLowerLeft] = ll;
  j.groups[kTXLowerRight] = lr;
  for (bool& d : j.drawn) d = true;
  j.upLength = j.downLength = j.leftLength = j.rightLength = 100;
  j.rowDepthAbove = j.rowDepthBelow = j.colDepthLeft = j.colDepthRight = 0;
  return j;
}

TEST(BorderJointTest, OffsetsAtJoints) {
  auto dbl = Group(9), thin = Group(2), wide = Group(8);
  struct Offsets {
    int start, end;
  };
  const struct {
    const char* name;
    const TXBorderGroup *ul, *ur, *ll, *lr;
    Offsets up, down, left, right;
  } cases[] = {
      // Four double lines: left and up start 20 before, down and right 20 after.
      {"cross of doubles", dbl.get(), dbl.get(), dbl.get(), dbl.get(), {-20, -20}, {20, 20}, {-20, -20}, {20, 20}},
      // Thin lines meeting 60-twip perpendicular lines start 30 behind.
      {"thin across wide", wide.get(), wide.get(), thin.get(), thin.get(), {30, 0}, {-30, 0}, {30, 0}, {-30, 0}},
      {"single lines", thin.get(), thin.get(), thin.get(), thin.get(), {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    TXBorderJoiner j = Joint(c.ul, c.ur, c.ll, c.lr);
    std::vector<TXBorderArm*> order;
    j.ResolveArms(&order);
    EXPECT_EQ(order.size(), 4u) << c.name;
    const Offsets got[4] = {{j.arms[kTXArmUp].startOffset, j.arms[kTXArmUp].endOffset},
                            {j.arms[kTXArmDown].startOffset, j.arms[kTXArmDown].endOffset},
                            {j.arms[kTXArmLeft].startOffset, j.arms[kTXArmLeft].endOffset},
                            {j.arms[kTXArmRight].startOffset, j.arms[kTXArmRight].endOffset}};
    const Offsets want[4] = {c.up, c.down, c.left, c.right};
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(got[d].start, want[d].start) << c.name << " arm " << d;
      EXPECT_EQ(got[d].end, want[d].end) << c.name << " arm " << d;
    }
  }
}

TEST(BorderJointTest, DoubleArmSituations) {
  // Upper cells double (up arm is double between them, left and right arms
  // are the upper cells' bottom vs the lower cells' top: double wins).
  auto dbl = Group(9), thin = Group(2);
  // One double arm (up), the others thin: s = 1, both offsets half the
  // right neighbour's width.
  TXBorderJoiner one = Joint(nullptr, nullptr, thin.get(), thin.get());
  one.groups[kTXUpperLeft] = one.groups[kTXUpperRight] = nullptr;
  TXBorderGroup upOnly;
  upOnly.CreateIfMissingRightBorder(0)->SetStyle(9);
  upOnly.CreateIfMissingBottomBorder(0)->SetStyle(2);
  one.groups[kTXUpperLeft] = &upOnly;
  one.ResolveArms(nullptr);
  EXPECT_EQ(one.arms[kTXArmUp].style, 9);
  EXPECT_EQ(one.arms[kTXArmUp].startOffset, 0);  // width of the right arm (1) halved, negated
  // A single arm beside the 60-twip double starts 30 behind the joint.
  EXPECT_EQ(one.arms[kTXArmLeft].startOffset, 30);
  EXPECT_EQ(one.arms[kTXArmRight].startOffset, -30);
  // Two opposite doubles (left and right): s = 3, doubles keep 0, the
  // single up and down arms start 30 after the joint (up: negated).
  TXBorderGroup flat;
  flat.CreateIfMissingBottomBorder(0)->SetStyle(9);
  flat.CreateIfMissingRightBorder(0)->SetStyle(2);
  flat.CreateIfMissingLeftBorder(0)->SetStyle(2);
  TXBorderJoiner opposite = Joint(&flat, &flat, nullptr, nullptr);
  opposite.ResolveArms(nullptr);
  EXPECT_EQ(opposite.arms[kTXArmLeft].style, 9);
  EXPECT_EQ(opposite.arms[kTXArmLeft].startOffset, 0);
  EXPECT_EQ(opposite.arms[kTXArmRight].endOffset, 0);
  EXPECT_EQ(opposite.arms[kTXArmUp].startOffset, -30);
  EXPECT_EQ(opposite.arms[kTXArmDown].startOffset, 30);
  // The winner is drawn last.
  EXPECT_EQ(opposite.arms[kTXArmUp].rank < opposite.arms[kTXArmLeft].rank, true);
}

TEST(BorderJointTest, NestedSectionBorderIndex) {
  // The upper cell is one section deeper: its bottom border at index 1 is
  // used, and a missing index falls back to the next lower one.
  TXBorderGroup upper;
  upper.CreateIfMissingBottomBorder(0)->SetStyle(2);
  upper.CreateIfMissingBottomBorder(1)->SetStyle(7);
  TXBorderGroup lower;
  TXBorderJoiner j = Joint(&upper, &upper, &lower, &lower);
  j.rowDepthAbove = 1;
  j.ResolveArms(nullptr);
  EXPECT_EQ(j.arms[kTXArmLeft].style, 7);
  j.rowDepthAbove = 3;  // index 3 absent: 1 is used
  j.ResolveArms(nullptr);
  EXPECT_EQ(j.arms[kTXArmLeft].style, 7);
  upper.GetPtrBottomBorder(1)->SetDefined(false);  // "not defined" counts as absent
  j.ResolveArms(nullptr);
  EXPECT_EQ(j.arms[kTXArmLeft].style, 2);
}

// ---- Tables on the raster.

struct TestCell {
  int width, height;
  const TXBorderGroup* borders;
  bool drawn = true;
};

class JointRasterTest : public TXRasterFixture {
 protected:
  // 144 dpi: one pixel is 10 twips.
  void SetUp() override {
    TXRasterFixture::SetUp();
    Fresh();
    TXReportFmt::SetPrintScale(144, 100);
  }
  void Fresh() {
    m_view.reset();
    m_surface = std::make_unique<TXRasterSurface>(200, 120, 144);
    m_view = std::make_unique<CGUIView>();
    m_view->AttachSurface(m_surface.get());
  }
  void TearDown() override {
    m_view.reset();
    TXReportFmt::SetPrintScale(0, 100);
    TXRasterFixture::TearDown();
  }
  // Draws lines of cells from (100, 100) as the table painter does.
  void DrawTable(const std::vector<std::vector<TestCell>>& lines, int drawMissing) {
    TXJointLine a(TXJointLine::kByX), b(TXJointLine::kByX);
    int y = 100;
    std::vector<std::unique_ptr<TXCellStyle>> styles;
    for (const auto& line : lines) {
      int x = 100;
      for (const TestCell& c : line) {
        auto style = std::make_unique<TXCellStyle>();
        if (c.borders) *style->GetBorderGroup() = *c.borders;
        TXCellBorderInput in;
        in.position = POINT{x, y};
        in.size = SIZE{c.width, c.height};
        in.style = style.get();
        in.drawn = c.drawn;
        CollectCellBorders(in, TXJointLists{&a, &b});
        styles.push_back(std::move(style));
        x += c.width;
      }
      FlushLine(a, m_view.get(), drawMissing, 0, 0);
      std::swap(a, b);
      y += line.front().height;
    }
    FlushLine(a, m_view.get(), drawMissing, 0, 0);
  }
  // Non-white pixels on row y between x0 and x1.
  int InkOnRow(int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += m_surface->GetPixel(x, y) != RGB(255, 255, 255);
    return n;
  }
  std::unique_ptr<CGUIView> m_view;
};

TEST_F(JointRasterTest, ThinAndMediumDrawMedium) {
  TXBorderGroup thin, medium;
  thin.CreateIfMissingRightBorder(0)->SetStyle(2);
  medium.CreateIfMissingLeftBorder(0)->SetStyle(7);
  // Cells 1000 twips wide: the shared edge at x = 1100 twips = 110 px.
  DrawTable({{{1000, 800, &thin}, {1000, 800, &medium}}}, 0);
  EXPECT_GE(InkOnRow(50, 100, 120), 3);  // 40 twips: 4 px
  // Only thin lines: one pixel.
  Fresh();
  TXBorderGroup thin2;
  thin2.CreateIfMissingLeftBorder(0)->SetStyle(2);
  DrawTable({{{1000, 800, &thin}, {1000, 800, &thin2}}}, 0);
  EXPECT_EQ(InkOnRow(50, 100, 120), 1);
}

TEST_F(JointRasterTest, BlackBeatsRedOfOneCode) {
  auto red = Group(7, kRed), black = Group(7, kBlack);
  DrawTable({{{1000, 800, red.get()}, {1000, 800, black.get()}}}, 0);
  EXPECT_EQ(m_surface->GetPixel(110, 50), RGB(0, 0, 0));
  Fresh();
  DrawTable({{{1000, 800, black.get()}, {1000, 800, red.get()}}}, 0);
  EXPECT_EQ(m_surface->GetPixel(110, 50), RGB(0, 0, 0));
}

TEST_F(JointRasterTest, MissingBordersDrawOnlyWithTheFlag) {
  DrawTable({{{1000, 800, nullptr}}}, 0);
  EXPECT_GT(TXInkBounds(*m_surface).left, TXInkBounds(*m_surface).right);  // nothing
  DrawTable({{{1000, 800, nullptr}}}, 1);
  const RECT ink = TXInkBounds(*m_surface);
  EXPECT_LE(ink.left, 10);
  EXPECT_GE(ink.right, 110);
  // Dotted: the top edge has gaps.
  const int top = ink.top;
  EXPECT_LT(InkOnRow(top, 11, 109), 98);
  EXPECT_GT(InkOnRow(top, 11, 109), 10);
}

TEST_F(JointRasterTest, CellOutsideClipKeepsTheSharedLine) {
  auto medium = Group(7);
  // The left cell was not drawn: its own left edge is missing, the edge it
  // shares with the drawn neighbour is there.
  DrawTable({{{1000, 800, medium.get(), false}, {1000, 800, medium.get(), true}}}, 0);
  EXPECT_EQ(InkOnRow(50, 5, 15), 0);
  EXPECT_GE(InkOnRow(50, 100, 120), 2);
}

TEST_F(JointRasterTest, CrossOfDoubleLinesMeetsCleanly) {
  auto dbl = Group(9);
  DrawTable({{{1000, 600, dbl.get()}, {1000, 600, dbl.get()}}, {{1000, 600, dbl.get()}, {1000, 600, dbl.get()}}},
            0);
  // The centre joint at (1100, 700) twips = (110, 70) px: each double line
  // shows two strokes 40 twips apart with white between, and
  // the crossing keeps a white gap in the middle.
  EXPECT_EQ(m_surface->GetPixel(110, 70), RGB(255, 255, 255));
  int strokes = 0;
  bool inInk = false;
  for (int x = 100; x < 120; ++x) {
    const bool ink = m_surface->GetPixel(x, 40) != RGB(255, 255, 255);
    if (ink && !inInk) ++strokes;
    inInk = ink;
  }
  EXPECT_EQ(strokes, 2);
}

TEST_F(JointRasterTest, RectBordersOfOneGroup) {
  auto medium = Group(7);
  DrawRectBorders(m_view.get(), RECT{100, 100, 1100, 900}, medium.get(), 0);
  const RECT ink = TXInkBounds(*m_surface);
  EXPECT_NEAR(ink.left, 8, 2);
  EXPECT_NEAR(ink.top, 8, 2);
  EXPECT_NEAR(ink.right, 112, 2);
  EXPECT_NEAR(ink.bottom, 92, 2);
  EXPECT_EQ(m_surface->GetPixel(60, 50), RGB(255, 255, 255));
}

TEST(JointLineTest, ReleaseFreesJointsOtherListsDoNotHold) {
  TXJointLine line(TXJointLine::kByX), edge(TXJointLine::kByY);
  TXBorderJoiner* shared = line.FindOrCreate(POINT{10, 20});
  line.FindOrCreate(POINT{30, 20});
  EXPECT_EQ(line.FindOrCreate(POINT{10, 99}), shared);  // a line list keys on x
  EXPECT_TRUE(edge.Insert(shared));
  EXPECT_EQ(shared->lineCount, 2);
  line.Release();
  EXPECT_EQ(shared->lineCount, 1);  // still held by the edge list (ASan checks the rest)
  EXPECT_EQ(edge.Find(POINT{0, 20}), shared);
}

}  // namespace
