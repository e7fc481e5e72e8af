// The document engine's worker thread: requests, the busy rule, waiting
// while windows are served, cancelling a refresh held by a test source, the
// auto-run script's folder, and reports refreshed on the worker reading the
// values a run without threads reads.
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "fndkit/file_kinds.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/settings_store.h"
#include "tx/report_interface.h"
#include "viewhost/doc_worker_state.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/worker_testing.h"
#include "viewhost/report_sheet.h"
#include "win32/message_queue.h"
#include "win32/win32.h"
#include "win32/win_messages.h"
#include "win32/window.h"

namespace {

namespace fs = std::filesystem;
using vhtest::DocumentFixture;
using vhtest::FirstValue;
using vhtest::Gate;
using vhtest::HeldProvider;
using vhtest::kWorkerCall;
using vhtest::TempHome;

// A recording "SCRIPTER": the files it was asked to run.
struct ScriptLog {
  // Held for each write to runs, because a job can reach RunFile from the worker thread while the
  // test's own thread is using the log.
  std::mutex mu;
  std::vector<std::string> runs;
};
// The log is built on first use and then lives for the whole process, so entries outlast a test; a
// test that counts runs has to clear it first.
ScriptLog& Scripts() {
  static ScriptLog log;
  return log;
}
class RecordingScripter : public TXScriptingObject {
 public:
  // Keeps the file name alone, so expected values don't depend on the temporary folder the test
  // runs in.
  int RunFile(const TXFileDescriptor* file) override {
    std::lock_guard lock(Scripts().mu);
    Scripts().runs.push_back(fs::path(file->GetFullPath().str()).filename().string());
    return 0;
  }
};

// A window that records the messages it is given.
std::mutex g_servedMu;
std::vector<UINT> g_served;
// The lock sits in its own block and is released before DefWindowProc, which may send this window
// further messages. Those re-enter this procedure on the same thread, and a std::mutex still held
// there would deadlock.
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  {
    std::lock_guard lock(g_servedMu);
    g_served.push_back(m);
  }
  return DefWindowProc(h, m, w, l);
}
HWND MakeRecordingWindow() {
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "WorkerTestRecording";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "WorkerTestRecording", "", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  // Taken only after CreateWindowEx has returned, since creation itself calls RecordingProc, which
  // needs the same mutex. The clear drops those creation messages, so a test sees just what
  // arrives later.
  std::lock_guard lock(g_servedMu);
  g_served.clear();
  return w;
}
// Returns a copy made under the lock. Callers store it once and search that, because begin and end
// taken from two calls would belong to different vectors.
std::vector<UINT> Served() {
  std::lock_guard lock(g_servedMu);
  return g_served;
}

class WorkerFixture : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    TXSetDataRoot(m_home.dir.string());
  }
  void SetNoThreads(bool on) { TempHome::SetNoThreads(on); }
  // The provider and the test share ownership of the gate, so the test can still read it after the
  // document and its provider are gone. The check is EXPECT_NE because gtest's ASSERT macros need
  // a function returning void.
  std::shared_ptr<Gate> AddHeld(_TXUserDocEngine* doc) {
    auto gate = std::make_shared<Gate>();
    EXPECT_NE(doc->GetDataManager()->AddProvider(std::make_unique<HeldProvider>(gate)), nullptr);
    return gate;
  }

  // Constructed before SetUp and destroyed after TearDown, so the path is there for the whole
  // test; m_dir is just another name for its folder.
  TempHome m_home;
  const fs::path& m_dir = m_home.dir;
};

// The program's modules as shipped.
class ShippedWorkerFixture : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    TXSetDataRoot(m_home.dir.string());
  }
  TempHome m_home;
  const fs::path& m_dir = m_home.dir;
};

// A recording job part; counts how many live and how often each was asked.
struct Part : TXWorkerJobObject {
  static inline int live = 0;
  // Points at a counter in the test, so the count can still be read after the record has deleted
  // the part.
  int* cancels;
  explicit Part(int* c) : cancels(c) { ++live; }
  ~Part() override { --live; }
  TXSuccess Cancel() override {
    ++*cancels;
    return TXSuccess::Success();
  }
  void ShowProgress(int) override {}
  void StepProgress() override {}
};

