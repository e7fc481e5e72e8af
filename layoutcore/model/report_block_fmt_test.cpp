// Report blocks: the frame of a new block and of a new report's root, the
// fitting of bands to cells and the re-layout, levels of free-form blocks,
// the page captions, stored forms, item collectors, sorts and drill values.
#include <gtest/gtest.h>

#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/format_tree_text.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/page_cap_layout.h"
#include "storecon/memory_storage_file.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

// Each test gets a fresh report over a fake engine and sheet, with a dictionary of two dimensions,
// Country and City, and one measure, Revenue. SetUp builds them and TearDown takes them apart. The
// root pointer is borrowed from the report and dangles once the report is reset. A fatal failure
// in SetUp keeps the test body from running, but TearDown still runs.
class ReportBlockTest : public ::testing::Test {
 protected:
  // The process id goes up by one for each test, the first getting 900001, so state kept per
  // process is not shared between tests. The bus is reset and the sheet is given its engine before
  // InitNew, which receives the sheet and builds the root that the tests work on.
  void SetUp() override {
    static pid_t next = 900000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    sheet.engine = &engine;
    country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = data.dictionary.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    root = report->GetFormatRoot();
  }
  // The report goes first, while the dictionary, the number format context and the test's process
  // id are still in place for its destructors. The global dictionary pointer is cleared because
  // tests that read archives point it at this fixture's own member. The process id is put back
  // last.
  void TearDown() override {
    report.reset();
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  // Variable 0 gives a cell that shows nothing; any other id is bound through InitWithVariable.
  // The size is set again afterwards so that both kinds end up with exactly w by h. Failures are
  // reported with EXPECT because gtest's ASSERT macros need a function returning void. The tests
  // hand the raw pointer to a block or zone and do not delete it themselves.
  TXCellFmt* NewCell(uint32_t variable, int32_t w, int32_t h) {
    auto* cell = new TXCellFmt();
    EXPECT_TRUE(cell->Init(data.Dictionary()).Succeeded());
    if (variable) {
      EXPECT_TRUE(cell->InitWithVariable(variable, w, h, nullptr).Succeeded());
    }
    cell->SetWidth(w);
    cell->SetHeight(h);
    return cell;
  }
  // The zone where the two header bands of the heads cross. In a new free-form block it is the
  // single zone and so also the body zone; once a level is added the body zone is another one, and
  // this one stays outside the level. Both header bands must exist, since nothing here is checked
  // for null.
  static TXReportZoneAltFmt* HeadAlt(TXReportBlockFmt& b) {
    return b.GetZoneList()->Find(b.GetRowHead()->GetHeaderBand(), b.GetColumnHead()->GetHeaderBand())->GetActiveAlternative();
  }
  // An entry that names only a variable, with no place yet; this is the form AddLevel takes. An
  // entry that is already placed carries its axis first and its level third, as in (0, -1, 1,
  // city).
  static TXAxisEntry Entry(uint32_t v) { return TXAxisEntry(-1, -1, -1, v); }

  // Declared before the report, so it is destroyed after it: the report and its cells hold uses of
  // variables in this dictionary.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  TXReportFmt* root = nullptr;
  uint32_t country = 0, city = 0, revenue = 0;
};

// ---------------------------------------------------------------------------
// The frame

TEST_F(ReportBlockTest, NewFramesHaveOneHeaderBandPerAxisOneZoneAndADefaultBreakEach) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  TXPageCapFmt caption;
  ASSERT_TRUE(caption.Init(report.get(), TXPageCapFmt::kPageFooter).Succeeded());
  // The casts bring the three different classes to one pointer type, which the braced list needs,
  // so that the root, a nested block and a caption all pass through the same checks.
  for (TXReportBlockFmt* b : {static_cast<TXReportBlockFmt*>(root), static_cast<TXReportBlockFmt*>(&block),
                              static_cast<TXReportBlockFmt*>(&caption)}) {
    SCOPED_TRACE(b->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(b->GetBlockKind(), TXBlockFmt::kFreeForm);
    EXPECT_EQ(b->GetSectionCount(0), 1);
    EXPECT_EQ(b->GetSectionCount(1), 1);
    EXPECT_NE(b->GetRowHead()->GetHeaderBand(), nullptr);
    EXPECT_EQ(b->GetRowHead()->GetFooterBand(), nullptr);
    EXPECT_EQ(b->GetColumnHead()->GetFooterBand(), nullptr);
    ASSERT_EQ(b->GetZoneList()->GetCount(), 1);
    EXPECT_EQ(b->GetZoneList()->GetAt(0), b->GetBodyZone());
    // Axes -1, 0 and 1 each have a break list of their own with one break in it, owned by the
    // block. Axis 2 is refused below.
    for (int axis : {-1, 0, 1}) {
      int count = -1;
      ASSERT_TRUE(b->GetBreakCount(axis, count).Succeeded());
      EXPECT_EQ(count, 1);
      EXPECT_EQ(b->GetBreakList(axis)->GetOwner(), b);
    }
    // A value that no real count would give, so the check after the failed call shows that the
    // output argument is not written on failure.
    int untouched = 7;
    EXPECT_FALSE(b->GetBreakCount(2, untouched).Succeeded());
    EXPECT_EQ(untouched, 7);
    TXReportZoneFmt* zone = nullptr;
    EXPECT_FALSE(b->GetFirstBodyZone(zone).Succeeded());  // no cell yet
    EXPECT_EQ(b->GetLevelSection(5, 0), b->GetRowHead());  // past the end: the innermost
    EXPECT_EQ(b->GetLevelCount(0), 0);
  }
  // The root took number 1 when the new report was first computed.
  EXPECT_EQ(root->GetBlockNumber(), 1);
  // Numbers are handed out from a counter on the root, so after the root itself took 1 the next
  // block would get 2.
  EXPECT_EQ(root->GetNextBlockNumber(), 2);
  // The free-form spacings: 300 under the row head's header band, 150 for the column head's.
  EXPECT_EQ(block.GetRowHead()->GetHeaderBand()->GetSecondSpacing(), 300);
  EXPECT_EQ(block.GetColumnHead()->GetHeaderBand()->GetSecondSpacing(), 150);
  // A bare report block makes no zones for a band, so it cannot be initialised.
  TXReportBlockFmt bare;
  bare.SetBlockKind(TXBlockFmt::kFreeForm);
  EXPECT_TRUE(bare.Init(report.get()).Succeeded() == (bare.GetZoneList() && bare.GetZoneList()->GetCount() > 0));
}

TEST_F(ReportBlockTest, ResetFrameBringsBackOneSectionAndKeepsNothingOfTheOld) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  TXAxisEntry entry = Entry(country);
  ASSERT_TRUE(block.AddLevel(0, -1, &entry).Succeeded());
  // The cell goes into the head zone, outside the new level, so the reset has to clear both a
  // section and the content of a zone that a new frame has as well.
  EXPECT_TRUE(HeadAlt(block)->AddCell(NewCell(revenue, 800, 200), -1, -1, 1).Succeeded());
  ASSERT_EQ(block.GetSectionCount(0), 2);
  ASSERT_TRUE(block.ResetStructure().Succeeded());
  EXPECT_EQ(block.GetSectionCount(0), 1);
  EXPECT_EQ(block.GetZoneList()->GetCount(), 1);
  // HeadAlt is asked again after the reset instead of keeping the earlier pointer, because the
  // reset replaces the frame and the old alternative need not exist any more.
  EXPECT_EQ(HeadAlt(block)->GetCellCount(0), 0);
  EXPECT_EQ(block.GetRowHead()->GetHeaderBand()->GetSecondSpacing(), 300);
}

// ---------------------------------------------------------------------------
// Geometry

TEST_F(ReportBlockTest, FittingSizesTheBandsToTheCells) {
  // The line must reach from the zone's edge to the far side of the cell, so the offset counts as
  // well as the size. In the second case that is 100 + 200 = 300 wide, with the width turned from
  // -200 to 200, and 50 + 300 = 350 high. Adding the negative width unturned would give -100.
  struct Case {
    int32_t x, y, w, h;
    int32_t width, lineWidth, lineHeight;
  } cases[] = {
      {0, 0, 1600, 300, 1600, 1600, 300},
      {100, 50, -200, 300, 200, 300, 350},  // a negative width becomes positive first
  };
  for (const Case& c : cases) {
    TXFFTableBlockFmt block;
    ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
    TXCellFmt* cell = NewCell(0, c.w, c.h);
    // The position is set before the cell is put in, because the fitting reads it as the cell's
    // offset within the line.
    cell->m_position = {c.x, c.y};
    ASSERT_TRUE(HeadAlt(block)->PutCell(cell, -1, 0).Succeeded());
    block.FitSectionsToCells();
    TXSectionCapFmt* rows = block.GetRowHead()->GetHeaderBand();
    TXSectionCapFmt* columns = block.GetColumnHead()->GetHeaderBand();
    EXPECT_EQ(cell->m_nWidth, c.width);
    // A line's size includes the band's first and second spacing, so both are taken off to leave
    // the room for cells alone.
    EXPECT_EQ(columns->GetLineSize(0) - columns->GetFirstSpacing() - columns->GetSecondSpacing(), c.lineWidth);
    EXPECT_EQ(rows->GetLineSize(0) - rows->GetFirstSpacing() - rows->GetSecondSpacing(), c.lineHeight);
    // The block is as wide as its column band and as high as its row band, spacings included; with
    // a single section per axis there is nothing else to add up.
    EXPECT_EQ(block.m_nWidth, columns->GetExtent());
    EXPECT_EQ(block.m_nHeight, rows->GetExtent());
  }
}

