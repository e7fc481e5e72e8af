// The default report: variables grouped per data provider, the dimensions
// every table shares moved into report sections, and the root's title,
// page-number footer and sections.
#include <gtest/gtest.h>

#include <memory>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/default_report.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"

namespace {

using Groups = std::vector<std::vector<uint32_t>>;

class DefaultReportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    report.reset();
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }
  // A provider variable as the data manager makes it.
  uint32_t Add(const char* name, int role, const char* provider, const char* key = nullptr) {
    const uint32_t v = data.dictionary.AddProviderVariable(name, role, role == kTXRoleMeasure ? kTXDataNumber : kTXDataText,
                                                           provider);
    TXVariableEntry* e = data.dictionary.GetEntry(v);
    e->m_dimensionId = -1;
    e->m_sourceObjectKey = key ? key : name;
    return v;
  }

  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
};

TEST_F(DefaultReportTest, GroupsPerProviderAndCommonDimensions) {
  const uint32_t region = Add("Region", kTXRoleDimension, "DP1");
  const uint32_t revenue = Add("Revenue", kTXRoleMeasure, "DP1");
  const uint32_t region2 = Add("Region (DP2)", kTXRoleDimension, "DP2", "Region");
  const uint32_t units = Add("Units", kTXRoleMeasure, "DP2");
  const uint32_t city = Add("City", kTXRoleDimension, "DP3");
  struct Case {
    std::vector<uint32_t> input;
    Groups grouped, moved;
  } cases[] = {
      // Two providers sharing Region: one section on it, two tables.
      {{region, revenue, region2, units}, {{}, {region, revenue}, {region2, units}}, {{region}, {revenue}, {units}}},
      // A provider of unlinked dimensions alone: its group stays.
      {{city}, {{}, {city}}, {{}, {city}}},
      // Nothing common: nothing moves.
      {{region, revenue, city}, {{}, {region, revenue}, {city}}, {{}, {region, revenue}, {city}}},
  };
  for (const Case& c : cases) {
    Groups groups;
    ASSERT_TRUE(txdefaultreport::GroupVariables(data.dictionary, c.input, groups));
    EXPECT_EQ(groups, c.grouped);
    txdefaultreport::MoveCommonDimensions(data.dictionary, groups);
    EXPECT_EQ(groups, c.moved);
  }
}

TEST_F(DefaultReportTest, CommonDimensionsMoveAtMostTwiceAndNeverEmptyATable) {
  const char* names[] = {"A", "B", "C"};
  Groups groups(3);
  for (const char* n : names) {
    groups[1].push_back(Add(n, kTXRoleDimension, "DP1"));
    groups[2].push_back(Add((std::string(n) + "2").c_str(), kTXRoleDimension, "DP2", n));
  }
  const uint32_t measure = Add("M", kTXRoleMeasure, "DP2");
  groups[2].push_back(measure);
  txdefaultreport::MoveCommonDimensions(data.dictionary, groups);
  EXPECT_EQ(groups[0].size(), 2u);  // min(3 - 1, 2)
  EXPECT_EQ(groups[1].size(), 1u);
  EXPECT_EQ(groups[2].size(), 2u);
}

TEST_F(DefaultReportTest, TheRootGetsItsTitleFooterAndSections) {
  TXSetProcessIdForTests(990001);
  TXBus::ResetForTests();
  sheet.engine = &engine;
  const uint32_t region = Add("Region", kTXRoleDimension, "DP1");
  Add("Revenue", kTXRoleMeasure, "DP1");
  const uint32_t region2 = Add("Region (DP2)", kTXRoleDimension, "DP2", "Region");
  Add("Units", kTXRoleMeasure, "DP2");
  data.dictionary.GetEntry(region2)->m_hidden = false;
  report = std::make_unique<_TXReport>();
  ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  ASSERT_TRUE(report->BuildDefaultReport("", nullptr).Succeeded());
  TXReportFmt* root = report->GetFormatRoot();
  ASSERT_NE(root->GetPageFooter(), nullptr);
  EXPECT_GT(root->GetPageFooter()->GetZoneItemCount(), 0);
  EXPECT_EQ(root->GetLevelCount(0), 1);
  EXPECT_EQ(root->GetLevelVariable(0, 0), region);

  // No usable variable: failure.
  DocumentData empty;
  _TXReport bare;
  ASSERT_TRUE(bare.InitNew(empty.DataManager(), &sheet).Succeeded());
  EXPECT_FALSE(bare.BuildDefaultReport("", nullptr).Succeeded());
}

}  // namespace
