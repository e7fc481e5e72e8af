/*
 * Runs dialogs without a user and checks how they end. A test queues a script or a ready answer
 * with the user agent, then calls DoModal, which plays it and returns once the dialog has ended;
 * so the queueing has to come first. Results are then read from the return value, from what the
 * dialog wrote back, or from the agent's log. The print dialogs are driven the same way, through
 * their own template ids.
 */
#include "widgetkit/dialog.h"

#include <gtest/gtest.h>

#include <array>

#include "widgetkit/print_manager.h"
#include "widgetkit/print_setup_dialog.h"
#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

constexpr int kTemplate = 20540;

void RegisterAggregateTemplate() {
  TXDialogTemplate t{kTemplate, "Aggregates", {}};
  t.controls = {{1, TXControlKind::Button, "OK"},      {2, TXControlKind::Button, "Cancel"},
                {57670, TXControlKind::Button, "Help"}, {1050, TXControlKind::Static, ""},
                {1051, TXControlKind::Group, ""}};
  for (int id = 1000; id <= 1005; ++id) t.controls.push_back({id, TXControlKind::Check, ""});
  TXDialogTemplates::Register(t);
}

// A dialog in the manner of the aggregate dialog: six boxes whose states are
// read at start and written back on OK only where they are not mixed.
class ChoiceDialog : public TXDialog {
 public:
  explicit ChoiceDialog(std::array<int, 6> states, HWND owner = nullptr)
      : TXDialog(owner, kTemplate), m_states(states) {}

  // Binds all six boxes before touching one, so a failed bind gives up with FALSE while no state
  // has been set. Box i has control id 1000 + i throughout the class.
  BOOL OnInitDialog() override {
    for (int i = 0; i < 6; ++i)
      if (!BindControl(1000 + i, &m_boxes[i])) return FALSE;
    for (int i = 0; i < 6; ++i) {
      // Only a box that starts mixed gets the third state; the others toggle between 0 and 1.
      m_boxes[i]->SetThreeState(m_states[i] == 2);
      m_boxes[i]->SetCheck(m_states[i]);
    }
    EnableControl(1005, false);
    SetHelpContext(5730);
    return TRUE;
  }
  // The low word of `command` is the control id and the high word the notification code. Ids the
  // dialog does not know answer FALSE.
  BOOL OnCommand(WPARAM command) override {
    int id = LOWORD(command);
    int code = HIWORD(command);
    if (id == 1 || id == 2) {
      // Other codes from OK and Cancel, such as 201 for the focus, count as handled but must not
      // end the dialog.
      if (code != 300) return TRUE;
      if (id == 1)
        for (int i = 0; i < 6; ++i)
          if (m_states[i] != 2) written.push_back({i, m_states[i] == 1});
      EndDialog(id);
      return TRUE;
    }
    if (id >= 1000 && id <= 1005) {
      // Stores 0 or 1, never 2, so a mixed box becomes definite with its first click and is
      // written on OK.
      m_states[id - 1000] = m_boxes[id - 1000]->GetCheck() == 1 ? 1 : 0;
      return TRUE;
    }
    return FALSE;
  }

  // Box index (0 to 5) and whether it was checked, in index order; stays empty unless OK is
  // pressed.
  std::vector<std::pair<int, bool>> written;

 private:
  std::array<int, 6> m_states;
  // Filled again by each run's OnInitDialog; the controls exist only while the dialog runs.
  std::array<TXControl*, 6> m_boxes{};
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    RegisterAggregateTemplate();
  }
  void TearDown() override {
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
};

// Clicks turn the states {1, 0, 2, 2, 0, 0} into {1, 1, 2, 0, 0, 0}. Index 2 is skipped on OK,
// which leaves five pairs.
TEST_F(DialogTest, ScriptedRunEndedWithOk) {
  ChoiceDialog dlg({1, 0, 2, 2, 0, 0});
  TXUserAgent::Get().ScriptDialog(kTemplate, [](TXDialogDriver& d) {
    EXPECT_EQ(d.GetDialog().GetHelpContext(), 5730);
    EXPECT_TRUE(d.Click(1001));   // off -> on
    EXPECT_TRUE(d.Click(1003));   // mixed -> off: definite once clicked
    EXPECT_FALSE(d.Click(1005));  // disabled: a user cannot click it
    EXPECT_FALSE(d.Click(4242));  // no such control
    EXPECT_TRUE(d.PressOK());
    EXPECT_FALSE(d.PressOK());  // ended
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  // Box 1002 stayed mixed and is not written.
  EXPECT_EQ(dlg.written, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {3, false}, {4, false}, {5, false}}));
  EXPECT_EQ(dlg.GetControl(1000), nullptr);  // controls live only during the run
  auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, TXQuestionKind::Dialog);
  EXPECT_EQ(log[0].question.className, "(anonymous namespace)::ChoiceDialog");
  EXPECT_EQ(log[0].answer, 1);
}

// The scripted case changes a box first, to show that Cancel drops the change. Without a script
// the run answers 2 by itself, and the log tells the two apart by their source.
TEST_F(DialogTest, CancelWritesNothingAndHeadlessRunsCancel) {
  struct Case {
    const char* name;
    bool script;
    TXAnswerSource source;
  };
  for (const Case& c : {Case{"scripted cancel", true, TXAnswerSource::Scripted},
                        Case{"no display", false, TXAnswerSource::Default}}) {
    SCOPED_TRACE(c.name);
    TXUserAgent::Get().ClearLog();
    ChoiceDialog dlg({0, 0, 0, 0, 0, 0});
    if (c.script)
      TXUserAgent::Get().ScriptDialog(kTemplate, [](TXDialogDriver& d) {
        d.Click(1000);
        d.PressCancel();
      });
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_TRUE(dlg.written.empty());
    auto log = TXUserAgent::Get().GetLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, c.source);
    EXPECT_EQ(log[0].answer, 2);
  }
}

