// Table blocks: columns inserted, moved and removed across the header,
// body and footer lines; breaks added, extended and removed; band options;
// the stored form through a saved report; conversion from another block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "modloader/module_loader.h"
#include "tx/archive_versions.h"
#include "tx/report_msg.h"

namespace {

// Drives table blocks through their public calls inside an in-memory report and checks what the
// zones then show. A test usually builds its block with NewTable or SampleTable, edits it, and
// compares the lines that Describe writes by walking the column zones from the top and naming each
// cell through Shows. The dictionary, engine, sheet and report are shared by the blocks of one
// test and built anew for the next. Blocks local to a test body are gone before TearDown releases
// the report they were built on. The last test does without the fixture and takes its reports from
// the loaded module, so it sets up and clears the process-wide state itself.
class TableBlockTest : public ::testing::Test {
 protected:
  // The static counter gives each test its own process id, 940001 for the first one run. The
  // engine is set on the sheet and the variables are added before InitNew, which receives both the
  // sheet and the data manager. A fatal failure here makes gtest skip the test body but still run
  // TearDown.
  void SetUp() override {
    static pid_t next = 940000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    sheet.engine = &engine;
    region = data.dictionary.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    product = data.dictionary.AddProviderVariable("Product", kTXRoleDimension, kTXDataText, "DP1");
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }
  // The report goes first, while the process id and the dictionary it was made with are still in
  // place. The globals are cleared next because they would outlive the fixture: the
  // damaged-archive test points two of them at this fixture's report and dictionary. The process
  // id is put back last, after the calls that release process-wide state.
  void TearDown() override {
    report.reset();
    Set_GblReportInLoad(nullptr);
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  // Index -1 appends, so the columns stand in the order of the vector. EXPECT is used because
  // gtest's ASSERT macros return without a value and cannot stand in a function that returns the
  // table; a failed insertion is reported and the test goes on.
  std::unique_ptr<TXWOBTableBlockFmt> NewTable(std::vector<uint32_t> columns) {
    auto table = std::make_unique<TXWOBTableBlockFmt>();
    EXPECT_TRUE(table->InitStructure(report.get()).Succeeded());
    for (uint32_t v : columns) EXPECT_TRUE(table->InsertColumn(-1, v).Succeeded());
    return table;
  }
  // The sample table: four columns and a break on Region.
  std::unique_ptr<TXWOBTableBlockFmt> SampleTable() {
    auto table = NewTable({region, country, product, revenue});
    TXAxisEntry entry(-1, -1, -1, region);
    // Index 0 asks for the next break rather than for break 0, which belongs to the head section.
    // On a table without breaks Region therefore lands in break 1, and the body section moves from
    // index 1 to 2.
    EXPECT_TRUE(table->AddBreak(0, &entry).Succeeded());
    return table;
  }

  // What a cell shows: a variable's name, a name cell as "#name", "-" for
  // an empty cell.
  std::string Shows(const TXSectionCapItemFmt* item, TXVariableDictionnary& dictionary) {
    auto* cell = dynamic_cast<const TXCellFmt*>(item);
    // Variable 0 means no variable and is tested before the dictionary is asked. An item that is
    // not a TXCellFmt, a cell without a variable and an id without an entry all end as "-".
    const TXVariableEntry* e = cell && cell->GetVariable() ? dictionary.GetEntry(cell->GetVariable()) : nullptr;
    if (!e) return "-";
    if (!e->m_name.IsEmpty()) return e->m_name.str();
    // Only entries without a name get this far. The first of the four fixture variables for which
    // PassesTestB holds gives the "#name"; when none does, the formula text is returned, so an
    // unexpected formula shows up in the failure message.
    for (TXVariable v : {region, country, product, revenue})
      if (dictionary.PassesTestB(cell->GetVariable(), v)) return "#" + dictionary.GetEntry(v)->m_name.str();
    return e->m_formulaText.str();
  }
  // The column zones from the top: "<section><H|F>: [a b] [c]", one line
  // in brackets each.
  std::vector<std::string> Describe(const TXWOBTableBlockFmt& table, TXVariableDictionnary& dictionary) {
    std::vector<std::string> out;
    for (TXReportZoneFmt* z : table.GetColumnZones()) {
      TXSectionFmt* s = z->GetRowBand()->GetSection();
      // The number is the section's place in the row chain, 0 being the head, and the letter tells
      // which of its bands the zone stands in. The footer of the first break thus starts with
      // "1F:", and the body of a table with one break with "2H:".
      std::string text = std::to_string(TXSectionFmt::IndexOf(table.GetRowHead(), s)) +
                         (s->GetHeaderBand() == z->GetRowBand() ? "H:" : "F:");
      for (int l = 0; l < z->GetLineCount(0, 0); ++l) {
        text += " [";
        // GetCell takes the index in the line before the line number, while GetCellCount takes the
        // line alone; swapping p and l would still compile.
        for (int p = 0; p < z->GetCellCount(0, 0, l); ++p)
          text += (p ? " " : "") + Shows(z->GetCell(0, 0, p, l), dictionary);
        text += "]";
      }
      out.push_back(text);
    }
    return out;
  }
  std::vector<std::string> Describe(const TXWOBTableBlockFmt& table) { return Describe(table, data.dictionary); }
  std::vector<uint32_t> Columns(const TXWOBTableBlockFmt& table) {
    std::vector<uint32_t> columns;
    table.CollectColumns(columns);
    return columns;
  }
  std::vector<int32_t> BodyXs(const TXWOBTableBlockFmt& table) {
    std::vector<int32_t> xs;
    TXReportZoneFmt* body = table.GetBodyZone();
    for (int p = 0; p < body->GetCellCount(0, 0, 0); ++p) xs.push_back(body->GetCell(0, 0, p, 0)->m_position.x);
    return xs;
  }

  // Members are destroyed in reverse order, so the dictionary, engine, sheet and storage declared
  // here outlive the report that was given them.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  MemoryStorage storage;
  std::unique_ptr<_TXReport> report;
  uint32_t region = 0, country = 0, product = 0, revenue = 0;
};

using Lines = std::vector<std::string>;

TEST_F(TableBlockTest, ANewTableHasTheHeadAndTheBodyAndNoColumn) {
  auto table = NewTable({});
  EXPECT_EQ(table->GetBlockKind(), TXBlockFmt::kTable);
  EXPECT_EQ(table->GetSectionCount(0), 2);
  EXPECT_EQ(table->GetSectionCount(1), 1);
  EXPECT_EQ(table->GetObjectCount(0), 0);
  // With no columns index 0 is already past the end, and the answer is 0, the value for no
  // variable.
  EXPECT_EQ(table->GetObjectVariable(0, 0), 0u);
  // One zone for each crossing of a row band with a column band: the header bands of the head and
  // of the body, each with the single column band.
  EXPECT_EQ(table->GetZoneList()->GetCount(), 2);
}

// Slot 140 keeps the body section's list in step with a body cell's
// variable; header cells and measures leave it alone.
TEST_F(TableBlockTest, ACellsVariableJoinsAndLeavesTheBodySection) {
  auto table = NewTable({region, country, revenue});
  TXSectionFmt* body = table->GetInnermostRowSection();
  // The search runs from the top zone down, yet it finds the body cell: the header cell above
  // shows a formula naming Country, which is a different variable.
  TXCellFmt* countryCell = table->FindCellOfVariable(country);
  ASSERT_NE(countryCell, nullptr);
  ASSERT_EQ(countryCell->m_pZoneAlt->GetZone(), table->GetBodyZone());
  // Flag 0 takes the cell's variable out of the body section and flag 1 puts it back. Region stays
  // throughout, so only the variable of the given cell is touched.
  ASSERT_TRUE(table->UpdateCellVariableUse(countryCell, 0).Succeeded());
  EXPECT_FALSE(body->HasBreakVar(country));
  EXPECT_TRUE(body->HasBreakVar(region));
  ASSERT_TRUE(table->UpdateCellVariableUse(countryCell, 1).Succeeded());
  EXPECT_TRUE(body->HasBreakVar(country));
  // A measure never joins; a header cell's variable reaches no section.
  ASSERT_TRUE(table->UpdateCellVariableUse(table->FindCellOfVariable(revenue), 1).Succeeded());
  EXPECT_FALSE(body->HasBreakVar(revenue));
  TXReportZoneFmt* head = table->GetZoneList()->Find(table->GetRowHead()->GetHeaderBand(),
                                                     table->GetColumnHead()->GetHeaderBand());
  ASSERT_NE(head, nullptr);
  auto* name = dynamic_cast<TXCellFmt*>(head->GetCell(0, 0, 0, 0));
  ASSERT_NE(name, nullptr);
  // Product is in no column here, so if the header cell's zone were not told apart from the body,
  // the call below would raise this count by one.
  const int before = body->GetGenerators().GetSize();
  EXPECT_TRUE(table->AddOrRemoveSectionVariable(name, product, true).Succeeded());
  EXPECT_EQ(body->GetGenerators().GetSize(), before);
  // A null cell counts as nothing to do and succeeds, unlike in RemoveCellFromLayout or
  // InsertNextToCell, where null is a failure.
  EXPECT_TRUE(table->UpdateCellVariableUse(nullptr, 1).Succeeded());
}

TEST_F(TableBlockTest, ColumnsAppendAtTheRightEdgeWithHeaderCellsNamingThem) {
  auto table = NewTable({region, country});
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region #Country]", "1H: [Region Country]"}));
  ASSERT_TRUE(table->InsertColumn(-1, revenue).Succeeded());
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region #Country #Revenue]", "1H: [Region Country Revenue]"}));
  EXPECT_EQ(Columns(*table), (std::vector<uint32_t>{region, country, revenue}));
  // Each new cell is 1600 wide and starts at the right edge of the last one: 0, then 0 + 1600,
  // then 1600 + 1600.
  EXPECT_EQ(BodyXs(*table), (std::vector<int32_t>{0, 1600, 3200}));
  // The dimensions are the body section's variables, so the body groups by
  // them; a measure is computed at that level, not grouped by.
  EXPECT_TRUE(table->GetInnermostRowSection()->HasBreakVar(region));
  EXPECT_TRUE(table->GetInnermostRowSection()->HasBreakVar(country));
  EXPECT_FALSE(table->GetInnermostRowSection()->HasBreakVar(revenue));
  // Inserted before column 1; moved to the end; removed with its header.
  ASSERT_TRUE(table->InsertColumn(1, product).Succeeded());
  EXPECT_EQ(Describe(*table),
            (Lines{"0H: [#Region #Product #Country #Revenue]", "1H: [Region Product Country Revenue]"}));
  // Product is already a column, so inserting its entry moves that column instead of making a
  // second one: there are four columns before and after, and the header cell travels with the body
  // cell.
  TXAxisEntry placed(-1, 0, 1, product);
  ASSERT_TRUE(table->InsertObject(0, -1, &placed).Succeeded());
  EXPECT_EQ(Describe(*table),
            (Lines{"0H: [#Region #Country #Revenue #Product]", "1H: [Region Country Revenue Product]"}));
  // The header cell shows a formula and not Product itself, so it is removed for standing at the
  // same x as the column, not for its variable.
  ASSERT_TRUE(table->RemoveEntry(&placed, 0).Succeeded());
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region #Country #Revenue]", "1H: [Region Country Revenue]"}));
  EXPECT_EQ(table->GetIndexOfCell(table->FindCellOfVariable(revenue)), 2);
  // Three columns are left, so 3 is the place after the last one and still allowed, while 4 would
  // leave a gap.
  EXPECT_TRUE(table->CanInsertObjectAt(3));
  EXPECT_FALSE(table->CanInsertObjectAt(4));
}

// The counts are taken with the empty table already built and compared after it is destroyed, so
// whatever use the cells, breaks and name formulas take in between must be given back. Revenue is
// also followed on its own, since a total alone could hide one variable's surplus behind another's
// deficit.
TEST_F(TableBlockTest, VariableUsesBalanceThroughAddMoveAndRemove) {
  auto table = NewTable({});
  const int before = data.dictionary.GetTotalUseCount();
  const int revenueBefore = data.dictionary.GetUseCount(revenue);
  for (uint32_t v : {region, country, revenue}) ASSERT_TRUE(table->InsertColumn(-1, v).Succeeded());
  TXAxisEntry entry(-1, -1, -1, region);
  ASSERT_TRUE(table->AddBreak(0, &entry).Succeeded());
  TXAxisEntry moved(-1, 0, 0, region);
  // Moving to -1 puts Region behind the last column while the break on Region exists, so the uses
  // held by the break's footer cells pass through the move as well.
  ASSERT_TRUE(table->MoveColumn(&moved, -1).Succeeded());
  EXPECT_GT(data.dictionary.GetUseCount(revenue), revenueBefore);
  // Index -1 removes the break that holds the entry's variable, and it has to be there: a second
  // such call fails.
  ASSERT_TRUE(table->AddBreak(-1, &entry).Succeeded());
  for (uint32_t v : {region, country, revenue}) {
    TXAxisEntry column(-1, 0, 0, v);
    // With 1 as the last argument, aggregates of the report's own variables standing at the
    // column's x go too; with 0 they would stay and keep their uses.
    ASSERT_TRUE(table->RemoveColumn(&column, 1).Succeeded());
  }
  EXPECT_EQ(table->GetObjectCount(0), 0);
  table.reset();
  // The name formulas made for the header cells hold no use once the table is gone.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before);
  EXPECT_EQ(data.dictionary.GetUseCount(revenue), revenueBefore);
}

TEST_F(TableBlockTest, FindCellAtXMatchesEdgesStrictlyWithin20) {
  auto table = NewTable({region});
  TXReportZoneFmt* body = table->GetBodyZone();
  TXCellFmt* second = table->MakeColumnCell(nullptr, body, country);
  ASSERT_TRUE(body->PutCell(0, 0, second, -1, 0).Succeeded());
  // Both cells are 1600 wide, so these positions make them overlap on purpose: left edges at 1000
  // and 1600, right edges at 2600 and 3200, four values far enough apart that one x can match only
  // one edge.
  body->GetCell(0, 0, 0, 0)->SetPosition({1000, 0});
  second->SetPosition({1600, 0});
  // With before set, left edges are compared: 1019 is 19 away from 1000 and gives index 0, while
  // 1020 is exactly 20 away and gives -1; 981 and 980 show the same on the other side. Without it,
  // right edges are compared and the index after the cell is returned: 2600 gives 1, 3200 gives 2,
  // and 3220 is 20 too far.
  struct Case {
    int32_t x;
    int before;
    int index;
    bool found;
  } cases[] = {{1019, 1, 0, true}, {1020, 1, -1, false}, {981, 1, 0, true}, {980, 1, -1, false},
               {1600, 1, 1, true}, {2600, 0, 1, true},   {3200, 0, 2, true}, {3220, 0, -1, false}};
  for (const Case& c : cases) {
    TXCellFmt* cell = nullptr;
    EXPECT_EQ(table->FindCellAtX(body, 0, c.x, c.before, cell), c.index) << c.x;
    EXPECT_EQ(cell != nullptr, c.found) << c.x;
  }
  TXCellFmt* none = nullptr;
  ASSERT_TRUE(body->AddLine(0, 0, -1).Succeeded());
  EXPECT_EQ(table->FindCellAtX(body, 1, 0, 1, none), 0);  // an empty line at x 0
  // The tolerance of 20 does not apply to an empty line: 5 is near 0, yet only x 0 itself is
  // answered with an index.
  EXPECT_EQ(table->FindCellAtX(body, 1, 5, 1, none), -1);
}

// Break 0 belongs to the head and takes no variable here, so the limit of ten leaves nine breaks
// for variables. The eleven dimensions leave spare ones to try once the table is full.
TEST_F(TableBlockTest, BreaksAreOnlyAppendedAndStopAtTen) {
  std::vector<uint32_t> dims;
  for (int i = 0; i < 11; ++i)
    dims.push_back(data.dictionary.AddProviderVariable(("D" + std::to_string(i)).c_str(), kTXRoleDimension,
                                                       kTXDataText, "DP1"));
  auto table = NewTable(dims);
  TXAxisEntry e1(-1, -1, -1, dims[0]), e2(-1, -1, -1, dims[1]);
  ASSERT_TRUE(table->AddBreak(1, &e1).Succeeded());  // breaks 0 and 1
  struct Case {
    int index;
    bool ok;
  } cases[] = {{3, false}, {1, false}, {-2, false}};
  // Two breaks exist, so the only explicit index accepted is 2: 3 would leave a gap, 1 is taken
  // and -2 names nothing. The refused calls must leave dims[1] unplaced, or the accepted call
  // after the loop would fail as a duplicate.
  for (const Case& c : cases) EXPECT_EQ(table->AddBreak(c.index, &e2).Succeeded(), c.ok) << c.index;
  EXPECT_TRUE(table->AddBreak(2, &e2).Succeeded());
  // Seven rounds put dims[2] to dims[8] into breaks 3 to 9; index 0 means the next free break each
  // time.
  for (int i = 2; i < 9; ++i) {
    TXAxisEntry e(-1, -1, -1, dims[static_cast<size_t>(i)]);
    EXPECT_TRUE(table->CanAddVariableToBreak(0, &e)) << i;
    ASSERT_TRUE(table->AddBreak(0, &e).Succeeded()) << i;
  }
  int count = 0;
  ASSERT_TRUE(table->GetBreakCount(0, count).Succeeded());
  EXPECT_EQ(count, 10);
  // Breaks 0 to 9 belong to the head and nine break sections; the body section has no break and
  // makes the eleventh.
  EXPECT_EQ(table->GetSectionCount(0), 11);
  TXAxisEntry last(-1, -1, -1, dims[10]);
  EXPECT_FALSE(table->CanAddVariableToBreak(0, &last));
  EXPECT_FALSE(table->AddBreak(0, &last).Succeeded());
  EXPECT_FALSE(table->CanAddVariableToBreak(10, &last));
  // A variable already in a break, a measure: refused.
  EXPECT_FALSE(table->CanAddVariableToBreak(3, &e1));
  TXAxisEntry measure(-1, -1, -1, revenue);
  auto small = NewTable({region, revenue});
  // A measure is refused as a break variable even on a table that has no break yet and lots of
  // room.
  EXPECT_FALSE(small->CanAddVariableToBreak(0, &measure));
  EXPECT_TRUE(small->IsValidBreakIndex(0));
  EXPECT_FALSE(small->IsValidBreakIndex(1));
}

TEST_F(TableBlockTest, ABreakMovesTheHeaderDownAndMakesTwoFooterLines) {
  auto table = SampleTable();
  // The names leave the head and stand in the header of section 1, and the body is now section 2.
  // The footer's first line is blank; its second shows the break's variable under its own column
  // and leaves the other cells empty.
  EXPECT_EQ(Describe(*table), (Lines{"1H: [#Region #Country #Product #Revenue]",
                                     "2H: [Region Country Product Revenue]", "1F: [- - - -] [Region - - -]"}));
  EXPECT_EQ(table->GetBreakOfVariable(region), 1);
  EXPECT_EQ(table->GetBreakOfVariable(country), -1);
  EXPECT_EQ(table->GetRowHead()->GetHeaderBand(), nullptr);
  TXBreakDescrList* breaks = table->GetBreakList(0);
  // The header flag has moved with the band, from break 0 to break 1, so that the descriptors and
  // the sections' bands tell the same story.
  EXPECT_EQ(breaks->GetAt(0)->m_nFlags & TXBreakDescriptor::kHeaderBand, 0u);
  EXPECT_NE(breaks->GetAt(1)->m_nFlags & TXBreakDescriptor::kHeaderBand, 0u);
  EXPECT_TRUE(TXSectionFmt::GetNth(table->GetRowHead(), 1)->HasBreakVar(region));
  TXEntryStyle style;
  TXAxisEntry entry(-1, -1, -1, region);
  table->GetEntryStyle(&entry, style);
  EXPECT_EQ(style.breakIndex, 1);
  EXPECT_EQ(style.rowState, 2);  // in the level's footer, not in the head's (it has no band now)
  EXPECT_EQ(style.columnState, 1);

  // Adding Country to the break, then taking it out again.
  TXAxisEntry countryEntry(-1, -1, -1, country);
  // Country fills the empty footer cell already standing under its column, so the line keeps its
  // four cells.
  ASSERT_TRUE(table->AddVariableToBreak(1, &countryEntry).Succeeded());
  EXPECT_EQ(Describe(*table).back(), "1F: [- - - -] [Region Country - -]");
  // Index -1 takes the variable out of the break that holds it and empties its footer cell.
  // Repeating the call fails, as no break holds Country any more.
  ASSERT_TRUE(table->AddVariableToBreak(-1, &countryEntry).Succeeded());
  EXPECT_EQ(Describe(*table).back(), "1F: [- - - -] [Region - - -]");
  EXPECT_FALSE(table->AddVariableToBreak(-1, &countryEntry).Succeeded());

  // Removing the break puts the header back on the head.
  ASSERT_TRUE(table->AddBreak(-1, &entry).Succeeded());
  // Section 1 has gone with the break, so the body is back at index 1 and the names are again in
  // the head's header.
  EXPECT_EQ(Describe(*table),
            (Lines{"0H: [#Region #Country #Product #Revenue]", "1H: [Region Country Product Revenue]"}));
  EXPECT_FALSE(table->AddBreak(-1, &entry).Succeeded());
}

TEST_F(TableBlockTest, BreakOptionsAddAndRemoveTheBands) {
  auto table = SampleTable();
  TXAxisEntry entry(-1, -1, -1, region);
  // The dialog's copy of the break, with other bands.
  std::unique_ptr<TXBreakDescriptor> options(table->GetBreakList(0)->GetAt(1)->Clone());
  // The two low bits are the header and footer flags. The change is made on a clone, so the
  // table's own descriptor stays as it was until SetBreakOptions is called.
  options->m_nFlags &= ~3u;  // neither band
  ASSERT_TRUE(table->SetBreakOptions(&entry, *options).Succeeded());
  TXSectionFmt* level = TXSectionFmt::GetNth(table->GetRowHead(), 1);
  EXPECT_EQ(level->GetHeaderBand(), nullptr);
  EXPECT_EQ(level->GetFooterBand(), nullptr);
  // The level keeps its section without any band, which is why the body is still number 2. The
  // column names stood in the header band and are gone with it.
  EXPECT_EQ(Describe(*table), (Lines{"2H: [Region Country Product Revenue]"}));
  options->m_nFlags |= TXBreakDescriptor::kHeaderBand | TXBreakDescriptor::kFooterBand;
  ASSERT_TRUE(table->SetBreakOptions(&entry, *options).Succeeded());
  // Bands made again do not get their old contents back: the header is a single blank cell and the
  // footer has one blank cell for each body cell.
  EXPECT_EQ(Describe(*table), (Lines{"1H: [-]", "2H: [Region Country Product Revenue]", "1F: [- - - -]"}));
  TXReportZoneFmt* header = table->GetLevelHeaderZone(1, 0);
  // The header cell spans the whole body line, four columns of 1600, which makes 6400.
  EXPECT_EQ(header->GetCell(0, 0, 0, 0)->m_nWidth, 4 * 1600);
  EXPECT_EQ(table->GetBreakList(0)->GetAt(1)->m_nFlags & 3u, 3u);
}

TEST_F(TableBlockTest, TheFooterPartOfALocatedCellIs3) {
  auto table = SampleTable();
  TXReportZoneFmt* footer = table->GetLevelFooterZone(1, 0);
  TXCellPlace place;
  ASSERT_TRUE(table->LocateCell(place, footer->GetCell(0, 0, 0, 1)).Succeeded());
  EXPECT_EQ(place.rowPart, 3);
  EXPECT_EQ(place.rowDepth, 1);
  EXPECT_EQ(place.columnDepth, 0);
  EXPECT_EQ(place.columnPart, 1);
}

TEST_F(TableBlockTest, RemovingTheLastBodyCellOnlyResetsIt) {
  auto table = NewTable({region});
  TXCellFmt* cell = table->FindCellOfVariable(region);
  // The body's line must not lose its only cell, so the cell object stays in place and just gives
  // up its variable. With more cells in the line a pointer kept across this call could not be
  // relied on.
  ASSERT_TRUE(table->RemoveCellFromLayout(cell, 1, 1).Succeeded());
  EXPECT_EQ(table->GetBodyZone()->GetCellTotal(), 1);
  EXPECT_EQ(table->GetBodyZone()->GetCell(0, 0, 0, 0), cell);
  EXPECT_EQ(cell->GetVariable(), 0u);
  EXPECT_FALSE(table->RemoveCellFromLayout(nullptr, 1, 1).Succeeded());
}

TEST_F(TableBlockTest, TheSampleTableSurvivesASavedReport) {
  auto table = SampleTable();
  const Lines expected = {"1H: [#Region #Country #Product #Revenue]", "2H: [Region Country Product Revenue]",
                          "1F: [- - - -] [Region - - -]"};
  ASSERT_EQ(Describe(*table), expected);
  TXReportFmt* root = report->GetFormatRoot();
  // release() hands the block over to the report's format, so the table pointer is null from here
  // on and the comparison with the expected lines has to come before.
  ASSERT_TRUE(root->AddCellToZone(table.release(), root->GetRowHead()->GetHeaderBand(),
                                  root->GetColumnHead()->GetHeaderBand(), 0)
                  .Succeeded());
  ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
  _TXReport loaded;
  // The second report is loaded with the same data manager, so variable ids from the fixture can
  // be compared directly with those in the loaded block.
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  std::vector<TXBlockFmt*> blocks;
  loaded.GetFormatRoot()->CollectBlocks(blocks, false);
  ASSERT_EQ(blocks.size(), 1u);
  auto* read = dynamic_cast<TXWOBTableBlockFmt*>(blocks[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Describe(*read), expected);
  EXPECT_EQ(Columns(*read), (std::vector<uint32_t>{region, country, product, revenue}));
  EXPECT_EQ(read->GetBreakOfVariable(region), 1);
  EXPECT_EQ(read->GetSectionCount(0), 3);
}

TEST_F(TableBlockTest, ADamagedStoredTableFailsAndGivesItsUsesBack) {
  auto table = SampleTable();
  TXMemoryOutputStream out;
  {
    // The inner block ends the output archive before the stream's bytes are copied; Flush is
    // checked first so that a cut below is known to shorten a complete record.
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(table.get());
    ASSERT_TRUE(ar.Flush());
  }
  const std::vector<uint8_t> bytes = out.GetData();
  // The original table is still alive and its uses are part of this number, so a failed read must
  // give back exactly what it took, no more and no less.
  const int uses = data.dictionary.GetTotalUseCount();
  // The block is read on its own and not by a report loading itself, so the report and dictionary
  // in force during a load are set by hand. TearDown clears both.
  Set_GblReportInLoad(report.get());
  TXSetVariableDictionary(&data.dictionary);
  // The cuts stop the reading early, halfway and just before the end. With only the last three
  // bytes missing nearly the whole table has been built, so nearly all its uses have to be undone.
  for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    TXMemoryInputStream in(damaged);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXWOBTableBlockFmt* read = nullptr;
    ar.ReadObjectAs(read, true);
    EXPECT_FALSE(ar.IsValid()) << cut;
    EXPECT_EQ(read, nullptr) << cut;
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses) << cut;
  }
}

TEST_F(TableBlockTest, CreateLayoutMakesATableLayout) {
  auto table = NewTable({region});
  std::unique_ptr<TXElementView> layout;
  ASSERT_TRUE(table->CreateLayout(layout, nullptr).Succeeded());
  EXPECT_NE(dynamic_cast<TXWOBTableLayout*>(layout.get()), nullptr);
}

TEST_F(TableBlockTest, ConvertedToACrosstabAndBackItKeepsLevelsBreakAndColumns) {
  auto table = SampleTable();
  table->SetName("Sales");
  table->m_nHorizontalOffset = 90;
  // Asking a table for a table gives null; only the crosstab kind makes a new block, which the
  // caller owns.
  EXPECT_EQ(table->ConvertTo(TXBlockFmt::kTable), nullptr);
  std::unique_ptr<TXBlockFmt> made(table->ConvertTo(TXBlockFmt::kCrosstab));
  auto* crosstab = dynamic_cast<TXWOBMatrixBlockFmt*>(made.get());
  ASSERT_NE(crosstab, nullptr);
  EXPECT_EQ(crosstab->GetName(), "Sales");
  EXPECT_EQ(crosstab->m_nHorizontalOffset, 90);
  // Region and Country chosen for the rows.
  TXOwnedPtrArrayOf<TXAxisEntry> rows, columns;
  // Entries 0 and 1 are the columns Region and Country. The columns array stays empty, so the
  // crosstab gets no column level, and the two table columns not chosen, Product and Revenue,
  // become its body objects.
  rows.Add(table->MakeObjectEntry(0, 0));
  rows.Add(table->MakeObjectEntry(0, 1));
  ASSERT_TRUE(crosstab->ConvertFrom(table.get(), rows, columns).Succeeded());
  EXPECT_EQ(crosstab->GetLevelCount(0), 2);
  EXPECT_EQ(crosstab->GetLevelVariable(0, 0), region);
  EXPECT_EQ(crosstab->GetLevelVariable(0, 1), country);
  EXPECT_EQ(crosstab->GetLevelCount(1), 0);
  ASSERT_EQ(crosstab->GetObjectCount(0), 2);
  EXPECT_EQ(crosstab->GetObjectVariable(0, 0), product);
  EXPECT_EQ(crosstab->GetObjectVariable(0, 1), revenue);
  int breaks = 0;
  ASSERT_TRUE(crosstab->GetBreakCount(0, breaks).Succeeded());
  // Two again: break 0 of the head and the Region break at 1, carried over from the table.
  ASSERT_EQ(breaks, 2);
  EXPECT_TRUE(crosstab->GetBreakList(0)->GetAt(1)->HasVariable(region));

  std::unique_ptr<TXBlockFmt> back(crosstab->ConvertTo(0));
  auto* again = dynamic_cast<TXWOBTableBlockFmt*>(back.get());
  ASSERT_NE(again, nullptr);
  // The form without entry lists puts the row levels first and the body objects after them, which
  // restores the original column order.
  ASSERT_TRUE(again->ConvertFrom(crosstab).Succeeded());
  EXPECT_EQ(Columns(*again), (std::vector<uint32_t>{region, country, product, revenue}));
  EXPECT_EQ(again->GetBreakOfVariable(region), 1);
  ASSERT_TRUE(again->GetBreakCount(0, breaks).Succeeded());
  EXPECT_EQ(breaks, 2);
}

// ---------------------------------------------------------------------------
// Grid editing on tables and crosstab-like grids

TEST_F(TableBlockTest, CellsGoNextToACellAsACellALineOrAColumn) {
  auto table = NewTable({region, country});
  TXCellFmt* cell = table->FindCellOfVariable(region);
  // Mode 0 adds a single cell, here after the given one, and leaves the header line with two
  // cells. In a table the lines may therefore differ in their number of cells.
  ASSERT_TRUE(table->InsertNextToCell(cell, 0, 1).Succeeded());
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region #Country]", "1H: [Region - Country]"}));
  // Mode 1 adds a line, above the cell's line because the last argument is 0. It gets one empty
  // cell for each of the three in that line.
  ASSERT_TRUE(table->InsertNextToCell(cell, 1, 0).Succeeded());
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region #Country]", "1H: [- - -] [Region - Country]"}));
  // Mode 2 adds a cell after Region in every line of the column zones. The body lines grow from
  // three to four, the header from two to three, since the earlier single cell never reached it.
  ASSERT_TRUE(table->InsertNextToCell(cell, 2, 1).Succeeded());
  EXPECT_EQ(Describe(*table), (Lines{"0H: [#Region - #Country]", "1H: [- - - -] [Region - - Country]"}));
  EXPECT_FALSE(table->InsertNextToCell(nullptr, 0, 1).Succeeded());
  EXPECT_EQ(BodyXs(*table), (std::vector<int32_t>{0, 1600, 3200, 4800}));

  // A crosstab-like grid takes mode 0 as a whole column down its zones.
  TXReportBlockFmt grid(TXBlockFmt::kCrosstab);
  // Both calls come before the chain heads are used: the loop below needs the head's bands and the
  // zones that cross them.
  ASSERT_TRUE(grid.Init(report.get()).Succeeded());
  ASSERT_TRUE(grid.InitChains(&data.dictionary).Succeeded());
  TXSectionCapFmt* column = grid.GetColumnHead()->GetHeaderBand();
  for (TXSectionCapFmt* row : {grid.GetRowHead()->GetHeaderBand(), grid.GetRowHead()->GetFooterBand()}) {
    TXReportZoneFmt* z = grid.GetZoneList()->Find(row, column);
    ASSERT_TRUE(z->AddLine(0, 0, -1).Succeeded());
    for (uint32_t v : {region, country}) ASSERT_TRUE(z->PutCell(0, 0, table->MakeColumnCell(nullptr, z, v), -1, 0).Succeeded());
  }
  TXReportZoneFmt* top = grid.GetZoneList()->Find(grid.GetRowHead()->GetHeaderBand(), column);
  TXReportZoneFmt* bottom = grid.GetZoneList()->Find(grid.GetRowHead()->GetFooterBand(), column);
  // Only the top zone's cell is named, but a crosstab must keep its zones aligned, so the bottom
  // zone gains an empty cell at the same index.
  ASSERT_TRUE(grid.InsertNextToCell(top->GetCell(0, 0, 0, 0), 0, 1).Succeeded());
  EXPECT_EQ(top->GetCellCount(0, 0, 0), 3);
  EXPECT_EQ(bottom->GetCellCount(0, 0, 0), 3);
  EXPECT_EQ(Shows(bottom->GetCell(0, 0, 1, 0), data.dictionary), "-");
}

TEST_F(TableBlockTest, AColumnAppendedToAZoneFollowsItsLastCell) {
  auto table = NewTable({region, country});
  TXReportZoneFmt* body = table->GetBodyZone();
  ASSERT_TRUE(table->InsertNextToCell(body->GetCell(0, 0, 0, 0), 1, 1).Succeeded());
  ASSERT_TRUE(table->AppendColumnToZone(revenue, body).Succeeded());
  EXPECT_EQ(Describe(*table).back(), "1H: [Region Country Revenue] [- - Revenue]");
  // The appended cell copies the position of the last cell in its line instead of starting at that
  // cell's right edge, so the two lie on top of each other until something moves one of them.
  EXPECT_EQ(body->GetCell(0, 0, 2, 0)->m_position, body->GetCell(0, 0, 1, 0)->m_position);
  // Not in the body's band: no variable; a line without the model cell stops it.
  TXReportZoneFmt* head = table->GetColumnZones().front();
  ASSERT_TRUE(table->AppendColumnToZone(revenue, head).Succeeded());
  EXPECT_EQ(Describe(*table).front(), "0H: [#Region #Country -]");
  ASSERT_TRUE(head->AddLine(0, 0, -1).Succeeded());
  // Each line needs a last cell as the model for the new one. The line just added is empty, so the
  // call fails.
  EXPECT_FALSE(table->AppendColumnToZone(revenue, head).Succeeded());
}

TEST_F(TableBlockTest, TotalLinesAndColumnsAreModelledOnTheBody) {
  auto table = SampleTable();
  TXReportZoneFmt* footer = table->GetLevelFooterZone(1, 0);
  TXReportZoneFmt* body = table->GetBodyZone();
  // The body's widths are now 1600, 2000, 1600 and 1600; the odd one shows below which body cell a
  // total cell was modelled on.
  body->GetCell(0, 0, 1, 0)->SetWidth(2000);
  TXCellStyle bold;
  bold.SetTextFontBold(true);
  // The line goes in at index 0 and pushes the footer's two lines down. It has one cell for each
  // body cell, with that cell's width and the given style.
  ASSERT_TRUE(table->AddTotalLine(footer, 0, &bold, nullptr, 0).Succeeded());
  ASSERT_EQ(footer->GetLineCount(0, 0), 3);
  ASSERT_EQ(footer->GetCellCount(0, 0, 0), 4);
  EXPECT_EQ(footer->GetCell(0, 0, 1, 0)->m_nWidth, 2000);
  EXPECT_TRUE(dynamic_cast<TXCellFmt*>(footer->GetCell(0, 0, 0, 0))->GetCellStyle()->GetTextFont().IsBold());
  // A total column at index 1 down the body's column of zones.
  const int before = footer->GetCellCount(0, 0, 1);
  // The new column takes its width from the cell before it, column 0 with 1600, and not from the
  // 2000 wide cell it pushes to index 2.
  ASSERT_TRUE(table->AddTotalColumn(footer, 1, nullptr, nullptr, 0).Succeeded());
  EXPECT_EQ(footer->GetCellCount(0, 0, 1), before + 1);
  EXPECT_EQ(body->GetCellCount(0, 0, 0), 5);
  EXPECT_EQ(body->GetCell(0, 0, 1, 0)->m_nWidth, 1600);  // the model's width (column 0)
}

TEST_F(TableBlockTest, AFooterCellMovesToItsSectionsHeaderWhenItsBandGoes) {
  auto table = SampleTable();
  TXSectionFmt* level = TXSectionFmt::GetNth(table->GetRowHead(), 1);
  TXReportZoneFmt* footer = table->GetLevelFooterZone(1, 0);
  TXSectionCapItemFmt* cell = footer->GetCell(0, 0, 0, 1);
  TXReportZoneFmt* header = table->GetLevelHeaderZone(1, 0);
  // A header cell stays where it is.
  ASSERT_TRUE(table->MoveFooterCellToHeader(header->GetCell(0, 0, 0, 0), 0).Succeeded());
  EXPECT_EQ(header->GetCellCount(0, 0, 0), 4);
  // Dropping the footer band moves its cells into the header of the same section instead of
  // destroying them, and the header gains a line to receive the footer's second one.
  level->ReplaceFooterCaption(nullptr, 1);
  ASSERT_EQ(header->GetLineCount(0, 0), 2);
  // Each at its index in the footer: the second line in its order.
  EXPECT_EQ(header->GetCell(0, 0, 0, 1), cell);
  // Each cell is inserted at the index it had in the footer, 0 to 3 on the first line, so the four
  // blanks end up in front of the names.
  EXPECT_EQ(Describe(*table).front(), "1H: [- - - - #Region #Country #Product #Revenue] [Region - - -]");
  EXPECT_EQ(Shows(cell, data.dictionary), "Region");
}

TEST_F(TableBlockTest, StylesGoIntoABlockStyleDescriptionAndBack) {
  auto table = SampleTable();
  auto style = [](TXReportZoneFmt* z) { return *dynamic_cast<TXCellFmt*>(z->GetCell(0, 0, 0, 0))->GetCellStyle(); };
  TXReportZoneFmt* header = table->GetLevelHeaderZone(1, 0);
  TXReportZoneFmt* footer = table->GetLevelFooterZone(1, 0);
  TXReportZoneFmt* body = table->GetBodyZone();
  TXCellStyle marked = style(body);
  marked.SetTextFontItalic(true);
  // Only the first body cell is marked. Recording reads the style from it, and applying must then
  // spread it to the others, which the check on cell 3 shows.
  dynamic_cast<TXCellFmt*>(body->GetCell(0, 0, 0, 0))->SetCellStyle(new TXCellStyle(marked));
  TXReportBlockStyleDescription description;
  ASSERT_TRUE(table->ExchangeStyles(1, &description).Succeeded());
  // The first number is the kind of place (12 body, 8 level header, 9 level footer) and the second
  // an index: 1 for the first break's bands, 0 for the body although its section is number 2 in
  // the chain.
  ASSERT_NE(description.GetStyle(12, 0), nullptr);
  EXPECT_EQ(*description.GetStyle(12, 0), marked);
  EXPECT_EQ(*description.GetStyle(8, 1), style(header));
  EXPECT_EQ(*description.GetStyle(9, 1), style(footer));
  EXPECT_EQ(description.GetStyle(3, 0), nullptr);  // no corner in a table
  // Applied: every cell of the body takes the body's style.
  ASSERT_TRUE(table->ExchangeStyles(0, &description).Succeeded());
  EXPECT_EQ(style(body), marked);
  EXPECT_EQ(*dynamic_cast<TXCellFmt*>(body->GetCell(0, 0, 3, 0))->GetCellStyle(), marked);
  // A description without styles gives plain ones.
  TXReportBlockStyleDescription empty;
  ASSERT_TRUE(table->ExchangeStyles(0, &empty).Succeeded());
  EXPECT_EQ(style(header), TXCellStyle());
}

TEST_F(TableBlockTest, BandMeasuresFollowAChainOfTwentyLevels) {
  TXFFTableBlockFmt block;
  ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
  for (int i = 0; i < 20; ++i) {
    const uint32_t v = data.dictionary.AddProviderVariable(("L" + std::to_string(i)).c_str(), kTXRoleDimension,
                                                           kTXDataText, "DP1");
    TXAxisEntry entry(-1, -1, -1, v);
    // Index -1 appends, so the twenty levels form one long chain behind the head.
    ASSERT_TRUE(block.AddLevel(0, -1, &entry).Succeeded()) << i;
  }
  std::vector<int32_t> headers, footers;
  block.GetRowBandBottoms(headers, footers);
  ASSERT_EQ(headers.size(), 22u);  // 21 sections and the end mark
  ASSERT_EQ(footers.size(), 22u);
  EXPECT_EQ(headers.back(), -1);
  EXPECT_EQ(footers.back(), -1);
  for (size_t i = 1; i < 21; ++i) EXPECT_EQ(headers[i], 300) << i;  // each level's break cell
  // Entry 0, the head's, is left out of the loop above; the twenty levels at 300 each make 6000.
  EXPECT_EQ(block.GetTotalBreakHeight(), 20 * 300);
}

TEST_F(TableBlockTest, ACrosstabsZonesRecordTheirStylesByCornerHeaderAndBodyCodes) {
  TXWOBMatrixBlockFmt xt;
  // One level down, one across and one body object are enough to give each of the four zones a
  // first cell to mark.
  ASSERT_TRUE(xt.Init(report.get()).Succeeded());
  TXAxisEntry down(-1, -1, -1, region), across(-1, -1, -1, product), body(-1, -1, -1, revenue);
  ASSERT_TRUE(xt.AddLevel(0, -1, &down).Succeeded());
  ASSERT_TRUE(xt.AddLevel(1, -1, &across).Succeeded());
  ASSERT_TRUE(xt.InsertObject(0, -1, &body).Succeeded());
  // Each zone's first cell marked with its own font size.
  struct Case {
    TXReportZoneFmt* zone;
    int code;
    uint16_t size;
  } cases[] = {{xt.GetCornerZone(), 3, 21}, {xt.GetColumnHeadersZone(), 10, 22}, {xt.GetRowHeadersZone(), 8, 23},
               {xt.GetBodyZone(), 12, 24}};
  for (const Case& c : cases) {
    ASSERT_NE(c.zone, nullptr) << c.code;
    auto* first = dynamic_cast<TXCellFmt*>(c.zone->GetCell(0, 0, 0, 0));
    ASSERT_NE(first, nullptr) << c.code;
    // The size is set on the cell's own style, and the four sizes differ, so a style recorded
    // under another zone's code would be noticed.
    first->GetCellStyle()->SetTextFontSize(c.size);
  }
  TXReportBlockStyleDescription description;
  ASSERT_TRUE(xt.ExchangeStyles(1, &description).Succeeded());
  for (const Case& c : cases) {
    ASSERT_NE(description.GetStyle(c.code, 0), nullptr) << c.code;
    EXPECT_EQ(description.GetStyle(c.code, 0)->GetTextFont().GetSize(), c.size) << c.code;
  }
}

TEST_F(TableBlockTest, ATextCellIsPlacedWithTheSectionTitleStyle) {
  auto table = NewTable({region});
  TXSectionCapFmt* band = table->GetInnermostRowSection()->GetHeaderBand();
  TXSectionCapFmt* column = table->GetColumnHead()->GetHeaderBand();
  // The level is cleared first so that the value read at the end comes from CreateTextCell and not
  // from building the table.
  table->ClearChangeLevel();
  TXCellFmt* text = table->CreateTextCell(band, column, {2000, 100}, 900, 400);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->m_pZoneAlt->GetZone(), table->GetBodyZone());
  // The cell keeps the position it was given: it is not moved to the end of the Region cell, whose
  // right edge is at 1600.
  EXPECT_EQ(text->m_position, (TXModelPoint{2000, 100}));
  EXPECT_EQ(text->m_nWidth, 900);
  EXPECT_EQ(text->GetCellStyle()->GetHAlignment(), kTXHAlignLeft);
  EXPECT_EQ(text->GetCellStyle()->GetVAlignment(), kTXVAlignCenter);
  EXPECT_TRUE(text->IsEmpty());
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelLayoutOption);
  EXPECT_FALSE(table->InsertCellInBands(nullptr, band, column, 0).Succeeded());
}

