// Chart blocks: settings and their change kinds, the stored form (whole and
// damaged), the uses a chart holds in its dictionary, the query layout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/graph_model.h"
#include "layoutcore/model/report_fmt.h"
#include "eventwire/bus_client.h"
#include "modloader/module_loader.h"
#include "tx/archive_versions.h"
#include "textpool/text_pool.h"
#include "tx/report_msg.h"

namespace {

// Checks chart blocks on a real report and dictionary, with a fake engine and sheet beneath. The
// fixture gives each test its own process id, an empty bus and fresh chart counters, then a
// dictionary with one dimension and two measures. Tests build a chart with NewChart or SampleChart
// and change it, pass it through Write and Read, or let it build its query; they then compare
// fields, change counts, column numbers and the dictionary's use count. The report under load and
// the current dictionary are process-wide, so Read sets them and TearDown clears them. The last
// test uses no fixture and goes through the module loader instead.
class ChartBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the id keeps rising from test to test: the first runs as 960001, the next as
    // 960002. Process-wide state filed under an earlier id is not found again.
    static pid_t next = 960000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    // The automatic colour and style counters outlive a chart. Without this reset, the styles a
    // new chart gets would depend on the tests that ran before.
    TXChartState::Get().Reset();
    // The sheet must know its engine before InitNew receives the sheet below.
    sheet.engine = &engine;
    product = data.dictionary.AddProviderVariable("Product", kTXRoleDimension, kTXDataText, "DP1");
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    units = data.dictionary.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }
  void TearDown() override {
    // The report goes first, while the bus and the dictionary it was set up with still exist.
    // Charts are locals of the test bodies and so are already gone.
    report.reset();
    Set_GblReportInLoad(nullptr);
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }
  // The chart is initialised against the report but belongs to the caller. It gets its name here
  // because ShowTitle builds the title's formula from the name the block has at that moment.
  std::unique_ptr<TXGraphBlockFmt> NewChart() {
    auto chart = std::make_unique<TXGraphBlockFmt>();
    EXPECT_TRUE(chart->Init(report.get()).Succeeded());
    chart->SetName("Revenue by Product");
    return chart;
  }
  // "Revenue by Product": Product on the categories, one Revenue series, the title.
  std::unique_ptr<TXGraphBlockFmt> SampleChart() {
    // The finished chart holds three uses in the dictionary: one for the category, one for the
    // series and one for the title's formula variable. The use counts in the tests below start
    // from that number.
    auto chart = NewChart();
    EXPECT_TRUE(chart->InsertAxisVariable(0, -1, product).Succeeded());
    EXPECT_TRUE(chart->InsertSerieInGroup(0, -1, revenue).Succeeded());
    chart->ShowTitle(1);
    return chart;
  }
  std::vector<uint8_t> Write(TXGraphBlockFmt& chart) {
    TXMemoryOutputStream out;
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(&chart);
    // Flush comes before the bytes are taken, and its result is where a failed write shows up.
    EXPECT_TRUE(ar.Flush());
    return out.GetData();
  }
  // Reads a chart back (null on failure) with the report and dictionary of a load.
  std::unique_ptr<TXGraphBlockFmt> Read(const std::vector<uint8_t>& bytes) {
    // Reading a block relies on these two globals. The report is cleared again straight after the
    // read, while the dictionary stays set until TearDown.
    Set_GblReportInLoad(report.get());
    TXSetVariableDictionary(&data.dictionary);
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXGraphBlockFmt* read = nullptr;
    const bool ok = ar.ReadObjectAs(read, true);
    Set_GblReportInLoad(nullptr);
    // On failure there is nothing to delete here: a failed read deletes the objects it made and
    // gives back their uses. On success the caller owns the chart.
    return std::unique_ptr<TXGraphBlockFmt>(ok ? read : nullptr);
  }

  // Members are destroyed in reverse order, so the dictionary and the fakes, declared before the
  // report, outlive it.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  uint32_t product = 0, revenue = 0, units = 0;
};

