// The ranking dialog over the sample table (Country, Revenue) through its
// ranking editor, worked as a user would through the scripted user agent.
#include "layoutcore/dialogs/ranking_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/interact/ranking_editor.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

using D = TXRankingDlg;

// Each test starts from a table of six countries with an empty sort list, so a smaller set of
// countries or a new list entry can only come from the dialog. Run opens a fresh editor and dialog
// over that table, which makes a second Run read back what the first one left in the block.
class RankingDialogTest : public TXEditFixture {
 protected:
  RankingDialogTest() : TXEditFixture(986000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    table = AddTable({1, 4});
    ASSERT_NE(table, nullptr);
    // Emptied so that Rankings() and the list's size count only what a test adds.
    table->GetSortList(0)->RemoveAll();
    ASSERT_EQ(Countries().size(), 6u);
  }
  // The countries the computed table shows.
  std::set<std::string> Countries() {
    std::set<std::string> out;
    // Only rows of two filled cells count, and the heading row is skipped. The set drops the
    // order, so the tests check which countries remain and not how they are sorted.
    for (const auto& row : Rows())
      if (row.size() == 2 && row[0] != "Country" && !row[0].empty() && !row[1].empty()) out.insert(row[0]);
    return out;
  }
  // Runs the dialog over a ranking on Country; the driver works it (then
  // Cancel when it left it open). Answers the run's result.
  int Run(int noApply, const std::function<void(TXDialogDriver&)>& drive) {
    (void)report.UpdateLayout(nullptr);
    TXRankingEditor editor;
    EXPECT_NE(editor.InitFromIndexes(table, table->FindItemOfVariable(vars[1]), -1, -1), nullptr);
    TXRankingDlg dialog(&editor, noApply);
    // The script has to be in place before DoModal, which does not return until the dialog has
    // ended.
    TXUserAgent::Get().ScriptDialog(D::kTemplateId, [&](TXDialogDriver& d) {
      drive(d);
      // Without this a callback that stops early, for example at a failed ASSERT, would leave the
      // dialog open; Run then answers 2.
      if (!d.IsEnded()) d.PressCancel();
    });
    return dialog.DoModal();
  }
  // Looks the row up by its text, so the tests do not depend on the order of the candidates.
  static bool PickRevenue(TXDialogDriver& d) { return d.Select(D::kMeasures, d.Find(D::kMeasures)->FindStringExact(-1, "Revenue")); }
  int Rankings() {
    int n = 0;
    for (int i = 0; i < table->GetSortList(0)->GetSize(); ++i) n += table->GetSortList(0)->GetAt(i)->IsRanking();
    return n;
  }

  TXWOBTableBlockFmt* table = nullptr;
};

TEST_F(RankingDialogTest, TopThreeByRevenueKeepsTheThreeCountriesOfLargestRevenue) {
  EXPECT_EQ(Run(0, [](TXDialogDriver& d) {
              EXPECT_EQ(d.GetDialog().GetCaption(), "Ranking  Country");
              ASSERT_TRUE(d.SetCheck(D::kTop, 1));
              ASSERT_TRUE(PickRevenue(d));
              d.PressOK();
            }),
            1);
  // No count was typed: the three comes from EnableSpin, which replaces the 0 when the box is
  // ticked.
  EXPECT_EQ(Countries(), (std::set<std::string>{"Sweden", "France", "Italy"}));
  // Opened again it shows the ranking; clearing its end removes it, even
  // with another measure chosen.
  EXPECT_EQ(Run(0, [](TXDialogDriver& d) {
              EXPECT_EQ(d.Find(D::kTop)->GetCheck(), 1);
              EXPECT_EQ(d.Find(D::kTopCount)->GetValue(), 3);
              EXPECT_EQ(d.Find(D::kMeasures)->GetItemText(d.Find(D::kMeasures)->GetCurSel()), "Revenue");
              ASSERT_TRUE(d.SetCheck(D::kTop, 0));
              // With both ends cleared OK stays enabled, and the new measure must not bring a
              // ranking back.
              ASSERT_TRUE(d.Select(D::kMeasures, d.Find(D::kMeasures)->FindStringExact(-1, "Units")));
              d.PressOK();
            }),
            1);
  EXPECT_EQ(Rankings(), 0);
  EXPECT_EQ(Countries().size(), 6u);
}

