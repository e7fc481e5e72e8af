/*
 * Checks which questions reach the user when no display is there, and what the calling code gets
 * back. Tests queue answers on the shared TXUserAgent, run a box, menu or file dialog, then
 * compare the returned value, the agent's log and the number of scripts still queued. The last
 * tests cover status texts, the busy count with its wait cursor, and the progress window. The
 * agent and the busy count are process-wide, so the fixture resets before and after each test.
 */
#include "widgetkit/user_agent.h"

#include <gtest/gtest.h>

#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

class UserAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    // The sink captures this, so it must not be called once the fixture is gone; TearDown resets
    // the agent while sinkLines still exists.
    TXUserAgent::Get().SetLogSink([this](const TXString& line) { sinkLines.push_back(line); });
  }
  void TearDown() override {
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
  std::vector<TXString> sinkLines;
};

TEST_F(UserAgentTest, MessageBoxScriptedHeadlessAndLogged) {
  TXResourceTexts::Set(21141, "This object cannot be inserted.");
  struct Case {
    const char* name;
    UINT style;
    bool script;
    int scripted;
    int expected;
    TXAnswerSource source;
  };
  const Case cases[] = {
      {"headless ok box", MB_OK | MB_ICONERROR, false, 0, IDOK, TXAnswerSource::Default},
      {"headless second default", MB_YESNO | MB_DEFBUTTON2, false, 0, IDNO, TXAnswerSource::Default},
      {"scripted yes", MB_YESNOCANCEL, true, IDCANCEL, IDCANCEL, TXAnswerSource::Scripted},
      // A scripted answer the box cannot give does not match: default, and
      // the script stays queued for the test to notice.
      {"impossible script", MB_OK, true, IDYES, IDOK, TXAnswerSource::Default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share one agent, so its log is cleared first; otherwise the second row would find two
    // entries where exactly one is expected.
    TXUserAgent::ResetForTests();
    sinkLines.clear();
    TXUserAgent::Get().SetLogSink([this](const TXString& line) { sinkLines.push_back(line); });
    if (c.script) TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, c.scripted, 21141);
    EXPECT_EQ(TXMessageBoxById(21141, 0, c.style), c.expected);
    auto log = TXUserAgent::Get().GetLog();
    // ASSERT, not EXPECT, because log[0] is read next; a failure leaves the whole test, with the
    // later rows not run.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].question.templateId, 21141);
    EXPECT_EQ(log[0].question.text, "This object cannot be inserted.");
    EXPECT_EQ(log[0].answer, c.expected);
    EXPECT_EQ(log[0].source, c.source);
    // Only an unanswered question goes to the log sink.
    EXPECT_EQ(sinkLines.size(), c.source == TXAnswerSource::Default ? 1u : 0u);
    if (!sinkLines.empty()) {
      EXPECT_NE(sinkLines[0].str().find("This object cannot be inserted."), std::string::npos);
    }
    // A script is used up when it gave the answer. "scripted yes" has equal scripted and expected
    // values, so 0 remain; "impossible script" queued IDYES and got IDOK, so 1 remains. Unscripted
    // rows hold 0 against IDOK or IDNO, which is why !c.script is tested too.
    EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), c.expected == c.scripted || !c.script ? 0u : 1u);
  }
}

TEST_F(UserAgentTest, Win32MessageBoxIsRoutedHere) {
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Save changes?", "Report", MB_YESNO), IDNO);
  // The one script went to the first box, so this one falls back to its default.
  EXPECT_EQ(MessageBox(nullptr, "Done", "Report", MB_OK), IDOK);
  auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].question.caption, "Report");
  EXPECT_EQ(log[1].source, TXAnswerSource::Default);
}

TEST_F(UserAgentTest, QuestionBoxAnswersGoOrStay) {
  // Question boxes take scripts of kind MessageBox; this one beats the kTXGoAhead default of the
  // first call and is then gone.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay);
  EXPECT_EQ(TXQuestionBox("Remove the break?", "Breaks", kTXGoAhead, 20794), kTXStay);
  EXPECT_EQ(TXQuestionBox("Remove the break?", "Breaks", kTXStay, 20794), kTXStay);
  EXPECT_EQ(TXQuestionBox("Remove the break?", "Breaks"), kTXGoAhead);
}

