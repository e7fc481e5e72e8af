// The page grid of an A4 report (11906 x 16838 twips, margins 1134, no
// unprintable offsets): rectangles computed by hand.
#include <gtest/gtest.h>

#include "layoutcore/document/loaded_report_testing.h"

#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/render/page_cap_layout.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "modloader/module_loader.h"
#include "raster_fixture.h"
#include "tx/report_interface.h"
#include "tx/report_msg.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// Page width, height and margin in twips; the expected values below are built from them.
constexpr int W = 11906, H = 16838, M = 1134;
constexpr int BW = W - 2 * M, BH = H - 2 * M;  // 9638 x 14570

// The format is declared before the grid so that it is destroyed after it: the grid and its cells
// hold plain pointers to it.
class PageGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetPageFormat(&format);
    // A new grid starts in continuous mode, which would answer for one endless page.
    grid.SetContinuous(0);
    TXSuccess r;
    grid.ExtendTo(r, &format, 1, 2);  // 2 rows of 3 pages
    ASSERT_TRUE(r.Succeeded());
  }
  TXReportPageFmt format;
  TXPageGrid grid;
};

TEST_F(PageGridTest, PagesStandTwoHundredApart) {
  ASSERT_EQ(grid.GetRowCount(), 2);
  ASSERT_EQ(grid.GetColumnCount(), 3);
  EXPECT_EQ(grid.GetPageCount(), 6);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      RECT bounds;
      POINT gap;
      ASSERT_TRUE(grid.GetPageBounds(r, c, &bounds));
      grid.GetGapOffset(r, c, &gap);
      // Strip position plus gap gives the screen position: page (1, 2) starts at 2 · 11906 + 600 =
      // 24412.
      EXPECT_EQ(bounds.left + gap.x, c * W + 200 * (c + 1));
      EXPECT_EQ(bounds.top + gap.y, r * H + 200 * (r + 1));
      int n;
      grid.CellToPageNumber(r, c, &n);
      int rr, cc;
      // Page numbers count from 1 and the index from 0, hence n - 1.
      ASSERT_TRUE(grid.PageNumberToCell(n - 1, &rr, &cc));
      EXPECT_EQ(rr * 10 + cc, r * 10 + c);
    }
  RECT body;
  ASSERT_TRUE(grid.GetBodyRect(1, 2, &body));
  // Still without gaps: the third page of the second row, less its margins.
  EXPECT_EQ(body, (RECT{2 * W + M, H + M, 3 * W - M, 2 * H - M}));
  RECT own;
  ASSERT_TRUE(grid.GetAreaExtentRect(1, 2, TXPageGrid::kAreaBody, &own));
  EXPECT_EQ(own, (RECT{2 * BW, BH, 3 * BW, 2 * BH}));  // the page's slice of the body strip
  RECT mapped;
  POINT offset;
  ASSERT_TRUE(grid.MapRectToPage(2, 1, RECT{}, &mapped, &offset, TXPageGrid::kAreaBody));
  // Screen minus own coordinates. Across, 25546 - 19276 = 6270; down, 18372 - 14570 = 3802.
  EXPECT_EQ(offset, (POINT{2 * W + M + 600 - 2 * BW, H + M + 400 - BH}));
  EXPECT_EQ(mapped, own);
  // A screen rectangle straddling the body's left edge keeps its inner part.
  ASSERT_TRUE(grid.MapRectToPage(2, 1, RECT{0, 0, 2 * W + M + 600 + 50, 100000}, &mapped, &offset, 4));
  // The body starts at 25546 on the screen and the rectangle ends 50 further, so 50 twips of width
  // remain. The rectangle reaches below the body, so the full height is kept.
  EXPECT_EQ(mapped, (RECT{2 * BW, BH, 2 * BW + 50, 2 * BH}));
  EXPECT_FALSE(grid.MapRectToPage(2, 1, RECT{0, 0, 10, 10}, &mapped, &offset, 4));  // misses
  EXPECT_FALSE(grid.GetAreaExtentRect(1, 2, TXPageGrid::kAreaHeader, &own));     // no header caption
  EXPECT_FALSE(grid.GetAreaExtentRect(2, 0, TXPageGrid::kAreaBody, &own));       // outside the grid
}

