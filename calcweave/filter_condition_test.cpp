// Tests of filter conditions and the one-variable projection, computed end
// to end over a provider frame in a real store.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/calc_trace.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "utilkit/tree.h"

namespace {

constexpr const char* kHostile = "a\",x/y)";

// DP1:  Country City     Revenue Cost   (Margin = Revenue - Cost, Doubled = 2 Margin)
//       France  Paris    10      4      6   12
//       Spain   Madrid    3      1      2    4
//       France  Lyon      5      5      0    0
//       Italy   Rome      7      2      5   10
//       France  Paris     2      1      1    2
//       Spain   a",x/y)   4      0      4    8
class FilterConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = dict.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    cost = dict.AddProviderVariable("Cost", kTXRoleMeasure, kTXDataNumber, "DP1");
    TXFormulaError err;
    margin = dict.CreateFormulaVariable("=<Revenue> - <Cost>", "Margin", err);
    ASSERT_NE(margin, 0u) << err.m_message.c_str();
    ASSERT_TRUE(dict.IsMeasure(margin));
    doubled = dict.CreateFormulaVariable("=<Margin> * 2", "Doubled", err);
    ASSERT_NE(doubled, 0u) << err.m_message.c_str();
    upper = dict.CreateFormulaVariable("=Upper(<City>)", "Town", err);
    ASSERT_NE(upper, 0u) << err.m_message.c_str();
    for (TXVariable v : {country, city, revenue, cost, margin, doubled, upper}) dict.GetEntry(v)->m_subtype = 5;
    dict.SetIndependentFlag(true);
    dm.SetDictionary(&dict);
    const char* rows[][2] = {{"France", "Paris"}, {"Spain", "Madrid"}, {"France", "Lyon"},
                             {"Italy", "Rome"},   {"France", "Paris"}, {"Spain", kHostile}};
    const double amounts[][2] = {{10, 4}, {3, 1}, {5, 5}, {7, 2}, {2, 1}, {4, 0}};
    txfixture::Rows data;
    for (int r = 0; r < 6; ++r)
      data.push_back({txfixture::S(rows[r][0]), txfixture::S(rows[r][1]), txfixture::N(amounts[r][0]),
                      txfixture::N(amounts[r][1])});
    txfixture::ProvideFrame(Store(), dict, "DP1", {country, city, revenue, cost}, data);
    TXSetCalcTraceSink([this](const TXString& line) { traces.push_back(line.str()); });
  }
  void TearDown() override {
    TXSetCalcTraceSink(nullptr);
    TXVariableDictionnary::ResetForTests();
  }
  TXLocalResultStore* Store() { return dm.GetStoreHolder()->GetStore(); }

  // A table block: levels [Country] and [City]; Country at level 0, City
  // and Revenue at level 1; with `condition`, one filter on `filtered`
  // whose own list holds the single value "stale".
  std::unique_ptr<TXBlockDescr> NewTable(TXVariable filtered, const char* condition) {
    auto s = txfixture::NewBlock(dict, 0, 1, 1, {{country}, {city}});
    s->GetItemList()->CreateItem(country, 0, 0, 0);
    s->GetItemList()->CreateItem(city, 1, 0, 0);
    s->GetItemList()->CreateItem(revenue, 1, 0, 0);
    if (condition) {
      TXFilterEntry* filter = s->GetFilterList()->AddEntry(filtered);
      filter->AddValue(TXTypedValue::FromString("stale"));
      filter->SetCondition(condition);
    }
    EXPECT_TRUE(s->Prepare().Succeeded());
    return s;
  }

  // The cities of the block frame's rows, in order, separated by blanks.
  std::string KeptCities(TXReportCalculator& calc, const TXBlockDescr* block) {
    const TXBlockFrameInfo* info = calc.GetBlockInfo(block);
    if (!info || !info->m_pBlockFrame) return "<no frame>";
    TXColumn* c = info->m_pBlockFrame->FindColumn(dict.GetColumnName(city, 0));
    if (!c) return "<no column>";
    std::string out;
    for (int64_t r = 0; r < info->m_pBlockFrame->GetRowCount(); ++r)
      out += (r ? " " : "") + c->GetValue(r).GetText().str();
    return out;
  }
  // The value list of the executed plan's value filter at `position`.
  std::string FilterValues(TXReportCalculator& calc, int position = 0) {
    std::vector<TXTreeNode*> nodes;
    if (calc.GetPreviousPlan()) TXCalcPlan::ListPreOrder(calc.GetPreviousPlan()->GetRoot(), nodes);
    for (TXTreeNode* t : nodes) {
      const TXCalcNode* n = TXCalcPlan::NodeOf(t);
      if (!n || n->m_cKind != TXNodeKind::kFilter || !n->m_pFilters || n->m_pFilters->GetCount() <= position) continue;
      std::string out;
      for (const TXTypedValue& v : n->m_pFilters->GetAt(position)->GetValues())
        out += (out.empty() ? "" : " ") + v.GetText().str();
      return out;
    }
    return "<no filter node>";
  }
  bool Traced(const char* line) const { return std::find(traces.begin(), traces.end(), line) != traces.end(); }

  TXVariableDictionnary dict;
  TXDataManager dm;
  TXVariable country = 0, city = 0, revenue = 0, cost = 0, margin = 0, doubled = 0, upper = 0;
  std::vector<std::string> traces;
};

