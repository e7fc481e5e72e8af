// End-to-end computation: a table block over a provider frame goes
// through plan, scripts and the engine, and the values read back match
// hand-computed tables.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/calc_trace.h"
#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/computed_block.h"
#include "calcweave/formula_placer.h"
#include "calcweave/frame_names.h"
#include "calcweave/metric_descr.h"
#include "calcweave/plan_dump_testing.h"
#include "calcweave/report_calculator.h"
#include "tx/doc_worker_state.h"
#include "utilkit/thread.h"
#include "dataforge/column.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/condition.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"

namespace {

using Lines = std::vector<std::string>;

// DP1:  Country City    Revenue Year
//       France  Paris   10      2024
//       Spain   Madrid   3      2023
//       France  Lyon     5      2023
//       Italy   Rome     7      2024
//       France  Paris    2      2023
//       Spain   Sevilla  4      2024
class ComputeTest : public ::testing::Test {
 protected:
  // The dictionary reset comes first so that every test starts from the same four variables. Their
  // ids are stored in the fixture's fields, which the tests then use to build blocks, read cells
  // and look up columns.
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = dict.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
    // Variables computed per block.
    for (TXVariable v : {country, city, revenue, year}) dict.GetEntry(v)->m_subtype = 5;
    // Cells take their context from the block's levels.
    dict.SetIndependentFlag(true);
    dm.SetDictionary(&dict);
    using txfixture::L;
    using txfixture::N;
    using txfixture::S;
    // Row order matters here: later tests expect values in this source order, and one edits row 0
    // (France, Paris, 2024) by its index. The two France/Paris rows differ in year, which lets
    // tests tell a grouped total (12) from single rows (10 and 2).
    txfixture::ProvideFrame(Store(), dict, "DP1", {country, city, revenue, year},
                            {{S("France"), S("Paris"), N(10), L(2024)},
                             {S("Spain"), S("Madrid"), N(3), L(2023)},
                             {S("France"), S("Lyon"), N(5), L(2023)},
                             {S("Italy"), S("Rome"), N(7), L(2024)},
                             {S("France"), S("Paris"), N(2), L(2023)},
                             {S("Spain"), S("Sevilla"), N(4), L(2024)}});
    // The sink captures this fixture and appends to its traces, so it may not outlive the fixture.
    TXSetCalcTraceSink([this](const TXString& line) { traces.push_back(line.str()); });
  }
  void TearDown() override {
    // Clears the sink while the fixture is still alive; a trace line sent later would otherwise
    // write through a dangling this pointer.
    TXSetCalcTraceSink(nullptr);
    TXVariableDictionnary::ResetForTests();
  }
  TXLocalResultStore* Store() { return dm.GetStoreHolder()->GetStore(); }

  // A table block: levels [Country] (the break) and [City]; Country at
  // level 0, City and Revenue at level 1; a filter keeping France and
  // Spain; optionally a drill on Country.
  std::unique_ptr<TXBlockDescr> NewTable(const char* drillCountry) {
    // The two inner lists are the key variables of levels 0 and 1. The level number given to each
    // item below picks one of them.
    auto s = txfixture::NewBlock(dict, 0, 1, 1, {{country}, {city}});
    if (drillCountry) {
      const TXTypedValue value = TXTypedValue::FromString(drillCountry);
      s->GetLevelList(0)->GetAt(0)->GetDrillFilter()->Set(country, &value);
    }
    // Creation order fixes the item positions that reads pass back: 0 is Country, 1 is City, 2 is
    // Revenue. Tests that add more items append them, so these three keep their positions.
    s->GetItemList()->CreateItem(country, 0, 0, 0);
    s->GetItemList()->CreateItem(city, 1, 0, 0);
    s->GetItemList()->CreateItem(revenue, 1, 0, 0);
    // This is entry 0 of the filter list; the empty-block test relies on that index when it swaps
    // the values.
    TXFilterEntry* filter = s->GetFilterList()->AddEntry(country);
    filter->AddValue(TXTypedValue::FromString("France"));
    filter->AddValue(TXTypedValue::FromString("Spain"));
    // Runs once levels, items and filter are in place. Tests that later add a sort, a break or
    // items call Prepare again before computing. EXPECT is used because gtest's ASSERT macros
    // return void and cannot appear in a function that returns a value.
    EXPECT_TRUE(s->Prepare().Succeeded());
    return s;
  }
  // The text of the value at (row, 0) of the item at `position`.
  std::string Text(TXReportCalculator& calc, TXVariable v, int32_t row, int32_t position) {
    // A failed read comes back as a marked string instead of stopping the test, so the caller's
    // comparison fails and prints the error text. The column index is fixed at 0, which suits
    // table blocks with no column axis.
    TXTypedValue value;
    if (!calc.GetValue(v, row, 0, value, position).Succeeded()) return "<fail " + value.GetText().str() + ">";
    return value.GetText().str();
  }

  // Declared before the data manager, which is given its address in SetUp. Members are destroyed
  // in reverse order, so the manager goes away while the dictionary still exists.
  TXVariableDictionnary dict;
  TXDataManager dm;
  TXVariable country = 0, city = 0, revenue = 0, year = 0;
  Lines traces;
};

