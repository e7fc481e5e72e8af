// The command-line launch: "-batch" and "-script" runs of the program as
// processes (exit status, standard error, what reached a recording batch
// client), the usage errors, and the run's order at its end.
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/application.h"
#include "appframe/doc_engine.h"
#include "deskshell/job_testing.h"
#include "deskshell/launch.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_descriptor.h"
#include "scripter/scripter.h"
#include "storecon/storage_container.h"
#include "tx/user_doc_engine_interface.h"
#include "win32/message_queue.h"

namespace {

namespace fs = std::filesystem;

class LaunchTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The shipped modules with a batch client that records what reaches it.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TXFileDescriptor(TXModuleLoader::DefaultConfigurationPath()).ReadAll(bytes).Succeeded());
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::ofstream out(dir / "modules.conf");
    for (std::string line; std::getline(in, line);)
      out << (line.rfind("BATCHCLIENT", 0) == 0 ? "BATCHCLIENT recording_batchclient agent1" : line) << "\n";
  }

  // A document of one empty sheet at `name` in the test folder, holding the
  // batch script `script` when there is one.
  std::string Document(const std::string& name, const std::optional<std::string>& script) {
    const std::string path = (dir / name).string();
    {
      TXAppEngine app("deskapp");
      TXString why;
      TXDocEngine* doc = app.NewDocument(path, why);
      EXPECT_NE(doc, nullptr) << why.str();
      if (!doc) return path;
      if (auto* user = dynamic_cast<TXUserDocEngine*>(doc)) { EXPECT_GE(user->NewSheet("", "Sheet"), 0); }
      EXPECT_TRUE(doc->Save().Succeeded());
      EXPECT_TRUE(app.CloseDocument(doc, why).Succeeded());
    }
    if (script) {
      TXFileDescriptor file(path);
      std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
      TXScriptingObject writer;
      EXPECT_TRUE(c && writer.WriteNamedScript(c.get(), "BATCH_SCRIPT", *script).Succeeded());
      EXPECT_TRUE(c && c->Commit().Succeeded());
    }
    return path;
  }

  std::string File(const std::string& name, const std::string& bytes) {
    std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    return (dir / name).string();
  }

  std::string BatchClientLog() {
    std::ifstream in(dir / "batchclient.log");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::error_code ec;
    std::filesystem::remove(dir / "batchclient.log", ec);
    return all;
  }

  ProgramRun Run(const std::vector<std::string>& args) {
    return Program(dir, args, {}, nullptr,
                   {{"TX_MODULES_CONFIG", (dir / "modules.conf").string()},
                    {"TX_BATCHCLIENT_LOG", (dir / "batchclient.log").string()},
                    {"TX_DATA_ROOT", samples.string()}});
  }
};

std::string Main(const std::string& body) { return "sub main\r\n" + body + "end sub\r\n"; }

TEST_F(LaunchTest, EachRunEndsWithItsCodeAndReleasesWhatItGot) {
  StartModules();
  const std::string released = "BATCHCLIENT 1\nread\nBATCHCLIENT 2\nBATCHCLIENT 3\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    int launchCode;  // -1: no run
    int exitStatus;
    const char* stderrHas;
    std::string batchClient;
  } cases[] = {
      {"no bar", {"-batch", "job"}, 2005, 1, "deskshell: 2005: no file was named", ""},
      {"no document", {"-batch", "job|" + (dir / "gone.rep").string()}, 2003, 1, "deskshell: 2003:", ""},
      {"not a container", {"-batch", "job|" + File("text.rep", std::string(2048, 'x'))}, 2023, 1,
       "deskshell: 2023:", ""},
      {"no batch script", {"-batch", "job|" + Document("plain.rep", std::nullopt)}, 2011, 1,
       "holds no batch script", released},
      {"a stored script that is not UTF-8", {"-batch", "job|" + Document("latin.rep", Main("' \xE9t\xE9\r\n"))}, 2011, 1,
       "the script is not UTF-8 text", released},
      {"a script that saves", {"-batch", "job|" + Document("save.rep", Main(" Application.Documents.Item(1).Save\r\n"))},
       0, 0, "", released},
      {"a script that quits", {"-batch", "job|" + Document("quit.rep", Main(" Application.Quit\r\n"))}, 2015, 0, "",
       released},
      {"the script closed it", {"-batch", "job|" + Document("close.rep", Main(" Application.Documents.Item(1).Close\r\n"))},
       2019, 1, "deskshell: 2019:", released},
      {"a failing script keeps its 7",
       {"-batch", "job|" + Document("fail.rep", Main(" Application.Documents.Item(1).Close\r\n"
                                                     " Application.Documents.Item(1).Save\r\n"))},
       7, 1, "deskshell: 7: the script failed with code 7: line 3: Item(1): no document is open", released},
      {"a script file", {"-script", File("ok.bas", Main(" dim n\n set n = Application.Documents.Count\n"))}, 0, 0, "",
       ""},
      {"a script file that quits", {"-script", File("quit.bas", Main(" Application.Quit\n"))}, 2015, 0, "", ""},
      {"a missing script file", {"-script", (dir / "gone.bas").string()}, 2011, 1, "cannot be read", ""},
      {"a script file that is not UTF-8", {"-script", File("latin.bas", Main("' \xE9t\xE9\n"))}, 2011, 1,
       "is not UTF-8 text", ""},
      {"a syntax error", {"-script", File("bad.bas", "sub main\n set = 1\nend sub\n")}, 7, 1,
       "deskshell: 7: the script failed with code 7: line 2: a variable name expected", ""},
      {"a script opens a document", {"-script", File("open.bas", Main(" set d = Application.Documents.Open(\"" +
                                                                      (dir / "save.rep").string() + "\")\n d.Save\n"))},
       0, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)BatchClientLog();
    const ProgramRun r = Run(c.args);
    EXPECT_EQ(r.code, c.exitStatus) << r.log;
    if (*c.stderrHas) { EXPECT_NE(r.log.find(c.stderrHas), std::string::npos) << r.log; }
    if (c.exitStatus == 0) { EXPECT_EQ(r.log.find("deskshell: 20"), std::string::npos) << r.log; }
    EXPECT_EQ(BatchClientLog(), c.batchClient);
  }
}

