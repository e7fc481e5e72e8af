// A report over the sample data (samples/sales.tsv: three regions of four
// rows, in the report's order: countries ascending within each region) laid
// out in pages by its controllers, checked against hand computations of
// where every item lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "layoutcore/render/sample_report_testing.h"
#include "fndkit/process_registry.h"
#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/render/block_axis_cursor.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/render/layout_items.h"
#include "layoutcore/render/measure.h"
#include "layoutcore/render/paginator.h"
#include "layoutcore/render/span_list.h"
#include "utilkit/utilkit.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"
#include "widgetkit/widgetkit.h"

namespace {


// What a page shows: the item's text and its top within the page body.
struct Placed {
  int page;
  std::string text;
  int32_t y;
  bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "{" << p.page << ", " << p.text << ", " << p.y << "}";
}

class ReportPages : public TXSampleReportFixture {
 protected:
  ReportPages() : TXSampleReportFixture(960000) {}  // a range no other test uses
  static constexpr int32_t W = 4000, H = 2000;

  // The free-form body: a title band, a Region section and a detail band
  // per row, 3000 wide, on a page body of W x H.
  void BuildBody(bool keepTogether, bool repeatHeader) {
    UsePage(W, H);
    TXReportFmt* root = report.GetFormatRoot();
    TXReportPageFmt* page = root->GetPageFormat();
    ASSERT_EQ(page->GetBodyWidth(), W);
    ASSERT_EQ(page->GetBodyHeight(), H);
    TXSectionFmt* head = root->GetRowHead();
    while (head->GetNext()) (void)head->RemoveNextWithZones();
    auto* region = new TXSectionFmt();
    ASSERT_TRUE(region->Init(root, 1, root->GetZoneList(), 1, 0).Succeeded());
    (void)region->GetGenerators().Add(vars[0]);
    ASSERT_TRUE(head->InsertAfter(region).Succeeded());
    auto* detail = new TXSectionFmt();
    ASSERT_TRUE(detail->Init(root, 1, root->GetZoneList(), 1, 0).Succeeded());
    for (int i = 1; i < 4; ++i) (void)detail->GetGenerators().Add(vars[i]);
    ASSERT_TRUE(region->InsertAfter(detail).Succeeded());
    if (keepTogether) txpage::SetSectionPageOptions(region, txpage::kRowKeepTogether);
    TXSectionCapFmt* column = root->GetColumnHead()->GetHeaderBand();
    title = Cell(vars[4], 3000, 400);
    header = Cell(vars[0], 3000, 300);
    header->m_nPageFlag = repeatHeader ? 1 : 0;
    line = Cell(vars[1], 3000, 300);
    ClearZone(head->GetHeaderBand(), column);
    ASSERT_TRUE(root->AddCellToZone(title, head->GetHeaderBand(), column, 0).Succeeded());
    ASSERT_TRUE(root->AddCellToZone(header, region->GetHeaderBand(), column, 0).Succeeded());
    ASSERT_TRUE(root->AddCellToZone(line, detail->GetHeaderBand(), column, 0).Succeeded());
    ASSERT_EQ(region->GetHeaderBand()->GetLineSize(0), 300);
  }
  void ClearZone(TXSectionCapFmt* row, TXSectionCapFmt* column) {
    TXReportZoneFmt* zone = report.GetFormatRoot()->GetZoneList()->Find(row, column);
    if (!zone || !zone->GetActiveAlternative()) return;
    TXReportZoneAltFmt* alt = zone->GetActiveAlternative();
    alt->RemoveAllLines();
    (void)alt->AddLine(0);
    row->SetLineSize(0, 0);
  }

  TXReportController* Controller() {
    TXReportController* c = nullptr;
    EXPECT_TRUE(report.CreateController(&c, 0, 1, 0).Succeeded());
    if (c) { EXPECT_TRUE(c->AttachView(&window).Succeeded()); }
    return c;
  }

