// The Options sheet run as command 32961 runs it, driven by the user agent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appframe/doc_engine.h"
#include "deskshell/options_testing.h"
#include "deskshell/preference_sheet.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_kinds.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/report_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/widgetkit.h"
#include "widgetkit/frame/widgetkit_frame.h"

namespace {

// Page indexes with every right held.
enum Page { kGeneral, kSave, kDisplay, kDrill, kDirectories, kNewDocument, kScripts };

// Runs the real command with a scripted user, so these tests cover the sheet's construction,
// Prepare, the dialog and Finish together. Log lines are gathered in sink for the password tests
// to search.
class OptionsTest : public OptionsEngineTest {
 protected:
  void SetUp() override {
    OptionsEngineTest::SetUp();
    TXUserAgent::Get().SetLogSink([this](const TXString& line) { sink += line.str() + "\n"; });
  }
  // Runs command 32961 with the sheet worked by `drive`.
  void RunOptions(std::function<void(TXDialogDriver&)> drive) {
    // The script has to be in place before the command, because the command runs the sheet to its
    // end before it returns.
    TXUserAgent::Get().ScriptDialogClass("TXToolPreferenceSheet", std::move(drive));
    EXPECT_TRUE(engine->OnCommand(TXCommand{TXUserAppEngine::kCmdOptions}));
  }
  // Queues the answer to the password confirmation and so must come before RunOptions. The text is
  // captured by value because the script runs after this function has returned.
  void ScriptConfirmation(const TXString& typed, bool ok = true) {
    TXUserAgent::Get().ScriptDialog(8506, [typed, ok](TXDialogDriver& d) {
      d.SetText(1001, typed);
      ok ? d.PressOK() : d.PressCancel();
    });
  }
  std::string sink;
};

// A right set to 1 is held and one set to 2 is not. Seven pages is the full set, and each missing
// right takes away one page and leaves its slot null.
TEST_F(OptionsTest, PagesFollowTheRights) {
  const struct {
    int right6, right3;
    int pages;
    bool save, newDocument;
  } cases[] = {{1, 1, 7, true, true}, {2, 1, 6, false, true}, {1, 2, 6, true, false}};
  for (const auto& c : cases) {
    engine->GetSession().SetRight(6, c.right6);
    engine->GetSession().SetRight(3, c.right3);
    // Building the sheet is enough to count its pages; no dialog is run.
    TXToolPreferenceSheet sheet(engine->GetUserBusClient());
    EXPECT_EQ(sheet.GetPageCount(), c.pages);
    EXPECT_EQ(sheet.GetPreferencePage(TXToolPreferenceSheet::kSave) != nullptr, c.save);
    EXPECT_EQ(sheet.GetPreferencePage(TXToolPreferenceSheet::kNewDocument) != nullptr, c.newDocument);
  }
  engine->GetSession().SetRight(3, 2);
  // Starts as true so that the test fails if the script does not run.
  bool welcomeEnabled = true;
  RunOptions([&](TXDialogDriver& d) {
    welcomeEnabled = d.Find(1009)->IsEnabled();
    d.PressCancel();
  });
  EXPECT_FALSE(welcomeEnabled);
}

// The typed 12 is cut to 9 and 3 is kept. With the list switched off the stored length is 0,
// although 5 was typed.
TEST_F(OptionsTest, TheFileListLengthIsKeptWithinItsRange) {
  const struct {
    bool listOn;
    const char* typed;
    int show, number;
  } cases[] = {{true, "12", 1, 9}, {true, "3", 1, 3}, {false, "5", 0, 0}};
  for (const auto& c : cases) {
    // Puts the list on before each case, so that the click on 1012 in the last case turns it off.
    ASSERT_TRUE(prefs->SetShowMRUList(TXTrue).Succeeded());
    RunOptions([&](TXDialogDriver& d) {
      if (!c.listOn) d.Click(1012);
      d.SetText(1013, c.typed);
      d.PressOK();
    });
    EXPECT_EQ(prefs->GetShowMRUList(), c.show) << c.typed;
    EXPECT_EQ(prefs->GetMRUListNumber(), c.number) << c.typed;
    // The engine's own length has to follow the stored one, since Apply sets both.
    EXPECT_EQ(engine->GetMRUListLength(), c.number);
  }
}

// The sheet sends one message when it is built and one when it is destroyed, so a complete run
// leaves exactly two in the log, in that order.
TEST_F(OptionsTest, TheDrillModulesPageIsMadeAndGivenBack) {
  TXReportUserPreferences stored;
  ASSERT_TRUE(stored.SetDrillMode(0).Succeeded());
  TXString title;
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kDrill);
    title = static_cast<TXPropertySheet&>(d.GetDialog()).GetActivePage()->GetTitle();
    d.Click(1002);
    d.PressOK();
  });
  EXPECT_EQ(title, TXResourceTexts::Get(9057));
  EXPECT_EQ(stored.GetDrillMode(), 1);
  EXPECT_EQ(Sends({"DRILLDOWN"}), (std::vector<std::string>{"DRILLDOWN 1", "DRILLDOWN 2"}));
  engine->GetSession().SetRight(33, 2);  // without the right the module is not asked
  // Removes the two messages of the first run, so the empty result below speaks for the second
  // sheet alone.
  TXBus::ClearLog();
  TXToolPreferenceSheet sheet(engine->GetUserBusClient());
  EXPECT_EQ(sheet.GetPageCount(), 6);
  EXPECT_TRUE(Sends({"DRILLDOWN"}).empty());
}

