// The default report: variables grouped per data provider, the dimensions
// every table shares moved into report sections, and the root's title,
// page-number footer and sections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calcweave/aggregate_dlg.h"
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
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

using Groups = std::vector<std::vector<uint32_t>>;

// Tests fill the dictionary through Add first and make the report afterwards, if they need one.
// Those that make one set a process id of their own and reset the bus beforehand.
class DefaultReportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The report goes first, while the data, sheet and engine it was initialised with still exist
    // and before the shared state below is reset.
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
    // A negative dimension id means that the variable belongs to no dimension.
    e->m_dimensionId = -1;
    // The source-object key is what MoveCommonDimensions compares. By default it is the name, so a
    // dimension named differently in a second provider is shared only if the test passes the same
    // key.
    e->m_sourceObjectKey = key ? key : name;
    return v;
  }

  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
};

// Each case runs both steps on one list, since MoveCommonDimensions changes the groups that
// GroupVariables made. In the first case the smaller table has two variables, which allows one
// pass: Region leaves both tables and only the first provider's id becomes a section. In the
// second there is a single table, so the move returns at once. In the third, City's table has one
// variable, which allows no pass at all.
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
  // The groups are built by hand, group 0 for the sections and two tables, so the limits of the
  // move are tested apart from the grouping.
  Groups groups(3);
  for (const char* n : names) {
    groups[1].push_back(Add(n, kTXRoleDimension, "DP1"));
    // The second provider's names differ (A2, B2, C2) but carry the keys A, B and C, so all three
    // dimensions are candidates.
    groups[2].push_back(Add((std::string(n) + "2").c_str(), kTXRoleDimension, "DP2", n));
  }
  const uint32_t measure = Add("M", kTXRoleMeasure, "DP2");
  groups[2].push_back(measure);
  // The tables hold 3 and 4 variables, so two passes run: A goes, then B. C is shared as well but
  // stays, leaving C in one table and C2 with M in the other.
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
  // Region exists in both providers but makes one level, and its variable is the first provider's,
  // as group 1 supplies the id that moves.
  EXPECT_EQ(root->GetLevelCount(0), 1);
  EXPECT_EQ(root->GetLevelVariable(0, 0), region);

  // No usable variable: failure.
  DocumentData empty;
  // The second report has an empty dictionary, so BuildDefaultReport gets through the captions and
  // footer and stops where it finds no variables.
  _TXReport bare;
  ASSERT_TRUE(bare.InitNew(empty.DataManager(), &sheet).Succeeded());
  EXPECT_FALSE(bare.BuildDefaultReport("", nullptr).Succeeded());
}

// A variable named by another dictionary (a wizard's, a template's) is the
// report's variable of the same name, role and value type; a formula
// without such a twin is made again from its text.
TEST_F(DefaultReportTest, MatchingVariablesShareNameRoleAndType) {
  TXSetProcessIdForTests(990002);
  TXBus::ResetForTests();
  sheet.engine = &engine;
  const uint32_t revenue = Add("Revenue", kTXRoleMeasure, "DP1");
  Add("Region", kTXRoleDimension, "DP1");
  report = std::make_unique<_TXReport>();
  ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  TXVariableDictionnary other;
  // The provider X does not occur in the report's data. The match is expected all the same, so the
  // provider plays no part in it.
  const uint32_t sameRevenue = other.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "X");
  // One trailing blank in the name is enough to prevent a match, and a variable without formula
  // text can't be made anew, so the answer is 0.
  const uint32_t textRevenue = other.AddProviderVariable("Revenue ", kTXRoleMeasure, kTXDataNumber, "X");
  // The name and value type fit the report's Region here, and only the role differs.
  const uint32_t regionMeasure = other.AddProviderVariable("Region", kTXRoleMeasure, kTXDataText, "X");
  TXFormulaError err;
  const uint32_t doubled = other.CreateFormulaVariable("=<Revenue>*2", "", err);
  ASSERT_NE(doubled, 0u);
  // This first call has to come before the table: the report has no such formula yet and makes
  // one. The last row then asks again and must get the same id, not a second variable.
  const uint32_t madeHere = report->FindMatchingVariable(*other.GetEntry(doubled));
  EXPECT_NE(madeHere, 0u);
  EXPECT_EQ(data.dictionary.GetEntry(madeHere)->m_formulaText, other.GetEntry(doubled)->m_formulaText);
  struct Case {
    uint32_t given;
    uint32_t expected;
  } cases[] = {{sameRevenue, revenue}, {textRevenue, 0}, {regionMeasure, 0}, {doubled, madeHere}};
  for (const Case& c : cases)
    EXPECT_EQ(report->FindMatchingVariable(*other.GetEntry(c.given)), c.expected) << other.GetEntry(c.given)->m_name.str();
}

