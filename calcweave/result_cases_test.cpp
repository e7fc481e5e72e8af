// Small tables with hand-computed readings for the structures whose results
// are easy to get wrong: crosstabs nested in break sections, nested filters
// that empty the last section, breaks on several variables under a measure
// sort, rankings after plain sorts and level totals under a measure sort.
// Each table is computed over a provider frame written into the store and
// over the same rows loaded from a tab-separated file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/plan_dump_testing.h"
#include "dataforge/dictionary/filter_list.h"
#include "calcweave/table_source_testing.h"

namespace {

using txfixture::Lines;

using txfixture::AddBreak;
using txfixture::AddCells;
using txfixture::AddMeasureSort;
using txfixture::AddRanking;
using txfixture::Context;

// One table with its expected readings. The rows are tab-separated text whose first line names the
// columns, and the expected lines are worked out by hand from them rather than taken from a run.
struct Case {
  const char* name;
  const char* rows;
  // Column names handed to the source when loading. The cases with a Year column list it here, as
  // its values are numbers but it is used as a level.
  std::vector<std::string> dimensions;
  // Builds the root (and any nested block, answered through `nested`).
  std::function<std::unique_ptr<TXBlockDescr>(TXTableSource&, TXBlockDescr*& nested)> build;
  Lines root;
  Lines nested;  // per root row, empty without a nested block
};

class ResultCasesTest : public ::testing::TestWithParam<TXTableSource::Kind> {};

// Built once, on the first call, and shared by both kinds of source. The order matters: the
// refresh test picks its builder by index, so a case inserted before the second one would change
// what that test runs.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a crosstab nested in a break section has its columns",
       "Country\tCity\tYear\tRevenue\nFrance\tParis\t2024\t10\n",
       {"Year"},
       [](TXTableSource& s, TXBlockDescr*& nested) {
         TXVariableDictionnary& d = s.Dict();
         // The first, empty level stands for the whole axis and the second for each country. The
         // level numbers given to the cells count from that empty one, so 1 means per country.
         auto root = txfixture::NewBlock(d, 0, 1, 1, {{}, {s.Var("Country")}});
         AddCells(*root, {{s.Var("Country"), 1}});
         auto cross = txfixture::NewBlock(d, 1, 2, 3, {{}, {s.Var("City")}}, {{}, {s.Var("Year")}});
         const TXVariable revenue = s.Var("Revenue");
         // Each cell names a level on both axes. Revenue at 1,1 is the body, at 1,0 the total per
         // city, at 0,1 the total per year and at 0,0 the grand total. With one city and one year
         // all four read 10, so the test is about the columns being there at all.
         AddCells(*cross, {{s.Var("City"), 1, 0}, {s.Var("Year"), 0, 1}, {revenue, 1, 1}, {revenue, 1, 0},
                           {revenue, 0, 1}, {revenue, 0, 0}});
         // The cross block is moved into the root at level 1, one crosstab per country. The
         // returned pointer only observes it, and the root must outlive its use.
         nested = txfixture::Nest(d, *root, std::move(cross), 1);
         return root;
       },
       {"France"},
       {"1x1 | Paris | 2024 | 10 | 10 | 10 | 10"}},
      {"a nested filter that empties the last section",
       "Country\tYear\tRevenue\nFrance\t2024\t10\nSpain\t2023\t3\n",
       {"Year"},
       [](TXTableSource& s, TXBlockDescr*& nested) {
         auto root = txfixture::NewBlock(s.Dict(), 0, 1, 1, {{}, {s.Var("Country")}});
         AddCells(*root, {{s.Var("Country"), 1}});
         const int32_t only = 2024;
         auto block = txfixture::NewBlock(s.Dict(), 2, 1, 1, {{}, {s.Var("Year")}});
         AddCells(*block, {{s.Var("Year"), 1}, {s.Var("Revenue"), 1}});
         // The filter sits on the nested block alone. The root therefore still lists Spain, whose
         // only row is from 2023, and Spain's nested section comes out as 0x0.
         block->GetFilterList()->AddEntry(s.Var("Year"))->AddValue(TXTypedValue::FromDouble(only));
         nested = txfixture::Nest(s.Dict(), *root, std::move(block), 1);
         return root;
       },
       {"France", "Spain"},
       {"1x1 | 2024 | 10", "0x0 | |"}},
      {"a break on two variables under a measure sort stays whole",
       "Region\tCountry\tCity\tRevenue\nEurope\tFrance\tParis\t10\nEurope\tSpain\tMadrid\t7\n"
       "Europe\tFrance\tLyon\t1\n",
       {},
       [](TXTableSource& s, TXBlockDescr*&) {
         TXVariableDictionnary& d = s.Dict();
         const TXVariable region = s.Var("Region"), country = s.Var("Country"), city = s.Var("City"),
                          revenue = s.Var("Revenue");
         auto root = txfixture::NewBlock(d, 0, 1, 1, {{}, {region, country}, {city}});
         // The break has to win over the sort. By revenue alone the order would be Paris 10,
         // Madrid 7, Lyon 1, which splits France; with the break, both French cities come before
         // Madrid.
         AddBreak(d, *root, 0, {region, country});
         AddMeasureSort(d, *root, revenue, 1, Context({region, country, city}));
         // Revenue is read twice per row, for the city level and then the country level. France's
         // second figure is 10 + 1 = 11 on both of its rows, while Madrid's is its own 7.
         AddCells(*root, {{country, 1}, {city, 2}, {revenue, 2}, {revenue, 1}});
         EXPECT_TRUE(root->Prepare().Succeeded());
         return root;
       },
       {"France Paris 10 11", "France Lyon 1 11", "Spain Madrid 7 7"},
       {}},
      {"a ranking after a plain sort keeps the best values",
       "Country\tCity\tDay\tRevenue\nFrance\tParis\t2024-01-01\t13\nFrance\tLyon\t2024-01-02\t1\n",
       {},
       [](TXTableSource& s, TXBlockDescr*&) {
         TXVariableDictionnary& d = s.Dict();
         const TXVariable country = s.Var("Country"), city = s.Var("City"), day = s.Var("Day"),
                          revenue = s.Var("Revenue");
         auto root = txfixture::NewBlock(d, 0, 1, 1, {{}, {country}, {city, day}});
         AddBreak(d, *root, 0, {country});
         EXPECT_TRUE(root->GetSortList(0)->AddSort(&d, day, 1).Succeeded());
         // Keeps the single best city per country by revenue. Paris wins with 13 against Lyon's 1
         // whatever order the sort on day produced. The country figure is also 13, not 14, so the
         // city that was dropped no longer counts.
         AddRanking(d, *root, revenue, city, 1, 0, 0, {country}, Context({country, city}));
         AddCells(*root, {{country, 1}, {city, 2}, {revenue, 2}, {revenue, 1}});
         EXPECT_TRUE(root->Prepare().Succeeded());
         return root;
       },
       {"France Paris 13 13"},
       {}},
      {"level totals under a measure sort without break descriptors",
       "Country\tCity\tRevenue\nFrance\tParis\t12\nSpain\tMadrid\t10\nFrance\tLyon\t5\n",
       {},
       [](TXTableSource& s, TXBlockDescr*&) {
         TXVariableDictionnary& d = s.Dict();
         const TXVariable country = s.Var("Country"), city = s.Var("City"), revenue = s.Var("Revenue");
         auto root = txfixture::NewBlock(d, 0, 1, 1, {{}, {country}, {city}});
         // With no break, the sort may separate rows of one country: 12, 10, 5 puts Madrid between
         // the two French cities. The country total must still cover both, 12 + 5 = 17, and shows
         // on each French row.
         AddMeasureSort(d, *root, revenue, 1, Context({country, city}));
         AddCells(*root, {{country, 1}, {city, 2}, {revenue, 2}, {revenue, 1}});
         EXPECT_TRUE(root->Prepare().Succeeded());
         return root;
       },
       {"France Paris 12 17", "Spain Madrid 10 10", "France Lyon 5 17"},
       {}},
  };
  return cases;
}