TEST(DocWorkerState, StatusBeforeTheStartAndCancelOnlyWhileRefreshingOrComputing) {
  TXDocWorkerState s(nullptr);
  s.SetState(TXDocWorkerState::kStateNotStarted);
  s.SetStatus(3);
  // The 3 is stored but reads as 2 until the state leaves not started; the same stored value then
  // shows without being set again.
  EXPECT_EQ(s.GetStatus(), 2);
  s.SetState(TXDocWorkerState::kStateIdle);
  EXPECT_EQ(s.GetStatus(), 3);

  int refresherCancels = 0, computerCancels = 0;
  for (int state = 0; state <= 4; ++state) {
    s.SetState(state);
    EXPECT_TRUE(s.Cancel().Failed()) << "nothing registered, state " << state;
  }
  s.SetRefresher(new Part(&refresherCancels));
  s.SetComputer(new Part(&computerCancels));
  for (int state = 0; state <= 4; ++state) {
    s.SetState(state);
    EXPECT_EQ(s.Cancel().Succeeded(), state == 2 || state == 3) << state;
  }
  // The loop passes through states 2 and 3 once each. One call per part means each state cancels
  // its own part alone; if both parts were asked in both states, the counts would be 2.
  EXPECT_EQ(refresherCancels, 1);
  EXPECT_EQ(computerCancels, 1);
  // The record owns what is registered: a replaced or dropped part goes.
  s.SetRefresher(new Part(&refresherCancels));
  // Three parts have been made by now; replacing the first refresher deleted it, which leaves 2.
  EXPECT_EQ(Part::live, 2);
  s.SetComputer(nullptr);
  EXPECT_EQ(Part::live, 1);
}

TEST_F(WorkerFixture, WithoutThreadsAJobRunsAtOnceOnTheCallersThread) {
  // Set before the document is made, as the document already has to report that it has no worker.
  SetNoThreads(true);
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_FALSE(doc->HasWorker());
  auto gate = AddHeld(doc);
  gate->value = 5;
  // Opened before the request: the refresh runs on this very thread, so a closed gate would block
  // the only thread able to open it.
  gate->Release();
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  EXPECT_EQ(doc->GetWorkerStatus(), 0);
  EXPECT_FALSE(doc->IsBusy());
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 5);
  Close(doc);
}

TEST_F(WorkerFixture, ARequestDuringAJobFailsAndTheWaitServesWindowsButKeepsInput) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_TRUE(doc->HasWorker());
  EXPECT_EQ(doc->GetWorkerStatus(), 0);
  HWND w = MakeRecordingWindow();
  auto gate = AddHeld(doc);
  gate->value = 7;
  gate->notify = w;
  // Both messages are queued before the job starts, so the wait finds one input message and one
  // ordinary message and has to tell them apart.
  PostMessage(w, WM_KEYDOWN, 'A', 0);
  PostMessage(w, WM_USER + 1, 0, 0);

  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  // Returns once the job is inside the provider, where the closed gate holds it. Without this the
  // busy checks below would race with the worker.
  gate->WaitEntered();
  EXPECT_TRUE(doc->IsBusy());
  EXPECT_NE(doc->GetWorkerStatus(), 0);
  EXPECT_TRUE(doc->RequestCompute(0, nullptr).Failed());
  TXString why;
  EXPECT_TRUE(app->CloseDocument(doc, why).Failed());  // busy: refused
  // Must come before the wait, which would otherwise be waiting for a job that nothing lets
  // finish.
  gate->Release();
  doc->WaitForWorker();  // serves the worker's send, else the job could not end

  EXPECT_EQ(doc->GetWorkerStatus(), 0);
  EXPECT_FALSE(doc->IsBusy());
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 7);
  std::vector<UINT> served = Served();
  EXPECT_NE(std::find(served.begin(), served.end(), kWorkerCall), served.end());
  EXPECT_NE(std::find(served.begin(), served.end(), WM_USER + 1), served.end());
  EXPECT_EQ(std::find(served.begin(), served.end(), WM_KEYDOWN), served.end());
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "the input stays queued";
  DestroyWindow(w);
  Close(doc);
}

