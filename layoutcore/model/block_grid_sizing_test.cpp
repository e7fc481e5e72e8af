// Cell sizing in report blocks: minimum sizes, aligned right edges in
// crosstabs, moved edges, whole lines, bands found by part and line, and
// the extents of the cells as placed, blank and free lines and columns,
// lines inserted and removed across bands.
#include <gtest/gtest.h>

#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"

namespace {

// A block of the kind with its head zone holding `lines` lines.
struct Grid {
  // InitChains already provides the first line, so the loop adds the remaining ones. The checks
  // are EXPECT because gtest's fatal assertions return from the function and cannot be used in a
  // constructor.
  explicit Grid(int kind, int lines = 1) : block(std::make_unique<TXReportBlockFmt>(kind)) {
    EXPECT_TRUE(block->InitChains(nullptr).Succeeded());
    for (int l = 1; l < lines; ++l) EXPECT_TRUE(Alt()->AddLine(-1).Succeeded());
  }
  // Looked up afresh on each call, through the header bands of both heads. Tests can use it as
  // long as those two bands and their zone exist.
  TXReportZoneAltFmt* Alt() const {
    return block->GetZoneList()
        ->Find(block->GetRowHead()->GetHeaderBand(), block->GetColumnHead()->GetHeaderBand())
        ->GetActiveAlternative();
  }
  // Appends a plain item, not a TXCellFmt, so code that casts to TXCellFmt passes over it or
  // treats it as having no style. The zone owns the item after PutCell; the returned pointer is
  // for looking at it and must not be deleted.
  TXSectionCapItemFmt* Put(int line, int32_t x, int32_t w, int32_t h = 300, int32_t y = 0) {
    auto* c = new TXSectionCapItemFmt();
    c->m_nKind = TXSectionCapItemFmt::kCellItem;
    c->m_position = {x, y};
    c->m_nWidth = w;
    c->m_nHeight = h;
    EXPECT_TRUE(Alt()->PutCell(c, -1, line).Succeeded());
    return c;
  }
  std::unique_ptr<TXReportBlockFmt> block;
};

TEST(BlockSizing, WidthsHaveAMinimumAndRaiseTheChangeLevel) {
  struct Case {
    int kind;
    int32_t width, delta, expected;
  } cases[] = {
      {TXBlockFmt::kTable, 400, -300, 150},   {TXBlockFmt::kTable, 400, -250, 150},
      {TXBlockFmt::kTable, 400, -249, 151},   {TXBlockFmt::kCrosstab, 400, 100, 500},
      {TXBlockFmt::kFreeForm, 400, -390, 150}, {TXBlockFmt::kFreeForm, 400, 50, 450},
  };
  // The table rows sit around the minimum: 400 - 250 is exactly 150, 400 - 249 stays at 151, and
  // 400 - 300 is raised to 150. The crosstab goes through the aligned edges, while the free form
  // sets the width without a new layout.
  for (const Case& c : cases) {
    Grid g(c.kind);
    TXSectionCapItemFmt* cell = g.Put(0, 0, c.width);
    EXPECT_EQ(g.block->ResizeCell(nullptr, cell, c.delta, 1), 1);
    EXPECT_EQ(cell->m_nWidth, c.expected) << c.kind << "/" << c.delta;
    EXPECT_GE(g.block->GetChangeLevel(), 4);
  }
  Grid g(TXBlockFmt::kTable);
  // A null cell returns before the change level is raised, so a fresh block still reports 0.
  EXPECT_EQ(g.block->ResizeCell(nullptr, nullptr, 10, 1), 0);
  EXPECT_EQ(g.block->GetChangeLevel(), 0);
}

TEST(BlockSizing, CrosstabRightEdgesWithinNineteenUnitsMoveTogether) {
  struct Case {
    int32_t otherWidth, expected;
  } cases[] = {{1019, 1200}, {981, 1200}, {1000, 1200}, {1020, 1020}, {980, 980}};
  for (const Case& c : cases) {
    // Two lines let both cells start at x 0, so their right edges differ by their widths alone.
    // Against the old edge of 1000, widths 1019 and 981 are 19 units off and snap to exactly 1200;
    // 1020 and 980 are 20 off and keep their width.
    Grid g(TXBlockFmt::kCrosstab, 2);
    TXSectionCapItemFmt* resized = g.Put(0, 0, 1000);
    TXSectionCapItemFmt* other = g.Put(1, 0, c.otherWidth);
    ASSERT_EQ(g.block->ResizeCell(nullptr, resized, 200, 1), 1);
    EXPECT_EQ(resized->m_nWidth, 1200);
    EXPECT_EQ(other->m_nWidth, c.expected) << c.otherWidth;
  }
}

TEST(BlockSizing, MovedEdgesKeepTheOppositeEdge) {
  Grid g(TXBlockFmt::kFreeForm);
  TXSectionCapItemFmt* cell = g.Put(0, 500, 800, 400);
  // The left edge moves from 500 to 600 and the width drops from 800 to 700, so the right edge
  // remains at 1300.
  ASSERT_EQ(g.block->MoveCellEdge(nullptr, cell, 100, 1), 1);
  EXPECT_EQ(cell->m_position.x, 600);
  EXPECT_EQ(cell->m_nWidth, 700);
  cell->m_position.y = 200;
  // A negative delta moves the top edge up: y goes from 200 to 150 and the height from 400 to 450,
  // with the bottom still at 600.
  ASSERT_EQ(g.block->MoveCellEdge(nullptr, cell, -50, 0), 1);
  EXPECT_EQ(cell->m_position.y, 150);
  EXPECT_EQ(cell->m_nHeight, 450);
}

TEST(BlockSizing, TableHeightsTakeTheWholeLine) {
  Grid g(TXBlockFmt::kTable, 2);
  TXSectionCapItemFmt* a = g.Put(0, 0, 500);
  TXSectionCapItemFmt* b = g.Put(0, 500, 700);
  // Put leaves y at 0, so the 500 expected below can come only from the new layout, which adds the
  // raised height of the first line, 300 + 200.
  TXSectionCapItemFmt* below = g.Put(1, 0, 500);
  ASSERT_EQ(g.block->ResizeCell(nullptr, b, 200, 0), 1);
  EXPECT_EQ(a->m_nHeight, 500);
  EXPECT_EQ(b->m_nHeight, 500);
  EXPECT_EQ(below->m_nHeight, 300);
  EXPECT_EQ(below->m_position.y, 500) << "the lines below move down";
  EXPECT_EQ(b->m_position.x, 500);
}

TEST(BlockSizing, BandsByPartAndByBlockLine) {
  Grid g(TXBlockFmt::kTable, 2);
  TXSectionFmt* head = g.block->GetRowHead();
  auto* inner = new TXSectionFmt();
  // Asks for both bands, header and footer, unlike InsertSectionAfter, which creates a section
  // without a footer.
  ASSERT_TRUE(inner->Init(g.block.get(), 1, g.block->GetZoneList(), 1, 1).Succeeded());
  ASSERT_TRUE(head->InsertAfter(inner).Succeeded());
  struct Case {
    int part, depth;
    TXSectionCapFmt* band;
  } cases[] = {
      {1, 0, head->GetHeaderBand()}, {3, 0, head->GetFooterBand()}, {1, 1, inner->GetHeaderBand()},
      {2, 0, inner->GetHeaderBand()}, {1, 2, nullptr},              {4, 0, nullptr},
  };
  // With two sections in the chain, depth 2 is past the end and part 4 is no known part, so both
  // give null. Part 2 at depth 0 still finds the inner header, as it ignores the depth.
  for (const Case& c : cases) EXPECT_EQ(TXReportBlockFmt::GetBand(head, c.part, c.depth), c.band) << c.part << c.depth;

  // Head header: 2 lines; the inner header's and the footers' zones: 1 each.
  struct Line {
    int blockLine;
    TXSectionCapFmt* band;
    int line;
  } lines[] = {{0, head->GetHeaderBand(), 0}, {1, head->GetHeaderBand(), 1}, {2, inner->GetHeaderBand(), 0}};
  for (const Line& l : lines) {
    TXSectionCapFmt* band = nullptr;
    int line = -1;
    ASSERT_TRUE(g.block->GetBandOfRowLine(l.blockLine, band, line).Succeeded()) << l.blockLine;
    EXPECT_EQ(band, l.band) << l.blockLine;
    EXPECT_EQ(line, l.line) << l.blockLine;
  }
  TXSectionCapFmt* band = nullptr;
  int line = 0;
  // A negative line is refused at once, while 1000 fails after the lines of all the bands have
  // been subtracted.
  EXPECT_FALSE(g.block->GetBandOfRowLine(-1, band, line).Succeeded());
  EXPECT_FALSE(g.block->GetBandOfRowLine(1000, band, line).Succeeded());

  // Placed on the second line while the first stays empty, so that one lookup finds a cell and the
  // other finds a valid line without one.
  TXSectionCapItemFmt* second = g.Put(1, 0, 400);
  TXSectionCapItemFmt* cell = nullptr;
  ASSERT_TRUE(g.block->GetCellOfRowLine(1, cell).Succeeded());
  EXPECT_EQ(cell, second);
  EXPECT_FALSE(g.block->GetCellOfRowLine(0, cell).Succeeded()) << "line 0 has no cell";
}

TEST(BlockSizing, ContentExtentsPerBandAndLevel) {
  struct Case {
    int kind;
    int32_t right, capsTotal;
  } cases[] = {{TXBlockFmt::kTable, 1500, 1500}, {TXBlockFmt::kCrosstab, 1200, 1200}};
  for (const Case& c : cases) {
    Grid g(c.kind, 2);
    g.Put(0, 0, 500);
    g.Put(0, 500, 700);
    // The position is given by hand, as nothing here runs the layout. The first line ends at 500 +
    // 700 = 1200 and this one at 1500, which are the two right edges expected by kind; the bottom
    // is 300 + 200 = 500.
    g.Put(1, 0, 1500, 200, 300);
    TXSectionFmt* row = g.block->GetRowHead();
    TXSectionFmt* column = g.block->GetColumnHead();
    EXPECT_EQ(g.block->GetBandBottom(row->GetHeaderBand(), column->GetHeaderBand()), 500);
    EXPECT_EQ(g.block->GetBandRight(column->GetHeaderBand(), row->GetHeaderBand()), c.right) << c.kind;
    EXPECT_EQ(g.block->GetBandBottom(nullptr, column->GetHeaderBand()), 0);

    std::vector<int32_t> headers, footers;
    g.block->GetRowBandBottoms(headers, footers);
    // The lists end with -1 after the bands' values, so the single column section gives its right
    // edge and then -1.
    EXPECT_EQ(headers.back(), -1);
    EXPECT_EQ(headers.size(), footers.size());
    EXPECT_EQ(headers.front(), 500);
    g.block->GetColumnBandRights(headers, footers);
    EXPECT_EQ(headers, (std::vector<int32_t>{c.right, -1})) << c.kind;
    EXPECT_EQ(footers.back(), -1);
    EXPECT_EQ(g.block->GetColumnCapsTotal(), c.capsTotal) << c.kind;
    EXPECT_EQ(g.block->GetTotalBreakHeight(), 500);
  }
}

TEST(BlockSizing, BlankAndFreeLinesAndColumns) {
  enum Content { kEmptyCell, kText, kGeneratedText };
  struct Case {
    Content content;
    int border;  // style of the left border, -1 none
    bool blank, free;
  } cases[] = {
      {kEmptyCell, -1, true, true}, {kEmptyCell, TXBorder::kStyleNoLine, true, true},
      {kEmptyCell, 6, false, true}, {kText, -1, false, false},
      {kGeneratedText, -1, false, true},
  };
  // Blank means neither content nor a drawn border, and a border with the no-line style counts as
  // none. Free looks at the content alone: an empty cell with a drawn border is free but not
  // blank, and so is generated text, while ordinary text is neither.
  for (const Case& c : cases) {
    Grid g(TXBlockFmt::kTable, 2);
    auto* cell = new TXCellFmt();
    ASSERT_TRUE(cell->Init(nullptr).Succeeded());
    if (c.content == kEmptyCell) {
      cell->GetValueCreator()->SetType(TXValueCreator::kEmpty);
    } else {
      cell->GetValueCreator()->SetType(TXValueCreator::kConstantText);
      cell->GetValueCreator()->SetText("Total");
    }
    if (c.content == kGeneratedText) cell->m_nFlags |= TXCellFmt::kFlagGenerated;
    if (c.border >= 0) {
      auto* style = new TXCellStyle();
      style->GetBorderGroup()->CreateIfMissingBorder(kTXBorderLeft, 0)->SetStyle(c.border);
      cell->SetCellStyle(style);
    }
    ASSERT_TRUE(g.Alt()->PutCell(cell, -1, 1).Succeeded());
    EXPECT_EQ(TXReportBlockFmt::IsBlankCell(cell), c.blank) << c.content << "/" << c.border;
    EXPECT_EQ(TXReportBlockFmt::IsFreeCell(cell), c.free) << c.content << "/" << c.border;
    const TXSectionCapFmt* rowBand = g.block->GetRowHead()->GetHeaderBand();
    const TXSectionCapFmt* columnBand = g.block->GetColumnHead()->GetHeaderBand();
    EXPECT_EQ(g.block->IsRowLineBlank(rowBand, 1), c.blank);
    EXPECT_EQ(g.block->IsRowLineFree(rowBand, 1), c.free);
    EXPECT_EQ(g.block->IsColumnBlank(columnBand, 0), c.blank);
    EXPECT_EQ(g.block->IsColumnFree(columnBand, 0), c.free);
    EXPECT_TRUE(g.block->IsRowLineBlank(rowBand, 0)) << "an empty line";
    EXPECT_TRUE(g.block->IsColumnFree(columnBand, 3)) << "no line reaches the index";
    EXPECT_FALSE(g.block->IsRowLineBlank(nullptr, 0));
  }
  // A null cell counts as free but not as blank, so the two tests cannot stand in for each other.
  EXPECT_TRUE(TXReportBlockFmt::IsFreeCell(nullptr));
  EXPECT_FALSE(TXReportBlockFmt::IsBlankCell(nullptr));
}

TEST(BlockSizing, LinesInsertedAndRemovedAcrossBands) {
  Grid g(TXBlockFmt::kTable);
  g.Put(0, 0, 500);
  // The lower second cell shows that the new line is placed by the tallest cell: its y is 300, not
  // 250. The model line is also levelled to 300 on the way.
  g.Put(0, 500, 700, 250);
  ASSERT_TRUE(g.block->InsertLineAcrossBand(1, 0, 0, 1).Succeeded());
  ASSERT_EQ(g.Alt()->GetLineCount(), 2);
  ASSERT_EQ(g.Alt()->GetCellCount(1), 2);
  struct Expect {
    int position;
    int32_t x, y, w;
  } cells[] = {{0, 0, 300, 500}, {1, 500, 300, 700}};
  for (const Expect& e : cells) {
    // The model cells are plain items, but the inserted ones are TXCellFmt, empty and with the
    // widths of the cells above them.
    auto* cell = dynamic_cast<TXCellFmt*>(g.Alt()->GetCell(e.position, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->IsEmpty());
    EXPECT_EQ(cell->m_position, (TXModelPoint{e.x, e.y})) << e.position;
    EXPECT_EQ(cell->m_nWidth, e.w) << e.position;
  }
  EXPECT_FALSE(g.block->InsertLineAcrossBand(1, 5, 0, 1).Succeeded()) << "past the zone's lines";
  EXPECT_FALSE(g.block->InsertLineAcrossBand(1, -1, 0, 1).Succeeded());

  // A band that keeps cells elsewhere keeps its caption.
  ASSERT_TRUE(g.block->RemoveRowLine(1, 0, 0).Succeeded());
  // The model line is the one removed, and the inserted line moves up to index 0. Its cells keep
  // the band filled, so the header caption survives.
  EXPECT_EQ(g.Alt()->GetLineCount(), 1);
  EXPECT_NE(g.block->GetRowHead()->GetHeaderBand(), nullptr);
  ASSERT_TRUE(g.block->RemoveColumn(1, 0, 0).Succeeded());
  ASSERT_EQ(g.Alt()->GetCellCount(0), 1);
  // Column 0 was the 500 wide cell; the one that followed it takes over its index.
  EXPECT_EQ(g.Alt()->GetCell(0, 0)->m_nWidth, 700) << "the second column stays";
  EXPECT_FALSE(g.block->RemoveColumn(1, -1, 0).Succeeded());

  // The only line of a footer band: the caption and its break's flag go.
  TXSectionFmt* head = g.block->GetRowHead();
  TXReportZoneFmt* footerZone = g.block->GetZoneList()->Find(head->GetFooterBand(), g.block->GetColumnHead()->GetHeaderBand());
  ASSERT_NE(footerZone, nullptr);
  auto* total = new TXSectionCapItemFmt();
  total->m_nKind = TXSectionCapItemFmt::kCellItem;
  // This is the footer band's single cell, so removing its line leaves nothing in the band and the
  // caption goes with it.
  ASSERT_TRUE(footerZone->PutCell(0, 0, total, -1, 0).Succeeded());
  TXBreakDescriptor* brk = g.block->GetBreakList(0)->GetAt(0);
  // Set by hand so that the check after the removal can tell a cleared flag from one that was not
  // set at all.
  brk->m_nFlags |= TXBreakDescriptor::kFooterBand;
  ASSERT_TRUE(g.block->RemoveRowLine(3, 0, 0).Succeeded());
  EXPECT_EQ(head->GetFooterBand(), nullptr);
  EXPECT_EQ(brk->m_nFlags & TXBreakDescriptor::kFooterBand, 0u);
  EXPECT_FALSE(g.block->RemoveRowLine(3, -1, 0).Succeeded());
}

TEST(BlockSizing, SectionsInsertedAndRemoved) {
  Grid g(TXBlockFmt::kTable);
  TXSectionFmt* head = g.block->GetRowHead();
  // Kept for the last check: once both added sections are gone, the zones created for their bands
  // must be gone too.
  const int zones = g.block->GetZoneList()->GetCount();
  ASSERT_TRUE(g.block->InsertSectionAfter(head, 1).Succeeded());
  TXSectionFmt* added = head->GetNext();
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added->GetHeaderBand(), nullptr);
  EXPECT_EQ(added->GetFooterBand(), nullptr);
  EXPECT_NE(g.block->GetZoneList()->Find(added->GetHeaderBand(), g.block->GetColumnHead()->GetHeaderBand()), nullptr);
  EXPECT_GT(g.block->GetZoneList()->GetCount(), zones);
  EXPECT_FALSE(g.block->InsertSectionAfter(nullptr, 1).Succeeded());

  // A third section puts the one to be removed in the middle of the chain, so the test can see its
  // neighbours being joined.
  ASSERT_TRUE(g.block->InsertSectionAfter(added, 1).Succeeded());
  TXSectionFmt* innermost = added->GetNext();
  // The head has no section before it, which is the condition RemoveSection fails on.
  EXPECT_FALSE(g.block->RemoveSection(head).Succeeded()) << "the head stays";
  ASSERT_TRUE(g.block->RemoveSection(added).Succeeded());
  EXPECT_EQ(head->GetNext(), innermost) << "the chain continues";
  ASSERT_TRUE(g.block->RemoveSection(innermost).Succeeded());
  EXPECT_EQ(head->GetNext(), nullptr);
  EXPECT_EQ(g.block->GetZoneList()->GetCount(), zones);
}

TEST(BlockSizing, NewCellsInAZone) {
  TXVariableDictionnary::ResetForTests();
  TXVariableDictionnary dict;
  const TXVariable region = dict.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
  TXFormulaError error;
  const TXVariable share = dict.CreateFormulaVariable("=1+1", "", error);
  ASSERT_NE(share, 0u);
  Grid g(TXBlockFmt::kTable);
  // Has to come before the new cells, because NewCellInZone hands the block's dictionary to each
  // cell it creates and looks up the formula text there.
  g.block->SetDictionary(&dict);
  g.Put(0, 0, 500);
  TXReportZoneFmt* zone = g.Alt()->GetZone();
  TXCellStyle framed;
  framed.SetPattern(5);
  struct Case {
    int position, variableFlag, derivedFlag;
    TXVariable variable;
    const TXCellStyle* style;
    bool ok;
    int at;
    TXVariable shown;
    int32_t pattern;
  } cases[] = {
      {9, 0, 0, 0, nullptr, true, 1, 0, 0},           // past the cells: appended, pattern 0
      {0, 1, 0, region, &framed, true, 0, region, 5},  // at the front, a copy of the style
      {-1, 0, 1, share, nullptr, true, 3, share, 0},  // a formula made from the same text
      {0, 0, 1, region, nullptr, false, -1, 0, 0},    // a provider variable has no formula text
  };
  // The cases share one zone and depend on their order. Starting from one cell, the first appends
  // at index 1, the second goes to index 0, and the third finds three cells and appends at 3; the
  // last fails and leaves four.
  for (const Case& c : cases) {
    const int before = g.Alt()->GetCellCount(0);
    const TXSuccess r = g.block->NewCellInZone(zone, c.position, 0, c.variableFlag, c.derivedFlag, c.variable, c.style);
    EXPECT_EQ(r.Succeeded(), c.ok) << c.position;
    if (!c.ok) {
      // The failure comes while the cell is still detached, so the line keeps the same number of
      // cells.
      EXPECT_EQ(g.Alt()->GetCellCount(0), before);
      continue;
    }
    auto* cell = dynamic_cast<TXCellFmt*>(g.Alt()->GetCell(c.at, 0));
    ASSERT_NE(cell, nullptr) << c.position;
    EXPECT_EQ(cell->m_nWidth, 1600);
    EXPECT_EQ(cell->m_nHeight, 300);
    // For the derived case this is the original formula variable: creating one from the same text
    // gives the same variable back.
    EXPECT_EQ(cell->GetVariable(), c.shown) << c.position;
    ASSERT_NE(cell->GetCellStyle(), nullptr);
    EXPECT_EQ(cell->GetCellStyle()->GetPattern(), c.pattern) << c.position;
  }
  // The zone has a single line, so index 7 is refused before a cell is made.
  EXPECT_FALSE(g.block->NewCellInZone(zone, 0, 7, 0, 0, 0, nullptr).Succeeded()) << "no such line";
  // The block points to a dictionary that it does not own, so the block has to be destroyed first.
  g.block.reset();  // the cells give their uses back before the dictionary goes
}

}  // namespace