// Cell boundaries lie in the middle of each gap. The gap after the first page runs from W + 200 to
// W + 400, so the boundary is at W + 300 = 12206.
TEST_F(PageGridTest, CellRangesSplitTheGapsAndClampFarPoints) {
  struct Case {
    RECT rect;
    int c0, r0, c1, r1;
  } cases[] = {
      {{50, 50, 60, 60}, 0, 0, 0, 0},                                // the margin before the first page
      {{W + 200 + 44, 10, W + 200 + 44, 10}, 0, 0, 0, 0},             // the first half of the gap
      {{W + 200 + 144, 10, W + 200 + 144, 10}, 1, 0, 1, 0},           // its second half
      {{-5000, -5000, 1000000, 1000000}, 0, 0, 2, 1},                // far points clamp to the grid
      {{2 * W + 700, H + 500, 2 * W + 700, H + 500}, 2, 1, 2, 1},
  };
  for (const Case& c : cases) {
    int c0, r0, c1, r1;
    grid.GetCellRange(c.rect, &c0, &r0, &c1, &r1);
    // The left edge is printed on failure to tell which case broke.
    EXPECT_EQ((std::vector<int>{c0, r0, c1, r1}), (std::vector<int>{c.c0, c.r0, c.c1, c.r1})) << c.rect.left;
  }
  POINT offset;
  int row, column;
  // The screen point is 5000 twips into page (1, 2) both ways, so its offset must come back
  // without the page position and the gaps.
  EXPECT_EQ(grid.PageAtPoint(POINT{2 * W + 600 + 5000, H + 400 + 5000}, &offset, &row, &column), 4);
  EXPECT_EQ(offset, (POINT{5000, 5000}));
  EXPECT_EQ(row * 10 + column, 12);
  // 500 is less than the margin of 1134. Row and column are left out here, which PageAtPoint
  // allows.
  EXPECT_EQ(grid.PageAtPoint(POINT{2 * W + 600 + 500, H + 400 + 5000}, &offset), 1);  // the left margin
}

// Covers both sides of the height comparison in GetAreaRect: the header exceeds its margin, the
// footer does not.
TEST_F(PageGridTest, ATallHeaderMovesTheBody) {
  auto* header = new TXPageCapFmt(TXPageCapFmt::kPageHeader);
  format.SetHeader(header);
  header->SetCaptionHeight(1400);  // taller than the top margin
  auto* footer = new TXPageCapFmt(TXPageCapFmt::kPageFooter);
  format.SetFooter(footer);
  footer->SetCaptionHeight(600);  // within the bottom margin
  RECT r;
  ASSERT_TRUE(grid.GetAreaRect(0, 1, TXPageGrid::kAreaHeader, &r));
  EXPECT_EQ(r, (RECT{W, 0, 2 * W, 1400}));
  ASSERT_TRUE(grid.GetAreaRect(0, 1, TXPageGrid::kAreaFooter, &r));
  // The footer is measured up from the page's bottom edge, not down from the margin.
  EXPECT_EQ(r, (RECT{W, H - 600, 2 * W, H}));
  ASSERT_TRUE(grid.GetBodyRect(0, 1, &r));
  // The top moves from 1134 to 1400, while the bottom stays at the margin because 600 is less than
  // 1134.
  EXPECT_EQ(r, (RECT{W + M, 1400, 2 * W - M, H - M}));
  ASSERT_TRUE(grid.GetAreaExtentRect(0, 1, TXPageGrid::kAreaHeader, &r));
  // In its own coordinates a caption starts at (0, 0) even for column 1, and takes the body's
  // width instead of the page's.
  EXPECT_EQ(r, (RECT{0, 0, BW, 1400}));
  // The point is relative to the page; 700 lies within the header's 1400.
  EXPECT_EQ(grid.ZoneAtPoint(5000, 700), 2);
}

// The fixture's six cells are still there, so these answers come from the mode and not from an
// empty grid.
TEST_F(PageGridTest, ContinuousModeIsOneEndlessPage) {
  grid.SetContinuous(1);
  EXPECT_EQ(grid.GetPageCount(), -1);
  RECT mapped;
  // Starts at nonzero values so that the zeros expected below prove it was written.
  POINT offset{9, 9};
  ASSERT_TRUE(grid.MapRectToPage(2, 1, RECT{30000, 40000, 31000, 42000}, &mapped, &offset, 4));
  EXPECT_EQ(offset, (POINT{0, 0}));
  EXPECT_EQ(mapped, (RECT{30000, 40000, 31000, 42000}));
  ASSERT_TRUE(grid.MapRectToPage(0, 0, RECT{}, &mapped, &offset, 4));
  EXPECT_EQ(mapped, (RECT{0, 0, 0x7FFFFFFF, 0x7FFFFFFF}));
  int c0, r0, c1, r1;
  // In paged mode this rectangle would reach the last cell, (1, 2).
  grid.GetPageIndexRange(RECT{0, 0, 1000000, 1000000}, &c0, &r0, &c1, &r1);
  EXPECT_EQ(c1 + r1, 0);
  int column, row;
  // Dividing by the page size would give column 4, row 2.
  grid.CellAtPoint(50000, 50000, &column, &row);
  EXPECT_EQ(column + row, 0);
  // A point outside a page still counts as body, since the page format is not asked.
  EXPECT_EQ(grid.ZoneAtPoint(-10, -10), 4);
}

