// The rename prompt: which names it accepts, what OK and Cancel leave,
// typing during its initialisation, and the controller's command 35106.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/interact/prompt_dialog.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/render/sample_report_testing.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

// A sheet of the document engine (renamable), beside the fixture's own.
class NamedSheet : public TXReportSheet {
 public:
  explicit NamedSheet(TXString n) : name(std::move(n)) {}
  TXString GetSheetName() override { return name; }
  // The prompt reaches the other sheets through this engine, so without one no name would count as
  // taken.
  TXDocEngineInterface* GetDocEngine() override { return engine; }
  _TXAlerterManager* GetAlerterManager() override { return &alerters; }
  _TXNumberFmtManager* GetNumberFmtManager() override { return &numberFormats; }
  int GetSheetNumber() override { return 1; }
  TXString GetName() override { return name; }
  // Renaming writes the public field, which lets the tests read the result directly.
  void SetName(const TXString& n) override { name = n; }
  TXReportInterface* GetReport() override { return nullptr; }
  void BeginCommand() override {}
  void EndCommand() override {}

  TXString name;
  TXDocEngineInterface* engine = nullptr;
  _TXAlerterManager alerters;
  _TXNumberFmtManager numberFormats;
};

// Records what the prompt asks of its object.
class RecordingPrompted : public TXPromptedObject {
 public:
  TXString GetText() override { return "Sales"; }
  int ValidateText(const TXString& t) override { return t.IsEmpty() ? 0 : 1; }
  // Calls are logged in order, so a test can tell a commit alone from a set followed by a commit.
  void SetText(const TXString& t) override { calls.push_back("set " + t.str()); }
  TXSuccess Commit(int flag) override {
    calls.push_back("commit " + std::to_string(flag));
    return TXSuccess::Success();
  }
  std::vector<std::string> calls;
};

class PromptTest : public TXSampleReportFixture {
 protected:
  PromptTest() : TXSampleReportFixture(962000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    own.engine = &engine;
    other.engine = &engine;
    // Both sheets belong to one engine, which makes "Costs" a taken name for the report on
    // "Sales".
    engine.sheets = {&own, &other};
    ASSERT_TRUE(named.InitNew(data.DataManager(), &own).Succeeded());
    // Cleared after the setup, so a later nonzero mark comes from the test's own actions.
    named.SetModified(0);
  }
  NamedSheet own{"Sales"};
  NamedSheet other{"Costs"};
  // Declared after the sheets and so destroyed before them, while the sheet it was initialised
  // with still exists.
  _TXReport named;
};

TEST_F(PromptTest, EmptyAndTakenNamesDisableOk) {
  struct Case {
    const char* typed;
    bool ok;
  };
  // "Sales" is the sheet's own name and stays allowed; "costs" passes because the comparison is
  // case-sensitive.
  const Case cases[] = {{"Costs", false}, {"", false}, {"Sales", true}, {"Sales 2", true}, {"costs", true}};
  for (const Case& c : cases) {
    TXSheetNamePrompt name(&named);
    // A new dialog for each case, so no edit mark or button state carries over from the previous
    // text.
    TXPromptDialog dialog;
    ASSERT_TRUE(dialog.Create(&name).Succeeded());
    bool enabled = true;
    // The script has to be in place before DoModal, which runs it in the user's stead.
    TXUserAgent::Get().ScriptDialog(TXPromptDialog::kTemplateId, [&](TXDialogDriver& d) {
      EXPECT_TRUE(d.SetText(TXPromptDialog::kEdit, c.typed));
      // Read while the dialog is still open, since the state of OK is the result of validating the
      // typed text.
      enabled = d.Find(1)->IsEnabled();
      d.PressCancel();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(enabled, c.ok) << c.typed;
    EXPECT_EQ(own.name, TXString("Sales"));  // cancelled: nothing changes
  }
  // Five cancelled prompts must not have reached Commit, which would have set the mark.
  EXPECT_EQ(named.IsModified(), 0);
}

TEST_F(PromptTest, OkWithoutAnEditCommitsWithoutSettingAndTypingDuringInitIsNoEdit) {
  RecordingPrompted prompted;
  TXPromptDialog dialog;
  ASSERT_TRUE(dialog.Create(&prompted).Succeeded());
  // A change notice while the prompt is being set up is not the user's.
  EXPECT_EQ(dialog.OnControlEvent(TXPromptDialog::kEdit, 200), 1);
  // Create has set the initialising mark and DoModal has not yet cleared it, so the notice was
  // answered with 1 but not recorded.
  EXPECT_FALSE(dialog.IsModified());
  TXString title;
  TXUserAgent::Get().ScriptDialog(TXPromptDialog::kTemplateId, [&](TXDialogDriver& d) {
    title = d.GetDialog().GetCaption();
    EXPECT_EQ(d.Find(TXPromptDialog::kEdit)->GetText(), TXString("Sales"));
    EXPECT_EQ(d.Find(TXPromptDialog::kEdit)->GetLimitText(), 127);
    d.PressOK();
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_NE(title.Find("Sales"), TXString::npos);
  // No "set Sales" comes first: the field was filled by the prompt and not by the user.
  EXPECT_EQ(prompted.calls, std::vector<std::string>{"commit 1"});
  // 57670 is the Help button, which the handler leaves to others by answering 0.
  EXPECT_EQ(dialog.OnControlEvent(57670, 300), 0);  // not the prompt's
}

TEST_F(PromptTest, AMissingControlAbortsThePrompt) {
  RecordingPrompted prompted;
  TXPromptDialog dialog;
  ASSERT_TRUE(dialog.Create(&prompted).Succeeded());
  // Makes the binding of the label fail, the last of the five, so OnInitDialog gives up after the
  // other four were bound.
  TXDialogTemplates::FailBind(TXPromptDialog::kTemplateId, TXPromptDialog::kLabel);
  EXPECT_EQ(dialog.DoModal(), TXDialog::kAborted);
  // Binding comes before GetText and everything else, so the object is neither set nor committed.
  EXPECT_TRUE(prompted.calls.empty());
}

TEST_F(PromptTest, TheRenameCommandRenamesTheSheetAndMarksTheReportModified) {
  TXReportController* controller = nullptr;
  ASSERT_TRUE(named.CreateController(&controller, 0, 1, 0).Succeeded());
  TXUserAgent::Get().ScriptDialog(TXPromptDialog::kTemplateId, [](TXDialogDriver& d) {
    // This text disables OK, and the next one has to enable it again within the same run.
    d.SetText(TXPromptDialog::kEdit, "Costs");  // taken: OK cannot be pressed
    EXPECT_FALSE(d.PressOK());
    d.SetText(TXPromptDialog::kEdit, "Sales 2026");
    d.PressOK();
  });
  // The command answers 1 after OK; the name and the modified mark below show that both SetText
  // and Commit ran.
  EXPECT_EQ(controller->OnCommand(35106), 1);
  EXPECT_EQ(own.name, TXString("Sales 2026"));
  EXPECT_EQ(other.name, TXString("Costs"));
  EXPECT_EQ(named.IsModified(), 1);
  // Cancel answers 0 and keeps the name.
  TXUserAgent::Get().ScriptDialog(TXPromptDialog::kTemplateId, [](TXDialogDriver& d) {
    d.SetText(TXPromptDialog::kEdit, "Other");
    d.PressCancel();
  });
  EXPECT_EQ(controller->OnCommand(35106), 0);
  // The typed "Other" was valid but stayed in the field, as Cancel does not write it back.
  EXPECT_EQ(own.name, TXString("Sales 2026"));
}

}  // namespace