// A plain answer needs no driver: 1 acts as OK, and since no box is mixed all six are written.
TEST_F(DialogTest, AScriptedButtonAnswerPressesThatButton) {
  ChoiceDialog dlg({1, 1, 1, 1, 1, 1});
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::Dialog, 1, kTemplate);
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(dlg.written.size(), 6u);
}

// Control 1004 is the fifth box, so four binds succeed before OnInitDialog returns FALSE. The
// reset clears only the failure and keeps the template, so the second run starts normally and,
// unscripted, ends with 2.
TEST_F(DialogTest, FailedBindOrMissingTemplateAbortsTheRun) {
  TXDialogTemplates::FailBind(kTemplate, 1004);
  ChoiceDialog dlg({0, 0, 0, 0, 0, 0});
  EXPECT_EQ(dlg.DoModal(), TXDialog::kAborted);
  TXDialogTemplates::ResetForTests();
  EXPECT_EQ(dlg.DoModal(), 2);  // the same object runs again

  TXDialog missing(nullptr, 99999);
  EXPECT_EQ(missing.DoModal(), TXDialog::kAborted);
}

TEST_F(DialogTest, OwnerIsDisabledDuringTheRunAndNestedBoxesAreAnswered) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Frame";
  RegisterClass(&wc);
  HWND frame = CreateWindowEx(0, "Frame", "", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  ChoiceDialog dlg({0, 0, 0, 0, 0, 0}, frame);
  int boxAnswer = 0;
  TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
    EXPECT_FALSE(IsWindowEnabled(frame));
    EXPECT_TRUE(IsWindow(d.GetDialog().GetSafeHwnd()));
    boxAnswer = TXMessageBox("Nested", "", MB_YESNO);  // answered by the next script entry
    d.PressOK();
  });
  // Queued after the dialog's script, because entries are used in order: the dialog takes the
  // first and the box opened inside it takes this one.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, IDNO);
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(boxAnswer, IDNO);
  EXPECT_TRUE(IsWindowEnabled(frame));
  // Only the frame is left; the dialog's window went with its run.
  EXPECT_EQ(TXWindowCount(), 1);
}

// The margins show in whole millimetres; only a margin the user changed
// takes the twips of what was typed, the others keep theirs exactly.
TEST_F(DialogTest, PrintSetupMarginsKeepTheirTwipsUnlessChanged) {
  // A twip is 1/1440 inch: 1000 twips are 17.64 mm, shown as 18, and stay 1000 if untouched.
  // Typing 25 stores 25 * 1440 / 25.4 = 1417.3, so 1417.
  const struct {
    int32_t margin;
    int typed;  // millimetres; -1 left as shown
    int shown;
    int32_t stored;
  } cases[] = {{1000, -1, 18, 1000}, {1134, -1, 20, 1134}, {1000, 25, 18, 1417}, {0, 10, 0, 567}, {1440, 0, 25, 0}};
  for (const auto& c : cases) {
    TXPrintSetupValues values;
    values.margins[2] = c.margin;
    double shown = -1;
    TXUserAgent::Get().ScriptDialog(TXPrintSetupDialog::kTemplateId, [&](TXDialogDriver& d) {
      // Read inside the script, while the control exists.
      shown = d.Find(TXPrintSetupDialog::kFirstMargin + 2)->GetValue();
      if (c.typed >= 0) d.SetValue(TXPrintSetupDialog::kFirstMargin + 2, c.typed);
      d.PressOK();
    });
    EXPECT_EQ(TXRunPrintSetup(values), 1);
    EXPECT_EQ(shown, c.shown) << c.margin;
    EXPECT_EQ(values.margins[2], c.stored) << c.margin << " " << c.typed;
    EXPECT_EQ(values.margins[0], 1134) << "the untouched margins";
  }
}

// Only a press of OK takes the print dialogs' choice: the focus coming to
// OK (a shown dialog focuses its default button) leaves them open.
TEST_F(DialogTest, ThePrintDialogsEndOnlyWhenOkIsPressed) {
  // Focusing OK sends it code 201, not 300, so the first case must still be open for Cancel to
  // give 2. Each case drives both print dialogs.
  const struct {
    const char* what;
    std::function<void(TXDialogDriver&)> drive;
    int result;
  } cases[] = {
      {"the focus on OK, then Cancel", [](TXDialogDriver& d) { d.Focus(1); d.PressCancel(); }, 2},
      {"OK pressed", [](TXDialogDriver& d) { d.PressOK(); }, 1},
  };
  for (const auto& c : cases) {
    TXPrintJobChoice choice;
    choice.folder = "/tmp/printed";
    TXUserAgent::Get().ScriptDialog(TXPrintDialog::kTemplateId, c.drive);
    TXPrintDialog print(choice);
    EXPECT_EQ(print.DoModal(), c.result) << c.what;
    TXPrintSetupValues values;
    TXUserAgent::Get().ScriptDialog(TXPrintSetupDialog::kTemplateId, c.drive);
    EXPECT_EQ(TXRunPrintSetup(values), c.result) << c.what;
  }
}

}  // namespace