TEST_F(ComputeTest, ATableBlockComputesItsRowsAndReusesAnUnchangedPlan) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  ASSERT_TRUE(calc.GetPreviousPlan());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));

  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->m_nEmpty, 0);
  ASSERT_TRUE(info->m_pBlockFrame);
  EXPECT_EQ(info->m_pBlockFrame->GetRowCount(), 5);  // Italy filtered out
  EXPECT_EQ(info->m_strBaseFrameName.str(), "DP1");
  ASSERT_TRUE(info->m_pDetailFrame[0]);
  ASSERT_TRUE(info->m_pSortFrame[0]);
  ASSERT_TRUE(info->m_pInitialMin[0]);
  // Five rows pass the filter, but both Paris rows share the key (France, Paris), which leaves
  // four (Country, City) rows.
  EXPECT_EQ(calc.GetCount(root.get(), 0, 0, 0), 4);
  EXPECT_EQ(calc.GetCount(root.get(), 1, 0, 0), 1);  // no column axis: 1
  EXPECT_TRUE(Store()->FindFrame("R0ConstantFrame"));

  // Rows in sort order; item positions: 0 Country, 1 City, 2 Revenue by
  // Country and City (Paris: 10 + 2).
  struct Row {
    const char* country;
    const char* city;
    const char* amount;
  } expected[] = {
      {"France", "Lyon", "5"},
      {"France", "Paris", "12"},
      {"Spain", "Madrid", "3"},
      {"Spain", "Sevilla", "4"},
  };
  // Each column is read through its own item position, so an item bound to the wrong level shows
  // up as a wrong text in one column. Row 1 is the one that proves grouping, since its 12 comes
  // from two source rows.
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text(calc, country, r, 0), expected[r].country);
    EXPECT_EQ(Text(calc, city, r, 1), expected[r].city);
    EXPECT_EQ(Text(calc, revenue, r, 2), expected[r].amount);
  }
  // Past the last row.
  TXTypedValue past;
  // The valid rows are 0 to 3, so 4 is the first index outside. The call fails and still fills the
  // value with error 18, so a caller that looks at the value alone also sees an error.
  EXPECT_FALSE(calc.GetValue(revenue, 4, 0, past, 2).Succeeded());
  EXPECT_EQ(past.GetErrorCode(), 18u);

  // Computing again without a change creates no frame and reads the same.
  const int64_t created = Store()->GetFrameCreationCount();
  // Nothing about the block or the data has changed, so this run has to recognise its previous
  // plan and keep the frames. The creation counter is compared, not the number of frames, because
  // dropping and rebuilding the same set would leave that number unchanged.
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(Store()->GetFrameCreationCount(), created);
  EXPECT_EQ(Text(calc, revenue, 1, 2), "12");
  EXPECT_EQ(Text(calc, city, 3, 1), "Sevilla");
}

TEST_F(ComputeTest, AChangedSortRebuildsEveryFrameAndAnUnchangedPlanDropsCountedColumns) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info && info->m_pSortFrame[0]);
  // The names are copied because the checks at the end look these frames up after the store has
  // dropped them, when a frame pointer could no longer be used.
  const TXString oldSort = info->m_pSortFrame[0]->GetName();
  const TXString oldDetail = info->m_strDetailFrameName[0];

  // An unchanged plan: a "Measure" column is removed before the frames
  // are used again, any other calculated column stays.
  TXFrame* detail = Store()->FindFrame(oldDetail);
  // Both columns get the same request and the same formula text and differ in name alone. One
  // vanishing while the other stays therefore shows that the name decides which columns are
  // dropped.
  for (const char* name : {"Measure99", "Keep"}) {
    TXColumn* c = detail->CreateColumn(TXColumnRequest(name, 1, 0, 0, 1, 0));
    ASSERT_TRUE(c && c->GetFormula()->SetText("PUSH_CURRENT_INDEX()").Succeeded());
  }
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_FALSE(detail->FindColumn("Measure99"));
  EXPECT_TRUE(detail->FindColumn("Keep"));

  // City sorted descending: a new plan; the old frames are gone.
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, city, 1).Succeeded());
  // The added sort has to pass through Prepare before the next Compute. Without a changed plan,
  // that run would keep the old frames, as the one above did.
  EXPECT_TRUE(root->Prepare().Succeeded());
  const int64_t created = Store()->GetFrameCreationCount();
  ASSERT_TRUE(calc.Compute().Succeeded());
  // Checks for an increase and not an exact number, so the test does not depend on how many frames
  // a plan needs.
  EXPECT_GT(Store()->GetFrameCreationCount(), created);
  EXPECT_FALSE(Store()->FindFrame(oldSort));
  EXPECT_FALSE(Store()->FindFrame(oldDetail));
  // The Country break still sorts first and ascending; City is reversed inside each country. The
  // rows become Paris, Lyon, Sevilla, Madrid, so Paris with its 12 moves to row 0 and Madrid to
  // row 3.
  EXPECT_EQ(Text(calc, city, 0, 1), "Paris");
  EXPECT_EQ(Text(calc, revenue, 0, 2), "12");
  EXPECT_EQ(Text(calc, city, 3, 1), "Madrid");
}