TEST_F(ReportBlockTest, RelayoutPlacesLinesFromTheFirstCellAndEvensTheirHeights) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  TXReportZoneAltFmt* alt = HeadAlt(block);
  ASSERT_TRUE(alt->AddLine(-1).Succeeded());
  TXCellFmt* a = NewCell(0, 1000, 300);
  TXCellFmt* b = NewCell(0, 500, 450);
  TXCellFmt* c = NewCell(0, 700, 200);
  // A start away from the origin shows that the re-layout ignores the old position: the first cell
  // must end at (0, 0), not at (400, 900).
  a->m_position = {400, 900};
  ASSERT_TRUE(alt->PutCell(a, -1, 0).Succeeded());
  ASSERT_TRUE(alt->PutCell(b, -1, 0).Succeeded());
  ASSERT_TRUE(alt->PutCell(c, -1, 1).Succeeded());
  ASSERT_TRUE(block.Relayout().Succeeded());
  EXPECT_EQ(a->m_position, (TXModelPoint{0, 0}));
  EXPECT_EQ(b->m_position, (TXModelPoint{1000, 0}));
  EXPECT_EQ(a->m_nHeight, 450);  // the line takes its tallest cell's height
  EXPECT_EQ(c->m_position, (TXModelPoint{0, 450}));
  TXCellPlace place;
  ASSERT_TRUE(block.LocateCell(place, c).Succeeded());
  EXPECT_EQ(place.blockLine, 1);
  EXPECT_EQ(place.cellIndex, 0);
  EXPECT_EQ(place.rowPart, 2);
  EXPECT_EQ(place.cellsBefore, 2);
  EXPECT_EQ(place.endsRow, 1);
  // A cell that was never put into the block cannot be located; the call fails instead of giving a
  // default place.
  TXCellFmt loose;
  EXPECT_FALSE(block.LocateCell(place, &loose).Succeeded());
  // An empty block re-lays out to nothing.
  TXFFTableBlockFmt empty;
  ASSERT_TRUE(empty.InitStructure(report.get()).Succeeded());
  EXPECT_TRUE(empty.Relayout().Succeeded());
}

// ---------------------------------------------------------------------------
// Levels of a free-form block

TEST_F(ReportBlockTest, AddLevelAtTheEndTakesTheInnermostContentAndSortsAtItsPosition) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  // Taken before any level is added, so that the comparison at the end shows whether adding and
  // removing the levels balances out in the dictionary.
  const int before = data.dictionary.GetTotalUseCount();
  TXAxisEntry first = Entry(country), second = Entry(city);
  ASSERT_TRUE(block.AddLevel(0, -1, &first).Succeeded());
  ASSERT_TRUE(block.AddLevel(0, -1, &second).Succeeded());
  // A free cell of the innermost level moves into the new one.
  TXCellFmt* free = NewCell(0, 1200, 300);
  // Put into the innermost section at this moment, which is the one on City. The next level
  // becomes the innermost in its turn and must take this cell over.
  ASSERT_TRUE(block.AddCellToZone(free, block.GetInnermostRowSection()->GetHeaderBand(),
                                  block.GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  TXAxisEntry third = Entry(revenue);
  EXPECT_FALSE(block.CanAddLevel(0, -1, &third));  // a measure is no level
  // AddLevel does not apply the test that CanAddLevel makes: the measure refused a line earlier
  // still becomes level 2. A caller that wants the rule kept has to ask CanAddLevel first.
  ASSERT_TRUE(block.AddLevel(0, -1, &third).Succeeded());
  EXPECT_EQ(block.GetLevelCount(0), 3);
  EXPECT_EQ(block.GetLevelVariable(0, 0), country);
  EXPECT_EQ(block.GetLevelVariable(0, 2), revenue);
  EXPECT_EQ(free->GetAxisSection(1), block.GetInnermostRowSection());
  // Each level brought a sort on its variable, placed in the list at the level's own index:
  // Country 0, City 1, Revenue 2.
  TXSortDescrList* sorts = block.GetSortList(0);
  ASSERT_EQ(sorts->GetSize(), 3);
  EXPECT_EQ(sorts->GetAt(2)->GetVariable(), revenue);
  // Every section but the last has a footer band.
  EXPECT_NE(block.GetRowHead()->GetFooterBand(), nullptr);
  EXPECT_EQ(block.GetInnermostRowSection()->GetFooterBand(), nullptr);
  // Asked with axis 0 and level 1, where City really stands; the entry has to carry the place as
  // well as the variable.
  TXAxisEntry placed(0, -1, 1, city);
  EXPECT_TRUE(block.IsEntryPlaced(&placed));
  // Removing the levels gives every use back.
  for (int level = 2; level >= 0; --level) {
    TXAxisEntry e(0, -1, level, block.GetLevelVariable(0, level));
    ASSERT_TRUE(block.RemoveEntry(&e, 1).Succeeded()) << level;
  }
  EXPECT_EQ(block.GetLevelCount(0), 0);
  EXPECT_EQ(sorts->GetSize(), 0);
  EXPECT_EQ(free->GetAxisSection(1), block.GetRowHead());  // content moved up, kept
  EXPECT_TRUE(HeadAlt(block)->RemoveCellObject(free, 1, 1).Succeeded());
  // With the levels, their break cells and their sorts gone, no use of a variable may be left over
  // from this block. The free cell never showed a variable, so it does not affect the count.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before);
  // An entry without an axis does not name a level. The block has no level left here either, so
  // the removal has nothing it could apply to and must report failure.
  TXAxisEntry object(-1, 0, 0, country);
  EXPECT_FALSE(block.RemoveEntry(&object, 1).Succeeded());
}

// Nested blocks move below the content of a section's zone, in the line
// they had; the gap is wider in a block of one section.
TEST_F(ReportBlockTest, NestedBlocksMoveToTheEndOfASection) {
  // The expected y is the bottom of the cell already in the head zone plus the gap: 0 + 300 + 150
  // = 450 with flag 0 and 0 + 300 + 300 = 600 with flag 1. The old y of 40 must not show through.
  struct Case {
    int flag;
    int32_t y;
  } cases[] = {{0, 300 + 150}, {1, 300 + 300}};
  for (const Case& c : cases) {
    TXFFTableBlockFmt block;
    ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
    TXAxisEntry entry = Entry(country);
    ASSERT_TRUE(block.AddLevel(0, -1, &entry).Succeeded());
    TXCellFmt* top = NewCell(revenue, 800, 300);
    ASSERT_TRUE(HeadAlt(block)->AddCell(top, -1, 0, 1).Succeeded());
    auto* nested = new TXFFTableBlockFmt();
    ASSERT_TRUE(nested->InitStructure(report.get()).Succeeded());
    nested->SetPosition({500, 40});
    TXSectionFmt* level = block.GetInnermostRowSection();
    // The nested block starts inside the level's zone, next to the break cell, so the move has to
    // pick out the block and leave the plain cell.
    ASSERT_TRUE(block.AddCellToZone(nested, level->GetHeaderBand(), block.GetColumnHead()->GetHeaderBand(), 0).Succeeded());
    // Null for both the block and the section leaves the choice to the method, which here takes
    // the nested block out of the level and puts it into the head zone.
    ASSERT_TRUE(block.MoveBlocksToSectionEnd(nullptr, nullptr, c.flag).Succeeded());
    EXPECT_EQ(nested->m_pZoneAlt, HeadAlt(block));
    // Only y is worked out anew; x stays at 500, so the block keeps its column.
    EXPECT_EQ(nested->m_position, (TXModelPoint{500, c.y}));
    EXPECT_EQ(block.GetLevelZone(level)->GetActiveAlternative()->GetCellCount(0), 1);  // the break cell stays
    // A section that belongs to no block is refused even when the nested block given is a valid
    // one.
    TXSectionFmt stranger;
    EXPECT_TRUE(block.MoveBlocksToSectionEnd(nested, &stranger, 0).Failed());
  }
}

TEST_F(ReportBlockTest, UniqueNamesTakeTheSmallestFreeNumber) {
  // The names are built from the text pool and not spelled out, so the test holds for whatever
  // language the pool returns.
  const TXString crosstab = TXTextPool::Get(TXBlockFmt::kTextCrosstabName);
  // Numbers 1 and 3 are taken, which leaves a gap at 2; counting the blocks or going one past the
  // largest would give 3 or 4. The blocks themselves are free-form, so it is the name that counts
  // as taken and not the kind of the block carrying it.
  for (const char* n : {" 1", " 3"}) {
    auto* b = new TXFFTableBlockFmt();
    ASSERT_TRUE(b->InitStructure(report.get()).Succeeded());
    b->SetName(crosstab + n);
    ASSERT_TRUE(HeadAlt(*root)->AddCell(b, -1, -1, 1).Succeeded());
  }
  EXPECT_EQ(root->MakeUniqueBlockName(TXBlockFmt::kCrosstab), crosstab + " 2");
  // Each kind is numbered on its own base name, so the crosstab names do not push the table's
  // number up. A free-form block is given no name at all.
  EXPECT_EQ(root->MakeUniqueBlockName(TXBlockFmt::kTable), TXTextPool::Get(TXBlockFmt::kTextTableName) + " 1");
  EXPECT_EQ(root->MakeUniqueBlockName(TXBlockFmt::kFreeForm), TXString());
}

// Each free-form format makes the layout the views draw it with; a bare
// report block makes none.
TEST_F(ReportBlockTest, FreeFormFormatsMakeTheirLayoutsForAView) {
  // The page header and footer exist only after this call, and the table of cases below takes
  // their pointers.
  ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  // Parent of the views made in the loop. It is declared outside the loop and so outlives each of
  // them.
  std::unique_ptr<TXElementView> rootView;
  ASSERT_TRUE(root->CreateLayout(rootView, nullptr).Succeeded());
  struct Case {
    TXBlockFmt* format;
    bool captionLayout;
  } cases[] = {{root, false}, {&block, false}, {root->GetPageHeader(), true}, {root->GetPageFooter(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format->GetRuntimeClass()->m_lpszClassName);
    std::unique_ptr<TXElementView> view;
    ASSERT_TRUE(c.format->CreateLayout(view, rootView.get()).Succeeded());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBlockFormat(), c.format);
    EXPECT_EQ(view->GetParentView(), rootView.get());
    // Exactly one of the two casts must succeed for each format: captions get the caption layout,
    // the root and the nested block the free-form one.
    EXPECT_EQ(dynamic_cast<TXPageCapLayout*>(view.get()) != nullptr, c.captionLayout);
    EXPECT_EQ(dynamic_cast<TXFFTableLayout*>(view.get()) != nullptr, !c.captionLayout);
    // The row outline follows the format's row chain.
    EXPECT_NE(static_cast<TXItemView*>(view.get())->GetRowOutline(), nullptr);
  }
  TXReportBlockFmt bare;
  std::unique_ptr<TXElementView> none;
  EXPECT_TRUE(bare.CreateLayout(none, nullptr).Failed());
  EXPECT_EQ(none, nullptr);
}

// ---------------------------------------------------------------------------
// The report root and its page captions

TEST_F(ReportBlockTest, FooterPageNumberIsCentredOnThePrintableWidth) {
  // Ownership passes to the root with SetBlockDescr. It is set before the captions are made, so
  // they can be checked to point at this very object.
  auto* structure = new TXBlockDescr();
  root->SetBlockDescr(structure);
  ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
  TXPageSetupRecord setup;
  setup.m_nPaperWidth = 11906;
  setup.m_nMarginLeft = setup.m_nMarginRight = 1000;
  setup.m_nMarginBottom = 900;
  setup.m_nUnprintableBottom = 300;
  // The captions already exist here, so the setup has to reach them. The footer's height becomes
  // the bottom margin less the part the printer cannot reach: 900 - 300 = 600.
  EXPECT_TRUE(report->SetPageSetup(setup).Succeeded());
  TXPageCapFmt* footer = root->GetPageFooter();
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->GetHeight(), 600);
  EXPECT_EQ(footer->GetBlockStructure(), structure);  // borrowed, still the root's
  EXPECT_EQ(structure->GetOwner(), root);
  ASSERT_TRUE(footer->AddPageNumberCell().Succeeded());
  ASSERT_EQ(footer->GetZoneItemCount(), 1);
  TXSectionCapItemFmt* cell = footer->GetZoneItem(0);
  // The printable width is 11906 - 1000 - 1000 = 9906, and a cell 500 wide is centred at (9906 -
  // 500) / 2 = 4703. In the footer the cell stands 100 below the top; in the header it stands at
  // 0.
  EXPECT_EQ(cell->m_position, (TXModelPoint{4703, 100}));
  EXPECT_EQ(cell->m_nWidth, 500);
  const TXCellStyle* style = static_cast<TXCellFmt*>(cell)->GetCellStyle();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetHAlignment(), kTXHAlignCenter);
  EXPECT_EQ(style->GetBorderGroup()->GetPtrBorder(kTXBorderTop, 0)->GetFlags() & 0x3C, 0x04);
  ASSERT_TRUE(root->GetPageHeader()->AddPageNumberCell().Succeeded());
  EXPECT_EQ(root->GetPageHeader()->GetZoneItem(0)->m_position.y, 0);
  // An index past the last item gives null and not an error, so callers must test the result.
  EXPECT_EQ(footer->GetZoneItem(1), nullptr);
  // Deleting a caption never deletes the root's structures.
  std::unique_ptr<TXPageCapFmt> gone(root->GetPageFormat()->RemoveFooter(0));
  gone.reset();
  // Run after the footer is destroyed: the build goes over the root's own descriptions, which
  // would fail here had the caption deleted what it only borrows.
  EXPECT_NE(root->BuildCalcStructure(), nullptr);
}

