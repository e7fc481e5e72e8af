// The report-structure node over a table, a crosstab and a free-form block:
// the tree, ownership, the test-only property of every changing operation,
// and the sort, aggregate and transfer rules.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "tx/archive_versions.h"
#include "widgetkit/user_agent.h"

namespace {

// Gives each test a fresh report over a small dictionary of three dimensions and two measures.
// Members are destroyed in reverse order, so the report, declared after the data, engine and sheet
// it was set up with, goes before them.
class StructureNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is static and raised before use, so the first test runs as 970001 and no two
    // tests in one run share a process id.
    static pid_t next = 970000;  // a range no other test uses
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    // An empty sink drops the log, so calls that are refused on purpose do not fill the test
    // output.
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // The sheet needs its engine before it is handed to the report in InitNew.
    sheet.engine = &engine;
    TXVariableDictionnary& d = data.dictionary;
    region = d.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    country = d.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    quarter = d.AddProviderVariable("Quarter", kTXRoleDimension, kTXDataText, "DP1");
    // The role matters later: a sort on a measure receives a context, while a sort on a dimension
    // such as Region does not.
    revenue = d.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    units = d.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // report that was not set up.
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }
  void TearDown() override {
    // The report goes first, while the services it may still use are in place; only then are the
    // process-wide ones reset.
    report.reset();
    TXUserAgent::ResetForTests();
    TXBus::ResetForTests();
    // The dictionary lives in this fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  std::unique_ptr<TXBlockFmt> Table() {
    auto t = std::make_unique<TXWOBTableBlockFmt>();
    // Helpers that return a value use EXPECT, because the ASSERT macros return without one and fit
    // only void functions.
    EXPECT_TRUE(t->InitStructure(report.get()).Succeeded());
    // Position -1 appends, so the columns stand in the order Region, Country, Revenue.
    for (uint32_t v : {region, country, revenue}) EXPECT_TRUE(t->InsertColumn(-1, v).Succeeded());
    // With the three places at -1, only the variable identifies what is meant.
    TXAxisEntry byRegion(-1, -1, -1, region);
    EXPECT_TRUE(t->AddBreak(0, &byRegion).Succeeded());
    return t;
  }
  std::unique_ptr<TXBlockFmt> Crosstab() {
    auto x = std::make_unique<TXWOBMatrixBlockFmt>();
    EXPECT_TRUE(x->Init(report.get()).Succeeded());
    // Region goes on axis 0, Quarter on axis 1 and Revenue into the first body line, which is how
    // the three sections read back later.
    TXAxisEntry r(-1, -1, -1, region), q(-1, -1, -1, quarter), rev(-1, -1, -1, revenue);
    EXPECT_TRUE(x->AddLevel(0, -1, &r).Succeeded());
    EXPECT_TRUE(x->AddLevel(1, -1, &q).Succeeded());
    EXPECT_TRUE(x->InsertObject(0, -1, &rev).Succeeded());
    return x;
  }
  // Two groups: Revenue and Units in the first, Revenue in the second.
  std::unique_ptr<TXGraphBlockFmt> Chart() {
    auto c = std::make_unique<TXGraphBlockFmt>();
    EXPECT_TRUE(c->Init(report.get()).Succeeded());
    EXPECT_TRUE(c->InsertAxisVariable(0, -1, region).Succeeded());
    EXPECT_TRUE(c->InsertSerieInGroup(0, -1, revenue).Succeeded());
    EXPECT_TRUE(c->InsertSerieInGroup(0, -1, units).Succeeded());
    // Group 1 does not exist yet at this point; naming it creates it, so the chart ends with two
    // groups.
    EXPECT_TRUE(c->InsertSerieInGroup(1, -1, revenue).Succeeded());
    return c;
  }
  // The report's own root as the free-form block, with a Region level.
  TXBlockFmt* FreeForm() {
    // Belongs to the report, hence a bare pointer where the other helpers return a unique_ptr.
    TXReportFmt* root = report->GetFormatRoot();
    TXAxisEntry r(-1, -1, -1, region);
    EXPECT_TRUE(root->AddLevel(0, -1, &r).Succeeded());
    return root;
  }

  // The block's stored form with its lists: equal bytes, equal blocks.
  static std::vector<uint8_t> Bytes(const TXBlockFmt* block) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXMakeReportFormatHeader());
      ar.WriteObject(block);
    }
    // The bytes are taken only after the inner scope has destroyed the archive, so nothing it
    // might write on closing can be missed.
    return out.TakeData();
  }

  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  uint32_t region = 0, country = 0, quarter = 0, revenue = 0, units = 0;
};