TEST_F(LaunchTest, BadCommandLinesOpenNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"-frobnicate"}, {"-batch"}, {"-script"}, {"-script", "-batch", "x|y"}, {"a.rep", "-Batch", "x|y"}};
  for (const auto& args : lines) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.code, 2) << r.log;
    EXPECT_NE(r.log.find("usage: deskshell"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("modules from"), std::string::npos) << r.log;
  }
  EXPECT_EQ(BatchClientLog(), "");
}

// Storecon's errors 1 to 12 give 2020 to 2031; anything else 2006.
TEST_F(LaunchTest, ContainerErrorsMapToTheirCodes) {
  const std::pair<int, int> cases[] = {{1, 2020}, {4, 2023}, {12, 2031}, {13, 2006}, {0, 2006}, {-1, 2006}};
  for (const auto& [error, code] : cases) EXPECT_EQ(TXLaunchCodeOfContainerError(error), code) << error;
}

// A run that answers 2015 hands the code to the status report, then
// releases the scripting object, and only then asks the application to end.
TEST_F(LaunchTest, QuitEndsTheApplicationAfterTheCodeAndTheRelease) {
  StartModules({"SCRIPTER"});
  TXScripter::ResetForTests();
  TXStatusReport::ResetForTests();
  std::vector<std::string> order;
  Fake("SCRIPTER", [&order](TXMsg& m) {
    if (m.m_nCommand == TXMsg::kCmdRelease) {
      MSG quit;
      order.push_back(std::string("release, code ") + std::to_string(TXStatusReport::GetLaunchCode()) +
                      (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ? ", quit posted" : ""));
    }
    return TXScripter::Command(m);
  });
  TXUserAppEngine engine;
  ASSERT_TRUE(engine.InitEngine().Succeeded());
  TXLaunchRequest request;
  TXOnScriptOption(&request, File("quit.bas", Main(" Application.Quit\n")));
  TXSuccess result;
  TXRunLaunchScript(engine.GetUserBusClient(), result, &request);
  EXPECT_TRUE(result.Failed());
  EXPECT_EQ(TXStatusReport::GetLaunchCode(), 2015);
  EXPECT_EQ(order, std::vector<std::string>{"release, code 2015"});
  EXPECT_EQ(engine.GetUserBusClient()->m_pScriptingObject, nullptr);
  MSG quit;
  EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  TXStatusReport::ResetForTests();
}

// The demo's launch script over the sample job's document, as scripts/demo
// runs it from the top of a tree: every file it promises is there.
TEST_F(LaunchTest, TheDemoScriptPublishesPrintsAndSavesTheSampleDocument) {
  fs::create_directories(dir / "out");
  ASSERT_EQ(WaitForExit(StartSampleJob(samples, dir / "out")), 0);
  const ProgramRun run = Program(dir, {"-script", (samples / "demo.bas").string()}, dir, nullptr,
                                 {{"TX_DATA_ROOT", samples.string()},
                                  {"TX_PRINTER_DIR", (dir / "out/printed").string()}});
  EXPECT_EQ(run.code, 0) << run.log;
  for (const char* file : {"sample.rtf", "sample.txt", "sales.htm", "sales/DocLinks.htm", "sales/Download.htm",
                           "sales/sales.rep", "sales/Sales/Sales.htm", "sales/Orders/Orders.htm",
                           "printed/page-0001.png", "printed/page-0005.png"})
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / file)) << file;
  const std::string links = [&] {
    std::ifstream in(dir / "out/sales/DocLinks.htm");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  EXPECT_NE(links.find("<A HREF=\"Orders/Orders.htm\" TARGET=\"ReportArea\">Orders</A>"), std::string::npos) << links;
}

