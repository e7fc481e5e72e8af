// Formula measures placed in the frames of a computed table, over a
// tab-separated file and over the same rows in the store, against values
// computed by hand: a formula naming another formula measure, the
// comparison form, nested aggregations, and the values that cannot be
// computed or are not covered.
//
// The table: levels [Country] and [City], cells at the City level.
//   Country City    Revenue
//   France  Paris   10
//   France  Lyon    30
//   Spain   Madrid  20
//   Spain   Sevilla 20

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/plan_dump_testing.h"
#include "dataforge/column.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "calcweave/table_source_testing.h"

namespace {

constexpr const char* kRows =
    "Country\tCity\tRevenue\nFrance\tParis\t10\nFrance\tLyon\t30\nSpain\tMadrid\t20\nSpain\tSevilla\t20\n";

class FormulaColumnsTest : public ::testing::TestWithParam<TXTableSource::Kind> {
 protected:
  void SetUp() override {
    source = std::make_unique<TXTableSource>(GetParam());
    ASSERT_TRUE(source->Load(kRows, {}));
    country = source->Var("Country");
    city = source->Var("City");
    revenue = source->Var("Revenue");
  }
  TXVariable Formula(const char* text, const char* name) {
    TXFormulaError err;
    const TXVariable v = source->Dict().CreateFormulaVariable(text, name, err);
    EXPECT_NE(v, kTXNoVariable) << text << ": " << err.m_message.c_str();
    if (TXVariableEntry* e = source->Dict().GetEntry(v)) e->m_subtype = kTXSubtypeBlockMeasure;
    return v;
  }
  // The texts of the variables' values, row by row, with the variables as
  // cells of the City level (`level` 1) or the Country level (0).
  std::vector<std::string> Compute(const std::vector<TXVariable>& cells, int32_t level = 1) {
    auto root = txfixture::NewBlock(source->Dict(), 0, 1, 1, {{country}, {city}});
    root->GetItemList()->CreateItem(country, 0, 0, 0);
    root->GetItemList()->CreateItem(city, 1, 0, 0);
    for (TXVariable v : cells) root->GetItemList()->CreateItem(v, level, 0, 0);
    if (sortOnRevenue) txfixture::AddMeasureSort(source->Dict(), *root, revenue, 1, txfixture::Context({country, city}));
    EXPECT_TRUE(root->Prepare().Succeeded());
    TXReportCalculator calc;
    EXPECT_TRUE(calc.Init(source->Manager(), root.get(), "Sales", "0").Succeeded());
    EXPECT_TRUE(calc.Compute().Succeeded());
    SCOPED_TRACE(plantest::Dump(&source->Dict(), calc.GetPreviousPlan()->GetRoot()));
    std::vector<std::string> out = txfixture::RootRows(calc, root.get(), 2 + static_cast<int>(cells.size()));
    constants = cells.empty() ? std::string() : ConstantColumn(calc, cells.back());
    return out;
  }
  // The formula's constant column in the constant frame, as text.
  std::string ConstantColumn(TXReportCalculator& calc, TXVariable v) {
    TXFrame* f = calc.GetConstantFrame();
    TXColumn* c = f ? f->FindColumn(std::string_view(TXString("CONST") + source->Dict().GetColumnName(v, 0))) : nullptr;
    std::string out;
    for (int64_t r = 0; c && r < c->GetRowCount(); ++r) out += (out.empty() ? "" : " ") + txfixture::Text(c->GetValue(r));
    return out;
  }

