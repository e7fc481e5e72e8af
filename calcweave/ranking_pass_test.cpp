// Measure re-sorts and ranking cuts, end to end: a table block over a
// provider frame is computed with the real engine and the values read back
// are checked against tables made by hand.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/computed_block.h"
#include "calcweave/frame_names.h"
#include "calcweave/metric_descr.h"
#include "calcweave/plan_dump_testing.h"
#include "calcweave/report_calculator.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/column.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"

namespace {

using Lines = std::vector<std::string>;

struct Row {
  const char* section;
  const char* item;
  double amount;
  int32_t year = 2024;
};

// A provider frame DP1 (Section, Item, Amount, Year) and a table block with
// the levels [Section] and [Item]: Section at level 0, Item (and,
// optionally, Amount) at level 1.
class RankingPassTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    dm.reset();
    dictionary.reset();
    TXVariableDictionnary::ResetForTests();
  }
  // A new dictionary and data manager (an empty store).
  void Fresh() {
    dm.reset();
    dictionary.reset();
    TXVariableDictionnary::ResetForTests();
    dictionary = std::make_unique<TXVariableDictionnary>();
    dm = std::make_unique<TXDataManager>();
    TXVariableDictionnary& dict = *dictionary;
    section = dict.AddProviderVariable("Section", kTXRoleDimension, kTXDataText, "DP1");
    item = dict.AddProviderVariable("Item", kTXRoleDimension, kTXDataText, "DP1");
    amount = dict.AddProviderVariable("Amount", kTXRoleMeasure, kTXDataNumber, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
    for (TXVariable v : {section, item, amount, year}) dict.GetEntry(v)->m_subtype = 5;
    dict.SetIndependentFlag(true);
    dm->SetDictionary(&dict);
  }
  TXLocalResultStore* Store() { return dm->GetStoreHolder()->GetStore(); }
  TXVariableDictionnary& Dict() { return *dictionary; }

  void Provide(const std::vector<Row>& rows) {
    txfixture::Rows data;
    for (const Row& r : rows)
      data.push_back({txfixture::S(r.section), txfixture::S(r.item), txfixture::N(r.amount), txfixture::L(r.year)});
    txfixture::ProvideFrame(Store(), Dict(), "DP1", {section, item, amount, year}, data);
  }
  std::unique_ptr<TXBlockDescr> NewTable(bool amountCell) {
    auto s = txfixture::NewBlock(Dict(), 0, 1, 1, {{section}, {item}});
    s->GetItemList()->CreateItem(section, 0, 0, 0);
    s->GetItemList()->CreateItem(item, 1, 0, 0);
    if (amountCell) s->GetItemList()->CreateItem(amount, 1, 0, 0);
    return s;
  }
  static TXCalcContext Context(std::initializer_list<TXVariable> dims) {
    TXCalcContext c;
    for (TXVariable v : dims) c.AddDimension(v);
    return c;
  }
  // `ranked` ranked by Amount in `context` within the sections that the
  // `preceding` variables make (by default: items within each Section).
  TXRankingDescr* AddRanking(TXBlockDescr& s, int32_t top, int32_t bottom, int32_t percentage,
                             TXVariable ranked = 0, std::initializer_list<TXVariable> preceding = {},
                             std::initializer_list<TXVariable> context = {}) {
    auto* r = new TXRankingDescr;
    EXPECT_TRUE(r->Init(&Dict()).Succeeded());
    r->SetVariable(amount);
    r->m_nRankedVariable = ranked ? ranked : item;
    r->m_nTopValue = top;
    r->m_nBottomValue = bottom;
    r->m_nPercentage = percentage;
    if (preceding.size() == 0) r->m_precedingVariables.Add(section);
    for (TXVariable v : preceding) r->m_precedingVariables.Add(v);
    r->SetContext(context.size() ? Context(context) : Context({section, item}));
    s.GetSortList(0)->Add(r);
    return r;
  }
  TXVariable AddMeasureSort(TXBlockDescr& s, const TXCalcContext& context) {
    auto* sort = new TXSortDescr;
    EXPECT_TRUE(sort->Init(&Dict(), TXFalse).Succeeded());
    sort->SetVariable(amount);
    sort->m_nDirection = 1;
    sort->SetContext(context);
    s.GetSortList(0)->Add(sort);
    return sort->GetContextVariable();
  }
  // The root's rows as "Section Item" (and " Amount" with the cell), read
  // through a computed-block accessor.
  Lines Rows(TXReportCalculator& calc, TXBlockDescr* root, bool amountCell) {
    Lines out;
    TXComputedBlock cells(&calc, root);
    const int32_t count = calc.GetCount(root, 0, 0, 0);
    for (int32_t r = 0; r < count; ++r) {
      cells.SetAxisPosition(TXAxisPosition(r, 0));
      std::string line;
      for (int32_t position = 0; position < (amountCell ? 3 : 2); ++position) {
        const TXVariable v = position == 0 ? section : (position == 1 ? item : amount);
        TXTypedValue value;
        if (!cells.GetValue(v, 0, 0, value, position).Succeeded()) return {"<fail>"};
        line += (line.empty() ? "" : " ") + value.GetText().str();
      }
      out.push_back(line);
    }
    return out;
  }
  // A block nested at the Item level: levels [] and [Year], Year and
  // Amount at level 1; with `onlyYear`, filtered on that year.
  TXBlockDescr* AddYearBlock(TXBlockDescr& root, const int32_t* onlyYear) {
    return txfixture::NestKeyBlock(Dict(), root, year, amount, onlyYear);
  }
  // Per root row, "year=amount " for each row of the nested block there.
  Lines NestedRows(TXReportCalculator& calc, TXBlockDescr* nested, int32_t rootRows) {
    Lines out;
    for (int32_t r = 0; r < rootRows; ++r) out.push_back(txfixture::NestedPairs(calc, nested, year, amount, r));
    return out;
  }
  // No frame of the pass is left behind, and none waits for a recompute.
  void ExpectClean(TXReportCalculator& calc) {
    for (int i = 0; i < Store()->GetFrameCount(); ++i) {
      const std::string name = Store()->GetFrame(i)->GetName().str();
      EXPECT_EQ(name.find("Ranking_"), std::string::npos) << name;
      EXPECT_TRUE(Store()->GetFrame(i)->UpToDate()) << name;
    }
    EXPECT_FALSE(calc.HasPendingFrames());
  }

  std::unique_ptr<TXVariableDictionnary> dictionary;
  std::unique_ptr<TXDataManager> dm;
  TXVariable section = 0, item = 0, amount = 0, year = 0;
};

