/*
 * Tests the scripted answers from their text to the dialogs they drive. Each test queues lines
 * through TXQueueAnswers or a file, checks the count of pending scripts or the failure message,
 * and the tests that run dialogs then compare what the controls and pages ended up with. The
 * dialog classes here exist to copy that state out when a run ends. Answers that a live dialog
 * could not take reach the fixture's `reported` list through the user agent's log sink, which is
 * how a test tells a skipped action from one that was done.
 */
#include "widgetkit/answer_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "widgetkit/color_chooser.h"
#include "widgetkit/dialog.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

// The first id also appears as text in a script below ("990200 OK"), so changing it here means
// changing those lines too.
constexpr int kTemplate = 990200;
constexpr int kPageTemplate = 990201;

// A dialog with a field, a box, a combo and a button; it records what the
// controls hold when it ends.
class FormDialog : public TXDialog {
 public:
  FormDialog() : TXDialog(nullptr, kTemplate) {}
  BOOL OnInitDialog() override {
    // The order gives the indexes the tests expect: Arial 0, Times New Roman 1, 14 2. With only
    // three items, "14" can be found by its name but not as an index.
    GetControl(1003)->AddString("Arial");
    GetControl(1003)->AddString("Times New Roman");
    GetControl(1003)->AddString("14");
    return TRUE;
  }
  // Counts a command only when its low word is the button 1004 and its high word is 300, so
  // commands of the other controls leave the count alone.
  BOOL OnCommand(WPARAM command) override {
    if (LOWORD(command) == 1004 && HIWORD(command) == 300) ++clicks;
    return FALSE;
  }
  // Copies the controls' state into plain members, because the test looks at them after DoModal
  // has returned.
  void OnDestroy() override {
    text = GetControl(1001)->GetText().str();
    check = GetControl(1002)->GetCheck();
    pick = GetControl(1003)->GetCurSel();
  }
  std::string text;
  // A box holds 0, 1 or 2, so a `check` still at -1 shows that OnDestroy never ran.
  int check = -1, pick = -1, clicks = 0;
};

// Both pages of the sheet test share one template and so the same control id 2001; a script's tab
// line decides which page a following check goes to.
class Page : public TXPropertyPage {
 public:
  explicit Page(const char* title) : TXPropertyPage(kPageTemplate, title) {}
  // Keeps the ids in the order they arrive, so that a test can tell Apply from the OK after it.
  void OnApply(UINT id) override { applied.push_back(static_cast<int>(id)); }
  BOOL OnCommand(WPARAM) override {
    SetModified(true);  // any change enables Apply
    return TRUE;
  }
  std::vector<int> applied;
};

// Every test starts from a reset kit. The reset comes before the registrations and the log sink,
// so that it cannot undo them.
class AnswerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXDialogTemplates::Register({kTemplate, "Form", {{1001, TXControlKind::Edit}, {1002, TXControlKind::Check},
                                                      {1003, TXControlKind::Combo}, {1004, TXControlKind::Button}}});
    TXDialogTemplates::Register({kPageTemplate, "Page", {{2001, TXControlKind::Check}}});
    TXUserAgent::Get().SetLogSink([this](const TXString& line) { reported.push_back(line.str()); });
  }
  void TearDown() override { TXWidgetKit::ResetForTests(); }
  std::vector<std::string> reported;
};