TEST_F(UserAgentTest, ScriptsMatchByKindAndIdInQueueOrder) {
  auto& agent = TXUserAgent::Get();
  agent.ScriptAnswer(TXQuestionKind::PopupMenu, 34768, 0);
  agent.ScriptAnswer(TXQuestionKind::MessageBox, IDCANCEL, 500);
  agent.ScriptAnswer(TXQuestionKind::MessageBox, IDOK, 0);
  // The box with id 600 skips the entry for 500 and takes the "any" entry.
  EXPECT_EQ(TXMessageBoxById(600, 0, MB_OKCANCEL), IDOK);
  EXPECT_EQ(TXMessageBoxById(500, 0, MB_OKCANCEL), IDCANCEL);

  TXPopupMenu menu(8600);
  menu.AppendItem(34768, "Format...");
  menu.AppendSeparator();
  menu.AppendItem(35000, "Delete", TXPopupMenu::kDisabled);
  EXPECT_EQ(menu.Track(nullptr, POINT{}), 34768);
  agent.ScriptAnswer(TXQuestionKind::PopupMenu, 35000);  // disabled: cannot be chosen
  EXPECT_EQ(menu.Track(nullptr, POINT{}), 0);
  // The three earlier scripts are used up; the one for the disabled item is what remains.
  EXPECT_EQ(agent.PendingScriptCount(), 1u);
}

TEST_F(UserAgentTest, FileDialogTakesAScriptedPathOrIsCancelled) {
  TXFileDialog save(false, "Save As");
  save.AddEntry("*.rep", "Reports");
  save.SetFileName("Sales.rep");
  // A cancelled dialog is logged too, which makes the scripted run log[1].
  EXPECT_EQ(save.DoModal(), IDCANCEL);  // no display
  TXScriptedAnswer a;
  a.kind = TXQuestionKind::FileDialog;
  a.answer = IDOK;
  a.textAnswer = "/tmp/out/Sales.rep";
  TXUserAgent::Get().Script(a);
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/out/Sales.rep");
  auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].question.className, "save");
  EXPECT_EQ(log[1].question.text, "|Sales.rep|Reports (*.rep)");
}

TEST_F(UserAgentTest, StatusObjectKeepsTheThreeIndicators) {
  TXStatusObject status;
  EXPECT_TRUE(status.SetIndicatorText(TXStatusObject::kNumIndicator, "NUM"));
  EXPECT_FALSE(status.SetIndicatorText(59140, "x"));
  EXPECT_EQ(status.GetIndicatorText(59138), "NUM");
  EXPECT_EQ(status.GetIndicatorText(59137), "");
}

TEST_F(UserAgentTest, BusyStateCountsAndShowsTheWaitCursor) {
  HCURSOR arrow = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  SetCursor(arrow);
  {
    TXBusyGuard outer;
    TXBusyGuard inner;
    EXPECT_EQ(TXBusyState::GetCount(), 2);
    EXPECT_EQ(TXInputState::CursorId(GetCursor()), IDC_WAIT);
  }
  EXPECT_FALSE(TXBusyState::IsBusy());
  EXPECT_EQ(GetCursor(), arrow);
  // An End without a Begin is counted apart and leaves the count at 0, not -1.
  TXBusyState::End();
  EXPECT_EQ(TXBusyState::GetCount(), 0);
  EXPECT_EQ(TXBusyState::GetUnbalancedEnds(), 1);
}

TEST_F(UserAgentTest, ProgressWindowKeepsItsStateAndAnswersStop) {
  TXProgressWindow w;
  EXPECT_TRUE(w.Create(nullptr, "Report 1: planning"));
  w.SetRange(100, 0);
  // The bounds came in reversed, as 100 and 0; 140 is cut to the upper one, 100.
  w.SetPos(140);
  EXPECT_EQ(w.GetLow(), 0);
  EXPECT_EQ(w.GetPos(), 100);
  EXPECT_EQ(w.Poll(), 0);
  w.RequestStop();
  EXPECT_EQ(w.Poll(), 1);
  EXPECT_EQ(TXProgressWindow::LiveCount(), 1);
}

}  // namespace
