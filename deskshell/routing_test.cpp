// The application engine's routing of commands and files, over the shipped
// modules and recording fakes of the engines that are absent here.
#include <memory>

#include "appframe/doc_engine.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "docwiz/new_file_wizard.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/user_doc_engine_interface.h"
#include "win32/message_queue.h"
#include "win32/timer.h"

namespace {

using Strings = std::vector<std::string>;

// Records each command id it is offered, then claims or declines it as the test has set.
struct FakeBatchClient : _TXBatchClient {
  bool OnCommand(uint16_t id) override {
    commands.push_back(id);
    return answer;
  }
  std::vector<uint16_t> commands;
  bool answer = true;
};

// Claims 37879 alone, so a test can send 38140 to see a command the exchange declines.
struct FakeExchange : TXDocExchange {
  bool OnCommand(uint16_t id) override { return id == 37879; }
  void CheckReceivedDocuments(TXSuccess& result, const TXString& driver) override {
    drivers.push_back(driver.str());
    result = TXSuccess::Success();
  }
  Strings drivers;
};

// Until a test sets `made`, a conversion returns null: the agent was asked but produced no
// document.
struct FakeAgent : TX31MigrationInterface {
  TXDocEngine* Open31Document(const TXFileDescriptor* file) override {
    files.push_back(file->GetFullPath().str());
    return made;
  }
  Strings files;
  TXDocEngine* made = nullptr;
};

// Answers command 1 with `instance`, and commands 2 and 3 with `release`.
std::function<TXSuccess(TXMsg&)> Hands(void* instance, const bool* release = nullptr) {
  // The flag is captured by address, so a test can change the answer between messages; it must
  // outlive the fake.
  return [instance, release](TXMsg& m) {
    if (m.m_nCommand == 1) {
      m.SetResult(instance);
      return TXSuccess::Success();
    }
    // Command 3 succeeds whatever the flag says. With the flag false only command 2 is refused,
    // and without a flag nothing is.
    return TXSuccess::From(m.m_nCommand == 3 || !release || *release);
  };
}

class RoutingTest : public ShellTest {
 protected:
  // The names in `faked` are kept out of the shipped modules, leaving them free for a fake or
  // absent altogether. The log is cleared last so that Sends reports what the test itself causes,
  // not the start-up traffic.
  void Start(const std::set<std::string>& faked) {
    StartModules(faked);
    engine = std::make_unique<TXUserAppEngine>();
    ASSERT_TRUE(engine->InitEngine().Succeeded());
    engine->SetPreferences(std::make_unique<TXPreferencesHolder>());
    TXBus::ClearLog();
  }
  void TearDown() override {
    // The engine goes first, while the modules and bus it talks to are still up.
    engine.reset();
    ShellTest::TearDown();
  }
  std::unique_ptr<TXUserAppEngine> engine;
};

// Each row runs on a fresh engine and bus. `handled` is what OnUpdateCommandStatus returns and
// `enabled` is the state it leaves. Where enabledBefore differs from the expected state, as for
// 32961 (off, then on), the row proves that the engine wrote the state; where they agree on a
// handled row, it may have been left alone.
TEST_F(RoutingTest, CommandStatesFollowTheRightAndTheBatchClient) {
  const struct {
    uint16_t id;
    bool right84, batchKnown, activeDocument, enabledBefore;
    bool handled, enabled;
  } cases[] = {
      {39897, false, true, false, true, true, false},   // no right: off even with a batch client
      {39897, true, true, false, false, true, true},
      {39897, true, false, false, false, true, false},  // unknown client: left as it came
      {39977, true, false, false, true, true, true},
      {39977, true, true, false, false, false, false},  // no active document: not answered
      {39977, true, true, true, false, true, true},
      {32961, true, false, false, false, true, true},
      {40232, true, false, false, false, true, true},
      {36767, true, false, false, false, false, false},  // no rule here: the framework knows none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SCOPED_TRACE(c.batchKnown);
    SCOPED_TRACE(c.activeDocument);
    Start({"BATCHCLIENT"});  // the shipped client left out; a fake stands in when the case knows one
    if (c.batchKnown) Fake("BATCHCLIENT", Hands(nullptr));
    // The right counts as granted at 1 and as withheld at 2.
    engine->GetSession().SetRight(TXUserAppEngine::kRightBatch, c.right84 ? 1 : 2);
    if (c.activeDocument) {
      ASSERT_NE(engine->GetBusClient()->NewDocument(1, 0), nullptr);
    }
    TXCommandStatus status{c.id, c.enabledBefore, false};
    EXPECT_EQ(engine->OnUpdateCommandStatus(status), c.handled);
    EXPECT_EQ(status.enabled, c.enabled);
    // The loop repeats TearDown's work by hand, engine before modules before bus, because Start is
    // called again for the next row.
    engine.reset();
    loader.Stop();
    TXBus::ResetForTests();
  }
}

TEST_F(RoutingTest, BatchCommandsGoToTheClientAndReleaseIt) {
  Start({"BATCHCLIENT"});
  FakeBatchClient client;
  Fake("BATCHCLIENT", Hands(&client));
  // Whether the client claims the command changes only the result of OnCommand; the fetch (1) and
  // the two release steps (2, 3) are the same.
  for (bool answer : {true, false}) {
    client.answer = answer;
    TXBus::ClearLog();
    EXPECT_EQ(engine->OnCommand(TXCommand{39977}), answer);
    EXPECT_EQ(Sends({"BATCHCLIENT"}), (Strings{"BATCHCLIENT 1", "BATCHCLIENT 2", "BATCHCLIENT 3"}));
    EXPECT_EQ(engine->GetUserBusClient()->m_pBatchClient, nullptr);
  }
  EXPECT_EQ(client.commands, (std::vector<uint16_t>{39977, 39977}));
  // The busy state is a count, so zero after both passes shows that each raise was undone, on the
  // declined command too.
  EXPECT_EQ(TXBusyState::GetCount(), 0);
}

TEST_F(RoutingTest, AnAbsentBatchClientLeavesTheCommandToTheFramework) {
  Start({"BATCHCLIENT"});  // left out of the configuration, and no fake
  EXPECT_FALSE(engine->OnCommand(TXCommand{39897}));
  EXPECT_TRUE(Sends({"BATCHCLIENT"}).empty());  // an unknown name: nothing reaches it, nothing is released
  EXPECT_EQ(TXBusyState::GetCount(), 0);
}

TEST_F(RoutingTest, ARefusedExchangeReleaseKeepsTheInstanceUntilTheNextGet) {
  Start({"DX"});
  FakeExchange first, second;
  void* next = &first;
  bool release = false;
  // Hands would fix the instance at creation; this fake reads `next` and `release` by reference so
  // that both can change between the two commands.
  Fake("DX", [&](TXMsg& m) {
    if (m.m_nCommand == 1) {
      m.SetResult(next);
      return TXSuccess::Success();
    }
    return TXSuccess::From(m.m_nCommand == 3 || release);
  });
  EXPECT_TRUE(engine->OnCommand(TXCommand{37879}));
  // Command 2 was refused, so command 3 was not sent and the pointer stays set. The command itself
  // still counts as handled.
  EXPECT_EQ(engine->GetUserBusClient()->m_pDocExchange, &first);
  EXPECT_EQ(Sends({"DX"}), (Strings{"DX 1", "DX 2"}));
  next = &second;
  release = true;
  TXBus::ClearLog();
  // Holding the old pointer does not save a request: command 1 goes out again. This time command 2
  // succeeds, so command 3 follows and the pointer is cleared, even though the command was
  // declined.
  EXPECT_FALSE(engine->OnCommand(TXCommand{38140}));  // the exchange does not handle it
  EXPECT_EQ(engine->GetUserBusClient()->m_pDocExchange, nullptr);
  EXPECT_EQ(Sends({"DX"}), (Strings{"DX 1", "DX 2", "DX 3"}));
}

TEST_F(RoutingTest, ReceivedDocumentsAreCheckedOnlyWhenTheSessionIsReady) {
  Start({"DX"});
  FakeExchange dx;
  Fake("DX", Hands(&dx));
  // The session is not ready yet, so the exchange must not be asked.
  engine->CheckReceivedDocuments();
  EXPECT_TRUE(dx.drivers.empty());
  engine->GetSession().SetReady(true);
  engine->CheckReceivedDocuments();
  EXPECT_EQ(dx.drivers, Strings{"DX SQLTX Driver"});
  // Silent mode blocks the check even in a ready session, so the count stays at the one call made
  // before.
  TXAppMode::SetSilent(true);
  engine->CheckReceivedDocuments();
  EXPECT_EQ(dx.drivers.size(), 1u);
}

TEST_F(RoutingTest, OldFilesGoToTheMigrationAgentByTheEndOfTheirName) {
  Start({"READ31"});
  FakeAgent agent;
  Fake("READ31", Hands(&agent));
  const struct {
    const char* name;
    // The match ignores case and needs the dot at the end of the name: "B.SQL" counts, while
    // "query.sql.bak" has the ending in the middle and "req" has no dot.
    bool converted;
  } cases[] = {{"a.req", true}, {"B.SQL", true}, {"query.sql.bak", false}, {"x.rep", false}, {"req", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    agent.files.clear();
    TXBus::ClearLog();
    TXFileDescriptor file((dir / c.name).string());
    // The result is null in each row, so the routing is judged by the agent's record and the bus
    // log. The expected log ends at command 2: this agent's engine gets no command 3.
    EXPECT_EQ(engine->OpenFile(&file), nullptr);  // nothing converts, no such file
    EXPECT_EQ(agent.files.size(), c.converted ? 1u : 0u);
    EXPECT_EQ(Sends({"READ31"}), c.converted ? (Strings{"READ31 1", "READ31 2"}) : Strings{});
  }
}

TEST_F(RoutingTest, AConversionCountsOnlyWhenTheAgentIsReleased) {
  Start({"READ31"});
  FakeAgent agent;
  // The test only compares this document's address with the result.
  TXDocEngine converted(nullptr);
  agent.made = &converted;
  for (bool release : {true, false}) {
    SCOPED_TRACE(release);
    // The next fake takes the same name, so the one from the previous pass is removed first.
    TXBus::RemoveEngine("READ31");
    Fake("READ31", Hands(&agent, &release));
    TXFileDescriptor file("/nowhere/a.req");
    // With the release refused the agent has already returned its document, yet the caller must
    // get null.
    EXPECT_EQ(engine->ConvertOldDocument(&file), release ? &converted : nullptr);
  }
}

TEST_F(RoutingTest, TheWizardIsReleasedOnlyWhenItWasMadeAndItsEngineAlways) {
  for (bool made : {true, false}) {
    SCOPED_TRACE(made);
    Start({"DOCWIZ_NEWFILE"});
    TXNewFileWizardStandIn* wizard = nullptr;
    Fake("DOCWIZ_NEWFILE", [&](TXMsg& m) {
      // Commands 2 and 3 succeed in both passes; only the making of the wizard varies.
      if (m.m_nCommand != 1) return TXSuccess::Success();
      if (!made) return TXSuccess::Failure();
      auto& w = dynamic_cast<TXNewFileWizardMsg&>(m);
      EXPECT_NE(w.m_pDataManager, nullptr);
      EXPECT_EQ(w.m_nNewDocument, 0u);
      // The fake allocates the wizard and the test deletes it below, since this fake's release
      // commands free nothing.
      wizard = new TXNewFileWizardStandIn(w.m_pDataManager, false, false);  // cancelled: no display
      // The result is cast to the wizard interface before it is handed over as the message's
      // result.
      m.SetResult(static_cast<TXNewFileWizard*>(wizard));
      return TXSuccess::Success();
    });
    // The command counts as handled even when no wizard could be made.
    EXPECT_TRUE(engine->OnCommand(TXCommand{32986}));
    // Command 2 gives back the wizard and is skipped when there is none; command 3 gives back the
    // engine and is sent either way.
    EXPECT_EQ(Sends({"DOCWIZ_NEWFILE"}), made ? (Strings{"DOCWIZ_NEWFILE 1", "DOCWIZ_NEWFILE 2", "DOCWIZ_NEWFILE 3"})
                                              : (Strings{"DOCWIZ_NEWFILE 1", "DOCWIZ_NEWFILE 3"}));
    EXPECT_EQ(engine->GetDocumentCount(), 0);  // a cancelled wizard closes its document
    // The pointer is still null in the pass that made no wizard, where delete does nothing.
    delete wizard;
    engine.reset();
    loader.Stop();
    TXBus::ResetForTests();
  }
}

TEST_F(RoutingTest, TheWizardOverTheSampleDataMakesADocumentOfOneSheet) {
  Start({});
  // Only a data file found under its plain name gives a document. A path leading upwards, a
  // missing file, another keyword and an empty choice each end in one message box and no document.
  const struct {
    const char* choice;
    int boxes;
    int documents;
  } cases[] = {{"data=sales.tsv", 0, 1}, {"data=../sales.tsv", 1, 0}, {"data=missing.tsv", 1, 0}, {"template=x", 1, 0},
               {"", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    TXUserAgent::Get().ClearLog();
    // The answer has to be queued before the wizard runs, because the question is asked inside
    // that call.
    TXScriptedAnswer answer;
    answer.kind = TXQuestionKind::OutsideDialog;
    answer.className = TXNewFileWizardStandIn::kDialogClass;
    answer.answer = 1;
    answer.textAnswer = c.choice;
    TXUserAgent::Get().Script(answer);
    engine->RunNewDocumentWizard(true, false);
    EXPECT_EQ(Asked(TXQuestionKind::OutsideDialog, TXNewFileWizardStandIn::kDialogClass), 1);
    EXPECT_EQ(Asked(TXQuestionKind::MessageBox), c.boxes);
    // The sample data gives a document whose one sheet has the default
    // report; every refused choice closes the new document.
    ASSERT_EQ(engine->GetDocumentCount(), c.documents);
    if (c.documents == 1) {
      auto* doc = dynamic_cast<TXUserDocEngine*>(engine->GetDocument(0));
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(doc->GetSheetCount(), 1);
      TXString why;
      // Closing the document lets the next row count from zero.
      ASSERT_TRUE(engine->CloseDocument(engine->GetDocument(0), why).Succeeded()) << why.str();
    }
  }
}

TEST_F(RoutingTest, NewDocumentWithoutTheWizardGetsOneEmptySheet) {
  Start({"DOCWIZ_NEWFILE"});
  TXReportUserPreferences prefs;
  // This is a separate preferences object from the one in the engine's holder; the engine sees the
  // change because both work on the same stored settings.
  ASSERT_TRUE(prefs.SetUseWizard(TXFalse).Succeeded());
  EXPECT_TRUE(engine->OnCommand(TXCommand{36767}));
  ASSERT_EQ(engine->GetDocumentCount(), 1);
  auto* doc = dynamic_cast<TXUserDocEngine*>(engine->GetDocument(0));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetSheetCount(), 1);
  // With the wizard switched off its engine is not even asked, so there is nothing to release.
  EXPECT_TRUE(Sends({"DOCWIZ_NEWFILE"}).empty());
}

// Documents on disk: the recent files, their command and the last-open list.
TEST_F(RoutingTest, OpenedFilesAreRecentAndTheCloseStepListsThoseOpen) {
  // The three files are created, saved and closed first, so that the later OpenFile calls find
  // them on disk.
  Start({});
  std::vector<TXString> paths;
  for (const char* name : {"a.rep", "b.rep", "c.rep"}) {
    paths.emplace_back((dir / name).string());
    TXString why;
    TXDocEngine* doc = engine->NewDocument(paths.back(), why);
    ASSERT_NE(doc, nullptr) << why.str();
    ASSERT_TRUE(doc->Save().Succeeded());
    ASSERT_TRUE(engine->CloseDocument(doc, why).Succeeded());
  }
  // With room for two, opening a, b and c leaves c, b: the newest comes first and a drops out.
  engine->SetMRUListLength(2);
  for (const TXString& p : paths) {
    TXFileDescriptor file(p);
    ASSERT_NE(engine->OpenFile(&file), nullptr);
  }
  EXPECT_EQ(engine->GetMRUList(), (std::vector<TXString>{paths[2], paths[1]}));
  // Offset 2 is the third entry. The engine answers for it although the list holds two, and
  // switches it off.
  TXCommandStatus third{static_cast<uint16_t>(kTXCmdFileMru1 + 2), true, false};
  EXPECT_TRUE(engine->OnUpdateCommandStatus(third));
  EXPECT_FALSE(third.enabled);
  TXString why;
  // Documents are indexed in opening order, so closing index 0 moves b down to 0 for the next
  // call, and only c stays open.
  ASSERT_TRUE(engine->CloseDocument(engine->GetDocument(0), why).Succeeded());  // a
  ASSERT_TRUE(engine->CloseDocument(engine->GetDocument(0), why).Succeeded());  // b
  // Offset 1 picks the second entry, b. Reopening it moves it to the front of the list, and the
  // open documents are now c, then b.
  EXPECT_TRUE(engine->OnCommand(TXCommand{static_cast<uint16_t>(kTXCmdFileMru1 + 1)}));  // b again
  EXPECT_EQ(engine->GetMRUList().front(), paths[1]);

  ASSERT_TRUE(engine->Shutdown().Succeeded());
  EXPECT_EQ(engine->GetDocumentCount(), 0);
  std::vector<TXFileDescriptor> last;
  // Shutdown has closed the documents, yet the list names those open when it began. The order is
  // c, b by opening; the recent list would give b, c.
  ASSERT_TRUE(TXPrfUser_GetLastOpenDocFileDescList(last).Succeeded());
  ASSERT_EQ(last.size(), 2u);  // in the order they were opened
  EXPECT_EQ(last[0].GetFullPath(), paths[2]);
  EXPECT_EQ(last[1].GetFullPath(), paths[1]);
}

TEST_F(RoutingTest, ShutdownStopsWhenTheBatchClientKeepsItsInstance) {
  Start({"BATCHCLIENT"});
  FakeBatchClient client;
  bool release = false;
  Fake("BATCHCLIENT", Hands(&client, &release));
  // Fetching the client directly, with no command around it, leaves it held, so Shutdown has
  // something to release.
  ASSERT_TRUE(engine->GetBatchClientObject().Succeeded());
  ASSERT_NE(engine->GetBusClient()->NewDocument(1, 0), nullptr);
  // The refused release stops Shutdown before it closes documents, so the user's document survives
  // the failure.
  EXPECT_TRUE(engine->Shutdown().Failed());
  EXPECT_EQ(engine->GetDocumentCount(), 1);  // no close step
  // The fake reads this flag through its pointer, so a second Shutdown on the same engine can now
  // complete.
  release = true;
  EXPECT_TRUE(engine->Shutdown().Succeeded());
  EXPECT_EQ(engine->GetDocumentCount(), 0);
}

TEST(PreferencesHolder, EveryPreferenceRoundTripsAndDefaultsHold) {
  char tmpl[] = "/tmp/tx_prefs_XXXXXX";
  // mkdtemp writes the chosen name over the X characters, which is why the path is a writable
  // array.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // The directory must be set before the store is reset and the first holder made, so that the
  // settings land there and not in the user's own.
  setenv("TX_CONFIG_HOME", tmpl, 1);
  TXSettingsStore::ResetForTests();
  {
    TXPreferencesHolder fresh;
    EXPECT_EQ(fresh.GetShowWelcomeWizard(), TXTrue);
    EXPECT_EQ(fresh.GetReopenLastOpenDoc(), TXFalse);
    EXPECT_EQ(fresh.GetAutoImportDomains(), TXFalse);
    EXPECT_EQ(fresh.GetNotifyDocumentReception(), TXFalse);
    EXPECT_EQ(fresh.GetMRUListNumber(), 4);
    EXPECT_EQ(fresh.GetAutomaticSave(), TXFalse);
    EXPECT_EQ(fresh.GetPictureEditor(), nullptr);
    EXPECT_EQ(fresh.GetWidgetOption(), 1);
  }
  {
    // Each flag flipped, each number changed, each text and file set.
    TXPreferencesHolder h;
// Each value is changed relative to what is read, so a setter that stored nothing would show up as
// the default when read back.
#define FLIP(Name) ASSERT_TRUE(h.Set##Name(h.Get##Name() == TXTrue ? TXFalse : TXTrue).Succeeded());
#define BUMP(Name) ASSERT_TRUE(h.Set##Name(static_cast<uint16_t>(h.Get##Name() + 7)).Succeeded());
    TX_HOLDER_PLAIN_PREFERENCES(FLIP, BUMP)
#undef FLIP
#undef BUMP
    const TXFileDescriptor editor("/opt/paint"), s1("/s/1.spt"), s5("/s/5.spt");
    ASSERT_TRUE(h.SetPictureEditor(&editor).Succeeded());
    ASSERT_TRUE(h.SetDefaultTemplateName("Plain").Succeeded());
    ASSERT_TRUE(h.SetScript1(TXTrue).Succeeded());
    ASSERT_TRUE(h.SetScript1Location(&s1).Succeeded());
    ASSERT_TRUE(h.SetScript5Location(&s5).Succeeded());
    ASSERT_TRUE(h.SetScript5ToolTip("Five").Succeeded());
    ASSERT_TRUE(h.SetDefaultDomain("sales").Succeeded());
  }
  {
    TXSettingsStore::ResetForTests();  // read back from the file
    TXPreferencesHolder h;
    TXReportUserPreferences defaults;
    EXPECT_EQ(h.GetShowWelcomeWizard(), TXFalse);
    EXPECT_EQ(h.GetUseWizard(), TXFalse);
    // The start value 4 plus 7 gives 11. In the same way 17 below implies a default delay of 10,
    // and 7 a default data access type of 0.
    EXPECT_EQ(h.GetMRUListNumber(), 11);
    EXPECT_EQ(h.GetAutomaticSaveDelay(), 17);
    EXPECT_EQ(h.GetDataAccessType(), 7);
    EXPECT_EQ(h.GetWindowReportTabs(), TXFalse);
    // A flag reading true here was false by default, since the macro inverted it.
    EXPECT_EQ(h.GetPromptDocProperties(), TXTrue);
    ASSERT_NE(h.GetPictureEditor(), nullptr);
    EXPECT_EQ(h.GetPictureEditor()->GetFullPath(), "/opt/paint");
    EXPECT_EQ(h.GetDefaultTemplateName(), "Plain");
    EXPECT_EQ(h.GetScript1(), TXTrue);
    EXPECT_EQ(h.GetScript2(), TXFalse);
    EXPECT_EQ(h.GetScript1Location()->GetFullPath(), "/s/1.spt");
    // Script 2 was left unset between scripts that were set, so null here shows that neighbouring
    // locations do not mix.
    EXPECT_EQ(h.GetScript2Location(), nullptr);
    EXPECT_EQ(h.GetScript5Location()->GetFullPath(), "/s/5.spt");
    EXPECT_EQ(h.GetScript5ToolTip(), "Five");
    TXString domain;
    h.GetDefaultDomain(domain);
    EXPECT_EQ(domain, "sales");
    // A location set to none reads none again.
    ASSERT_TRUE(h.SetScript1Location(nullptr).Succeeded());
    EXPECT_EQ(h.GetScript1Location(), nullptr);
    // The preferences object takes the script number as an argument and must refuse one beyond 5;
    // the holder has no accessor for it.
    EXPECT_TRUE(defaults.SetScript(6, TXTrue).Failed());
  }
  TXSettingsStore::ResetForTests();
  unsetenv("TX_CONFIG_HOME");
  std::filesystem::remove_all(tmpl);
}

}  // namespace

namespace {

TEST_F(RoutingTest, AutomaticSaveRunsOnItsTimerOnlyWhenOn) {
  Start({});
  const TXString path = (dir / "auto.rep").string();
  TXString why;
  TXDocEngine* doc = engine->NewDocument(path, why);
  ASSERT_NE(doc, nullptr) << why.str();
  ASSERT_TRUE(doc->Save().Succeeded());
  // The second document is a control: it is modified as well but has no file to be saved to.
  TXDocEngine* memory = engine->GetBusClient()->NewDocument(1, 0);  // no file: never saved on its own
  ASSERT_NE(memory, nullptr);
  // The test clock lets two minutes pass in a single call.
  TXWinClock::UseTestClock(true);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    TXReportUserPreferences prefs;
    ASSERT_TRUE(prefs.SetAutomaticSave(on ? TXTrue : TXFalse).Succeeded());
    ASSERT_TRUE(prefs.SetAutomaticSaveDelay(2).Succeeded());
    // The stored delay is 2 in both passes; while saving is off the engine reports 0 instead.
    EXPECT_EQ(engine->GetAutoSaveDelay(), on ? 2 : 0);
    doc->SetModified(1);
    memory->SetModified(1);
    engine->StartAutomaticSave();
    // The delay is in minutes and the clock in milliseconds: 2 * 60000 = 120000.
    TXWinClock::Advance(2 * 60000);
    // Advancing the clock is not enough: the timer acts when its message is dispatched, so the
    // queue is drained before the documents are looked at.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(doc->IsModified(), !on);
    EXPECT_TRUE(memory->IsModified());
  }
  // The timer is stopped before the real clock returns, so it does not outlast the test.
  engine->StopAutomaticSave();
  TXWinClock::UseTestClock(false);
}

}  // namespace