TEST_F(AnswerFileTest, MalformedLinesQueueNothingAndNameTheLine) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"FormDialog OK\nFormDialog\n", "line 2: no action after \"FormDialog\""},
      {"# comment\n\nFormDialog frob\n", "line 3: unknown action \"frob\""},
      {"FormDialog click abc\n", "line 1: click needs a control id"},
      {"FormDialog check 1002 5\n", "line 1: check needs a state 0, 1 or 2"},
      {"FormDialog pick 1003\n", "line 1: pick needs an item"},
      {"FormDialog tab\n", "line 1: tab needs an index or a title"},
      {"ColorChooser pick red\n", "line 1: \"pick\" is no answer to a colour chooser (pick #rrggbb or Cancel)"},
      {"MessageBox click\n", "line 1: \"click\" is no answer to a message box (OK, Cancel or click <button>)"},
      {"Menu pick Bold\n", "line 1: \"pick\" is no answer to a menu (pick <item id> or Cancel)"},
      {"Menu OK\n", "line 1: \"ok\" is no answer to a menu (pick <item id> or Cancel)"},
  };
  for (const Case& c : cases) {
    TXString why;
    EXPECT_TRUE(TXQueueAnswers(c.text, why).Failed()) << c.text;
    // An unknown action is quoted as written, but "Menu OK" is reported as "ok", in lower case.
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 0u) << c.text;
  }
}

TEST_F(AnswerFileTest, DialogsAreWorkedRunByRun) {
  TXString why;
  ASSERT_TRUE(TXQueueAnswers("FormDialog type 1001 Times New Roman  \n"
                             "FormDialog check 1002 1\n"
                             "FormDialog pick 1003 Times New Roman\n"
                             "FormDialog click 1004\n"
                             "FormDialog click 1999\n"  // no such control: reported, the run goes on
                             "FormDialog OK\n"
                             "FormDialog pick 1003 14\n"  // an item named like a number is taken by name
                             "FormDialog Cancel\n"
                             "990200 pick 1003 1\n"  // by template id; then by index
                             "990200 OK\n",
                             why)
                  .Succeeded())
      << why.str();
  EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 3u);
  struct Run {
    int result;
    // The trailing blanks of the type line are part of the typed text. The later runs expect an
    // empty field and a clear box because each one uses a new dialog.
    std::string text;
    int check, pick, clicks;
  } expected[] = {{1, "Times New Roman  ", 1, 1, 1}, {2, "", 0, 2, 0}, {1, "", 0, 1, 0}};
  // Each DoModal uses up one queued run, so the expected rows must stand in the script's order.
  for (const Run& e : expected) {
    FormDialog d;
    EXPECT_EQ(d.DoModal(), e.result);
    EXPECT_EQ(d.text, e.text);
    EXPECT_EQ(d.check, e.check);
    EXPECT_EQ(d.pick, e.pick);
    EXPECT_EQ(d.clicks, e.clicks);
  }
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "answer file line 5: click could not be done in the dialog");
}

// The sheet is addressed by its class name, and its tabs once by title and once by index, counted
// from 0.
TEST_F(AnswerFileTest, SheetsColoursAndBoxes) {
  TXString why;
  ASSERT_TRUE(TXQueueAnswers("TXPropertySheet tab Second\n"
                             "TXPropertySheet check 2001 1\n"
                             "TXPropertySheet Apply\n"
                             "TXPropertySheet tab 0\n"
                             "TXPropertySheet OK\n"
                             "ColorChooser pick #ff8000\n"
                             "MessageBox click 7\n"
                             "Menu pick 31\n"
                             "Menu Cancel\n",
                             why)
                  .Succeeded())
      << why.str();
  TXPropertySheet sheet("Sheet");
  sheet.ShowButtons(true, true, true);
  Page first("First"), second("Second");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  EXPECT_EQ(sheet.DoModal(), 1);
  // Apply arrives as 12321 and the final OK as 1. The first page gets both as well, although the
  // script ticked a box on the second page only.
  EXPECT_EQ(second.applied, (std::vector<int>{12321, 1}));
  EXPECT_EQ(first.applied, (std::vector<int>{12321, 1}));

  TXColor colour{0, 0, 0};
  EXPECT_EQ(TXChooseColor(nullptr, colour), 1);
  // Each two-digit pair becomes the high byte of its channel: ff gives 0xFF00 and 80 gives 0x8000.
  EXPECT_EQ(colour.red, 0xFF00);
  EXPECT_EQ(colour.green, 0x8000);
  EXPECT_EQ(TXMessageBox("Go on?", "Question", MB_YESNO), IDNO);
  TXPopupMenu menu(30);
  menu.AppendItem(31, "Bold");
  EXPECT_EQ(menu.Track(nullptr, POINT{0, 0}), 31);
  // Each Menu line answers one popup, so the second Track meets the Cancel line and returns 0.
  EXPECT_EQ(menu.Track(nullptr, POINT{0, 0}), 0);
}

