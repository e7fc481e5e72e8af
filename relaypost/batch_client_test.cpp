/*
 * Tests the sending of documents to a batch server at three depths: the full program with its
 * loaded modules and an SQLite database in a sandbox, the client alone against a fake server that
 * logs its calls, and the send dialog alone under a driver that plays the user. A test queues its
 * scripted answers first, since the dialogs run inside the call under test, then calls the client
 * and inspects what is left: database rows, spool files, client fields and the user agent's log of
 * questions. The bus, user agent, scripter, clock and failure switches are process-wide, so
 * fixtures and longer tests reset those they use before and after. Several tests are sequences in
 * which one step starts from the state the previous one left.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "data_sandbox.h"
#include "sample_document.h"
#include "eventwire/bus.h"
#include "gdm/general_data_manager.h"
#include "jobwire/batch_timing.h"
#include "mfc/win_app.h"
#include "modloader/module_loader.h"
#include "relaypost/batch_client.h"
#include "relaypost/batch_script.h"
#include "relaypost/fake_repository_testing.h"
#include "relaypost/send_dialog.h"
#include "repository/local_repository.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "transferkit/client_srv_list.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/user_rights.h"

namespace {

namespace ids = TXSendDlgIds;
// The total is 1728003600, below 2147483647, so it still fits a signed 32-bit value. Expected rows
// hold its two halves apart: 20000 as a date and 3600 as a time of day.
constexpr int64_t kNow = 20000LL * 86400 + 3600;  // day 20000, 01:00:00

// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that cannot
// be opened reads as "".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rows of a query on the local server's database, each as "a|b|c".
std::vector<std::string> Rows(const std::string& db, const char* sql) {
  // A database that cannot be opened or a statement that cannot be prepared gives the same empty
  // result as a query without rows. Queries with count(*) give one row even on an empty table, so
  // they tell the two apart.
  std::vector<std::string> rows;
  sqlite3* h = nullptr;
  // Read-only opening never creates the file, so looking at the database before the server has
  // made it leaves no trace.
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
          // SQLite answers a null pointer for NULL, shown here as an empty part between bars. The
          // text belongs to the statement and lasts only until the next step, so it is copied into
          // the row at once.
          const unsigned char* t = sqlite3_column_text(st, i);
          row += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(row);
      }
    // Finalizing a null statement does nothing, so a failed prepare can take the same way out. It
    // has to come before the close, which refuses while a statement is still alive.
    sqlite3_finalize(st);
  }
  // SQLite can hand out a handle even when opening fails, so the close stands outside the success
  // branch.
  sqlite3_close(h);
  return rows;
}

// Answers copies in the order asked, counted from the last ClearLog or reset. A test that looks at
// one send among several therefore clears the log before it.
std::vector<TXAnswerRecord> Questions(TXQuestionKind kind) {
  std::vector<TXAnswerRecord> out;
  for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
    if (r.question.kind == kind) out.push_back(r);
  return out;
}

// Matches by the box's text id and not by its wording, so it also finds boxes whose text has
// values filled in.
bool BoxShown(int textId) {
  for (const TXAnswerRecord& r : Questions(TXQuestionKind::MessageBox))
    if (r.question.templateId == textId) return true;
  return false;
}

// The report box of a failed send: its text, "" when none was shown.
TXString ReportBox() {
  // The report is the heading 17094 followed by a line for each status detail, so the heading
  // serves as the prefix to look for.
  const TXString head = TXResourceTexts::Get(17094);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The first matching box wins, so an earlier report left in the log would hide a later
  // one.
  for (const TXAnswerRecord& r : Questions(TXQuestionKind::MessageBox))
    if (r.question.text.str().rfind(head.str(), 0) == 0) return r.question.text;
  return {};
}

// The program's wiring: the batch client, the local batch server and the
// scripter loaded from their modules, an application whose user is "ann",
// and a saved document open in it.
struct BatchClientTest : ::testing::Test {
  // A fatal assertion that fails here makes the framework skip the test body but still run
  // TearDown, which must therefore cope with a half-built fixture.
  void SetUp() override {
    TXBus::ResetForTests();
    TXUserAgent::ResetForTests();
    // The sink drops the printed log text. The recorded questions behind GetLog are kept all the
    // same, and the helpers above depend on them.
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    TXScripter::ResetForTests();
    TXLocalRepository::FailStepForTests(TXLocalRepository::Step::kNone);
    // With the clock fixed, dates and times in the rows can be compared as literal numbers.
    TXBatchTiming::SetClockForTests([] { return kNow; });
    TXRegisterySection batch = TXCfg_GetRootSection().GetSubSection("BatchServer", TXTrue);
    // The value is the server's id and then its key: InitBatchClient is given 1, while rows and
    // the LastServer setting carry 100.
    ASSERT_TRUE(batch.GetSubSection("Servers", TXTrue).SetStringValue("Local", "1,100").Succeeded());
    TXRegisterySection users = batch.GetSubSection("Users", TXTrue).GetSubSection("Local", TXTrue);
    // These numbers are the user ids that come back in job_users: a job for ann there is "1|7" and
    // one for bob "1|8".
    ASSERT_TRUE(users.SetLongValue("ann", 7).Succeeded());
    ASSERT_TRUE(users.SetLongValue("bob", 8).Succeeded());

    // The report library keeps process-wide objects whose roots go away when
    // the loader unmaps it; kept mapped, the leak checker still sees them.
    static void* keep = dlopen((TXModuleLoader::DefaultLibraryDirectory() + "/liblayoutcore.so").c_str(),
                               RTLD_NOW | RTLD_NODELETE);
    (void)keep;
    ASSERT_TRUE(loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Succeeded());
    // The streamed message is evaluated only when the assertion fails, so the first error is read
    // only after a failed start.
    ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
    app = std::make_unique<TXAppEngine>("deskapp");
    app->GetSession().GetUser().Set(1, "ann");
    OpenDocument();
    TXMsg msg(app->GetBusClient(), "BATCHCLIENT");
    msg.m_nCommand = TXMsg::kCmdNew;
    ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
    // The message carries the client as a _TXBatchClient pointer, so the result is cast to exactly
    // that type first. The dynamic cast then reaches the concrete agent, and a null result would
    // mean that another class had answered.
    client = dynamic_cast<TXBatchClientAgent*>(static_cast<_TXBatchClient*>(msg.GetResult()));
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The client stays null when set-up stopped before the bus had delivered it, and then there is
    // nothing to give back.
    if (client) {
      TXMsg msg(app->GetBusClient(), "BATCHCLIENT");
      msg.m_nCommand = TXMsg::kCmdRelease;
      // The pointer goes back as the same type it arrived in. The client is returned over the bus
      // and not deleted here, and a completed release leaves the message's result null.
      msg.SetResult(static_cast<_TXBatchClient*>(client));
      EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
      EXPECT_EQ(msg.GetResult(), nullptr);
    }
    // The order reverses set-up: the client is released while its module can still answer the
    // message, then the application goes with its documents, and the modules stop last, when no
    // object from them should be in use.
    app.reset();
    loader.Stop();
    // The failure step and the clock outlive the fixture, so a test that changed them must not
    // hand them on to the next one.
    TXLocalRepository::FailStepForTests(TXLocalRepository::Step::kNone);
    TXBatchTiming::SetClockForTests({});
    TXScripter::ResetForTests();
    TXUserAgent::ResetForTests();
    TXBus::ResetForTests();
  }

  // The program's sample document, saved as sample.rep in the data root.
  void OpenDocument() {
    // The source directory comes from the environment; without it the samples cannot be found, and
    // the fixture fails here with a clear cause.
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    // The data file is copied into the sandbox because some tests delete it to make a refresh
    // fail, which must not touch the shared sample.
    std::filesystem::copy_file(std::string(top) + "/samples/sales.tsv", sandbox.Root() + "/sales.tsv");
    path = sandbox.Root() + "/sample.rep";
    TXString why;
    doc = app->NewDocument(path, why);
    ASSERT_NE(doc, nullptr) << why.str();
    std::string error;
    ASSERT_TRUE(txsample::FillSampleDocument(dynamic_cast<TXUserDocEngine*>(doc), error)) << error;
    ASSERT_TRUE(doc->Save().Succeeded());
    // Taken after the save, so it holds the bytes the user's file has before a send. Tests compare
    // against it to show that the script went into the spooled copy alone.
    original = ReadFile(path);
  }

  // Scripts the send dialog: refresh and print, ann picked in the users
  // dialog, a description.
  static void ScriptSend(const TXString& description = "Nightly run") {
    // Both scripts are only queued here and run later, inside SendDocument. The description is
    // captured by value because the caller's string may be gone by then.
    TXUserAgent::Get().ScriptDialog(17000, [description](TXDialogDriver& d) {
      d.CheckItem(ids::kActions, ids::kRefresh, 1);
      d.CheckItem(ids::kActions, ids::kPrint, 1);
      // With the focus outside the user box, Add opens the users dialog. It is answered by the
      // second script while this one is still waiting in the click, so both must be queued before
      // the send.
      d.Click(ids::kAdd);
      d.SetText(ids::kDescription, description);
      d.PressOK();
    });
    TXUserAgent::Get().ScriptDialog(17001, [](TXDialogDriver& d) { d.PressOK(); });  // ann, first, is selected
  }

  std::string Db() const { return sandbox.Root() + "/batch/batch.db"; }
  std::string Spool() const { return sandbox.Root() + "/batch/spool"; }
  // The error code form of the iterator makes a spool directory that does not exist yet count as 0
  // files instead of throwing.
  int SpoolFiles() const {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(Spool(), ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
      ++n;
    return n;
  }

  // Declared first and so destroyed last: the data root outlasts the loader and the application,
  // which keep their files below it.
  TXDataSandbox sandbox;
  TXModuleLoader loader;
  std::unique_ptr<TXAppEngine> app;
  TXDocEngine* doc = nullptr;  // the application's
  std::string path;
  std::string original;
  // Lent by the batch client's module and returned in TearDown with a release message, never
  // deleted by a test.
  TXBatchClientAgent* client = nullptr;
};

// The expected script for refresh and print together: both helper subs first, then a main that
// calls them in the order of the action codes "1,2,".
const std::string kComposedRefreshPrint = std::string(kTXRefreshTemplate) + kTXPrintTemplate +
                                          "sub main\r\n BatchRefreshDocument\r\n BatchPrintdoc\r\n end sub\r\n";

// The whole road, as the program takes it: the spool holds the document
// with its script, the BATCH row its 17 values, job_users the user, and the
// user's own file is as it was.
TEST_F(BatchClientTest, ScriptedSendSpoolsTheDocumentAndRecordsTheJob) {
  ScriptSend();
  TXSuccess sent;
  client->SendDocument(sent, doc);
  ASSERT_TRUE(sent.Succeeded()) << ReportBox().str();
  EXPECT_TRUE(BoxShown(17096));
  EXPECT_FALSE(BoxShown(17094));

  // The container gets the descriptor by pointer, so the descriptor is declared before it and is
  // destroyed after it.
  TXFileDescriptor spooled(Spool() + "/1.rep");
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&spooled, 0, 2, 1));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HasSubStorage("GDM"));
  TXScriptingObject reader;
  TXString script;
  // The script is read from the spooled copy through the scripter, the same way the client reads
  // one back, so this checks both the stored name and the text.
  ASSERT_TRUE(reader.ReadNamedScript(c.get(), kTXBatchScriptName, script).Succeeded());
  EXPECT_EQ(script.str(), kComposedRefreshPrint);
  EXPECT_EQ(SpoolFiles(), 1);

  // The frequency is not a plain number but a flag and a value packed together, so the expected
  // figure is built with the program's own function.
  const int32_t frequency = BuildComposedField(true, 1);
  // The row is compared whole, so a value that slips into a neighbouring column shows. The fixed
  // clock gives 3600 as the second of the day and 20001 as the day after day 20000; 100 is the
  // server's key and "1,2," are the codes for refresh and print.
  EXPECT_EQ(Rows(Db(), "SELECT * FROM BATCH"),
            std::vector<std::string>{"1|1|1|2|" + std::to_string(frequency) + "|0|3600|20001|0|0|3600|0|2|0|100|1,2,|"
                                     "Nightly run"});
  EXPECT_EQ(Rows(Db(), "SELECT * FROM job_users"), std::vector<std::string>{"1|7"});
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_EQ(Rows(Db(), "SELECT server_doc_id, server_key FROM documents"), std::vector<std::string>{"1|100"});

  // The send road remembered the server and the reference value.
  uint32_t key = 0;
  // The setting holds the server's key, 100, and not its id, 1.
  ASSERT_TRUE(client->GetSetting("BatchClient", "LastServer", key).Succeeded());
  EXPECT_EQ(key, 100u);
}

// jobwire's reassignment of a sent job: its users are replaced by the one
// named; an unknown job or user is refused.
TEST_F(BatchClientTest, ReassigningAJobReplacesItsUsers) {
  ScriptSend();
  TXSuccess sent;
  client->SendDocument(sent, doc);
  ASSERT_TRUE(sent.Succeeded()) << ReportBox().str();
  // SendDocument closes its own connection when it ends, so the operations that follow need one
  // opened here and released at the end.
  ASSERT_TRUE(client->InitBatchClient().Succeeded());
  struct Case {
    int32_t job, user;
    bool ok;
    const char* users;  // job_users afterwards
  } cases[] = {{1, 8, true, "1|8"}, {1, 8, true, "1|8"}, {2, 7, false, "1|8"}, {1, 7, true, "1|7"}};
  // The cases run on the same job and build on one another. Naming bob twice leaves one row and
  // not two, and the refused case for job 2 leaves bob's row from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.job << " " << c.user);
    // The first argument is the server's key; 0 accepts the job whichever server it belongs to.
    EXPECT_EQ(client->ReassignJobUsers(0, c.job, c.user).Succeeded(), c.ok);
    EXPECT_EQ(Rows(Db(), "SELECT * FROM job_users"), std::vector<std::string>{c.users});
  }
  EXPECT_TRUE(client->ReleaseBatchClient().Succeeded());
}

// The job dialog's operations on the local server, each seen in the job's
// row: refused values, another server's job and an unknown job change
// nothing. The dialog's connection (no master mode) keeps each at once.
TEST_F(BatchClientTest, JobOperationsOnTheLocalServer) {
  ScriptSend();
  TXSuccess sent;
  client->SendDocument(sent, doc);
  ASSERT_TRUE(sent.Succeeded()) << ReportBox().str();
  int32_t serverId = 1;
  TXBool outcome = TXFalse;
  // The operations need an open connection. The third argument is the master mode, off here, so a
  // change can be read back by Rows over a second handle straight after the call.
  ASSERT_TRUE(client->InitBatchClient(serverId, 0, TXFalse, TXFalse, outcome).Succeeded());
  using Op = std::function<TXSuccess(TXBatchClientAgent&)>;
  // Some operations answer through a TXSuccess parameter and others by return value. This wraps
  // the first sort so that the table can hold both as one type.
  auto result = [](std::function<void(TXBatchClientAgent&, TXSuccess&)> call) {
    return [call](TXBatchClientAgent& c) {
      TXSuccess r;
      call(c, r);
      return r;
    };
  };
  // Expected after the restart: start time 3600 from the clock, the composed frequency, the fourth
  // value 1, and state 2, so a job set to state 0 waits again.
  const std::string restarted = "3600|" + std::to_string(BuildComposedField(true, 2)) + "|1|2";
  // The order of the cases matters, since a refused operation is proved by the value an earlier
  // one left. Priority 4, for instance, must leave the 3 that was set before it. Times of day run
  // from 0 to 86399, so 86400 is refused both as a start time and as a last run time.
  struct Case {
    const char* what;
    Op call;
    bool ok;
    const char* query;
    std::string row;
  } cases[] = {
      {"priority", [](auto& c) { return c.SetJobPriority(100, 1, 3); }, true, "SELECT priority FROM BATCH", "3"},
      {"priority 4", [](auto& c) { return c.SetJobPriority(100, 1, 4); }, false, "SELECT priority FROM BATCH", "3"},
      {"other server", [](auto& c) { return c.SetJobPriority(200, 1, 1); }, false, "SELECT priority FROM BATCH", "3"},
      {"unknown job", [](auto& c) { return c.SetJobPriority(0, 2, 1); }, false, "SELECT priority FROM BATCH", "3"},
      {"suspend", [](auto& c) { return c.SuspendJob(100, 1, 0); }, true, "SELECT state FROM BATCH", "3"},
      {"suspend again", [](auto& c) { return c.SuspendJob(100, 1, 0); }, false, "SELECT state FROM BATCH", "3"},
      {"read state", result([](auto& c, TXSuccess& r) {
         // Reads back the 3 that the suspend case stored. A wrong state is turned into a failure,
         // because the table compares only success and the row.
         int32_t state = 0;
         c.ReadJobState(r, 0, 1, state);
         if (state != 3) r = TXSuccess::Failure();
       }),
       true, "SELECT state FROM BATCH", "3"},
      {"resume", [](auto& c) { return c.ResumeJob(0, 1, 0); }, true, "SELECT state FROM BATCH", "2"},
      {"start 86400", [](auto& c) { return c.SetJobStartTime(0, 1, 86400); }, false, "SELECT start_time FROM BATCH",
       "3600"},
      {"start", [](auto& c) { return c.SetJobStartTime(0, 1, 7200); }, true, "SELECT start_time FROM BATCH", "7200"},
      {"next run", [](auto& c) { return c.SetJobNextRunDate(0, 1, 20010); }, true, "SELECT next_run_date FROM BATCH",
       "20010"},
      {"requeue", result([](auto& c, TXSuccess& r) { c.RequeueJob(r, 0, 1); }), true,
       "SELECT next_run_date, state FROM BATCH", "20000|2"},
      {"add bob", [](auto& c) { return c.AddJobUser(0, 8, 1); }, true, "SELECT group_concat(user_id) FROM job_users",
       "7,8"},
      {"add bob again", [](auto& c) { return c.AddJobUser(0, 8, 1); }, false,
       "SELECT group_concat(user_id) FROM job_users", "7,8"},
      {"remove ann", [](auto& c) { return c.RemoveJobUser(0, 1, 7); }, true,
       "SELECT group_concat(user_id) FROM job_users", "8"},
      {"remove ann again", [](auto& c) { return c.RemoveJobUser(0, 1, 7); }, false,
       "SELECT group_concat(user_id) FROM job_users", "8"},
      {"copy users to no job", [](auto& c) { return c.CopyJobUsers(0, 1, 9); }, false,
       "SELECT group_concat(user_id) FROM job_users", "8"},
      {"run", [](auto& c) { return c.RecordJobRun(0, 1, 5); }, true,
       "SELECT last_run_date, last_run_time, run_count, last_result FROM BATCH", "20000|3600|1|5"},
      {"last run 86400", [](auto& c) { return c.SetJobLastRun(0, 1, 19999, 86400, 1); }, false,
       "SELECT last_run_date, last_run_time, run_count, last_result FROM BATCH", "20000|3600|1|5"},
      {"reset runs", [](auto& c) { return c.ResetJobRuns(0, 1, 0); }, true,
       "SELECT last_run_date, last_run_time, run_count, last_result FROM BATCH", "0|0|0|0"},
      {"last run", [](auto& c) { return c.SetJobLastRun(0, 1, 19999, 60, 1); }, true,
       "SELECT last_run_date, last_run_time, run_count, last_result FROM BATCH", "19999|60|0|1"},
      {"run after 2038", [](auto& c) {
         // Second 25600 * 86400 + 60 is 2211840060, above 2147483647, so a 32-bit time would
         // overflow. The row must still split into day 25600 and second 60. The clock is set back
         // at once because later cases expect kNow.
         TXBatchTiming::SetClockForTests([] { return 25600LL * 86400 + 60; });
         TXSuccess r = c.RecordJobRun(0, 1, 0);
         TXBatchTiming::SetClockForTests([] { return kNow; });
         return r;
       },
       true, "SELECT last_run_date, last_run_time, run_count FROM BATCH", "25600|60|1"},
      {"start at", result([](auto& c, TXSuccess& r) { c.StartJobAt(r, 0, 1, 20005); }), true,
       "SELECT start_time, next_run_date FROM BATCH", "3600|20005"},
      {"state 4", [](auto& c) { return c.SetJobState(0, 1, 4); }, false, "SELECT state FROM BATCH", "2"},
      {"state 0", [](auto& c) { return c.SetJobState(0, 1, 0); }, true, "SELECT state FROM BATCH", "0"},
      {"restart", result([](auto& c, TXSuccess& r) { c.RestartJob(r, 0, 1, BuildComposedField(true, 2), 1); }),
       true, "SELECT start_time, frequency, timing4, state FROM BATCH", restarted},
      {"reschedule", [](auto& c) { return c.RescheduleJob(1, 0, 0, 60); }, true,
       "SELECT frequency, timing4, start_time FROM BATCH", "0|0|60"},
      {"update", [](auto& c) { return c.UpdateJob(1, 1, 1, 2, 120); }, true,
       "SELECT priority, frequency, timing4, start_time FROM BATCH", "1|1|2|120"},
      {"move", [](auto& c) { return c.MoveJob(0, 1, 200); }, true, "SELECT server_key FROM BATCH", "200"},
      {"old server", [](auto& c) { return c.SetJobFrequency(100, 1, 3); }, false, "SELECT frequency FROM BATCH",
       "1"},
      {"new server", [](auto& c) { return c.SetJobFrequency(200, 1, 3); }, true, "SELECT frequency FROM BATCH", "3"},
      {"fourth", [](auto& c) { return c.SetJobFourthValue(200, 1, 4); }, true, "SELECT timing4 FROM BATCH", "4"},
      {"seen", result([](auto& c, TXSuccess& r) {
         // Being marked as seen must also change what the client answers about the server, so the
         // case fails if server 100 still counts as off line.
         c.MarkServerSeen(r, 100, 0, 0);
         if (c.IsDocServerOffLine(100) == TXTrue) r = TXSuccess::Failure();
       }),
       true, "SELECT count(*) FROM time_stamps", "1"},
      {"forgotten", result([](auto& c, TXSuccess& r) {
         // The reverse of the case before: with its stamp removed, the server must count as off
         // line again.
         c.ForgetServerSeen(r, 100, 0, 0);
         if (c.IsDocServerOffLine(100) == TXFalse) r = TXSuccess::Failure();
       }),
       true, "SELECT count(*) FROM time_stamps", "0"},
      {"copy", [](auto& c) {
         // The id of the new job comes back through the second argument. It must be 2, the next
         // free one, and the copied row starts with run count 0 and last result 0.
         int32_t copied = 0;
         TXSuccess r = c.CopyJob(1, copied);
         return TXSuccess::From(r.Succeeded() && copied == 2);
       },
       true, "SELECT job_id, frequency, state, run_count, last_result FROM BATCH WHERE job_id = 2", "2|3|2|0|0"},
      {"copy users", [](auto& c) { return c.CopyJobUsers(0, 1, 2); }, true,
       "SELECT group_concat(user_id) FROM job_users", "8"},
      {"remove other server's", result([](auto& c, TXSuccess& r) { c.RemoveJobs(r, {1}, 100, 0, 0, 0); }), false,
       "SELECT count(*) FROM BATCH", "2"},
      {"remove", result([](auto& c, TXSuccess& r) { c.RemoveJobs(r, {1}, 200, 0, 0, 0); }), true,
       "SELECT group_concat(job_id) FROM BATCH", "2"},
      {"remove document's", [](auto& c) { return c.RemoveDocumentJobs(0, 1, 0); }, true,
       "SELECT count(*) FROM BATCH", "0"},
      {"remove document's again", [](auto& c) { return c.RemoveDocumentJobs(0, 1, 0); }, false,
       "SELECT count(*) FROM BATCH", "0"},
  };
  for (const Case& c : cases) {
    // The trace carries the case's name into both checks, since a failure in a loop would
    // otherwise not say which operation it was.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(*client).Succeeded(), c.ok);
    EXPECT_EQ(Rows(Db(), c.query), std::vector<std::string>{c.row});
  }
  EXPECT_TRUE(client->ReleaseBatchClient(TXSuccess::Success()).Succeeded());
}

// Fetching sent documents: each known one arrives under the value's folder,
// and its delivery is recorded unless quiet; an empty list, or a dialog
// connection still open, is a failure.
TEST_F(BatchClientTest, RetrievedDocumentsArriveAndAreConfirmed) {
  ScriptSend();
  TXSuccess sent;
  client->SendDocument(sent, doc);
  ASSERT_TRUE(sent.Succeeded()) << ReportBox().str();
  const std::string received = sandbox.Root() + "/batch/received";
  // Quiet runs first because a delivery record stays once written: the empty table can be checked
  // only before the round that confirms.
  for (bool quiet : {true, false}) {
    SCOPED_TRACE(quiet);
    TXSuccess r;
    // Document 5 does not exist. It is passed over while document 1 is fetched, and the call as a
    // whole still succeeds.
    client->RetrieveDocuments(r, 1, TXToBool(quiet), 7, {1, 5});
    EXPECT_TRUE(r.Succeeded());
    // The value 7 names the folder, and the file keeps its spool name below it. The second round
    // finds the file of the first already there and must end with the same bytes.
    EXPECT_EQ(ReadFile(received + "/7/1.rep"), ReadFile(Spool() + "/1.rep"));
    EXPECT_EQ(Rows(Db(), "SELECT * FROM deliveries"),
              quiet ? std::vector<std::string>{} : std::vector<std::string>{"1|1"});
    // The fetch opens its own connection and closes it again, so nothing is left for the caller to
    // release.
    EXPECT_EQ(client->GetConnection(), nullptr);
  }
  TXSuccess r;
  client->RetrieveDocuments(r, 1, TXFalse, 7, {});
  EXPECT_TRUE(r.Failed());
  // From here the dialog's connection is open. The fetch refuses to run beside it, and must not
  // close a connection it did not open.
  ASSERT_TRUE(client->InitBatchClient().Succeeded());
  client->RetrieveDocuments(r, 1, TXFalse, 7, {1});
  EXPECT_TRUE(r.Failed());
  EXPECT_NE(client->GetConnection(), nullptr);  // the dialog's stays open
  EXPECT_TRUE(client->ReleaseBatchClient().Succeeded());
}

// The demo's batch job: sendjob sends the saved sample document with the
// dialog answered from an answer file, through command 39977 as the program
// routes it, and prints the job's row.
TEST_F(BatchClientTest, SendJobSendsFromAnAnswerFile) {
  // A # starts a comment in the answer file, so the description must end at "answers", without the
  // blank before the mark.
  std::ofstream(sandbox.Root() + "/answers") << "login = ann\nserver = Local\nactions = print\nusers = bob\n"
                                                 "priority = 3\ndescription = From the answers # not this\n";
  // The data root is set for the child process alone, so both processes use the same sandbox. The
  // fixed clock does not reach the child, which is why only values without a date or time are
  // compared. Errors are dropped so that the output holds standard output alone.
  const std::string command = "TX_DATA_ROOT=" + sandbox.Root() + " " + TX_SENDJOB + " " + path + " " +
                              sandbox.Root() + "/answers 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) output += buf;
  // The output is read to its end before pclose waits for the child, so a full pipe cannot block
  // it. A zero status means that the command itself reported success.
  EXPECT_EQ(pclose(p), 0) << output;
  EXPECT_NE(output.find("message: The document was sent to the batch server."), std::string::npos) << output;
  EXPECT_NE(output.find("  action_codes 2,\n  description From the answers\n"), std::string::npos) << output;
  // Priority 3 and code "2," come from the answers "priority = 3" and "actions = print", not from
  // defaults, and bob's id 8 in the next row comes from "users = bob".
  EXPECT_EQ(Rows(Db(), "SELECT priority, action_codes FROM BATCH"), std::vector<std::string>{"3|2,"});
  EXPECT_EQ(Rows(Db(), "SELECT * FROM job_users"), std::vector<std::string>{"1|8"});
  EXPECT_EQ(ReadFile(path), original);
}

// Whatever step fails, the database holds nothing of the job, the spool no
// file, the user's document is unchanged, and the user sees the report
// with the server's status lines.
TEST_F(BatchClientTest, AFailedStepLeavesNothingAndReportsTheServersView) {
  using Step = TXLocalRepository::Step;
  // The cases follow the order of the road, from opening the server document to the commit, so
  // each failure leaves more behind it to undo. A script failure happens on the client's side,
  // where the server has no status to give, so its report is the heading alone.
  struct Case {
    const char* name;
    Step step;
    bool scriptFails;
    const char* report;  // the status lines after the report's first line
  } cases[] = {
      {"server document", Step::kOpenServerDocument, false, "STATUS : OPEN SERVER\r\nMESSAGE : the server does not answer\r\n\r\n"},
      {"script", Step::kNone, true, ""},
      {"transfer", Step::kTransfer, false, "STATUS : TRANSFER\r\nMESSAGE : the spool refused the file\r\n\r\n"},
      {"id reservation", Step::kReserveId, false, "STATUS : RESERVE BATCH\r\nMESSAGE : no id is left\r\nDB ERROR : 13\r\n\r\n"},
      {"insertion", Step::kInsert, false, "STATUS : INSERT BATCH\r\nMESSAGE : constraint failed\r\nDB ERROR : 19\r\n\r\n"},
      {"users", Step::kAssignUsers, false, "STATUS : INSERT job_users\r\nMESSAGE : no such user\r\nDB ERROR : 19\r\n\r\n"},
      {"commit", Step::kCommit, false, "STATUS : COMMIT MASTER\r\nMESSAGE : the database refused the commit\r\nDB ERROR : 5\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, ReportBox would find the report of the previous case, as it answers the first
    // match in the log.
    TXUserAgent::Get().ClearLog();
    // The chosen step goes on failing until another is set, so both switches are set in each
    // round, also to switch the previous failure off.
    TXLocalRepository::FailStepForTests(c.step);
    TXScripter::FailWritesForTests(c.scriptFails);
    ScriptSend();
    TXSuccess sent;
    client->SendDocument(sent, doc);
    EXPECT_TRUE(sent.Failed());
    EXPECT_FALSE(BoxShown(17096));
    // The heading ends its own line, then the status lines follow. DB ERROR is left out when the
    // server gives no code, as in the first and third cases.
    EXPECT_EQ(ReportBox().str(), TXResourceTexts::Get(17094).str() + "\r\n" + c.report);
    EXPECT_TRUE(Rows(Db(), "SELECT * FROM BATCH").empty());
    EXPECT_TRUE(Rows(Db(), "SELECT * FROM job_users").empty());
    EXPECT_TRUE(Rows(Db(), "SELECT * FROM documents").empty());
    // The spool is not part of the database, so rolling back does not clear it. This proves that a
    // file already received is removed as well when a later step fails.
    EXPECT_EQ(SpoolFiles(), 0);
    EXPECT_EQ(ReadFile(path), original);
  }
  // A transfer refused with 6920 explains it with 17373.
  TXUserAgent::Get().ClearLog();
  TXLocalRepository::FailStepForTests(Step::kTransfer);
  TXScripter::FailWritesForTests(false);
  ScriptSend();
  TXSuccess sent;
  client->SendDocument(sent, doc);
  EXPECT_TRUE(BoxShown(17373));

  // And the next send, with nothing failing, goes through.
  TXLocalRepository::FailStepForTests(Step::kNone);
  TXUserAgent::Get().ClearLog();
  ScriptSend();
  client->SendDocument(sent, doc);
  EXPECT_TRUE(sent.Succeeded()) << ReportBox().str();
  // Exactly one row after all the failed rounds: none of them left a job that would show only once
  // a later commit succeeded.
  EXPECT_EQ(Rows(Db(), "SELECT count(*) FROM BATCH"), std::vector<std::string>{"1"});
}

// The send road's early ends: no server, Cancel (which still remembers the
// server and reference value), a refused preparation (the dialog again).
TEST_F(BatchClientTest, EarlyEndsOfTheSendRoad) {
  TXSuccess sent;
  TXUserAgent::Get().ScriptDialog(17000, [](TXDialogDriver& d) { d.PressCancel(); });
  client->SendDocument(sent, doc);
  EXPECT_TRUE(sent.Failed());
  // The start value 99 is one that neither setting holds, so the checks below cannot pass on a
  // value that was never read.
  uint32_t value = 99;
  EXPECT_TRUE(client->GetSetting("BatchClient", "LastServer", value).Succeeded());
  // Cancel leaves 0 here, while a completed send leaves the server's key.
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(client->GetSetting("BatchClient", "ReferenceValue", value).Succeeded());
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(Rows(Db(), "SELECT * FROM BATCH").empty());
  EXPECT_EQ(client->GetConnection(), nullptr);

  // Without its data file the document's refresh cannot be prepared, so the
  // dialog comes back.
  std::filesystem::remove(sandbox.Root() + "/sales.tsv");
  TXUserAgent::Get().ClearLog();
  TXUserAgent::Get().ScriptDialog(17000, [](TXDialogDriver& d) {
    d.CheckItem(ids::kActions, ids::kRefresh, 1);
    d.CheckItem(ids::kActions, ids::kPrint, 1);
    d.PressOK();
  });
  TXUserAgent::Get().ScriptDialog(17000, [](TXDialogDriver& d) { d.PressCancel(); });
  client->SendDocument(sent, doc);
  EXPECT_TRUE(sent.Failed());
  // One dialog for the refused preparation and one for its return. Refresh with print enables OK
  // without a user, so the first script needs no Add.
  EXPECT_EQ(Questions(TXQuestionKind::Dialog).size(), 2u);

  // This part comes last because it takes away the fixture's only server, and no send is possible
  // after it.
  ASSERT_TRUE(
      TXCfg_GetRootSection().GetSubSection("BatchServer").GetSubSection("Servers").RemoveValue("Local").Succeeded());
  TXUserAgent::Get().ClearLog();
  client->SendDocument(sent, doc);
  EXPECT_TRUE(sent.Failed());
  EXPECT_TRUE(BoxShown(17093));
  EXPECT_TRUE(Questions(TXQuestionKind::Dialog).empty());
}

// A document whose data could not be refreshed asks before the dialog;
// answer 4 closes it without sending, answer 2 shows it.
TEST_F(BatchClientTest, ThePreSendQuestionCanCloseTheDialog) {
  std::filesystem::remove(sandbox.Root() + "/sales.tsv");
  bool changed = false;
  TXGeneralDataManager* gdm = dynamic_cast<TXUserDocEngine*>(doc)->GetDataManager();
  // The failed refresh is remembered by the data manager, and that state is what makes the
  // following send ask. Deleting the file alone is not enough here, as the earlier test reaches
  // the dialog without this question.
  ASSERT_TRUE(gdm->Refresh(changed).Failed());
  // kTXStay ends the send here before the dialog is made, although the same answer keeps a dialog
  // that is already open.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 17004);
  TXSuccess sent;
  client->SendDocument(sent, doc);
  EXPECT_TRUE(sent.Failed());
  EXPECT_TRUE(BoxShown(17004));
  EXPECT_TRUE(Questions(TXQuestionKind::Dialog).empty());
  EXPECT_EQ(client->GetConnection(), nullptr);

  TXUserAgent::Get().ClearLog();
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 17004);
  TXUserAgent::Get().ScriptDialog(17000, [](TXDialogDriver& d) { d.PressCancel(); });
  client->SendDocument(sent, doc);
  EXPECT_EQ(Questions(TXQuestionKind::Dialog).size(), 1u);
  EXPECT_TRUE(Rows(Db(), "SELECT * FROM BATCH").empty());
}

// The stored script is read back through the scripter; an absent one is a
// failed read, and no storage is a failure.
TEST_F(BatchClientTest, ReadBatchScriptAnswersTheRead) {
  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  TXSuccess r;
  // The start value shows that reading an empty script really clears the variable and does not
  // merely leave it alone.
  TXString script = "x";
  client->ReadBatchScript(r, c.get(), script);
  EXPECT_TRUE(r.Failed());
  TXScriptingObject writer;
  ASSERT_TRUE(writer.WriteNamedScript(c.get(), kTXBatchScriptName, "").Succeeded());
  client->ReadBatchScript(r, c.get(), script);
  EXPECT_TRUE(r.Succeeded());  // an empty script read is a read
  EXPECT_TRUE(script.IsEmpty());
  client->ReadBatchScript(r, nullptr, script);
  EXPECT_TRUE(r.Failed());
  // Counted while the writer still exists: a reference to the shared scripter is held for the
  // length of a call and not for the life of the object, and failed reads give theirs back too.
  EXPECT_EQ(TXScripter::GetSharedReferences(), 0);
}

// A server is on line while its last stamp plus the reference time, less
// the fixed base, is not before now; the sums run on 64 bits.
TEST_F(BatchClientTest, OffLineBoundary) {
  ASSERT_TRUE(client->InitBatchClient().Succeeded());
  EXPECT_EQ(client->IsDocServerOffLine(5), TXTrue);  // never stamped
  // The excess over the fixed base is the grace time, here 60 seconds. The setting takes effect
  // although the connection was opened before it was written.
  ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("BatchServer").SetLongValue("ReferenceTime", 2087441356 + 60).Succeeded());
  ASSERT_TRUE(client->UpdateTimeStampID(5, TXTrue).Succeeded());
  EXPECT_EQ(client->IsDocServerOffLine(5), TXFalse);
  // The last stamp is kNow, so the limit is kNow + 60. At that very second the server is still on
  // line, and one second later it is not.
  TXBatchTiming::SetClockForTests([] { return kNow + 60; });
  EXPECT_EQ(client->IsDocServerOffLine(5), TXFalse);
  TXBatchTiming::SetClockForTests([] { return kNow + 61; });
  EXPECT_EQ(client->IsDocServerOffLine(5), TXTrue);
  // The stamp and the reference time add up to 2838240000 + 2087441416 = 4925681416, beyond even
  // an unsigned 32-bit value. A wrapped sum would be small and make the server look off line.
  ASSERT_TRUE(client->UpdateTimeStampID(6, TXFalse).Succeeded());  // stamped 2838240000: far ahead
  EXPECT_EQ(client->IsDocServerOffLine(6), TXFalse);
  EXPECT_TRUE(client->ReleaseBatchClient().Succeeded());
  // Without a connection the pass-throughs answer failure.
  int32_t id = 0;
  EXPECT_TRUE(client->CopyJob(1, id).Failed());
  EXPECT_TRUE(client->ReadJobs(0, 1).Failed());
  EXPECT_TRUE(client->RemoveJobUsers(0, 1).Failed());
  EXPECT_TRUE(client->ReassignJobUsers(0, 1, 7).Failed());
  EXPECT_TRUE(client->UpdateTimeStampID(5, TXTrue).Failed());
}

// jobwire's road: the full start opens the server document inside
// "MASTER"; a scheduled file sent then stays once the release commits, and
// goes when it ends with a failure.
TEST_F(BatchClientTest, ScheduledTransfersLiveWithTheMasterTransaction) {
  // The failing round runs first so that the counts tell the two apart: 0 after the failure, then
  // 1 after the commit.
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    int32_t server = 1;
    TXBool outcome = TXFalse;
    ASSERT_TRUE(client->InitBatchClient(server, 0, TXTrue, TXFalse, outcome).Succeeded());
    TXSuccess r;
    // An empty path is refused, yet it does not spoil the open master transaction, as the next
    // transfer over the same connection succeeds.
    client->TransferScheduledDocument(r, 0, "", 0, 0, 0, 0);
    EXPECT_TRUE(r.Failed());
    client->TransferScheduledDocument(r, 0, path, 0, 0, 0, 0);
    ASSERT_TRUE(r.Succeeded());
    // The id is 1 in both rounds: the one given out in the failed round was rolled back with its
    // record and is free again.
    EXPECT_EQ(client->m_nServerDocId, 1);
    // The argument says how the work ended and the result says whether the release worked, so a
    // release that rolls back still succeeds.
    EXPECT_TRUE(client->ReleaseBatchClient(commit ? TXSuccess::Success() : TXSuccess::Failure()).Succeeded());
    EXPECT_EQ(SpoolFiles(), commit ? 1 : 0);
    EXPECT_EQ(Rows(Db(), "SELECT count(*) FROM documents"), std::vector<std::string>{commit ? "1" : "0"});
  }
  EXPECT_EQ(client->GetConnection(), nullptr);
  TXSuccess r;
  // TransferDocument opens nothing itself. It relies on a server document opened by the full
  // start, which the release has closed.
  client->TransferDocument(r, path);  // no server document open
  EXPECT_TRUE(r.Failed());
}

TEST(BatchScriptTest, ScriptTextsAndActionCodes) {
  // The call lines end with a blank that indents the next line, so after "Other\r\n", which has
  // none, BatchRefreshDocument starts at the margin. A line that is not known adds an empty code,
  // giving ",1,". Both templates are included even when one action is used, while a web script
  // replaces the whole text.
  struct Case {
    std::vector<const char*> lines;
    const char* webScript;
    std::string script;
    const char* codes;
  } cases[] = {
      {{kTXCallRefresh}, "",
       std::string(kTXRefreshTemplate) + kTXPrintTemplate + "sub main\r\n BatchRefreshDocument\r\n end sub\r\n", "1,"},
      {{kTXCallPrint, kTXCallWeb}, "sub main\r\n WebPublisher\r\n end sub\r\n",
       "sub main\r\n WebPublisher\r\n end sub\r\n", "2,3,"},
      {{"Other\r\n", kTXCallRefresh}, "",
       std::string(kTXRefreshTemplate) + kTXPrintTemplate + "sub main\r\n Other\r\nBatchRefreshDocument\r\n end sub\r\n",
       ",1,"},
  };
  for (const Case& c : cases) {
    // A new client for each case, because detected lines and codes are collected in it and would
    // run on into the next.
    TXBatchClientAgent client(nullptr);
    for (const char* line : c.lines) EXPECT_EQ(TXDetectBatchScriptActions(&client, line), 1);
    // An empty line answers 0 and must add neither a script line nor a code, which the exact
    // comparisons below confirm.
    EXPECT_EQ(TXDetectBatchScriptActions(&client, ""), 0);
    client.m_strWebScript = c.webScript;
    EXPECT_EQ(TXComposeBatchScript(client).str(), c.script);
    EXPECT_EQ(client.m_strActionCodes, c.codes);
  }
  // The templates are compared to the byte, with their blanks and mixed line ends, because they
  // become part of the script stored in the document.
  EXPECT_EQ(std::string(kTXRefreshTemplate),
            "sub BatchRefreshDocument\r\n dim doc as TXDocument\r\n set doc = Application.Documents.Item(1)\r\n "
            "doc.Refresh\n end sub\r\n ");
  EXPECT_EQ(std::string(kTXPrintTemplate),
            "sub BatchPrintdoc\r\n  dim doc as TXDocument\r\n  set doc = Application.Documents.Item(1)\r\n "
            "doc.Print\r\n end sub\r\n ");
}

TEST(BatchScriptTest, TextCutsKeepWholeCharacters) {
  EXPECT_EQ(TXCutText(std::string(300, 'a')).str(), std::string(255, 'a'));
  EXPECT_EQ(TXCutText("short").str(), "short");
  std::string e;
  for (int i = 0; i < 300; ++i) e += "\xc3\xa9";  // é
  // The limit is 255 characters and not bytes: 300 two-byte characters are cut to 255 of them,
  // which GetLength counts as 510 bytes.
  EXPECT_EQ(TXCutText(e).GetLength(), 510);
  // Of 256 characters the last is dropped whole. The result is 254 + 3 = 257 bytes, so a cut at
  // 255 bytes would have split the first three-byte character.
  EXPECT_EQ(TXCutText(std::string(254, 'a') + "\xe2\x82\xac\xe2\x82\xac").str(), std::string(254, 'a') + "\xe2\x82\xac");
}

TEST(BatchScriptTest, StatusReportLines) {
  TXFakeServer server;
  // Empty parts and a code of 0 are left out line by line, and a status with nothing in it gives
  // no block at all, not even its blank line.
  server.status = {
      {"", "only a message", 0},
      {"", "", 0},
      {"S", "", 7},
      {"A", "B", 19},
  };
  TXBus::ResetForTests();
  TXFakeRepositoryEngine engine(server);
  TXBatchClientAgent client(nullptr);
  ASSERT_TRUE(client.InitBatchClient().Succeeded());
  TXString report;
  BuildStatusReport(&client, report);
  EXPECT_EQ(report.str(),
            "MESSAGE : only a message\r\n\r\n"
            "STATUS : S\r\nDB ERROR : 7\r\n\r\n"
            "STATUS : A\r\nMESSAGE : B\r\nDB ERROR : 19\r\n\r\n");
  EXPECT_TRUE(client.ReleaseBatchClient().Succeeded());
  TXBus::ResetForTests();
}

// Submit's calls in their order on a recording server, and the fault mended
// in the job record: without a reserved id nothing is inserted.
TEST(BatchSubmitTest, CallOrderOnARecordingServer) {
  TXBus::ResetForTests();
  TXUserAgent::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXScripter::ResetForTests();
  // No modules are loaded in this test, so the scripter is put on the bus by hand; Submit needs it
  // to store the script in the document.
  TXBus::RegisterHandler("SCRIPTER", [](TXMsg& m) { return TXScripter::Command(m); });
  TXDataSandbox sandbox;
  const std::string file = sandbox.Root() + "/c.rep";
  {
    // The block ends before Submit runs, so the new container is closed and its file complete when
    // the client opens it.
    TXFileDescriptor fd(file);
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&fd, 2, 0, 1));
    ASSERT_TRUE(c && c->Commit().Succeeded());
  }
  TXFakeServer server;
  TXFakeRepositoryEngine engine(server);
  TXBatchClientAgent client(nullptr);
  ASSERT_TRUE(client.InitBatchClient().Succeeded());
  client.m_nServerKey = 100;
  (void)TXDetectBatchScriptActions(&client, kTXCallPrint);
  client.m_userNames.AddTail("ann");
  // Names and ids are kept in two lists side by side, so an entry must be added to both.
  client.m_userIds.push_back(7);

  TXSuccess r;
  // Opening the connection has left entries of its own, and the comparisons below are meant for
  // Submit alone.
  server.log.clear();
  client.Submit(r, file, "", 1, 2);
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(server.log.empty());  // an empty document name: no server call at all

  client.Submit(r, file, "c.rep", 1, 2);
  EXPECT_TRUE(r.Succeeded());
  // The file is handed over and the server document closed before the MASTER transaction starts,
  // so the database is not held during the transfer. The id has to be reserved before the record
  // is inserted, since the record carries it.
  EXPECT_EQ(server.log, (std::vector<std::string>{"OpenServerDocument 1", "ReceiveFile 1 100", "CloseServerDocument",
                                                  "StartTransaction MASTER 0", "ReserveIds BATCH 1",
                                                  "InsertJobRecord", "SetServerDocument 41", "AssignUsers 1",
                                                  "EndTransaction ok"}));
  ASSERT_EQ(engine.Repository().Connection().inserted.size(), 1u);
  EXPECT_EQ(engine.Repository().Connection().inserted[0].serverDocId, 41);
  EXPECT_EQ(engine.Repository().progressSeen, "");  // no main window: no progress
  {
    // While an application with a main window exists, the transfer reports its progress. The block
    // ends its life, so the later calls run without a window again.
    CWinApp shown;
    CWnd frame;
    shown.m_pMainWnd = &frame;
    client.Submit(r, file, "c.rep", 1, 2);
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(engine.Repository().progressSeen, "0-50-100 ");
  }

  server.log.clear();
  server.failing = "ReserveIds";
  // Earlier calls have already inserted records, so the check is that the number does not grow,
  // not that it is zero.
  const size_t inserted = engine.Repository().Connection().inserted.size();
  client.Submit(r, file, "c.rep", 1, 2);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(engine.Repository().Connection().inserted.size(), inserted);
  // The transaction was already open when the reservation failed, so it must still be ended, and
  // as a failure.
  EXPECT_EQ(server.log.back(), "EndTransaction failed");

  server.failing.clear();
  server.transferStatuses = {6920};
  TXUserAgent::Get().ClearLog();
  client.Submit(r, file, "c.rep", 1, 2);
  EXPECT_TRUE(r.Failed());
  // Exactly one box: Submit explains a transfer refused with 6920, while the report with the
  // status lines is left to SendDocument.
  ASSERT_EQ(Questions(TXQuestionKind::MessageBox).size(), 1u);
  EXPECT_EQ(Questions(TXQuestionKind::MessageBox)[0].question.templateId, 17373);
  EXPECT_TRUE(client.ReleaseBatchClient().Succeeded());

  // A server that reports no connection: no dialog, a failure.
  server.connected = false;
  server.log.clear();
  TXUserAgent::Get().ClearLog();
  client.SendDocument(r, nullptr);
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(Questions(TXQuestionKind::Dialog).empty());
  // The server must be given back even though no connection came about, so the release is the last
  // entry.
  EXPECT_EQ(server.log.back(), "REPOSITORY 2");
  TXScripter::ResetForTests();
  TXUserAgent::ResetForTests();
  TXBus::ResetForTests();
}

// The scheduling operations on a recording server: each reaches its one
// operation with its values in the operation's order (the time now and the
// waiting state added where they belong); without a connection each
// answers failure and calls nothing.
TEST(BatchSubmitTest, SchedulingOperationsPassTheirValues) {
  TXBus::ResetForTests();
  TXUserAgent::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXBatchTiming::SetClockForTests([] { return kNow; });
  TXFakeServer server;
  TXFakeRepositoryEngine engine(server);
  TXBatchClientAgent client(nullptr);
  using Op = std::function<TXSuccess(TXBatchClientAgent&)>;
  // The values may come from a temporary string, as for the requeue case. That is enough, because
  // it lives until the end of the full expression and a new string is returned.
  auto job = [](TXJobOperation op, const char* values) {
    return "Job " + std::to_string(static_cast<int>(op)) + values;
  };
  const std::string now = std::to_string(static_cast<int32_t>(kNow));
  // Mind the argument orders: AddJobUser takes the user before the job, 1, 8, 2, and RemoveJobUser
  // the job before the user, 1, 2, 8, yet both are logged as "1 2 8". Distinct numbers are used so
  // that a swap shows.
  struct Case {
    Op call;
    std::string logged;  // "" when the call needs the server document
  } cases[] = {
      {[](auto& c) { return c.RescheduleJob(1, 2, 3, 4); }, job(TXJobOperation::kReschedule, " 1 2 3 4")},
      {[](auto& c) { return c.SetJobPriority(1, 2, 3); }, job(TXJobOperation::kSetPriority, " 1 2 3")},
      {[](auto& c) {
         TXSuccess r;
         // The start value 9 differs from the 3 the fake server answers, so the case passes only
         // when the state is really handed back.
         int32_t state = 9;
         c.ReadJobState(r, 1, 2, state);
         return TXSuccess::From(r.Succeeded() && state == 3);
       },
       job(TXJobOperation::kReadState, " 1 2")},
      {[](auto& c) {
         TXSuccess r;
         c.RequeueJob(r, 1, 2);
         return r;
       },
       job(TXJobOperation::kRequeue, (" 1 2 " + now + " 2").c_str())},
      {[](auto& c) { return c.UpdateJob(1, 2, 3, 4, 5); }, job(TXJobOperation::kUpdate, " 1 2 3 4 5")},
      {[](auto& c) { return c.SuspendJob(1, 2, 3); }, job(TXJobOperation::kSuspend, " 1 2 3")},
      {[](auto& c) { return c.ResumeJob(1, 2, 3); }, job(TXJobOperation::kResume, " 1 2 3")},
      {[](auto& c) { return c.SetJobNextRunDate(1, 2, 3); }, job(TXJobOperation::kSetNextRunDate, " 1 2 3")},
      {[](auto& c) { return c.SetJobStartTime(1, 2, 3); }, job(TXJobOperation::kSetStartTime, " 1 2 3")},
      {[](auto& c) { return c.SetJobFrequency(1, 2, 3); }, job(TXJobOperation::kSetFrequency, " 1 2 3")},
      {[](auto& c) { return c.SetJobFourthValue(1, 2, 3); }, job(TXJobOperation::kSetFourthValue, " 1 2 3")},
      {[](auto& c) { return c.AddJobUser(1, 8, 2); }, job(TXJobOperation::kAddUser, " 1 2 8")},
      {[](auto& c) { return c.RemoveJobUser(1, 2, 8); }, job(TXJobOperation::kRemoveUser, " 1 2 8")},
      {[](auto& c) { return c.RecordJobRun(1, 2, 3); }, job(TXJobOperation::kRecordRun, (" 1 2 3 " + now).c_str())},
      {[](auto& c) { return c.MoveJob(1, 2, 3); }, job(TXJobOperation::kMove, " 1 2 3")},
      {[](auto& c) { return c.ResetJobRuns(1, 2, 3); }, job(TXJobOperation::kResetRuns, " 1 2 3")},
      {[](auto& c) { return c.SetJobLastRun(1, 2, 3, 4, 5); }, job(TXJobOperation::kSetLastRun, " 1 2 3 4 5")},
      {[](auto& c) {
         TXSuccess r;
         // Only the date is passed in. The start time 3600 in the log is the clock's second of the
         // day, and RestartJob takes its start time the same way.
         c.StartJobAt(r, 1, 2, 3);
         return r;
       },
       job(TXJobOperation::kStartAt, " 1 2 3600 3")},
      {[](auto& c) {
         TXSuccess r;
         c.RestartJob(r, 1, 2, 3, 4);
         return r;
       },
       job(TXJobOperation::kRestart, " 1 2 3600 3 4")},
      {[](auto& c) { return c.SetJobState(1, 2, 3); }, job(TXJobOperation::kSetState, " 1 2 3")},
      {[](auto& c) { return c.CopyJobUsers(1, 2, 3); }, job(TXJobOperation::kCopyUsers, " 1 2 3")},
      {[](auto& c) { return c.RemoveDocumentJobs(1, 2, 3); }, job(TXJobOperation::kRemoveDocumentJobs, " 1 2 3")},
      {[](auto& c) {
         TXSuccess r;
         c.RemoveJobs(r, {4, 5}, 1, 2, 3, 0);
         return r;
       },
       "RemoveJobs 4 5 / 1 2 3 0"},
      {[](auto& c) {
         TXSuccess r;
         c.MarkServerSeen(r, 100, 2, 3);
         return r;
       },
       "MarkServerSeen 100 2 3"},
      {[](auto& c) {
         TXSuccess r;
         c.ForgetServerSeen(r, 100, 2, 3);
         return r;
       },
       "ForgetServerSeen 100 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    server.log.clear();
    // The whole table runs once before the connection is opened. The client must refuse by itself,
    // without the server noticing.
    EXPECT_TRUE(c.call(client).Failed());  // no connection
    EXPECT_TRUE(server.log.empty());
  }
  int32_t serverId = 1;
  TXBool outcome = TXFalse;
  ASSERT_TRUE(client.InitBatchClient(serverId, 0, TXTrue, TXFalse, outcome).Succeeded());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    server.log.clear();
    EXPECT_TRUE(c.call(client).Succeeded());
    // Comparing the whole log proves that the operation makes one call and no hidden second one.
    EXPECT_EQ(server.log, std::vector<std::string>{c.logged});
  }
  server.log.clear();
  TXSuccess r;
  // An empty list is refused in the client; passing it on could be taken for success although
  // nothing was removed.
  client.RemoveJobs(r, {}, 1, 2, 3, 0);  // nothing to remove
  EXPECT_TRUE(r.Failed());
  EXPECT_TRUE(server.log.empty());
  EXPECT_TRUE(client.ReleaseBatchClient(TXSuccess::Success()).Succeeded());

  // Fetching documents: its own connection; odd ids are present (57), even
  // ones not (72); the delivered ones are confirmed unless quiet.
  for (bool quiet : {false, true}) {
    server.log.clear();
    client.RetrieveDocuments(r, 1, TXToBool(quiet), 7, {3, 4});
    EXPECT_TRUE(r.Succeeded());
    // DeliverFiles gets three lists of equal length: the states 57 and 72, the ids 3 and 4, and
    // the folder value 7 for each. The one present document, 3, is all that is confirmed.
    std::vector<std::string> expected = {"REPOSITORY 1",          "OpenConnection",          "ReadDocuments 3 4",
                                         "OpenServerDocument 1", "DeliverFiles 57 72 / 3 4 / 7 7"};
    if (!quiet) expected.push_back("AcknowledgeDelivery 3 / 1");
    for (const char* tail : {"CloseServerDocument", "CloseConnection", "REPOSITORY 2"}) expected.push_back(tail);
    EXPECT_EQ(server.log, expected);
  }
  server.log.clear();
  client.RetrieveDocuments(r, 1, TXFalse, 7, {});
  EXPECT_TRUE(r.Failed());
  // The list is looked at only once the connection is open, so even this failure has to close it
  // and give the server back.
  EXPECT_EQ(server.log, (std::vector<std::string>{"REPOSITORY 1", "OpenConnection", "CloseConnection", "REPOSITORY 2"}));
  TXBatchTiming::SetClockForTests({});
  TXUserAgent::ResetForTests();
  TXBus::ResetForTests();
}

// The send dialog's rules, driven as a user would.
struct SendDialogTest : ::testing::Test {
  void SetUp() override {
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // Without the loader the dialogs' texts and pictures are not there, so they are registered by
    // hand before a dialog is built.
    TXRegisterBatchClientResources();
    app.GetSession().GetUser().Set(1, "ann");
    // North has two names that begin with "b", for the completion test, and South a single user,
    // for the rule on such servers.
    AddServer(1, 100, "North", {{7, "ann"}, {8, "bob"}, {9, "bea"}});
    AddServer(2, 200, "South", {{8, "bob"}});
  }
  void TearDown() override { TXUserAgent::ResetForTests(); }
  void AddServer(int32_t id, int32_t key, const char* name, std::vector<std::pair<int32_t, const char*>> users) {
    auto s = std::make_unique<TXClientSrvInfo>();
    s->m_id = id;
    s->m_key = key;
    s->m_name = name;
    for (auto& [uid, uname] : users) {
      auto u = std::make_unique<TXClientSrvUsersInfo>();
      u->id = uid;
      u->name = uname;
      s->m_users.push_back(std::move(u));
    }
    servers.Add(std::move(s));
  }
  // Each call builds a new dialog over the same client, so the results are read from the client's
  // fields after the dialog is gone. The answer is 1 for OK and 2 for Cancel.
  int Run(std::function<void(TXDialogDriver&)> drive) {
    TXUserAgent::Get().ScriptDialog(17000, std::move(drive));
    TXClientSrvSendDlg dlg(&client, &servers, "a.rep", &mode);
    return dlg.DoModal();
  }
  static int Users(TXDialogDriver& d) { return d.Find(ids::kUsers)->GetCount(); }
  static bool Enabled(TXDialogDriver& d, int id) { return d.Find(id)->IsEnabled(); }

  TXAppEngine app{"deskapp"};
  // Takes its bus client from the application, so it must be declared after it.
  TXBatchClientAgent client{app.GetBusClient()};
  TXClientSrvList servers;
  TypeOfContainer mode = 2;
};

TEST_F(SendDialogTest, OKNeedsAnActionAndARefreshOnlyJobAUser) {
  EXPECT_EQ(Run([](TXDialogDriver& d) {
              EXPECT_FALSE(Enabled(d, 1));
              // Sending back adds the user's own name to the list, and unticking takes it out
              // again, but it does not count as an action that enables OK.
              d.CheckItem(ids::kActions, ids::kSendBack, 1);  // adds ann
              EXPECT_EQ(Users(d), 1);
              EXPECT_FALSE(Enabled(d, 1));
              d.CheckItem(ids::kActions, ids::kSendBack, 0);
              EXPECT_EQ(Users(d), 0);
              d.CheckItem(ids::kActions, ids::kRefresh, 1);
              EXPECT_FALSE(Enabled(d, 1));
              d.CheckItem(ids::kActions, ids::kPrint, 1);
              // Print is enough for OK even without a user. With refresh alone, the job needs
              // somebody to send the result to.
              EXPECT_TRUE(Enabled(d, 1));
              d.CheckItem(ids::kActions, ids::kPrint, 0);
              d.Focus(ids::kUserText);
              // bob stands before bea in the server's list and so is the match. The added part,
              // positions 1 to 3, is selected, so the next key typed would replace it.
              d.SetText(ids::kUserText, "b");  // completed to the first match
              EXPECT_EQ(d.Find(ids::kUserText)->GetText(), "bob");
              int start = 0, end = 0;
              d.Find(ids::kUserText)->GetSel(&start, &end);
              EXPECT_EQ(start, 1);
              EXPECT_EQ(end, 3);
              // The same button means something else by focus: with the user box active it adds
              // the name typed there and opens no users dialog.
              d.Click(ids::kAdd);  // Enter in the box adds bob, empties the box
              EXPECT_EQ(Users(d), 1);
              EXPECT_TRUE(d.Find(ids::kUserText)->GetText().IsEmpty());
              EXPECT_TRUE(Enabled(d, 1));
              d.Focus(ids::kDescription);
              // The list counts from 0 and priorities from 1, so entry 2 becomes priority 3.
              d.Select(ids::kPriority, 2);
              d.PressOK();
            }),
            1);
  EXPECT_EQ(client.m_strActionCodes, "1,");
  EXPECT_EQ(client.m_nPriority, 3);
  EXPECT_EQ(client.m_userIds, std::vector<uint32_t>{8});
  EXPECT_EQ(mode, 2);
}

TEST_F(SendDialogTest, ServerChangeAsksAndSingleUserServersStartWithTheirUser) {
  // The two answers are used up in the order queued, one for each change of server.
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 17016);
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 17016);
  EXPECT_EQ(Run([](TXDialogDriver& d) {
              d.CheckItem(ids::kActions, ids::kSendBack, 1);
              d.Select(ids::kServer, 1);  // declined
              // The list has already moved when the question comes, so declining must put the
              // selection back as well as keep the users.
              EXPECT_EQ(d.Find(ids::kServer)->GetCurSel(), 0);
              EXPECT_EQ(Users(d), 1);
              d.Select(ids::kServer, 1);  // accepted: South's one user
              EXPECT_EQ(Users(d), 1);
              EXPECT_EQ(d.Find(ids::kUsers)->GetItemData(0), 8);
              // The old server's users do not carry over, and the tick goes with the entry for ann
              // that it had added.
              EXPECT_EQ(d.Find(ids::kActions)->GetItemCheck(ids::kSendBack), 0);
              EXPECT_FALSE(Enabled(d, ids::kAdd));  // every user is in the list
              EXPECT_FALSE(Enabled(d, ids::kUserText));
              d.PressCancel();
            }),
            2);
}

// The dialogs show their pictures, and the users dialog sorts its list by
// the clicked column, ascending first and then each way in turn, each
// entry keeping its selection.
TEST_F(SendDialogTest, PicturesAndTheUsersDialogSort) {
  std::vector<std::vector<std::string>> orders;
  TXUserAgent::Get().ScriptDialog(17001, [&orders](TXDialogDriver& d) {
    TXDialog* owner = nullptr;
    TXControl* list = d.Find(TXClientSrvUsersDlg::kList, &owner);
    auto* users = dynamic_cast<TXClientSrvUsersDlg*>(owner);
    ASSERT_NE(users, nullptr);
    ASSERT_NE(users->GetPicture().GetPicture(), nullptr);
    EXPECT_EQ(users->GetPicture().GetPicture()->GetResourceId(), 22701);
    EXPECT_EQ(list->GetItemCheck(0), 1);  // ann, the first, starts selected
    // The server lists ann, bob, bea, which is neither order, so the first click already has
    // something to sort. A star marks a selected entry and shows that the tick moves with ann from
    // first to last and back.
    for (int round = 0; round < 3; ++round) {
      owner->Notify(TXClientSrvUsersDlg::kList, TXNotify::kColumnClick, 0);
      std::vector<std::string> order;
      for (int i = 0; i < list->GetCount(); ++i)
        order.push_back(list->GetItemText(i).str() + (list->GetItemCheck(i) == 1 ? "*" : ""));
      orders.push_back(order);
    }
    d.PressCancel();
  });
  TXClientSrvSendDlg* shown = nullptr;
  Run([&shown](TXDialogDriver& d) {
    TXDialog* owner = nullptr;
    d.Find(ids::kPicture, &owner);
    shown = dynamic_cast<TXClientSrvSendDlg*>(owner);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetPicture().GetPicture(), nullptr);
    EXPECT_EQ(shown->GetPicture().GetPicture()->GetResourceId(), 17000);
    EXPECT_EQ(shown->GetUserMarks().GetImageCount(), 1);
    EXPECT_EQ(shown->GetOffLineMarks().GetImageCount(), 1);
    EXPECT_EQ(d.Find(1013)->GetText(), TXResourceTexts::Get(17003));
    d.Click(ids::kAdd);
    d.PressCancel();
  });
  const std::vector<std::vector<std::string>> expected = {
      {"ann*", "bea", "bob"}, {"bob", "bea", "ann*"}, {"ann*", "bea", "bob"}};
  EXPECT_EQ(orders, expected);
}

// A client without a connection sees every server off line: OK asks, and
// answer 4 keeps the dialog.
TEST_F(SendDialogTest, OffLineServerAsksOnOK) {
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXStay, 17256);
  EXPECT_EQ(Run([](TXDialogDriver& d) {
              // The mark for an off line server is part of its entry, so the user sees it before
              // pressing OK.
              EXPECT_EQ(d.Find(ids::kServer)->GetItemData(0), 22756);
              d.CheckItem(ids::kActions, ids::kPrint, 1);
              d.PressOK();
              EXPECT_FALSE(d.IsEnded());
              // With the scripted answer used up, the question gets its default, which goes ahead
              // and lets the dialog close.
              d.PressOK();  // unscripted: go ahead
            }),
            1);
  const auto boxes = Questions(TXQuestionKind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].question.text.Find("     North"), -1);
}

// The schedule dialog's values reach the client and the label; refused
// rights keep their actions unticked.
TEST_F(SendDialogTest, ScheduleAndRights) {
  TXScriptedAnswer schedule;
  schedule.kind = TXQuestionKind::OutsideDialog;
  schedule.className = "TXClientSrvScheduleDlg";
  schedule.answer = 1;
  // The first three numbers are the frequency 2, the start date and the start time. Day 20010
  // counted from 1970 is 2024-10-14, and 7200 seconds is 02:00:00, as the label shows.
  schedule.textAnswer = "2 20010 7200 0";
  TXUserAgent::Get().Script(schedule);
  // The source answers 2 to refuse a right and 1 to grant it. It is process-wide, so it is taken
  // out again before the results are checked.
  TXSetUserRightsSource([](uint32_t right) { return right == 5 || right == 94 ? 2 : 1; });
  EXPECT_EQ(Run([](TXDialogDriver& d) {
              d.Click(ids::kScheduleButton);
              EXPECT_EQ(d.Find(ids::kScheduleLabel)->GetText(), "Weekly from 2024-10-14 02:00:00");
              d.CheckItem(ids::kActions, ids::kRefresh, 1);
              d.CheckItem(ids::kActions, ids::kWeb, 1);
              EXPECT_EQ(d.Find(ids::kActions)->GetItemCheck(ids::kRefresh), 0);
              EXPECT_EQ(d.Find(ids::kActions)->GetItemCheck(ids::kWeb), 0);
              EXPECT_FALSE(Enabled(d, 1));
              d.CheckItem(ids::kActions, ids::kPrint, 1);
              d.SetCheck(ids::kSchedule, 0);
              d.PressOK();
            }),
            1);
  TXSetUserRightsSource({});
  // The tick for the schedule becomes the flag inside the composed frequency. Clearing it turns
  // the flag off but keeps the chosen frequency, date and time.
  EXPECT_EQ(client.m_nFrequency, BuildComposedField(false, 2));
  EXPECT_EQ(client.m_nStartDate, 20010);
  EXPECT_EQ(client.m_nStartTime, 7200);
  EXPECT_EQ(client.m_strActionCodes, "2,");
}

// The command target: 39897 runs jobwire's dialog, 39977 needs an active
// document, other commands are not the client's.
TEST_F(SendDialogTest, CommandTarget) {
  TXCommandStatus status{39977};
  // The return value says whether the command belongs to the client, and the enabled flag says
  // whether it can run now. Here it is the client's but disabled, as no document is active.
  EXPECT_EQ(client.OnUpdateCommandStatus(status), TXTrue);
  EXPECT_FALSE(status.enabled);
  status = TXCommandStatus{39897};
  EXPECT_EQ(client.OnUpdateCommandStatus(status), TXTrue);
  EXPECT_TRUE(status.enabled);
  status = TXCommandStatus{1234};
  EXPECT_EQ(client.OnUpdateCommandStatus(status), TXFalse);
  _TXBatchClient& program = client;
  EXPECT_TRUE(program.OnCommand(uint16_t{39897}));
  EXPECT_EQ(Questions(TXQuestionKind::OutsideDialog).size(), 1u);
  EXPECT_EQ(Questions(TXQuestionKind::OutsideDialog)[0].question.className, "TXCliDlg");
  // True means handled, not sent: a known command with nothing to do must not be passed on to
  // another target.
  EXPECT_TRUE(program.OnCommand(uint16_t{39977}));  // no active document: nothing to send
  EXPECT_FALSE(program.OnCommand(uint16_t{1234}));
}

// A web script keeps a document's name a literal, whatever it holds.
TEST_F(SendDialogTest, WebScriptQuotesTheDocumentName) {
  TXScriptedAnswer web;
  web.kind = TXQuestionKind::OutsideDialog;
  web.className = "TXWebDlg";
  web.answer = 1;
  web.textAnswer = "web";
  TXUserAgent::Get().Script(web);
  TXMemoryStorageFile file;
  TXString why;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  TXDocEngine named(&app);
  // The path ends in a name with a quote in it. Inside a script literal a quote is written twice,
  // so a"b must appear as "a""b", without its directory.
  named.AttachDocument(nullptr, c.get(), "/data/a\"b", false);
  client.SetDocEngine(&named);
  EXPECT_EQ(Run([](TXDialogDriver& d) {
              d.CheckItem(ids::kActions, ids::kPrint, 1);
              d.CheckItem(ids::kActions, ids::kWeb, 1);
              d.PressOK();
            }),
            1);
  EXPECT_NE(client.m_strWebScript.Find("\"a\"\"b\""), -1) << client.m_strWebScript.str();
  EXPECT_EQ(client.m_strActionCodes, "2,3,");
  // Print is ticked too and has its code, but a web script is the whole batch script, with no
  // templates or main added around it.
  EXPECT_EQ(TXComposeBatchScript(client), client.m_strWebScript);
}

}  // namespace