// The cases run in order on one chart, so each starts from what the one before it stored.
TEST_F(ChartBlockTest, SettersStoreTheirRuleAndNotifyOnlyOnAChange) {
  auto chart = NewChart();
  struct Case {
    void (*set)(TXGraphBlockFmt&, int);
    int value;
    int (*get)(const TXGraphBlockFmt&);
    int stored;
  };
  // Rotation wraps, so 365 is stored as 365 - 360 = 5. Perspective stops at 100, so 150 becomes
  // 100, and the next case then sets the 100 already there. A negative elevation keeps its sign.
  const Case cases[] = {
      {[](TXGraphBlockFmt& c, int v) { c.SetRotation(v); }, 365, [](const TXGraphBlockFmt& c) { return int(c.GetRotation()); }, 5},
      {[](TXGraphBlockFmt& c, int v) { c.SetPerspective(v); }, 150, [](const TXGraphBlockFmt& c) { return int(c.GetPerspective()); }, 100},
      {[](TXGraphBlockFmt& c, int v) { c.SetPerspective(v); }, 100, [](const TXGraphBlockFmt& c) { return int(c.GetPerspective()); }, 100},
      {[](TXGraphBlockFmt& c, int v) { c.SetElevation(v); }, -20, [](const TXGraphBlockFmt& c) { return c.GetElevation(); }, -20},
      {[](TXGraphBlockFmt& c, int v) { c.SetType(v); }, 3, [](const TXGraphBlockFmt& c) { return c.GetType(); }, 3},
  };
  for (const Case& k : cases) {
    int32_t before = 0, level = 0;
    chart->GetPlotChange(before, level);
    k.set(*chart, k.value);
    EXPECT_EQ(k.get(*chart), k.stored);
    int32_t after = 0;
    chart->GetPlotChange(after, level);
    // At most one, not exactly one: the second perspective case changes nothing and adds 0.
    EXPECT_LE(after - before, 1);
    // These settings belong to the plot, whose kinds are 9-12. The level keeps the highest kind
    // told, so it stays at 12 from case to case.
    EXPECT_EQ(level, 12);
    k.set(*chart, k.value);  // unchanged: nothing more
    int32_t again = 0;
    chart->GetPlotChange(again, level);
    EXPECT_EQ(again, after);
  }
}

TEST_F(ChartBlockTest, ChangeKindsFallIntoTheirCategoriesAndZeroResetsTheLevels) {
  auto chart = NewChart();
  // Kind 0 clears the levels. The counts are read only after it, so that the comparisons below
  // start from a known point.
  chart->NotifyChange(0);
  int32_t lc, ll, tc, tl, pc, pl;
  chart->GetLegendChange(lc, ll);
  chart->GetTitleChange(tc, tl);
  chart->GetPlotChange(pc, pl);
  chart->NotifyChange(13);  // not a kind
  chart->NotifyChange(2);
  chart->NotifyChange(1);
  chart->NotifyChange(7);
  int32_t c, l;
  chart->GetLegendChange(c, l);
  // Kinds 2 and 1 each add one to the legend count, while 13 adds nothing. The level stays at 2
  // because the later, lower kind 1 does not pull it down.
  EXPECT_EQ(c, lc + 2);
  EXPECT_EQ(l, 2);
  chart->GetTitleChange(c, l);
  EXPECT_EQ(l, 7);
  chart->GetPlotChange(c, l);
  // Neither the legend and title kinds nor the rejected 13 reach the plot counter.
  EXPECT_EQ(c, pc);
  chart->NotifyChange(0);
  for (auto get : {&TXGraphBlockFmt::GetLegendChange, &TXGraphBlockFmt::GetTitleChange, &TXGraphBlockFmt::GetPlotChange}) {
    (chart.get()->*get)(c, l);
    EXPECT_EQ(l, 0);
  }
  // Components tell their own kinds; the chart area tells none.
  chart->ShowLegend(1);
  GRAInterior fill;
  struct Part {
    TXGraphContextCompoment* part;
    int kind;
  };
  chart->ShowTitle(1);
  for (Part p : {Part{chart->GetLegend(), 1}, Part{chart->GetTitle(), 5}, Part{chart->GetWall(0), 9},
                 Part{&chart->GetPlotArea(), 9}, Part{&chart->GetChartArea(), 0}}) {
    // Clearing the levels before each part makes the largest of the three levels the kind of this
    // part alone. For the chart area all three stay 0.
    chart->NotifyChange(0);
    p.part->SetInterior(fill);
    int32_t a, b, d;
    chart->GetLegendChange(c, a);
    chart->GetTitleChange(c, b);
    chart->GetPlotChange(c, d);
    EXPECT_EQ(std::max({a, b, d}), p.kind);
  }
  // HasWall has three answers: 0 for an index outside 0-2, 1 for a wall that is there and 2 for
  // one that is not. Absent is therefore not 0, and callers must compare with the exact value.
  EXPECT_EQ(chart->HasWall(3), TXBool(0));
  chart->ShowWall(0, 0);
  EXPECT_EQ(chart->HasWall(0), TXBool(2));
}