TEST_P(ResultCasesTest, ReadsTheHandComputedValues) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new source for each case, so no rows, frames or variables carry over from the case before.
    TXTableSource source(GetParam());
    ASSERT_TRUE(source.Load(c.rows, c.dimensions));
    TXBlockDescr* nested = nullptr;
    auto root = c.build(source, nested);
    TXReportCalculator calc;
    // Item counts are taken before Init and Compute, so items added to the blocks later do not
    // widen the rows being compared.
    const int rootItems = root->GetItemList()->GetSize();
    const int nestedItems = nested ? nested->GetItemList()->GetSize() : 0;
    // Captures by reference, so the second call reads the state after the second computation and
    // not a saved copy.
    auto rows = [&] { return txfixture::RootRows(calc, root.get(), rootItems); };
    auto nestedRows = [&] { return txfixture::NestedRows(calc, root.get(), nested, nestedItems); };
    ASSERT_TRUE(calc.Init(source.Manager(), root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    // The plan text is printed only when a later check fails. Reading the previous plan is valid
    // here because the successful Compute has just put it there.
    SCOPED_TRACE(plantest::Dump(&source.Dict(), calc.GetPreviousPlan()->GetRoot()));
    EXPECT_EQ(rows(), c.root);
    if (nested) { EXPECT_EQ(nestedRows(), c.nested); }
    // An unchanged plan reads the same.
    ASSERT_TRUE(calc.Compute().Succeeded());
    EXPECT_EQ(rows(), c.root);
    if (nested) { EXPECT_EQ(nestedRows(), c.nested); }
  }
}

// A refresh whose new rows leave the nested filter nothing in the root's
// last section.
TEST_P(ResultCasesTest, ARefreshThatEmptiesTheLastNestedSection) {
  TXTableSource source(GetParam());
  // At first both countries have a 2024 row, so each nested section has one line. The reload below
  // changes only Spain's year.
  ASSERT_TRUE(source.Load("Country\tYear\tRevenue\nFrance\t2024\t10\nSpain\t2024\t3\n", {"Year"}));
  TXBlockDescr* nested = nullptr;
  auto root = Cases()[1].build(source, nested);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(source.Manager(), root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(txfixture::NestedRows(calc, root.get(), nested), (Lines{"1x1 | 2024 | 10", "1x1 | 2024 | 3"}));
  ASSERT_TRUE(source.Reload("Country\tYear\tRevenue\nFrance\t2024\t10\nSpain\t2023\t3\n"));
  // No new Init, so this computation starts with the earlier plan and results in place. Spain's
  // old line with 3 must not survive in the section that is now empty.
  ASSERT_TRUE(calc.Compute().Succeeded());
  EXPECT_EQ(txfixture::RootRows(calc, root.get()), (Lines{"France", "Spain"}));
  EXPECT_EQ(txfixture::NestedRows(calc, root.get(), nested), (Lines{"1x1 | 2024 | 10", "0x0 | |"}));
}

// Runs every test once per source kind. The last argument turns the kind into the test's name
// suffix, which gtest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothSources, ResultCasesTest,
                         ::testing::Values(TXTableSource::kStore, TXTableSource::kFile),
                         [](const auto& info) { return std::string(TXTableSource::Name(info.param)); });

}  // namespace