// An entry's context asked before any computation is read from a structure
// made for the call alone; the page captions never see it.
TEST_F(ReportBlockTest, AnEntryContextOfTheRootLeavesNoStructureBehind) {
  ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
  TXAxisEntry entry = Entry(country);
  ASSERT_TRUE(root->AddLevel(0, -1, &entry).Succeeded());
  // As before a first computation: no structure anywhere. The captions
  // share the root's and lose it with the root.
  ASSERT_NE(root->BuildCalcStructure(), nullptr);
  // The header points at the same object as the root and not at a copy, so clearing the root's
  // pointer below must clear the captions' too, or they would keep a dangling one.
  EXPECT_EQ(root->GetPageHeader()->GetCalcStruct(), root->GetCalcStruct());
  root->SetCalcStruct(nullptr);
  EXPECT_EQ(root->GetPageHeader()->GetCalcStruct(), nullptr);
  EXPECT_EQ(root->GetPageFooter()->GetCalcStruct(), nullptr);
  // Two forms of the same request: one entry names a placed level, the other only the variable.
  // Both must work without a structure on the root.
  const TXAxisEntry level(0, -1, 0, country), bare(-1, -1, -1, country);
  // The context belongs to the caller. The temporary unique_ptr destroys it at the end of the
  // statement, so nothing that is checked afterwards depends on a living context.
  for (const TXAxisEntry* e : {&level, &bare}) std::unique_ptr<TXCalcContext>(root->MakeEntryValueContext(e, true));
  EXPECT_EQ(root->GetCalcStruct(), nullptr);
  EXPECT_EQ(root->GetPageHeader()->GetCalcStruct(), nullptr);
  EXPECT_EQ(root->GetPageFooter()->GetCalcStruct(), nullptr);
}

TEST_F(ReportBlockTest, PrintScaleFollowsResolutionAndZoom) {
  // The results fit 1440 units to the inch: 1440 / 96 = 15, and 1440 / 300 at 200 percent is 2.4,
  // cut to 2. Resolution 0 gives a base of 1, which zoom 50 doubles to 2. Zoom 0 counts as 100.
  // Half a pixel is the cut scale halved as an integer, so 15 gives 7 and 1 gives 0.
  struct Case {
    int dpi, zoom, scale, half;
  } cases[] = {{96, 100, 15, 7}, {0, 50, 2, 1}, {0, 100, 1, 0}, {96, 0, 15, 7}, {300, 200, 2, 1}};
  for (const Case& c : cases) {
    // The scale is set through a static call, so it belongs to the class and not to one report; no
    // root is needed to set or read it.
    TXReportFmt::SetPrintScale(c.dpi, static_cast<int16_t>(c.zoom));
    EXPECT_EQ(TXReportFmt::GetModelUnitsPerPixel(), c.scale) << c.dpi << " " << c.zoom;
    EXPECT_EQ(TXReportFmt::GetHalfPixel(), c.half) << c.dpi << " " << c.zoom;
  }
}