// Every operation that changes a block, called with the test-only flag.
void EveryChangeTestOnly(TXStructureNode& n, uint32_t a, uint32_t b, uint32_t measure) {
  TXAxisEntry ra(-1, -1, -1, a), rb(-1, -1, -1, b), level(0, -1, 0, a), object(-1, 0, 0, measure);
  const std::vector<TXTypedValue> values{TXTypedValue::FromString("North")};
  TXArrayULong list;
  list.Add(b);
  // SetAggregates takes flags in the absent sense, so six ones ask for everything to be removed
  // and six zeros for everything to be added.
  TXAggregateFlags none{1, 1, 1, 1, 1, 1}, all{0, 0, 0, 0, 0, 0};
  // The clone is ours to delete and may be null, which is why the call that uses it below checks
  // first.
  std::unique_ptr<TXFilterList> filters(n.CloneFilterList());
  TXFilterEntry entry;
  // The lambdas capture the locals by reference and run before this function returns. In each call
  // the last argument 1 is the test-only flag, except in RemoveVariable, where it is the middle
  // one. Some calls are meant to be refused, such as moving a line onto itself. A changing
  // operation added to the interface must be added here by hand.
  const std::vector<std::function<TXSuccess()>> calls = {
      [&] { return n.ChangeKind(1, 1, 0, 1); },
      [&] { return n.ChangeKind(2, 0, 0, 1); },
      [&] { return n.InsertAxisVariable(0, 0, &rb, 0, 1); },
      [&] { return n.RemoveVariable(&level, 1, 1); },
      [&] { return n.RemoveVariables(list, 1); },
      [&] { return n.SubstituteVariable(&ra, &rb, 1); },
      [&] { return n.InsertLine(0, 1); },
      [&] { return n.MoveLine(0, 0, 1); },
      [&] { return n.MoveLine(1, 0, 1); },
      [&] { return n.InsertLineVariable(0, 0, &rb, 1, 1); },
      [&] { return n.InsertAxisVariable(1, -1, &rb, 1, 1); },
      [&] { return n.RemoveLine(0, 1); },
      [&] { return n.InsertLineVariable(0, -1, &rb, 0, 1); },
      [&] { return n.InsertColumn(0, 1); },
      [&] { return n.ShowVariable(&level, 0, 1, 1); },
      [&] { return n.SetChildName(0, "renamed", 1); },
      [&] { return n.RemoveChild(0, 1); },
      [&] { return n.InsertChildIntoLevel(0, n.GetChild(0), 0, 1); },
      [&] { return n.SetFilter(&ra, &values, 1, 1); },
      [&] { return n.SetFilter(&ra, nullptr, 0, 1); },
      [&] { return filters ? n.SetFilterList(filters.get(), 1) : TXSuccess::Failure(); },
      [&] { return n.ReplaceFilterEntry(&ra, &entry, 1); },
      [&] { return n.SetDefaultAggregate(&object, 1, 1); },
      [&] { return n.SetDefaultAggregate(&object, 0, 1); },
      [&] { return n.SetDefaultAggregateAlt(&object, 1, 1); },
      [&] { return n.SetSort(&ra, 0, 1, 0, 1); },
      [&] { return n.SetSort(&ra, -1, 1, 0, 1); },
      [&] { return n.SetSortDirectionAt(&ra, 0, 0, 1); },
      [&] { return n.SetBreak(&rb, 0, 1, 1); },
      [&] { return n.SetBreak(&ra, -1, 0, 1); },
      [&] { return n.MoveBreak(&ra, 1, 1); },
      [&] { return n.SetAggregateSum(&object, -1, 0, 1, 1); },
      [&] { return n.SetAggregateCount(&object, -1, 0, 0, 1); },
      [&] { return n.SetAggregateAvg(&object, -1, 1, 1, 1); },
      [&] { return n.SetAggregateMin(&object, -1, 0, 1, 1); },
      [&] { return n.SetAggregateMax(&object, -1, 0, 1, 1); },
      [&] { return n.SetAggregatePercent(&object, -1, 0, 1, 1); },
      [&] { return n.SetAggregates(&object, -1, 0, all, 1); },
      [&] { return n.SetAggregates(&object, -1, 0, none, 1); },
      [&] { return n.SetAggregate(&object, -1, "SUM", 0, 1, 1); },
      [&] { return n.InsertAxisVariableDefault(0, -1, &rb, 1); },
      [&] { return n.InsertLineVariableDefault(0, -1, &rb, 1); },
      [&] { return n.ForwardToReport(1, 1); },
      [&] { return n.MoveRanking(&ra, &rb, 1); },
      [&] { return n.CopyRanking(&ra, &rb, 1); },
      [&] { return n.ExchangeRanking(&ra, &rb, 1); },
      [&] { return n.MoveAggregates(&object, &rb, 1); },
      [&] { return n.MoveAggregatesAlt(&object, &rb, 1); },
      [&] { return n.MoveSort(&ra, &rb, 1); },
      [&] { return n.MoveBreakOf(&ra, &rb, 1); },
      [&] { return n.MoveOther(&ra, &rb, 1); },
      [&] { return n.CopyAggregates(&object, &rb, 1); },
      [&] { return n.CopyAggregatesAlt(&object, &rb, 1); },
      [&] { return n.CopySort(&ra, &rb, 1); },
      [&] { return n.CopyBreakOf(&ra, &rb, 1); },
      [&] { return n.CopyOther(&ra, &rb, 1); },
      [&] { return n.ExchangeAggregates(&object, &rb, 1); },
      [&] { return n.ExchangeAggregatesAlt(&object, &rb, 1); },
      [&] { return n.ExchangeSort(&ra, &rb, 1); },
      [&] { return n.ExchangeBreakOf(&ra, &rb, 1); },
      [&] { return n.ExchangeOther(&ra, &rb, 1); },
  };
  for (const auto& call : calls) (void)call();  // accepted or refused, nothing may change
}