TEST_F(ComputeTest, ADrillKeepsTheSelectedRowsOnly) {
  auto root = NewTable("France");
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->m_strDrillSourceName.IsEmpty());
  // France has three source rows, and the two Paris rows merge, which leaves Lyon at row 0 and
  // Paris at row 1.
  EXPECT_EQ(calc.GetCount(root.get(), 0, 0, 0), 2);
  EXPECT_EQ(Text(calc, city, 0, 1), "Lyon");
  EXPECT_EQ(Text(calc, revenue, 1, 2), "12");
  // The cities a picker offers under the drill on Country, from the
  // frame above the drill.
  for (TXBlockDescr* block : {static_cast<TXBlockDescr*>(nullptr), root.get()}) {
    // A null block and the root have to give the same list. The checks stay in the loop so that
    // each call starts with a fresh count and column.
    int32_t count = 0;
    TXColumn* column = nullptr;
    ASSERT_TRUE(calc.GetDrillListOfValues(block, city, count, column).Succeeded());
    ASSERT_TRUE(column);
    // The France rows read Paris, Lyon, Paris in source order; the list holds each city once, in
    // ascending order.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(column->GetValue(0).GetText().str(), "Lyon");
    EXPECT_EQ(column->GetValue(1).GetText().str(), "Paris");
  }
}

TEST_F(ComputeTest, ErrorCodesBySubtype) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // For subtypes 1 to 3 the read succeeds although the value it returns is an error. For 0 and 10
  // the call itself fails, with the same code 18 as a read past the last row.
  struct Case {
    int32_t subtype;
    bool ok;
    uint32_t code;
  } cases[] = {{1, true, 14}, {2, true, 15}, {3, true, 1}, {0, false, 18}, {10, false, 18}};
  for (const Case& c : cases) {
    // The subtype changes after Compute and no new computation follows, so the differing results
    // show that GetValue looks at the subtype at the time of the read.
    dict.GetEntry(city)->m_subtype = c.subtype;
    TXTypedValue v;
    EXPECT_EQ(calc.GetValue(city, 0, 0, v, 1).Succeeded(), c.ok) << c.subtype;
    EXPECT_EQ(v.GetKind(), kTXValueError) << c.subtype;
    EXPECT_EQ(v.GetErrorCode(), c.code) << c.subtype;
  }
}

TEST_F(ComputeTest, AnEmptyBlockCountsOneRowAndReadsEmptyValues) {
  auto root = NewTable(nullptr);
  // Swaps France and Spain for a value found in no row, before the first Compute, so the block is
  // computed empty from the start instead of being emptied by a second run.
  root->GetFilterList()->GetAt(0)->RemoveAllValues();
  root->GetFilterList()->GetAt(0)->AddValue(TXTypedValue::FromString("Nowhere"));
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->m_nEmpty, 1);
  // The count is 1 and not 0, so a caller that loops over the count still visits one row. It has
  // to check m_nEmpty to tell this row from real data.
  EXPECT_EQ(calc.GetCount(root.get(), 0, 0, 0), 1);
  // Starts as 3 so that the empty kind checked below can come only from the read having
  // overwritten it.
  TXTypedValue v = TXTypedValue::FromLong(3);
  EXPECT_TRUE(calc.GetValue(revenue, 0, 0, v, 2).Succeeded());
  EXPECT_EQ(v.GetKind(), kTXValueEmpty);
}

TEST_F(ComputeTest, DrillEqualSelectionPicksTheBestMatchingRowByWeight) {
  TXReportCalculator calc;
  auto root = NewTable(nullptr);
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  // Returns an owning pointer while the calls below take raw ones, so each filter has to stay in a
  // local variable until its call has returned.
  auto make = [](TXVariable v, const TXTypedValue& value) {
    auto f = std::make_unique<TXDrillFilter>();
    f->Set(v, &value);
    return f;
  };
  struct Case {
    const char* city;
    int32_t year;
    std::string chosen;
  } cases[] = {
      {"Paris", 2023, "France Paris 2023"},  // both match
      {"Paris", 2022, "France Paris 2023"},  // city only: the earlier of two rows
      {"Rome", 2024, "France Paris 2024"},   // year only
      {"Rome", 1999, "France Lyon 2023"},    // nothing: row 0
  };
  // With France selected the candidate rows in value order are Lyon 2023, Paris 2023 and Paris
  // 2024. Paris with 2022 matches two rows by city and takes the first, Paris 2023. Rome with 2024
  // matches by year alone and takes Paris 2024. Rome with 1999 matches nothing and falls back to
  // Lyon 2023, which in source order would not be the first row.
  for (const Case& c : cases) {
    auto f0 = make(country, TXTypedValue::FromString("France"));
    auto f1 = make(city, TXTypedValue::FromString(c.city));
    auto f2 = make(year, TXTypedValue::FromLong(c.year));
    std::vector<TXTypedValue> values;
    int32_t count = 0;
    // Compute has not been called in this test; Init is enough for the selection to be worked out.
    // The chosen row comes back as one value per filter, in filter order: country, city, year.
    ASSERT_TRUE(calc.GetDrillEqualSelection(nullptr, nullptr, {f0.get(), f1.get(), f2.get()}, country, 0, values,
                                            kTXNoVariable, count)
                    .Succeeded());
    std::string text;
    for (const TXTypedValue& v : values) text += (text.empty() ? "" : " ") + v.GetText().str();
    EXPECT_EQ(text, c.chosen) << c.city << " " << c.year;
  }
  // The filter on the variable last: its own values, nothing computed.
  auto f0 = make(country, TXTypedValue::FromString("Spain"));
  std::vector<TXTypedValue> values;
  int32_t count = 0;
  // Taken after the loop above, because those calls may create frames; from here on the counter
  // must not move for the single-filter call.
  const int64_t created = Store()->GetFrameCreationCount();
  ASSERT_TRUE(
      calc.GetDrillEqualSelection(nullptr, nullptr, {f0.get()}, country, 0, values, kTXNoVariable, count).Succeeded());
  EXPECT_EQ(Store()->GetFrameCreationCount(), created);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].GetText().str(), "Spain");
  // With a second variable: the count of its values under the selection.
  values.clear();
  // The same filter with City in place of kTXNoVariable: the two Spain rows have different cities,
  // so the count is 2.
  ASSERT_TRUE(calc.GetDrillEqualSelection(nullptr, nullptr, {f0.get()}, country, 0, values, city, count).Succeeded());
  EXPECT_EQ(count, 2);  // Madrid, Sevilla
}