  // A controller laid out afresh by the layout pass.
  TXReportController* LaidOut() {
    TXReportController* c = Controller();
    EXPECT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    return c;
  }
  void SetPage(int32_t width, int32_t height) {
    TXPageSetupRecord setup;
    setup.m_nPaperWidth = width;
    setup.m_nPaperHeight = height;
    setup.m_nMarginTop = setup.m_nMarginBottom = setup.m_nMarginLeft = setup.m_nMarginRight = 0;
    report.GetFormatRoot()->GetPageFormat()->SetPageSetup(setup);
  }
  TXSectionFmt* Region() { return report.GetFormatRoot()->GetRowHead()->GetNext(); }

  // Every plain item of the body, page by page, top to bottom.
  std::vector<Placed> Pages(TXReportController* c) {
    std::vector<Placed> out;
    TXItemView* view = c->GetRootItemView();
    if (!view) return out;
    view->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      TXComputedBlock cells;
      const bool data = zone->InitComputedBlock(cells).Succeeded();
      for (int i = 0; i < zone->GetItemCount(); ++i) {
        TXViewItem* item = zone->GetItem(i);
        auto* cell = dynamic_cast<TXCellFmt*>(item->GetModelObject());
        if (item->GetItemKind() != 1 || !cell) continue;
        std::string text = cell == title ? "title" : "";

        if (cell != title && data) {
          TXString s;
          TXColor colour;
          int flag = 0, textual = 0;
          cell->GetDisplayText(&cells, s, colour, flag, zone->GetAxisPosition()->Get(0),
                               zone->GetAxisPosition()->Get(1), TXAlerterItemInfo(), textual, nullptr);
          text = (cell == header ? "H " : "") + s.str();

        }
        out.push_back({item->GetY() / H, text, item->GetY() % H});
      }
    });
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
      return a.page != b.page ? a.page < b.page : a.y < b.y;
    });
    return out;
  }

  TXCellFmt *title = nullptr, *header = nullptr, *line = nullptr;
};

TEST_F(ReportPages, KeptTogetherRegionsMoveWholeWithTheirHeaderAtThePageTop) {
  BuildBody(true, true);
  TXReportController* c = Controller();
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  ASSERT_NE(c->GetRootItemView(), nullptr);
  // North fits page 1 (400 + 300 + 4 x 300 = 1900); South would cross at
  // 2200 and moves whole; West after South (2000 + 1500 = 3500) would
  // cross with its first row and moves to page 3.
  const std::vector<Placed> expected = {
      {0, "title", 0},       {0, "H North", 400},  {0, "Norway", 700},  {0, "Norway", 1000},
      {0, "Sweden", 1300},   {0, "Sweden", 1600},  {1, "H South", 0},   {1, "Italy", 300},
      {1, "Italy", 600},     {1, "Spain", 900},    {1, "Spain", 1200},  {2, "H West", 0},
      {2, "France", 300},    {2, "France", 600},   {2, "Portugal", 900}, {2, "Portugal", 1200},
  };
  EXPECT_EQ(Pages(c), expected);
  EXPECT_EQ(c->GetPageGrid()->GetRowCount(), 3);
  EXPECT_EQ(c->GetPageGrid()->GetColumnCount(), 1);
  EXPECT_EQ(c->GetPageCount(), 3);
}

TEST_F(ReportPages, WithoutKeepingTogetherHeadersRepeatAboveTheirRows) {
  BuildBody(false, true);
  TXReportController* c = Controller();
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  // South's header would cross the page edge at 1900: it goes to page 2's
  // top. West's first row would cross at 3800: page 3 starts with a copy
  // of West's header and the row follows 150 below it.
  const std::vector<Placed> expected = {
      {0, "title", 0},      {0, "H North", 400},  {0, "Norway", 700},   {0, "Norway", 1000},
      {0, "Sweden", 1300},  {0, "Sweden", 1600},  {1, "H South", 0},    {1, "Italy", 300},
      {1, "Italy", 600},    {1, "Spain", 900},    {1, "Spain", 1200},   {1, "H West", 1500},
      {2, "H West", 0},     {2, "France", 450},   {2, "France", 750},   {2, "Portugal", 1050},
      {2, "Portugal", 1350},
  };
  EXPECT_EQ(Pages(c), expected);
  EXPECT_EQ(c->GetPageCount(), 3);
}

