// The sorts and aggregate data objects over the sample report as the
// program makes it (the report engine loaded by the module loader).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/dialogs/block_options_data.h"
#include "layoutcore/dialogs/sorts_dlg_data.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "widgetkit/answer_file.h"
#include "widgetkit/message_box.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"

namespace {

class SortsAndAggregatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    ASSERT_TRUE(sales.Ready());
    ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
    table = Table();
    ASSERT_NE(table, nullptr);
    dict = table->GetDictionary();
    ASSERT_NE(dict, nullptr);
    country = dict->FindByName("Country");
    revenue = dict->FindByName("Revenue");
    ASSERT_NE(country, kTXNoVariable);
    ASSERT_NE(revenue, kTXNoVariable);
  }
  void TearDown() override { TXUserAgent::ResetForTests(); }
  TXReportBlockFmt* Table() const {
    const std::vector<TXCellFmt*> cells = sales.TableCells();
    return cells.empty() ? nullptr : cells.front()->GetOwnerFormat();
  }
  // The first cell (the body's) showing the variable.
  TXCellFmt* CellShowing(TXVariable v) const {
    for (TXCellFmt* cell : sales.TableCells())
      if (uint32_t shown = 0; cell->TryGetVariable(shown) && shown == v) return cell;
    return nullptr;
  }

  LoadedSalesReport sales;
  TXReportBlockFmt* table = nullptr;
  TXVariableDictionnary* dict = nullptr;
  TXVariable country = kTXNoVariable, revenue = kTXNoVariable;
};

// Candidates: every variable item once, dimensions first and measures last.
TEST_F(SortsAndAggregatesTest, CandidatesListDimensionsFirstAndMeasuresLastEachOnce) {
  TXSortsDlgData data;
  ASSERT_TRUE(data.Init(table, country, -1).Succeeded());
  std::vector<TXSortCandidate> list;
  ASSERT_TRUE(data.CollectCandidates(list, 0, false).Succeeded());
  // Revenue and Units, the sample's measures, close the list with their contexts.
  ASSERT_GE(list.size(), 3u);
  const TXVariable units = dict->FindByName("Units");
  EXPECT_EQ(list[list.size() - 2].variable, revenue);
  EXPECT_EQ(list.back().variable, units);
  EXPECT_FALSE(list.back().context.IsEmpty());
  EXPECT_TRUE(list.front().context.IsEmpty());
  const size_t first = list.size();
  ASSERT_TRUE(data.CollectCandidates(list, 0, false).Succeeded());
  EXPECT_EQ(list.size(), first);  // nothing twice
  std::vector<TXSortCandidate> measures;
  ASSERT_TRUE(data.CollectCandidates(measures, -1, true).Succeeded());
  ASSERT_EQ(measures.size(), 2u);
  EXPECT_EQ(measures[0].variable, revenue);
  std::vector<TXSortCandidate> second;
  ASSERT_TRUE(data.CollectCandidates(second, 1, false).Succeeded());
  EXPECT_TRUE(second.empty());  // a table has no second axis
  EXPECT_FALSE(data.HasSecondAxis());
}

// The data object works on copies: without an apply the block keeps its
// lists; an apply gives it the sorts; a second quick sort is not added.
TEST_F(SortsAndAggregatesTest, QuickSortsChangeTheBlockOnlyWhenApplied) {
  const int before = table->GetSortDescrList(0)->GetSize();
  {
    TXSortsDlgData cancelled;
    ASSERT_TRUE(cancelled.Init(table, country, -1).Succeeded());
    ASSERT_TRUE(cancelled.AddSort(0, nullptr).Succeeded());
    EXPECT_EQ(cancelled.GetSortCount(0), before + 1);
  }
  EXPECT_EQ(table->GetSortDescrList(0)->GetSize(), before);

  TXSortsDlgData data;
  ASSERT_TRUE(data.Init(table, country, -1).Succeeded());
  ASSERT_TRUE(data.AddSortIfAllowed(0, nullptr).Succeeded());
  ASSERT_TRUE(data.AddSortIfAllowed(0, nullptr).Succeeded());
  EXPECT_EQ(data.GetSortCount(0), before + 1);
  EXPECT_TRUE(data.IsSorted(country, nullptr));
  EXPECT_EQ(data.AddCandidateSort(0, country, nullptr), nullptr);  // sorted already
  sales.report->RunUserAction(21083);
  data.Apply(0);
  sales.report->EndUserAction(0);
  TXSortDescrList* sorts = table->GetSortDescrList(0);
  ASSERT_EQ(sorts->GetSize(), before + 1);
  EXPECT_EQ(sorts->GetAt(before)->GetVariable(), country);
  EXPECT_EQ(sorts->GetAt(before)->m_nDirection, 0);
  EXPECT_GE(table->GetChangeLevel(), TXBlockFmt::kLevelContent);
  EXPECT_NE(sorts, data.GetSortList(0));  // the block holds its own copy
}

