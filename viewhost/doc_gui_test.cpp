// The document GUI as the framework makes it for every open document: the
// refresh and cancel commands over the worker, the busy rule, its timers on
// the test clock, the properties change with undo and redo, and every
// branch of Save As with the file dialog answered by script.
#include <fstream>
#include <sstream>

#include "scripter/scripter.h"
#include "tx/shell_services.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/worker_testing.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/status_object.h"
#include "widgetkit/user_agent.h"
#include "win32/timer.h"

namespace {

using namespace vhtest;
using Strings = std::vector<std::string>;

// Empties this thread's queue and returns as soon as nothing is left, so it never blocks waiting
// for a message.
void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Moves the test clock on by `ms` in steps of the timer unit, serving the
// timers as the message loop does.
void Elapse(DWORD ms) {
  // The loop runs until the steps reach `ms`, so a time that is no multiple of the unit is rounded
  // up: with a unit of 50, 120 would move the clock by 150. Pumping after each step, not once at
  // the end, gives every tick on the way its turn.
  for (DWORD t = 0; t < ms; t += TXTimer::kUnitMs) {
    TXWinClock::Advance(TXTimer::kUnitMs);
    Pump();
  }
}

// Null when the document's GUI is of another class; `doc` itself must not be null.
_TXUserDocGUI* GuiOf(TXDocEngine* doc) { return dynamic_cast<_TXUserDocGUI*>(doc->GetDocGUI()); }

// Queues the answer to one file dialog, so it must come before the command that opens it. A dialog
// that finds no answer queued counts as cancelled, which several tests rely on.
void AnswerFile(const TXString& path) {
  TXScriptedAnswer a;
  a.kind = TXQuestionKind::FileDialog;
  a.answer = IDOK;
  a.textAnswer = path;
  TXUserAgent::Get().Script(a);
}

// The message boxes asked, by text.
Strings Boxes() {
  // Covers what was asked since the log was last cleared, so a test that looks at one step clears
  // the log before it.
  Strings out;
  for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
    if (r.question.kind == TXQuestionKind::MessageBox) out.push_back(r.question.text.str());
  return out;
}
std::vector<TXString> FileDialogs() {
  std::vector<TXString> out;
  for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
    if (r.question.kind == TXQuestionKind::FileDialog) out.push_back(r.question.text);
  return out;
}

class GuiFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    // The test clock goes in before the base set-up, so that timers started while the documents
    // are made already run on it and not on real time.
    TXWinClock::UseTestClock(true);
    DocumentFixture::SetUp();
    TXSetDataRoot(m_home.dir.string());
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  void TearDown() override {
    // Closing down comes first, while the test clock and the scripted agent are still in force;
    // real time returns last.
    DocumentFixture::TearDown();
    TXUserAgent::ResetForTests();
    TXWinClock::UseTestClock(false);
  }
  // The gate is shared between the test and the provider, so either may go first. `value` is what
  // FirstValue finds once a refresh has run through.
  std::shared_ptr<Gate> AddHeld(_TXUserDocEngine* doc, int value) {
    auto gate = std::make_shared<Gate>();
    gate->value = value;
    EXPECT_NE(doc->GetDataManager()->AddProvider(std::make_unique<HeldProvider>(gate)), nullptr);
    return gate;
  }
  _TXUserDocEngine* NewFileDoc(const char* name) {
    TXString why;
    auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocument((m_home.dir / name).string(), why));
    EXPECT_NE(doc, nullptr) << why.str();
    // Saved at once, so that the file is on disk for the tests that reopen it or compare its size
    // and time.
    if (doc) { EXPECT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str(); }
    return doc;
  }

  // Being a member, the folder is there before SetUp and is removed only after TearDown has run.
  TempHome m_home;
};