TEST_F(ComputeTest, ValueListsAreTheDistinctValuesAscending) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  int32_t count = 0;
  TXColumn* column = nullptr;
  // No block is passed, so the root's filter does not apply: Italy is in the list and the count is
  // 3, although the table itself shows France and Spain alone.
  ASSERT_TRUE(calc.GetListOfValues(nullptr, country, count, column, 0).Succeeded());
  ASSERT_TRUE(column);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(column->GetValue(0).GetText().str(), "France");
  EXPECT_EQ(column->GetValue(2).GetText().str(), "Spain");
}

// The root table with a nested block at its City level: levels [] and
// [Year]; Year and Revenue at level 1; with `onlyYear`, filtered on it.
TXBlockDescr* AddYearBlock(TXVariableDictionnary& dict, TXBlockDescr& root, TXVariable year, TXVariable revenue,
                           const int32_t* onlyYear) {
  // A null onlyYear leaves the nested block without a filter of its own. The returned pointer is
  // used beside the root, and the tests do not delete it.
  return txfixture::NestKeyBlock(dict, root, year, revenue, onlyYear);
}

std::string NestedRows(TXReportCalculator& calc, TXBlockDescr* nested, TXVariable year, TXVariable revenue,
                       int32_t row) {
  // Gives the nested rows of one outer row as "year=revenue " pairs in reading order, each with a
  // trailing space. A section without rows gives an empty string.
  return txfixture::NestedPairs(calc, nested, year, revenue, row);
}

TEST_F(ComputeTest, ANestedBlockReadsItsSectionOfEachRootRow) {
  auto root = NewTable(nullptr);
  TXBlockDescr* nested = AddYearBlock(dict, *root, year, revenue, nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
  const TXBlockFrameInfo* info = calc.GetBlockInfo(nested);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->m_nNestingLevel[0], 1);
  // With no filter of its own the nested block shares the frame it is based on. The test with a
  // nested filter expects these two pointers to differ.
  EXPECT_EQ(info->m_pBlockFrame, info->m_pBaseFrame);  // the root's filter frame
  ASSERT_TRUE(info->m_pDetailFrame[0]);
  ASSERT_TRUE(info->m_pInitialMin[0]);
  EXPECT_EQ(info->m_pInitialMin[0]->GetName().str(), "R0B2D0InitialGetMin");
  // Root rows: Lyon, Paris, Madrid, Sevilla.
  const char* expected[] = {"2023=5 ", "2023=2 2024=10 ", "2023=3 ", "2024=4 "};
  // Each outer row selects its own section: row 1, Paris, gets 2023=2 and 2024=10, which add up to
  // the 12 the root shows for that city. The other cities have one source row each and so one
  // pair.
  for (int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(NestedRows(calc, nested, year, revenue, r), expected[r]);
    EXPECT_FALSE(calc.IsBlockEmpty(nested, r, 0));
    TXComputedBlock cells(&calc, nested);
    // The outer row has to be set before the count is asked for, since a nested block's cells are
    // relative to a row of the root.
    cells.SetAxisPosition(TXAxisPosition(r, 0));
    EXPECT_EQ(cells.GetCount(1), 1);  // one axis
  }
}