// A root with two levels, a nested free-form block with a cell and page
// captions, written and read back.
class StoredRootTest : public ReportBlockTest {
 protected:
  // The order matters: both levels are added before the nested block, so GetInnermostRowSection is
  // the City section when the block goes in. The tests built on this rely on two levels, a block
  // named Inner and one cell in the footer.
  void Build() {
    ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
    TXAxisEntry first = Entry(country), second = Entry(city);
    ASSERT_TRUE(root->AddLevel(0, -1, &first).Succeeded());
    ASSERT_TRUE(root->AddLevel(0, -1, &second).Succeeded());
    auto* nested = new TXFFTableBlockFmt();
    ASSERT_TRUE(nested->InitStructure(report.get()).Succeeded());
    nested->SetName("Inner");
    ASSERT_TRUE(HeadAlt(*nested)->AddCell(NewCell(revenue, 900, 250), -1, -1, 1).Succeeded());
    ASSERT_TRUE(root->AddCellToZone(nested, root->GetInnermostRowSection()->GetHeaderBand(),
                                    root->GetColumnHead()->GetHeaderBand(), 0)
                    .Succeeded());
    ASSERT_TRUE(root->GetPageFooter()->AddPageNumberCell().Succeeded());
    EXPECT_GT(nested->GetBlockId(), 0);  // the counter moved on
  }
  // The inner scope destroys the archive before the bytes are taken, so GetData sees the finished
  // stream.
  std::vector<uint8_t> Write() {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXMakeReportFormatHeader());
      ar.WriteObject(root);
      EXPECT_TRUE(ar.IsOk());
    }
    return out.GetData();
  }
  // Reads the first length bytes, so callers can cut the stream short. The report being loaded and
  // the dictionary are set as globals first, because the objects look them up while they are read.
  // Null means failure, with the archive's message kept in lastError; otherwise the caller owns
  // the new root.
  std::unique_ptr<TXReportFmt> Read(const std::vector<uint8_t>& bytes, size_t length) {
    TXMemoryInputStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
    // The header must be the same one that Write uses, since it settles how the fields that follow
    // are understood.
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    Set_GblReportInLoad(report.get());
    TXSetVariableDictionary(data.Dictionary());
    TXReportFmt* read = nullptr;
    if (!ar.IsValid() || !ar.ReadObjectAs(read) || !read) {
      lastError = ar.GetError();
      return nullptr;
    }
    return std::unique_ptr<TXReportFmt>(read);
  }
  TXString lastError;
};

TEST_F(StoredRootTest, ReadsBackEqualObjectByObjectWithItsCounterAtOne) {
  Build();
  const std::vector<uint8_t> bytes = Write();
  std::unique_ptr<TXReportFmt> back = Read(bytes, bytes.size());
  ASSERT_NE(back, nullptr) << lastError.c_str();
  TXString written, read;
  TXDescribeFormatTree(root, written);
  TXDescribeFormatTree(back.get(), read);
  EXPECT_EQ(read, written);
  // Guards the comparison above: two texts that both left out the nested block would be equal as
  // well.
  EXPECT_NE(written.str().find("Inner"), std::string::npos);
  // The block counter is not carried through the archive: the root read back starts again at 1
  // while the original has moved on. A clone, in contrast, keeps the counter of its source.
  EXPECT_EQ(back->GetNextBlockNumber(), 1);
  EXPECT_GT(root->GetNextBlockNumber(), 1);
  EXPECT_EQ(back->GetLevelCount(0), 2);
  // Pointers back to the owner have to lead to the new root, not to the one that was written.
  EXPECT_EQ(back->GetBreakList(0)->GetOwner(), back.get());
  ASSERT_NE(back->GetPageFooter(), nullptr);
  EXPECT_EQ(back->GetPageFooter()->GetZoneItemCount(), 1);
  EXPECT_EQ(back->GetPageFooter()->GetReport(), report.get());
}

// The root alone in a container's "ReportFmt" stream, as template files keep
// it: read back equal into another report's root; a missing or damaged
// stream leaves that root as it was.
TEST_F(StoredRootTest, TheRootAloneRoundTripsThroughAStorage) {
  Build();
  // Declared before the container, which works on this file and so must be destroyed first.
  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(root->SaveToStorage(c.get()).Succeeded());
  _TXReport other;
  ASSERT_TRUE(other.InitNew(data.DataManager(), &sheet).Succeeded());
  TXReportFmt* target = other.GetFormatRoot();
  TXString before, written, read;
  TXDescribeFormatTree(target, before);
  TXDescribeFormatTree(root, written);

  TXStorage* sub = c->OpenOrCreateSubStorage("Damaged");
  ASSERT_NE(sub, nullptr);
  {
    const std::vector<uint8_t> bytes = Write();
    // The damaged copy has to carry the stream name that loading looks for, or the case would only
    // repeat the one with no stream. Its own sub-storage keeps it apart from the good stream in
    // the container's root.
    TXScopedStreamWriter w(sub, "ReportFmt");
    ASSERT_TRUE(w.WriteAll(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))));
    ASSERT_TRUE(w.Close().Succeeded());
  }
  TXStorage* none = c->OpenOrCreateSubStorage("Nothing");
  for (TXStorage* refused : {sub, none}) {
    // One storage holds half a stream, the other none. A load that replaced the target piece by
    // piece would leave it changed after the first, so the description is compared after each
    // failure.
    EXPECT_TRUE(target->LoadFromStorage(refused).Failed());
    TXString now;
    TXDescribeFormatTree(target, now);
    EXPECT_EQ(now, before);
  }
  ASSERT_TRUE(c->CloseSubStorage(sub).Succeeded());
  ASSERT_TRUE(c->CloseSubStorage(none).Succeeded());

  ASSERT_TRUE(target->LoadFromStorage(c.get()).Succeeded());
  TXDescribeFormatTree(target, read);
  EXPECT_EQ(read, written);
  // The content comes from the first report, but the root and its captions must belong to the
  // report they were loaded into.
  EXPECT_EQ(target->GetReport(), &other);
  EXPECT_EQ(target->GetNextBlockNumber(), 1);
  ASSERT_NE(target->GetPageFooter(), nullptr);
  EXPECT_EQ(target->GetPageFooter()->GetReport(), &other);
  EXPECT_EQ(target->GetPageFooter()->GetZoneItemCount(), 1);
  EXPECT_TRUE(target->SaveToStorage(nullptr).Failed());
}

TEST_F(StoredRootTest, TruncatedRootsFailCleanlyAndGiveTheirUsesBack) {
  Build();
  const std::vector<uint8_t> bytes = Write();
  // Taken after the root is built, so it includes the uses of the living root. A failed read must
  // come back to exactly this number.
  const int uses = data.dictionary.GetTotalUseCount();
  // Cuts at each seventh byte from 0 up to less than the whole length, so a complete stream is not
  // among them. Breaks therefore fall in the middle of fields and objects, and checking the uses
  // after each read ties a lost release to one length.
  for (size_t length = 0; length < bytes.size(); length += 7) {
    EXPECT_EQ(Read(bytes, length), nullptr) << length;
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses) << length;
  }
}

TEST_F(StoredRootTest, ClonesCopyTheFrameAndAreIndependent) {
  Build();
  const int uses = data.dictionary.GetTotalUseCount();
  // The qualified name calls the free-form block's own Clone directly and not through virtual
  // dispatch, so the copy is made as a plain free-form block and not as a report root.
  std::unique_ptr<TXBlockFmt> copy(static_cast<const TXFFTableBlockFmt*>(root)->TXFFTableBlockFmt::Clone(report.get()));
  ASSERT_NE(copy, nullptr);
  auto* block = dynamic_cast<TXFFTableBlockFmt*>(copy.get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetLevelCount(0), 2);
  EXPECT_EQ(block->GetLevelVariable(0, 1), city);
  EXPECT_EQ(block->GetZoneList()->GetCount(), root->GetZoneList()->GetCount());
  EXPECT_EQ(block->GetSortList(0)->GetSize(), 2);
  // A copy that shared its sections with the source would pass the counts above, so the pointers
  // are compared too.
  EXPECT_NE(block->GetRowHead(), root->GetRowHead());
  EXPECT_EQ(block->GetBreakList(0)->GetOwner(), block);
  EXPECT_EQ(block->GetNextBlockNumber(), root->GetNextBlockNumber());
  // A zone left pointing at the source block would go unnoticed until that block changes or is
  // destroyed.
  for (int i = 0; i < block->GetZoneList()->GetCount(); ++i)
    EXPECT_EQ(block->GetZoneList()->GetAt(i)->GetBlock(), block);
  copy.reset();
  // The copy takes uses of its own for its levels, sorts and cells; deleting it gives back those
  // and none of the root's.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
}

// ---------------------------------------------------------------------------
// Collectors