TEST_F(ChartBlockTest, ASavedChartReopensEqualFieldByField) {
  // Gives the chart values that a careless reader would lose, such as negative numbers, a group
  // without an axis and an object shared by two series, then compares the reopened chart with
  // them.
  auto chart = SampleChart();
  chart->SetElevation(-20);
  chart->SetType(1);
  chart->GetGroup(0)->SetAxis(5);  // no axis
  ASSERT_EQ(chart->GetGroup(0)->GetAxis(), -1);
  chart->GetSerie(0)->SetName("Sales");
  ASSERT_TRUE(chart->InsertSerieInGroup(0, -1, units).Succeeded());
  // Two points of the first series share one format.
  TXGraphSerie* first = chart->GetSerie(0);
  TXContextGraphic* shared = first->GetDataFormat(0);
  TXGraphSerie* second = chart->GetSerie(1);
  // CopyFrom shares the point format instead of duplicating it, which the next line confirms by
  // address. It also copies the name, so both series are called Sales from here on.
  second->CopyFrom(*first);
  ASSERT_EQ(second->PeekDataFormat(0), shared);
  chart->ShowLegend(1);
  ASSERT_TRUE(chart->GetLegend()->SetBounds(RECT{10, 20, 300, 400}).Succeeded());

  std::unique_ptr<TXGraphBlockFmt> back = Read(Write(*chart));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBlockKind(), TXBlockFmt::kChart);
  EXPECT_EQ(back->GetType(), 1);
  EXPECT_EQ(back->GetElevation(), -20);
  // Rotation, orthogonal axes and depth percent have no setter call in this test. The expected
  // values differ from the 0 the class gives these fields, so a field skipped by the reader would
  // show.
  EXPECT_EQ(back->GetRotation(), 25u);
  EXPECT_EQ(back->GetOrthogonalAxes(), 1);
  EXPECT_EQ(back->GetDepthPercent(), 100u);
  ASSERT_EQ(back->GetGroupCount(), 1);
  EXPECT_EQ(back->GetGroup(0)->GetAxis(), -1);
  EXPECT_EQ(back->GetGroup(0)->GetGapWidth(), 100);
  ASSERT_EQ(back->GetSerieCount(), 2);
  // The link must lead to the group of the reopened chart, not to that of the chart that was
  // saved.
  EXPECT_EQ(back->GetSerie(0)->GetGroup(), back->GetGroup(0));
  EXPECT_EQ(back->GetSerie(0)->GetVariable(), revenue);
  EXPECT_EQ(back->GetSerie(0)->GetName().str(), "Sales");
  EXPECT_EQ(back->GetSerie(1)->GetName().str(), "Sales");
  EXPECT_EQ(back->GetSerie(0)->PeekDataFormat(0), back->GetSerie(1)->PeekDataFormat(0));
  // One reference for each of the two series. With fewer, deleting one series could free the
  // format while the other still points at it; with more, it would never be freed.
  EXPECT_EQ(back->GetSerie(0)->PeekDataFormat(0)->GetReferenceCount(), 2);
  EXPECT_EQ(back->GetAxisVariable(0, 0), product);
  EXPECT_EQ(back->HasTitle(), TXBool(1));
  EXPECT_EQ(back->GetTitle()->GetFormulaVariable(), chart->GetTitle()->GetFormulaVariable());
  RECT r;
  back->GetLegend()->GetBounds(r);
  EXPECT_EQ(r, (RECT{10, 20, 300, 400}));
  EXPECT_EQ(back->GetLegend()->GetPosition(), 4);
  EXPECT_EQ(back->GetAxis(0, 1)->GetSecondary(), 1);
  EXPECT_EQ(back->GetAxis(2, 0)->GetName().str(), "Axis02");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back->HasWall(i), TXBool(1));
}