// A nested block's reads are worked out once per column and outer row:
// after a change and a new computation every read follows the new frames.
TEST_F(ComputeTest, ANestedBlockReadsAgainAfterItsDataOrSortChanges) {
  auto root = NewTable(nullptr);
  TXBlockDescr* nested = AddYearBlock(dict, *root, year, revenue, nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // Reads every section again through the same calculator, so a result kept from before a change
  // would show up as an old value.
  auto rows = [&] {
    Lines out;
    for (int32_t r = 0; r < 4; ++r) out.push_back(NestedRows(calc, nested, year, revenue, r));
    return out;
  };
  EXPECT_EQ(rows(), (Lines{"2023=5 ", "2023=2 2024=10 ", "2023=3 ", "2024=4 "}));
  struct Step {
    const char* change;
    std::function<void()> apply;
    Lines expected;
  } steps[] = {
      {"Paris 2024 earns 20",
       [&] {
         // Finds the column under the name the dictionary gives the variable, then changes source
         // row 0, which is Paris 2024 with 10. That section's pair turns into 2024=20 and the
         // others stay as they were.
         TXColumn* c = Store()->FindFrame("DP1")->FindColumn(std::string_view(dict.GetColumnName(revenue, 0)));
         ASSERT_TRUE(c && c->SetValue(0, TXTypedValue::FromDouble(20)).Succeeded());
       },
       {"2023=5 ", "2023=2 2024=20 ", "2023=3 ", "2024=4 "}},
      {"years descending",
       [&] {
         // The steps build on each other: the 20 from the first step is still there, so Paris now
         // reads 2024=20 before 2023=2. The other sections have one pair each and look the same in
         // either order.
         ASSERT_TRUE(nested->GetSortList(0)->AddSort(&dict, year, 1).Succeeded());
         ASSERT_TRUE(root->Prepare().Succeeded());
       },
       {"2023=5 ", "2024=20 2023=2 ", "2023=3 ", "2024=4 "}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    // An ASSERT inside the step returns from the lambda and not from the test, so the loop goes on
    // to compute and compare even after a failed change.
    step.apply();
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_EQ(rows(), step.expected);
  }
}

TEST_F(ComputeTest, ANestedBreakGetsItsLevelFrameWithBounds) {
  auto root = NewTable(nullptr);
  TXBlockDescr* nested = AddYearBlock(dict, *root, year, revenue, nullptr);
  // The break is assembled from the inside out: the Year entry goes into the break, the break goes
  // to level 1 of the nested block, and Prepare then runs on the root, which covers the nested
  // block too.
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  auto* entry = new TXBreakVarDescr;
  EXPECT_TRUE(entry->Init(&dict, year).Succeeded());
  brk->GetEntries().Add(entry);
  EXPECT_TRUE(nested->GetBreakList(0)->Add(1, brk).Succeeded());
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
  const TXBlockFrameInfo* info = calc.GetBlockInfo(nested);
  ASSERT_TRUE(info);
  TXFrame* level = info->GetLevelFrame(0, 1);
  ASSERT_TRUE(level);
  // One row per country, city and year: its first and last sort rows.
  TXColumn* mins = level->FindColumn("R0B2D0InitialGetMin");
  TXColumn* maxs = level->FindColumn("R0B2D0BreakGetMax");
  ASSERT_TRUE(mins && maxs);
  std::vector<int64_t> bounds;
  // In the filtered data the combinations of country, city and year are all different: Lyon 2023,
  // Paris 2023, Paris 2024, Madrid 2023, Sevilla 2024. Each group is a single sort row, so its
  // first and last row are the same and row r adds the pair r, r.
  for (int64_t r = 0; r < level->GetRowCount(); ++r) {
    bounds.push_back(mins->GetInteger(r));
    bounds.push_back(maxs->GetInteger(r));
  }
  EXPECT_EQ(bounds, (std::vector<int64_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(NestedRows(calc, nested, year, revenue, 1), "2023=2 2024=10 ");
}

TEST_F(ComputeTest, ANestedFilterCountsItsRemovedRowsPerSection) {
  auto root = NewTable(nullptr);
  const int32_t only = 2024;
  TXBlockDescr* nested = AddYearBlock(dict, *root, year, revenue, &only);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
  const TXBlockFrameInfo* info = calc.GetBlockInfo(nested);
  const TXBlockFrameInfo* rootInfo = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info && rootInfo);
  // The nested block's own filter on 2024 gives it a separate frame above the one it shares with
  // the root. That is why removed rows have to be counted to locate each section.
  ASSERT_NE(info->m_pBlockFrame, info->m_pBaseFrame);
  TXFrame* level = rootInfo->GetLevelFrame(0, 1);
  ASSERT_TRUE(level);
  TXString name;
  // The column is named after the nested block's frame but is stored in the root's level frame,
  // one value for each outer row.
  EXPECT_TRUE(TXMakeFilterDecIndexName(info->m_strBlockFrameName, name).Succeeded());
  TXColumn* dec = level->FindColumn(name);
  ASSERT_TRUE(dec);
  // Removed 2023 rows up to the end of Lyon, Paris, Madrid, Sevilla.
  std::vector<int64_t> counts;
  // The counts are running totals, so a section's own number is the difference from the row
  // before: 1, 1, 1, 0. Lyon loses its single row and becomes empty, Paris keeps one of two,
  // Madrid becomes empty, and Sevilla loses nothing.
  for (int64_t r = 0; r < level->GetRowCount(); ++r) counts.push_back(dec->GetInteger(r));
  EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 3, 3}));
  const char* expected[] = {"", "2024=10 ", "", "2024=4 "};
  for (int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(NestedRows(calc, nested, year, revenue, r), expected[r]);
    // The first character of an empty string is its terminating zero, so this expects the block to
    // be reported empty exactly where no pairs are listed.
    EXPECT_EQ(calc.IsBlockEmpty(nested, r, 0), expected[r][0] == 0);
  }
}

}  // namespace

