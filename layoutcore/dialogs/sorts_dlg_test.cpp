// The sorts dialog and its picker over sample tables, worked as a user
// would through the scripted user agent: what its buttons allow, what the
// picker offers, and that only OK and Apply reach the block.
#include "layoutcore/dialogs/sorts_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

using P = TXSortsPage;

class SortsDialogTest : public TXEditFixture {
 protected:
  SortsDialogTest() : TXEditFixture(985000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }

  // The sorts of the block's axis list, as "<name> <direction>", rankings as "ranking".
  std::vector<std::string> Sorts(TXBlockFmt* block, int axis) {
    std::vector<std::string> out;
    const TXSortDescrList* list = block->GetSortList(axis);
    for (int i = 0; list && i < list->GetSize(); ++i) {
      const TXSortDescr* d = list->GetAt(i);
      out.push_back(d->IsRanking() ? "ranking"
                                   : data.dictionary.GetEntry(d->GetVariable())->m_name.str() + " " +
                                         std::to_string(d->m_nDirection));
    }
    return out;
  }
  static std::vector<std::string> Texts(TXControl* list) {
    std::vector<std::string> out;
    for (int i = 0; list && i < list->GetCount(); ++i) out.push_back(list->GetItemText(i).str());
    return out;
  }
  // Which of add, ascending, descending, remove, up, down are enabled.
  static std::string Buttons(TXDialogDriver& d) {
    std::string out;
    for (int id : {P::kAdd, P::kAscending, P::kDescending, P::kRemove, P::kMoveUp, P::kMoveDown})
      out += d.Find(id) && d.Find(id)->IsEnabled() ? '1' : '0';
    return out;
  }
  // Runs the dialog over the block, computed, with `variable` current; the
  // driver works it. Answers the run's result.
  int Run(TXBlockFmt* block, uint32_t variable, const std::function<void(TXDialogDriver&)>& drive) {
    (void)report.UpdateLayout(nullptr);  // the candidates come from the computed structure
    TXSortsDlgData sorts;
    EXPECT_TRUE(sorts.Init(block, variable, variable ? block->FindItemOfVariable(variable) : -1).Succeeded());
    TXSortsDlg dialog;
    EXPECT_TRUE(dialog.SetData(&sorts).Succeeded());
    TXUserAgent::Get().ScriptDialogClass("TXSortsDlg", [&](TXDialogDriver& d) {
      drive(d);
      if (!d.IsEnded()) d.PressCancel();
    });
    return dialog.DoModal();
  }
  // The rows selected as a user would: a click on the first, Control-clicks
  // on the others.
  static bool SelectRows(TXDialogDriver& d, const std::vector<int>& rows) {
    bool done = d.Select(P::kList, rows.front());
    for (size_t i = 1; i < rows.size(); ++i) done = d.ToggleSelect(P::kList, rows[i]) && done;
    return done;
  }
  P* Page(TXDialogDriver& d) { return dynamic_cast<P*>(dynamic_cast<TXPropertySheet&>(d.GetDialog()).GetActivePage()); }
};

TEST_F(SortsDialogTest, ButtonsFollowTheSelectedRowsAndRemovingThreeRaisesCandidatesByOne) {
  TXWOBTableBlockFmt* table = AddTable({0, 1, 2, 4});  // Region, Country, Product, Revenue
  ASSERT_NE(table, nullptr);
  TXSortDescrList* sorts = table->GetSortList(0);
  sorts->RemoveAll();
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[0], 0).Succeeded());
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[1], 1).Succeeded());
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[2], 0).Succeeded());
  const std::vector<std::string> before = Sorts(table, 0);
  const int result = Run(table, vars[1], [&](TXDialogDriver& d) {
    TXControl* list = d.Find(P::kList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Region", "Country", "Product"}));
    EXPECT_EQ(Page(d)->GetCandidatesLeft(), 1);  // Revenue
    struct Case {
      std::vector<int> rows;
      const char* buttons;  // add, ascending, descending, remove, up, down
    };
    // The current variable's row (descending) is selected on opening.
    EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{1});
    EXPECT_EQ(Buttons(d), "110111");
    for (const Case& c : {Case{{0}, "101101"}, Case{{2}, "101110"}, Case{{0, 1, 2}, "111100"}}) {
      ASSERT_TRUE(SelectRows(d, c.rows));
      EXPECT_EQ(Buttons(d), c.buttons) << c.rows.size() << " rows from " << c.rows[0];
    }
    ASSERT_TRUE(d.Click(P::kRemove));
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(Page(d)->GetCandidatesLeft(), 2);
    EXPECT_EQ(Buttons(d), "100000");
    EXPECT_TRUE(d.Find(TXPropertySheet::kApplyId)->IsEnabled());
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Sorts(table, 0), before);  // Cancel: the working copy never reached the block
}

TEST_F(SortsDialogTest, ASectionVariableAmongTheSelectedRowsKeepsRemoveDisabled) {
  // A free-form block in a section that breaks on Country.
  TXWOBTableBlockFmt* block = AddTable({1, 2, 4});
  ASSERT_NE(block, nullptr);
  block->SetBlockKind(TXBlockFmt::kFreeForm);
  TXSectionFmt* holder = block->GetAxisSection(1);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->GetGenerators().Add(vars[1]).Succeeded());
  TXSortDescrList* sorts = block->GetSortList(0);
  sorts->RemoveAll();
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[1], 0).Succeeded());
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[2], 0).Succeeded());
  (void)Run(block, 0, [&](TXDialogDriver& d) {
    ASSERT_TRUE(SelectRows(d, {0, 1}));
    EXPECT_FALSE(d.Find(P::kRemove)->IsEnabled());
    ASSERT_TRUE(SelectRows(d, {0}));
    EXPECT_TRUE(d.Find(P::kRemove)->IsEnabled());
    ASSERT_TRUE(SelectRows(d, {1}));
    EXPECT_TRUE(d.Find(P::kRemove)->IsEnabled());
  });
}