TEST_F(ChartBlockTest, AnUnknownStoredTypeOpensAndIsOnNoAxis) {
  auto chart = SampleChart();
  // SetType does not limit its value, so 7 is stored like any other type. Reading must keep it
  // too, and no axis then applies to the chart.
  chart->SetType(7);
  std::unique_ptr<TXGraphBlockFmt> back = Read(Write(*chart));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetType(), 7);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(back->GetAxis(i, 0)->IsApplicable()) << i;
}

// Follows the use count through a chart's life. With B uses at the start, the sample brings B + 3,
// the chart read back B + 6 and its clone B + 9; leaving the inner scope returns it to B + 3.
TEST_F(ChartBlockTest, UsesBalanceOverLoadCopyAndDelete) {
  const int before = data.dictionary.GetTotalUseCount();
  {
    auto chart = SampleChart();
    const int held = data.dictionary.GetTotalUseCount();
    EXPECT_EQ(held - before, 3);  // the category, the series, the title
    std::vector<uint8_t> bytes = Write(*chart);
    {
      auto back = Read(bytes);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(data.dictionary.GetTotalUseCount() - held, 3);
      std::unique_ptr<TXBlockFmt> clone(back->Clone(report.get()));
      ASSERT_NE(clone, nullptr);
      EXPECT_EQ(data.dictionary.GetTotalUseCount() - held, 6);
      EXPECT_EQ(static_cast<TXGraphBlockFmt*>(clone.get())->HasLegend(), TXBool(2));
    }
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), held);
    TXArrayULong gone;
    gone.Add(revenue);
    // Only the series gives back a use. The title stays, because its formula is plain text and
    // does not depend on Revenue, although the word appears in it.
    chart->RemoveItemsOfVariables(gone);
    EXPECT_EQ(chart->GetSerieCount(), 0);
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), held - 1);
  }
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before);
}

TEST_F(ChartBlockTest, ADamagedStreamFailsWithoutLeaksOrUses) {
  auto chart = SampleChart();
  chart->ShowLegend(1);
  const std::vector<uint8_t> bytes = Write(*chart);
  const int uses = data.dictionary.GetTotalUseCount();
  // Every proper prefix of the stream must fail, since no part of the stored form is optional at
  // its end. The uses are compared after each cut, so a leak is reported with the length that
  // caused it.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(Read(damaged), nullptr) << cut;
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses) << cut;
  }
  // Flipped bytes (counts past the end, wrong classes) fail or read; never crash or leak.
  for (size_t at = 0; at < bytes.size(); at += 5) {
    std::vector<uint8_t> damaged = bytes;
    // Exclusive-or with a nonzero mask changes the byte whatever its value was. A chart that is
    // read in spite of this dies at the end of its statement, so its uses go back before the check
    // after the loop.
    damaged[at] ^= 0x5A;
    (void)Read(damaged);
  }
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
}