TEST_F(StructureNodeTest, TestOnlyCallsLeaveEveryKindOfBlockAsItWas) {
  std::unique_ptr<TXBlockFmt> table = Table(), crosstab = Crosstab();
  std::unique_ptr<TXGraphBlockFmt> chart = Chart();
  TXBlockFmt* freeForm = FreeForm();
  // The cast gives the list one element type; without it the chart's pointer has a different type
  // and the braces do not compile.
  for (TXBlockFmt* block : {table.get(), crosstab.get(), static_cast<TXBlockFmt*>(chart.get()), freeForm}) {
    TXStructureNode node;
    // Ownership is 0 because the unique_ptrs and the report own these blocks; an owning node would
    // delete them a second time.
    ASSERT_TRUE(node.Build(block, nullptr, 0).Succeeded());
    // Taken after Build, so the comparison covers the edit calls alone.
    const std::vector<uint8_t> before = Bytes(block);
    const int children = node.GetChildCount();
    EveryChangeTestOnly(node, region, country, revenue);
    EXPECT_EQ(Bytes(block), before) << "kind " << block->GetBlockKind();
    EXPECT_EQ(node.GetFormat(), block);
    EXPECT_EQ(node.GetChildCount(), children);
  }
}

// A block that keeps its aggregates per break level (three levels).
class AggregateBlock : public TXBlockFmt {
 public:
  // One row of six flags for each break level, open to the test so that it can set up a mixed
  // state no setter would produce.
  std::array<AggregateRow, 3> levels{};
  // Counts the setters that reach the block, whatever they change.
  int calls = 0;
  bool SupportsAggregates() const override { return true; }
  // Accepts 0, 1 and 2, matching the three rows, so the lookup below is not asked for a row that
  // does not exist.
  bool IsValidBreakIndex(int i) const override { return i >= 0 && i < 3; }
  // Ignores which variable is asked about: all variables share the same rows.
  TXSuccess GetAggregateFlags(const TXAxisEntry*, int level, bool, AggregateRow& out) override {
    out = levels[static_cast<size_t>(level)];
    return TXSuccess::Success();
  }
  TXSuccess AddAggregateAllLevels(const TXAxisEntry*, int, bool, const char* name) override { return All(name, 1); }
  TXSuccess RemoveAggregateAllLevels(const TXAxisEntry*, int, bool, const char* name) override {
    return All(name, 0);
  }

 private:
  // Writes one aggregate into all three rows, which makes it uniform even when it was mixed
  // before. That is what lets the test notice a setter wrongly called for a mixed aggregate.
  TXSuccess All(const char* name, int on) {
    ++calls;
    for (int k = 0; k < kAggregateCount; ++k)
      if (std::string(kAggregateNames[k]) == name)
        for (AggregateRow& row : levels) row[static_cast<size_t>(k)] = on;
    return TXSuccess::Success();
  }
};