TEST_F(ReportBlockTest, CollectorsWalkZonesDepthFirstAndSortByPlace) {
  auto* nested = new TXFFTableBlockFmt();
  ASSERT_TRUE(nested->InitStructure(report.get()).Succeeded());
  TXCellFmt* inner = NewCell(revenue, 100, 100);
  ASSERT_TRUE(HeadAlt(*nested)->AddCell(inner, -1, -1, 1).Succeeded());
  TXReportZoneAltFmt* alt = HeadAlt(*root);
  ASSERT_TRUE(alt->AddLine(-1).Succeeded());
  TXCellFmt* upper = NewCell(country, 100, 100);
  TXCellFmt* lower = NewCell(city, 100, 100);
  TXCellFmt* right = NewCell(city, 100, 100);
  ASSERT_TRUE(alt->PutCell(lower, -1, 1).Succeeded());
  ASSERT_TRUE(alt->PutCell(upper, -1, 0).Succeeded());
  ASSERT_TRUE(alt->PutCell(right, -1, 0).Succeeded());
  ASSERT_TRUE(alt->PutCell(nested, -1, 0).Succeeded());
  struct Case {
    std::unique_ptr<TXItemCollector> collector;
    bool recurse;
    std::vector<TXSectionCapItemFmt*> expected;
  };
  Case cases[3];
  cases[0] = {std::make_unique<TXItemCollector>(), true, {upper, right, nested, inner, lower}};
  cases[1] = {std::make_unique<TXCellCollector>(), false, {upper, right, lower}};
  cases[2] = {std::make_unique<TXBlockCollector>(), true, {nested}};
  for (Case& c : cases) {
    ASSERT_TRUE(c.collector->CollectFromBlock(root, c.recurse).Succeeded());
    std::vector<TXSectionCapItemFmt*> got;
    for (int i = 0; i < c.collector->GetSize(); ++i) got.push_back(c.collector->GetAt(i));
    EXPECT_EQ(got, c.expected);
  }
  // The lower cell, at a smaller index one line down, goes after the right one.
  TXCellCollector cells;
  cells.Add(lower);
  cells.Add(right);
  EXPECT_FALSE(cells.SortByPosition().Succeeded());  // no block collected yet
  EXPECT_EQ(cells.GetAt(0), lower);
  ASSERT_TRUE(cells.CollectFromZone(nullptr, false).Failed());
  TXCellCollector sorted;
  // This collection is made only for its side effect: it tells the collector which block positions
  // are measured in. RemoveAll empties the list but keeps that, so the sort succeeds here and
  // fails on the collector above.
  ASSERT_TRUE(sorted.CollectFromBlock(root, false).Succeeded());
  sorted.RemoveAll();
  sorted.Add(lower);
  sorted.Add(right);
  ASSERT_TRUE(sorted.SortByPosition().Succeeded());
  EXPECT_EQ(sorted.GetAt(0), right);
  EXPECT_EQ(sorted.GetAt(1), lower);
  EXPECT_TRUE(TXItemCollector().CollectFromBlock(nullptr, true).Failed());
  EXPECT_EQ(root->GetItemLevelCount(0), 1);
}

// ---------------------------------------------------------------------------
// Sorts and drill values

TEST_F(ReportBlockTest, SortOrderAndDirectionOverBothAxes) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  block.AddAscendingSort(0, country, nullptr);
  block.AddDescendingSort(1, country, nullptr);
  // Order 0 is ascending and 1 descending. Axis -1 looks at both axes, and since one sorts up and
  // the other down the answer is 2, for no single direction.
  struct Case {
    int axis;
    bool found;
    int order;
  } cases[] = {{-1, true, 2}, {0, true, 0}, {1, true, 1}};
  for (const Case& c : cases) {
    int order = -5;
    EXPECT_EQ(block.GetSortOrder(country, order, c.axis, nullptr), c.found) << c.axis;
    EXPECT_EQ(order, c.order) << c.axis;
  }
  int order = -5;
  EXPECT_FALSE(block.GetSortOrder(city, order, -1, nullptr));
  // The order is also 2 when the variable is not sorted at all, so only the return value tells a
  // mixed sort from none.
  EXPECT_EQ(order, 2);
  // Adding an existing sort turns it; only a change raises the level.
  block.ClearChangeLevel();
  block.AddAscendingSort(0, country, nullptr);
  EXPECT_EQ(block.GetChangeLevel(), 0);
  block.AddDescendingSort(0, country, nullptr);
  EXPECT_EQ(block.GetChangeLevel(), TXBlockFmt::kLevelContent);
  // The existing sort was turned in place; a second one for the same variable on the same axis
  // would make this 2.
  EXPECT_EQ(block.GetSortList(0)->GetSize(), 1);
  // Axis -1 turns the sorts on both axes to ascending. They now agree, so the question that gave 2
  // before gives 0.
  EXPECT_TRUE(block.SetSortDirection(country, 0, -1, nullptr));
  ASSERT_TRUE(block.GetSortOrder(country, order, -1, nullptr));
  EXPECT_EQ(order, 0);
  EXPECT_TRUE(block.HasAxisSortFor(country, 1));
  // A ranking is not a sort order, but goes with the sorts of its variable.
  auto* ranking = new TXRankingDescr();
  ASSERT_TRUE(ranking->Init(data.Dictionary()).Succeeded());
  // The ranking shows two variables: it ranks City by Revenue. It is found and removed through the
  // ranked variable, City, and not through the measure.
  ranking->SetVariable(revenue);
  ranking->m_nRankedVariable = city;
  block.GetSortList(0)->Add(ranking);
  EXPECT_FALSE(block.GetSortOrder(city, order, 0, nullptr));
  EXPECT_TRUE(block.HasRankingOn(city, 0));
  block.RemoveSorts(city, 0, nullptr);
  EXPECT_FALSE(block.HasRankings());
  TXArrayULong gone;
  gone.Add(country);
  ASSERT_TRUE(block.RemoveVariables(gone).Succeeded());
  // Country was sorted on both axes, so the sum shows that RemoveVariables went through both
  // lists.
  EXPECT_EQ(block.GetSortList(0)->GetSize() + block.GetSortList(1)->GetSize(), 0);
}

TEST_F(ReportBlockTest, DrillValuesAreSetReplacedAndRemoved) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  const TXTypedValue france = TXTypedValue::FromString("France");
  const TXTypedValue spain = TXTypedValue::FromString("Spain");
  // Variable 0 is no variable: the call fails and adds no entry to the list.
  EXPECT_FALSE(block.SetDrillFilterValue(0, &france).Succeeded());
  EXPECT_EQ(block.GetDrillFilters().GetSize(), 0);
  ASSERT_TRUE(block.SetDrillFilterValue(country, &france).Succeeded());
  // A second value for the same variable replaces the first, so the list stays at one entry and
  // holds Spain.
  ASSERT_TRUE(block.SetDrillFilterValue(country, &spain).Succeeded());
  ASSERT_EQ(block.GetDrillFilters().GetSize(), 1);
  EXPECT_EQ(*block.FindDrillValue(country), spain);
  // Leaving drill mode turns the drilled value into a filter.
  block.AddDrillFiltersToFilterList();
  // Called twice on purpose: the value already in the filter must not be added again, so the count
  // stays at 1.
  block.AddDrillFiltersToFilterList();
  ASSERT_TRUE(block.HasFilterOnVariable(country));
  EXPECT_EQ(block.GetFilterList()->FindByVariable(country)->GetValueCount(), 1);
  // A null value removes the drill for the variable. That leaves nothing for RemoveDrillFilter,
  // which reports failure when it finds no entry.
  ASSERT_TRUE(block.SetDrillFilterValue(country, nullptr).Succeeded());
  EXPECT_EQ(block.FindDrillValue(country), nullptr);
  EXPECT_FALSE(block.RemoveDrillFilter(country).Succeeded());
}

}  // namespace

// ---------------------------------------------------------------------------
// The table and crosstab base

namespace {

// A table-like block of the base alone, with both bands on each head.
class GridBlock : public TXWOBBaseBlockFmt {
  // Gives the class a runtime class, which the archive needs to create a GridBlock when it reads
  // one back in RoundTrip.
  TX_DECLARE_DYNCREATE(GridBlock)
 public:
  GridBlock() : TXWOBBaseBlockFmt(TXBlockFmt::kCrosstab) {}
};
TX_IMPLEMENT_DYNCREATE(GridBlock, TXReportBlockFmt)

std::unique_ptr<GridBlock> RoundTrip(GridBlock& block, double version) {
  // Writes the block and reads it again under the same version in both headers, so a field that
  // the version leaves out is skipped on both sides. The caller owns the result and must test it
  // for null, as a failed read is only reported here.
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, version));
    ar.WriteObject(&block);
    EXPECT_TRUE(ar.IsOk());
  }
  TXMemoryInputStream in(out.GetData());
  TXArchiveIn ar(in, TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, version));
  GridBlock* back = nullptr;
  EXPECT_TRUE(ar.ReadObjectAs(back)) << ar.GetError().c_str();
  return std::unique_ptr<GridBlock>(back);
}