// Edits the chart's structure through a model and builds it back twice: into the chart it came
// from, where existing series are reused, and into another chart, which must make its own.
TEST_F(ChartBlockTest, TheModelMovesSeriesBetweenGroupsAndRebuildsForeignGroups) {
  auto chart = SampleChart();
  ASSERT_TRUE(chart->InsertSerieInGroup(0, -1, units).Succeeded());
  // Kept to show later that the rebuild moved this very object to the new group instead of making
  // a second series of Units.
  TXGraphSerie* unitsSerie = chart->GetGroup(0)->GetSerie(1);
  TXGraphModel model;
  chart->GetGraphModel(model);
  ASSERT_EQ(model.GetCount(), 1);
  ASSERT_EQ(model.GetGroup(0)->GetCount(), 2);
  EXPECT_EQ(model.GetGroup(0)->GetEntry(0)->GetName().str(), "Revenue");
  // A second group takes the Units series out of the first.
  TXGraphModelEntry* moved = model.GetGroup(0)->GetEntry(1);
  // Removing an entry only detaches it. It stays alive and is added to the second group below.
  model.GetGroup(0)->RemoveEntry(moved);
  // A null owner means that no chart group stands behind this model group yet. BuildFromModel
  // makes one and, with commit set, records it as the owner.
  auto* second = new TXGraphModelGroup(nullptr);
  second->AddEntry(moved);
  second->SetKind(2);
  model.AddGroup(second);
  const int uses = data.dictionary.GetTotalUseCount();
  chart->BuildFromModel(model, 1);
  ASSERT_EQ(chart->GetGroupCount(), 2);
  EXPECT_EQ(chart->GetGroup(0)->GetSerieCount(), 1);
  ASSERT_EQ(chart->GetGroup(1)->GetSerieCount(), 1);
  EXPECT_EQ(chart->GetGroup(1)->GetSerie(0), unitsSerie);
  EXPECT_EQ(chart->GetGroup(1)->GetType(), 2);
  EXPECT_EQ(second->GetOwner(), chart->GetGroup(1));
  EXPECT_EQ(chart->GetSerieCount(), 2);
  // Moving a series between groups takes and returns no use overall, so the count matches the one
  // from before the rebuild.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
  // The same model over another chart: the groups are that chart's own.
  auto other = NewChart();
  // Without commit, the model goes on pointing at the first chart's groups. Those are foreign to
  // this chart, so it creates its own from the variables and kinds in the model.
  other->BuildFromModel(model, 0);
  ASSERT_EQ(other->GetGroupCount(), 2);
  EXPECT_NE(other->GetGroup(0), chart->GetGroup(0));
  EXPECT_EQ(other->GetGroup(1)->GetSerie(0)->GetVariable(), units);
  EXPECT_EQ(other->GetGroup(0)->GetOwner(), other.get());
}

TEST_F(ChartBlockTest, PartsGoByEitherPath) {
  // Deleting a part directly tells the chart to drop it; the chart's own
  // removal deletes it. Either way once, and the uses go back.
  const int before = data.dictionary.GetTotalUseCount();
  for (bool direct : {true, false}) {
    auto chart = SampleChart();
    // The sample has one group, so index 1 equals the group count and the group is made for this
    // series. The chart now holds four uses.
    ASSERT_TRUE(chart->InsertSerieInGroup(1, -1, units).Succeeded());
    chart->ShowLegend(1);
    if (direct) {
      delete chart->GetLegend();
      delete chart->GetTitle();
      delete chart->GetWall(1);
      delete chart->GetSerie(0);
      // The group takes its Units series with it. Revenue was deleted just before, which leaves
      // the chart without series.
      delete chart->GetGroup(1);
    } else {
      chart->ShowLegend(0);
      chart->ShowTitle(0);
      chart->ShowWall(0, 1);
      ASSERT_TRUE(chart->RemoveSerie(chart->GetSerie(0)).Succeeded());
      ASSERT_TRUE(chart->RemoveGroup(chart->GetGroup(1)).Succeeded());
    }
    EXPECT_EQ(chart->HasLegend(), TXBool(2)) << direct;
    EXPECT_EQ(chart->HasTitle(), TXBool(2)) << direct;
    EXPECT_EQ(chart->HasWall(1), TXBool(2)) << direct;
    EXPECT_EQ(chart->GetSerieCount(), 0) << direct;
    ASSERT_EQ(chart->GetGroupCount(), 1) << direct;
    EXPECT_EQ(chart->GetGroup(0)->GetSerieCount(), 0) << direct;
    // Of the four uses, Revenue, Units and the title's formula went back with their parts. The
    // category is still on its axis.
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), before + 1) << direct;  // the category alone
  }
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), before);
}