TEST_F(StructureNodeTest, GettingAndSettingAggregatesIsTheIdentity) {
  AggregateBlock block;
  TXStructureNode node;
  ASSERT_TRUE(node.Build(&block, nullptr, 0).Succeeded());
  TXAxisEntry measure(-1, 0, 0, revenue);
  ASSERT_TRUE(node.SetAggregateSum(&measure, -1, 0, 1, 0).Succeeded());
  ASSERT_TRUE(node.SetAggregateMax(&measure, -1, 0, 1, 0).Succeeded());
  block.levels[1][1] = 1;  // COUNT at one level only: mixed
  TXAggregateFlags flags;
  ASSERT_TRUE(node.GetAggregates(&measure, -1, 0, flags).Succeeded());
  // SUM and MAX were added on all three levels and read 0. COUNT stands on one level of three and
  // reads 2. AVG, MIN and PERCENT stand nowhere and read 1.
  EXPECT_EQ(flags, (TXAggregateFlags{0, 2, 1, 1, 0, 1}));  // 0 present, 1 absent, 2 mixed
  const auto before = block.levels;
  // A flag of 0 adds again what is there and 1 removes what is not, so neither changes a row.
  // COUNT's 2 must be skipped: setting it either way would make its three levels equal and lose
  // the mixed state.
  ASSERT_TRUE(node.SetAggregates(&measure, -1, 0, flags, 0).Succeeded());
  EXPECT_EQ(block.levels, before);
  TXAggregateFlags again;
  ASSERT_TRUE(node.GetAggregates(&measure, -1, 0, again).Succeeded());
  EXPECT_EQ(again, flags);
  // Copying the aggregates to another variable of the same block.
  block.calls = 0;
  TXAxisEntry other(-1, 0, 1, units);
  ASSERT_TRUE(node.CopyAggregates(&measure, &other, 0).Succeeded());
  // SUM and MAX are added and AVG, MIN and PERCENT removed, which makes 2 + 3 = 5 calls. COUNT,
  // mixed at the source, is left out.
  EXPECT_EQ(block.calls, 5);  // every setter but the mixed one
}

TEST_F(StructureNodeTest, SortsInsertAtTheirPositionAndRefuseTwins) {
  std::unique_ptr<TXBlockFmt> table = Table();
  TXStructureNode node;
  ASSERT_TRUE(node.Build(table.get(), nullptr, 0).Succeeded());
  // The block's own list, not a clone, so each edit below shows up in it at once.
  TXSortDescrList* sorts = table->GetSortDescrList(0);
  // Starting from an empty list makes the expected positions exact.
  sorts->RemoveAll();
  TXAxisEntry r(-1, -1, -1, region), c(-1, -1, -1, country), q(-1, -1, -1, quarter);
  ASSERT_TRUE(node.SetSort(&r, 0, 1, 0, 0).Succeeded());   // 0 appends
  ASSERT_TRUE(node.SetSort(&c, 1, 0, 0, 0).Succeeded());   // 1 inserts first
  ASSERT_TRUE(node.SetSort(&q, 9, 1, 0, 0).Succeeded());   // above the count appends
  // The list grows as Region, then Country and Region, then Country, Region and Quarter.
  ASSERT_EQ(sorts->GetSize(), 3);
  EXPECT_EQ(sorts->GetAt(0)->GetVariable(), country);
  // Country was added with ascending 0, which is stored as direction 1.
  EXPECT_EQ(sorts->GetAt(0)->m_nDirection, 1);
  EXPECT_EQ(sorts->GetAt(1)->GetVariable(), region);
  EXPECT_EQ(sorts->GetAt(2)->GetVariable(), quarter);
  EXPECT_FALSE(node.SetSort(&r, 0, 1, 0, 0).Succeeded());  // already sorted
  EXPECT_FALSE(node.SetSort(&r, 0, 1, 1, 0).Succeeded());  // skip
  // Position -1 removes, leaving Country and Quarter; the same call again finds nothing to remove
  // and fails.
  ASSERT_TRUE(node.SetSort(&r, -1, 1, 0, 0).Succeeded());
  EXPECT_FALSE(node.SetSort(&r, -1, 1, 0, 0).Succeeded());  // none to remove
  EXPECT_EQ(node.GetSortDirection(&c), 1);
  // A copied sort lands on the other variable at the same place.
  TXAxisEntry reg(-1, -1, -1, region);
  ASSERT_TRUE(node.CopySort(&c, &reg, 0).Succeeded());
  EXPECT_EQ(sorts->GetAt(0)->GetVariable(), region);
}

