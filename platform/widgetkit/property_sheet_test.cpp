/*
 * Checks the property sheet's page life cycle by scripting what the user does while DoModal runs.
 * Each test page writes its callbacks into a shared event list, and the tests compare that list
 * with the exact expected order. The fixture resets the global window and widget state around each
 * test, registers one template per page and adds three pages to a sheet with all buttons shown.
 */
#include "widgetkit/property_sheet.h"

#include <gtest/gtest.h>

#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

std::vector<std::string> g_events;

class Page : public TXPropertyPage {
 public:
  Page(int templateId, const char* name) : TXPropertyPage(templateId, name), m_name(name) {}
  BOOL OnInitDialog() override {
    g_events.push_back(m_name + ":init");
    // The result of the binding is the answer, so a failed binding makes the page's initialisation
    // fail; the last test relies on this.
    return BindControl(10, &m_edit);
  }
  BOOL OnSetActive() override {
    g_events.push_back(m_name + ":active");
    return TRUE;
  }
  BOOL OnKillActive() override {
    // The list shows a refusal as ":veto" and a permitted leave as ":leave", though both come from
    // the same call.
    g_events.push_back(m_name + (veto ? ":veto" : ":leave"));
    return veto ? FALSE : TRUE;
  }
  void OnApply(UINT commandId) override { g_events.push_back(m_name + ":apply " + std::to_string(commandId)); }
  BOOL OnNotify(UINT id, UINT code, LPARAM) override {
    if (id == 10 && code == TXNotify::kTextChanged) {
      // This is what turns typing into an enabled Apply button.
      SetModified();
      return TRUE;
    }
    return FALSE;
  }
  bool veto = false;

 private:
  std::string m_name;
  TXControl* m_edit = nullptr;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // All three templates hold an edit with id 10, the id that Page binds.
    for (int id : {3001, 3002, 3003}) TXDialogTemplates::Register({id, "", {{10, TXControlKind::Edit, ""}}});
    g_events.clear();
    sheet.AddPage(&font);
    sheet.AddPage(&border);
    sheet.AddPage(&size);
    sheet.ShowButtons(true, true, true);
  }
  void TearDown() override {
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
  // Declared before the pages, so the pages are destroyed first and take themselves out of a sheet
  // that still exists.
  TXPropertySheet sheet{"Format"};
  Page font{3001, "font"};
  Page border{3002, "border"};
  Page size{3003, "size"};
};

TEST_F(PropertySheetTest, PagesAreCreatedWhenFirstShownAndOkAppliesThemInOrder) {
  TXUserAgent::Get().ScriptDialog(0, [&](TXDialogDriver& d) {
    EXPECT_FALSE(border.IsCreated());
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_FALSE(d.PressApply());  // disabled until a page changes
    EXPECT_TRUE(d.SelectPage(1));
    EXPECT_TRUE(d.SelectPage(0));  // already created: no second init
    EXPECT_TRUE(d.SetText(10, "Arial"));
    EXPECT_TRUE(sheet.IsApplyEnabled());
    EXPECT_TRUE(d.PressApply());
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_FALSE(d.IsEnded());
    d.PressOK();
  });
  EXPECT_EQ(sheet.DoModal(), 1);
  // Selecting page 1 and then page 0 gives one init each but two activations of font. Apply and OK
  // then each ask both created pages before applying to either.
  EXPECT_EQ(g_events, (std::vector<std::string>{"font:init", "font:active", "font:leave", "border:init",
                                                "border:active", "border:leave", "font:active",
                                                // Apply: vetoes asked, then applied, in page order
                                                "font:leave", "border:leave", "font:apply 12321",
                                                "border:apply 12321",
                                                // OK
                                                "font:leave", "border:leave", "font:apply 1", "border:apply 1"}));
  // Never selected, so it was neither created nor asked nor applied.
  EXPECT_FALSE(size.IsCreated());
}

TEST_F(PropertySheetTest, AVetoKeepsThePageAndTheSheetOpen) {
  TXUserAgent::Get().ScriptDialog(0, [&](TXDialogDriver& d) {
    font.veto = true;
    EXPECT_FALSE(d.SelectPage(2));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    d.PressOK();
    EXPECT_FALSE(d.IsEnded());
    font.veto = false;
    d.PressCancel();
  });
  EXPECT_EQ(sheet.DoModal(), 2);
  // The first veto answers SelectPage(2), the second answers OK. Cancel asks once more, now gets a
  // leave, and applies with 2.
  EXPECT_EQ(g_events, (std::vector<std::string>{"font:init", "font:active", "font:veto", "font:veto",
                                                "font:leave", "font:apply 2"}));
  EXPECT_FALSE(size.IsCreated());
}

TEST_F(PropertySheetTest, WithoutADisplayTheSheetIsCancelled) {
  // With no script for the dialog, the answer comes from GetDefaultAnswer, which is 2.
  EXPECT_EQ(sheet.DoModal(), 2);
  auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, TXQuestionKind::PropertySheet);
  EXPECT_EQ(log[0].question.caption, "Format");
  EXPECT_EQ(log[0].source, TXAnswerSource::Default);
}

TEST_F(PropertySheetTest, AFirstPageThatFailsToInitialiseAbortsTheSheet) {
  TXDialogTemplates::FailBind(3001, 10);
  EXPECT_EQ(sheet.DoModal(), TXDialog::kAborted);
  // The failed first page ends the sheet before DoModal reaches AskUserAgent, so no question is
  // logged.
  EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
}

}  // namespace