TEST_F(GuiFixture, TheRefreshRunsOnTheWorkerOnlyCancelPassesMeanwhileAndThePollStopsAtIdle) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  _TXUserDocGUI* gui = GuiOf(doc);
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(doc->HasWorker());
  auto gate = AddHeld(doc, 3);
  TXCommandStatus refresh{_TXUserDocGUI::kCmdRefresh};
  ASSERT_TRUE(gui->OnUpdateCommandStatus(refresh));
  EXPECT_TRUE(refresh.enabled);

  // A refresh the source holds: the document is busy until it ends.
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdRefresh));
  // Blocks until the source is really being read on the worker. Without it the checks below would
  // race the start of the job.
  gate->WaitEntered();
  EXPECT_TRUE(gui->GetWorkerPollTimer().IsRunning());
  EXPECT_TRUE(doc->IsBusy());
  // A busy document refuses these commands twice over: the command is not carried out, and the
  // status query is not answered either, where the idle query above was.
  for (uint16_t id : {_TXUserDocGUI::kCmdProperties, _TXUserDocGUI::kCmdRefresh, _TXUserDocGUI::kCmdNewWindow}) {
    EXPECT_FALSE(gui->OnCommand(id)) << id;
    TXCommandStatus s{id};
    EXPECT_FALSE(gui->OnUpdateCommandStatus(s)) << id;
  }
  TXCommandStatus kept{_TXUserDocGUI::kCmdKeptWhileBusy};
  EXPECT_TRUE(gui->OnUpdateCommandStatus(kept));
  // The clock moves by hand while the worker is held at the gate, so 300 ms of polls pass with the
  // job certainly still running.
  Elapse(300);  // the poll runs while the job does
  EXPECT_TRUE(gui->GetWorkerPollTimer().IsRunning());
  EXPECT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdCancel));
  // The worker must have ended before the test reads the provider, which the job writes from its
  // own thread.
  doc->WaitForWorker();
  EXPECT_EQ(doc->GetDataManager()->GetProvider(0)->GetRowCount(), 0u) << "a cancelled refresh publishes nothing";
  // The poll stops itself: it takes one more tick after the job's end to see the idle worker.
  Elapse(100);
  EXPECT_FALSE(gui->GetWorkerPollTimer().IsRunning());

  // Let go, the same command refreshes the data.
  {
    // The worker uses these fields too, so they change under the gate's mutex. `entered` is
    // cleared for the next run, and `released` lets the source pass without stopping.
    std::lock_guard lock(gate->mu);
    gate->entered = false;
    gate->released = true;
  }
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdRefresh));
  doc->WaitForWorker();
  // The value given to AddHeld, so the row came from this provider.
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 3);
  EXPECT_FALSE(gui->OnCommand(_TXUserDocGUI::kCmdCancel)) << "cancel is taken only while busy";
  Elapse(100);
  EXPECT_FALSE(gui->GetWorkerPollTimer().IsRunning());
  Close(doc);
}

TEST_F(GuiFixture, TheIndicatorFollowsTheDataStateAndADueRefreshRuns) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  _TXUserDocGUI* gui = GuiOf(doc);
  auto gate = AddHeld(doc, 8);
  // Opened beforehand, so the refresh at the end runs through without being held.
  gate->Release();
  gui->OnActivate();
  EXPECT_TRUE(gui->GetIndicatorTimer().IsRunning());
  // The indicator has no direct link to the provider: the state is picked up by the timer, so each
  // change below needs time to pass before the image follows. An error shows image 6, no error
  // shows -1.
  doc->GetDataManager()->GetProvider(0)->SetLastError("the source is gone");
  Elapse(500);
  EXPECT_EQ(TXGetApplicationStatusObject().GetImage(), 6);
  doc->GetDataManager()->GetProvider(0)->SetLastError("");
  Elapse(500);
  EXPECT_EQ(TXGetApplicationStatusObject().GetImage(), -1);
  gui->OnDeactivate();
  EXPECT_FALSE(gui->GetIndicatorTimer().IsRunning());

  EXPECT_TRUE(gui->GetRefreshCheckTimer().IsRunning());
  // A minute is enough for the check timer to fire, as the second round proves; here it finds
  // nothing due and must leave the data alone.
  Elapse(60000);
  EXPECT_EQ(doc->GetDataManager()->GetProvider(0)->GetRowCount(), 0u) << "no refresh is due";
  doc->GetDataManager()->SetRefreshDueForTests(true);
  Elapse(60000);
  // The check only starts the refresh; the rows come from the worker, so they are read after it
  // has ended.
  doc->WaitForWorker();
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 8);
  Close(doc);
}