TEST_F(StructureNodeTest, TreesFollowTheNestingAndOwnOnlyTheirCopies) {
  TXBlockFmt* root = FreeForm();
  // Released because the root takes the table over when it is placed; a unique_ptr kept here would
  // delete it twice.
  auto* table = Table().release();
  ASSERT_TRUE(dynamic_cast<TXFFTableBlockFmt*>(root)->PlaceItemAtEnd(table, nullptr).Succeeded());
  {
    // The scope ends this node before the root is looked at again, so a node that wrongly deleted
    // its format would show up there.
    TXStructureNode node;
    ASSERT_TRUE(node.Build(root, nullptr, 0).Succeeded());
    ASSERT_EQ(node.GetChildCount(), 1);
    // The child wraps the very block that was placed, not a copy.
    EXPECT_EQ(node.GetChild(0)->GetFormat(), table);
    EXPECT_EQ(node.GetChild(0)->GetParent(), &node);
    EXPECT_EQ(node.GetChild(-1), nullptr);
    EXPECT_EQ(node.GetChild(1), nullptr);
    EXPECT_EQ(node.GetChild(0)->GetChildCount(), 0);
    EXPECT_EQ(node.GetBlockKind(), TXBlockFmt::kFreeForm);
    EXPECT_EQ(node.IsNotFreeForm(), 0);
    EXPECT_EQ(node.GetAxisCount(), 1);
    EXPECT_EQ(node.GetAxisVariableCount(0), 1);
    EXPECT_EQ(node.GetAxisVariable(0, 0), region);
    EXPECT_EQ(node.GetChild(0)->GetLineCount(), 1);
    // A real call, not a test-only one, and still refused.
    EXPECT_FALSE(node.GetChild(0)->RemoveLine(0, 0).Succeeded());  // a single line stays
    ASSERT_TRUE(node.SetChildName(0, "Orders", 0).Succeeded());
    TXString name;
    node.GetChildName(0, name);
    EXPECT_EQ(name.str(), "Orders");
  }
  EXPECT_EQ(report->GetFormatRoot(), root);  // not owned: still there (ASan)
  // The tree wraps a working copy that it owns, so its format differs from the report's root
  // although it has the same child.
  std::unique_ptr<TXStructureNode> copy(report->BuildStructureTree());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetFormat(), root);
  EXPECT_EQ(copy->GetChildCount(), 1);
  ASSERT_TRUE(copy->RemoveChild(0, 0).Succeeded());
  EXPECT_EQ(copy->GetChildCount(), 0);
  // A second tree over the report's own root proves the removal above stayed inside the copy.
  TXStructureNode own;
  ASSERT_TRUE(own.Build(root, nullptr, 0).Succeeded());
  EXPECT_EQ(own.GetChildCount(), 1);  // the copy lost its block, the report did not
}

TEST_F(StructureNodeTest, ChangingKindTestOnlyAnswersWhetherTheBlockCanBeMade) {
  std::unique_ptr<TXBlockFmt> table = Table();
  TXStructureNode node;
  ASSERT_TRUE(node.Build(table.get(), nullptr, 0).Succeeded());
  const std::vector<uint8_t> before = Bytes(table.get());
  // The answer is compared with a real conversion on the next line instead of a fixed value, so
  // the test checks agreement, not whether tables can become crosstabs. The converted block is
  // held by a temporary and deleted at once.
  const bool crosstab = node.ChangeKind(TXBlockFmt::kCrosstab, 0, 0, 1).Succeeded();
  EXPECT_EQ(crosstab, std::unique_ptr<TXBlockFmt>(table->ConvertTo(TXBlockFmt::kCrosstab)) != nullptr);
  EXPECT_FALSE(node.ChangeKind(99, 0, 0, 1).Succeeded());
  EXPECT_EQ(node.GetFormat(), table.get());
  EXPECT_EQ(Bytes(table.get()), before);
}