// One inch, 1440 twips, is 25.4 mm and shows as 25, or as 16 sixteenths. The way back from 25 mm
// gives 1417 and not 1440, because the fraction was dropped for display.
TEST(OptionsUnits, GridSpacingsShowInTheChosenUnit) {
  const struct {
    int32_t twips;
    int unit, shown;
  } cases[] = {{1440, 1, 25}, {1440, 0, 16}, {90, 0, 1}, {567, 1, 10}};
  for (const auto& c : cases) EXPECT_EQ(TXDisplayPreferencePage::TwipsToUnits(c.twips, c.unit), c.shown);
  EXPECT_EQ(TXDisplayPreferencePage::UnitsToTwips(25, 1), 1417);
  EXPECT_EQ(TXDisplayPreferencePage::UnitsToTwips(16, 0), 1440);
}

// Gives each test a document with two known passwords. The save page works on the engine's active
// document, so these tests rely on the new document being that one.
class PasswordTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    document = engine->GetBusClient()->NewDocument(1, 0);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // without checking it.
    ASSERT_NE(document, nullptr);
    document->SetPasswords("alpha-secret", "beta-secret");
  }
  void TearDown() override {
    // The sheet's finish asked for a compute: let the worker end it while
    // this thread still serves its sends.
    if (auto* user = dynamic_cast<TXUserDocEngine*>(document)) user->WaitForWorker();
    OptionsTest::TearDown();
  }
  // Looks for the password as part of a longer text, both in the log lines and in the agent's
  // records of questions and answers.
  void ExpectNoPasswordLogged(const std::string& password) {
    EXPECT_EQ(sink.find(password), std::string::npos);
    for (const auto& r : TXUserAgent::Get().GetLog()) {
      EXPECT_EQ(r.textAnswer.str().find(password), std::string::npos);
      EXPECT_EQ(r.question.text.str().find(password), std::string::npos);
    }
  }
  TXString First() {
    TXString a, b;
    document->GetPasswords(a, b);
    return a;
  }
  TXString Second() {
    TXString a, b;
    document->GetPasswords(a, b);
    return b;
  }
  TXDocEngine* document = nullptr;
};