// Each step, then: top count, whether its spin is enabled, whether the
// percent labels show, whether OK is enabled.
TEST_F(RankingDialogTest, CountsAreCorrectedAsTheUserChangesThem) {
  struct Step {
    const char* what;
    std::function<bool(TXDialogDriver&)> act;
    double top;
    bool spin, percent, ok;
  };
  // The steps share one open dialog, so each starts from the state the previous one left and their
  // order matters. Turning percentages on cuts 150 to 100. The typed 0 is not corrected, because
  // only ticking the box puts in 3, so OK stays disabled until the top box is cleared.
  const std::vector<Step> steps = {
      {"opened", [](TXDialogDriver&) { return true; }, 0, false, false, true},
      {"top ticked with 0", [](TXDialogDriver& d) { return d.SetCheck(D::kTop, 1); }, 3, true, false, true},
      {"150 typed", [](TXDialogDriver& d) { return d.SetText(D::kTopCount, "150"); }, 150, true, false, true},
      {"percentages", [](TXDialogDriver& d) { return d.SetCheck(D::kPercentage, 1); }, 100, true, true, true},
      {"250 typed as a percentage", [](TXDialogDriver& d) { return d.SetText(D::kTopCount, "250"); }, 100, true, true, true},
      {"0 typed", [](TXDialogDriver& d) { return d.SetValue(D::kTopCount, 0); }, 0, true, true, false},
      {"counts again", [](TXDialogDriver& d) { return d.SetCheck(D::kPercentage, 0); }, 0, true, false, false},
      {"top cleared", [](TXDialogDriver& d) { return d.SetCheck(D::kTop, 0); }, 0, false, false, true},
  };
  (void)Run(0, [&](TXDialogDriver& d) {
    for (const Step& s : steps) {
      // A failed ASSERT leaves only this lambda; Run still cancels the dialog.
      ASSERT_TRUE(s.act(d)) << s.what;
      EXPECT_EQ(d.Find(D::kTopCount)->GetValue(), s.top) << s.what;
      EXPECT_EQ(d.Find(D::kTopCount)->IsEnabled(), s.spin) << s.what;
      EXPECT_EQ(d.Find(D::kTopPercent)->IsVisible(), s.percent) << s.what;
      EXPECT_EQ(d.Find(1)->IsEnabled(), s.ok) << s.what;
    }
  });
  EXPECT_EQ(Rankings(), 0);  // cancelled
}

TEST_F(RankingDialogTest, ApplyRanksAtOnceAndStaysWhileTheHandlersRunNeverOffersIt) {
  EXPECT_EQ(Run(0, [&](TXDialogDriver& d) {
              EXPECT_FALSE(d.Find(D::kApply)->IsEnabled());
              ASSERT_TRUE(d.SetCheck(D::kBottom, 1));
              ASSERT_TRUE(PickRevenue(d));
              // Apply was disabled on opening and is enabled by the two changes above, so this
              // press is accepted.
              ASSERT_TRUE(d.PressApply());
              EXPECT_FALSE(d.IsEnded());
              EXPECT_FALSE(d.Find(D::kApply)->IsEnabled());
              // Read while the dialog is still open, which shows that Apply itself reached the
              // table, without OK.
              EXPECT_EQ(Countries(), (std::set<std::string>{"Portugal", "Spain", "Norway"}));
            }),
            2);
  EXPECT_EQ(Rankings(), 1);  // Cancel keeps what Apply did
  (void)Run(1, [](TXDialogDriver& d) {
    // This change would enable Apply in an ordinary run; with noApply set, EnableApply does
    // nothing and the press is refused.
    ASSERT_TRUE(d.SetCheck(D::kTop, 1));
    EXPECT_FALSE(d.Find(D::kApply)->IsEnabled());
    EXPECT_FALSE(d.PressApply());
  });
}

TEST_F(RankingDialogTest, ADeclinedConflictKeepsTheDialogOpenWithTheUsersSettings) {
  // A plain sort on the table's other column gives the chosen measure something to conflict with.
  ASSERT_TRUE(table->GetSortList(0)->AddSort(data.Dictionary(), vars[4], 1).Succeeded());
  // The two answers serve the two presses of OK in turn: the first declines, the second agrees.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 21138);
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 21138);
  EXPECT_EQ(Run(0, [](TXDialogDriver& d) {
              ASSERT_TRUE(d.SetCheck(D::kTop, 1));
              ASSERT_TRUE(PickRevenue(d));
              d.PressOK();
              // The declined question makes ApplySettings return false, so OnNotify returns before
              // it reaches EndDialog.
              EXPECT_FALSE(d.IsEnded());
              EXPECT_EQ(d.Find(D::kTop)->GetCheck(), 1);
              d.PressOK();  // agreed the second time: the plain sort goes
            }),
            1);
  // One entry left, and a ranking, means that the plain sort was removed rather than kept beside
  // it.
  ASSERT_EQ(table->GetSortList(0)->GetSize(), 1);
  EXPECT_TRUE(table->GetSortList(0)->GetAt(0)->IsRanking());
  // Without an editor the dialog does not open.
  TXRankingDlg none(nullptr, 0);
  // OnInitDialog returns FALSE for the null editor, which DoModal reports as kAborted.
  EXPECT_EQ(none.DoModal(), TXDialog::kAborted);
}

}  // namespace
