// Start-up: the application object's factories and start actions in
// process, over the shipped modules; then the program itself as a user
// starts it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "deskshell/job_testing.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app.h"
#include "deskshell/user_app_engine.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/report_user_preferences.h"
#include "win32/timer.h"

namespace {

using Strings = std::vector<std::string>;

// Checks start-up at two levels: in process, with an application and an engine that record the
// framework's calls, and from outside, by running the program and reading its log. This engine
// notes each path before passing it to the real OpenFile, so attempts that open nothing are seen
// too. RecordingApp creates it and keeps a pointer to it, which tests may use until the
// application shuts the engine down. Cases that start modules in a loop must stop the loader and
// reset the bus before the next pass.
class RecordingEngine : public TXUserAppEngine {
 public:
  TXDocEngine* OpenFile(const TXFileDescriptor* file) override {
    opened.push_back(file->GetFullPath().str());
    return TXUserAppEngine::OpenFile(file);
  }
  Strings opened;
};

struct FakeLink : TXAnalysisLink {
  void Probe() override { ++probes; }
  int probes = 0;
};

// Records each factory and hook as the framework calls it.
class RecordingApp : public CGUIUserApp {
 public:
  // The real factory runs first, and the batch mark is put on its request only if one was made.
  BOOL CreateLaunchRequest(TXLaunchRequest** out, int32_t value) override {
    calls.push_back("CreateLaunchRequest");
    BOOL made = CGUIUserApp::CreateLaunchRequest(out, value);
    if (made && batch) (*out)->m_bBatch = true;
    return made;
  }
  // Replaces the real factory instead of calling it. The framework takes the engine through out,
  // and the member is a second pointer that does not own it.
  BOOL CreateAppEngine(TXAppEngine** out) override {
    calls.push_back("CreateAppEngine");
    *out = engine = new RecordingEngine();
    return TRUE;
  }
// Each use defines an override that logs its own name and calls the base. Parameters and arguments
// come with their parentheses, so they can be pasted in as they are.
#define TX_RECORD(Name, Params, Args)   \
  BOOL Name Params override {           \
    calls.push_back(#Name);             \
    return CGUIUserApp::Name Args;      \
  }
  TX_RECORD(GetApplicationId, (TXString & id), (id))
  TX_RECORD(CreatePreferences, (), ())
  TX_RECORD(CreateMainWindow, (CFrameWnd * *out), (out))
  TX_RECORD(InitTitle, (), ())
  TX_RECORD(InitDocumentTemplates, (TXLaunchRequest * request), (request))
  TX_RECORD(CreateAppGUI, (TXAppGUI * *out), (out))
  TX_RECORD(ProbeAnalysisModule, (), ())
  TX_RECORD(RunLaunchRequest, (TXLaunchRequest * request), (request))
#undef TX_RECORD

  Strings calls;
  RecordingEngine* engine = nullptr;
  bool batch = false;
};

class StartUpTest : public ShellTest {
 protected:
  // Hides the fixture's Asked and fixes the kind of question. The qualified call is needed, or
  // this would look for the overload in its own class.
  int Asked(const char* className) { return ShellTest::Asked(TXQuestionKind::OutsideDialog, className); }
};

TEST_F(StartUpTest, TheFrameworkCallsTheFactoriesInOrderAndProbesTheAnalysisModule) {
  // The shipped engine is left out so that the fake registered below is the one that answers under
  // its name.
  StartModules({"CUBEROAMER"});
  FakeLink link;
  // Every command succeeds, but only 5 returns the link. The expected sends are thus the probe 4,
  // then 5, and one call of Probe on the link.
  Fake("CUBEROAMER", [&](TXMsg& m) {
    if (m.m_nCommand == 5) m.SetResult(&link);
    return TXSuccess::Success();
  });
  RecordingApp app;
  ASSERT_TRUE(app.InitInstance());
  // The list is compared as a whole, so a factory called twice or out of turn fails as well. A
  // plain start does not reach RunLaunchRequest.
  EXPECT_EQ(app.calls, (Strings{"CreateLaunchRequest", "CreateAppEngine", "GetApplicationId", "CreatePreferences",
                                "CreateMainWindow", "InitTitle", "InitDocumentTemplates", "CreateAppGUI",
                                "ProbeAnalysisModule"}));
  EXPECT_EQ(Sends({"CUBEROAMER"}), (Strings{"CUBEROAMER 4", "CUBEROAMER 5"}));
  EXPECT_EQ(link.probes, 1);
  EXPECT_EQ(app.GetAppGUI()->m_b, 132);
  EXPECT_EQ(app.engine->GetSession().IsReady(), 1);
  EXPECT_EQ(app.engine->GetTitle(), "deskapp");
  EXPECT_TRUE(TXShellTextsRegistered());
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartUpTest, TheHeadlessLoopServesWhatIsPostedThenClosesAndEndsWhenIdle) {
  StartModules({"CUBEROAMER"});
  int posted = 0;
  Fake("CUBEROAMER", [&](TXMsg& m) {
    posted += m.m_nCommand == 9;
    return TXSuccess::Success();
  });
  TXReportUserPreferences prefs;
  ASSERT_TRUE(prefs.SetShowWelcomeWizard(TXFalse).Succeeded());
  RecordingApp app;
  ASSERT_TRUE(app.InitInstance());
  // The message is handed to the bus and not deleted here.
  auto* later = new TXMsg(nullptr, "CUBEROAMER");
  later->m_nCommand = 9;
  ASSERT_TRUE(TXBus::PostMessage(later).Succeeded());
  // 3600000 ms is one hour. Run has to return while this timer is still waiting, and KillTimer
  // succeeding afterwards shows that it was.
  const UINT_PTR timer = SetTimer(nullptr, 0, 3600000, nullptr);  // not due: keeps nothing alive
  ASSERT_NE(timer, 0u);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(KillTimer(nullptr, timer));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(app.GetAppEngine(), nullptr);  // shut down and released before the modules go
  // Reading the list succeeds although it is empty, which tells a written empty list from one that
  // was not stored.
  std::vector<TXFileDescriptor> last;
  EXPECT_TRUE(TXPrfUser_GetLastOpenDocFileDescList(last).Succeeded());  // the close step wrote the list
  EXPECT_TRUE(last.empty());
}

TEST_F(StartUpTest, StartActionsFollowTheCommandLineThePreferencesAndRight3) {
  // The wizard wins over reopening when both are on and right 3 is held. Without the right, the
  // same preferences lead to reopening. A file argument or -Embedding suppresses both.
  const struct {
    const char* name;
    Strings args;
    bool wizard;
    bool right3;
    bool reopen;
    bool asksWizard;
    bool reopens;
  } cases[] = {
      {"plain", {}, true, true, true, true, false},
      {"plain without right 3", {}, true, false, true, false, true},
      {"plain, wizard off", {}, false, true, true, false, true},
      {"plain, nothing on", {}, false, true, false, false, false},
      {"open", {"x.rep"}, true, true, true, false, false},
      {"embedded", {"-Embedding"}, true, true, true, false, false},
  };
  const std::string last = (dir / "last.rep").string();
  // The file exists, so opening it is attempted and recorded, but its content is no document. That
  // is why the document count stays 0 in every case.
  std::ofstream(last) << "not a document";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartModules();
    TXReportUserPreferences prefs;
    ASSERT_TRUE(prefs.SetShowWelcomeWizard(c.wizard ? TXTrue : TXFalse).Succeeded());
    ASSERT_TRUE(prefs.SetReopenLastOpenDoc(c.reopen ? TXTrue : TXFalse).Succeeded());
    ASSERT_TRUE(TXPrfUser_SetLastOpenDocFileDescList({TXFileDescriptor(last), TXFileDescriptor("/gone.rep")}).Succeeded());
    // 1 grants the right and 2 withholds it. It is written before InitInstance, so that start-up
    // finds it.
    ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("Rights", TXTrue).SetLongValue("3", c.right3 ? 1 : 2).Succeeded());
    TXUserAgent::Get().ClearLog();
    RecordingApp app;
    for (const std::string& a : c.args) app.m_arguments.emplace_back(a);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(Asked("TXNewFileWizard"), c.asksWizard ? 1 : 0);
    Strings expected;
    if (c.reopens) expected.push_back(last);  // files that are gone are not tried
    if (c.name == std::string("open")) expected.push_back("x.rep");
    // In the reopen cases just the existing file is listed; /gone.rep is dropped before OpenFile
    // is reached.
    EXPECT_EQ(app.engine->opened, expected);
    EXPECT_EQ(app.engine->GetDocumentCount(), 0);
    EXPECT_EQ(app.ExitInstance(), 0);
    // The next pass starts the modules again and needs a stopped loader and an empty bus.
    loader.Stop();
    TXBus::ResetForTests();
  }
}