// The first field is changed and another page is active at OK. The save page must still ask once,
// accept the matching text and store it, while the second password stays as it was.
TEST_F(PasswordTest, AChangedPasswordIsConfirmedBeforeOkWhicheverPageIsActive) {
  ScriptConfirmation("gamma-secret");
  bool masked = false;
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kSave);
    masked = d.Find(1032)->IsPassword() && d.Find(1034)->IsPassword();
    d.SetText(1032, "gamma-secret");
    d.SelectPage(kDisplay);  // the check still runs at OK
    d.PressOK();
  });
  EXPECT_TRUE(masked);
  EXPECT_EQ(First(), "gamma-secret");
  EXPECT_EQ(Second(), "beta-secret");
  // One question and not two, because the second field still equals the accepted password.
  EXPECT_EQ(Asked(TXQuestionKind::Dialog), 1);
  ExpectNoPasswordLogged("gamma-secret");
  ExpectNoPasswordLogged("beta-secret");
}

// No confirmation is scripted: an empty field clears its password directly, and the untouched
// first field is skipped as unchanged.
TEST_F(PasswordTest, AnEmptiedFieldClearsWithoutAsking) {
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kSave);
    d.SetText(1034, "");
    d.PressOK();
  });
  EXPECT_EQ(First(), "alpha-secret");
  EXPECT_EQ(Second(), "");
  EXPECT_EQ(Asked(TXQuestionKind::Dialog), 0);
}

// The two refusals differ in what they leave behind. Cancelling the confirmation empties the field
// and shows no message, while a wrong repetition shows one message and keeps the typed text.
TEST_F(PasswordTest, ACancelledOrMismatchedConfirmationKeepsTheSheetOpenOnTheSavePage) {
  const struct {
    bool confirm;
    const char* typed;
    int boxes;
    const char* fieldAfter;
  } cases[] = {{false, "", 0, ""}, {true, "other-secret", 1, "delta-secret"}};
  for (const auto& c : cases) {
    // Clears the log so that the message count belongs to this case.
    TXUserAgent::Get().ClearLog();
    ScriptConfirmation(c.typed, c.confirm);
    bool open = false;
    int active = -1;
    TXString field;
    RunOptions([&](TXDialogDriver& d) {
      d.SelectPage(kSave);
      d.SetText(1032, "delta-secret");
      // Leaves the save page before OK, so that finding it active afterwards proves the sheet went
      // back to it.
      d.SelectPage(kGeneral);
      d.PressOK();
      open = !d.IsEnded();
      active = static_cast<TXPropertySheet&>(d.GetDialog()).GetActiveIndex();
      field = d.Find(1032)->GetText();
      // The refused OK left the sheet running, so it has to be cancelled for the command to
      // return.
      d.PressCancel();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(active, kSave);
    EXPECT_EQ(field, c.fieldAfter);
    EXPECT_EQ(Asked(TXQuestionKind::MessageBox), c.boxes);
    EXPECT_EQ(First(), "alpha-secret");  // Cancel wrote nothing
    ExpectNoPasswordLogged("delta-secret");
  }
}

// Follows a grid width through both conversions: 1440 twips show as 25 mm, and the 10 mm entered
// come back as 567 twips.
TEST_F(PasswordTest, TheDisplayPageWritesTheActiveReportsGrid) {
  auto* user = dynamic_cast<TXUserDocEngine*>(document);
  ASSERT_NE(user, nullptr);
  const int sheet = user->NewSheet("", "");
  ASSERT_GE(sheet, 0);
  (void)user->SetActiveSheet(sheet);
  TXReportInterface* report = user->GetActiveReport();
  ASSERT_NE(report, nullptr);
  // Snap and grid both start off, which is the state in which the spacing fields must be greyed.
  report->SetGridWidth(1440);
  report->SetSnapToGrid(0);
  report->SetGridShown(0);
  ASSERT_TRUE(prefs->SetMeasurementUnits(1).Succeeded());
  double shown = 0;
  bool spacingOff = false;
  bool alerters = false, frames = true;
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kDisplay);
    shown = d.Find(1051)->GetValue();
    spacingOff = !d.Find(1051)->IsEnabled();  // neither snap nor grid: no spacing
    alerters = d.Find(1042)->IsEnabled() && d.Find(1042)->GetCheck() == 1;
    frames = d.Find(1044)->GetCheck() == 1;
    // Switching snap on enables the spacing fields before a width is entered.
    d.Click(1008);
    d.SetValue(1051, 10);  // millimetres
    // Each click reverses a box: alerters go from on to off, item frames from off to on.
    d.Click(1042);
    d.Click(1044);
    d.PressOK();
  });
  EXPECT_EQ(shown, 25);
  EXPECT_TRUE(spacingOff);
  EXPECT_TRUE(alerters) << "a new report applies its alerters";
  EXPECT_FALSE(frames) << "and hides its item frames";
  EXPECT_EQ(report->GetSnapToGrid(), 1);
  EXPECT_EQ(report->GetGridWidth(), 567);
  EXPECT_EQ(report->GetOptionWord(), 0);
  EXPECT_EQ(report->GetDisplayFlag3(), 1);
  // Cancel leaves the report as it is.
  RunOptions([&](TXDialogDriver& d) {
    // The boxes are clicked again but Cancel follows, so the values stored by the first run must
    // remain.
    d.SelectPage(kDisplay);
    d.Click(1042);
    d.Click(1044);
    d.PressCancel();
  });
  EXPECT_EQ(report->GetOptionWord(), 0);
  EXPECT_EQ(report->GetDisplayFlag3(), 1);
}