TEST(PageGrid, GrowsOnDemandAndRefusesHugeSizes) {
  TXReportPageFmt format;
  TXPageGrid grid;
  int row, column;
  EXPECT_FALSE(grid.PageNumberToCell(3, &row, &column));  // no columns: no division
  TXSuccess r;
  // One cell at (2, 4) makes the grid 3 × 5 and leaves the other 14 positions empty.
  grid.CreatePage(r, &format, 2, 4);  // beyond both counts
  ASSERT_TRUE(r.Succeeded());
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetColumnCount(), 5);
  EXPECT_FALSE(grid.CellAt(0, 0));
  EXPECT_TRUE(grid.CellAt(2, 4));
  // Needed before FillMissing, which creates its cells with the grid's format; CreatePage above
  // was handed one directly.
  grid.SetPageFormat(&format);
  grid.FillMissing(r);
  ASSERT_TRUE(r.Succeeded());
  EXPECT_TRUE(grid.CellAt(0, 0));
  EXPECT_FALSE(grid.CellAt(-1, 0));
  // A stored layout asking for a million-page row fails cleanly.
  grid.CreatePage(r, &format, 1000, 1000);
  EXPECT_FALSE(r.Succeeded());
  // The limit is checked before any resizing, so the old size remains.
  EXPECT_EQ(grid.GetRowCount(), 3);
  // Fails before SetCell is reached, so the cell already at (0, 0) is not replaced.
  grid.CreatePage(r, nullptr, 0, 0);  // a page needs a format
  EXPECT_FALSE(r.Succeeded());
  TXPageCell cell;
  EXPECT_TRUE(cell.SetPageFormat(&format).Succeeded());
  EXPECT_FALSE(cell.SetPageFormat(&format).Succeeded());  // set once
  grid.Clear(r);
  EXPECT_EQ(grid.GetRowCount() + grid.GetColumnCount(), 0);
}

}  // namespace

// The program's road: a report made by the REPORT engine of the module the
// loader opened is laid out in pages, and its page header labelled.
TEST(PageGridThroughTheLoader, AReportOfTheReportEngineGetsItsPagesAndCaptionLabel) {
  TXBus::ResetForTests();
  TXGdiResetForTests();
  {
    TXLoadedReport engine;
    TXReportInterface* report = engine.Get();
    ASSERT_TRUE(report);
    ASSERT_TRUE(report->InitNew(nullptr, nullptr).Succeeded());
    // Called before the page header is read, as the header is required below.
    ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
    TXReportPageFmt* page = report->GetFormatRoot()->GetPageFormat();
    ASSERT_TRUE(page && page->GetPageHeader());

    TXPageGrid grid;
    grid.SetPageFormat(page);
    grid.SetContinuous(0);
    TXSuccess r;
    // One row of two pages.
    grid.ExtendTo(r, page, 0, 1);
    ASSERT_TRUE(r.Succeeded());
    RECT rect;
    ASSERT_TRUE(grid.GetBodyRect(0, 1, &rect));
    // The header is as tall as the margin, not taller, so the body keeps its usual top.
    EXPECT_EQ(rect, (RECT{W + M, M, 2 * W - M, H - M}));  // the header fills the top margin
    ASSERT_TRUE(grid.GetAreaRect(0, 1, TXPageGrid::kAreaHeader, &rect));
    EXPECT_EQ(rect, (RECT{W, 0, 2 * W, M}));

    TXRasterSurface raster(400, 100, 96);
    CGUIView surface;
    surface.AttachSurface(&raster);
    TXPageCapLayout header;
    ASSERT_TRUE(header.Init(page->GetPageHeader(), nullptr).Succeeded());
    // At 96 dots per inch a pixel is 15 twips, so 750 is pixel 50, and the rectangle spans the
    // full 400 pixels of width and ends at pixel 90.
    header.DrawDesignLabel(&surface, RECT{0, 750, 6000, 1350});  // top edge at pixel 50
    const RECT ink = TXInkBounds(raster);
    // Ink is expected on both sides of the top edge: the label straddles the line and does not sit
    // below it.
    EXPECT_LT(ink.top, 50);
    EXPECT_GT(ink.bottom, 50);
  }
  // The block above has ended, so the report, the grid and the drawing surface are already
  // destroyed when the shared state is reset.
  TXBus::ResetForTests();
  TXGdiResetForTests();
}