TEST_F(ReportBlockTest, TableBaseFieldsFollowTheVersionGates) {
  // The repeat count and spacing are not stored at 1.005 and read back as 0; from 1.006 on they
  // come through. The header names are still left out at 1.006 and are present at 1.011. A field
  // moved across a gate would break the reading of files already stored.
  struct Case {
    double version;
    int16_t count;
    int32_t spacing;
    uint32_t names;
  } cases[] = {{1.005, 0, 0, 0}, {1.006, 3, 250, 0}, {1.011, 3, 250, 0xFFFFFFFFu}, {1.014, 3, 250, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    GridBlock block;
    // Builds the frame from a dictionary alone, with no report, which is enough for a block that
    // is only written and read.
    ASSERT_TRUE(block.InitChains(data.Dictionary()).Succeeded());
    block.m_nRepeatCount = 3;
    block.m_nRepeatSpacing = 250;
    // Stored in 16 bits, 0xFFFF is -1 as a signed number, and widening it to 32 bits gives the
    // 0xFFFFFFFF expected above.
    block.m_nHeaderNames = 0xFFFF;  // read back sign-extended
    ASSERT_TRUE(HeadAlt(block)->AddCell(NewCell(revenue, 500, 200), -1, -1, 1).Succeeded());
    std::unique_ptr<GridBlock> back = RoundTrip(block, c.version);
    ASSERT_NE(back, nullptr) << c.version;
    EXPECT_EQ(back->m_nRepeatCount, c.count) << c.version;
    EXPECT_EQ(back->m_nRepeatSpacing, c.spacing) << c.version;
    EXPECT_EQ(back->m_nHeaderNames, c.names) << c.version;
  }
}

// A block of the innermost section's header leaves its place for the end
// of the body zone, below the body's cells, once; what it anchored and
// what anchored it let go. Anything else fails and stays as it was, also
// in a block that cannot place items at its end.
TEST_F(ReportBlockTest, ABlockOfTheInnermostHeaderGoesToTheEndOfTheBody) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  TXAxisEntry entry = Entry(country);
  ASSERT_TRUE(block.AddLevel(0, -1, &entry).Succeeded());
  TXSectionCapFmt* inner = block.GetInnermostRowSection()->GetHeaderBand();
  TXSectionCapFmt* column = block.GetColumnHead()->GetHeaderBand();
  // After AddLevel the body zone is the one of the level, so it already holds the break cell that
  // AddLevel made.
  TXReportZoneAltFmt* body = block.GetBodyZone()->GetActiveAlternative();
  TXSectionCapItemFmt* breakCell = body->GetCell(0, 0);
  ASSERT_NE(breakCell, nullptr);
  // Makes an empty nested block at the given position and hands it to the outer block, in the zone
  // where the band meets the column band. The pointer returned is borrowed.
  const auto nestedAt = [&](TXSectionCapFmt* band, TXModelPoint at) {
    auto* nested = new TXFFTableBlockFmt();
    EXPECT_TRUE(nested->InitStructure(report.get()).Succeeded());
    nested->SetPosition(at);
    EXPECT_TRUE(block.AddCellToZone(nested, band, column, 0).Succeeded());
    return nested;
  };
  TXFFTableBlockFmt* moving = nestedAt(inner, {500, 40});
  // The moving block hangs on the break cell and the cell below hangs on the moving block, so the
  // test can see references cut in both directions.
  moving->m_pVerticalRef = breakCell;
  TXCellFmt* below = NewCell(revenue, 800, 300);
  below->SetPosition({200, 2000});
  below->m_pVerticalRef = moving;
  ASSERT_TRUE(block.AddCellToZone(below, inner, column, 0).Succeeded());
  TXFFTableBlockFmt* outer = nestedAt(block.GetRowHead()->GetHeaderBand(), {700, 60});
  TXCellFmt stranger;

  block.ClearChangeLevel();
  // Three refusals: no item at all, a block in the row head's band instead of the innermost one,
  // and a cell that is in no block. The change level staying at none shows that each is turned
  // down before anything is touched.
  for (TXSectionCapItemFmt* refused : {static_cast<TXSectionCapItemFmt*>(nullptr),
                                       static_cast<TXSectionCapItemFmt*>(outer), static_cast<TXSectionCapItemFmt*>(&stranger)})
    EXPECT_TRUE(block.InsertBodyCell(refused).Failed());
  EXPECT_EQ(outer->m_pZoneAlt, HeadAlt(block));
  EXPECT_EQ(outer->m_position, (TXModelPoint{700, 60}));
  EXPECT_EQ(block.GetChangeLevel(), TXBlockFmt::kLevelNone);

  ASSERT_TRUE(block.InsertBodyCell(moving).Succeeded());
  EXPECT_EQ(moving->m_pZoneAlt, body);
  ASSERT_EQ(body->GetLineCount(), 1);
  // Still three items after the move: the block has left its old index 1 and stands last, so it
  // was taken out before it was put back in.
  ASSERT_EQ(body->GetCellCount(0), 3);
  EXPECT_EQ(body->GetCell(0, 0), breakCell);
  EXPECT_EQ(body->GetCell(1, 0), below);
  EXPECT_EQ(body->GetCell(2, 0), moving);
  // The body's lowest cell ends at 2000 + 300 = 2300, and with a gap of 150 the block starts at
  // 2450. Its x becomes 300, so unlike in MoveBlocksToSectionEnd the old column is not kept.
  EXPECT_EQ(moving->m_position, (TXModelPoint{300, 2000 + 300 + 150}));
  EXPECT_EQ(moving->m_pVerticalRef, nullptr);
  EXPECT_EQ(below->m_pVerticalRef, nullptr);
  EXPECT_EQ(block.GetChangeLevel(), TXBlockFmt::kLevelContent);

  GridBlock grid;
  ASSERT_TRUE(grid.InitChains(data.Dictionary()).Succeeded());
  TXCellFmt* first = NewCell(revenue, 500, 200);
  TXCellFmt* second = NewCell(city, 500, 200);
  ASSERT_TRUE(HeadAlt(grid)->AddCell(first, -1, 0, 1).Succeeded());
  ASSERT_TRUE(HeadAlt(grid)->AddCell(second, -1, 0, 1).Succeeded());
  second->m_pVerticalRef = first;
  // The refusal must come before the cell is taken out and its references are cut; otherwise the
  // first cell would be lost from its line and the second would lose its anchor.
  EXPECT_TRUE(grid.InsertBodyCell(first).Failed());
  EXPECT_EQ(HeadAlt(grid)->GetCell(0, 0), first);
  EXPECT_EQ(HeadAlt(grid)->GetCellCount(0), 2);
  EXPECT_EQ(second->m_pVerticalRef, first);
}

TEST_F(ReportBlockTest, ReadingDropsCaptionBandsThatNoZoneUses) {
  GridBlock block;
  ASSERT_TRUE(block.InitChains(data.Dictionary()).Succeeded());
  ASSERT_TRUE(HeadAlt(block)->AddCell(NewCell(revenue, 500, 200), -1, -1, 1).Succeeded());
  // The row footer's zones lose their lines; every other zone keeps its empty line.
  TXSectionCapFmt* footer = block.GetRowHead()->GetFooterBand();
  for (int i = 0; i < block.GetZoneList()->GetCount(); ++i)
    if (block.GetZoneList()->GetAt(i)->GetRowBand() == footer)
      block.GetZoneList()->GetAt(i)->GetActiveAlternative()->RemoveAllLines();
  // Set by hand so that its clearing can be seen after the read: the break must not go on claiming
  // a footer band that was dropped.
  block.GetBreakList(0)->GetAt(0)->m_nFlags |= TXBreakDescriptor::kFooterBand;
  std::unique_ptr<GridBlock> back = RoundTrip(block, kTXReportFormatVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRowHead()->GetFooterBand(), nullptr);
  EXPECT_EQ(back->GetBreakList(0)->GetAt(0)->m_nFlags & TXBreakDescriptor::kFooterBand, 0u);
  EXPECT_NE(back->GetColumnHead()->GetFooterBand(), nullptr);
  // Two row bands by two column bands make four zones; without the row footer, two are left. The
  // column footer survives because its zone in the header row still has its empty line.
  EXPECT_EQ(back->GetZoneList()->GetCount(), 2);
}