// The copy of West's header at page 3's top belongs to the band West's
// header stands in on page 2; printing page 3 draws it all the same, and
// the rows of sections that begin on a later page are printed there.
TEST_F(ReportPages, ARepeatedHeaderIsPrintedAtTheTopOfItsPage) {
  BuildBody(false, true);
  TXReportController* c = LaidOut();
  ASSERT_EQ(c->GetPageCount(), 3);
  // 96 dpi: the page is 267 x 134 pixels, the header copy its top 20 rows,
  // the first row 30 rows down.
  auto inkRows = [](const TXRasterSurface& paper, int y0, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < paper.Width(); ++x)
        if (paper.GetPixel(x, y) != RGB(255, 255, 255)) {
          ++rows;
          break;
        }
    return rows;
  };
  TXRasterSurface paper(267, 134, 96);
  CGUIView view;
  view.AttachSurface(&paper);
  ASSERT_TRUE(c->PrintPage(&view, 3).Succeeded());
  EXPECT_GT(inkRows(paper, 0, 20), 3);
  // Its rows below, as on page 2 the rows of South, which starts there.
  EXPECT_GT(inkRows(paper, 30, 50), 3);
  TXRasterSurface second(267, 134, 96);
  CGUIView secondView;
  secondView.AttachSurface(&second);
  ASSERT_TRUE(c->PrintPage(&secondView, 2).Succeeded());
  EXPECT_GT(inkRows(second, 20, 80), 20);
}

TEST_F(ReportPages, TwoControllersShareOneComputeAndAFailedOneKeepsTheLayout) {
  BuildBody(true, true);
  TXReportController* a = Controller();
  TXReportController* b = Controller();
  const int before = report.GetComputeCount();
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(report.GetComputeCount(), before + 1);
  ASSERT_NE(a->GetRootItemView(), nullptr);
  ASSERT_NE(b->GetRootItemView(), nullptr);
  EXPECT_EQ(Pages(a), Pages(b));
  const std::vector<Placed> pages = Pages(a);
  TXItemView* view = a->GetRootItemView();
  sheet.number = -1;  // the compute cannot name its block frames now
  report.GetFormatRoot()->PropagateChangeLevel(6);
  EXPECT_FALSE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(a->GetRootItemView(), view);  // not rebuilt
  EXPECT_EQ(Pages(a), pages);
  EXPECT_EQ(a->GetPageCount(), 3);
}

TEST_F(ReportPages, CollapsedGroupsShowTheirBandsButNoRows) {
  BuildBody(false, false);
  Region()->SetCollapsedFlag(1);
  TXReportController* c = LaidOut();
  const std::vector<Placed> expected = {
      {0, "title", 0}, {0, "H North", 400}, {0, "H South", 700}, {0, "H West", 1000}};
  EXPECT_EQ(Pages(c), expected);
  EXPECT_EQ(c->GetPageCount(), 1);
}

TEST_F(ReportPages, GrowingCellsTakeTheirWrappedTextsHeight) {
  BuildBody(false, false);
  // 580 wide: 500 twips of text, 5 characters of the fixed 10-point metrics.
  TXCellStyle grow;
  grow.SetOptions(TXCellStyle::kOptionGrowWithText);
  line->SetWidth(580);
  line->SetCellStyle(new TXCellStyle(grow));
  TXReportController* c = LaidOut();
  std::vector<int32_t> heights;
  c->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (zone->GetItem(i)->GetModelObject() == line) heights.push_back(zone->GetItem(i)->GetHeight());
  });
  std::sort(heights.begin(), heights.end());
  // Italy and Spain fit one line (200 + 40 < 300: the format height stays);
  // Norway, Sweden, France and Portugal take two (400 + 40).
  EXPECT_EQ(heights, (std::vector<int32_t>{300, 300, 300, 300, 440, 440, 440, 440, 440, 440, 440, 440}));
}

