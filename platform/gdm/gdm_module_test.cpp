#include <gtest/gtest.h>

#include <memory>

#include "eventwire/bus.h"
#include "gdm/general_data_manager.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "tx/gdm_msg.h"

namespace {

// The engine as the document engine reaches it: loaded by the module loader
// and addressed with its own message.
TEST(GdmModuleTest, LoadedEngineCreatesAndReleasesDataManagers) {
  TXBus::ResetForTests();
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("GDM gdm agent1").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
  EXPECT_EQ(loader.GetAgentName("GDM"), "gdm");

  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  TXStorage* st = c->OpenOrCreateSubStorage("GDM");

  TXGdmMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());  // no storage
  msg.m_pStorage = st;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  ASSERT_NE(msg.GetDataManager(), nullptr);
  EXPECT_EQ(msg.GetDataManager()->GetProviderCount(), 0);

  // A plain message carries no storage: refused, and nothing is touched.
  TXMsg plain(nullptr, "GDM");
  plain.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(plain).Failed());
  EXPECT_EQ(plain.GetResult(), nullptr);

  msg.m_nCommand = TXMsg::kCmdProbe;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  msg.m_nCommand = TXMsg::kCmdRelease;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(msg.GetDataManager(), nullptr);
  EXPECT_TRUE(c->CloseSubStorage(st).Succeeded());
  loader.Stop();
  TXBus::ResetForTests();
}

}  // namespace