TEST_F(SortsDialogTest, MovingPastAHiddenRankingSwapsWithTheRankingOnlyAndOkAppliesIt) {
  TXWOBTableBlockFmt* table = AddTable({1, 2, 4});  // Country, Product, Revenue
  ASSERT_NE(table, nullptr);
  TXSortDescrList* sorts = table->GetSortList(0);
  sorts->RemoveAll();
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[1], 0).Succeeded());
  auto* ranking = new TXRankingDescr;
  (void)ranking->Init(data.Dictionary());
  ranking->SetVariable(vars[4]);
  ranking->m_nRankedVariable = vars[2];
  ranking->m_nTopValue = 2;
  sorts->Add(ranking);
  ASSERT_TRUE(sorts->AddSort(data.Dictionary(), vars[2], 0).Succeeded());
  const int result = Run(table, vars[2], [&](TXDialogDriver& d) {
    TXControl* list = d.Find(P::kList);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Country", "Product"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    // Down counts the rows against the working copy, ranking included.
    EXPECT_EQ(Buttons(d).substr(4), "11");
    ASSERT_TRUE(d.Click(P::kMoveUp));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Country", "Product"}));
    EXPECT_EQ(list->GetCurSel(), 1);  // still on the moved sort
    ASSERT_TRUE(d.DoubleClick(P::kList, 0));  // Country turned round
    EXPECT_EQ(list->GetItemImage(0), 11);
    d.PressOK();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Sorts(table, 0), (std::vector<std::string>{"Country 1", "Product 0", "ranking"}));
}

TEST_F(SortsDialogTest, ThePickerOffersWhatIsNotSortedAndAddsTheChosenAscending) {
  TXWOBTableBlockFmt* table = AddTable({1, 2, 4});  // Country, Product, Revenue
  ASSERT_NE(table, nullptr);
  table->GetSortList(0)->RemoveAll();
  ASSERT_TRUE(table->GetSortList(0)->AddSort(data.Dictionary(), vars[1], 0).Succeeded());
  std::vector<std::string> offered;
  int left = -1;
  TXUserAgent::Get().ScriptDialog(TXSortVariablePicker::kTemplateId, [&](TXDialogDriver& d) {
    TXControl* list = d.Find(TXSortVariablePicker::kList);
    offered = Texts(list);
    EXPECT_EQ(list->GetSelectedItems(), std::vector<int>{0});
    const int revenue = list->FindString(-1, "Revenue");
    ASSERT_GE(revenue, 0);
    EXPECT_EQ(list->GetImageList(), 3999);
    EXPECT_EQ(list->GetItemImage(revenue), 6);  // a measure
    EXPECT_EQ(list->GetItemImage(1 - revenue), 4);  // a dimension
    d.DoubleClick(TXSortVariablePicker::kList, revenue);  // chooses, as OK does
  });
  // A cancelled picker adds nothing and leaves Apply as it was.
  TXUserAgent::Get().ScriptDialog(TXSortVariablePicker::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
  const int result = Run(table, 0, [&](TXDialogDriver& d) {
    ASSERT_TRUE(d.Click(P::kAdd));
    left = Page(d)->GetCandidatesLeft();
    ASSERT_TRUE(d.Click(P::kAdd));
    EXPECT_EQ(Page(d)->GetCandidatesLeft(), left);
    EXPECT_EQ(d.Find(P::kList)->GetCount(), 2);
    EXPECT_EQ(d.Find(P::kList)->GetItemImage(1), 14);  // a measure, ascending
    d.PressApply();
    EXPECT_FALSE(d.Find(TXPropertySheet::kApplyId)->IsEnabled());
    EXPECT_EQ(d.Find(P::kList)->GetCount(), 2);
  });
  EXPECT_EQ(offered.size(), 2u);  // Product and Revenue; Country is sorted
  EXPECT_EQ(left, 1);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Sorts(table, 0), (std::vector<std::string>{"Country 0", "Revenue 0"}));  // the Apply stays
}

TEST_F(SortsDialogTest, ACrosstabOpensOnTheColumnPageWithTheCurrentSortSelected) {
  TXArrayULong rows, columns, body;
  rows.Add(vars[1]);
  columns.Add(vars[3]);
  body.Add(vars[4]);
  TXWOBMatrixBlockFmt* crosstab = report.BuildCrosstabBlock(rows, columns, body, POINT{150, 150}, nullptr, nullptr, nullptr);
  ASSERT_NE(crosstab, nullptr);
  (void)report.UpdateLayout(nullptr);
  ASSERT_NE(crosstab->GetSortList(1), nullptr);
  ASSERT_TRUE(crosstab->GetSortList(1)->AddSort(data.Dictionary(), vars[3], 1).Succeeded());
  (void)Run(crosstab, vars[3], [&](TXDialogDriver& d) {
    auto& sheet = dynamic_cast<TXPropertySheet&>(d.GetDialog());
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    TXControl* list = d.Find(P::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetItemText(list->GetCurSel()), "Quarter");
  });
  // A table has one page.
  TXWOBTableBlockFmt* table = AddTable({1, 4});
  (void)Run(table, 0, [](TXDialogDriver& d) { EXPECT_EQ(dynamic_cast<TXPropertySheet&>(d.GetDialog()).GetPageCount(), 1); });
}

}  // namespace