TEST(WrappedTextTest, FixedMetricsWrapAtBlanksAndCutLongWords) {
  TXCellStyle style;  // 10 points: lines of 200, characters of 100
  struct Case {
    const char* text;
    int32_t width, height;
  } cases[] = {{"", 1000, 200},        {"North", 500, 200},     {"Portugal", 500, 400},
               {"a b c d", 300, 400},  {"abcdefghij", 300, 800}, {"one\ntwo", 1000, 400},
               {"x", 0, 200}};
  for (const Case& c : cases)
    EXPECT_EQ(TXMeasureWrappedText(c.text, &style, c.width), c.height) << c.text << " " << c.width;
}

TEST_F(ReportPages, PageCountsFollowTheBodysExtent) {
  BuildBody(false, false);
  struct Case {
    int32_t titleWidth, titleHeight;
    int rows, columns;
  } cases[] = {
      // 400 + 3 x (300 + 4 x 300) = 4900 high: 3 rows of 2000.
      {3000, 400, 3, 1},
      // Exactly 2 pages wide: 3 columns.
      {8000, 400, 3, 3},
  };
  for (const Case& k : cases) {
    title->SetWidth(k.titleWidth);
    title->SetHeight(k.titleHeight);
    TXReportController* c = LaidOut();
    EXPECT_EQ(c->GetPageGrid()->GetRowCount(), k.rows) << k.titleWidth << " " << k.titleHeight;
    EXPECT_EQ(c->GetPageGrid()->GetColumnCount(), k.columns) << k.titleWidth;
  }
}

TEST_F(ReportPages, ABodyExactlyTwoPagesHighHasTwoPageRows) {
  BuildBody(false, false);
  Region()->SetCollapsedFlag(1);  // title + three 300-twip headers
  title->SetHeight(4000 - 900);
  TXReportController* c = LaidOut();
  EXPECT_EQ(c->GetRootItemView()->GetRowOutline()->GetTotalSize(), 4000);
  EXPECT_EQ(c->GetPageGrid()->GetRowCount(), 2);
}

TEST_F(ReportPages, ContinuousModeIsOnePage) {
  BuildBody(false, true);
  TXReportController* c = Controller();
  ASSERT_TRUE(c->ChangeContinuous(1).Succeeded());
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(c->GetPageCount(), -1);
  EXPECT_EQ(c->GetPageGrid()->GetRowCount(), 1);
  EXPECT_EQ(c->GetPageGrid()->GetColumnCount(), 1);
  const std::vector<Placed> pages = Pages(c);
  EXPECT_EQ(pages.back().page * H + pages.back().y, 400 + 2 * 1500 + 300 + 3 * 300);  // rows end to end
  SIZE extent;
  ASSERT_TRUE(c->GetExtent(&extent));
  EXPECT_EQ(extent.cy, 400 + 3 * 1500);
}

TEST_F(ReportPages, DamagedLayoutsFailCleanly) {
  {
    BuildBody(false, false);
    line->m_nHeight = -300;  // a negative size
    TXReportController* c = Controller();
    EXPECT_TRUE(report.UpdateLayout(nullptr).Succeeded());  // the compute is fine
    EXPECT_GT(c->GetUpdateLevel(), 0);                      // the layout is still owed
  }
  {
    line->m_nHeight = 300;
    SetPage(2, 1);  // 3000 x 4900 twips on pages of 2 x 1: millions of pages
    TXReportController* c = Controller();
    EXPECT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    EXPECT_GT(c->GetUpdateLevel(), 0);
    EXPECT_LE(c->GetPageGrid()->GetRowCount() * int64_t{c->GetPageGrid()->GetColumnCount()}, 1000000);
  }
}