  std::unique_ptr<TXTableSource> source;
  TXVariable country = 0, city = 0, revenue = 0;
  // The constant column of the last cell's formula after Compute.
  std::string constants;
  // Compute sorts the rows on their revenue, descending (on levels without
  // break descriptors: before the country).
  bool sortOnRevenue = false;
};

TEST_P(FormulaColumnsTest, FormulasComputeToTheHandValues) {
  const TXVariable byCountry = Formula("=Sum(<Revenue>) In (<Country>)", "ByCountry");
  struct Case {
    const char* text;
    std::vector<std::string> rows;  // France Lyon, France Paris, Spain Madrid, Spain Sevilla
  } cases[] = {
      // A formula naming another formula measure: that measure in its own
      // context, carried to the cell's rows.
      {"=<Revenue> / <ByCountry>", {"France Lyon 0.75", "France Paris 0.25", "Spain Madrid 0.5", "Spain Sevilla 0.5"}},
      // The comparison form: the measure against itself in a wider context
      // (the whole table without an "In" clause).
      {"=Percentage(<Revenue>)", {"France Lyon 0.375", "France Paris 0.125", "Spain Madrid 0.25", "Spain Sevilla 0.25"}},
      {"=Percentage(<Revenue> In (<Country>))",
       {"France Lyon 0.75", "France Paris 0.25", "Spain Madrid 0.5", "Spain Sevilla 0.5"}},
      // Nested aggregations: the largest city of each country.
      {"=Max(Sum(<Revenue>) In (<Country>, <City>)) In (<Country>)",
       {"France Lyon 30", "France Paris 30", "Spain Madrid 20", "Spain Sevilla 20"}},
  };
  ASSERT_NE(byCountry, kTXNoVariable);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TXVariable v = Formula(c.text, ("F" + std::to_string(n++)).c_str());
    EXPECT_EQ(Compute({v}), c.rows);
  }
}

TEST_P(FormulaColumnsTest, AFormulaMeasureNamedByFormulasIsComputedInItsOwnContext) {
  const TXVariable byCountry = Formula("=Sum(<Revenue>) In (<Country>)", "ByCountry");
  const TXVariable share = Formula("=<Revenue> / <ByCountry>", "Share");
  const TXVariable percent = Formula("=<Share> * 100", "Percent");
  // Beside a cell of its own, and named through another formula measure.
  EXPECT_EQ(Compute({byCountry, share, percent}),
            (std::vector<std::string>{"France Lyon 40 0.75 75", "France Paris 40 0.25 25", "Spain Madrid 40 0.5 50",
                                      "Spain Sevilla 40 0.5 50"}));
}

// Rows ordered by a measure before their country: the country's measure
// lives below a sort of its own, and reaches each row through the sort
// frames (up from its node, across, down to the row's group).
TEST_P(FormulaColumnsTest, AMeasureOfAnotherSortReachesTheRowsThroughTheSortFrames) {
  Formula("=Sum(<Revenue>) In (<Country>)", "ByCountry");
  const TXVariable share = Formula("=<Revenue> / <ByCountry>", "Share");
  sortOnRevenue = true;
  EXPECT_EQ(Compute({share}), (std::vector<std::string>{"France Lyon 0.75", "Spain Madrid 0.5", "Spain Sevilla 0.5",
                                                        "France Paris 0.25"}));
}

// Values that cannot be computed (17) or whose context is not covered
// (16) read the special value written after the formula's constants.
TEST_P(FormulaColumnsTest, SpecialValuesFollowTheFormulasConstants) {
  struct Case {
    const char* text;
    int32_t level;
    const char* value;
    const char* constants;
  } cases[] = {
      // The operand's context does not cover the aggregation's.
      {"=Sum(<Revenue> In (<Country>)) In (<Country>, <City>)", 1, "#ERR17", "#ERR17"},
      // A context wider than the cell's is not covered: after two constants.
      {"=1 + 2 * (Sum(<Revenue>) In (<Country>, <City>))", 0, "#ERR16", "1 2 #ERR16"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TXVariable v = Formula(c.text, ("S" + std::to_string(n++)).c_str());
    const std::vector<std::string> rows = Compute({v}, c.level);
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) EXPECT_EQ(row.substr(row.rfind(' ') + 1), c.value) << row;
    EXPECT_EQ(constants, c.constants);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSources, FormulaColumnsTest,
                         ::testing::Values(TXTableSource::kStore, TXTableSource::kFile),
                         [](const auto& info) { return std::string(TXTableSource::Name(info.param)); });

}  // namespace