TEST_F(StartUpTest, ABatchRequestHasNoRecentFilesAndEndsStartUp) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    StartModules();
    TXReportUserPreferences prefs;
    ASSERT_TRUE(prefs.SetMRUListNumber(7).Succeeded());
    ASSERT_TRUE(prefs.SetShowWelcomeWizard(TXFalse).Succeeded());
    RecordingApp app;
    app.batch = batch;
    // The comparison with FALSE turns the BOOL into a bool, so it can be matched against !batch. A
    // batch start reports no success although nothing failed.
    EXPECT_EQ(app.InitInstance() != FALSE, !batch);
    // Read before ExitInstance, while the engine still exists. The stored length of 7 counts only
    // for the start that is not a batch.
    EXPECT_EQ(app.engine->GetMRUListLength(), batch ? 0 : 7);
    EXPECT_EQ(app.ExitInstance(), batch ? 1 : 0);
    loader.Stop();
    TXBus::ResetForTests();
  }
}

TEST_F(StartUpTest, StartUpEndsWhenTheTemplateOrAComponentIsRefused) {
  // Either refusal alone ends start-up; the last case shows that the same fakes let it through
  // when both agree.
  const struct {
    const char* name;
    bool templateAnswer;
    bool components;
  } cases[] = {{"template refused", false, true}, {"no components", true, false}, {"both there", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the fake and the send log of the previous pass.
    TXBus::ResetForTests();
    TXUserAgent::Get().ClearLog();
    // Only command 5 can succeed. Command 1, sent by the start actions, is refused even in the
    // good case, and start-up still succeeds.
    Fake("USERDOCENG", [&](TXMsg& m) { return TXSuccess::From(m.m_nCommand == 5 && c.templateAnswer); });
    TXSetSuiteComponentSource([&](const TXString&) { return c.components; });
    RecordingApp app;
    const bool started = c.templateAnswer && c.components;
    EXPECT_EQ(app.InitInstance() != FALSE, started);
    // The start actions (the wizard asks for a new document) run only after
    // the template.
    EXPECT_EQ(Sends({"USERDOCENG"}), started ? (Strings{"USERDOCENG 5", "USERDOCENG 1"}) : Strings{"USERDOCENG 5"});
    EXPECT_EQ(app.ExitInstance(), started ? 0 : 1);
  }
}

TEST_F(StartUpTest, ThePortalBridgeLoadsOnlyByItsAbsolutePath) {
  // The library's folder is derived from the program's path: the lib folder beside bin.
  EXPECT_EQ(TXPortalBridgePath("/opt/deskapp/bin/deskshell"), "/opt/deskapp/lib/libportalbridge.so");
  // A bare file name is refused, and an absolute path to a file that does not exist fails too.
  // Only the existing library given by its full path loads.
  EXPECT_FALSE(TXLoadPortalBridge("libportalbridge_plant.so"));
  EXPECT_FALSE(TXLoadPortalBridge((dir / "missing.so").string()));
  EXPECT_TRUE(TXLoadPortalBridge(TX_PORTALBRIDGE_PLANT));
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST_F(StartUpTest, TheProgramStartsAsksTheWelcomeWizardAndEnds) {
  // No arguments, so the start action is the welcome wizard. The log must show the modules served
  // and the wizard asked, but no document opened or created.
  ProgramRun r = Program(dir, {});
  EXPECT_EQ(r.code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "DX             docexchange  served")) << r.log;
  EXPECT_TRUE(Has(r.log, "DOCWIZ_NEWFILE docwiz       served")) << r.log;
  EXPECT_TRUE(Has(r.log, "start action: the welcome wizard")) << r.log;
  EXPECT_FALSE(Has(r.log, "opened")) << r.log;
  EXPECT_FALSE(Has(r.log, "deskshell: new document")) << r.log;
}

TEST_F(StartUpTest, TheProgramSaysAnOldFileCannotBeOpened) {
  ProgramRun r = Program(dir, {"SALES.REQ"});
  // A file that cannot be opened is reported in the log and does not change the exit code. The
  // argument also keeps the wizard away.
  EXPECT_EQ(r.code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "The file SALES.REQ cannot be opened")) << r.log;
  EXPECT_FALSE(Has(r.log, "start action: the welcome wizard")) << r.log;
}

