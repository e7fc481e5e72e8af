// Aggregates at the breaks of a table: placed once, with their labels,
// reported by the flags, removed again, and computed to the hand-made
// totals of the sample data.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/report_calculator.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"

namespace {

using txfixture::N;
using txfixture::S;

// Each test starts from the same small table: a Region column, a Revenue column and one break on
// Region. Index 0 of the break list is the block level, so the Region break is level 1 in the
// calls below.
class AggregateTest : public ::testing::Test {
 protected:
  // The counter lives in the function and is raised before it is returned, so the first fixture
  // gets 996001 and the next 996002. Two fixtures in one run thus do not share a process id.
  static pid_t NextPid() {
    static pid_t next = 996000;
    return ++next;
  }
  // The steps build on each other: the variables exist before the frame that fills them, the data
  // before the report, and the report before the table structure that is given it. A fatal failure
  // here makes the framework skip the test body.
  void SetUp() override {
    sheet.engine = &engine;
    region = data.dictionary.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    for (uint32_t v : {region, revenue}) data.dictionary.GetEntry(v)->m_subtype = 5;
    data.dictionary.SetIndependentFlag(true);
    // The sample data's regions and revenues.
    const std::pair<const char*, double> rows[] = {
        {"North", 12500}, {"North", 8300}, {"North", 14100}, {"North", 22400}, {"South", 9800}, {"South", 7600},
        {"South", 19200}, {"South", 11300}, {"West", 10400}, {"West", 25600}, {"West", 6700},  {"West", 5900}};
    // Each row is written in the order region, revenue, which has to match the variable list
    // handed over with the frame. The rows add up to 57300 for North, 47900 for South and 48600
    // for West.
    txfixture::Rows frame;
    for (const auto& [r, v] : rows) frame.push_back({S(r), N(v)});
    ASSERT_NE(txfixture::ProvideFrame(data.DataManager()->GetStoreHolder()->GetStore(), data.dictionary, "DP1",
                                      {region, revenue}, frame),
              nullptr);
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    ASSERT_TRUE(table.InitStructure(report.get()).Succeeded());
    ASSERT_TRUE(table.InsertColumn(-1, region).Succeeded());
    ASSERT_TRUE(table.InsertColumn(-1, revenue).Succeeded());
    const TXAxisEntry byRegion(-1, -1, -1, region);
    // The break is added only after its column is in the table. It carries no aggregate yet, so
    // each test decides what stands at the levels.
    ASSERT_TRUE(table.AddBreak(0, &byRegion).Succeeded());
  }
  // The cells of a zone showing an aggregate of Revenue.
  int AggregateCells(TXReportZoneFmt* zone, int32_t code) {
    int n = 0;
    // A missing zone or a zone without an active alternative counts as 0, so callers can ask about
    // a footer that may not exist.
    TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
    for (int l = 0; alt && l < alt->GetLineCount(); ++l)
      for (int p = 0; p < alt->GetCellCount(l); ++p) {
        // GetCell takes the position first and the line second. Cells of another class come out of
        // the cast as null and are passed over.
        auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(p, l));
        const TXVariableEntry* e = cell ? cell->ResolveVariable() : nullptr;
        // Kind, measure and code must all agree, so the generated label beside an aggregate or
        // another aggregate of Revenue does not raise the count.
        if (e && e->GetKind() == kTXKindAggregate && e->m_aggMeasure == revenue && e->m_aggCode == code) ++n;
      }
    return n;
  }

  // Members are destroyed in reverse order of declaration: the table goes before the report it was
  // initialised with, and the report before the sheet, the engine and the data.
  ReportTestProcess process{NextPid()};
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  TXWOBTableBlockFmt table;
  uint32_t region = 0, revenue = 0;
};