// Rankings within each section, in descending measure order.
TEST_F(RankingPassTest, RankingsKeepTheTopAndBottomValuesOfEachSection) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int32_t top, bottom, percentage;
    Lines expected;
  } cases[] = {
      {"top 3 of distinct values; a2 sums two rows",
       {{"B", "b1", 4}, {"A", "a1", 5}, {"A", "a2", 4}, {"A", "a3", 1}, {"B", "b2", 6}, {"A", "a4", 7},
        {"A", "a5", 3}, {"A", "a2", 5}},
       3, 0, 0,
       {"A a2 9", "A a4 7", "A a1 5", "B b2 6", "B b1 4"}},
      {"top 3 with a tie on the third value reaching the section's last row",
       {{"A", "a1", 9}, {"A", "a2", 8}, {"A", "a3", 7}, {"A", "a4", 7}, {"B", "b1", 5}, {"B", "b2", 5},
        {"B", "b3", 5}, {"B", "b4", 2}},
       3, 0, 0,
       {"A a1 9", "A a2 8", "A a3 7", "A a4 7", "B b1 5", "B b2 5", "B b3 5"}},
      {"top 10 percent of 5 values keeps 1",
       {{"A", "a1", 1}, {"A", "a2", 2}, {"A", "a3", 3}, {"A", "a4", 4}, {"A", "a5", 5}},
       10, 0, 1,
       {"A a5 5"}},
      {"top 4 and bottom 4 of 6 values keep the section once",
       {{"A", "a1", 6}, {"A", "a2", 5}, {"A", "a3", 4}, {"A", "a4", 3}, {"A", "a5", 2}, {"A", "a6", 1}},
       4, 4, 0,
       {"A a1 6", "A a2 5", "A a3 4", "A a4 3", "A a5 2", "A a6 1"}},
      {"top 1 and bottom 1 keep both ends",
       {{"A", "a1", 6}, {"A", "a2", 5}, {"A", "a3", 4}},
       1, 1, 0,
       {"A a1 6", "A a3 4"}},
      {"bottom 2 with a tie reaching the section's row 0",
       {{"A", "a1", 3}, {"A", "a2", 3}, {"A", "a3", 1}, {"B", "b1", 8}, {"B", "b2", 6}, {"B", "b3", 4},
        {"B", "b4", 2}},
       0, 2, 0,
       {"A a1 3", "A a2 3", "A a3 1", "B b3 4", "B b4 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Provide(c.rows);
    auto root = NewTable(true);
    AddRanking(*root, c.top, c.bottom, c.percentage);
    EXPECT_TRUE(root->Prepare().Succeeded());
    TXReportCalculator calc;
    ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
    EXPECT_EQ(Rows(calc, root.get(), true), c.expected);

    // The sort and its source frame hold only the kept provider rows; the
    // provider keeps all of them.
    const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
    ASSERT_TRUE(info && info->m_pSortFrame[0] && info->m_pBlockFrame);
    int64_t keptRows = 0;
    for (const Row& row : c.rows)
      for (const std::string& line : c.expected)
        keptRows += line.rfind(std::string(row.section) + " " + row.item + " ", 0) == 0;
    EXPECT_EQ(info->m_pSortFrame[0]->GetRowCount(), keptRows);
    EXPECT_EQ(info->m_pBlockFrame->GetRowCount(), keptRows);
    EXPECT_EQ(Store()->FindFrame("DP1")->GetRowCount(), static_cast<int64_t>(c.rows.size()));
    ExpectClean(calc);

    // An unchanged plan keeps the cut and the order and makes no frame.
    const int64_t created = Store()->GetFrameCreationCount();
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_EQ(Store()->GetFrameCreationCount(), created);
    EXPECT_EQ(Rows(calc, root.get(), true), c.expected);
  }
}

// A sort on the sections' totals: the old sort frame takes the new order in
// place, so the projections below keep their frames and names.
TEST_F(RankingPassTest, AMeasureSortRewritesTheSortFrameInPlace) {
  Provide({{"A", "a1", 1}, {"B", "b1", 10}, {"C", "c1", 5}, {"A", "a2", 2}, {"B", "b2", 20}, {"C", "c2", 15}});
  auto root = NewTable(true);
  const TXVariable total = AddMeasureSort(*root, Context({section}));
  ASSERT_NE(total, kTXNoVariable);
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  const Lines expected = {"B b1 10", "B b2 20", "C c1 5", "C c2 15", "A a1 1", "A a2 2"};
  EXPECT_EQ(Rows(calc, root.get(), true), expected);

  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info && info->m_pSortFrame[0] && info->m_pDetailFrame[0]);
  // The sort frame is the one named by the node's keys; the extended sort
  // it took its order from is gone.
  const std::string sortName = info->m_pSortFrame[0]->GetName().str();
  const std::string keysPart = "Sort_C" + std::to_string(section) + "AC" + std::to_string(item) + "A";
  EXPECT_EQ(sortName.substr(sortName.size() - keysPart.size()), keysPart);
  for (int i = 0; i < Store()->GetFrameCount(); ++i) {
    const std::string name = Store()->GetFrame(i)->GetName().str();
    EXPECT_EQ(name.find("Sort_C" + std::to_string(total)), std::string::npos) << name;
  }
  EXPECT_EQ(Store()->FindFrame(std::string_view(info->m_strDetailFrameName[0])), info->m_pDetailFrame[0]);
  // Its "Index" lists the provider rows in the totals' order.
  TXColumn* index = info->m_pSortFrame[0]->FindColumn("Index");
  ASSERT_TRUE(index);
  std::string rows;
  for (int64_t k = 0; k < info->m_pSortFrame[0]->GetRowCount(); ++k) rows += std::to_string(index->GetInteger(k));
  EXPECT_EQ(rows, "142503");
  ExpectClean(calc);

  const int64_t created = Store()->GetFrameCreationCount();
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(Store()->GetFrameCreationCount(), created);
  EXPECT_EQ(Rows(calc, root.get(), true), expected);
}