// The condition selects the distinct values of the filtered variable over
// the rows where it holds; the filter then keeps every row with one of
// those values. A condition on the filtered variable itself keeps exactly
// the rows where it holds.
TEST_F(FilterConditionTest, AConditionKeepsTheRowsOfTheValuesItSelects) {
  struct Case {
    const char* name;
    const char* filtered;  // the filtered variable's name
    const char* condition;
    const char* cities;  // the kept rows, in source order
    const char* values;  // the filter's new value list, ascending
  } cases[] = {
      {"on itself", "Revenue", "=<Revenue> > 4", "Paris Lyon Rome", "5 7 10"},
      {"text", "Country", "=<Country> <> \"France\"", "Madrid Rome a\",x/y)", "Italy Spain"},
      // Paris also has a row of revenue 2: its other row selects the value.
      {"on another variable", "City", "=<Revenue> > 4", "Paris Lyon Rome Paris",
       "Lyon Paris Rome"},
      // Formulas get their columns before they are filtered on or named,
      // after the formulas they use.
      {"formula measure", "Margin", "=<Margin> >= 4", "Paris Rome a\",x/y)", "4 5 6"},
      {"and", "City", "=<Margin> >= 4 And <Country> = \"Spain\"", "a\",x/y)", "a\",x/y)"},
      {"formula of a formula", "City", "=<Doubled> > 10", "Paris Paris", "Paris"},
      {"dimension formula", "Country", "=<Town> = \"ROME\"", "Rome", "Italy"},
      // Texts that try to leave their quotes match only themselves.
      {"hostile literal", "City", "=<City> = \"a\"\",x/y)\"", "a\",x/y)", "a\",x/y)"},
      {"injection", "City", "=<City> = \"Paris\"\") Or (\"\"1\"\"=\"\"1\"", "", ""},
      {"no row", "Revenue", "=<Revenue> > 100", "", ""},
  };
  TXFrame* dp1 = Store()->FindFrame("DP1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    traces.clear();
    // No formula column left by an earlier case.
    while (dp1->GetColumnCount() > 4) EXPECT_TRUE(dp1->RemoveColumn(dp1->GetColumn(dp1->GetColumnCount() - 1)).Succeeded());
    auto root = NewTable(dict.FindByName(c.filtered), c.condition);
    TXReportCalculator calc;
    ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_EQ(KeptCities(calc, root.get()), c.cities);
    EXPECT_EQ(FilterValues(calc), c.values);
    EXPECT_FALSE(Traced("Compute filter failed"));
    // The block's own filter keeps its list; a second computation selects
    // the same rows again.
    EXPECT_EQ(root->GetFilterList()->GetAt(0)->GetValueCount(), 1);
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_EQ(KeptCities(calc, root.get()), c.cities);
  }
}