// Pairs each radio button with the number it stores; together the rows reach template types 0 to 3
// and access types 0 to 5. Adjacent rows expect different template types, so a value left over
// from the row before would be noticed.
TEST_F(OptionsTest, TheWizardRadiosGiveTheStoredTypes) {
  ASSERT_TRUE(prefs->SetUseWizard(TXTrue).Succeeded());
  const struct {
    int templateRadio, accessRadio;
    int right9;
    int wantTemplate, wantAccess;
  } cases[] = {{1025, 1023, 1, 0, 0}, {1024, 1019, 1, 1, 1}, {1018, 1027, 1, 2, 2},
               {1519, 1020, 1, 3, 3}, {1018, 1021, 1, 2, 4}, {1024, 1022, 1, 1, 5},
               {1018, 1022, 2, 3, 5}};  // without right 9 the template type is 3
  for (const auto& c : cases) {
    engine->GetSession().SetRight(9, c.right9);
    RunOptions([&](TXDialogDriver& d) {
      d.SelectPage(kNewDocument);
      d.Click(1003);  // off and on again: the rights hold after the switch
      d.Click(1002);
      d.Click(c.templateRadio);
      d.Click(c.accessRadio);
      d.PressOK();
    });
    EXPECT_EQ(prefs->GetTemplateType(), c.wantTemplate) << c.templateRadio;
    EXPECT_EQ(prefs->GetDataAccessType(), c.wantAccess) << c.accessRadio;
    EXPECT_TRUE(prefs->GetUseWizard());
  }
}

// The new-document page lists the session's domains (a nameless one by its
// id) with the stored default selected, and OK stores the one chosen.
TEST_F(OptionsTest, TheNewDocumentPageOffersTheDomainsAndStoresTheDefault) {
  ASSERT_TRUE(prefs->SetUseWizard(TXTrue).Succeeded());
  const std::filesystem::path folder = dir / "domains";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "sales.domain") << "Sales figures\n";
  std::ofstream(folder / "hr.domain") << "\n";
  TXDomainManager* domains = engine->GetSession().GetDomainManager();
  ASSERT_NE(domains, nullptr);
  domains->SetFolder(TXString(folder.string()));
  ASSERT_TRUE(prefs->SetDefaultDomain("sales").Succeeded());
  std::vector<std::string> listed;
  // Starts at -2, which differs from the -1 of an empty selection, so a script that did not run
  // can be told apart.
  int selected = -2;
  bool attached = false;
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kNewDocument);
    TXControl* list = d.Find(1026);
    for (int i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i).str());
    selected = list->GetCurSel();
    attached = domains->IsAttached(engine->GetBusClient());
    // Picks the access radio that the test above stores as type 2, then chooses the first entry,
    // hr, in place of the selected sales.
    d.Click(1027);
    d.Select(1026, 0);
    d.PressOK();
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"hr", "Sales figures"}));
  // The stored default is sales, which is listed second under its display name.
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(attached);
  EXPECT_FALSE(domains->IsAttached(engine->GetBusClient())) << "detached with the page";
  TXString stored;
  prefs->GetDefaultDomain(stored);
  // The id is stored and not the position or the name on display.
  EXPECT_EQ(stored, "hr");
}