// A block that sorts on a measure it shows in no cell: the measure is still
// computed and carried to the sort's source, and orders the rows.
TEST_F(RankingPassTest, AMeasureSortNeedsNoCellOfItsMeasure) {
  Provide({{"A", "a1", 1}, {"B", "b1", 10}, {"C", "c1", 5}, {"A", "a2", 2}, {"B", "b2", 20}, {"C", "c2", 15}});
  auto root = NewTable(false);
  ASSERT_NE(AddMeasureSort(*root, Context({section, item})), kTXNoVariable);
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  EXPECT_EQ(Rows(calc, root.get(), false), (Lines{"B b2", "C c2", "B b1", "C c1", "A a2", "A a1"}));
  ExpectClean(calc);
}

// A ranking below a value filter: the filter's intersection frame is the
// one compacted; the provider keeps its rows.
TEST_F(RankingPassTest, ARankingBelowAValueFilterCutsTheFilteredRows) {
  Provide({{"A", "a1", 5}, {"C", "c1", 50}, {"A", "a2", 9}, {"B", "b1", 2}, {"C", "c2", 60}, {"B", "b2", 1}});
  auto root = NewTable(true);
  TXFilterEntry* filter = root->GetFilterList()->AddEntry(section);
  filter->AddValue(TXTypedValue::FromString("A"));
  filter->AddValue(TXTypedValue::FromString("B"));
  AddRanking(*root, 1, 0, 0);
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  EXPECT_EQ(Rows(calc, root.get(), true), (Lines{"A a2 9", "B b1 2"}));
  const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info && info->m_pBlockFrame);
  EXPECT_EQ(info->m_pBlockFrame->GetRowCount(), 2);
  // The provider's reverse index points at the kept rows only.
  TXColumn* reverse = Store()->FindFrame("DP1")->FindColumn(
      std::string_view(TXString("ReverseIndex") + info->m_strBlockFrameName));
  ASSERT_TRUE(reverse);
  std::string links;
  for (int64_t r = 0; r < 6; ++r) links += std::to_string(reverse->GetInteger(r)) + " ";
  EXPECT_EQ(links, "-1 -1 0 1 -1 -1 ");
  ExpectClean(calc);
}

