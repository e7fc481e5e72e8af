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
#include "layoutcore/model/ff_table_block_fmt.h"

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

}  // namespace