namespace {

TEST_F(RoutingTest, TheOpenDialogConvertsOrOpensAndTellsOnlyARunningScript) {
  Start({"READ31", "SCRIPTER"});
  FakeAgent agent;
  Fake("READ31", Hands(&agent));
  Fake("SCRIPTER", [](TXMsg&) { return TXSuccess::Failure(); });  // no scripting engine answers its probe
  const struct {
    const char* name;
    Strings sends;
    // Neither file yields a document. The old one goes to the agent, which returns null, and
    // neither a box nor a probe follows; the new one does not exist, so the engine shows a box and
    // probes the scripting engine with command 4.
    int boxes;  // the agent tells its own conversion's messages
  } cases[] = {{"old.REQ", {"READ31 1", "READ31 2"}, 0}, {"new.rep", {"SCRIPTER 4"}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TXBus::ClearLog();
    TXUserAgent::Get().ClearLog();
    TXScriptedAnswer chosen;
    chosen.kind = TXQuestionKind::FileDialog;
    chosen.answer = IDOK;
    chosen.textAnswer = (dir / c.name).string();
    TXUserAgent::Get().Script(chosen);
    EXPECT_TRUE(engine->OnCommand(TXCommand{kTXCmdFileOpen}));
    EXPECT_EQ(Sends({"READ31", "SCRIPTER"}), c.sends);
    // The folder is remembered from the choice in the dialog, even though no document was opened.
    EXPECT_EQ(engine->GetLastFolder(), dir.string());
    EXPECT_EQ(Asked(TXQuestionKind::MessageBox), c.boxes);
  }
  // Shutdown's only word to the scripting engine is the probe it refuses.
  TXBus::ClearLog();
  EXPECT_TRUE(engine->Shutdown().Succeeded());
  EXPECT_EQ(Sends({"SCRIPTER"}), Strings{"SCRIPTER 4"});
}

TEST_F(RoutingTest, TheExitCommandEndsTheMessageLoop) {
  Start({});
  EXPECT_TRUE(engine->OnCommand(TXCommand{kTXCmdAppExit}));
  MSG msg;
  // PeekMessage returns true for WM_QUIT, unlike GetMessage, so the quit message can be examined
  // here.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