// The report's service operations for the aggregates dialog: a proxy to
// bind, and a modal run over any choice object.
class CountingOwner : public TXAggregateOwner {
 public:
  // Every aggregate is offered, so no box is ruled out by the owner.
  TXSuccess GetAggregateAvailability(int32_t, TXAggregateStates& available) override {
    available.fill(1);
    return TXSuccess::Success();
  }
  TXSuccess GetAggregateCodes(int32_t, int32_t, int32_t, TXAggregateStates& codes) override {
    codes.fill(1);  // every aggregate absent
    return TXSuccess::Success();
  }
  // Only switching on is recorded; a call that switches an aggregate off succeeds without leaving
  // a trace.
  TXSuccess SetAggregate(int aggregate, int32_t, int32_t, int32_t, int32_t on, int32_t) override {
    if (on) switchedOn.push_back(aggregate);
    return TXSuccess::Success();
  }
  std::vector<int> switchedOn;
};

TEST_F(DefaultReportTest, TheAggregatesDialogRunsOnAProxyTheReportMakes) {
  TXSetProcessIdForTests(990003);
  TXBus::ResetForTests();
  sheet.engine = &engine;
  report = std::make_unique<_TXReport>();
  ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  // Proxy and owner are made anew for each round, so the cancelled run can't see what the
  // confirmed one recorded.
  for (bool ok : {true, false}) {
    std::unique_ptr<TXAggregateChoice> proxy(report->CreateAggregateProxy());
    ASSERT_NE(proxy, nullptr);
    CountingOwner owner;
    ASSERT_TRUE(proxy->Init(&owner, 3, 0, "Revenue").Succeeded());
    // The script must be in place before RunAggregateDialog, because that call is modal and
    // returns only after the dialog has closed.
    TXUserAgent::Get().ScriptDialog(TXAggregateDlg::kTemplateId, [&](TXDialogDriver& d) {
      d.Click(TXAggregateDlg::kFirstBox);  // SUM
      if (ok) d.PressOK();
      else d.PressCancel();
    });
    // The result tells the endings apart: 1 for OK, 2 for Cancel and, below, -1 when there is no
    // choice object.
    EXPECT_EQ(report->RunAggregateDialog(proxy.get()), ok ? 1 : 2);
    // The box is clicked in both rounds, but the owner hears of it only after OK. Index 0 is the
    // first box.
    EXPECT_EQ(owner.switchedOn, ok ? std::vector<int>{0} : std::vector<int>{});
  }
  EXPECT_EQ(report->RunAggregateDialog(nullptr), -1);
  TXUserAgent::ResetForTests();
}

}  // namespace

// ---------------------------------------------------------------------------
// The report engine as the program loads it, over the sample data.

#include <cstdlib>
#include <map>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/computed_block.h"
#include "calcweave/report_calculator.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "fndkit/file_descriptor.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "modloader/module_loader.h"
#include "tx/report_msg.h"