TEST_F(ReportPages, StructureDisplayShowsOneBandPerSection) {
  BuildBody(false, true);
  TXReportController* c = Controller();
  c->SetDisplayMode(2);
  ASSERT_TRUE(c->Refresh().Succeeded());
  TXOutlineNode* root = c->GetRootItemView()->GetRowOutline();
  ASSERT_EQ(root->GetChildren()->GetCount(), 1);
  TXOutlineNode* region = root->GetChildren()->GetAt(0);
  ASSERT_EQ(region->GetChildren()->GetCount(), 1);
  EXPECT_EQ(region->GetChildren()->GetAt(0)->GetChildren()->GetCount(), 0);
  EXPECT_EQ(root->GetTotalSize(), 400 + 300 + 300);
  EXPECT_EQ(c->GetPageCount(), 1);  // not broken into pages
}

TEST_F(ReportPages, AReportWithoutBandsShowsItsPageLess400) {
  TXReportFmt* root = report.GetFormatRoot();
  TXSectionFmt* head = root->GetRowHead();
  while (head->GetNext()) (void)head->RemoveNextWithZones();
  head->SetHeaderCaption(nullptr);
  root->GetColumnHead()->SetHeaderCaption(nullptr);
  TXReportController* c = Controller();
  c->SetDisplayMode(2);
  ASSERT_TRUE(c->Refresh().Succeeded());
  const TXReportPageFmt* page = root->GetPageFormat();
  EXPECT_EQ(c->GetRootItemView()->GetRowOutline()->GetTotalSize(), page->GetPageHeight() - 400);
  EXPECT_EQ(c->GetRootItemView()->GetColumnOutline()->GetTotalSize(), page->GetPageWidth() - 400);
  root->SetPageFormat(nullptr);
  c->RaiseUpdateLevel(5);
  ASSERT_TRUE(c->Refresh().Succeeded());
  EXPECT_EQ(c->GetRootItemView()->GetRowOutline()->GetTotalSize(), 16500);
  EXPECT_EQ(c->GetRootItemView()->GetColumnOutline()->GetTotalSize(), 11500);
}

// The orders listing (samples/orders.tsv: 1,000 orders; by region East 200,
// North 300, South 300, West 200) at the default A4 page, against the pages
// worked out from the band heights.
class OrdersPages : public TXSampleReportFixture {
 protected:
  OrdersPages() : TXSampleReportFixture(965000, "orders.tsv", "Month") {}  // a range no other test uses
};

TEST_F(OrdersPages, EveryOrderOnOnePageWithItsRegionHeadingEachContinuation) {
  TXArrayULong sections, details;
  sections.Add(vars[0]);
  for (int i = 1; i < 6; ++i) details.Add(vars[i]);
  ASSERT_TRUE(report.BuildListingReport(sections, details).Succeeded());
  TXReportFmt* root = report.GetFormatRoot();
  const int32_t body = root->GetPageFormat()->GetBodyHeight();
  TXSectionFmt* region = root->GetRowHead()->GetNext();
  // The title band ends at its cells' bottom: as the report's outermost
  // band it takes no bottom margin.
  TXReportZoneFmt* titleZone = root->GetZoneList()->Find(root->GetRowHead()->GetHeaderBand(),
                                                          root->GetColumnHead()->GetHeaderBand());
  ASSERT_NE(titleZone, nullptr);
  const int32_t title = titleZone->GetActiveAlternative()->GetContentHeight();
  const int32_t header = region->GetHeaderBand()->GetLineSize(0);
  const int32_t line = region->GetNext()->GetHeaderBand()->GetLineSize(0);
  // By hand: bands end to end; a band that would cross the page's bottom
  // starts the next page, below a copy of its region's header and 150
  // twips when the header stands on an earlier page.
  struct Page {
    int first = -1, last = -1;
  };
  std::vector<Page> pages(1);
  int64_t y = title, top = 0, row = 0;
  for (int count : {200, 300, 300, 200}) {
    if (y + header > top + body) top += body, y = top, pages.emplace_back();
    y += header;
    for (int i = 0; i < count; ++i, ++row) {
      if (y + line > top + body) top += body, y = top + header + 150, pages.emplace_back();
      if (pages.back().first < 0) pages.back().first = static_cast<int>(row);
      pages.back().last = static_cast<int>(row);
      y += line;
    }
  }
  std::string expected = "pages " + std::to_string(pages.size()) + "\n";
  for (size_t p = 0; p < pages.size(); ++p)
    expected += "page " + std::to_string(p + 1) + ": rows " + std::to_string(pages[p].first) + "-" +
                std::to_string(pages[p].last) + "\n";
  TXString text;
  ASSERT_TRUE(report.DescribePages(text).Succeeded());
  EXPECT_EQ(text.str(), expected) << "body " << body << " title " << title << " header " << header;
}

