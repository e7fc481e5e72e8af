// The range-grouping builder: the formula of a table of condition rows,
// each validation error with its row, class and code, redefinition in
// place, and the groups the computed report shows.
#include "layoutcore/interact/build_range_group_variable.h"

#include <gtest/gtest.h>

#include <map>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/interact/edit_testing.h"

namespace {

using Item = TXAlerterItem;

struct Row {
  int o1;
  const char* v1;
  int o2;
  const char* v2;
};

class RangeGroupTest : public TXEditFixture {
 protected:
  RangeGroupTest() : TXEditFixture(971000) {}
  // An alerter on the variable with one item per row.
  std::unique_ptr<TXAlerter> Definition(uint32_t variable, std::initializer_list<Row> rows) {
    auto a = std::make_unique<TXAlerter>();
    EXPECT_TRUE(a->InitDictionary(data.Dictionary()));
    a->SetVariable(variable);
    for (const Row& r : rows) {
      auto* item = new TXAlerterItem;
      EXPECT_TRUE(item->InitDictionary(data.Dictionary()));
      item->SetOperators(r.o1, r.v1, r.o2, r.v2);
      a->GetItems().Add(item);
    }
    return a;
  }
};

TEST_F(RangeGroupTest, RowsBecomeOneFormulaAndItsVariable) {
  TXFormulaError err;
  ASSERT_NE(data.dictionary.CreateFormulaVariable("=<Revenue> / 2", "Half", err), 0u);
  struct Case {
    int source;  // index into vars
    std::initializer_list<Row> rows;
    const char* formula;
  } cases[] = {
      {4, {}, "=Else(99)"},
      {4, {{Item::kGreaterOrEqual, "10", 0, ""}}, "=If (<Revenue> >= 10) Then (0) Else(99)"},
      {4,
       {{Item::kLess, "5", 0, ""}, {Item::kGreaterOrEqual, "5", Item::kLess, "20"}},
       "=If (<Revenue> < 5) Then (0) Else If ((<Revenue> >= 5) And (<Revenue> < 20)) Then (1) Else(99)"},
      // A bound naming a variable is its reference; no bound comparison.
      {4, {{Item::kGreater, "<Half>", Item::kLess, "1"}},
       "=If ((<Revenue> > <Half>) And (<Revenue> < 1)) Then (0) Else(99)"},
      // Texts are quoted, quotes and parentheses stay inside the value.
      {1, {{Item::kEqual, "5\") Or (\"1", 0, ""}}, "=If (<Country> = \"5\"\") Or (\"\"1\") Then (0) Else(99)"},
      {1, {{Item::kNotEqual, "b", Item::kEqual, "a"}},
       "=If ((<Country> <> \"b\") And (<Country> = \"a\")) Then (0) Else(99)"},
  };
  for (const Case& c : cases) {
    auto a = Definition(vars[c.source], c.rows);
    int row = -1, errorClass = -1, code = -1;
    EXPECT_EQ(TXBuildRangeGroupVariable(a.get(), &row, &errorClass, &code), 1) << c.formula;
    EXPECT_EQ(a->GetFormulaText(), c.formula);
    EXPECT_NE(a->GetFormulaVariable(), 0u) << c.formula;
    EXPECT_EQ(row, -1);  // the outs are left alone on success
  }
}

TEST_F(RangeGroupTest, EachFaultNamesItsRowClassAndCode) {
  TXFormulaError err;
  ASSERT_NE(data.dictionary.CreateFormulaVariable("=<Revenue> / 2", "Half", err), 0u);
  struct Case {
    int source;
    std::initializer_list<Row> rows;
    int row, errorClass, code;
  } cases[] = {
      {4, {{Item::kNone, "1", 0, ""}}, 0, 1, 4},
      {4, {{Item::kGreater, "1", 0, ""}, {9, "1", 0, ""}}, 1, 1, 4},
      {4, {{Item::kGreater, "10\"+1", 0, ""}}, 0, 1, 1},
      {4, {{Item::kGreater, "5) Or (1", 0, ""}}, 0, 1, 1},
      {4, {{Item::kGreater, "1", Item::kLess, "x"}}, 0, 2, 1},
      {4, {{Item::kGreater, "30", Item::kLess, "20"}}, 0, 2, 2},
      {4, {{Item::kLess, "5", Item::kGreater, "1"}}, 0, 2, 3},
      {4, {{Item::kEqual, "5", Item::kLess, "9"}}, 0, 2, 3},
      {4, {{Item::kGreater, "5", Item::kGreaterOrEqual, "9"}}, 0, 2, 3},
      {4, {{Item::kGreaterOrEqual, "10", Item::kLess, "10"}}, 0, 2, 5},
      {4, {{Item::kGreater, "10", Item::kLessOrEqual, "10"}}, 0, 2, 5},
      {4, {{Item::kGreaterOrEqual, "10", Item::kLessOrEqual, "10.0"}}, 0, 2, 6},
      {1, {{Item::kGreater, "b", Item::kLess, "a"}}, 0, 2, 2},  // texts in string order
  };
  const int uses = data.dictionary.GetTotalUseCount();
  const size_t variables = data.dictionary.GetVariables().size();
  for (const Case& c : cases) {
    auto a = Definition(vars[c.source], c.rows);
    int row = -1, errorClass = -1, code = -1;
    EXPECT_EQ(TXBuildRangeGroupVariable(a.get(), &row, &errorClass, &code), 0);
    EXPECT_EQ(std::vector<int>({row, errorClass, code}), std::vector<int>({c.row, c.errorClass, c.code}))
        << c.row << " " << c.errorClass << " " << c.code;
    EXPECT_EQ(a->GetFormulaVariable(), 0u);
  }
  EXPECT_EQ(data.dictionary.GetVariables().size(), variables);  // no variable was made
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
  EXPECT_EQ(TXBuildRangeGroupVariable(nullptr, nullptr, nullptr, nullptr), 0);
}

// A second build redefines the grouping variable in place; the report
// computes the groups 0-2 and 99 of Revenue.
TEST_F(RangeGroupTest, TheGroupingVariableIsRedefinedAndComputesTheGroups) {
  auto a = Definition(vars[4], {{Item::kGreaterOrEqual, "20000", 0, ""}});
  ASSERT_EQ(TXBuildRangeGroupVariable(a.get(), nullptr, nullptr, nullptr), 1);
  const uint32_t group = a->GetFormulaVariable();
  a->GetItems().DeleteAll();
  for (const Row& r : {Row{Item::kLess, "7000", 0, ""}, Row{Item::kGreaterOrEqual, "8000", Item::kLess, "12000"},
                       Row{Item::kGreaterOrEqual, "14000", Item::kLessOrEqual, "22400"}}) {
    auto* item = new TXAlerterItem;
    ASSERT_TRUE(item->InitDictionary(data.Dictionary()));
    item->SetOperators(r.o1, r.v1, r.o2, r.v2);
    a->GetItems().Add(item);
  }
  ASSERT_EQ(TXBuildRangeGroupVariable(a.get(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(a->GetFormulaVariable(), group);
  EXPECT_EQ(data.dictionary.GetEntry(group)->m_formulaText, a->GetFormulaText());

  ASSERT_NE(AddTable({vars[1], vars[2], vars[3], vars[4], group}, true), nullptr);
  // Each sample line's Revenue and group (the header and total lines of
  // the table's country sections have no group).
  std::map<std::string, std::string> groupOf;
  for (const auto& row : Rows())
    if (row.size() == 5 && !row[4].empty() && row[0] != "Country") groupOf[row[3]] = row[4];
  EXPECT_EQ(groupOf, (std::map<std::string, std::string>{
                         {"5900", "0"}, {"6700", "0"}, {"7600", "99"}, {"8300", "1"}, {"9800", "1"},
                         {"10400", "1"}, {"11300", "1"}, {"12500", "99"}, {"14100", "2"}, {"19200", "2"},
                         {"22400", "2"}, {"25600", "99"}}));
}

}  // namespace