// Script 4 starts on with a location and a tool tip, and script 2 is off with a tool tip. Turning
// 4 off and pressing OK must write the switch alone and lose none of these texts.
TEST_F(OptionsTest, AnUncheckedScriptKeepsItsLocationAndToolTip) {
  TXFileDescriptor where("/scripts/four.bas");
  ASSERT_TRUE(prefs->SetScript4(TXTrue).Succeeded());
  ASSERT_TRUE(prefs->SetScript4Location(&where).Succeeded());
  ASSERT_TRUE(prefs->SetScript4ToolTip("Fourth").Succeeded());
  ASSERT_TRUE(prefs->SetScript2ToolTip("Second, off").Succeeded());
  RunOptions([&](TXDialogDriver& d) {
    d.SelectPage(kScripts);
    d.Click(1003);
    d.PressOK();
  });
  EXPECT_FALSE(prefs->GetScript4());
  ASSERT_NE(prefs->GetScript4Location(), nullptr);
  EXPECT_EQ(prefs->GetScript4Location()->GetFullPath(), "/scripts/four.bas");
  EXPECT_EQ(prefs->GetScript4ToolTip(), "Fourth");
  EXPECT_EQ(prefs->GetScript2ToolTip(), "Second, off");
}

TEST_F(OptionsTest, CancelPutsTheDirectoriesBack) {
  // Listed in the order of the page's directory kinds, so before[1] is the templates folder that
  // the test changes.
  const TXString before[4] = {TXGetDirectoryOfKind(27), TXGetDirectoryOfKind(30), TXGetDirectoryOfKind(26),
                              TXGetDirectoryOfKind(31)};
  // Cancel comes first: it must restore the starting folder, so the OK run begins from the same
  // state.
  for (bool ok : {false, true}) {
    TXScriptedAnswer folder;
    folder.kind = TXQuestionKind::OutsideDialog;
    folder.className = "TXFolderChooser";
    folder.answer = 1;
    folder.textAnswer = "/elsewhere/templates";
    // The folder chooser's answer is scripted anew for each run.
    TXUserAgent::Get().Script(folder);
    TXString shown;
    RunOptions([&](TXDialogDriver& d) {
      d.SelectPage(kDirectories);
      d.Select(1001, 1);  // the templates folder
      d.Click(1017);
      shown = TXGetDirectoryOfKind(30);  // written at once
      ok ? d.PressOK() : d.PressCancel();
    });
    EXPECT_EQ(shown, "/elsewhere/templates");
    EXPECT_EQ(TXGetDirectoryOfKind(30), ok ? TXString("/elsewhere/templates") : before[1]);
    EXPECT_EQ(TXGetDirectoryOfKind(27), before[0]);
    EXPECT_EQ(TXGetDirectoryOfKind(26), before[2]);
    EXPECT_EQ(TXGetDirectoryOfKind(31), before[3]);
  }
  EXPECT_EQ(engine->GetSession().GetDomainManager()->GetDirectoryChangeCount(), 2) << "the domains follow each change";
  // The folder kept at OK is the next start's: it comes back from the profile.
  TXSetDirectoryOfKind(30, "");
  // The folder was blanked in memory just before, so the expected path can only come from the
  // stored profile.
  TXLoadUserDirectories();
  EXPECT_EQ(TXGetDirectoryOfKind(30), TXString("/elsewhere/templates"));
}

}  // namespace
