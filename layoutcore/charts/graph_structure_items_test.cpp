// The chart's structure items as the block-structure editing drags them:
// moves, copies, removals and exchanges between the data axes and the
// groups, with the dictionary's uses balanced; colours, columns, and
// variables replaced through a map.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/variable_mapper.h"
#include "layoutcore/render/sample_report_testing.h"

namespace {

// Every case and test works on a chart of its own from Build, so no structure edit leaks into the
// next one. Describe flattens the structure into one string, which lets a single comparison catch
// a lost item, a duplicate and a wrong order alike.
class ChartItemsTest : public TXSampleReportFixture {
 protected:
  ChartItemsTest() : TXSampleReportFixture(974000) {}
  // Product on the category axis; Revenue and Units as the series of group 0.
  TXGraphBlockFmt* Build() {
    TXArrayULong variables;
    // The order decides the roles: the first variable lands on the category axis, and the next two
    // become series 0 and 1 of group 0, the indices the tests' entries rely on.
    for (int v : {2, 4, 5}) variables.Add(vars[v]);
    return report.BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
  }
  std::string Name(uint32_t v) {
    const TXVariableEntry* e = data.dictionary.GetEntry(v);
    // A variable without a dictionary entry prints as "?", so a wrong id shows in the compared
    // string instead of crashing the test.
    return e ? e->m_name.str() : "?";
  }
  // "a0[...] a1[...] g0[...] g1[...]" with variable names.
  std::string Describe(const TXGraphBlockFmt& chart) {
    // Both axes are printed even when empty, but groups only while they exist: a chart without
    // groups ends at "a1[]".
    std::string out;
    for (int a = 0; a < 2; ++a) {
      out += (a ? " a1[" : "a0[");
      for (int i = 0; i < chart.GetAxisVariableCount(a); ++i) out += (i ? "," : "") + Name(chart.GetAxisVariable(a, i));
      out += "]";
    }
    for (int g = 0; g < chart.GetGroupCount(); ++g) {
      out += " g" + std::to_string(g) + "[";
      for (int i = 0; i < chart.GetObjectCount(g); ++i) out += (i ? "," : "") + Name(chart.GetObjectVariable(g, i));
      out += "]";
    }
    return out;
  }
};

TEST_F(ChartItemsTest, DraggedItemsMoveBetweenAxesAndGroups) {
  const uint32_t product = vars[2], revenue = vars[4], units = vars[5];
  using Op = std::function<TXSuccess(TXGraphBlockFmt&)>;
  // An entry gives axis, group, index and variable, with -1 for the side that does not apply: (-1,
  // 0, 1, units) is the series at index 1 of group 0. The target index counts places before the
  // item leaves its old one, so Revenue moved from 0 to 2 in [Revenue,Units] ends up after Units.
  // Moves keep the use count; the copy adds one.
  struct Case {
    const char* what;
    Op op;
    bool succeeds;
    std::string after;
    int uses;  // uses gained (+) or given back (-)
  } cases[] = {
      {"a series onto the series axis",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(-1, 0, 1, units); return c.MoveItemToAxis(&e, 1, 0); }, true,
       "a0[Product] a1[Units] g0[Revenue]", 0},
      {"a category into the group, first",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(0, -1, 0, product); return c.MoveItemToGroup(&e, 0, 0); }, true,
       "a0[] a1[] g0[Product,Revenue,Units]", 0},
      {"a series down its own group",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(-1, 0, 0, revenue); return c.MoveItemToGroup(&e, 0, 2); }, true,
       "a0[Product] a1[] g0[Units,Revenue]", 0},
      {"a series copied into a new group",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(-1, 0, 0, revenue); return c.MoveItemToGroup(&e, 1, 0, true); }, true,
       "a0[Product] a1[] g0[Revenue,Units] g1[Revenue]", 1},
      {"a series removed",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(-1, 0, 1, units); return c.RemoveEntry(&e, 0); }, true,
       "a0[Product] a1[] g0[Revenue]", -1},
      {"a category and a series exchanged",
       [&](TXGraphBlockFmt& c) {
         // Each variable takes the other's exact place: Product goes to index 1 of the group and
         // Units to index 0 of the axis, with no use gained or lost.
         TXAxisEntry a(0, -1, 0, product), b(-1, 0, 1, units);
         return c.ExchangeItems(&a, &b);
       },
       true, "a0[Units] a1[] g0[Revenue,Product]", 0},
      {"two series of a group exchanged",
       [&](TXGraphBlockFmt& c) {
         TXAxisEntry a(-1, 0, 0, revenue), b(-1, 0, 1, units);
         return c.ExchangeItems(&a, &b);
       },
       true, "a0[Product] a1[] g0[Units,Revenue]", 0},
      {"a stale item (another variable at its place) moves nothing",
       [&](TXGraphBlockFmt& c) { TXAxisEntry e(0, -1, 0, revenue); return c.MoveItemToAxis(&e, 1, 0); }, false,
       "a0[Product] a1[] g0[Revenue,Units]", 0},
      {"a group of variables, placed last to first",
       [&](TXGraphBlockFmt& c) {
         TXArrayULong list;
         list.Add(units);
         // The zero in the middle must yield neither a series nor a use: three list items give the
         // two series [Units,Revenue] and a count up by 2.
         list.Add(0);
         list.Add(revenue);
         return c.AddGroupOfVariables(list);
       },
       true, "a0[Product] a1[] g0[Revenue,Units] g1[Units,Revenue]", 2},
      {"the first group cannot move, the last can be removed",
       [&](TXGraphBlockFmt& c) {
         // Checked before the removal, while group 0 still exists.
         EXPECT_FALSE(c.CanMoveGroup(0, 1));
         // Removing the group gives back the uses of both its series, hence -2, and leaves the
         // category axis alone.
         return c.RemoveObjectAxis(0);
       },
       true, "a0[Product] a1[]", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TXGraphBlockFmt* chart = Build();
    ASSERT_NE(chart, nullptr);
    // Pins the starting structure, so a failure below points at the operation and not at the
    // build.
    ASSERT_EQ(Describe(*chart), "a0[Product] a1[] g0[Revenue,Units]");
    // Taken after Build, which takes uses itself; the difference then belongs to the operation
    // alone.
    const int before = data.dictionary.GetTotalUseCount();
    EXPECT_EQ(c.op(*chart).Succeeded(), c.succeeds);
    EXPECT_EQ(Describe(*chart), c.after);
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), before + c.uses);
  }
}