// A chart's lines are its groups: they move and go, the last one stays.
TEST_F(StructureNodeTest, ChartGroupsAreTheLinesThatMoveAndGo) {
  std::unique_ptr<TXGraphBlockFmt> chart = Chart();
  TXStructureNode node;
  ASSERT_TRUE(node.Build(chart.get(), nullptr, 0).Succeeded());
  ASSERT_EQ(node.GetLineCount(), 2);
  EXPECT_EQ(node.GetLevelVariableCount(0), 2);
  EXPECT_EQ(node.GetLevelVariable(0, 1), units);
  EXPECT_EQ(node.GetLevelVariable(0, 2), 0u);
  // Keeps the group's address so the move can be checked by identity; both groups hold Revenue, so
  // contents alone would say less.
  const TXGraphGroup* first = chart->GetGroup(0);
  struct Case {
    int from, to;
    bool ok;
  };
  // The refused moves come first because the accepted one changes the order they would act on.
  for (const Case& c : {Case{0, 2, false}, Case{-1, 0, false}, Case{0, 1, true}}) {
    EXPECT_EQ(node.MoveLine(c.from, c.to, 0).Succeeded(), c.ok) << c.from << "->" << c.to;
  }
  EXPECT_EQ(chart->GetGroup(1), first);
  EXPECT_EQ(node.GetLevelVariableCount(0), 1);  // Revenue's group now leads
  TXAxisEntry byUnits(-1, -1, -1, units);
  // The groups are now Revenue, then Revenue and Units; adding Units to the first brings its count
  // from 1 to 2.
  ASSERT_TRUE(node.InsertLineVariable(0, -1, &byUnits, 1, 0).Succeeded());
  EXPECT_EQ(node.GetLevelVariableCount(0), 2);
  // Two groups have indexes 0 and 1, so 2 names none.
  EXPECT_FALSE(node.RemoveLine(2, 0).Succeeded());
  ASSERT_TRUE(node.RemoveLine(1, 0).Succeeded());
  EXPECT_EQ(node.GetLineCount(), 1);
  EXPECT_FALSE(node.RemoveLine(0, 0).Succeeded());  // a single group stays
  ASSERT_TRUE(node.InsertLine(5, 0).Succeeded());    // beyond the end: appended
  EXPECT_EQ(node.GetLineCount(), 2);
  // Lines of the other kinds never move.
  std::unique_ptr<TXBlockFmt> crosstab = Crosstab();
  // The second line makes sure the refusals below come from the kind of block and not from a line
  // that does not exist.
  ASSERT_TRUE(crosstab->InsertObjectLine(-1).Succeeded());
  TXStructureNode other;
  ASSERT_TRUE(other.Build(crosstab.get(), nullptr, 0).Succeeded());
  EXPECT_FALSE(other.MoveLine(0, 1, 1).Succeeded());
  EXPECT_FALSE(other.RemoveLine(1, 0).Succeeded());
}

// The node's children move between the levels of their free-form parent;
// among themselves they never move.
TEST_F(StructureNodeTest, AChildMovesIntoALevelOfItsParent) {
  auto* root = dynamic_cast<TXFFTableBlockFmt*>(FreeForm());
  auto* table = Table().release();
  ASSERT_TRUE(root->PlaceItemAtEnd(table, nullptr).Succeeded());
  TXStructureNode node;
  ASSERT_TRUE(node.Build(root, nullptr, 0).Succeeded());
  ASSERT_EQ(node.GetChildCount(), 1);
  EXPECT_FALSE(node.MoveChild(0, node.GetChild(0), 0).Succeeded());
  // Placed in the Region level; level -1 is the block's own section.
  TXReportZoneFmt* regionZone = root->GetLevelZone(root->GetRowHead()->GetNext());
  // The row head stands for the block's own section and the entry after it for the Region level,
  // which InsertChildIntoLevel numbers -1 and 0.
  TXReportZoneFmt* headZone = root->GetLevelZone(root->GetRowHead());
  // The table starts in the Region level, so the move to -1 is a real change and the move to 0
  // brings it back.
  ASSERT_EQ(table->m_pZoneAlt->GetZone(), regionZone);
  EXPECT_FALSE(node.InsertChildIntoLevel(0, node.GetChild(0), 5, 0).Succeeded());  // no such level
  ASSERT_TRUE(node.InsertChildIntoLevel(0, node.GetChild(0), -1, 0).Succeeded());
  EXPECT_EQ(table->m_pZoneAlt->GetZone(), headZone);
  ASSERT_TRUE(node.InsertChildIntoLevel(0, node.GetChild(0), 0, 0).Succeeded());
  EXPECT_EQ(table->m_pZoneAlt->GetZone(), regionZone);
  EXPECT_EQ(node.GetChildCount(), 1);
  // The child node survives both moves and still wraps the same table.
  EXPECT_EQ(node.GetChild(0)->GetFormat(), table);
}