namespace {

// The break total (a measure at level 0: the whole table) and formula
// measures over Revenue, against sums by hand.
TEST_F(ComputeTest, BreakTotalsAndFormulaMeasuresComputeToHandSums) {
  TXFormulaError err;
  // A result of 0 means the formula was not accepted; the message in err is then printed with the
  // failed check. The same pattern follows for each formula below.
  const TXVariable doubled = dict.CreateFormulaVariable("=<Revenue> * 2 + 1", "Doubled", err);
  ASSERT_NE(doubled, 0u) << err.m_message.c_str();
  const TXVariable counted = dict.CreateFormulaVariable("=Count(<City>)", "Cities", err);
  ASSERT_NE(counted, 0u) << err.m_message.c_str();
  const TXVariable wider = dict.CreateFormulaVariable("=Sum(<Revenue>) In (<Country>)", "ByCountry", err);
  ASSERT_NE(wider, 0u) << err.m_message.c_str();
  const TXVariable narrower = dict.CreateFormulaVariable("=Sum(<Revenue>) In (<Country>, <City>)", "ByCity", err);
  ASSERT_NE(narrower, 0u) << err.m_message.c_str();
  // A dimension formula, computed row by row, and a report constant.
  const TXVariable shout = dict.CreateFormulaVariable("=If <Country> = \"France\" Then <City> & \"!\" Else \"other\"", "Shout", err);
  ASSERT_NE(shout, 0u) << err.m_message.c_str();
  const TXVariable seven = dict.CreateFormulaVariable("=1 + 2 * 3", "Seven", err);
  ASSERT_NE(seven, 0u) << err.m_message.c_str();
  // The formula refers to no variable, so the dictionary classes it as a constant. It gets subtype
  // 4 below, while the other formulas get 5 like the provider variables.
  ASSERT_EQ(dict.GetEntry(seven)->GetKind(), kTXKindConstant);
  for (TXVariable v : {doubled, counted, wider, narrower, shout}) dict.GetEntry(v)->m_subtype = 5;
  dict.GetEntry(seven)->m_subtype = 4;
  auto root = NewTable(nullptr);
  // Positions 3.. : the break total, then the formulas.
  root->GetItemList()->CreateItem(revenue, 0, 0, 0);
  root->GetItemList()->CreateItem(doubled, 1, 0, 0);
  root->GetItemList()->CreateItem(counted, 1, 0, 0);
  root->GetItemList()->CreateItem(wider, 1, 0, 0);
  // Placed at level 0, the Country level, although its formula asks for Country and City. This is
  // the mismatch that the last check of the test reads at position 7.
  root->GetItemList()->CreateItem(narrower, 0, 0, 0);
  root->GetItemList()->CreateItem(shout, 1, 0, 0);
  root->GetItemList()->CreateItem(seven, 0, 0, 0);
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
  for (const std::string& t : traces) SCOPED_TRACE(t);

  struct Row {
    const char* total;    // Revenue of the table (France and Spain)
    const char* doubled;  // 2 x Revenue by Country and City + 1
    const char* cities;   // a count in its operand's own node: 1
    const char* wider;    // Revenue by Country read in a City row
    const char* shout;
  } expected[] = {
      {"24", "11", "1", "17", "Lyon!"},
      {"24", "25", "1", "17", "Paris!"},
      {"24", "7", "1", "7", "other"},
      {"24", "9", "1", "7", "other"},
  };
  // The formula works on the grouped sum, not on source rows: Paris gives 2 x 12 + 1 = 25, where
  // summing per row would give 21 + 5 = 26. The total is 17 for France plus 7 for Spain, 24 on
  // each row, and the country sum repeats for each of its cities.
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text(calc, revenue, r, 3), expected[r].total);
    EXPECT_EQ(Text(calc, doubled, r, 4), expected[r].doubled);
    EXPECT_EQ(Text(calc, counted, r, 5), expected[r].cities);
    EXPECT_EQ(Text(calc, wider, r, 6), expected[r].wider);
    EXPECT_EQ(Text(calc, shout, r, 8), expected[r].shout);
  }
  // Multiplication binds before addition, so the result is 7; reading from left to right would
  // give 9.
  EXPECT_EQ(Text(calc, seven, 0, 9), "7");

  // A context (Country, City) placed in a Country cell is not covered.
  TXTypedValue v;
  // The read itself succeeds and the problem is reported through the value's kind and code, so
  // checking the return status alone would miss it.
  EXPECT_TRUE(calc.GetValue(narrower, 0, 0, v, 7).Succeeded());
  EXPECT_EQ(v.GetKind(), kTXValueError);
  EXPECT_EQ(v.GetErrorCode(), static_cast<uint32_t>(kTXErrorNotCovered));
}