TEST_F(GuiFixture, PropertiesAreUndoneAndRedoneAndTheMemoryLineNeedsItsSetting) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  _TXUserDocGUI* gui = GuiOf(doc);
  doc->GetSummaryInfo()->SetTitle("Before");
  // Queues the answer to one property sheet: the title is typed and OK pressed when the sheet
  // opens, not now. The lambda keeps only the pointer, so `title` must live until then, as the
  // literals passed here do.
  auto edit = [](const char* title) {
    TXScriptedAnswer a;
    a.kind = TXQuestionKind::PropertySheet;
    a.drive = [title](TXDialogDriver& d) {
      d.SetText(17506, title);
      d.PressOK();
    };
    TXUserAgent::Get().Script(a);
  };
  // Worked out up front so that its absence can be checked before the setting is made and its
  // content after.
  const fs::path dump = fs::path(TXGetDirectoryOfKind(kTXDirLogs).str()) / "dumpmem.txt";
  edit("After");
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdProperties));
  EXPECT_EQ(doc->GetSummaryInfo()->GetTitle(), "After");
  EXPECT_FALSE(fs::exists(dump)) << "no MemoryLeaks setting, no line";
  ASSERT_TRUE(gui->GetModifierRunner().Undo().Succeeded());
  EXPECT_EQ(doc->GetSummaryInfo()->GetTitle(), "Before");
  ASSERT_TRUE(gui->GetModifierRunner().Redo().Succeeded());
  EXPECT_EQ(doc->GetSummaryInfo()->GetTitle(), "After");

  ASSERT_TRUE(GetApplicationSection().SetStringValue("MemoryLeaks", "1").Succeeded());
  // A cancelled page keeps nothing to undo, not even what was typed in it,
  // and still dumps.
  TXScriptedAnswer typed;
  typed.kind = TXQuestionKind::PropertySheet;
  typed.drive = [](TXDialogDriver& d) {
    d.SetText(17506, "Typed");
    d.PressCancel();
  };
  TXUserAgent::Get().Script(typed);
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdProperties));
  EXPECT_EQ(doc->GetSummaryInfo()->GetTitle(), "After");
  // The one entry is the first edit, put back by the redo. Had the cancelled page been recorded,
  // there would be two.
  EXPECT_EQ(gui->GetModifierRunner().GetUndoCount(), 1);
  std::ifstream in(dump);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // Three commas mean four fields in the line.
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 3) << line;
  EXPECT_FALSE(std::getline(in, line)) << "one line";
  Close(doc);
}

TEST_F(GuiFixture, SaveAsOnItsOwnReadOnlyFileAsksAgainAndAnotherDocumentsFileIsRefused) {
  _TXUserDocEngine* first = NewFileDoc("first.rep");
  _TXUserDocEngine* other = NewFileDoc("other.rep");
  const TXString firstPath = first->GetPath();
  Close(first);
  TXString why;
  // Opened read-only through the last argument, after the first copy was closed; this is what
  // makes its own file no valid target.
  auto* doc = dynamic_cast<_TXUserDocEngine*>(app->OpenDocument(firstPath, why, true));
  ASSERT_NE(doc, nullptr) << why.str();
  _TXUserDocGUI* gui = GuiOf(doc);

  AnswerFile(firstPath);  // its own read-only file: told, then asked again (cancelled)
  EXPECT_TRUE(gui->SaveAs().Failed());
  EXPECT_EQ(Boxes(), (Strings{"The file is read-only. Choose another name."}));
  // Only one answer was queued. The first dialog takes it, the box reports the read-only file, and
  // the second dialog finds no answer and so ends the Save As.
  EXPECT_EQ(FileDialogs().size(), 2u);

  TXUserAgent::Get().ClearLog();
  // Taken before the attempt: an equal time afterwards shows that the refused save did not write
  // to the other document's file.
  const auto before = fs::last_write_time(other->GetPath().str());
  AnswerFile(other->GetPath());
  EXPECT_TRUE(gui->SaveAs().Failed());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("is open in another document"), std::string::npos);
  EXPECT_EQ(fs::last_write_time(other->GetPath().str()), before);
  EXPECT_EQ(doc->GetPath(), firstPath);
  Close(doc);
  Close(other);
}