// A quick sort on a ranked variable asks first: refused, both working
// copies stay as they were; agreed, the ranking goes and the sort comes.
TEST_F(SortsAndAggregatesTest, ARefusedRankingQuestionLeavesBothWorkingCopies) {
  for (const int answer : {kTXStay, kTXGoAhead}) {
    TXSortsDlgData data;
    ASSERT_TRUE(data.Init(table, country, -1).Succeeded());
    auto ranking = std::make_unique<TXRankingDescr>();
    ASSERT_TRUE(ranking->Init(dict).Succeeded());
    ranking->SetVariable(revenue);
    ranking->m_nRankedVariable = country;
    ranking->m_nTopValue = 3;
    data.InsertSort(0, 0, ranking.release());
    const int axis0 = data.GetSortCount(0), axis1 = data.GetSortCount(1);
    TXUserAgent::Get().ClearLog();
    TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, answer, 21139);
    ASSERT_TRUE(data.AddSortIfAllowed(0, nullptr).Succeeded());
    EXPECT_EQ(TXUserAgent::Get().GetLog().size(), 1u);
    if (answer == kTXStay) {
      EXPECT_EQ(data.GetSortCount(0), axis0);
      EXPECT_EQ(data.GetSortCount(1), axis1);
      EXPECT_NE(dynamic_cast<TXRankingDescr*>(data.GetSortList(0)->GetAt(0)), nullptr);
    } else {
      EXPECT_EQ(data.GetSortCount(0), axis0);  // one ranking out, one sort in
      EXPECT_EQ(dynamic_cast<TXRankingDescr*>(data.GetSortList(0)->GetAt(0)), nullptr);
      EXPECT_TRUE(data.IsSorted(country, nullptr));
    }
  }
}

// The aggregates of a table cell: one axis; a sum switched on reads on and
// is in the block after the apply.
// The sorts command on the Revenue cell, worked from an answer file as the
// demo works it: Revenue picked, turned descending, OK.
TEST_F(SortsAndAggregatesTest, TheSortsCommandFromAnAnswerFileSortsTheTableByRevenueDescending) {
  TXCellFmt* cell = CellShowing(revenue);
  ASSERT_NE(cell, nullptr);
  sales.controller->GetSelection()->Add(cell, RECT{});
  TXEditCommands edit;
  ASSERT_TRUE(edit.Attach(sales.controller->GetSelection()).Succeeded());
  TXString why;
  ASSERT_TRUE(TXQueueAnswers("TXSortsDlg click 1001\n"
                             "TXSortsDlg pick 1003 Revenue\n"
                             "TXSortsDlg click 1005\n"
                             "TXSortsDlg OK\n"
                             "20581 pick 1037 Revenue\n"
                             "20581 OK\n",
                             why)
                  .Succeeded())
      << why.c_str();
  std::vector<std::string> refused;  // answers the dialogs could not take
  TXUserAgent::Get().SetLogSink([&](const TXString& line) { refused.push_back(line.str()); });
  const int before = table->GetSortList(0)->GetSize();
  ASSERT_TRUE(edit.EditSorts().Succeeded());
  EXPECT_EQ(refused, std::vector<std::string>{});
  const TXSortDescrList* sorts = table->GetSortList(0);
  ASSERT_EQ(sorts->GetSize(), before + 1);
  EXPECT_EQ(sorts->GetAt(before)->GetVariable(), revenue);
  EXPECT_EQ(sorts->GetAt(before)->m_nDirection, 1);
  EXPECT_EQ(sales.controller->GetUndoList().GetUndoCount(), 1);
}