// The second name holds quotes and a variable name in angle brackets, which would be a reference
// to Revenue if it were read as formula text. The empty name falls back to the text pool's entry
// for a block without a name.
TEST_F(ChartBlockTest, TheTitleShowsTheBlockNameAsPlainText) {
  for (const char* name : {"Revenue by Product", "He said \"<Revenue>\" & left", ""}) {
    auto chart = NewChart();
    chart->SetName(name);
    chart->ShowTitle(1);
    const TXVariableEntry* e = data.dictionary.GetEntry(chart->GetTitle()->GetFormulaVariable());
    ASSERT_NE(e, nullptr) << name;
    const std::string shown = *name ? name : TXTextPool::Get(TXGraphBlockFmt::kTextNoName).str();
    EXPECT_EQ(e->m_formulaText.str(), TXMakeTextFormula(shown).str()) << name;
    // Without dependencies, the title neither changes with Revenue nor disappears when that
    // variable is removed.
    EXPECT_TRUE(e->m_dependsOn.empty()) << name;
  }
}

TEST_F(ChartBlockTest, TheQueryGivesEachDataItemItsColumn) {
  {
    auto chart = SampleChart();
    std::unique_ptr<TXBlockDescr> s(chart->BuildBlockDescr());
    ASSERT_NE(s, nullptr);
    int32_t column = -1;
    EXPECT_EQ(chart->GetAxisVariable(0, 0, column), product);
    EXPECT_EQ(column, 0);
    const TXGraphSerie* serie = chart->GetSerie(0);
    // A series takes four columns in a row after the category's column 0: value 1, minimum 2,
    // maximum 3 and total 4.
    EXPECT_EQ(serie->GetColumnIndex(), 1);
    EXPECT_EQ(serie->GetMinColumn(), 2);
    EXPECT_EQ(serie->GetMaxColumn(), 3);
    EXPECT_EQ(serie->GetAggregateColumn(0), 4);
    EXPECT_EQ(chart->GetTitle()->GetColumnIndex(), 5);
    // One category, four series columns and one title column make six items.
    EXPECT_EQ(s->GetItemList()->GetSize(), 6);
    EXPECT_EQ(chart->GetData1Index(), -1);
  }
  {
    auto chart = NewChart();
    ASSERT_TRUE(chart->InsertAxisVariable(0, -1, units).Succeeded());
    std::unique_ptr<TXBlockDescr> s(chart->BuildBlockDescr());
    ASSERT_NE(s, nullptr);
    // A measure on the category axis fills the data slots, which the Product dimension above left
    // at -1. The columns come in the order slot 1, slot 3, slot 2.
    EXPECT_EQ(chart->GetData1Variable(), units);
    EXPECT_EQ(chart->GetData1Index(), 0);
    EXPECT_EQ(chart->GetData3Index(), 1);
    EXPECT_EQ(chart->GetData2Index(), 2);
  }
  {
    // With a series-axis variable a series takes six columns; a series whose
    // variable vanished from the dictionary since the chart was saved leaves it.
    const uint32_t temp = data.dictionary.AddProviderVariable("Temp", kTXRoleMeasure, kTXDataNumber, "DP1");
    std::vector<uint8_t> bytes;
    {
      auto saved = SampleChart();
      ASSERT_TRUE(saved->InsertAxisVariable(1, -1, product).Succeeded());
      // Placed at index 0, ahead of Revenue, so the columns below come out right only if the lost
      // series takes up none of them.
      ASSERT_TRUE(saved->InsertSerieInGroup(0, 0, temp).Succeeded());
      bytes = Write(*saved);
    }
    // The saved chart has been destroyed by now and holds no use of this variable any more; only
    // the stored bytes still name it.
    ASSERT_TRUE(data.dictionary.DeleteVariable(temp));
    auto chart = Read(bytes);
    ASSERT_NE(chart, nullptr);
    // Reading keeps the series whose variable is gone. It is building the query that removes it,
    // so the count falls to 1 only after BuildBlockDescr.
    ASSERT_EQ(chart->GetSerieCount(), 2);
    std::unique_ptr<TXBlockDescr> s(chart->BuildBlockDescr());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(chart->GetSerieCount(), 1);
    // The category has column 0 and the series axis column 1. The remaining series takes six, from
    // 2 to 7, so its last total is 7 and the title follows at 8.
    EXPECT_EQ(chart->GetSerie(0)->GetAggregateColumn(2), 7);
    EXPECT_EQ(chart->GetTitle()->GetColumnIndex(), 8);
  }
}