// A nested block filtered on its own below a ranked root: its rows follow
// the root's cut, and its removed-row counts are those of the kept rows.
TEST_F(RankingPassTest, ANestedBlockBelowARankingKeepsTheRowsOfTheKeptGroups) {
  Provide({{"A", "a1", 5, 2023}, {"A", "a1", 1, 2024}, {"A", "a2", 4, 2024}, {"B", "b1", 3, 2023},
           {"B", "b2", 7, 2024}, {"B", "b2", 1, 2023}});
  auto root = NewTable(true);
  AddRanking(*root, 1, 0, 0);
  const int32_t only = 2024;
  TXBlockDescr* nested = AddYearBlock(*root, &only);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  EXPECT_EQ(Rows(calc, root.get(), true), (Lines{"A a1 6", "B b2 8"}));
  EXPECT_EQ(NestedRows(calc, nested, 2), (Lines{"2024=1 ", "2024=7 "}));
  // The 2023 rows the nested filter removed, up to the end of a1 and b2.
  const TXBlockFrameInfo* info = calc.GetBlockInfo(nested);
  const TXBlockFrameInfo* rootInfo = calc.GetBlockInfo(root.get());
  ASSERT_TRUE(info && rootInfo && rootInfo->GetLevelFrame(0, 1));
  TXString name;
  EXPECT_TRUE(TXMakeFilterDecIndexName(info->m_strBlockFrameName, name).Succeeded());
  TXColumn* dec = rootInfo->GetLevelFrame(0, 1)->FindColumn(std::string_view(name));
  ASSERT_TRUE(dec);
  EXPECT_EQ(dec->GetInteger(0), 1);
  EXPECT_EQ(dec->GetInteger(1), 2);
  ExpectClean(calc);
}

