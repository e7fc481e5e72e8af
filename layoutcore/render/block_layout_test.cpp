// Block layouts over a scripted walk: a table block whose row chain is the
// whole block, a Region break and the detail rows.
#include "layoutcore/render/block_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_axis_cursor.h"
#include "layoutcore/render/block_fixture_testing.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "tx/page_setup_record.h"
#include "utilkit/dword_array.h"
#include "utilkit/dword_list.h"

namespace {

using ScriptedCursor = TXScriptedAxisCursor;

constexpr uint8_t H = TXHeaderPathEntry::kHeader;
constexpr uint8_t S = TXHeaderPathEntry::kShown;
constexpr uint8_t D1 = 1 << TXHeaderPathEntry::kDepthShift;
constexpr uint8_t D2 = 2 << TXHeaderPathEntry::kDepthShift;

class BlockLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block = std::make_unique<TXReportBlockFmt>(TXBlockFmt::kTable);
    ASSERT_TRUE(block->InitChains(nullptr).Succeeded());
    SetBand(block->GetRowHead()->GetHeaderBand(), 100);
    SetBand(block->GetRowHead()->GetFooterBand(), 50);
    SetBand(block->GetColumnHead()->GetHeaderBand(), 1600);
  }
  // Appends a row section with the bands asked for, sized as given.
  TXSectionFmt* AddRowSection(int32_t header, int32_t footer, bool withHeader = true) {
    auto* s = new TXSectionFmt();
    EXPECT_TRUE(s->Init(block.get(), 1, block->GetZoneList(), withHeader ? 1 : 0, 1).Succeeded());
    TXSectionFmt* last = block->GetRowHead();
    while (last->GetNext()) last = last->GetNext();
    EXPECT_TRUE(last->InsertAfter(s).Succeeded());
    if (withHeader) SetBand(s->GetHeaderBand(), header);
    SetBand(s->GetFooterBand(), footer);
    return s;
  }
  // The layout measures a band by its cells: a row band gets one cell as
  // tall as the size (none for 0), 1600 wide.
  void SetBand(TXSectionCapFmt* band, int32_t size) {
    band->SetLineSize(0, size);
    if (!band->IsRowBand()) return;
    TXReportZoneFmt* zone = block->GetZoneList()->Find(band, block->GetColumnHead()->GetHeaderBand());
    ASSERT_NE(zone, nullptr);
    zone->RemoveAllLines(0, 0);
    if (size <= 0) return;
    ASSERT_TRUE(zone->AddLine(0, 0, -1).Succeeded());
    auto* cell = new TXSectionCapItemFmt();
    cell->SetWidth(1600);
    cell->SetHeight(size);
    ASSERT_TRUE(zone->PutCell(0, 0, cell, -1, 0).Succeeded());
  }
  // Sizes and builds the layout over the walk (a fresh one for each pass).
  SIZE Lay(TXBlockLayout& layout, const std::vector<std::vector<int>>* rows) {
    EXPECT_TRUE(layout.Init(block.get(), nullptr).Succeeded());
    SIZE size{};
    std::unique_ptr<ScriptedCursor> measure, fill;
    if (rows) measure = std::make_unique<ScriptedCursor>(*rows);
    if (rows) fill = std::make_unique<ScriptedCursor>(*rows);
    EXPECT_TRUE(layout.ComputeSize(&size, measure.get()).Succeeded());
    layout.SetWidth(size.cx);
    layout.SetHeight(size.cy);
    EXPECT_TRUE(layout.BuildTables(fill.get()).Succeeded());
    return size;
  }
  // Region A has two rows, region B three.
  const std::vector<std::vector<int>> regions{{1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}};
  std::unique_ptr<TXReportBlockFmt> block;
};

TEST_F(BlockLayoutTest, EntriesOfAChainWalkedOverItsData) {
  AddRowSection(200, 80);  // the Region break
  AddRowSection(30, 0);    // the detail rows
  TXWOBTableLayout layout;
  const SIZE size = Lay(layout, &regions);
  EXPECT_EQ(size, (SIZE{1600, 860}));
  EXPECT_EQ(layout.GetRowCount(), 11);
  const std::vector<TXHeaderPathEntry> expected = {
      {0, 0, H | S, 0},          // block header
      {100, 0, H | S | D1, 0},   // region A header
      {300, 0, H | S | D2, 1},   // its first row
      {330, 1, H | S | D2, 2},   // its last row
      {360, 1, S | D1, 0},       // region A footer
      {440, 2, H | S | D1, 0},   // region B header
      {640, 2, H | S | D2, 1},
      {670, 3, H | S | D2, 4},   // between first and last
      {700, 4, H | S | D2, 2},
      {730, 4, S | D1, 0},       // region B footer
      {810, 4, S, 0},            // block footer
  };
  EXPECT_EQ(layout.GetRowEntries(), expected);
  EXPECT_EQ(layout.GetColumnEntries(), (std::vector<TXHeaderPathEntry>{{0, 0, H | S, 0}}));

  // A region of one row marks it as the only instance.
  TXWOBTableLayout single;
  const std::vector<std::vector<int>> one{{1, 1}, {2, 2}};
  Lay(single, &one);
  const auto rows = single.GetRowEntries();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[2].GetMark(), TXHeaderPathEntry::kOnly);
  EXPECT_EQ(rows[5].GetMark(), TXHeaderPathEntry::kOnly);
}