TEST_F(AggregateTest, SumTwiceAtABreakGivesOneCellWithItsLabelAndTheRegionsTotals) {
  // The same entry serves for placing the aggregate and for asking about its flags, so both calls
  // speak of one measure.
  const TXAxisEntry measure(-1, 0, 1, revenue);
  ASSERT_TRUE(table.AddAggregate(&measure, 1, false, "SUM").Succeeded());
  EXPECT_TRUE(table.AddAggregate(&measure, 1, false, "SUM").Succeeded());  // already there: nothing more placed
  TXReportZoneFmt* footer = table.GetLevelFooterZone(1, 0);
  // Two successful calls and one cell: the second call reports success because the wanted state is
  // already reached, not because it placed something.
  EXPECT_EQ(AggregateCells(footer, kTXAggSum), 1);
  // The label before it names the aggregate.
  TXReportZoneAltFmt* alt = footer->GetActiveAlternative();
  // The search starts at position 1 because it looks at the neighbour on the left. A label is
  // recognised by its generated flag, so its wording does not matter here.
  bool labelled = false;
  for (int l = 0; alt && l < alt->GetLineCount(); ++l)
    for (int p = 1; p < alt->GetCellCount(l); ++p) {
      auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(p, l));
      auto* before = dynamic_cast<TXCellFmt*>(alt->GetCell(p - 1, l));
      const TXVariableEntry* e = cell ? cell->ResolveVariable() : nullptr;
      if (e && e->GetKind() == kTXKindAggregate && before && (before->m_nFlags & TXCellFmt::kFlagGenerated))
        labelled = true;
    }
  EXPECT_TRUE(labelled);

  // Flags: at level 1 only; over every level (-1) not, since level 0 has none.
  TXBlockFmt::AggregateRow flags{};
  // The slots have fixed places: SUM is read from slot 0, and the other tests find MAX in slot 4
  // and PERCENT in slot 5.
  ASSERT_TRUE(table.GetAggregateFlags(&measure, 1, false, flags).Succeeded());
  EXPECT_EQ(flags, (TXBlockFmt::AggregateRow{1, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(table.GetAggregateFlags(&measure, -1, false, flags).Succeeded());
  EXPECT_EQ(flags[0], 0);

  // Computed: every row of a region reads that region's total.
  TXBlockDescr* structure = table.BuildCalcStructure();
  ASSERT_NE(structure, nullptr);
  ASSERT_TRUE(structure->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(data.DataManager(), structure, "Totals", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // The item index is needed to read values but depends on how the structure was built, so it is
  // searched by kind and code. -1 stands for not found and stops the test before it is used.
  int item = -1;
  for (int i = 0; i < structure->GetItemList()->GetSize(); ++i) {
    TXVariable v = 0;
    const TXVariableEntry* e =
        structure->GetItemList()->GetAt(i)->GetVariable(v).Succeeded() ? data.dictionary.GetEntry(v) : nullptr;
    if (e && e->GetKind() == kTXKindAggregate && e->m_aggCode == kTXAggSum) item = i;
  }
  ASSERT_GE(item, 0);
  TXVariable sum = 0;
  ASSERT_TRUE(structure->GetItemList()->GetAt(item)->GetVariable(sum).Succeeded());
  // The item sits at level 1 on axis 0, the Region break, which is why its value is a total per
  // region and not one for the whole block.
  EXPECT_EQ(structure->GetItemList()->GetAt(item)->GetLevelIndex(0), 1);
  // Keyed by region name, the result does not depend on the order of the rows. For North it should
  // hold 12500 + 8300 + 14100 + 22400 = 57300.
  std::map<std::string, std::string> totals;
  const int32_t rows = calc.GetCount(structure, 0, 0, 0);
  EXPECT_EQ(rows, 3);  // one body row per region: the body groups by its dimension
  for (int32_t r = 0; r < rows; ++r) {
    TXTypedValue name, value;
    ASSERT_TRUE(calc.GetValue(region, r, 0, name, 0).Succeeded());
    ASSERT_TRUE(calc.GetValue(sum, r, 0, value, item).Succeeded()) << r;
    totals[txfixture::Text(name)] = txfixture::Text(value);
  }
  EXPECT_EQ(totals, (std::map<std::string, std::string>{{"North", "57300"}, {"South", "47900"}, {"West", "48600"}}));
}

TEST_F(AggregateTest, AnAggregateAtTheBlockLevelMakesItsFooterAndRemovalTakesTheLineAway) {
  const TXAxisEntry measure(-1, 0, 1, revenue);
  // Band and zone must agree before anything is placed: either both are there or neither is.
  ASSERT_EQ(table.GetRowHead()->GetFooterBand() == nullptr, table.GetLevelFooterZone(0, 0) == nullptr);
  ASSERT_TRUE(table.AddAggregate(&measure, 0, false, "COUNT").Succeeded());
  ASSERT_NE(table.GetLevelFooterZone(0, 0), nullptr);
  // The footer must be known in two places, as a zone that can hold cells and as a flag on the
  // descriptor of the block level.
  EXPECT_NE(table.GetBreakList(0)->GetAt(0)->m_nFlags & TXBreakDescriptor::kFooterBand, 0u);
  EXPECT_EQ(AggregateCells(table.GetLevelFooterZone(0, 0), kTXAggCount), 1);
  ASSERT_TRUE(table.AddAggregate(&measure, -1, false, "MAX").Succeeded());  // every level
  TXBlockFmt::AggregateRow flags{};
  ASSERT_TRUE(table.GetAggregateFlags(&measure, -1, false, flags).Succeeded());
  // Over all levels a flag is set only if each level has the aggregate. MAX was added to levels 0
  // and 1 and gives 1; COUNT stands at level 0 alone, so its slot stays 0.
  EXPECT_EQ(flags, (TXBlockFmt::AggregateRow{0, 0, 0, 0, 1, 0}));
  ASSERT_TRUE(table.RemoveAggregate(&measure, -1, false, "MAX").Succeeded());
  ASSERT_TRUE(table.RemoveAggregate(&measure, 0, false, "COUNT").Succeeded());
  // The helper counts 0 both for an empty footer and for one that no longer exists, so this holds
  // whichever of the two the removal leaves behind.
  for (int level : {0, 1}) {
    EXPECT_EQ(AggregateCells(table.GetLevelFooterZone(level, 0), kTXAggMax), 0) << level;
    EXPECT_EQ(AggregateCells(table.GetLevelFooterZone(level, 0), kTXAggCount), 0) << level;
  }
  // Refused: a table's columns, an entry without variable, an unknown name.
  const TXAxisEntry none;
  EXPECT_FALSE(table.AddAggregate(&measure, 1, true, "SUM").Succeeded());
  EXPECT_FALSE(table.AddAggregate(&none, 1, false, "SUM").Succeeded());
  EXPECT_FALSE(table.AddAggregate(&measure, 1, false, "MEDIAN").Succeeded());
  // A known name gives a code other than 0, and 0 is the answer for an unknown one. That is how
  // the refused MEDIAN above can be told from a real aggregate.
  EXPECT_EQ(TXReportBlockFmt::GetAggregateCode("AVG"), 7);
  EXPECT_EQ(TXReportBlockFmt::GetAggregateCode("MEDIAN"), 0);
}

}  // namespace

namespace {

// The breaks of a table followed through its cells' entries.
TEST_F(AggregateTest, BreaksOfEntriesMoveAndCellsLeaveThem) {
  const uint32_t country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
  ASSERT_TRUE(table.InsertColumn(-1, country).Succeeded());
  const TXAxisEntry byCountry(-1, -1, -1, country);
  ASSERT_TRUE(table.AddBreak(0, &byCountry).Succeeded());
  // Three entries for two breaks: the block level at index 0, then Region, then Country.
  ASSERT_EQ(table.GetBreakList(0)->GetSize(), 3);

  // The break of an entry: a clone; none for the block level.
  TXCellFmt* regionCell = table.FindCellOfVariable(region);
  ASSERT_NE(regionCell, nullptr);
  // The entry and the break returned below belong to the caller, so both go straight into smart
  // pointers. Changing the clone would not move the table's own break.
  std::unique_ptr<TXAxisEntry> entry(table.GetEntryOfCell(regionCell));
  ASSERT_NE(entry, nullptr);
  std::unique_ptr<TXBreakDescriptor> held(table.GetBreakOfEntry(entry.get()));
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->HasVariable(region));
  const TXAxisEntry revenueEntry(-1, 0, 1, revenue);
  EXPECT_EQ(table.GetBreakOfEntry(&revenueEntry), nullptr);

  // The second break moved before the first; the count stays.
  ASSERT_TRUE(table.MoveBreak(&byCountry, 1).Succeeded());
  ASSERT_EQ(table.GetBreakList(0)->GetSize(), 3);
  // The target index counts the block level too. Moving Country to 1 puts it directly behind that
  // level and pushes Region from 1 to 2.
  EXPECT_TRUE(table.GetBreakList(0)->GetAt(1)->HasVariable(country));
  EXPECT_TRUE(table.GetBreakList(0)->GetAt(2)->HasVariable(region));
  const TXAxisEntry nothing;
  EXPECT_FALSE(table.MoveBreak(&nothing, 0).Succeeded());

  // Cells into breaks and out of them.
  bool limit = true;
  EXPECT_TRUE(table.CanMakeBreakFromCells({regionCell}, limit));
  EXPECT_FALSE(limit);
  EXPECT_FALSE(table.CanMakeBreakFromCells({}, limit));
  EXPECT_FALSE(table.CanMakeBreakFromCells({table.FindCellOfVariable(revenue)}, limit));  // a measure
  EXPECT_TRUE(table.AnyCellInBreak({regionCell}));
  ASSERT_TRUE(table.RemoveCellsFromBreaks({regionCell}).Succeeded());
  // What remains is the block level and Country. The Region column itself stays in the table, only
  // its break is gone.
  EXPECT_EQ(table.GetBreakList(0)->GetSize(), 2);
  // The cell is looked up afresh, so the check does not rely on the earlier pointer outliving the
  // removal.
  EXPECT_FALSE(table.AnyCellInBreak({table.FindCellOfVariable(region)}));
}

TEST_F(AggregateTest, TenBreaksSetTheLimitFlag) {
  // The loop runs on the size of the list, which starts at 2 with the block level and Region.
  // Eight new dimensions, D0 to D7, bring it to 10. A failing step leaves the test and so ends the
  // loop.
  for (int i = 0; table.GetBreakList(0)->GetSize() < 10; ++i) {
    const uint32_t v =
        data.dictionary.AddProviderVariable(TXString(("D" + std::to_string(i)).c_str()), kTXRoleDimension, kTXDataText, "DP1");
    ASSERT_TRUE(table.InsertColumn(-1, v).Succeeded());
    const TXAxisEntry e(-1, -1, -1, v);
    ASSERT_TRUE(table.AddBreak(0, &e).Succeeded()) << i;
  }
  bool limit = false;
  // The answer stays true at the limit: whether the cells qualify and whether the list is full are
  // reported separately, and a caller has to look at both.
  EXPECT_TRUE(table.CanMakeBreakFromCells({table.FindCellOfVariable(region)}, limit));
  EXPECT_TRUE(limit);
}

// A table's column becomes a section of the report: the root gains the
// level, the table loses the column, its break and its sort.
TEST_F(AggregateTest, ACellsVariableMovesIntoASectionOfTheReport) {
  TXReportFmt* root = report->GetFormatRoot();
  const uint32_t country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
  // This table is placed into the report's root and not deleted by the test, so it is created on
  // the heap in place of using the fixture's member.
  auto* placed = new TXWOBTableBlockFmt();
  ASSERT_TRUE(placed->InitStructure(report.get()).Succeeded());
  for (uint32_t v : {region, country, revenue}) ASSERT_TRUE(placed->InsertColumn(-1, v).Succeeded());
  const TXAxisEntry byRegion(-1, -1, -1, region);
  ASSERT_TRUE(placed->AddBreak(0, &byRegion).Succeeded());
  ASSERT_TRUE(placed->GetSortDescrList(0)->InsertSort(0, data.Dictionary(), region, 0).Succeeded());
  ASSERT_TRUE(root->PlaceItemAtEnd(placed, nullptr).Succeeded());
  // Taken before the move, so the later check asks for exactly one break less, whatever the list
  // held at the start.
  const int breaks = placed->GetBreakList(0)->GetSize();

  EXPECT_FALSE(placed->MoveCellVariableToSection(nullptr).Succeeded());
  // Building and placing the table may have raised the change level already. Clearing it here
  // makes the level read at the end the effect of the move alone.
  root->ClearChangeLevel();
  ASSERT_TRUE(placed->MoveCellVariableToSection(placed->FindCellOfVariable(region)).Succeeded());
  ASSERT_EQ(root->GetLevelCount(0), 1);
  EXPECT_EQ(root->GetLevelVariable(0, 0), region);
  EXPECT_EQ(placed->FindCellOfVariable(region), nullptr);
  EXPECT_NE(placed->FindCellOfVariable(country), nullptr);
  EXPECT_EQ(placed->GetBreakList(0)->GetSize(), breaks - 1);
  EXPECT_EQ(placed->GetSortDescrList(0)->GetSize(), 0);
  EXPECT_EQ(root->GetChangeLevel(), TXBlockFmt::kLevelContent);
  // A measure stands in no section.
  EXPECT_FALSE(placed->MoveCellVariableToSection(placed->FindCellOfVariable(revenue)).Succeeded());
  // A refused move must leave the table as it was, so the Revenue column still has to be found.
  EXPECT_NE(placed->FindCellOfVariable(revenue), nullptr);
}

// The percentage at the breaks: a percentage column beside the measure
// first (once), then at the Region break the share within the region and,
// beside it, the region's share of the whole report.
TEST_F(AggregateTest, APercentageBringsItsColumnAndTheInnerShareAtTheBreak) {
  const TXAxisEntry measure(-1, 0, 1, revenue);
  // Gives one string per cell of a line, empty for cells without a formula and for generated ones
  // such as labels. The length of the result is therefore also the number of cells in the line.
  const auto formulas = [&](TXReportZoneFmt* zone, int line) {
    std::vector<std::string> out;
    TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
    for (int p = 0; alt && p < alt->GetCellCount(line); ++p) {
      auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(p, line));
      const TXVariableEntry* e = cell ? cell->ResolveVariable() : nullptr;
      out.push_back(e && e->IsFormula() && !(cell->m_nFlags & TXCellFmt::kFlagGenerated) ? e->m_formulaText.str() : "");
    }
    return out;
  };
  ASSERT_TRUE(table.AddAggregate(&measure, -1, false, "PERCENT").Succeeded());
  // The context after In limits the base of the share to the region. Without it the base is the
  // whole report.
  const std::string inRegion = "=Percentage(<Revenue> In (<Region>))", ofAll = "=Percentage(<Revenue>)";
  EXPECT_EQ(formulas(table.GetBodyZone(), 0), (std::vector<std::string>{"", "", inRegion}));
  TXReportZoneFmt* footer = table.GetLevelFooterZone(1, 0);
  ASSERT_NE(footer, nullptr);
  // In the footer the region's share of the report lies in the percentage column, and the share
  // within the region lies one position before it, under Revenue.
  EXPECT_EQ(formulas(footer, 0), (std::vector<std::string>{"", inRegion, ofAll}));
  // Once there, the column is not inserted again.
  ASSERT_TRUE(table.AddAggregate(&measure, 1, false, "PERCENT").Succeeded());
  EXPECT_EQ(formulas(table.GetBodyZone(), 0).size(), 3u);
  TXBlockFmt::AggregateRow flags{};
  ASSERT_TRUE(table.GetAggregateFlags(&measure, 1, false, flags).Succeeded());
  EXPECT_EQ(flags[5], 1);

  // Computed: each region's share of the whole (153800), per region.
  TXBlockDescr* structure = table.BuildCalcStructure();
  ASSERT_NE(structure, nullptr);
  ASSERT_TRUE(structure->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(data.DataManager(), structure, "Shares", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // The variable is found through its formula text, so the string must match the one the table
  // created character by character.
  const TXVariable share = data.dictionary.FindByFormula(ofAll);
  int item = -1;
  for (int i = 0; i < structure->GetItemList()->GetSize(); ++i) {
    TXVariable v = 0;
    if (structure->GetItemList()->GetAt(i)->GetVariable(v).Succeeded() && v == share) item = i;
  }
  ASSERT_GE(item, 0);
  std::map<std::string, double> shares;
  for (int32_t r = 0; r < calc.GetCount(structure, 0, 0, 0); ++r) {
    TXTypedValue name, value;
    ASSERT_TRUE(calc.GetValue(region, r, 0, name, 0).Succeeded());
    ASSERT_TRUE(calc.GetValue(share, r, 0, value, item).Succeeded()) << r;
    shares[txfixture::Text(name)] = value.ToDouble();
  }
  // The size is asserted first because reading a missing key from the map would insert it with 0
  // and hide which regions were really computed.
  ASSERT_EQ(shares.size(), 3u);
  // For North this is about 0.3726, for South 0.3114 and for West 0.3160, which together make 1.
  EXPECT_NEAR(shares["North"], 57300.0 / 153800, 1e-9);
  EXPECT_NEAR(shares["South"], 47900.0 / 153800, 1e-9);
  EXPECT_NEAR(shares["West"], 48600.0 / 153800, 1e-9);
}

}  // namespace