// A nested block follows its parent's measure order: its sort takes the
// parent's measure in the parent's direction.
TEST_F(RankingPassTest, ANestedBlockFollowsItsParentsMeasureOrder) {
  Provide({{"A", "a1", 5, 2023}, {"A", "a1", 1, 2024}, {"A", "a2", 4, 2024}, {"B", "b1", 3, 2023},
           {"B", "b2", 7, 2024}, {"B", "b2", 1, 2023}});
  auto root = NewTable(true);
  AddMeasureSort(*root, Context({section, item}));
  TXBlockDescr* nested = AddYearBlock(*root, nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  EXPECT_EQ(Rows(calc, root.get(), true), (Lines{"B b2 8", "A a1 6", "A a2 4", "B b1 3"}));
  EXPECT_EQ(NestedRows(calc, nested, 4), (Lines{"2023=1 2024=7 ", "2023=5 2024=1 ", "2024=4 ", "2023=3 "}));
  ExpectClean(calc);
}

// A nested block's own ranking: the best year of each root row.
TEST_F(RankingPassTest, ANestedRankingCutsEachRootRowsSection) {
  Provide({{"A", "a1", 5, 2023}, {"A", "a1", 1, 2024}, {"A", "a2", 4, 2024}, {"B", "b1", 3, 2023},
           {"B", "b2", 7, 2024}, {"B", "b2", 1, 2023}});
  auto root = NewTable(true);
  TXBlockDescr* nested = AddYearBlock(*root, nullptr);
  AddRanking(*nested, 1, 0, 0, year, {section, item}, {section, item, year});
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  EXPECT_EQ(Rows(calc, root.get(), true), (Lines{"A a1 6", "A a2 4", "B b1 3", "B b2 8"}));
  EXPECT_EQ(NestedRows(calc, nested, 4), (Lines{"2023=5 ", "2024=4 ", "2023=3 ", "2024=7 "}));
  ExpectClean(calc);
}

// A measure that cannot be computed in the block (its context holds a
// variable the block does not have) leaves the order, and a ranking on it
// leaves the rows, as the keys give them.
TEST_F(RankingPassTest, AnUncoveredMeasureLeavesTheKeysOrderAndTheRows) {
  for (bool ranking : {false, true}) {
    SCOPED_TRACE(ranking ? "ranking" : "sort");
    Fresh();
    Provide({{"B", "b1", 3, 2023}, {"A", "a2", 4, 2024}, {"A", "a1", 5, 2023}, {"B", "b2", 7, 2024}});
    auto root = NewTable(true);
    if (ranking)
      AddRanking(*root, 1, 0, 0, item, {section}, {section, year, item});
    else
      AddMeasureSort(*root, Context({year}));
    EXPECT_TRUE(root->Prepare().Succeeded());
    TXReportCalculator calc;
    ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
    EXPECT_EQ(Rows(calc, root.get(), true), (Lines{"A a1 5", "A a2 4", "B b1 3", "B b2 7"}));
    // The provider, the constant frame and the plan's frames only.
    std::vector<TXTreeNode*> nodes;
    TXCalcPlan::ListPreOrder(calc.GetPreviousPlan()->GetRoot(), nodes);
    std::set<std::string> names{"DP1", "R0ConstantFrame"};
    for (TXTreeNode* t : nodes)
      if (const TXCalcNode* n = TXCalcPlan::NodeOf(t); n && n->m_pFrame) names.insert(n->m_strFrameName.str());
    EXPECT_EQ(Store()->GetFrameCount(), static_cast<int>(names.size()));
    ExpectClean(calc);
  }
}

}  // namespace