TEST_F(GuiFixture, RightsHideTypesAndAFailedSaveKeepsThePreviousFile) {
  _TXUserDocEngine* doc = NewFileDoc("kept.rep");
  _TXUserDocGUI* gui = GuiOf(doc);
  const TXString path = doc->GetPath();
  const auto size = fs::file_size(path.str());
  struct Case {
    int right10, right94;
    bool templates, web;
  };
  // A right of 10 at 2 takes away the template type, and a right of 94 at 3 the web type, each
  // without touching the other. RTF is offered in all three cases.
  for (const Case& c : {Case{1, 1, true, true}, Case{2, 1, false, true}, Case{1, 3, true, false}}) {
    app->GetSession().SetRight(10, c.right10);
    app->GetSession().SetRight(94, c.right94);
    TXUserAgent::Get().ClearLog();
    EXPECT_TRUE(gui->SaveAs().Failed());  // cancelled
    // One dialog per round, because the log is cleared at the top of the loop and the unanswered
    // dialog ends the save.
    ASSERT_EQ(FileDialogs().size(), 1u);
    const TXString offered = FileDialogs()[0];
    EXPECT_EQ(offered.Find("*.ret") >= 0, c.templates) << offered.str();
    EXPECT_EQ(offered.Find("*.htm") >= 0, c.web) << offered.str();
    EXPECT_GE(offered.Find("*.rtf"), 0);
  }
  // A folder that does not exist: the save fails, says so, and the
  // document keeps its file.
  TXUserAgent::Get().ClearLog();
  const TXString target = (m_home.dir / "missing" / "copy.rep").string();
  AnswerFile(target);
  EXPECT_TRUE(gui->SaveAs().Failed());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(target.str()), std::string::npos) << Boxes()[0];
  EXPECT_EQ(doc->GetPath(), path);
  EXPECT_EQ(fs::file_size(path.str()), size);
  // A document of its own into a new file.
  AnswerFile((m_home.dir / "copy.rep").string());
  EXPECT_TRUE(gui->SaveAs().Succeeded());
  EXPECT_EQ(doc->GetPath(), (m_home.dir / "copy.rep").string());
  Close(doc);
}

// A "SCRIPTER" whose script runs (state 3) and records the events.
class EventScripter : public TXScriptingObject {
 public:
  // The document sends its events to a script that reports itself as running.
  int GetState() override { return kStateRunning; }
  void Event(TXSuccess& result, int code, const TXString& first, const void* second) override {
    // `second` has no type of its own. Reading it as a TXString holds for the document events
    // raised here, where it is null or a path; window events pass a record instead, so this class
    // cannot serve them.
    events.push_back(std::to_string(code) + " " + first.str() +
                     (second ? " " + static_cast<const TXString*>(second)->str() : std::string()));
    result = TXSuccess::Success();
  }
  std::vector<std::string> events;
};

TEST_F(GuiFixture, ARunningScriptHearsOfTheDocumentsCommandsSavesAndClose) {
  // Static, because the handler below captures nothing and still has to reach it. For the same
  // reason the list is cleared first: it would otherwise keep the events of an earlier run.
  static EventScripter scripter;
  scripter.events.clear();
  TXBus::RegisterHandler("SCRIPTER", [](TXMsg& msg) {
    if (msg.m_nCommand == TXScripter::kCmdShared) static_cast<TXScripterMsg&>(msg).SetScripter(&scripter);
    // Success is returned just for the three commands a user of the module needs; the shared one
    // also hands over the scripter.
    return TXSuccess::From(msg.m_nCommand == TXMsg::kCmdProbe || msg.m_nCommand == TXScripter::kCmdShared ||
                           msg.m_nCommand == TXMsg::kCmdRelease);
  });
  _TXUserDocEngine* doc = NewFileDoc("events.rep");
  _TXUserDocGUI* gui = GuiOf(doc);
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdScriptEvent));
  ASSERT_TRUE(gui->OnCommand(_TXUserDocGUI::kCmdRefresh));
  doc->WaitForWorker();
  const TXString copy = (m_home.dir / "events2.rep").string();
  AnswerFile(copy);
  ASSERT_TRUE(gui->SaveAs().Succeeded());
  Close(doc);
  // The order is part of the check. The save names both the old and the new file, and the close
  // carries the new name, since by then the document lives in events2.rep.
  EXPECT_EQ(scripter.events, (Strings{"3 events.rep", "4 events.rep", "2 events.rep " + copy.str(), "1 events2.rep"}));
}