TEST_F(AnswerFileTest, TheFileComesFromTheEnvironment) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "answer_file_test.answers";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is loaded.
  std::ofstream(file) << "ColorChooser Cancel\n";
  TXString why;
  setenv(kTXAnswersVariable, file.c_str(), 1);
  EXPECT_TRUE(TXLoadAnswerFileFromEnvironment(why).Succeeded());
  EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 1u);
  std::ofstream(file) << "ColorChooser\n";
  EXPECT_TRUE(TXLoadAnswerFileFromEnvironment(why).Failed());
  // A malformed file puts its path before the line message, while an unreadable one is named in a
  // message of its own.
  EXPECT_EQ(why, file.string() + ", line 1: no action after \"ColorChooser\"");
  setenv(kTXAnswersVariable, "/nonexistent/answers", 1);
  EXPECT_TRUE(TXLoadAnswerFileFromEnvironment(why).Failed());
  EXPECT_EQ(why, "cannot read the answer file /nonexistent/answers");
  unsetenv(kTXAnswersVariable);
  EXPECT_TRUE(TXLoadAnswerFileFromEnvironment(why).Succeeded());  // no file named: nothing to do
  std::filesystem::remove(file);
}

// A check list whose ticks fire 602, its own selection code, as the filter
// dialogs' value lists do.
class TickDialog : public TXDialog {
 public:
  static constexpr int kTemplateId = 990202;
  TickDialog() : TXDialog(nullptr, kTemplateId) {}
  BOOL OnInitDialog() override {
    TXControl* list = GetControl(1005);
    for (const char* text : {"France", "Spain", "7"}) list->AddString(text);
    list->SetSelectionCode(602);
    return TRUE;
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    // Records "code:item", for example "602:1" for a change to Spain, the item at index 1.
    if (id == 1005) notified.push_back(std::to_string(code) + ":" + std::to_string(item));
    return FALSE;
  }
  void OnDestroy() override {
    // Builds one digit for each item in list order, so "101" means that the first and third are
    // ticked.
    for (int i = 0; i < GetControl(1005)->GetCount(); ++i) ticks += std::to_string(GetControl(1005)->GetItemCheck(i));
  }
  std::string ticks;
  std::vector<std::string> notified;
};

TEST_F(AnswerFileTest, CheckListItemsAreTickedByTextOrIndex) {
  // The fixture registers only the form and page templates, so this one is added here.
  TXDialogTemplates::Register({TickDialog::kTemplateId, "Ticks", {{1005, TXControlKind::CheckList}}});
  TXString why;
  ASSERT_TRUE(TXQueueAnswers("TickDialog check 1005 1 Spain\n"
                             "TickDialog check 1005 1 0\n"  // no item named 0: the first item
                             "TickDialog check 1005 1 7\n"  // an item named like a number is taken by name
                             "TickDialog check 1005 0 Spain\n"
                             "TickDialog check 1005 1 Nowhere\n"  // reported, the run goes on
                             "TickDialog OK\n",
                             why)
                  .Succeeded())
      << why.str();
  TickDialog d;
  EXPECT_EQ(d.DoModal(), 1);
  EXPECT_EQ(d.ticks, "101");
  // Spain appears twice because it is ticked and later cleared; the line for Nowhere causes no
  // notification.
  EXPECT_EQ(d.notified, (std::vector<std::string>{"602:1", "602:0", "602:2", "602:1"}));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "answer file line 5: check could not be done in the dialog");
}

}  // namespace