namespace {

// A ranking below a join of two providers linked on their items: the
// joined rows are cut, and the measures of both providers, read under the
// joined frame's column names, follow the kept rows. The rows are keyed on
// either provider's item: the column the join names after the link, or the
// first provider's own.
TEST_F(RankingPassTest, ARankingBelowATwoProviderJoinCutsTheJoinedRows) {
  Provide({{"A", "a1", 5}, {"A", "a2", 9}, {"B", "b1", 2}, {"B", "b2", 1}});
  TXVariableDictionnary& d = Dict();
  const TXVariable item2 = d.AddProviderVariable("Item2", kTXRoleDimension, kTXDataText, "DP2");
  const TXVariable weight = d.AddProviderVariable("Weight", kTXRoleMeasure, kTXDataNumber, "DP2");
  d.GetEntry(item2)->m_linked.push_back(item);
  using txfixture::N;
  using txfixture::S;
  txfixture::ProvideFrame(Store(), d, "DP2", {item2, weight},
                          {{S("a1"), N(100)}, {S("a2"), N(200)}, {S("b1"), N(300)}, {S("b2"), N(400)}});
  TXFormulaError err;
  const TXVariable shout = d.CreateFormulaVariable("=<Section> & \"!\"", "Shout", err);
  ASSERT_NE(shout, kTXNoVariable) << err.m_message.c_str();
  for (TXVariable key : {item2, item}) {
    SCOPED_TRACE(key == item ? "the first provider's item" : "the linked item");
    auto root = txfixture::NewBlock(d, 0, 1, 1, {{section}, {key}});
    txfixture::AddCells(*root, {{section, 0}, {key, 1}, {amount, 1}, {weight, 1}});
    txfixture::AddRanking(d, *root, amount, key, 1, 0, 0, {section}, txfixture::Context({section, key}));
    EXPECT_TRUE(root->Prepare().Succeeded());
    const int items = root->GetItemList()->GetSize();
    TXReportCalculator calc;
    ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
    const TXBlockFrameInfo* info = calc.GetBlockInfo(root.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_nJoined, 1);
    EXPECT_EQ(txfixture::RootRows(calc, root.get(), items), (Lines{"A a2 9 200", "B b1 2 300"}));
    for (const char* provider : {"DP1", "DP2"}) EXPECT_EQ(Store()->FindFrame(provider)->GetRowCount(), 4) << provider;
    ExpectClean(calc);
    // A picker's values of a provider variable and of a formula over it,
    // from the joined frame (once: the pickers' frames stay behind).
    for (TXVariable v : {section, shout}) {
      if (key != item) break;
      int32_t count = 0;
      TXColumn* column = nullptr;
      ASSERT_TRUE(calc.GetListOfValues(root.get(), v, count, column, 0).Succeeded()) << v;
      ASSERT_EQ(count, 2);
      EXPECT_EQ(column->GetValue(0).GetText().str() + column->GetValue(1).GetText().str(), v == shout ? "A!B!" : "AB");
    }
  }
}

// A ranking of a crosstab's columns: the best year over the whole block.
TEST_F(RankingPassTest, ARankingOfACrosstabsColumnsKeepsTheBestColumns) {
  Provide({{"A", "a1", 5, 2023}, {"A", "a2", 4, 2024}, {"B", "b1", 3, 2023}, {"B", "b2", 7, 2024}, {"B", "b3", 1, 2022}});
  auto root = txfixture::NewBlock(Dict(), 0, 1, 1, {{}});
  auto cross = txfixture::NewBlock(Dict(), 1, 2, 3, {{}, {section}}, {{}, {year}});
  txfixture::AddCells(*cross, {{section, 1, 0}, {year, 0, 1}, {amount, 1, 1}, {amount, 0, 1}});
  txfixture::AddRanking(Dict(), *cross, amount, year, 2, 0, 0, {}, txfixture::Context({year}), 1);
  const int items = cross->GetItemList()->GetSize();
  TXBlockDescr* nested = txfixture::Nest(Dict(), *root, std::move(cross), 0);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(dm.get(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  SCOPED_TRACE(plantest::Dump(&Dict(), calc.GetPreviousPlan()->GetRoot()));
  // 2024 (11) and 2023 (8) stay, in that order; 2022 (1) goes.
  EXPECT_EQ(txfixture::NestedCells(calc, nested, 0, items), "2x2 | A B | 2024 2023 | 4 5 7 3 | 11 8");
  ExpectClean(calc);
}

}  // namespace