TEST_F(ReportPages, TheControllerAsksOnlyTheUpdatesItsChangesNeed) {
  BuildBody(false, false);
  TXReportController* c = nullptr;
  ASSERT_TRUE(report.CreateController(&c, 0, 1, 0).Succeeded());
  EXPECT_EQ(c->GetUpdateLevel(), 5);  // a new controller owes everything
  SIZE extent;
  EXPECT_FALSE(c->GetExtent(&extent));  // nothing laid out yet
  EXPECT_TRUE(c->Refresh().Succeeded());  // no view: nothing done
  EXPECT_EQ(c->GetRootItemView(), nullptr);
  EXPECT_FALSE(c->DetachView(&window));
  struct Case {
    const char* what;
    std::function<void()> change;
    int level;
  } cases[] = {
      {"same zoom", [&] { c->SetZoom(100); }, 0},
      {"zoom", [&] { c->SetZoom(150); }, 2},
      {"same display mode", [&] { c->SetDisplayMode(0); }, 0},
      {"display mode", [&] { c->SetDisplayMode(2); }, 5},
      {"display mode back", [&] { c->SetDisplayMode(0); }, 5},
      {"continuous", [&] { (void)c->SetContinuous(1); }, 3},
      {"same continuous", [&] { (void)c->SetContinuous(1); }, 0},
      {"paged again", [&] { (void)c->ChangeContinuous(0); }, 4},
  };
  for (const Case& k : cases) {
    c->ClearUpdateLevel();
    k.change();
    EXPECT_EQ(c->GetUpdateLevel(), k.level) << k.what;
  }
  ASSERT_TRUE(c->AttachView(&window).Succeeded());
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(c->GetUpdateLevel(), 0);
  ASSERT_TRUE(c->GetExtent(&extent));
  const int rows = c->GetPageGrid()->GetRowCount(), columns = c->GetPageGrid()->GetColumnCount();
  EXPECT_EQ(extent.cx, columns * W + 200 * (columns + 1));
  EXPECT_EQ(extent.cy, rows * H + 200 * (rows + 1));
  (void)c->SetContinuous(1);
  ASSERT_TRUE(c->Refresh().Succeeded());
  EXPECT_EQ(c->GetPageCount(), -1);
  ASSERT_TRUE(c->GetExtent(&extent));
  EXPECT_EQ(extent.cy, c->GetRootItemView()->GetHeight());
  TXReportController::TXReleaseOwned(c);
  EXPECT_EQ(c->GetRootItemView(), nullptr);
  EXPECT_TRUE(c->Refresh().Succeeded());  // rebuilt: no root view owes level 5
  EXPECT_NE(c->GetRootItemView(), nullptr);
}