// The condition's complex selection: its literal is a constant of the
// constant frame, never a text of the script.
TEST_F(FilterConditionTest, TheComplexSelectionReadsTheLiteralFromTheConstantFrame) {
  auto root = NewTable(revenue, "=<Revenue> > 4");
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  const std::string v = std::to_string(revenue);
  TXFrame* selection = Store()->FindFrame("__selectCplx1");
  TXFrame* projection = Store()->FindFrame("__projectCplx1");
  ASSERT_TRUE(selection && projection);
  EXPECT_EQ(selection->GetScript().str(), "SELECTION(DP1,GREATER(DP1/V" + v + "[],R0ConstantFrame/CONSTV0[0]))");
  EXPECT_EQ(projection->GetScript().str(), "PROJECTION(__selectCplx1,__selectCplx1/V" + v + ")");
  EXPECT_EQ(selection->GetRowCount(), 3);
  TXColumn* constants = calc.GetConstantFrame()->FindColumn("CONSTV0");
  ASSERT_TRUE(constants);
  EXPECT_EQ(constants->GetValue(0).GetText().str(), "4");
}

// A later filter's condition sees only the rows the earlier filters kept.
TEST_F(FilterConditionTest, AConditionIsEvaluatedOverTheChainSoFar) {
  auto root = NewTable(country, "=<Country> <> \"France\"");
  root->GetFilterList()->AddEntry(city)->SetCondition("=<Revenue> > 3");
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(KeptCities(calc, root.get()), "Rome a\",x/y)");
  EXPECT_EQ(FilterValues(calc, 0), "Italy Spain");
  // Over the whole provider it would also have selected Lyon and Paris.
  EXPECT_EQ(FilterValues(calc, 1), "Rome a\",x/y)");
}

// A condition that cannot be compiled or evaluated makes the filter fail:
// every row is kept and the entry keeps its own list.
TEST_F(FilterConditionTest, ABadConditionFallsBackToAllRows) {
  const char* conditions[] = {
      "=<Revenue> >",       // incomplete
      "<Revenue> > 4",      // no "="
      "=<Unknown> > 4",     // no such variable
      "=Sum(<Revenue>)",    // an aggregate, not a row condition
      "=<Revenue> > \"x\"",  // a number against a text
  };
  for (const char* condition : conditions) {
    SCOPED_TRACE(condition);
    traces.clear();
    auto root = NewTable(city, condition);
    TXReportCalculator calc;
    ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_TRUE(Traced("Compute filter failed"));
    EXPECT_EQ(KeptCities(calc, root.get()), "Paris Madrid Lyon Rome Paris a\",x/y)");
    EXPECT_EQ(FilterValues(calc), "stale");
  }
}

// A formula that no block places has no column in the provider frame: its
// value list places it for the request and removes it again.
TEST_F(FilterConditionTest, AOneVariableProjectionPlacesAMissingFormulaForTheRequest) {
  auto root = NewTable(city, nullptr);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  TXFrame* dp1 = Store()->FindFrame("DP1");
  const int columns = dp1->GetColumnCount();
  const int items = root->GetItemList()->GetSize();
  ASSERT_FALSE(dp1->FindColumn(dict.GetColumnName(upper, 0)));

  int32_t count = 0;
  TXColumn* column = nullptr;
  // Without a block there is nothing to place it with.
  EXPECT_FALSE(calc.GetListOfValues(nullptr, upper, count, column, 0).Succeeded());

  ASSERT_TRUE(calc.GetListOfValues(root.get(), upper, count, column, 0).Succeeded());
  ASSERT_TRUE(column);
  std::vector<std::string> values;
  for (int32_t r = 0; r < count; ++r) values.push_back(column->GetValue(r).GetText().str());
  EXPECT_EQ(values, (std::vector<std::string>{"A\",X/Y)", "LYON", "MADRID", "PARIS", "ROME"}));
  TXFrame* projection = Store()->FindFrame(TXString::Formatted("ProjectionOnVariable%u", upper));
  ASSERT_TRUE(projection);
  const std::string col = dict.GetColumnName(upper, 0).str();
  EXPECT_EQ(projection->GetScript().str(), "PROJECTION(DP1,DP1/" + col + ")");

  // The formula's columns and the temporary item are gone.
  EXPECT_EQ(dp1->GetColumnCount(), columns);
  EXPECT_FALSE(dp1->FindColumn(dict.GetColumnName(upper, 0)));
  EXPECT_EQ(root->GetItemList()->GetSize(), items);
  // The list stays readable, and a second request works the same way.
  EXPECT_EQ(column->GetValue(3).GetText().str(), "PARIS");
  ASSERT_TRUE(calc.GetListOfValues(root.get(), upper, count, column, 0).Succeeded());
  EXPECT_EQ(count, 5);
  EXPECT_EQ(dp1->GetColumnCount(), columns);
}

}  // namespace
