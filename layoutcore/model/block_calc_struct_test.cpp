// A block's calculation structure computed over a small table: the block's
// structure, hidden variables, sorts, filters and drill values all reach the
// calculator through it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/filter_list.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "calcweave/drill_filter.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"

namespace {

using txfixture::Lines;

// A free-form block computed from the structure it is given (slot 120), as
// a chart is, rather than from its layout: the enrichment is the subject here.
class GivenStructureBlock : public TXFFTableBlockFmt {
 public:
  TXBlockDescr* BuildBlockDescr() override { return nullptr; }
};

// Country, City, Revenue, Units.
constexpr const char* kSales =
    "France\tParis\t10\t1\n"
    "France\tLyon\t5\t2\n"
    "Spain\tMadrid\t17\t3\n"
    "Spain\tSevilla\t4\t4\n"
    "Italy\tRome\t9\t5\n";

class CalcStructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static pid_t next = 950000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    sheet.engine = &engine;
    const char* names[] = {"Country", "City", "Revenue", "Units"};
    for (int i = 0; i < 4; ++i) {
      vars[i] = data.dictionary.AddProviderVariable(names[i], i < 2 ? kTXRoleDimension : kTXRoleMeasure,
                                                    i < 2 ? kTXDataText : kTXDataNumber, "DP1");
      data.dictionary.GetEntry(vars[i])->m_subtype = 5;
    }
    data.dictionary.SetIndependentFlag(true);
    txfixture::Rows rows;
    std::istringstream lines(kSales);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::vector<TXTypedValue> row;
      std::string f;
      for (int i = 0; std::getline(fields, f, '\t'); ++i)
        row.push_back(i < 2 ? txfixture::S(f.c_str()) : txfixture::N(std::stod(f)));
      rows.push_back(row);
    }
    ASSERT_NE(txfixture::ProvideFrame(data.DataManager()->GetStoreHolder()->GetStore(), data.dictionary, "DP1",
                                      {vars, vars + 4}, rows),
              nullptr);
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    ASSERT_TRUE(block.InitStructure(report.get()).Succeeded());
    // The structure the layout would give: Country, then City with Revenue.
    auto structure = txfixture::NewBlock(data.dictionary, 0, 1, 1, {{vars[0]}, {vars[1]}});
    txfixture::AddCells(*structure, {{vars[0], 0}, {vars[1], 1}, {vars[2], 1}});
    block.SetBlockDescr(structure.release());
  }
  void TearDown() override {
    report.reset();
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  // A free-form block for the report with a level on Country, then City
  // (each sorted ascending).
  void CountryCityLevels(TXFFTableBlockFmt& b) {
    ASSERT_TRUE(b.InitStructure(report.get()).Succeeded());
    for (uint32_t v : {vars[0], vars[1]}) {
      TXAxisEntry entry(-1, -1, -1, v);
      ASSERT_TRUE(b.AddLevel(0, -1, &entry).Succeeded());
    }
  }

  Lines Compute(GivenStructureBlock& b, int items) {
    TXBlockDescr* structure = b.BuildCalcStructure();
    EXPECT_NE(structure, nullptr);
    if (!structure) return {};
    EXPECT_TRUE(structure->Prepare().Succeeded());
    TXReportCalculator calc;
    // A name of its own for each computation: frames of an earlier one are not reused.
    const std::string name = "Sales" + std::to_string(++computations);
    EXPECT_TRUE(calc.Init(data.DataManager(), structure, name.c_str(), "0").Succeeded());
    EXPECT_TRUE(calc.Compute().Succeeded());
    return txfixture::RootRows(calc, structure, items);
  }

  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  GivenStructureBlock block;
  TXVariable vars[4] = {};
  int computations = 0;
};

