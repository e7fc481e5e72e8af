#include <gtest/gtest.h>

#include <memory>

#include "eventwire/bus.h"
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
  TXScripterMsg msg(nullptr);
  msg.m_nCommand = TXScripter::kCmdShared;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  TXScriptingObject* s = msg.GetScripter();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TXScripter::GetSharedReferences(), 1);

  const TXString text("sub main\r\n doc.Print\n end sub\r\n\0x", 31);
  ASSERT_TRUE(s->WriteNamedScript(container.get(), "BATCH_SCRIPT", text).Succeeded());
  EXPECT_TRUE(container->HasSubStorage("Scripts"));
  TXString back;
  ASSERT_TRUE(s->ReadNamedScript(container.get(), "BATCH_SCRIPT", back).Succeeded());
  EXPECT_EQ(back, text);
  back = "left over";
  EXPECT_TRUE(s->ReadNamedScript(container.get(), "OTHER", back).Failed());
  EXPECT_TRUE(back.IsEmpty());
  ASSERT_TRUE(s->WriteNamedScript(container.get(), "EMPTY", "").Succeeded());
  EXPECT_TRUE(s->ReadNamedScript(container.get(), "EMPTY", back).Succeeded());

  TXScripter::FailWritesForTests(true);
  EXPECT_TRUE(s->WriteNamedScript(container.get(), "BATCH_SCRIPT", "x").Failed());
  ASSERT_TRUE(s->ReadNamedScript(container.get(), "BATCH_SCRIPT", back).Succeeded());
  EXPECT_EQ(back, text);

  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(TXScripter::GetSharedReferences(), 0);
  loader.Stop();
}

}  // namespace