// The program's road: the report engine of the loaded module builds a chart
// of Product and Revenue; saved and reopened, the chart is the same.
TEST(ChartThroughTheModule, BuiltSavedAndReopenedTheChartKeepsItsAxisAndSeries) {
  TXBus::ResetForTests();
  TXSetProcessIdForTests(969999);
  {
    DocumentData data;
    FakeEngine engine;
    FakeSheet sheet;
    sheet.engine = &engine;
    // The order matters: Product at 0 becomes the category and Revenue at 1 the series, and the
    // checks after reopening use the same positions.
    TXArrayULong variables;
    variables.Add(data.dictionary.AddProviderVariable("Product", kTXRoleDimension, kTXDataText, "DP1"));
    variables.Add(data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1"));
    TXBusClient owner;
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    // The module must be running before the first message, because its report engine is what
    // answers kCmdNew with a report.
    ASSERT_TRUE(loader.Start().Succeeded());
    // Sends one command to the report engine. A report passed in is the one to act on, as for a
    // release; for a new report the argument is null and the answer comes back in the message.
    auto message = [&](int command, TXReportInterface* r) {
      TXReportMsg msg(&owner);
      msg.m_nCommand = command;
      if (r) msg.SetReport(r);
      EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
      return msg.GetReport();
    };
    TXReportInterface* report = message(TXMsg::kCmdNew, nullptr);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    TXGraphBlockFmt* chart = report->BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(report->SetChartType(chart, 3).Succeeded());
    chart->SetElevation(-20);  // after the type's own options
    TXString written;
    ASSERT_TRUE(report->DescribeFormat(written).Succeeded());
    // The description is written after the query has numbered the columns, so it shows the layout
    // for one category: 0 for Product, then 1 to 4 for Revenue.
    for (const char* line : {"chart pie \"Chart 1\"", "category <Product> column 0",
                             "series \"Revenue\" column 1 (min 2, max 3, total 4)"})
      EXPECT_NE(written.str().find(line), std::string::npos) << line << "\n" << written.str();
    MemoryStorage storage;
    ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
    // A second report from the same engine, loaded while the first is still open, so both hold
    // uses in the one dictionary at the same time.
    TXReportInterface* reopened = message(TXMsg::kCmdNew, nullptr);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
    std::vector<TXBlockFmt*> blocks;
    reopened->GetFormatRoot()->CollectBlocks(blocks, false);
    ASSERT_EQ(blocks.size(), 1u);
    auto* back = dynamic_cast<TXGraphBlockFmt*>(blocks[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName().str(), chart->GetName().str());
    EXPECT_EQ(back->GetElevation(), -20);
    EXPECT_EQ(back->GetType(), 3);
    EXPECT_EQ(back->GetAxisVariable(0, 0), variables.GetAt(0));
    ASSERT_EQ(back->GetGroupCount(), 1);
    ASSERT_EQ(back->GetGroup(0)->GetSerieCount(), 1);
    EXPECT_EQ(back->GetGroup(0)->GetSerie(0)->GetVariable(), variables.GetAt(1));
    EXPECT_EQ(back->GetWidth(), 4000);
    (void)message(TXMsg::kCmdRelease, reopened);
    (void)message(TXMsg::kCmdRelease, report);
    // Both reports have been released, and this dictionary is new to the test, so the count must
    // be exactly 0 and not merely back at an earlier figure.
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), 0);
  }
  // The inner scope has destroyed the loader, the fakes and the dictionary by this point. Clearing
  // the process-wide state last keeps later tests from finding any of it.
  TXSetVariableDictionary(nullptr);
  TXSetProcessIdForTests(0);
  TXBus::ResetForTests();
}

}  // namespace