TEST_F(SortsAndAggregatesTest, ATableMeasuresSumIsSwitchedThroughTheDataObject) {
  TXBlockOptionsData data;
  EXPECT_TRUE(data.InitFromCell(nullptr).Failed());
  ASSERT_TRUE(data.InitFromCell(CellShowing(revenue)).Succeeded());
  EXPECT_EQ(data.GetAxis(), 0);
  EXPECT_TRUE(data.Init(nullptr, 0, 0, "").Failed());
  EXPECT_EQ(data.GetFlag(), 1);
  TXAggregateStates available{};
  ASSERT_TRUE(data.GetAvailability(available).Succeeded());
  EXPECT_EQ(available[1], 1);  // any known variable counts
  TXAggregateStates states{};
  ASSERT_TRUE(data.GetStates(1, states).Succeeded());
  EXPECT_EQ(states[0], TXAggregateChoice::kOff);
  ASSERT_TRUE(data.SetSum(1).Succeeded());
  ASSERT_TRUE(data.GetStates(1, states).Succeeded());
  EXPECT_EQ(states[0], TXAggregateChoice::kOn);
  EXPECT_EQ(states[1], TXAggregateChoice::kOff);
  sales.report->RunUserAction(21067);
  data.Apply(1);
  sales.report->EndUserAction(0);
  EXPECT_TRUE(data.GetStates(1, states).Succeeded());
  EXPECT_EQ(states[0], TXAggregateChoice::kOn);
}

// A crosstab body measure lies on both axes: a sum present on one axis and
// absent on the other reads off, not indeterminate; switching sets both.
TEST_F(SortsAndAggregatesTest, ACrosstabSumOnOneAxisOnlyReadsOff) {
  std::unique_ptr<TXStructureNode> tree(sales.report->BuildStructureTree());
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(sales.report->ConvertBlock(tree->GetChild(0), TXBlockFmt::kCrosstab).Succeeded());
  ASSERT_TRUE(sales.report->ReplaceFromStructure(tree.get(), 0).Succeeded());
  tree.reset();
  ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  TXReportBlockFmt* crosstab = Table();
  ASSERT_NE(crosstab, nullptr);
  ASSERT_EQ(crosstab->GetBlockKind(), TXBlockFmt::kCrosstab);
  TXBlockOptionsData data;
  ASSERT_TRUE(data.InitFromCell(CellShowing(revenue)).Succeeded());
  ASSERT_EQ(data.GetAxis(), TXBlockOptionsData::kBothAxes);
  std::unique_ptr<TXAxisEntry> entry(crosstab->GetEntryOfCell(CellShowing(revenue)));
  ASSERT_NE(entry, nullptr);
  // The column axis sums, the row axis does not.
  ASSERT_TRUE(crosstab->SetAggregate(entry.get(), "SUM", -1, true, true, false).Succeeded());
  TXBlockFmt::AggregateRow rows{}, columns{};
  ASSERT_TRUE(crosstab->GetAggregateStates(entry.get(), -1, false, rows).Succeeded());
  ASSERT_TRUE(crosstab->GetAggregateStates(entry.get(), -1, true, columns).Succeeded());
  ASSERT_EQ(rows[0], 1);     // absent
  ASSERT_EQ(columns[0], 0);  // present
  TXAggregateStates states{};
  ASSERT_TRUE(data.GetStates(1, states).Succeeded());
  EXPECT_EQ(states[0], TXAggregateChoice::kOff);
  // Switching off goes to both axes.
  ASSERT_TRUE(data.SetSum(0).Succeeded());
  ASSERT_TRUE(crosstab->GetAggregateStates(entry.get(), -1, true, columns).Succeeded());
  EXPECT_EQ(columns[0], 1);
}

}  // namespace