TEST_F(StartUpTest, APlantedPortalBridgeIsNotLoaded) {
  // The copy has the name the program looks for but lies in the test's folder, so a search by name
  // there would find it and leave a line in the log.
  std::filesystem::copy_file(TX_PORTALBRIDGE_PLANT, dir / "libportalbridge.so");
  ProgramRun r = Program(dir, {}, dir, dir.c_str());
  EXPECT_EQ(r.code, 0) << r.log;
  EXPECT_FALSE(Has(r.log, "portal bridge")) << r.log;
}

TEST_F(StartUpTest, TheProgramOpensTheSampleDocumentAndReopensItNextTime) {
  const std::filesystem::path out = dir / "out";
  // The sample job has to finish first, because it writes the document that the program then
  // opens.
  ASSERT_EQ(WaitForExit(StartSampleJob(samples, out)), 0);
  const std::string document = (out / "sample.rep").string();
  ProgramRun r = Program(dir, {document});
  EXPECT_EQ(r.code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "opened " + document + " (5 sheets)")) << r.log;
  // The next plain start reopens it when asked to, instead of the wizard.
  {
    // The inner block ends the preferences object before the program starts again, and that start
    // has to see both values.
    TXReportUserPreferences prefs;
    ASSERT_TRUE(prefs.SetReopenLastOpenDoc(TXTrue).Succeeded());
    ASSERT_TRUE(prefs.SetShowWelcomeWizard(TXFalse).Succeeded());
  }
  // No path is given this time: the document can only come from the list that the first run left
  // behind.
  r = Program(dir, {});
  EXPECT_EQ(r.code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "start action: reopen the last documents")) << r.log;
  EXPECT_TRUE(Has(r.log, "opened " + document + " (5 sheets)")) << r.log;
}

}  // namespace