TEST_F(BlockLayoutTest, WithoutDataOnlyTheHeadSectionsStand) {
  AddRowSection(200, 80);
  TXWOBMatrixLayout layout;
  const std::vector<std::vector<int>> none;
  const SIZE size = Lay(layout, &none);
  EXPECT_EQ(size, (SIZE{1600, 150}));
  EXPECT_EQ(layout.GetRowCount(), 2);
  EXPECT_EQ(layout.GetColumnCount(), 2);
  EXPECT_EQ(layout.GetRowEntries(), (std::vector<TXHeaderPathEntry>{{0, 0, H | S, 0}, {100, 0, S, 0}}));

  // Without a walk every section stands once (the innermost without a footer).
  TXWOBMatrixLayout plain;
  EXPECT_EQ(Lay(plain, nullptr), (SIZE{1600, 350}));
  EXPECT_EQ(plain.GetRowCount(), 3);
}

TEST_F(BlockLayoutTest, PlaceholdersAndResizing) {
  TXWOBTableLayout table;
  TXWOBMatrixLayout matrix;
  ASSERT_TRUE(table.Init(block.get(), nullptr).Succeeded());
  ASSERT_TRUE(matrix.Init(block.get(), nullptr).Succeeded());
  EXPECT_TRUE(table.CanResize(5));
  EXPECT_FALSE(table.CanResize(4));
  EXPECT_FALSE(matrix.CanResize(5));
  table.SetPlaceholder(true);
  EXPECT_FALSE(table.CanResize(5));
  SIZE size{};
  ASSERT_TRUE(table.ComputeSize(&size, nullptr).Succeeded());
  EXPECT_EQ(size, (SIZE{640, 640}));
  ASSERT_TRUE(table.BuildTables(nullptr).Succeeded());
  EXPECT_TRUE(table.IsLaidOut());
  EXPECT_FALSE(table.HasTables());
}

// The resize handles of a cell's margins: the line and column selectors
// of the grid's first column and line, then the edges.
TEST_F(BlockLayoutTest, ResizeHandlesOfACellsMargins) {
  TXReportZoneFmt* zone = block->GetZoneList()->Find(block->GetRowHead()->GetHeaderBand(),
                                                     block->GetColumnHead()->GetHeaderBand());
  TXSectionCapItemFmt* first = zone->GetCell(0, 0, 0, 0);
  auto* second = new TXSectionCapItemFmt();
  second->SetWidth(1600);
  second->SetHeight(100);
  ASSERT_TRUE(zone->PutCell(0, 0, second, -1, 0).Succeeded());
  TXWOBTableLayout layout;
  ASSERT_TRUE(layout.Init(block.get(), nullptr).Succeeded());
  struct Case {
    TXSectionCapItemFmt* cell;
    int left;  // of the cell on the page (100 high from y 0)
    POINT point;
    int code, leadingX, leadingY;
  } cases[] = {
      {first, 0, {1, 50}, 13, 1, 0},      // the line selector
      {first, 0, {800, 1}, 12, 0, 1},     // the column selector
      {first, 0, {1598, 50}, 11, 0, 0},   // right edge
      {first, 0, {800, 98}, 10, 0, 0},    // bottom edge
      {first, 0, {800, 50}, 0, 0, 0},     // inside
      {first, 0, {-4, 50}, 0, 0, 0},      // beyond the three units
      {second, 1600, {1602, 50}, 11, 1, 0},  // not first in its line: the left edge
      {second, 1600, {2400, -2}, 12, 0, 1},  // still in the first line
  };
  for (const Case& c : cases) {
    TXCellPosition hit;
    hit.SetDepth(1);
    hit.GetLevel0().m_pModel = c.cell;
    hit.GetLevel0().m_hitRect = RECT{c.left, 0, c.left + 1600, 100};
    int leadingX = -1, leadingY = -1, type = -1;
    EXPECT_EQ(layout.HitTestResizeHandle(nullptr, hit, c.point, &leadingX, &leadingY), c.code)
        << c.point.x << "," << c.point.y;
    EXPECT_EQ(leadingX, c.leadingX);
    EXPECT_EQ(leadingY, c.leadingY);
    EXPECT_EQ(layout.ProbeResizeHandle(c.point, hit, &type), c.code != 0 ? 1 : 0);
    EXPECT_EQ(type, c.code);
  }
  // A free-form block has no selectors: its first cell's left edge is an edge.
  TXReportBlockFmt freeForm(TXBlockFmt::kFreeForm);
  ASSERT_TRUE(freeForm.InitChains(nullptr).Succeeded());
  TXWOBTableLayout plain;
  ASSERT_TRUE(plain.Init(&freeForm, nullptr).Succeeded());
  TXCellPosition hit;
  hit.SetDepth(1);
  hit.GetLevel0().m_pModel = first;
  hit.GetLevel0().m_hitRect = RECT{0, 0, 1600, 100};
  EXPECT_EQ(plain.HitTestResizeHandle(nullptr, hit, POINT{1, 50}, nullptr, nullptr), 11);
}