// The program's road: the report engine from the loaded module builds the
// table with a break on its first column; saved and reopened, the table is
// the same.
TEST(TableThroughTheModule, BuiltSavedAndReopenedTheTableKeepsItsColumnsAndBreak) {
  TXBus::ResetForTests();
  // This test has no fixture, so it picks an id of its own, above those the fixture counts up from
  // 940001.
  TXSetProcessIdForTests(949999);
  {
    // The inner scope destroys the loader, the bus client and the data before the dictionary
    // pointer, process id and bus are reset below.
    DocumentData data;
    FakeEngine engine;
    FakeSheet sheet;
    sheet.engine = &engine;
    TXVariableDictionnary& d = data.dictionary;
    TXArrayULong columns;
    for (const char* name : {"Region", "Country", "Product"})
      columns.Add(d.AddProviderVariable(name, kTXRoleDimension, kTXDataText, "DP1"));
    columns.Add(d.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1"));
    TXBusClient owner;
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    // The message carries the report both ways: a command about an existing report takes it along,
    // while kCmdNew is sent without one and the answering module puts the new report in the
    // message.
    auto message = [&](int command, TXReportInterface* r) {
      TXReportMsg msg(&owner);
      msg.m_nCommand = command;
      if (r) msg.SetReport(r);
      EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
      return msg.GetReport();
    };
    TXReportInterface* report = message(TXMsg::kCmdNew, nullptr);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    TXArrayULong sections;
    TXWOBTableBlockFmt* table = report->BuildTableBlock(sections, columns, POINT{150, 1050}, nullptr, nullptr, nullptr, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetObjectCount(0), 4);
    // The last argument of BuildTableBlock asked for a break, and it stands on the first column at
    // index 1, just as AddBreak would place it.
    EXPECT_EQ(table->GetBreakOfVariable(columns.GetAt(0)), 1);
    TXString written;
    ASSERT_TRUE(report->DescribeFormat(written).Succeeded());
    MemoryStorage storage;
    ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
    TXReportInterface* reopened = message(TXMsg::kCmdNew, nullptr);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
    TXString read;
    ASSERT_TRUE(reopened->DescribeFormat(read).Succeeded());
    // The written descriptions cover the format as text, so a difference anywhere in it fails
    // here, before the block's columns and break are checked one at a time.
    EXPECT_EQ(std::string(read.c_str()), std::string(written.c_str()));
    std::vector<TXBlockFmt*> blocks;
    reopened->GetFormatRoot()->CollectBlocks(blocks, false);
    ASSERT_EQ(blocks.size(), 1u);
    auto* back = dynamic_cast<TXWOBTableBlockFmt*>(blocks[0]);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetObjectVariable(0, i), columns.GetAt(i)) << i;
    EXPECT_EQ(back->GetBreakOfVariable(columns.GetAt(0)), 1);
    (void)message(TXMsg::kCmdRelease, reopened);
    (void)message(TXMsg::kCmdRelease, report);
  }
  TXSetVariableDictionary(nullptr);
  TXSetProcessIdForTests(0);
  TXBus::ResetForTests();
}

}  // namespace