TEST_F(WorkerFixture, ACancelledRefreshKeepsTheOldData) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  auto gate = AddHeld(doc);
  gate->value = 1;
  gate->Release();
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  doc->WaitForWorker();
  ASSERT_EQ(FirstValue(doc->GetDataManager()), 1);
  const uint32_t version = doc->GetDataManager()->GetDictionaryHolder()->GetDictionary()->GetDataVersion();

  {
    // Rearms the gate under its mutex, which the worker uses too. A stale entered would let
    // WaitEntered return before the second job arrives, and a stale released would let the refresh
    // finish before Cancel. The new value 2 makes a surviving 1 meaningful.
    std::lock_guard lock(gate->mu);
    gate->entered = gate->released = false;
    gate->value = 2;
  }
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  gate->WaitEntered();
  // The gate is never released for this job; the cancel alone has to end the hold, or the wait
  // below would not return.
  EXPECT_TRUE(doc->GetWorkerState().Cancel().Succeeded());
  doc->WaitForWorker();
  EXPECT_EQ(FirstValue(doc->GetDataManager()), 1);
  // An unchanged version also rules out data that was written again with the same value.
  EXPECT_EQ(doc->GetDataManager()->GetDictionaryHolder()->GetDictionary()->GetDataVersion(), version);
  EXPECT_EQ(doc->GetDataManager()->GetLastError(), "Query 1: the refresh was cancelled");
  EXPECT_TRUE(doc->GetWorkerState().Cancel().Failed()) << "nothing runs any more";
  Close(doc);
}

TEST_F(WorkerFixture, TheAutoRunScriptRunsOnlyFromTheScriptsFolder) {
  Scripts().runs.clear();
  // Hands out one static recorder, which outlives each message and is never given away. Of the
  // other commands only the release succeeds.
  TXBus::RegisterHandler("SCRIPTER", [](TXMsg& msg) {
    static RecordingScripter scripter;
    if (msg.m_nCommand == TXScripter::kCmdShared) {
      static_cast<TXScripterMsg&>(msg).SetScripter(&scripter);
      return TXSuccess::Success();
    }
    return TXSuccess::From(msg.m_nCommand == TXMsg::kCmdRelease);
  });
  TXString why;
  // The document needs a file name here because the script's name is built on it: sales.rep gives
  // sales.rep_AR.sbx.
  const fs::path docPath = m_dir / "sales.rep";
  auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocument(docPath.string(), why));
  ASSERT_NE(doc, nullptr) << why.str();
  auto gate = AddHeld(doc);
  gate->Release();
  std::ofstream(m_dir / "sales.rep_AR") << "sub main\nend sub\n";  // beside the document
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  doc->WaitForWorker();
  EXPECT_TRUE(Scripts().runs.empty());
  EXPECT_EQ(TXBus::GetEngineId("SCRIPTER") != 0, true);

  fs::create_directories(m_dir / "scripts");
  std::ofstream(m_dir / "scripts" / "sales.rep_AR.sbx") << "sub main\nend sub\n";
  // Set while the document is open, so the next request has to pick up the new folder without
  // reopening.
  TXSetDirectoryOfKind(kTXDirScripts, (m_dir / "scripts").string());
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  doc->WaitForWorker();
  // Once when asked, once inside the job that changed the data.
  std::lock_guard lock(Scripts().mu);
  EXPECT_EQ(Scripts().runs, (std::vector<std::string>{"sales.rep_AR.sbx", "sales.rep_AR.sbx"}));
  Close(doc);
}