// A document sent to the local batch server the way a user sends it
// (sendjob, refresh and print chosen), then run from the spool as the
// server starts it: the stored script refreshes the document's data first
// and prints it after; without its data the refresh fails and nothing is
// printed.
TEST_F(LaunchTest, ADocumentSentToTheBatchServerRunsFromTheSpool) {
  fs::create_directories(dir / "out");
  ASSERT_EQ(WaitForExit(StartSampleJob(samples, dir / "out")), 0);
  const fs::path config = dir / "batch-config", data = dir / "data";
  fs::create_directories(config);
  fs::create_directories(data);
  fs::copy_file(samples / "batch-servers.conf", config / "settings.conf");
  fs::copy_file(dir / "out/sample.rep", data / "sample.rep");
  for (const char* f : {"sales.tsv", "orders.tsv"}) fs::copy_file(samples / f, data / f);
  const std::string command = "TX_CONFIG_HOME=" + config.string() + " TX_DATA_ROOT=" + data.string() + " " +
                              TX_SENDJOB + " " + (data / "sample.rep").string() + " " +
                              (samples / "send.answers").string() + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string sent;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) sent += buf;
  ASSERT_EQ(pclose(p), 0) << sent;
  ASSERT_NE(sent.find("  action_codes 1,2,\n"), std::string::npos) << sent;
  const size_t at = sent.find("as server document ");
  ASSERT_NE(at, std::string::npos) << sent;
  const std::string spooled = sent.substr(at + 19, sent.find('\n', at) - at - 19) + ".rep";

  struct Case {
    const char* name;
    bool withData;
    int code;
    const char* log;  // a line of standard error; "" when none is expected
  } cases[] = {
      {"with its data", true, 0, ""},
      {"without its data", false, 1, "Refresh failed: Sales: cannot open \"sales.tsv\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir / c.name, printed = dir / c.name / "printed";
    fs::create_directories(root);
    fs::copy_file(data / "batch/spool" / spooled, root / spooled);
    if (c.withData)
      for (const char* f : {"sales.tsv", "orders.tsv"}) fs::copy_file(data / f, root / f);
    const ProgramRun run = Program(config, {"-batch", "nightly|" + (root / spooled).string()}, {}, nullptr,
                                   {{"TX_DATA_ROOT", root.string()}, {"TX_PRINTER_DIR", printed.string()}});
    EXPECT_EQ(run.code, c.code) << run.log;
    if (*c.log) { EXPECT_NE(run.log.find(c.log), std::string::npos) << run.log; }
    EXPECT_EQ(fs::is_regular_file(printed / "page-0001.png"), c.withData) << run.log;
    EXPECT_EQ(fs::is_regular_file(printed / "page-0002.png"), c.withData) << run.log;
  }
}

// A script's Refresh that changes the data makes the document's worker ask
// for its auto-run script while the script still runs: that run is refused
// (one run at a time), and the script goes on instead of waiting for ever.
TEST_F(LaunchTest, TheAutoRunScriptDoesNotRunInsideARunningScript) {
  fs::create_directories(dir / "out");
  ASSERT_EQ(WaitForExit(StartSampleJob(samples, dir / "out")), 0);
  const fs::path data = dir / "data";
  fs::create_directories(data / "Scripts");
  fs::copy_file(samples / "orders.tsv", data / "orders.tsv");
  fs::copy_file(samples / "sales.tsv", data / "sales.tsv");
  std::ofstream(data / "sales.tsv", std::ios::app) << "North\tNorway\tLamps\tQ4\t100\t1\n";
  File("data/Scripts/sample.rep_AR.sbx", Main(" Application.Documents.Item(1).SaveAs \"out/ar.txt\"\n"));
  const std::string script = File("refresh.bas", Main(" set d = Application.Documents.Open(\"out/sample.rep\")\n"
                                                      " d.Refresh\n d.SaveAs \"out/after.txt\"\n"));
  const ProgramRun run = Program(dir, {"-script", script}, dir, nullptr, {{"TX_DATA_ROOT", data.string()}});
  EXPECT_EQ(run.code, 0) << run.log;
  EXPECT_TRUE(fs::is_regular_file(dir / "out/after.txt"));
  EXPECT_FALSE(fs::exists(dir / "out/ar.txt"));
}

TEST_F(LaunchTest, OptionsFillTheRequest) {
  TXLaunchRequest batch;
  TXOnBatchOption(&batch, "nightly|/data/a|b.rep");
  EXPECT_EQ(batch.m_bBatch, 1);
  EXPECT_EQ(batch.m_bRun, 1);
  EXPECT_TRUE(batch.IsSilent() && batch.IsUnattended());
  EXPECT_EQ(batch.GetText(), "nightly");
  ASSERT_NE(batch.m_pFile, nullptr);
  EXPECT_EQ(batch.m_pFile->GetFullPath(), "/data/a|b.rep");
  TXLaunchRequest bare;
  TXOnBatchOption(&bare, "nightly");
  EXPECT_EQ(bare.m_bRun, 1);
  EXPECT_EQ(bare.m_pFile, nullptr);
  TXLaunchRequest script;
  TXOnScriptOption(&script, "demo.bas");
  EXPECT_EQ(script.m_bBatch, 0);
  EXPECT_EQ(script.m_bRun, 1);
  EXPECT_EQ(script.m_pFile->GetFullPath(), "demo.bas");
}

}  // namespace