namespace {

// The path goes from a text file through provider, report, layout and calculation to the totals.
// The engine is reached through the loader and the bus, as a program would, and the concrete
// report class is used only to look into the format tree.
TEST(DefaultReportThroughTheLoader, TheSampleDataGivesATitleAPageNumberAndATableThatComputesRegionTotals) {
  TXBus::ResetForTests();
  TXGeneralDataManager::ResetForTests();
  // The sample folder is found through this environment variable; without it the test fails here.
  const char* top = std::getenv("TX_TEST_SOURCE_DIR");
  ASSERT_NE(top, nullptr);
  TXSetDataRoot(TXString(top) + "/samples");
  TXBusClient owner;
  {
    // The loader is the first object in the block and so the last destroyed, after the data,
    // engine and sheet. The bus client stands outside and outlives it.
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    TXGeneralDataManager data;
    auto provider = std::make_unique<TXTextFileProvider>();
    provider->SetName("Sales");
    provider->SetPath("sales.tsv");
    ASSERT_NE(data.AddProvider(std::move(provider)), nullptr);
    bool changed = false;
    // The refresh has to come before the report is built, since the default report is made from
    // the variables in the data's dictionary.
    ASSERT_TRUE(data.Refresh(changed).Succeeded()) << data.GetLastError().str();
    FakeEngine engine;
    FakeSheet sheet;
    sheet.engine = &engine;
    sheet.alerters.InitDictionary(data.GetDataManager()->GetDictionary());

    TXReportMsg create(&owner);
    create.m_nCommand = TXMsg::kCmdNew;
    ASSERT_TRUE(TXBus::SendMessage(create).Succeeded());
    TXReportInterface* report = create.GetReport();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->InitNew(data.GetDataManager(), &sheet).Succeeded());
    // "Sales" does not begin with D, so this is not detail mode. One provider gives one table
    // group, too few for common dimensions to move into sections.
    ASSERT_TRUE(report->BuildDefaultReport("Sales", nullptr).Succeeded());

    // Title, page number and one table of the six columns.
    TXString tree;
    ASSERT_TRUE(report->DescribeFormat(tree).Succeeded());
    auto* own = dynamic_cast<_TXReport*>(report);
    ASSERT_NE(own, nullptr);
    TXReportFmt* root = own->GetFormatRoot();
    ASSERT_NE(root->GetPageFooter(), nullptr);
    EXPECT_GT(root->GetPageFooter()->GetZoneItemCount(), 0);
    std::vector<TXBlockFmt*> blocks;
    root->CollectBlocks(blocks, false);
    ASSERT_EQ(blocks.size(), 1u) << tree.str();
    auto* table = dynamic_cast<TXWOBTableBlockFmt*>(blocks[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetObjectCount(0), 6);
    // 1050 is the start of 150 plus 900 for two spacings and the title's height.
    EXPECT_EQ(table->m_position.y, 1050);  // below the title

    // A break on Region with the sum of Revenue, computed.
    TXVariableDictionnary* dict = data.GetDataManager()->GetDictionary();
    const uint32_t region = dict->FindByName("Region"), revenue = dict->FindByName("Revenue");
    // The entry for the sum names Revenue by its place in the table, index 4 of the six columns
    // counted from 0, as well as by its variable.
    const TXAxisEntry byRegion(-1, -1, -1, region), measure(-1, 0, 4, revenue);
    ASSERT_TRUE(table->AddBreak(0, &byRegion).Succeeded());
    ASSERT_TRUE(table->AddAggregate(&measure, 1, false, "SUM").Succeeded());
    root->PropagateChangeLevel(TXBlockFmt::kLevelContent);
    ASSERT_TRUE(report->Compute().Succeeded());
    TXBlockDescr* structure = root->GetCalcStruct();
    ASSERT_NE(structure, nullptr);
    // The root's calculation structure holds the table as a nested block, recognised by its owner.
    TXBlockDescr* nested = nullptr;
    for (int i = 0; i < structure->GetItemList()->GetSize(); ++i)
      if (TXBlockDescr* n = structure->GetItemList()->GetAt(i)->GetNestedBlock(); n && n->GetOwner() == table) nested = n;
    ASSERT_NE(nested, nullptr);
    // Values are read by variable and item index together. Region may occur more than once, as a
    // column and as the break, so the first item is kept.
    int sumItem = -1, regionItem = -1;
    TXVariable sum = 0;
    for (int i = 0; i < nested->GetItemList()->GetSize(); ++i) {
      TXVariable v = 0;
      if (nested->GetItemList()->GetAt(i)->GetVariable(v).Failed()) continue;
      const TXVariableEntry* e = dict->GetEntry(v);
      if (e && e->GetKind() == kTXKindAggregate && e->m_aggCode == kTXAggSum) sumItem = i, sum = v;
      if (v == region && regionItem < 0) regionItem = i;
    }
    ASSERT_GE(sumItem, 0);
    ASSERT_GE(regionItem, 0);
    TXComputedBlock cells(report->GetCalculator(), nested);
    cells.SetAxisPosition(TXAxisPosition(0, 0));
    // A map keyed by region makes the check independent of row order, and rows repeating a region
    // fall together into one entry.
    std::map<std::string, std::string> totals;
    for (int32_t r = 0; r < cells.GetCount(0); ++r) {
      TXTypedValue name, value;
      ASSERT_TRUE(cells.GetValue(region, r, 0, name, regionItem).Succeeded());
      ASSERT_TRUE(cells.GetValue(sum, r, 0, value, sumItem).Succeeded());
      totals[txfixture::Text(name)] = txfixture::Text(value);
    }
    EXPECT_EQ(totals, (std::map<std::string, std::string>{{"North", "57300"}, {"South", "47900"}, {"West", "48600"}}));

    // The report was made through a bus message and is given back the same way, while the loader
    // is still running.
    TXReportMsg release(&owner);
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetReport(report);
    ASSERT_TRUE(TXBus::SendMessage(release).Succeeded());
  }
  // The data root and the shared state are put back so that later tests don't start with the
  // sample folder.
  TXSetDataRoot("");
  TXGeneralDataManager::ResetForTests();
  TXBus::ResetForTests();
}

}  // namespace