// Closing without asking (the program's exit) while a job runs: the engine
// goes away whether the worker waits in its refresh or in a send to a window
// of the closing thread; the refresh is cancelled and the stored document
// keeps its data.
TEST_F(WorkerFixture, ClosingDuringAJobEndsAndKeepsTheStoredData) {
  struct Case {
    const char* name;
    bool sends;
  };
  for (const Case& c : {Case{"held in its refresh", false}, Case{"waiting in a send to this thread", true}}) {
    SCOPED_TRACE(c.name);
    TXMemoryStorageFile file;
    _TXUserDocEngine* doc = NewDoc(file);
    ASSERT_TRUE(doc->HasWorker());
    auto gate = AddHeld(doc);
    // The value is left as the gate starts out; the first refresh stores it, and the last check of
    // the case reads it back as 1.
    gate->Release();
    ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
    doc->WaitForWorker();
    // Puts the first refresh into the memory file, which is declared outside the engine and so is
    // still there to be reopened.
    ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();

    HWND w = MakeRecordingWindow();
    {
      std::lock_guard lock(gate->mu);
      gate->entered = gate->released = false;
      gate->value = 2;
      // The window belongs to this thread, so the worker's send can be answered only here, while
      // this thread is busy destroying the engine.
      gate->notify = c.sends ? w : nullptr;
    }
    ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
    gate->WaitEntered();
    {
      vhtest::HangGuard guard("closing the document during a job");
      // Destroys the engine together with its documents; doc dangles from here until OpenDoc
      // assigns it again.
      app.reset();
    }
    EXPECT_TRUE(gate->cancelled);
    // Destroyed only after the engine has gone, since until then the worker may still be sending
    // to it.
    DestroyWindow(w);

    app = std::make_unique<TXAppEngine>("deskapp");
    doc = OpenDoc(file);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FirstValue(doc->GetDataManager()), 1);
    Close(doc);
  }
}

// The same document refreshed on the worker and without threads: the
// reports show the new data alike.
TEST_F(ShippedWorkerFixture, ReportsRefreshedOnTheWorkerReadWhatARunWithoutThreadsReads) {
  std::string exports[2];
  // Run 0 uses the worker, run 1 does without threads.
  for (int run = 0; run < 2; ++run) {
    TempHome::SetNoThreads(run == 1);
    // Written anew in each run because the previous one left the three-row version behind. The
    // temporary stream closes at the end of the statement, so the rows are on disk before the
    // refresh.
    std::ofstream(m_dir / "sales.tsv") << "Product\tRevenue\nChairs\t10\nLamps\t20\n";
    TXMemoryStorageFile file;
    TXString why;
    auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
    ASSERT_NE(doc, nullptr) << why.str();
    ASSERT_EQ(doc->HasWorker(), run == 0);
    auto provider = std::make_unique<TXTextFileProvider>();
    provider->SetName("Sales");
    provider->SetPath("sales.tsv");
    ASSERT_NE(doc->GetDataManager()->AddProvider(std::move(provider)), nullptr);
    ASSERT_TRUE(doc->RefreshNow().Succeeded());
    ASSERT_EQ(doc->NewSheetFromData("Sales", nullptr), 0) << doc->GetLastError().str();
    std::ofstream(m_dir / "sales.tsv") << "Product\tRevenue\nChairs\t31\nLamps\t47\nTables\t5\n";
    ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
    doc->WaitForWorker();
    const fs::path out = m_dir / ("run" + std::to_string(run) + ".txt");
    ASSERT_TRUE(doc->GetSheetByIndex(0)->GetReport()->SaveAsText(out.string()).Succeeded());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    exports[run] = text.str();
    // Closed inside the loop body, before the memory file it was created on goes out of scope.
    ASSERT_TRUE(app->CloseDocument(doc, why).Succeeded());
  }
  // Neither 47 nor Tables occurs in the first version of the data, so finding them proves the
  // report was refreshed. Without these checks two equally stale or empty exports would pass the
  // comparison.
  EXPECT_NE(exports[0].find("47"), std::string::npos) << exports[0];
  EXPECT_NE(exports[0].find("Tables"), std::string::npos) << exports[0];
  EXPECT_EQ(exports[0], exports[1]);
}

}  // namespace