TEST_F(ReportBlockTest, SelectionAndAxisEntryCellsOfATable) {
  GridBlock block;
  ASSERT_TRUE(block.Init(report.get()).Succeeded());
  TXCellFmt* shown = NewCell(revenue, 500, 200);
  ASSERT_TRUE(HeadAlt(block)->AddCell(shown, -1, -1, 1).Succeeded());
  EXPECT_TRUE(block.BodyShowsVariable(shown));
  TXCellFmt empty;
  EXPECT_FALSE(block.IsAxisEntryCell(&empty));
  EXPECT_FALSE(block.IsAxisEntryCell(shown));  // the base has no axes of its own
  TXSelectionController selection;
  // A junk pointer that is never followed. It is there to show that MatchSelection clears the
  // entry itself, even when nothing is selected.
  TXAxisEntry* entry = reinterpret_cast<TXAxisEntry*>(1);
  EXPECT_EQ(block.MatchSelection(entry, selection), 0);
  EXPECT_EQ(entry, nullptr);
  selection.Add(shown, RECT{});
  // The result and the entry are separate answers: the selected cell lies in this block, so it
  // matches, yet there is no axis entry to hand back. Callers must not take a match as proof of an
  // entry.
  EXPECT_EQ(block.MatchSelection(entry, selection), 1);  // this block, no axis entry
  EXPECT_EQ(entry, nullptr);
  GridBlock other;
  ASSERT_TRUE(other.Init(report.get()).Succeeded());
  // The selection still holds the first block's cell, so a second block of the same class must not
  // match it.
  EXPECT_EQ(other.MatchSelection(entry, selection), 0);
}

}  // namespace

namespace {

TEST_F(ReportBlockTest, ZoneQueriesOnTheCellsVariables) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  TXReportZoneAltFmt* alt = HeadAlt(block);
  ASSERT_TRUE(alt->AddLine(-1).Succeeded());
  TXFormulaError err;
  const TXVariable total = data.dictionary.CreateFormulaVariable("=Sum(<Revenue>)", "", err);
  ASSERT_NE(total, 0u);
  TXVariableEntry* e = data.dictionary.GetEntry(total);
  // The fields are filled in by hand to make the formula count as an aggregate over Revenue with
  // sub-id 2, which is what the report queries below look at.
  e->m_kind = kTXKindAggregate;
  e->m_class = 1;
  e->m_aggSource = revenue;
  e->m_aggSubId = 2;
  auto* nested = new TXFFTableBlockFmt();
  ASSERT_TRUE(nested->InitStructure(report.get()).Succeeded());
  ASSERT_TRUE(alt->PutCell(NewCell(country, 100, 100), -1, 0).Succeeded());
  TXCellFmt* cleared = NewCell(0, 100, 100);
  ASSERT_TRUE(cleared->ClearAs(100, 100, nullptr).Succeeded());
  ASSERT_TRUE(cleared->IsEmpty());
  ASSERT_TRUE(alt->PutCell(cleared, -1, 0).Succeeded());
  ASSERT_TRUE(alt->PutCell(NewCell(country, 100, 100), -1, 1).Succeeded());
  ASSERT_TRUE(alt->PutCell(nested, -1, 1).Succeeded());
  ASSERT_TRUE(alt->PutCell(NewCell(total, 100, 100), -1, 1).Succeeded());
  TXReportZoneFmt* zone = alt->GetZone();
  EXPECT_EQ(zone->FindVariableLine(0, 0, country), 1);  // scanned from the last line
  EXPECT_EQ(zone->FindVariablePosition(0, 0, country), 0);
  EXPECT_EQ(zone->FindVariableLine(0, 0, city), -1);
  struct Column {
    int position;
    bool empty;
  } columns[] = {{0, false}, {1, true}, {2, false}, {3, true}, {-1, true}};
  for (const Column& c : columns) EXPECT_EQ(zone->IsColumnEmpty(0, 0, c.position), c.empty) << c.position;
  // Sub-id 0 matches whatever sub-id the aggregate has, 2 matches its own and 3 does not. Country
  // is shown by cells but is not the source of an aggregate, so it is not found.
  struct Report {
    uint32_t source;
    int32_t subId;
    bool found;
  } reports[] = {{revenue, 0, true}, {revenue, 2, true}, {revenue, 3, false}, {country, 0, false}};
  for (const Report& r : reports) {
    EXPECT_EQ(zone->HasVariableOfReport(0, 0, r.source, r.subId), r.found) << r.source << " " << r.subId;
    EXPECT_EQ(zone->LineHasVariableOfReport(0, 0, r.source, 1, r.subId), r.found);
    EXPECT_FALSE(zone->LineHasVariableOfReport(0, 0, r.source, 0, r.subId));
    EXPECT_EQ(zone->ColumnHasVariableOfReport(0, 0, r.source, 2, r.subId), r.found);
  }

  // A percentage of Revenue at position 1 of line 0 (test A with Revenue).
  const TXVariable share = data.dictionary.CreateFormulaVariable("=<Revenue> * 100", "", err);
  ASSERT_NE(share, 0u);
  TXVariableEntry* p = data.dictionary.GetEntry(share);
  p->m_kind = kTXKindAggregate;
  p->m_aggCode = kTXAggPercent;
  p->m_aggMeasure = revenue;
  p->m_aggSource = country;
  ASSERT_TRUE(alt->PutCell(NewCell(share, 100, 100), -1, 0).Succeeded());
  struct Type {
    uint32_t n;
    bool anywhere, line0, line1, at2, either;
  } types[] = {{revenue, true, true, false, true, true}, {0, true, true, false, true, true},
               {city, false, false, false, false, false}};
  for (const Type& t : types) {
    SCOPED_TRACE(t.n);
    EXPECT_EQ(zone->HasVariableOfType(0, 0, t.n), t.anywhere);
    EXPECT_EQ(zone->LineHasVariableOfType(0, 0, t.n, 0), t.line0);
    EXPECT_EQ(zone->LineHasVariableOfType(0, 0, t.n, 1), t.line1);
    EXPECT_EQ(zone->ColumnHasVariableOfType(0, 0, t.n, 2), t.at2);
    EXPECT_EQ(zone->HasVariableOfEither(0, 0, t.n), t.either);
  }
  EXPECT_TRUE(zone->HasVariableOfEither(0, 0, revenue));  // also the Sum of it
  int flags[6];
  zone->CollectVariableFlags(0, 0, revenue, flags);
  EXPECT_EQ(flags[5], 1);  // the percentage of the source

  // Substitution: the cells showing Country show City, a formula over
  // Revenue becomes one over Units.
  const TXVariable units = data.dictionary.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
  const TXVariable twice = data.dictionary.CreateFormulaVariable("=<Revenue> * 2", "", err);
  TXCellFmt* formula = NewCell(twice, 100, 100);
  ASSERT_TRUE(alt->PutCell(formula, -1, 1).Succeeded());
  // A cell that shows the old variable directly is simply switched to the new one. A cell with a
  // formula over it gets a newly derived variable instead, so the original formula stays as it was
  // for others that use it.
  zone->SubstituteVariable(0, 0, country, city);
  zone->SubstituteVariable(0, 0, revenue, units);
  EXPECT_EQ(zone->FindVariableLine(0, 0, country), -1);
  EXPECT_EQ(zone->FindVariableLine(0, 0, city), 1);
  const TXVariableEntry* derived = data.dictionary.GetEntry(formula->GetVariable());
  ASSERT_NE(derived, nullptr);
  EXPECT_NE(formula->GetVariable(), twice);
  EXPECT_EQ(derived->m_dependsOn, TXVariableList{units});
  // Deriving gives 0 when the variable to be replaced does not occur in the formula, so callers
  // must not take the result as an id without testing it.
  EXPECT_EQ(data.dictionary.DeriveReplacing(twice, city, units), 0u);  // not used by the formula
}

}  // namespace

namespace {

// Free-form blocks with a level on Country whose zone holds its break cell.
class ConfirmTest : public ReportBlockTest {
 protected:
  // The base runs first because LevelBlock needs the report and the dictionary. The user agent is
  // shared by all tests, so scripted answers and logged questions are cleared, and the log sink is
  // replaced by one that prints nothing.
  void SetUp() override {
    ReportBlockTest::SetUp();
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    LevelBlock(block, breakCell);
  }
  void TearDown() override {
    TXUserAgent::ResetForTests();
    ReportBlockTest::TearDown();
  }
  // AddLevel itself makes the break cell, the first item of the level's zone. The cast gives null
  // if something other than a cell stands there. The pointer handed out is borrowed from the
  // block.
  void LevelBlock(TXFFTableBlockFmt& b, TXCellFmt*& cell) {
    ASSERT_TRUE(b.InitStructure(report.get()).Succeeded());
    TXAxisEntry entry = Entry(country);
    ASSERT_TRUE(b.AddLevel(0, -1, &entry).Succeeded());
    cell = dynamic_cast<TXCellFmt*>(b.GetLevelZone(b.GetInnermostRowSection())->GetCell(0, 0, 0, 0));
    ASSERT_NE(cell, nullptr);
  }
  // The template ids of the questions asked so far, in order. A question that got no answer is in
  // the log too, so this tells whether the user was asked and not what came of it.
  std::vector<int> Asked() const {
    std::vector<int> ids;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog()) ids.push_back(r.question.templateId);
    return ids;
  }
  TXFFTableBlockFmt block;
  TXCellFmt* breakCell = nullptr;
};