// A sorted measure is carried from its projection up to the sort frame and
// the filter frame above it, row for row.
TEST_F(ComputeTest, AMeasureIsCarriedToTheSortFramesAboveItsNode) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // Position 2 is Revenue at the City level. The walk starts at its node and goes up through the
  // parents; Compute has to come first because the nodes and their frames come from the computed
  // plan.
  TXTreeNode* node = calc.FindItemNode(root->GetItemList()->GetAt(2));
  ASSERT_TRUE(node);
  TXTreeNode* sort = node->GetParent();
  ASSERT_TRUE(sort && sort->GetParent());
  TXCalcNode* sortNode = TXCalcPlan::NodeOf(sort);
  TXCalcNode* filterNode = TXCalcPlan::NodeOf(sort->GetParent());
  // Both kinds are checked before the frames are used, since the expected row orders below hold
  // for exactly this chain of a sort directly under a filter.
  ASSERT_EQ(sortNode->m_cKind, TXNodeKind::kSort);
  ASSERT_EQ(filterNode->m_cKind, TXNodeKind::kFilter);
  const TXString column = dict.GetColumnName(revenue, 0);
  const TXString measureName = txnames::MeasureInFrameColumn(column);
  ASSERT_TRUE(TXFormulaPlacer::CarryMeasureToSortFrames(node, *dict.GetEntry(revenue), column, measureName, true));

  // A null column gives an empty string, so a column that was not carried fails the comparison
  // instead of crashing the test.
  auto values = [](TXFrame* f, const TXColumn* c) {
    std::string out;
    for (int64_t r = 0; c && r < f->GetRowCount(); ++r) out += c->GetValue(r).GetText().str() + " ";
    return out;
  };
  // The sort frame's rows are in (Country, City) order; the filter frame's
  // in the provider's order without Italy.
  TXFrame* sortFrame = sortNode->m_pFrame;
  // Takes the first column whose name starts with "Measure", so the check does not depend on the
  // rest of the generated name.
  TXColumn* carried = nullptr;
  for (int i = 0; i < sortFrame->GetColumnCount() && !carried; ++i)
    if (sortFrame->GetColumn(i)->GetName().Left(7) == "Measure") carried = sortFrame->GetColumn(i);
  // One value for each of the five sort rows: Lyon 5, Paris 12, Paris 12, Madrid 3, Sevilla 4. The
  // grouped total is repeated on both Paris rows instead of being split into 10 and 2.
  EXPECT_EQ(values(sortFrame, carried), "5 12 12 3 4 ");
  TXFrame* filterFrame = filterNode->m_pFrame;
  TXColumn* key = filterFrame->FindColumn(
      std::string_view(txnames::MeasureSortKeyColumn(filterNode->m_strFrameName, measureName)));
  // The same totals in source order without Italy: Paris 12, Madrid 3, Lyon 5, Paris 12, Sevilla
  // 4.
  EXPECT_EQ(values(filterFrame, key), "12 3 5 12 4 ");
  // Stopped at the filter: the provider frame got nothing.
  EXPECT_FALSE(Store()->FindFrame("DP1")->FindColumn(std::string_view(TXString("DP1_") + measureName)));
}

// Condition values: the first variable's values over its provider frame,
// one per source row in source order, against the table by hand.
TEST_F(ComputeTest, ConditionValuesListEveryRowOfTheFirstVariable) {
  TXFormulaError err;
  const TXVariable doubled = dict.CreateFormulaVariable("=<Revenue> * 2 + 1", "Doubled", err);
  ASSERT_NE(doubled, 0u) << err.m_message.c_str();
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  // Taken after Compute, so any difference later comes from the fill calls themselves.
  const int frames = Store()->GetFrameCount();

  struct Case {
    TXVariable first;
    std::vector<std::string> values;
  } cases[] = {
      {country, {"France", "Spain", "France", "Italy", "France", "Spain"}},
      {doubled, {"21", "7", "11", "15", "5", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    TXCondition q(c.first, city);
    // An old entry that has to be gone afterwards: the fill replaces the list and does not append
    // to it. Italy and its 15 (2 x 7 + 1) are expected, so the root's filter plays no part here,
    // and the repeated countries are kept.
    q.AddValue(TXTypedValue::FromString("stale"));
    ASSERT_TRUE(calc.FillConditionValues(root.get(), &q).Succeeded());
    std::vector<std::string> got;
    for (const TXTypedValue& v : q.GetValues()) got.push_back(v.GetText().str());
    EXPECT_EQ(got, c.values);
    EXPECT_EQ(Store()->GetFrameCount(), frames);  // the temporary frame is gone
  }
}

TEST_F(ComputeTest, ConditionValuesFailAndKeepTheListOnAnyMissingPiece) {
  TXFormulaError err;
  const TXVariable seven = dict.CreateFormulaVariable("=1 + 2 * 3", "Seven", err);
  ASSERT_NE(seven, 0u) << err.m_message.c_str();
  // Registers a variable for DP9 without providing a frame of that name, which sets up the last
  // case below.
  const TXVariable elsewhere = dict.AddProviderVariable("Elsewhere", kTXRoleDimension, kTXDataText, "DP9");
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  // Called before Init, so the calculator has neither data manager nor block yet; the call has to
  // report failure.
  EXPECT_FALSE(calc.FillConditionValues(root.get(), nullptr).Succeeded());
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_FALSE(calc.FillConditionValues(root.get(), nullptr).Succeeded());
  struct Case {
    const char* what;
    TXVariable first, second;
  } cases[] = {
      {"unknown first variable", 999, city},
      {"unknown second variable", country, 999},
      {"no provider key", seven, city},
      {"provider frame missing", elsewhere, city},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TXCondition q(c.first, c.second);
    // A known value put in beforehand: after each failed call it must still be the one entry,
    // which shows that the list is not cleared until the new values are available.
    q.AddValue(TXTypedValue::FromLong(1));
    EXPECT_FALSE(calc.FillConditionValues(root.get(), &q).Succeeded());
    ASSERT_EQ(q.GetValueCount(), 1);
    EXPECT_EQ(q.GetValue(0), TXTypedValue::FromLong(1));
  }
}

}  // namespace

namespace {

// A crosstab nested in a one-row root: Country down, Year across, Revenue
// at the crossings. Italy has no 2023 row, so that crossing is sparse.
TEST_F(ComputeTest, ACrosstabReadsEachCrossingAndLeavesSparseOnesEmpty) {
  auto root = txfixture::NewBlock(dict, 0, 1, 1, {{}});
  auto crosstab = txfixture::NewBlock(dict, 1, 2, 3, {{}, {country}}, {{}, {year}});
  // Taken before the block is moved into the root, because the unique_ptr is empty after the move
  // and the reads below still need the block.
  TXBlockDescr* cross = crosstab.get();
  // These five items take positions 0 to 4: the two headers, the crossing, then the totals per
  // country and per year. Level 0 on an axis has no keys, so an item placed there is not split
  // along that axis.
  cross->GetItemList()->CreateItem(country, 1, 0, 0);
  cross->GetItemList()->CreateItem(year, 0, 1, 0);
  cross->GetItemList()->CreateItem(revenue, 1, 1, 0);
  cross->GetItemList()->CreateItem(revenue, 1, 0, 0);  // per country
  cross->GetItemList()->CreateItem(revenue, 0, 1, 0);  // per year
  txfixture::Nest(dict, *root, std::move(crosstab), 0);

  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));

  TXComputedBlock cells(&calc, cross);
  cells.SetAxisPosition(TXAxisPosition(0, 0));
  // This root has no filter, so Italy is counted, giving three countries down and two years
  // across.
  ASSERT_EQ(cells.GetCount(0), 3);
  ASSERT_EQ(cells.GetCount(1), 2);
  std::string table;
  for (int32_t i = 0; i < 3; ++i) {
    TXTypedValue c;
    EXPECT_TRUE(cells.GetValue(country, i, 0, c, 0).Succeeded());
    table += c.GetText().str() + ":";
    for (int32_t j = 0; j < 2; ++j) {
      TXTypedValue y, v;
      EXPECT_TRUE(cells.GetValue(year, 0, j, y, 1).Succeeded());
      // The read of Italy in 2023 has to succeed too; it gives an empty text and neither an error
      // nor a zero. France in 2023 is 5 + 2 = 7.
      EXPECT_TRUE(cells.GetValue(revenue, i, j, v, 2).Succeeded());
      table += " " + y.GetText().str() + "=" + v.GetText().str();
    }
    table += ";";
  }
  EXPECT_EQ(table, "France: 2023=7 2024=10;Italy: 2023= 2024=7;Spain: 2023=3 2024=4;");
  // The margins: totals per row and per column.
  std::string margins;
  for (int32_t i = 0; i < 3; ++i) {
    TXTypedValue v;
    EXPECT_TRUE(cells.GetValue(revenue, i, 0, v, 3).Succeeded());
    margins += v.GetText().str() + " ";
  }
  for (int32_t j = 0; j < 2; ++j) {
    TXTypedValue v;
    EXPECT_TRUE(cells.GetValue(revenue, 0, j, v, 4).Succeeded());
    margins += v.GetText().str() + " ";
  }
  // The first three are the totals for France, Italy and Spain, the last two those for 2023 (3 + 5
  // + 2) and 2024 (10 + 7 + 4). Both groups add up to 31.
  EXPECT_EQ(margins, "17 7 7 10 21 ");
}

}  // namespace

