/*
 * Exercises the scripter engine the way its clients do: load the module, send the shared command
 * over the bus, use the object from the result slot, then release it and stop the loader. One test
 * covers named scripts in an in-memory container, the other covers runs, files, states and events
 * over an application. Engine and bus state is process-wide, so the fixture resets both around
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "modloader/module_loader.h"
#include "scripter/scripter.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"

namespace {

struct ScripterTest : ::testing::Test {
  void SetUp() override {
    TXBus::ResetForTests();
    TXScripter::ResetForTests();
    container.reset(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(container, nullptr);
  }
  void TearDown() override {
    // The container goes first because it was opened over the file member, which has to outlive
    // it; the declaration order below gives the same guarantee.
    container.reset();
    TXScripter::ResetForTests();
    TXBus::ResetForTests();
  }
  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> container;
};

// Through the loader, as relaypost and the program reach it: the shared
// instance is counted, a named script is stored in "Scripts" and read back
// byte for byte, and an absent one is a failed read, unlike an empty one.
TEST_F(ScripterTest, LoadedEngineKeepsNamedScriptsInTheirSubStorage) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("SCRIPTER scripter agent1").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
  // No sender means no application, which is enough here since named scripts only need a storage.
  TXScripterMsg msg(nullptr);
  msg.m_nCommand = TXScripter::kCmdShared;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  TXScriptingObject* s = msg.GetScripter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TXScripter::GetSharedReferences(), 1);

  // Mixes CR LF with a lone LF, so any change to line ends in storage would show in the
  // comparison.
  const TXString text("sub main\r\n doc.Print\n end sub\r\n\0x", 31);
  ASSERT_TRUE(s->WriteNamedScript(container.get(), "BATCH_SCRIPT", text).Succeeded());
  EXPECT_TRUE(container->HasSubStorage("Scripts"));
  TXString back;
  ASSERT_TRUE(s->ReadNamedScript(container.get(), "BATCH_SCRIPT", back).Succeeded());
  EXPECT_EQ(back, text);
  // Filled beforehand so that the empty check proves the failed read cleared it.
  back = "left over";
  EXPECT_TRUE(s->ReadNamedScript(container.get(), "OTHER", back).Failed());
  EXPECT_TRUE(back.IsEmpty());
  ASSERT_TRUE(s->WriteNamedScript(container.get(), "EMPTY", "").Succeeded());
  EXPECT_TRUE(s->ReadNamedScript(container.get(), "EMPTY", back).Succeeded());

  // The forced failure returns before the sub-storage is opened, so the script stored earlier must
  // still read back unchanged.
  TXScripter::FailWritesForTests(true);
  EXPECT_TRUE(s->WriteNamedScript(container.get(), "BATCH_SCRIPT", "x").Failed());
  ASSERT_TRUE(s->ReadNamedScript(container.get(), "BATCH_SCRIPT", back).Succeeded());
  EXPECT_EQ(back, text);

  // The message still carries the object from command 5. This drops the only reference and
  // destroys it, so s must not be used afterwards.
  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(TXScripter::GetSharedReferences(), 0);
  loader.Stop();
}

// Through the loader, over an application: scripts see its documents, Quit
// answers 2015, files that cannot be read give 2011, the state is 3 only
// while a run lasts, events reach the object only then, and every call is
// recorded.
TEST_F(ScripterTest, LoadedEngineRunsScriptsOverTheSendersApplication) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("SCRIPTER scripter agent1").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
  TXAppEngine app("deskapp");
  TXScripterMsg msg(app.GetBusClient());
  msg.m_nCommand = TXScripter::kCmdShared;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  TXScriptingObject* s = msg.GetScripter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetApplication(), &app);

  EXPECT_EQ(s->RunText("sub main\r\n Application.Quit\r\nend sub\r\n"), 2015);
  // The application has no documents yet, so even Item(1) is out of range and the message says so
  // instead of giving a range.
  EXPECT_EQ(s->RunText("sub main\n set d = Application.Documents.Item(1)\nend sub\n"), 7);
  EXPECT_EQ(s->GetLastMessage(), "line 2: Item(1): no document is open");
  // Both runs started from idle, and Run puts back the state it found, even after Quit or an
  // error.
  EXPECT_EQ(s->GetState(), TXScriptingObject::kStateIdle);

  // The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scripter_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::string& bytes) {
    // Binary mode keeps the CR line ends as written, and the temporary stream closes at the end of
    // the statement, so the file is complete before it is run.
    std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    return (dir / name).string();
  };
  // The Latin-1 file fails because E9 begins a three-byte UTF-8 sequence but a newline follows.
  // The large one has 17 + 1,048,576 bytes, just over the limit. The empty one loads but has no
  // sub main, so it answers 7 rather than 2011.
  const struct {
    std::string path;
    int code;
  } files[] = {{write("quit.bas", "sub main\rApplication.Quit\rend sub\r"), 2015},
               {(dir / "missing.bas").string(), 2011},
               {write("latin1.bas", "sub main\n' caf\xE9\nend sub\n"), 2011},
               {write("large.bas", "sub main\nend sub\n" + std::string(TXScriptingObject::kMaxScriptBytes, ' ')), 2011},
               {write("empty.bas", ""), 7}};
  for (const auto& f : files) {
    TXFileDescriptor file(f.path);
    EXPECT_EQ(s->RunFile(&file), f.code) << f.path;
  }
  EXPECT_EQ(s->RunText(std::string("sub main\nend sub\n") + "\xFF"), 2011);
  TXSuccess loaded;
  TXString text;
  s->LoadFile(loaded, text, (dir / "quit.bas").string());
  EXPECT_TRUE(loaded.Succeeded());
  EXPECT_EQ(text, "sub main\rApplication.Quit\rend sub\r");
  EXPECT_EQ(s->GetState(), TXScriptingObject::kStateLoaded);
  std::filesystem::remove_all(dir);

  // Cleared so the exact comparison below sees only the events and actions that follow.
  TXScripter::ClearCallLog();
  TXSuccess r;
  s->Event(r, 16, "", nullptr);
  EXPECT_TRUE(r.Failed());
  // Acts on the shared instance, which is s, and records nothing itself, so the expected log needs
  // no line for it. The same call that failed in state 1 can now succeed.
  TXScripter::SetStateForTests(TXScriptingObject::kStateRunning);
  s->Event(r, 0, "/tmp/a.rep", nullptr);
  EXPECT_TRUE(r.Succeeded());
  s->RunAction37953(r, 0);
  s->RunAction37950(r);
  s->RunRunningAction38119(r);
  s->RunOtherAction38119(r);
  s->RunAction38120(r);
  EXPECT_EQ(TXScripter::GetCallLog(),
            (std::vector<TXString>{"event 16 not delivered (state 1)", "event 0 /tmp/a.rep", "action 37953 0",
                                   "action 37950", "running action 38119", "other action 38119", "action 38120"}));

  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(TXScripter::GetSharedReferences(), 0);
  loader.Stop();
}

}  // namespace