// A plain table as the mapper: a variable missing from the map answers false and leaves `mapped`
// untouched, while one mapped to 0 answers true, which the test below uses to remove items.
class Mapper : public TXVariableMapper {
 public:
  std::map<uint32_t, uint32_t> map;
  // The mapper takes over the list it is handed, so it has to delete it.
  void SetUnboundCells(TXPtrArrayOf<TXCellFmt>* cells) override { delete cells; }
  bool GetMappedVariable(uint32_t& mapped, uint32_t variable) override {
    const auto it = map.find(variable);
    if (it == map.end()) return false;
    mapped = it->second;
    return true;
  }
  bool RemovesUnboundCells() override { return true; }
};

TEST_F(ChartItemsTest, ColoursColumnsAndVariablesThroughAMap) {
  TXGraphBlockFmt* chart = Build();
  ASSERT_NE(chart, nullptr);
  // The title has to exist before the map is built, because its formula variable is one of the
  // keys.
  chart->ShowTitle(1);
  ASSERT_TRUE(report.Compute().Succeeded());
  const TXAxisEntry category(0, -1, 0, vars[2]), series(-1, 0, 1, vars[5]);
  int32_t pattern = 0;
  // `third` starts at a colour other than the expected black, so the check below proves that the
  // call writes it.
  TXColor fore, back, third{1, 1, 1};
  ASSERT_TRUE(chart->GetItemColors(&category, pattern, fore, back, third).Succeeded());
  // A category has no colour of its own: the call still succeeds, with pattern 1 and an unset fore
  // colour.
  EXPECT_EQ(pattern, 1);
  EXPECT_TRUE(fore.IsUnset());
  EXPECT_EQ(third, (TXColor{0, 0, 0}));
  ASSERT_TRUE(chart->GetItemColors(&series, pattern, fore, back, third).Succeeded());
  GRAInterior fill;
  GRABorder line;
  // Index 1 in the group is the same place the `series` entry names, so both sides of the
  // comparisons speak of Units.
  const TXGraphSerie* units = chart->GetGroup(0)->GetSerie(1);
  // The item's colours follow what its points are drawn with: the fill's colour and style when
  // there is one, otherwise the line's colour for both fore and back with pattern 1.
  if (units->GetDataPointInterior(0, fill)) {
    EXPECT_EQ(fore, fill.GetForeColor());
    EXPECT_EQ(pattern, fill.GetStyle());
  } else {
    ASSERT_TRUE(units->GetDataPointBorder(0, line)) << "a point has a fill or a line";
    EXPECT_EQ(fore, line.GetForeColor());
    EXPECT_EQ(back, line.GetForeColor());
    EXPECT_EQ(pattern, 1);
  }
  EXPECT_EQ(chart->GetItemColumnIndex(&category), 0);
  EXPECT_EQ(chart->GetItemColumnIndex(&series), chart->GetGroup(0)->GetSerie(1)->GetColumnIndex());
  EXPECT_EQ(chart->GetItemColumnIndex(nullptr), -1);
  // Product becomes Region, Units goes, Revenue becomes Units; the title's
  // formula maps to nothing and the title goes.
  const int before = data.dictionary.GetTotalUseCount();
  Mapper mapper;
  // Each variable is mapped once, from its original value: Revenue becomes Units and stays,
  // although Units itself maps to 0. Chained lookups would lose both series.
  mapper.map = {{vars[2], vars[0]}, {vars[5], 0}, {vars[4], vars[5]}, {chart->GetTitle()->GetFormulaVariable(), 0}};
  ASSERT_TRUE(chart->RemapVariables(&mapper).Succeeded());
  EXPECT_EQ(Describe(*chart), "a0[Region] a1[] g0[Units]");
  EXPECT_EQ(chart->GetTitle(), nullptr);
  // Product to Region and Revenue to Units each trade one use for another; only the dropped series
  // and the title's formula lower the count, by one each.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before - 2) << "the series and the title gave theirs back";
  // With the old Units series gone, the renamed one sits at index 0, and the entry must name its
  // new variable to match.
  const TXAxisEntry renamed(-1, 0, 0, vars[5]);
  ASSERT_TRUE(chart->ReplaceItemVariable(&renamed, vars[4]).Succeeded());
  EXPECT_EQ(Describe(*chart), "a0[Region] a1[] g0[Revenue]");
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before - 2);
}

}  // namespace