// Breaks move between levels; a report request marks the block for
// computing; edit sessions apply through the block's own routine; measure
// sorts order in the measure's context.
TEST_F(StructureNodeTest, BreaksMoveRequestsReachTheReportAndMeasureSortsHaveAContext) {
  std::unique_ptr<TXBlockFmt> table = Table();
  TXAxisEntry byCountry(-1, -1, -1, country), byRegion(-1, -1, -1, region);
  ASSERT_TRUE(table->AddBreak(0, &byCountry).Succeeded());  // after Region's
  TXStructureNode node;
  ASSERT_TRUE(node.Build(table.get(), nullptr, 0).Succeeded());
  TXVariableProperties before, countryAfter, regionAfter;
  node.GetVariableProperties(&byCountry, before);
  // Region has the first break and Country the second, so Country reads 2.
  EXPECT_EQ(before.breakLevel, 2);
  ASSERT_TRUE(node.MoveBreak(&byCountry, 1, 0).Succeeded());
  node.GetVariableProperties(&byCountry, countryAfter);
  node.GetVariableProperties(&byRegion, regionAfter);
  EXPECT_EQ(countryAfter.breakLevel, 1);
  EXPECT_EQ(regionAfter.breakLevel, 2);

  // Clears what building the table may have left, so the level seen afterwards can only come from
  // the request.
  table->ClearChangeLevel();
  ASSERT_TRUE(node.ForwardToReport(1, 0).Succeeded());
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelContent);
  // Never built, so there is no block to mark and the request has to fail.
  TXStructureNode empty;
  EXPECT_FALSE(empty.ForwardToReport(1, 0).Succeeded());

  EXPECT_EQ(node.GetSessionApplier(0), &TXBlockFmt::ApplyBlockOptions);
  EXPECT_EQ(node.GetSessionApplier(1), nullptr);

  ASSERT_NE(table->BuildCalcStructure(), nullptr);
  TXAxisEntry byRevenue(-1, 0, 2, revenue);
  std::unique_ptr<TXCalcContext> context(node.BuildMeasureContext(&byRevenue, 1, -1));
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(context->HasDimension(region));
  // Owned like the other context, so it is held in a unique_ptr.
  std::unique_ptr<TXCalcContext> viaItem(node.BuildItemContext(0, 0, 0));
  EXPECT_NE(viaItem, nullptr);
  EXPECT_EQ(node.BuildItemContext(-1, 0, 0), nullptr);
  TXSortDescrList* sorts = table->GetSortDescrList(0);
  sorts->RemoveAll();
  ASSERT_TRUE(node.SetSort(&byRegion, 0, 1, 0, 0).Succeeded());
  EXPECT_TRUE(sorts->GetAt(0)->GetContext().IsEmpty());  // a dimension sorts by itself
  // Revenue goes in front of Region's sort. Being a measure, it must carry the same context that
  // was built by hand above.
  ASSERT_TRUE(node.MakePrimarySort(0, &byRevenue).Succeeded());
  EXPECT_EQ(sorts->GetAt(0)->GetContext(), *context);
}

}  // namespace