// A batch client whose publishing dialog is cancelled.
class CancellingClient : public _TXBatchClient {
 public:
  // Refusing every command is how the dialog reads as cancelled.
  bool OnCommand(uint16_t) override { return false; }
};

TEST_F(GuiFixture, ACancelledWebDialogPublishesNothingAndStillReleasesTheClient) {
  static CancellingClient client;
  TXBus::RegisterHandler("BATCHCLIENT", [](TXMsg& msg) {
    if (msg.m_nCommand == TXMsg::kCmdNew) msg.SetResult(static_cast<_TXBatchClient*>(&client));
    return TXSuccess::From(msg.m_nCommand >= 1 && msg.m_nCommand <= 3);
  });
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  // Drops what opening the document sent, so that the list below holds the sends of this Save As
  // alone.
  TXBus::ClearLog();
  AnswerFile((m_home.dir / "web.htm").string());
  EXPECT_TRUE(GuiOf(doc)->SaveAs().Failed());
  Strings batch;
  for (const std::string& s : Sends())
    if (s.rfind("BATCHCLIENT", 0) == 0) batch.push_back(s);
  // The client is asked for, used and let go in three sends. The last one must come even though
  // the dialog was cancelled, or the client would stay taken.
  EXPECT_EQ(batch, (Strings{"BATCHCLIENT 1", "BATCHCLIENT 2", "BATCHCLIENT 3"}));
  EXPECT_FALSE(fs::exists(m_home.dir / "web.htm"));
  Close(doc);
}

// The shipped modules: a scripted Save As writes the active sheet as RTF
// and as text.
class ShippedGuiFixture : public ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    TXSetDataRoot(m_home.dir.string());
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  void TearDown() override {
    ShippedProgramFixture::TearDown();
    TXUserAgent::ResetForTests();
  }
  TempHome m_home;
};

TEST_F(ShippedGuiFixture, AScriptedSaveAsWritesTheActiveSheetAsRtfAndText) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // provider reads it.
  std::ofstream(m_home.dir / "sales.tsv") << "Product\tRevenue\nChairs\t10\nLamps\t20\n";
  TXMemoryStorageFile file;
  TXString why;
  auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
  ASSERT_NE(doc, nullptr) << why.str();
  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetName("Sales");
  provider->SetPath("sales.tsv");
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::move(provider)), nullptr);
  // The data must be in before the sheet is made: its default layout is built from the provider's
  // columns.
  ASSERT_TRUE(doc->RefreshNow().Succeeded());
  ASSERT_EQ(doc->NewSheetFromData("Sales", nullptr), 0);
  doc->SetActiveSheet(0);
  auto* gui = dynamic_cast<_TXUserDocGUI*>(doc->GetDocGUI());
  ASSERT_NE(gui, nullptr);
  // The file's ending picks the format, so the same active sheet goes out twice. RTF is told by
  // its opening mark at position 0, the text by its content.
  for (const char* name : {"out.rtf", "out.txt"}) {
    const fs::path out = m_home.dir / name;
    AnswerFile(out.string());
    ASSERT_TRUE(gui->SaveAs().Succeeded()) << name;
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_NE(text.str().find("Lamps"), std::string::npos) << name << ": " << text.str();
    if (std::string(name) == "out.rtf") { EXPECT_EQ(text.str().rfind("{\\rtf1", 0), 0u); }
  }
  // Two successful saves leave the path empty, where a save in the document's own format would
  // have set it.
  EXPECT_TRUE(doc->GetPath().IsEmpty()) << "an export is not the document's file";
  ASSERT_TRUE(app->CloseDocument(doc, why).Succeeded());
}

}  // namespace