// A table in a page caption is cut between its rows: its pieces end at
// entry edges (440 and 420 on pages 500 high), not at the page edge.
TEST_F(BlockLayoutTest, InACaptionATableIsCutBetweenItsRows) {
  AddRowSection(200, 80);
  AddRowSection(30, 0);
  TXWOBTableLayout layout;
  ASSERT_EQ(Lay(layout, &regions), (SIZE{1600, 860}));
  TXReportPageFmt page;
  TXPageSetupRecord setup;
  setup.m_nPaperWidth = 4000;
  setup.m_nPaperHeight = 500;
  setup.m_nMarginTop = setup.m_nMarginBottom = setup.m_nMarginLeft = setup.m_nMarginRight = 0;
  page.SetPageSetup(setup);
  ASSERT_EQ(page.GetBodyHeight(), 500);
  TXPageGrid grid;
  grid.SetPageFormat(&page);
  grid.SetContinuous(0);
  TXPagePos rowBand, columnBand;
  TXReportPage zone;
  ASSERT_TRUE(zone.Init(&rowBand, &columnBand).Succeeded());
  ASSERT_TRUE(layout.PlaceOnPages(&grid, &zone, POINT{0, 0}).Succeeded());
  std::vector<std::pair<int32_t, int32_t>> pieces;  // (top, height)
  for (int i = 0; i < zone.GetItemCount(); ++i) {
    auto* piece = static_cast<TXSubView*>(zone.GetItem(i));
    pieces.emplace_back(piece->GetRect().top, piece->GetHeight());
  }
  EXPECT_EQ(pieces, (std::vector<std::pair<int32_t, int32_t>>{{0, 440}, {500, 420}}));
}

TEST_F(BlockLayoutTest, LookupsAndClamps) {
  AddRowSection(200, 80, /*withHeader=*/false);  // a region without a header band
  AddRowSection(30, 0);
  TXWOBTableLayout layout;
  Lay(layout, &regions);
  // Rows: 0 header, 1 region A header (not shown, at 100), 2 row at 100,
  // 3 row at 130, 4 footer at 160, 5 region B header at 240, ...
  const int count = layout.GetRowCount();
  const int32_t height = layout.GetHeight();
  struct Case {
    int count;
    int32_t y;
    int shownOnly;
    int index;
  } cases[] = {
      {count, -1, 0, -1}, {count, 0, 0, 0},          {count, 99, 0, 0},
      {count, 100, 0, 2}, {count, 129, 0, 2},        {count, height, 0, count - 1},
      {count, height + 1, 0, -2}, {2, 150, 0, 1}, {2, 150, 1, 0}, {0, 150, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout.GetIndexAtPosition(1, c.count, c.y, c.shownOnly), c.index) << c.count << "/" << c.y;
  }

  struct Range {
    int32_t a, b;
    int answer, first, last;
  } ranges[] = {
      {-50, -10, 0, -1, -1},                       // above the block
      {height + 5, height + 9, 0, -2, -2},         // below it
      {130, height + 500, 1, 3, count - 1},        // straddling the bottom
      {-20, 99, 1, 0, 0},                          // straddling the top
      {-20, height + 20, 1, 0, count - 1},
  };
  for (const Range& r : ranges) {
    int first = 99, last = 99;
    EXPECT_EQ(layout.ClampRowRange(r.a, r.b, &first, &last, 0), r.answer) << r.a << "," << r.b;
    EXPECT_EQ(first, r.first) << r.a << "," << r.b;
    EXPECT_EQ(last, r.last) << r.a << "," << r.b;
  }

  // Zones at crossings; a depth beyond the chain has none.
  const auto rows = layout.GetRowEntries();
  const auto columns = layout.GetColumnEntries();
  TXSectionFmt* detail = block->GetRowHead()->GetNext()->GetNext();
  EXPECT_EQ(TXBlockLayout::FindZoneFormat(block.get(), rows[2], columns[0]),
            block->GetZoneList()->Find(detail->GetHeaderBand(), block->GetColumnHead()->GetHeaderBand()));
  EXPECT_NE(TXBlockLayout::FindZoneFormat(block.get(), rows[4], columns[0]), nullptr);
  TXHeaderPathEntry deep{0, 0, static_cast<uint8_t>(H | (5 << TXHeaderPathEntry::kDepthShift)), 0};
  EXPECT_EQ(TXBlockLayout::FindZoneFormat(block.get(), deep, columns[0]), nullptr);

  // Once reset, the lookups find no table.
  ASSERT_TRUE(layout.ResetTables().Succeeded());
  EXPECT_FALSE(layout.IsLaidOut());
  EXPECT_EQ(layout.GetIndexAtPosition(1, count, 100, 0), -1);
  int first = 0, last = 0;
  EXPECT_EQ(layout.ClampRowRange(10, 20, &first, &last, 0), 0);
}

