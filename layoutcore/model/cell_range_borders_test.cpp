// Range borders: which side of a selected cell is inner or outer, within a
// zone and across the bands of nested sections, and merging and writing back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/cell_range_borders.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "utilkit/ptr_array.h"

namespace {

using Flags = std::vector<int>;

// A free-form block: row head section S0 (header and footer bands) with an
// inner row section S1 (header and footer); one column section.
//   zone (H0, C): cell `outerHeader`
//   zone (H1, C): cells `left` and `right` side by side, `below` under `left`
//   zone (F1, C): cell `footer`, under `left`
class RangeBordersTest : public ::testing::Test {
 public:
  void SetUp() override {
    block = std::make_unique<TXReportBlockFmt>(TXReportBlockFmt::kFreeForm);
    ASSERT_TRUE(block->InitChains(nullptr).Succeeded());
    inner = new TXSectionFmt();
    ASSERT_TRUE(inner->Init(block.get(), 1, block->GetZoneList(), 1, 1).Succeeded());
    ASSERT_TRUE(block->GetRowHead()->InsertAfter(inner).Succeeded());
    outerHeader = Place(block->GetRowHead()->GetHeaderBand(), 0, 0, 0);
    left = Place(inner->GetHeaderBand(), 0, 0, 0);
    right = Place(inner->GetHeaderBand(), 100, 0, 0);
    ASSERT_TRUE(Alt(inner->GetHeaderBand())->AddLine(-1).Succeeded());
    below = Place(inner->GetHeaderBand(), 0, 40, 1);
    footer = Place(inner->GetFooterBand(), 0, 0, 0);
  }
  TXReportZoneAltFmt* Alt(TXSectionCapFmt* rowBand) {
    return block->GetZoneList()->Find(rowBand, block->GetColumnHead()->GetHeaderBand())->GetActiveAlternative();
  }
  // A 100 x 40 cell at (x, y), appended to the line.
  TXCellFmt* Place(TXSectionCapFmt* rowBand, int x, int y, int line) {
    auto* cell = new TXCellFmt();
    EXPECT_TRUE(cell->Init(nullptr).Succeeded());
    cell->m_position = {x, y};
    cell->m_nWidth = 100;
    cell->m_nHeight = 40;
    EXPECT_TRUE(Alt(rowBand)->AddCell(cell, -1, line, 0).Succeeded());
    return cell;
  }
  static TXPtrArray Selection(std::initializer_list<TXCellFmt*> cells) {
    TXPtrArray list;
    for (TXCellFmt* c : cells) list.Add(c);
    return list;
  }
  static TXBorderGroup& Borders(TXCellFmt* cell) { return *cell->GetCellStyle()->GetBorderGroup(); }

