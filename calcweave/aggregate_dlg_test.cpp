// The aggregates dialog driven as a user would, over a proxy and a
// recording owner: mixed boxes, clicks, OK, Cancel, a missing owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/aggregate_dlg.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

// Answers from preset arrays and logs each request as one line of text, so a test can compare
// calls, arguments and order in a single vector. The reserved argument of SetAggregate is not
// logged.
class RecordingOwner : public TXAggregateOwner {
 public:
  // Zero is the owner's code for present, so without further setup every aggregate reads as on.
  TXAggregateStates codes{};
  TXAggregateStates available{1, 1, 1, 1, 1, 1};
  std::vector<std::string> calls;
  TXSuccess GetAggregateAvailability(int32_t item, TXAggregateStates& out) override {
    calls.push_back("available " + std::to_string(item));
    out = available;
    return TXSuccess::Success();
  }
  TXSuccess GetAggregateCodes(int32_t item, int32_t level, int32_t flag, TXAggregateStates& out) override {
    calls.push_back("codes " + std::to_string(item) + " " + std::to_string(level) + " " + std::to_string(flag));
    out = codes;
    return TXSuccess::Success();
  }
  TXSuccess SetAggregate(int aggregate, int32_t item, int32_t level, int32_t flag, int32_t on, int32_t) override {
    // Follows the owner's numbering, in which MIN is 3 and MAX is 4.
    static const char* names[] = {"SUM", "COUNT", "AVG", "MIN", "MAX", "PERCENT"};
    calls.push_back(std::string("set ") + names[aggregate] + " " + std::to_string(item) + " " + std::to_string(level) +
                    " " + std::to_string(flag) + " " + std::to_string(on));
    return TXSuccess::Success();
  }
};

class AggregateDlgTest : public ::testing::Test {
 protected:
  // Resets the toolkit before and after each test, so no test depends on what an earlier one set
  // up.
  void SetUp() override { TXWidgetKit::ResetForTests(); }
  void TearDown() override { TXWidgetKit::ResetForTests(); }
};

TEST_F(AggregateDlgTest, OkSetsTheDefiniteBoxesAndLeavesMixedOnesAlone) {
  RecordingOwner owner;
  // The proxy turns these into states 1, 0, 2, 0, 1, 0.
  owner.codes = {0, 1, 5, 1, 0, 1};  // SUM on, AVG mixed, MAX on
  owner.available = {1, 1, 1, 1, 1, 0};
  TXAggregateProxy proxy;
  ASSERT_TRUE(proxy.Init(&owner, 7, 3, "Revenue").Succeeded());
  int label = -1;
  TXString labelText;
  // The script is registered before DoModal, which runs it while the dialog is open. It stores
  // what it sees in captured locals, which are checked afterwards.
  TXUserAgent::Get().ScriptDialog(TXAggregateDlg::kTemplateId, [&](TXDialogDriver& d) {
    labelText = d.Find(TXAggregateDlg::kLabel)->GetText();
    TXControl* avg = d.Find(1002);
    label = avg->IsThreeState() && avg->GetCheck() == 2 ? 1 : 0;
    EXPECT_FALSE(d.Find(1005)->IsEnabled());
    EXPECT_FALSE(d.Click(1005));  // unavailable
    EXPECT_TRUE(d.Click(1001));   // COUNT on
    EXPECT_TRUE(d.Click(1000));   // SUM off
    d.PressOK();
  });
  TXAggregateDlg dialog(&proxy);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(label, 1);
  EXPECT_EQ(labelText, "Aggregates of Revenue:");
  EXPECT_EQ(dialog.GetHelpContext(), TXAggregateDlg::kHelpContext);
  // The two reads come from opening the dialog. PERCENT is set to 0 although its box is disabled:
  // availability only blocks clicks, and OK goes by the state alone.
  const std::vector<std::string> expected = {
      "codes 7 -1 3", "available 7",     "set SUM 7 -1 3 0", "set COUNT 7 -1 3 1",
      "set MIN 7 -1 3 0", "set MAX 7 -1 3 1", "set PERCENT 7 -1 3 0"};  // AVG left mixed
  EXPECT_EQ(owner.calls, expected);
}

TEST_F(AggregateDlgTest, AClickedMixedBoxIsSetAndCancelSetsNothing) {
  // The owner reports AVG as mixed and the rest as off. A click followed by OK must therefore set
  // all six to 0, AVG included, while Cancel must set nothing, clicked or not.
  struct Case {
    bool click, ok;
    std::vector<std::string> sets;
  } cases[] = {
      {true, true, {"set SUM 0 -1 0 0", "set AVG 0 -1 0 0", "set COUNT 0 -1 0 0", "set MIN 0 -1 0 0",
                    "set MAX 0 -1 0 0", "set PERCENT 0 -1 0 0"}},
      {true, false, {}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    RecordingOwner owner;
    owner.codes = {1, 1, 5, 1, 1, 1};
    TXAggregateProxy proxy;
    ASSERT_TRUE(proxy.Init(&owner, 0, 0, "M").Succeeded());
    TXUserAgent::Get().ScriptDialog(TXAggregateDlg::kTemplateId, [&](TXDialogDriver& d) {
      if (c.click) d.Click(1002);  // mixed -> unchecked (three-state boxes cycle 0, 1, 2)
      if (c.ok) d.PressOK();
      else d.PressCancel();
    });
    TXAggregateDlg dialog(&proxy);
    EXPECT_EQ(dialog.DoModal(), c.ok ? 1 : 2);
    std::vector<std::string> sets;
    // The log also holds the reads made on opening, so only lines that begin with "set" are kept.
    for (const std::string& call : owner.calls)
      if (call.rfind("set", 0) == 0) sets.push_back(call);
    EXPECT_EQ(sets, c.sets);
  }
}

TEST_F(AggregateDlgTest, WithoutAnOwnerEveryRequestFailsAndEveryBoxIsOffAndDisabled) {
  // Init is never called, so the owner pointer is still null.
  TXAggregateProxy proxy;
  TXAggregateStates states{};
  EXPECT_FALSE(proxy.GetStates(0, states).Succeeded());
  EXPECT_FALSE(proxy.GetAvailability(states).Succeeded());
  EXPECT_FALSE(proxy.SetSum(1).Succeeded());
  EXPECT_FALSE(proxy.InitFromCell(nullptr).Succeeded());
  bool allOffAndDisabled = false;
  TXUserAgent::Get().ScriptDialog(TXAggregateDlg::kTemplateId, [&](TXDialogDriver& d) {
    // Set to true inside the script, so the test also fails when the script never runs.
    allOffAndDisabled = true;
    for (int id = 1000; id <= 1005; ++id)
      allOffAndDisabled = allOffAndDisabled && d.Find(id)->GetCheck() == 0 && !d.Find(id)->IsEnabled();
    d.PressOK();
  });
  TXAggregateDlg dialog(&proxy);
  // OK still ends the dialog with 1, because the results of the failing setters are ignored.
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_TRUE(allOffAndDisabled);
  // A missing control keeps the dialog from opening.
  TXDialogTemplates::FailBind(TXAggregateDlg::kTemplateId, 1003);
  // Box 1003 now fails to bind, OnInitDialog returns FALSE, and DoModal reports an abort instead
  // of a button id.
  TXAggregateDlg broken(&proxy);
  EXPECT_EQ(broken.DoModal(), TXDialog::kAborted);
}

}  // namespace