namespace {

// The three sections a contents page edits, over a crosstab (Region down,
// Quarter across, Revenue in the body) and a table (its columns are its
// body; it has no axes): reading, inserting, moving, removing and the
// hidden lists.
TEST_F(StructureNodeTest, TheContentsSectionsEditAxesAndBody) {
  std::unique_ptr<TXBlockFmt> crosstab = Crosstab();
  TXStructureNode x;
  ASSERT_TRUE(x.Build(crosstab.get(), nullptr, 0).Succeeded());
  // Reads a section only through the node's public count and item queries, so each check below
  // covers both.
  const auto section = [](const TXStructureNode& n, int s) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n.GetSectionVariableCount(s); ++i) out.push_back(n.GetSectionVariable(s, i));
    return out;
  };
  EXPECT_EQ(section(x, 0), std::vector<uint32_t>{region});
  EXPECT_EQ(section(x, 1), std::vector<uint32_t>{quarter});
  EXPECT_EQ(section(x, 2), std::vector<uint32_t>{revenue});
  ASSERT_TRUE(x.InsertSectionVariable(0, -1, country).Succeeded());
  EXPECT_EQ(section(x, 0), (std::vector<uint32_t>{region, country}));
  ASSERT_TRUE(x.MoveSectionVariable(0, 1, 0).Succeeded());
  EXPECT_EQ(section(x, 0), (std::vector<uint32_t>{country, region}));
  ASSERT_TRUE(x.MoveSectionVariable(0, 0, 1).Succeeded());
  EXPECT_EQ(section(x, 0), (std::vector<uint32_t>{region, country}));
  ASSERT_TRUE(x.InsertSectionVariable(2, 5, units).Succeeded());  // past the end: appended
  EXPECT_EQ(section(x, 2), (std::vector<uint32_t>{revenue, units}));
  // Revenue and Units become Units and Revenue; the target counts in the finished order.
  ASSERT_TRUE(x.MoveSectionVariable(2, 1, 0).Succeeded());
  EXPECT_EQ(section(x, 2), (std::vector<uint32_t>{units, revenue}));
  // Takes Country out at position 1, so it is no longer anywhere in the crosstab when it is hidden
  // further down.
  ASSERT_TRUE(x.RemoveSectionVariable(0, 1).Succeeded());
  EXPECT_EQ(section(x, 0), std::vector<uint32_t>{region});
  EXPECT_FALSE(x.RemoveSectionVariable(2, 2).Succeeded());
  // Quarter stands alone on axis 1, so 1 is not a position there.
  EXPECT_FALSE(x.MoveSectionVariable(1, 0, 1).Succeeded());
  // Only sections 0, 1 and 2 exist.
  EXPECT_FALSE(x.InsertSectionVariable(3, 0, units).Succeeded());

  // Hidden lists: the body's are the objects', each axis its own.
  ASSERT_TRUE(x.SetSectionVariableHidden(2, units, true).Succeeded());
  // Country is shown on no axis at this point, and Region is the only variable left on axis 0: a
  // variable need not be in a section to go on its hidden list.
  ASSERT_TRUE(x.SetSectionVariableHidden(1, country, true).Succeeded());
  TXArrayULong hidden;
  x.GetSectionHiddenVariables(2, hidden);
  ASSERT_EQ(hidden.GetSize(), 1);
  EXPECT_EQ(hidden.GetAt(0), units);
  x.GetSectionHiddenVariables(0, hidden);
  // The array still held Units from the query before, so an empty result shows that the call
  // replaces old contents.
  EXPECT_EQ(hidden.GetSize(), 0);
  x.GetSectionHiddenVariables(1, hidden);
  ASSERT_EQ(hidden.GetSize(), 1);
  ASSERT_TRUE(x.SetSectionVariableHidden(2, units, false).Succeeded());
  x.GetSectionHiddenVariables(2, hidden);
  EXPECT_EQ(hidden.GetSize(), 0);
  EXPECT_EQ(section(x, 2), (std::vector<uint32_t>{units, revenue}));  // the layout is left alone

  std::unique_ptr<TXBlockFmt> table = Table();
  TXStructureNode t;
  ASSERT_TRUE(t.Build(table.get(), nullptr, 0).Succeeded());
  EXPECT_EQ(section(t, 0), std::vector<uint32_t>{});
  // A table has no level axes, so section 0 reads as empty and refuses an insert instead of making
  // an axis.
  EXPECT_FALSE(t.InsertSectionVariable(0, 0, quarter).Succeeded());
  EXPECT_EQ(section(t, 2), (std::vector<uint32_t>{region, country, revenue}));
  // Region leaves position 0 and ends at 2: Country and Revenue each move down by one, and Region
  // follows them.
  ASSERT_TRUE(t.MoveSectionVariable(2, 0, 2).Succeeded());
  EXPECT_EQ(section(t, 2), (std::vector<uint32_t>{country, revenue, region}));
  // Units goes in before the variable that was at position 1, which moves Revenue and Region up by
  // one.
  ASSERT_TRUE(t.InsertSectionVariable(2, 1, units).Succeeded());
  EXPECT_EQ(section(t, 2), (std::vector<uint32_t>{country, units, revenue, region}));
  ASSERT_TRUE(t.RemoveSectionVariable(2, 0).Succeeded());
  EXPECT_EQ(section(t, 2), (std::vector<uint32_t>{units, revenue, region}));
}

}  // namespace