  std::unique_ptr<TXReportBlockFmt> block;
  TXSectionFmt* inner = nullptr;
  TXCellFmt *outerHeader = nullptr, *left = nullptr, *right = nullptr, *below = nullptr, *footer = nullptr;
};

TEST_F(RangeBordersTest, SidesAreClassifiedByTheirSelectedNeighbours) {
  struct Case {
    const char* what;
    TXCellFmt* RangeBordersTest::*cell;
    TXBorderSide side;
    std::vector<TXCellFmt* RangeBordersTest::*> selected;
    Flags flags;
  } cases[] = {
      {"inside a line, neighbour selected", &RangeBordersTest::left, kTXBorderRight,
       {&RangeBordersTest::left, &RangeBordersTest::right}, {2}},
      {"inside a line, neighbour not selected", &RangeBordersTest::right, kTXBorderLeft,
       {&RangeBordersTest::right}, {1}},
      {"line below overlaps and is selected", &RangeBordersTest::left, kTXBorderBottom,
       {&RangeBordersTest::left, &RangeBordersTest::below}, {2}},
      {"line below does not overlap", &RangeBordersTest::right, kTXBorderBottom,
       {&RangeBordersTest::right, &RangeBordersTest::below}, {1}},
      // The inner section repeats: the top of its header meets the footer of
      // the instance before it; the outer level is the block's edge.
      {"top edge meets the repeated footer", &RangeBordersTest::left, kTXBorderTop,
       {&RangeBordersTest::left, &RangeBordersTest::footer}, {2, 1}},
      {"top edge, footer not selected", &RangeBordersTest::left, kTXBorderTop, {&RangeBordersTest::left}, {1, 1}},
      {"bottom edge meets the footer", &RangeBordersTest::below, kTXBorderBottom,
       {&RangeBordersTest::below, &RangeBordersTest::footer}, {2, 1}},
      // The outermost section with a single column section: every edge is outer.
      {"outermost band, no outer section", &RangeBordersTest::outerHeader, kTXBorderTop,
       {&RangeBordersTest::outerHeader}, {1}},
      {"outermost column edge", &RangeBordersTest::left, kTXBorderLeft,
       {&RangeBordersTest::left, &RangeBordersTest::right}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TXPtrArray selection;
    for (auto member : c.selected) selection.Add(this->*member);
    EXPECT_EQ(c.flags, TXCellRangeBorders::ClassifySide(block.get(), selection, this->*c.cell, c.side));
  }
}

TEST_F(RangeBordersTest, CollectMergesInnerAndOuterSegments) {
  TXRptColor red(0xFF00, 0, 0), blue(0, 0, 0xFF00);
  Borders(left).CreateIfMissingRightBorder(0)->SetStyle(6);
  Borders(right).CreateIfMissingLeftBorder(0)->SetStyle(6);
  Borders(left).CreateIfMissingTopBorder(0)->SetColor(red);
  Borders(right).CreateIfMissingTopBorder(0)->SetColor(blue);

  TXCellRangeBorders set;
  set.CollectFromCells(Selection({left, right}), block.get());
  EXPECT_TRUE(set.GetBorder(TXCellRangeBorders::kInnerVertical).IsDefined());
  EXPECT_EQ(6, set.GetBorder(TXCellRangeBorders::kInnerVertical).GetStyle());
  EXPECT_FALSE(set.GetBorder(TXCellRangeBorders::kOuterTop).IsColorDefined());  // red and blue: mixed
  // Nothing lies between them vertically: the inner horizontal border saw nothing.
  EXPECT_FALSE(set.GetBorder(TXCellRangeBorders::kInnerHorizontal).IsDefined());

  TXCellRangeBorders single;
  single.CollectFromCells(Selection({outerHeader}), block.get());
  for (auto which : {TXCellRangeBorders::kInnerHorizontal, TXCellRangeBorders::kInnerVertical}) {
    EXPECT_FALSE(single.GetBorder(which).IsDefined());
    EXPECT_FALSE(single.GetBorder(which).IsColorDefined());
    EXPECT_EQ(0, single.GetBorder(which).GetStyle());
  }
  EXPECT_TRUE(single.GetBorder(TXCellRangeBorders::kOuterTop).IsDefined());
}

TEST_F(RangeBordersTest, ApplyWritesOuterAndInnerIntoTheSegments) {
  TXCellRangeBorders set;
  set.GetBorder(TXCellRangeBorders::kInnerVertical).SetStyle(9);
  set.GetBorder(TXCellRangeBorders::kInnerVertical).SetColor(TXRptColor(0, 0x8000, 0));
  set.GetBorder(TXCellRangeBorders::kOuterRight).SetStyle(3);
  // The outer top border keeps style 0 and no colour: the cells' top
  // segments only become defined.
  TXBorder* top = Borders(left).CreateIfMissingTopBorder(0);
  top->SetStyle(5);
  top->SetDefined(false);
  const TXRptColor topColor = top->GetColor();

  set.ApplyToCells(Selection({left, right}), block.get(), set);
  ASSERT_NE(nullptr, Borders(left).GetPtrRightBorder(0));
  EXPECT_EQ(9, Borders(left).GetPtrRightBorder(0)->GetStyle());
  EXPECT_EQ(TXRptColor(0, 0x8000, 0), Borders(right).GetPtrLeftBorder(0)->GetColor());
  EXPECT_EQ(3, Borders(right).GetPtrRightBorder(0)->GetStyle());
  EXPECT_EQ(5, top->GetStyle());
  EXPECT_EQ(topColor, top->GetColor());
  EXPECT_TRUE(top->IsDefined());
  // The segment the classification leaves out is not created.
  EXPECT_EQ(nullptr, Borders(left).GetPtrLeftBorder(1));
}

}  // namespace