TEST_F(BlockLayoutTest, PageRunsAddUpToTheExtent) {
  struct Case {
    int32_t header, inner, footer, page;
    std::vector<uint32_t> runs;
    int32_t used;
  } cases[] = {
      {300, 1200, 200, 500, {300, 500, 500, 400}, 400},
      {300, 300, 500, 700, {600, 500}, 500},
      {300, 1000, 0, 500, {300, 500, 500}, 500},
      {0, 0, 0, 500, {}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    SetBand(block->GetRowHead()->GetHeaderBand(), c.header);
    SetBand(block->GetRowHead()->GetFooterBand(), c.footer);
    AddRowSection(c.inner, 0);
    TXWOBTableLayout layout;
    Lay(layout, nullptr);
    TXDWordList runs;
    int32_t used = 0;
    ASSERT_TRUE(layout.SplitIntoPages(0, used, c.page, runs).Succeeded());
    EXPECT_EQ(std::vector<uint32_t>(runs.begin(), runs.end()), c.runs) << c.inner;
    EXPECT_EQ(used, c.used) << c.inner;
  }
}

TEST_F(BlockLayoutTest, BreakVariablesRepeatedAtAnEntry) {
  TXVariableDictionnary::ResetForTests();
  TXVariableDictionnary dict;
  const TXVariable region = dict.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
  TXBreakDescrList breaks;  // the default break 0, then Region's
  for (TXVariable v : {region}) {
    auto* brk = new TXBreakDescriptor;
    ASSERT_TRUE(brk->Init().Succeeded());
    auto* entry = new TXBreakVarDescr;
    ASSERT_TRUE(entry->Init(&dict, v).Succeeded());
    brk->GetEntries().Add(entry);
    ASSERT_TRUE(breaks.Add(breaks.GetSize(), brk).Succeeded());
  }
  AddRowSection(200, 80);
  AddRowSection(30, 0);
  TXWOBTableLayout layout;
  Lay(layout, &regions);
  struct Case {
    int row;
    std::vector<uint32_t> variables;
  } cases[] = {
      {2, {}},                  // a region's first row: its levels open here
      {3, {region}},            // a later row repeats the levels below its depth
      {0, {}},                  // no instance mark
      {99, {}},
  };
  for (const Case& c : cases) {
    TXDWordArray found;
    layout.CollectBreakLevelVariables(c.row, 0, &breaks, nullptr, found);
    std::vector<uint32_t> got;
    for (int i = 0; i < found.GetSize(); ++i) got.push_back(found[i]);
    EXPECT_EQ(got, c.variables) << c.row;
  }
  // The block's own lists: its default break carries no variable.
  TXDWordArray own;
  layout.CollectBreakLevelVariables(3, 0, own);
  EXPECT_EQ(own.GetSize(), 0);
  // Region's break in the block's own list: a later row's break context
  // holds Region, a first row's none.
  ASSERT_TRUE(block->GetBreakList(0)->Add(1, breaks.GetAt(1)->Clone()).Succeeded());
  TXCalcContext later, first;
  layout.ApplyBreakContext(3, 0, later);
  layout.ApplyBreakContext(2, 0, first);
  EXPECT_EQ(later.GetDimensions(), TXVariableList{region});
  EXPECT_TRUE(first.IsEmpty());
  ASSERT_TRUE(block->GetBreakList(0)->RemoveAt(1).Succeeded());  // its use goes before the dictionary
  // A break without bit 3 is not repeated.
  breaks.GetAt(1)->m_nFlags &= ~TXBreakDescriptor::kInitBit;
  TXDWordArray found;
  layout.CollectBreakLevelVariables(3, 0, &breaks, nullptr, found);
  EXPECT_EQ(found.GetSize(), 0);
}

}  // namespace
