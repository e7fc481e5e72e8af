// The working objects of the block dialogs: the edit session's lists and
// apply, the ranking editor's apply in each case, the ranking dialog as the
// user agent drives it, and the dialog service that makes them.
#include "layoutcore/interact/block_edit_session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "layoutcore/interact/block_dialog_service.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/interact/ranking_editor.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

class BlockEditTest : public TXEditFixture {
 protected:
  BlockEditTest() : TXEditFixture(972000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    table = AddTable({1, 4});  // Country, Revenue
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(Rows().empty());  // computed: the calculation structure exists
  }
  int ItemOf(uint32_t variable) {
    const TXBlockItemList* items = table->GetCalcStruct()->GetItemList();
    for (int i = 0; i < items->GetSize(); ++i) {
      TXVariable v = 0;
      if (items->GetAt(i)->GetVariable(v).Succeeded() && v == variable) return i;
    }
    return -1;
  }
  // The countries the report shows, in order, each once.
  std::vector<std::string> Countries() {
    std::vector<std::string> out;
    for (const auto& row : Rows())
      if (row.size() == 2 && row[0] != "Country" && !row[0].empty() &&
          std::find(out.begin(), out.end(), row[0]) == out.end())
        out.push_back(row[0]);
    return out;
  }
  // A ranking of the table's axis-0 list on Country by Revenue.
  void AddRanking(int top) {
    auto* r = new TXRankingDescr;
    ASSERT_TRUE(r->Init(data.Dictionary()).Succeeded());
    r->m_nRankedVariable = vars[1];
    r->SetVariable(vars[4]);
    r->m_nTopValue = top;
    table->FillDescriptorContext(r, 0);
    table->GetSortList(0)->Add(r);
  }
  TXWOBTableBlockFmt* table = nullptr;
};

TEST_F(BlockEditTest, TheSessionEditsCopiesAndApplyInstallsThem) {
  table->GetFilterList()->AddEntry(vars[1])->AddValue(TXTypedValue::FromString("Norway"));
  TXBlockEditSession session;
  ASSERT_TRUE(session.Init(table, vars[1]).Succeeded());
  EXPECT_EQ(session.GetFilterCount(), 1);
  session.RemoveCurrentFilter();
  EXPECT_EQ(session.GetFilterCount(), 0);
  EXPECT_EQ(table->GetFilterList()->GetCount(), 1);  // nothing reaches the block before Apply
  // SetWorkingState with a missing list changes nothing.
  TXFilterList* filters = session.GetFilterList();
  EXPECT_TRUE(session.SetWorkingState(nullptr, nullptr, 0, nullptr, session.GetSortList(0), session.GetSortList(1))
                  .Failed());
  EXPECT_EQ(session.GetFilterList(), filters);
  EXPECT_EQ(session.GetCurrentVariable(), vars[1]);
  // A filter entry on Spain replaces any on Country; applying shows it.
  TXFilterList scratch;
  ASSERT_TRUE(scratch.Init(data.Dictionary()).Succeeded());
  scratch.AddEntry(vars[1])->AddValue(TXTypedValue::FromString("Spain"));
  ASSERT_TRUE(session.AddFilterEntry(scratch.GetAt(0)).Succeeded());
  ASSERT_TRUE(session.AddFilterEntry(scratch.GetAt(0)).Succeeded());
  EXPECT_EQ(session.GetFilterCount(), 1);
  report.RunUserAction(21073);
  ASSERT_TRUE(session.Apply(1).Succeeded());
  EXPECT_EQ(report.GetUserAction(), nullptr);  // ended and kept
  EXPECT_EQ(controller->GetUndoList().GetUndoCount(), 1);
  EXPECT_EQ(Countries(), (std::vector<std::string>{"Spain"}));
}

TEST_F(BlockEditTest, ApplyWithACallbackLeavesTheBlockAlone) {
  TXBlockEditSession session;
  ASSERT_TRUE(session.Init(table, 0).Succeeded());
  int calls = 0;
  const auto callback = [](void* data, TXBlockEditSession*, int) {
    ++*static_cast<int*>(data);
    return TXSuccess::Success();
  };
  auto* filters = session.GetFilterList()->Clone();
  filters->AddEntry(vars[1])->AddValue(TXTypedValue::FromString("Spain"));
  ASSERT_TRUE(session.SetWorkingState(callback, &calls, 0, filters, session.GetSortList(0), session.GetSortList(1))
                  .Succeeded());
  ASSERT_TRUE(session.Apply(1).Succeeded());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(table->GetFilterList()->GetCount(), 0);
}