// The pieces a nested free-form block of the title band leaves on the page
// grid: (top, height) of each, top to bottom.
std::vector<std::pair<int32_t, int32_t>> BlockPieces(TXReportController* c, const TXBlockFmt* block) {
  std::vector<std::pair<int32_t, int32_t>> out;
  c->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (zone->GetItem(i)->GetItemKind() == 3 && zone->GetItem(i)->GetModelObject() == block)
        out.emplace_back(zone->GetItem(i)->GetY(), zone->GetItem(i)->GetHeight());
  });
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ReportPages, BlocksAndTallItemsMeetThePageEdges) {
  BuildBody(false, false);
  Region()->SetCollapsedFlag(1);  // title 400 + three 300-twip headers
  TXReportFmt* root = report.GetFormatRoot();
  auto* nested = new TXFFTableBlockFmt();
  ASSERT_TRUE(nested->InitStructure(&report).Succeeded());
  TXCellFmt* inner = Cell(vars[0], 1000, 300);
  ASSERT_TRUE(nested->AddCellToZone(inner, nested->GetRowHead()->GetHeaderBand(),
                                    nested->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  nested->SetPosition({1000, 50});
  ASSERT_TRUE(root->AddCellToZone(nested, root->GetRowHead()->GetHeaderBand(),
                                  root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  struct Case {
    const char* what;
    int newPage;
    int32_t titleHeight;
    std::vector<std::pair<int32_t, int32_t>> pieces;
    int rows;
  } cases[] = {
      // In place: one piece where the block stands (its band and margins:
      // 150 + 300 + 150).
      {"in place", 0, 400, {{50, 600}}, 1},
      // A new page down: one twip below the next page's edge.
      {"new page", 1, 400, {{H + 1, 600}}, 2},
      // A title taller than a page is not split: the limit grows until it
      // fits, and the headers follow it.
      {"tall title", 0, 2500, {{50, 600}}, 2},
  };
  for (const Case& k : cases) {
    nested->m_optionWords[3] = static_cast<uint32_t>(k.newPage);  // option word 4: a new page down
    title->SetHeight(k.titleHeight);
    TXReportController* c = LaidOut();
    ASSERT_NE(c->GetRootItemView(), nullptr) << k.what;
    EXPECT_EQ(BlockPieces(c, nested), k.pieces) << k.what;
    EXPECT_EQ(c->GetPageGrid()->GetRowCount(), k.rows) << k.what;
    if (k.titleHeight > H) {
      const std::vector<Placed> pages = Pages(c);
      EXPECT_EQ(pages.front(), (Placed{0, "title", 0})) << k.what;
      EXPECT_EQ(pages[1].page * H + pages[1].y, k.titleHeight) << k.what;  // North's header below it
    }
  }
}

// A block nested in the body reads the structure the calculator computed
// (the copy its enclosing block's structure holds), so its layout walks data.
TEST_F(ReportPages, NestedBlocksWalkTheComputedData) {
  BuildBody(false, false);
  TXReportFmt* root = report.GetFormatRoot();
  auto* table = new TXWOBTableBlockFmt();
  ASSERT_TRUE(table->InitStructure(&report).Succeeded());
  ASSERT_TRUE(table->InsertColumn(-1, vars[0]).Succeeded());
  ASSERT_TRUE(table->InsertColumn(-1, vars[1]).Succeeded());
  TXAxisEntry byRegion(-1, -1, -1, vars[0]);
  ASSERT_TRUE(table->AddBreak(0, &byRegion).Succeeded());
  ASSERT_TRUE(root->AddCellToZone(table, root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  TXReportController* c = LaidOut();
  ASSERT_NE(c->GetRootItemView(), nullptr);
  TXBlockAxisCursor cursor;
  ASSERT_TRUE(cursor.Open(report.GetCalculator(), root).Succeeded());
  const TXAxisPosition at(0, 0);
  ASSERT_TRUE(cursor.Enter(table->GetCalcStruct(), &at).Succeeded());
  EXPECT_EQ(cursor.IsAtEnd(), 0);
  // The table's layout has lines for the computed groups, not only its head.
  const TXBlockLayout* layout = nullptr;
  c->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (zone->GetItem(i)->GetModelObject() == table && zone->GetItem(i)->GetItemKind() == 2)
        layout = dynamic_cast<const TXBlockLayout*>(zone->GetItem(i));
  });
  ASSERT_NE(layout, nullptr);
  EXPECT_GT(layout->GetRowCount(), 2);  // more than the head section alone
  int32_t last = 0;
  for (int e = 0; e < layout->GetRowCount(); ++e) last = std::max(last, layout->GetEntry(1, e)->dataPosition);
  EXPECT_EQ(last, 5);  // its lines reach the sixth region and country
}

// Empty bands: a row band without items takes 450 twips unless it closes
// the report (the last band of the last branch of the outline).
TEST_F(ReportPages, EmptyRowBandsTake450UnlessTheyCloseTheReport) {
  BuildBody(false, false);
  ASSERT_NE(Region()->CreateFooterCaption(), nullptr);  // empty footers after each region
  TXReportController* c = Controller();
  ASSERT_TRUE(c->ChangeContinuous(1).Succeeded());
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  TXOutlineNode* root = c->GetRootItemView()->GetRowOutline();
  ASSERT_EQ(root->GetChildren()->GetCount(), 3);
  std::vector<int32_t> footers;
  for (int i = 0; i < 3; ++i) footers.push_back(root->GetChildren()->GetAt(i)->GetTrailingPart()->GetFirstValue());
  EXPECT_EQ(footers, (std::vector<int32_t>{450, 450, 0}));  // West's closes the report
  EXPECT_EQ(root->GetTotalSize(), 400 + 3 * 1500 + 2 * 450);
}

// A view in a page caption places itself: one piece at its placement point
// (which becomes its own position) on a continuous grid, else a piece per
// page it crosses, each with the runs before it as content offset.
TEST_F(ReportPages, CaptionViewsPlaceThemselvesOnThePages) {
  UsePage(W, H);
  auto block = std::make_unique<TXFFTableBlockFmt>();
  ASSERT_TRUE(block->InitStructure(&report).Succeeded());
  block->SetPosition({3500, 1800});  // 500 before the right edge, 200 before the bottom
  TXElementView* made = nullptr;
  ASSERT_TRUE(TXCreateBlockView(block.get(), nullptr, &made).Succeeded());
  std::unique_ptr<TXElementView> view(made);
  view->SetWidth(1000);
  view->SetHeight(300);
  TXPagePos rowBand, columnBand;
  TXReportPage zone;
  ASSERT_TRUE(zone.Init(&rowBand, &columnBand).Succeeded());
  TXPageGrid grid;
  grid.SetPageFormat(report.GetFormatRoot()->GetPageFormat());
  grid.SetContinuous(1);
  ASSERT_TRUE(view->PlaceOnPages(&grid, &zone, POINT{0, 0}).Succeeded());
  ASSERT_EQ(zone.GetItemCount(), 1);
  EXPECT_EQ(zone.GetItem(0)->GetRect(), (RECT{3500, 1800, 4500, 2100}));
  EXPECT_EQ(view->GetX(), 3500);
  zone.DropReleasedItems();
  grid.SetContinuous(0);
  ASSERT_TRUE(view->PlaceOnPages(&grid, &zone, POINT{0, 0}).Succeeded());
  std::vector<std::pair<RECT, POINT>> pieces;
  for (int i = 0; i < zone.GetItemCount(); ++i) {
    auto* piece = static_cast<TXSubView*>(zone.GetItem(i));
    pieces.emplace_back(piece->GetRect(), piece->GetOffset());
  }
  // Runs across: 500 and 500; down: 200 and 100.
  const std::vector<std::pair<RECT, POINT>> expected = {
      {{3500, 1800, 4000, 2000}, {0, 0}},
      {{3500, 2000, 4000, 2100}, {0, 200}},
      {{4000, 1800, 4500, 2000}, {500, 0}},
      {{4000, 2000, 4500, 2100}, {500, 200}},
  };
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetColumnCount(), 2);
}

}  // namespace