// Each case sets the hidden Units, a filter to France and Spain, a sort of
// the countries by their revenue (largest first: Spain 21, France 15, Italy
// 9) and a drill to France, as flagged, on a fresh block.
TEST_F(CalcStructureTest, HiddenVariableFilterContextSortAndDrillReachTheRows) {
  struct Case {
    bool hidden, filter, sort, drill;
    Lines rows;
  } cases[] = {
      {true, false, false, false,
       {"France Lyon 5 2", "France Paris 10 1", "Italy Rome 9 5", "Spain Madrid 17 3", "Spain Sevilla 4 4"}},
      {true, true, false, false, {"France Lyon 5 2", "France Paris 10 1", "Spain Madrid 17 3", "Spain Sevilla 4 4"}},
      {false, false, true, false,
       {"Spain Madrid 17", "Spain Sevilla 4", "France Lyon 5", "France Paris 10", "Italy Rome 9"}},
      {false, true, true, false, {"Spain Madrid 17", "Spain Sevilla 4", "France Lyon 5", "France Paris 10"}},
      {true, true, true, true, {"France Lyon 5 2", "France Paris 10 1"}},
      {true, false, true, false,
       {"Spain Madrid 17 3", "Spain Sevilla 4 4", "France Lyon 5 2", "France Paris 10 1", "Italy Rome 9 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hidden << c.filter << c.sort << c.drill);
    GivenStructureBlock fresh;
    ASSERT_TRUE(fresh.InitStructure(report.get()).Succeeded());
    fresh.SetBlockDescr(block.GetBlockStructure()->Clone());
    if (c.hidden) fresh.GetHiddenVariableArray(2).Add(vars[3]);
    if (c.filter) {
      TXFilterEntry* filter = fresh.GetFilterList()->AddEntry(vars[0]);
      ASSERT_NE(filter, nullptr);
      filter->AddValue(txfixture::S("France"));
      filter->AddValue(txfixture::S("Spain"));
    }
    if (c.sort) {
      const TXCalcContext byCountry = txfixture::Context({vars[0]});
      fresh.AddDescendingSort(0, vars[2], &byCountry);
    }
    const TXTypedValue france = txfixture::S("France");
    if (c.drill) { ASSERT_TRUE(fresh.SetDrillFilterValue(vars[0], &france).Succeeded()); }
    EXPECT_EQ(Compute(fresh, c.hidden ? 4 : 3), c.rows);
    if (c.hidden) { EXPECT_TRUE(fresh.GetCalcStruct()->GetBlockVariableSet().Contains(vars[3])); }
  }
}

// A dictionary whose variables are not independent of each other resolves
// each measure against the block's extra set: a block of one provider still
// computes its measures per city.
TEST_F(CalcStructureTest, MeasuresOfADependentDictionaryAreComputedInTheirCells) {
  data.dictionary.SetIndependentFlag(false);
  EXPECT_EQ(Compute(block, 3),
            (Lines{"France Lyon 5", "France Paris 10", "Italy Rome 9", "Spain Madrid 17", "Spain Sevilla 4"}));
  const TXDWordSet* extra = block.GetCalcStruct()->GetExtraVariableSet();
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->Contains(vars[0]) && extra->Contains(vars[2]));
}

TEST_F(CalcStructureTest, AHiddenMeasureOfASingleLevelAxisGetsALevelOfItsOwn) {
  block.SetBlockDescr(txfixture::NewBlock(data.dictionary, 0, 1, 1, {{}}).release());
  block.GetHiddenVariableArray(2).Add(vars[2]);
  TXBlockDescr* structure = block.BuildCalcStructure();
  ASSERT_NE(structure, nullptr);
  EXPECT_EQ(structure->GetLevelList(0)->GetSize(), 2);
  EXPECT_TRUE(structure->GetItemList()->Contains(vars[2], 1, 0));
  // A block without any structure computes nothing.
  GivenStructureBlock bare;
  ASSERT_TRUE(bare.InitStructure(report.get()).Succeeded());
  EXPECT_EQ(bare.BuildCalcStructure(), nullptr);
}

// ---------------------------------------------------------------------------
// Restructuring

// A block of two level axes and one object axis that records where the
// restructuring puts what it is given.
class AxisRecorder : public TXBlockFmt {
 public:
  int GetLevelAxisCount() const override { return axes; }
  int GetLevelCount(int axis) const override { return axis < axes ? static_cast<int>(levels[axis].size()) : 0; }
  uint32_t GetLevelVariable(int axis, int level) const override {
    return level < GetLevelCount(axis) ? levels[axis][static_cast<size_t>(level)] : 0;
  }
  bool CanAddLevel(int, int, const TXAxisEntry*) const override { return true; }
  TXSuccess AddLevel(int axis, int, const TXAxisEntry* entry) override {
    levels[axis].push_back(entry->GetVariable());
    placed.push_back(axis);
    return TXSuccess::Success();
  }
  int GetObjectAxisCount() const override { return 1; }
  int GetObjectCount(int) const override { return static_cast<int>(objects.size()); }
  uint32_t GetObjectVariable(int, int index) const override {
    return index < GetObjectCount(0) ? objects[static_cast<size_t>(index)] : 0;
  }
  TXSuccess InsertObject(int, int, const TXAxisEntry* entry) override {
    objects.push_back(entry->GetVariable());
    return TXSuccess::Success();
  }

  int axes = 2;
  std::vector<uint32_t> levels[2];
  std::vector<uint32_t> objects;
  std::vector<int> placed;  // the axis of each level added, in order
};

// Dimensions among the source's objects open the axes that are still
// empty: in a two-axis block they go to axes 1, 0, 1, 1, 1, 0 and then 1.
TEST_F(CalcStructureTest, RestructuredDimensionsFillTheOpenAxesInTheirOrder) {
  std::vector<uint32_t> dims;
  for (int i = 0; i < 8; ++i)
    dims.push_back(data.dictionary.AddProviderVariable(("D" + std::to_string(i)).c_str(), kTXRoleDimension,
                                                       kTXDataText, "DP1"));
  struct Case {
    int axes;
    std::vector<uint32_t> sourceAxis1;  // levels the source already has on axis 1
    std::vector<int> placed;
  } cases[] = {
      {2, {}, {1, 0, 1, 1, 1, 0, 1, 1}},
      // Axis 1 taken by the source's level: after the first, the rest go to axis 0.
      {2, {vars[1]}, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {1, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    AxisRecorder source, target;
    ASSERT_TRUE(source.Init(report.get()).Succeeded());
    ASSERT_TRUE(target.Init(report.get()).Succeeded());
    source.levels[1] = c.sourceAxis1;
    source.objects = dims;
    source.objects.insert(source.objects.begin() + 2, vars[2]);  // a measure stays an object
    target.axes = c.axes;
    TXStructureNode node;
    ASSERT_TRUE(node.Build(&source, nullptr, 0).Succeeded());
    ASSERT_TRUE(target.Restructure(&node).Succeeded());
    EXPECT_EQ(target.placed, c.placed);
    EXPECT_EQ(target.objects, std::vector<uint32_t>{vars[2]});
  }
}

// A free-form block rebuilt from another takes its levels and number, the
// sorts and filters on its levels (not the others) and its drill filters,
// and starts from its default content.
TEST_F(CalcStructureTest, RestructuredFreeFormBlockTakesLevelsAndWhatIsSortedAndFiltered) {
  TXFFTableBlockFmt source;
  CountryCityLevels(source);
  (void)source.GetBlockId();
  source.SetSortDirection(vars[1], 1, 0, nullptr);
  source.AddAscendingSort(0, vars[2], nullptr);  // on no level: not taken
  TXFilterEntry* onCountry = source.GetFilterList()->AddEntry(vars[0]);
  onCountry->AddValue(txfixture::S("France"));
  TXFilterEntry* onRevenue = source.GetFilterList()->AddEntry(vars[2]);
  onRevenue->AddValue(txfixture::N(5));
  const TXTypedValue spain = txfixture::S("Spain");
  ASSERT_TRUE(source.SetDrillFilterValue(vars[0], &spain).Succeeded());

  TXFFTableBlockFmt target;
  ASSERT_TRUE(target.InitStructure(report.get()).Succeeded());
  target.AddAscendingSort(1, vars[3], nullptr);  // the old sorts go
  TXStructureNode node;
  ASSERT_TRUE(node.Build(&source, nullptr, 0).Succeeded());
  ASSERT_TRUE(target.Restructure(&node).Succeeded());

  EXPECT_EQ(target.GetBlockNumber(), source.GetBlockNumber());
  ASSERT_EQ(target.GetLevelCount(0), 2);
  EXPECT_EQ(target.GetLevelVariable(0, 0), vars[0]);
  EXPECT_EQ(target.GetLevelVariable(0, 1), vars[1]);
  int order = -1;
  EXPECT_TRUE(target.GetSortOrder(vars[1], order, 0, nullptr));
  EXPECT_EQ(order, 1);
  EXPECT_EQ(target.GetSortDescrList(0)->GetSize(), 2);
  EXPECT_EQ(target.GetSortDescrList(1)->GetSize(), 0);
  ASSERT_EQ(target.GetFilterList()->GetCount(), 1);
  EXPECT_EQ(target.GetFilterList()->GetAt(0)->GetVariable(), vars[0]);
  ASSERT_NE(target.FindDrillValue(vars[0]), nullptr);
  EXPECT_EQ(*target.FindDrillValue(vars[0]), spain);
  // The title cell of a new free-form block heads its content.
  TXReportZoneFmt* headZone = target.GetLevelZone(target.GetRowHead());
  TXReportZoneAltFmt* head = headZone ? headZone->GetActiveAlternative() : nullptr;
  ASSERT_NE(head, nullptr);
  EXPECT_GE(head->GetCellCount(0), 1);

  // The formatting query a structure node answers over the source.
  struct Query {
    TXAxisEntry entry;
    int sortPosition, ascending, unfiltered;
  } queries[] = {{TXAxisEntry(0, -1, 0, vars[0]), 0, 1, 0},
                 {TXAxisEntry(0, -1, 1, vars[1]), 1, 0, 1},
                 {TXAxisEntry(1, -1, 0, vars[0]), -1, 0, 0},
                 {TXAxisEntry(0, -1, 0, 0), -1, 0, 1}};
  for (const Query& q : queries) {
    TXEntryFormatting f;
    source.GetEntryFormatting(&q.entry, f);
    EXPECT_EQ(f.sortPosition, q.sortPosition);
    EXPECT_EQ(f.ascending, q.ascending);
    EXPECT_EQ(f.rankingFlag, -1);
    EXPECT_EQ(f.unfiltered, q.unfiltered);
    EXPECT_EQ(f.style.breakIndex, -1);
  }
  // A block cannot be rebuilt from itself: the reset would empty its source.
  TXStructureNode self;
  ASSERT_TRUE(self.Build(&target, nullptr, 0).Succeeded());
  EXPECT_TRUE(target.Restructure(&self).Failed());
  EXPECT_EQ(target.GetLevelCount(0), 2);
}

// Nested blocks are made again in the matching zone, under their own
// names and options, restructured from their own nodes; references between
// them follow the copies.
TEST_F(CalcStructureTest, RestructuringRemakesTheNestedBlocks) {
  TXFFTableBlockFmt source;
  ASSERT_TRUE(source.InitStructure(report.get()).Succeeded());
  TXBlockFmt* inner[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* nested = new TXFFTableBlockFmt();
    ASSERT_TRUE(nested->InitStructure(report.get()).Succeeded());
    nested->SetName(i == 0 ? "First" : "Second");
    nested->m_optionWords[1] = 7;
    nested->SetPosition({400, 900 * i});
    nested->GetHiddenVariableArray(2).Add(vars[3]);
    TXAxisEntry byCity(-1, -1, -1, vars[1]);
    ASSERT_TRUE(nested->AddLevel(0, -1, &byCity).Succeeded());
    ASSERT_TRUE(source.AddCellToZone(nested, source.GetRowHead()->GetHeaderBand(),
                                     source.GetColumnHead()->GetHeaderBand(), 0)
                    .Succeeded());
    inner[i] = nested;
  }
  inner[1]->m_pVerticalRef = inner[0];
  inner[1]->m_nVerticalOffset = 150;

  TXFFTableBlockFmt target;
  ASSERT_TRUE(target.InitStructure(report.get()).Succeeded());
  TXStructureNode node;
  ASSERT_TRUE(node.Build(&source, nullptr, 0).Succeeded());
  ASSERT_EQ(node.GetChildCount(), 2);
  ASSERT_TRUE(target.Restructure(&node).Succeeded());
  std::vector<TXBlockFmt*> copies;
  target.CollectBlocks(copies, false);
  ASSERT_EQ(copies.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    TXBlockFmt* copy = copies[static_cast<size_t>(i)];
    EXPECT_NE(copy, inner[i]);
    EXPECT_EQ(copy->GetName(), inner[i]->GetName());
    EXPECT_EQ(copy->m_optionWords[1], 7u);
    EXPECT_EQ(copy->m_position, inner[i]->m_position);
    EXPECT_EQ(copy->GetHiddenVariableArray(2).GetSize(), 1);
    EXPECT_EQ(copy->GetLevelVariable(0, 0), vars[1]);
  }
  EXPECT_EQ(copies[1]->m_pVerticalRef, copies[0]);
  EXPECT_EQ(copies[1]->m_nVerticalOffset, 150);
}

// A crosstab rebuilt from a free-form block takes its levels, with their
// sorts, on its rows.
TEST_F(CalcStructureTest, ACrosstabRebuiltFromAFreeFormBlockTakesItsLevelsOnItsRows) {
  TXFFTableBlockFmt source;
  CountryCityLevels(source);
  TXWOBMatrixBlockFmt crosstab;
  ASSERT_TRUE(crosstab.Init(report.get()).Succeeded());
  TXStructureNode node;
  ASSERT_TRUE(node.Build(&source, nullptr, 0).Succeeded());
  ASSERT_TRUE(crosstab.Restructure(&node).Succeeded());
  ASSERT_EQ(crosstab.GetLevelCount(0), 2);
  EXPECT_EQ(crosstab.GetLevelVariable(0, 0), vars[0]);
  EXPECT_EQ(crosstab.GetLevelVariable(0, 1), vars[1]);
  EXPECT_EQ(crosstab.GetSortDescrList(0)->GetSize(), 2);  // the levels' sorts came along
}

// ---------------------------------------------------------------------------
// Drilling through the calculator

// A block drilled on Country and City over the sales table: each case
// starts from the two drill values, asks one drill operation and reads
// them back.
TEST_F(CalcStructureTest, DrillValuesFollowTheDataThroughTheCalculator) {
  ASSERT_NE(report->GetCalculator(), nullptr);
  enum Op { kSet, kClear, kReset, kAlign };
  struct Case {
    const char* name;
    const char *country, *city;
    Op op;
    int level;              // 0 Country, 1 City, -1 none
    const char* value;      // for kSet; the allowed countries for kAlign
    bool ok;
    const char *countryAfter, *cityAfter;  // null: no drill value
  } cases[] = {
      {"a new country takes its first city", "France", "Paris", kSet, 0, "Spain", true, "Spain", "Madrid"},
      {"a city the country has stays", "France", "Sevilla", kSet, 0, "Spain", true, "Spain", "Sevilla"},
      {"drill value restored", "France", "Paris", kSet, 0, "Nowhere", false, "France", "Paris"},
      {"the last level is taken as it is", "France", "Paris", kSet, 1, "Lyon", true, "France", "Lyon"},
      {"a city made for the drill", "France", nullptr, kSet, 1, "Lyon", true, "France", "Lyon"},
      {"clearing the country", "France", "Paris", kClear, 0, nullptr, true, nullptr, "Paris"},
      {"a reset city takes the country's first", "France", "Paris", kReset, 1, nullptr, true, "France", "Lyon"},
      {"a reset country follows the city", "Spain", "Madrid", kReset, 0, nullptr, true, "Spain", "Madrid"},
      {"an unknown level", "France", "Paris", kSet, -1, "Spain", false, "France", "Paris"},
      {"a filter moves the drill", "France", "Paris", kAlign, -1, "Italy", true, "Italy", "Rome"},
      {"a filter that allows it keeps it", "France", "Paris", kAlign, -1, "France", true, "France", "Paris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXFFTableBlockFmt drilled;
    CountryCityLevels(drilled);
    const TXTypedValue country = txfixture::S(c.country);
    ASSERT_TRUE(drilled.SetDrillFilterValue(vars[0], &country).Succeeded());
    if (c.city) {
      const TXTypedValue city = txfixture::S(c.city);
      ASSERT_TRUE(drilled.SetDrillFilterValue(vars[1], &city).Succeeded());
    }
    const uint32_t level = c.level < 0 ? vars[2] : vars[static_cast<size_t>(c.level)];
    const TXTypedValue value = txfixture::S(c.value ? c.value : "");
    TXSuccess r = TXSuccess::Success();
    switch (c.op) {
      case kSet: r = drilled.SetDrillFilter(level, &value, nullptr); break;
      case kClear: r = drilled.SetDrillFilter(level, nullptr, nullptr); break;
      case kReset: r = drilled.ResetDrillFilter(level, nullptr); break;
      case kAlign: {
        TXFilterEntry* allowed = drilled.GetFilterList()->AddEntry(vars[0]);
        allowed->AddValue(value);
        allowed->AddValue(txfixture::S("Spain"));
        drilled.AlignDrillFilters();
        break;
      }
    }
    EXPECT_EQ(r.Succeeded(), c.ok);
    for (auto [v, expected] : {std::pair{vars[0], c.countryAfter}, std::pair{vars[1], c.cityAfter}}) {
      const TXTypedValue* now = drilled.FindDrillValue(v);
      if (!expected) {
        EXPECT_EQ(now, nullptr);
      } else {
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(txfixture::Text(*now), expected);
      }
    }
  }
}

TEST_F(CalcStructureTest, ADrillValueIsProbedWithoutChangingTheBlock) {
  TXFFTableBlockFmt drilled;
  CountryCityLevels(drilled);
  const TXTypedValue france = txfixture::S("France");
  ASSERT_TRUE(drilled.SetDrillFilterValue(vars[0], &france).Succeeded());
  int32_t count = -1;
  ASSERT_TRUE(drilled.SelectDrillValue(vars[0], txfixture::S("Spain"), vars[1], count, nullptr).Succeeded());
  EXPECT_EQ(count, 2);  // Madrid and Sevilla
  ASSERT_TRUE(drilled.SelectDrillValue(vars[0], txfixture::S("Nowhere"), vars[1], count, nullptr).Succeeded());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(txfixture::Text(*drilled.FindDrillValue(vars[0])), "France");
  // Through entries: the drill value of a level.
  TXAxisEntry level0(0, -1, 0, vars[0]);
  EXPECT_EQ(drilled.GetEntryDrillValue(&level0), drilled.FindDrillValue(vars[0]));
  ASSERT_TRUE(drilled.SetEntryDrillFilter(&level0, nullptr).Succeeded());
  EXPECT_EQ(drilled.FindDrillValue(vars[0]), nullptr);
  // Without a report there is no calculator to ask.
  TXFFTableBlockFmt unplaced;
  EXPECT_TRUE(unplaced.SetDrillFilter(vars[0], &france, nullptr).Failed());
  EXPECT_TRUE(unplaced.ResetDrillFilter(vars[0], nullptr).Failed());
}

// ---------------------------------------------------------------------------
// Value contexts, item sorts, data providers and block options

TEST_F(CalcStructureTest, ItemsAreSortedInTheContextTheirCellsAreComputedIn) {
  TXBlockDescr* structure = block.BuildCalcStructure();
  ASSERT_NE(structure, nullptr);
  TXBlockItemList* items = structure->GetItemList();
  const int country = items->IndexOf(vars[0], 0, 0), revenue = items->IndexOf(vars[2], 1, 0);
  ASSERT_GE(country, 0);
  ASSERT_GE(revenue, 0);
  struct Case {
    int item;
    bool restrict;
    std::vector<TXVariable> dimensions;
  } cases[] = {{revenue, false, {vars[0], vars[1]}}, {revenue, true, {vars[0], vars[1]}}, {country, true, {}}};  // level 0 is walked to nothing
  for (const Case& c : cases) {
    std::unique_ptr<TXCalcContext> context(block.MakeItemValueContext(c.item, c.restrict, 0));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetDimensions(), c.dimensions);
  }
  EXPECT_EQ(block.MakeItemValueContext(-1, false, 0), nullptr);
  EXPECT_EQ(block.MakeItemValueContext(items->GetSize(), false, 0), nullptr);
  // Through entries: a level of axis 0 stands one level above the last, a
  // bare variable at the last.
  TXAxisEntry level(0, -1, 0, vars[0]), bare(-1, -1, -1, vars[2]);
  std::unique_ptr<TXCalcContext> ofLevel(block.MakeEntryValueContext(&level, false));
  std::unique_ptr<TXCalcContext> ofBare(block.MakeEntryValueContext(&bare, false));
  ASSERT_TRUE(ofLevel && ofBare);
  EXPECT_TRUE(ofLevel->GetDimensions().empty());
  EXPECT_EQ(ofBare->GetDimensions(), (TXVariableList{vars[0], vars[1]}));

  // A measure item is sorted in its cells' context; a dimension without one.
  EXPECT_TRUE(block.IsAxisItemKind5to7(revenue));
  EXPECT_FALSE(block.IsAxisItemKind5to7(-1));
  int order = -1;
  EXPECT_FALSE(block.GetItemSortOrder(revenue, order, -1));
  block.AddItemSortDescending(-1, revenue);
  ASSERT_EQ(block.GetSortDescrList(0)->GetSize(), 1);
  EXPECT_EQ(block.GetSortDescrList(0)->GetAt(0)->GetContext(), *ofBare);
  EXPECT_TRUE(block.GetItemSortOrder(revenue, order, -1));
  EXPECT_EQ(order, 1);
  block.AddItemSortAscending(0, revenue);  // turns the same sort
  ASSERT_EQ(block.GetSortDescrList(0)->GetSize(), 1);
  EXPECT_TRUE(block.GetItemSortOrder(revenue, order, 0));
  EXPECT_EQ(order, 0);
  block.AddItemSortAscending(-1, country);
  EXPECT_EQ(block.GetSortDescrList(0)->GetSize(), 2);
  block.RemoveItemSort(revenue, -1);
  block.RemoveItemSort(country, 0);
  EXPECT_EQ(block.GetSortDescrList(0)->GetSize(), 0);
}

// On two axes a restricted measure context keeps the levels of the axis
// asked for and drops those of the other.
TEST_F(CalcStructureTest, ARestrictedContextOnTwoAxesKeepsTheAxisAskedFor) {
  GivenStructureBlock crossed;
  ASSERT_TRUE(crossed.InitStructure(report.get()).Succeeded());
  auto structure = txfixture::NewBlock(data.dictionary, 0, 2, 2, {{}, {vars[0]}}, {{}, {vars[1]}});
  ASSERT_NE(structure->GetItemList()->CreateItem(vars[2], 1, 1, 0), nullptr);
  crossed.SetBlockDescr(structure.release());
  ASSERT_NE(crossed.BuildCalcStructure(), nullptr);
  const int revenue = crossed.GetCalcStruct()->GetItemList()->IndexOf(vars[2], 1, 0);
  ASSERT_GE(revenue, 0);
  struct Case {
    bool restrict;
    int axis;
    std::vector<TXVariable> dimensions;
  } cases[] = {{false, 1, {vars[0], vars[1]}}, {true, 1, {vars[1]}}, {true, 0, {vars[0]}}, {true, -1, {vars[0]}}};
  for (const Case& c : cases) {
    std::unique_ptr<TXCalcContext> context(crossed.MakeItemValueContext(revenue, c.restrict, c.axis));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetDimensions(), c.dimensions) << c.restrict << " " << c.axis;
  }
  // Placed in a section on Country of an enclosing block, the section's
  // variable joins: it belongs with the block's data.
  auto* placed = new GivenStructureBlock();
  ASSERT_TRUE(placed->InitStructure(report.get()).Succeeded());
  placed->SetBlockDescr(crossed.GetBlockStructure()->Clone());
  TXFFTableBlockFmt outer;
  ASSERT_TRUE(outer.InitStructure(report.get()).Succeeded());
  TXAxisEntry byCountry(-1, -1, -1, vars[0]);
  ASSERT_TRUE(outer.AddLevel(0, -1, &byCountry).Succeeded());
  TXSectionFmt* level = outer.GetInnermostRowSection();
  ASSERT_TRUE(outer.AddCellToZone(placed, level->GetHeaderBand(), outer.GetColumnHead()->GetHeaderBand(), 0).Succeeded());
  ASSERT_NE(placed->BuildCalcStructure(), nullptr);
  std::unique_ptr<TXCalcContext> inSection(placed->MakeItemValueContext(revenue, true, 1));
  ASSERT_NE(inSection, nullptr);
  EXPECT_EQ(inSection->GetDimensions(), (TXVariableList{vars[1], vars[0]}));
}

// An item's value outside a computation: the whole data, one value only
// where the rows form one group of the item's context.
TEST_F(CalcStructureTest, AnItemsValueTextIsItsVariableOverTheWholeData) {
  const TXVariable depot = data.dictionary.AddProviderVariable("Depot", kTXRoleDimension, kTXDataText, "DP2");
  ASSERT_NE(txfixture::ProvideFrame(data.DataManager()->GetStoreHolder()->GetStore(), data.dictionary, "DP2", {depot},
                                    {{txfixture::S("North")}}),
            nullptr);
  TXFormulaError err;
  const TXVariable doubled = data.dictionary.CreateFormulaVariable("=<Revenue>*2", "", err);
  ASSERT_NE(doubled, 0u);
  GivenStructureBlock b;
  ASSERT_TRUE(b.InitStructure(report.get()).Succeeded());
  auto structure = txfixture::NewBlock(data.dictionary, 0, 1, 1, {{vars[0]}, {vars[1]}});
  txfixture::AddCells(*structure, {{vars[2], 0}, {vars[3], 0}, {vars[2], 1}, {vars[0], 1}, {depot, 0}, {doubled, 0}});
  b.SetBlockDescr(structure.release());
  TXString text;
  EXPECT_TRUE(b.GetAxisItemValueText(0, text).Failed());  // no calculation structure yet
  ASSERT_NE(b.BuildCalcStructure(), nullptr);
  TXBlockItemList* items = b.GetCalcStruct()->GetItemList();
  struct Case {
    TXVariable variable;
    int level;
    const char* text;  // null: failure
  } cases[] = {
      {vars[2], 0, "45"},        // Revenue over everything
      {vars[3], 0, "15"},        // Units
      {vars[2], 1, "#CONTEXT"},  // per country: three groups
      {vars[0], 1, "#CONTEXT"},  // three countries
      {depot, 0, "North"},       // one row, one value
      {doubled, 0, nullptr},     // formulas are the calculator's
  };
  for (const Case& c : cases) {
    const int index = items->IndexOf(c.variable, c.level, 0);
    ASSERT_GE(index, 0) << c.variable;
    int at = -1;  // IndexOf counts variable items; the list position may differ
    for (int i = 0, seen = 0; i < items->GetSize() && at < 0; ++i)
      if (items->GetAt(i)->m_nKind == TXBlockItem::kVariableItem && seen++ == index) at = i;
    const TXSuccess r = b.GetAxisItemValueText(at, text);
    if (!c.text) {
      EXPECT_TRUE(r.Failed()) << c.variable;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << c.variable;
    EXPECT_EQ(text.str(), c.text) << c.variable << " at " << c.level;
  }
  EXPECT_TRUE(b.GetAxisItemValueText(-1, text).Failed());
  EXPECT_TRUE(b.GetAxisItemValueText(items->GetSize(), text).Failed());
}

TEST_F(CalcStructureTest, DataProvidersOfTheSectionsShown) {
  const TXVariable depot = data.dictionary.AddProviderVariable("Depot", kTXRoleDimension, kTXDataText, "DP2");
  TXFFTableBlockFmt levels;
  ASSERT_TRUE(levels.InitStructure(report.get()).Succeeded());
  TXAxisEntry byCountry(-1, -1, -1, vars[0]), byCity(-1, -1, -1, vars[1]), byDepot(-1, -1, -1, depot);
  ASSERT_TRUE(levels.AddLevel(0, -1, &byCountry).Succeeded());
  ASSERT_TRUE(levels.AddLevel(0, -1, &byCity).Succeeded());
  EXPECT_FALSE(levels.HasSeveralDataProviders());
  TXString name;
  EXPECT_FALSE(levels.HasOtherDataProvider(name));
  EXPECT_EQ(name, "DP1");  // the first one met
  ASSERT_TRUE(levels.AddLevel(0, -1, &byDepot).Succeeded());
  EXPECT_TRUE(levels.HasSeveralDataProviders());
  TXString other("DP2");
  EXPECT_TRUE(levels.HasOtherDataProvider(other));
}

// The block-options dialog's answer, as the callback of slot 16 applies it.
struct Options : TXBlockOptionsSource {
  const TXFilterList* GetFilterList() const override { return &filters; }
  const TXSortDescrList* GetSortDescrList(int axis) const override { return &sorts[axis != 0 ? 1 : 0]; }
  TXFilterList filters;
  TXSortDescrList sorts[2];
};

TEST_F(CalcStructureTest, BlockOptionsReplaceFiltersAndSortsAndRealignTheDrill) {
  TXFFTableBlockFmt drilled;
  ASSERT_TRUE(drilled.InitStructure(report.get()).Succeeded());
  TXAxisEntry byCountry(-1, -1, -1, vars[0]);
  ASSERT_TRUE(drilled.AddLevel(0, -1, &byCountry).Succeeded());
  const TXTypedValue france = txfixture::S("France");
  ASSERT_TRUE(drilled.SetDrillFilterValue(vars[0], &france).Succeeded());
  drilled.ClearChangeLevel();
  Options options;
  ASSERT_TRUE(options.filters.Init(&data.dictionary).Succeeded());
  options.filters.AddEntry(vars[0])->AddValue(txfixture::S("Italy"));
  ASSERT_TRUE(options.sorts[1].AddSort(&data.dictionary, vars[1], 1).Succeeded());

  EXPECT_EQ(drilled.GetApplyOptionsCallback(1), nullptr);
  TXApplyOptionsCallback apply = drilled.GetApplyOptionsCallback(0);
  ASSERT_NE(apply, nullptr);
  TXSuccess result = TXSuccess::Failure();
  apply(result, &drilled, &options, 0);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(drilled.GetChangeLevel(), TXBlockFmt::kLevelContent);
  EXPECT_TRUE(drilled.HasFilterOnVariable(vars[0]));
  EXPECT_EQ(drilled.GetSortDescrList(0)->GetSize(), 0);
  ASSERT_EQ(drilled.GetSortDescrList(1)->GetSize(), 1);
  EXPECT_EQ(drilled.GetSortDescrList(1)->GetAt(0)->GetVariable(), vars[1]);
  EXPECT_EQ(txfixture::Text(*drilled.FindDrillValue(vars[0])), "Italy");
  apply(result, nullptr, &options, 0);
  EXPECT_TRUE(result.Failed());
}

}  // namespace