TEST_F(ConfirmTest, RemovingALevelsBreakCellAsksWhetherTheLevelGoes) {
  // With confirm set, answer 1 keeps the level and 2 lets it go; a box that cannot be shown counts
  // as keeping. Without confirm nobody is asked, and apply set to 1 removes the level straight
  // away.
  struct Case {
    int scripted;  // -1: no answer, the box cannot be shown
    int confirm, apply;
    int levelsAfter;
  } cases[] = {{1, 1, 0, 1}, {-1, 1, 0, 1}, {2, 1, 0, 0}, {-1, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scripted << c.confirm << c.apply);
    TXUserAgent::Get().ClearLog();
    TXFFTableBlockFmt b;
    TXCellFmt* cell = nullptr;
    // A new block for each case, because a case may remove the level that the next one needs.
    LevelBlock(b, cell);
    if (c.scripted >= 0) TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, c.scripted, 21054);
    ASSERT_TRUE(b.RemoveCellFromLayout(cell, c.confirm, c.apply).Succeeded());
    EXPECT_EQ(b.GetLevelCount(0), c.levelsAfter);
    EXPECT_EQ(Asked(), c.confirm ? std::vector<int>{21054} : std::vector<int>{});
    // Keeping everything keeps the break cell too.
    if (c.levelsAfter == 1) { EXPECT_TRUE(b.ContainsCell(cell)); }
  }
}

TEST_F(ConfirmTest, LosingASortOrFilterIsConfirmedFirst) {
  // City is sorted and filtered here without being a level, so the sort and the filter are the
  // only things that can be lost.
  block.AddAscendingSort(0, city, nullptr);
  ASSERT_NE(block.GetFilterList()->AddEntry(city), nullptr);
  TXAxisEntry entry(0, -1, 0, city);
  EXPECT_EQ(block.ConfirmSortRemoval(&entry), 0);  // no display: nothing goes
  EXPECT_TRUE(block.HasAxisSortFor(city, 0));
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 21138);
  // A result of 1 lets the caller go on and 0 stops it. On agreement the method has already
  // removed both the sort and the filter when it returns.
  EXPECT_EQ(block.ConfirmSortRemoval(&entry), 1);
  EXPECT_FALSE(block.HasAxisSortFor(city, 0));
  EXPECT_FALSE(block.HasFilterOnVariable(city));
  EXPECT_EQ(block.ConfirmSortRemoval(&entry), 1);  // nothing left to lose: not asked
  // Two questions for three calls: the one that could not be shown and the one answered. The last
  // call had nothing to ask about.
  EXPECT_EQ(Asked(), (std::vector<int>{21138, 21138}));
  TXAxisEntry measure(0, -1, 0, revenue);
  EXPECT_EQ(block.ConfirmSortRemoval(&measure), 0);  // a measure has no plain sort to confirm
  // No variable at all gives 0, so the caller stops. A variable without a ranking gives 1, since
  // nothing would be lost.
  EXPECT_EQ(block.ConfirmRankingRemoval(0, 0), 0);
  EXPECT_EQ(block.ConfirmRankingRemoval(city, 0), 1);
}

}  // namespace

namespace {

// A cell leaving the block takes the sort of its variable with it when no
// other cell shows it; its filter goes only when the user agrees.
TEST_F(ConfirmTest, CellsLeavingTheBlockTakeTheirSortsAndOnAgreementTheirFilters) {
  TXCellFmt* first = NewCell(revenue, 800, 200);
  TXCellFmt* second = NewCell(revenue, 800, 200);
  TXCellFmt* byCity = NewCell(city, 800, 200);
  // Two cells share Revenue and one shows City, so removing a cell can be tried both with and
  // without another cell left for the same variable.
  for (TXCellFmt* c : {first, second, byCity}) ASSERT_TRUE(HeadAlt(block)->AddCell(c, -1, 0, 1).Succeeded());
  block.AddAscendingSort(0, revenue, nullptr);
  block.AddDescendingSort(0, city, nullptr);
  for (uint32_t v : {revenue, city}) ASSERT_NE(block.GetFilterList()->AddEntry(v), nullptr);

  ASSERT_TRUE(block.RemoveCell(first).Succeeded());  // the second still shows Revenue
  EXPECT_TRUE(block.HasAxisSortFor(revenue, 0));
  EXPECT_TRUE(Asked().empty());
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 21057);
  // City has no other cell, so its sort goes without asking; only the filter is put to the user,
  // and here the user keeps it.
  ASSERT_TRUE(block.RemoveCell(byCity).Succeeded());
  EXPECT_FALSE(block.HasAxisSortFor(city, 0));
  EXPECT_TRUE(block.HasFilterOnVariable(city));  // kept: the user did not agree

  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 21057);
  TXPtrArrayOf<TXCellFmt> both;
  // This cell already left the layout above. Given together with one that is still placed, it does
  // not make the call fail.
  both.Add(first);
  both.Add(second);
  ASSERT_TRUE(block.RemoveCells(both).Succeeded());
  EXPECT_FALSE(block.HasAxisSortFor(revenue, 0));
  EXPECT_FALSE(block.HasFilterOnVariable(revenue));
  // One question for City's filter and one for Revenue's; removing the first Revenue cell asked
  // nothing.
  EXPECT_EQ(Asked(), (std::vector<int>{21057, 21057}));
  EXPECT_TRUE(block.HasAxisSortFor(country, 0));  // the level's sort: the block still shows Country
  TXPtrArrayOf<TXCellFmt> none;
  EXPECT_TRUE(block.RemoveCells(none).Failed());  // no cell left the layout

  // A replacement that may be sorted takes the sort over; another drops it.
  struct Case {
    uint32_t replacement;
    bool sortStays;
  } cases[] = {{city, true}, {0, false}};
  // The level's sort on Country is there in both cases. Replacing Revenue by City hands the second
  // sort over, which makes 2; variable 0 cannot be sorted, so only the level's sort is left, which
  // makes 1.
  for (const Case& c : cases) {
    TXFFTableBlockFmt other;
    TXCellFmt* levelCell = nullptr;
    LevelBlock(other, levelCell);
    TXCellFmt* shown = NewCell(revenue, 800, 200);
    ASSERT_TRUE(HeadAlt(other)->AddCell(shown, -1, 0, 1).Succeeded());
    other.AddAscendingSort(0, revenue, nullptr);
    ASSERT_TRUE(other.ReplaceCellVariable(shown, c.replacement).Succeeded());
    EXPECT_FALSE(other.HasAxisSortFor(revenue, 0));
    if (c.replacement) { EXPECT_EQ(other.HasAxisSortFor(c.replacement, 0), c.sortStays); }
    EXPECT_EQ(other.GetSortDescrList(0)->GetSize(), c.sortStays ? 2 : 1);
  }
}

TEST_F(ConfirmTest, SelectionPlacementAndOrderOfAFreeFormBlock) {
  TXSelectionController selection;
  TXAxisEntry* entry = nullptr;
  EXPECT_FALSE(block.MatchSelection(entry, selection));
  selection.Add(breakCell, RECT{});
  ASSERT_TRUE(block.MatchSelection(entry, selection));
  // The entry handed out through the reference belongs to the caller, so it is wrapped at once and
  // freed at the end of the test even if a later check fails.
  std::unique_ptr<TXAxisEntry> owned(entry);
  EXPECT_EQ(entry->GetLevelAxis(), 0);
  EXPECT_EQ(entry->GetVariable(), country);
  // Placed below the body's last cell, under the reference given.
  TXCellFmt* placed = NewCell(city, 400, 200);
  ASSERT_TRUE(block.PlaceItemAtEnd(placed, breakCell).Succeeded());
  // x is always 300 in this placement, and y is the bottom of the break cell, so far the body's
  // only item, plus a gap of 150.
  EXPECT_EQ(placed->m_position, (TXModelPoint{300, breakCell->m_position.y + breakCell->m_nHeight + 150}));
  EXPECT_EQ(placed->m_pVerticalRef, breakCell);
  EXPECT_EQ(placed->m_pZoneAlt, breakCell->m_pZoneAlt);
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  items.Add(placed);
  block.ClearChangeLevel();
  ASSERT_TRUE(block.ReorderItems(items, 1).Succeeded());
  // The item was last in its line and is now at index 0, ahead of the break cell. Only the order
  // changed, so the change level is that of a layout option and not of content.
  EXPECT_EQ(placed->m_pZoneAlt->GetCell(0, 0), placed);
  EXPECT_EQ(block.GetChangeLevel(), TXBlockFmt::kLevelLayoutOption);
  // An empty list is refused, so callers have to check that there is something to reorder.
  EXPECT_FALSE(block.ReorderItems(TXPtrArrayOf<TXSectionCapItemFmt>(), 1).Succeeded());
}

}  // namespace