namespace {

// A worker's state record that cancels the computation as soon as it
// registers (the GUI's cancel arriving at once).
class CancellingWorker : public TXDocWorkerStateInterface {
 public:
  void SetRefresher(TXWorkerJobObject*) override {}
  TXWorkerJobObject* GetRefresher() override { return nullptr; }
  void SetStatus(int32_t) override {}
  int32_t GetStatus() override { return 3; }
  // Takes ownership of the job, releasing one held from an earlier run, and cancels from inside
  // the registration call. The test thus needs no timing between threads. The outcome of the
  // cancel is kept so the test can check it afterwards.
  void SetComputer(TXWorkerJobObject* computer) override {
    m_computer.reset(computer);
    if (computer && cancel) cancelled = computer->Cancel().Succeeded();
  }
  TXWorkerJobObject* GetComputer() override { return m_computer.get(); }
  void SetCallerWord(uint32_t) override {}
  TXSuccess WaitLock(const void*) override { return TXSuccess::Success(); }
  TXSuccess ReleaseLock(const void*) override { return TXSuccess::Success(); }
  bool cancel = true;
  bool cancelled = false;

 private:
  std::unique_ptr<TXWorkerJobObject> m_computer;
};

}  // namespace

TEST_F(ComputeTest, OnAWorkerTheComputationRegistersAndACancelStopsItBetweenPlanSteps) {
  auto root = NewTable(nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  CancellingWorker worker;
  // Announce runs on the new thread itself, ahead of Compute, so that the computation finds this
  // worker there. The join comes before the result and the worker's fields are read, so the two
  // threads do not touch them at the same time.
  auto computeOnWorker = [&] {
    TXSuccess r;
    std::thread t([&] {
      TXCurrentThread::Announce(static_cast<TXFirst*>(&worker));
      r = calc.Compute();
    });
    t.join();
    return r;
  };
  EXPECT_TRUE(computeOnWorker().Failed());
  EXPECT_TRUE(worker.cancelled);
  // The worker still owns the job after the run, so it can be asked again; a cancel that comes
  // after the end has to fail.
  EXPECT_TRUE(worker.GetComputer()->Cancel().Failed()) << "the computation has ended";
  worker.cancel = false;
  // The same calculator computes again after the cancelled run, which shows that stopping partway
  // leaves it able to finish a later run with correct values.
  ASSERT_TRUE(computeOnWorker().Succeeded());
  EXPECT_EQ(Text(calc, revenue, 1, 2), "12");
}