TEST_F(BlockEditTest, RankingApplyInsertsReplacesAndRemoves) {
  struct Case {
    int existing;  // top count of a ranking already there, 0 none
    int top;       // the editor's top count
    size_t rankings;
    size_t countries;
  } cases[] = {
      {0, 3, 1, 3},  // a new ranking
      {0, 0, 0, 6},  // neither end: nothing inserted
      {2, 4, 1, 4},  // the existing ranking takes the values
      {2, 0, 0, 6},  // neither end: the existing ranking goes
  };
  for (const Case& c : cases) {
    table->GetSortList(0)->RemoveAll();
    if (c.existing) AddRanking(c.existing);
    TXBlockFmt::PropagateChangeLevel(table, 6);
    ASSERT_FALSE(Rows().empty());
    TXRankingEditor editor;
    ASSERT_NE(editor.InitFromIndexes(table, ItemOf(vars[1]), ItemOf(vars[4]), -1), nullptr);
    EXPECT_EQ(editor.GetTop(), c.existing);
    editor.SetTop(c.top);
    editor.Apply();
    EXPECT_EQ(static_cast<size_t>(table->GetSortList(0)->GetSize()), c.rankings) << c.existing << " " << c.top;
    EXPECT_EQ(Countries().size(), c.countries) << c.existing << " " << c.top;
  }
}

TEST_F(BlockEditTest, TheScriptedRankingDialogKeepsTheTopThreeAndCancelChangesNothing) {
  TXBlockDialogService service;
  TXRankingEditor* editor = nullptr;
  ASSERT_TRUE(service.CreateRankingEditor(&editor).Succeeded());
  ASSERT_NE(editor->InitFromIndexes(table, ItemOf(vars[1]), -1, -1), nullptr);
  std::vector<uint32_t> measures;
  editor->CollectMeasureCandidates(measures);
  EXPECT_EQ(measures, (std::vector<uint32_t>{vars[4], vars[5]}));  // shown, then related
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) {
    d.SetCheck(TXRankingDlg::kTop, 1);
    d.SetValue(TXRankingDlg::kTopCount, 4);
    d.PressCancel();
  });
  EXPECT_EQ(service.RunRankingDialog(editor), 2);
  EXPECT_EQ(table->GetSortList(0)->GetSize(), 0);
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) {
    d.SetCheck(TXRankingDlg::kTop, 1);  // the count becomes 3
    d.PressOK();
  });
  EXPECT_EQ(service.RunRankingDialog(editor), 1);
  EXPECT_TRUE(service.DeleteRankingEditor(editor).Succeeded());
  EXPECT_EQ(Countries(), (std::vector<std::string>{"Sweden", "France", "Italy"}));  // largest Revenue first
  EXPECT_TRUE(service.DeleteRankingEditor(nullptr).Failed());
  EXPECT_EQ(TXBlockDialogService::BlockSheetTitle(4), 20528u);
}

TEST_F(BlockEditTest, ConfirmingAMeasureAsksBeforeItsSortAndFilterGo) {
  ASSERT_TRUE(table->GetSortList(0)->AddSort(data.Dictionary(), vars[4], 0).Succeeded());
  table->GetFilterList()->AddEntry(vars[4]);
  TXRankingEditor editor;
  ASSERT_NE(editor.InitFromIndexes(table, ItemOf(vars[1]), -1, -1), nullptr);
  for (int answer : {kTXStay, kTXGoAhead}) {
    TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, answer, 21138);
    EXPECT_EQ(editor.ConfirmMeasure(vars[4]), answer == kTXGoAhead ? 1 : 0);
    const int left = answer == kTXGoAhead ? 0 : 1;
    EXPECT_EQ(table->GetSortList(0)->GetSize(), left);
    EXPECT_EQ(table->GetFilterList()->GetCount(), left);
  }
  EXPECT_EQ(editor.ConfirmMeasure(vars[4]), 1);  // nothing left to lose: no question
}

}  // namespace
