// The endpoint entry and the two endpoints' command tables.
#include <gtest/gtest.h>

#include <memory>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "viewhost/user_doc_endpoints.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_msgs.h"
#include "viewhost/user_doc_storage.h"

namespace {

// Puts the endpoints that the module entry makes behind the bus, so the tests reach them by
// sending messages. The fixture owns the endpoints: SetUp receives them in the list and TearDown
// deletes them.
class EndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXBus::ResetForTests();
    // Both names are declared before the entry runs, because the first test expects the engine
    // endpoint to hold the id the bus gives USERDOCENG.
    TXBus::DeclareEngine("USERDOCENG");
    TXBus::DeclareEngine("USERDOCRES");
    txviewhost::CreateUserDocEndpoints(&context, &list);
    ASSERT_EQ(list.GetCount(), 2u);
    for (TXBusEndpoint* ep : list.Items()) ASSERT_TRUE(TXBus::BindEndpoint(ep).Succeeded());
  }
  void TearDown() override {
    for (TXBusEndpoint* ep : list.Items()) {
      // Unbinding comes before the delete, so the bus is not left bound to an endpoint that is
      // gone.
      EXPECT_TRUE(TXBus::UnbindEndpoint(ep).Succeeded());
      delete ep;
    }
    TXBus::ResetForTests();
  }
  TXBusContext context;
  TXBusEndpointList list;
  TXAppEngine app{"deskapp"};
};

TEST_F(EndpointsTest, TheEntryAppendsTheEngineEndpointFirstWithItsIdResolved) {
  EXPECT_EQ(list.GetAt(0)->GetEngineName(), "USERDOCENG");
  EXPECT_EQ(list.GetAt(1)->GetEngineName(), "USERDOCRES");
  EXPECT_EQ(list.GetAt(0)->GetEndpointId(), TXBus::GetEngineId("USERDOCENG"));
  // The cast is unchecked and relies on the order of the list, with the engine endpoint at index
  // 0.
  EXPECT_EQ(static_cast<TXUserDocEngineEndpoint*>(list.GetAt(0))->GetEngineId(), TXBus::GetEngineId("USERDOCENG"));
  EXPECT_EQ(list.GetAt(1)->IsAvailable(), 1);
}

TEST_F(EndpointsTest, EngineEndpointCommands) {
  TXUserDocEngMsg msg(app.GetBusClient());
  EXPECT_EQ(msg.m_nTarget, TXBus::GetEngineId("USERDOCENG"));
  // 2 with an empty slot deletes nothing and succeeds.
  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  msg.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  // The result slot is untyped, so the pointer goes back to TXDocEngine before dynamic_cast can
  // test for the derived class. The comparison in the loop below casts to the same base, as the
  // two addresses may differ.
  auto* engine = dynamic_cast<_TXUserDocEngine*>(static_cast<TXDocEngine*>(msg.GetResult()));
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetAppEngine(), &app);
  // A refused command must leave the slot alone; otherwise the engine made above would be lost
  // before the release below can delete it.
  for (uint32_t command : {3u, 4u, 9u}) {
    msg.m_nCommand = command;
    EXPECT_TRUE(TXBus::SendMessage(msg).Failed()) << command;
    EXPECT_EQ(msg.GetResult(), static_cast<TXDocEngine*>(engine)) << command;
  }
  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(msg.GetResult(), nullptr);
  // 5, sent at start-up without a sender, makes the template holder.
  TXUserDocEngMsg templates(nullptr);
  templates.m_nCommand = TXMsg::kCmdSpecific;
  EXPECT_TRUE(TXBus::SendMessage(templates).Succeeded());
  TXUserDocEngMsg unaddressed;
  EXPECT_EQ(unaddressed.m_nTarget, 0u);
  // A planted pointer shows that SetSpecific clears the slot as well as setting the command. This
  // message is never sent, so app is not at risk.
  unaddressed.m_pResult = &app;
  unaddressed.SetSpecific();
  EXPECT_EQ(unaddressed.m_nCommand, 5u);
  EXPECT_EQ(unaddressed.GetResult(), nullptr);
  EXPECT_EQ(TXEngineMsg(app.GetBusClient(), "USERDOCRES").m_nTarget, TXBus::GetEngineId("USERDOCRES"));
}

TEST_F(EndpointsTest, ResourceEndpointCommands) {
  _TXUserDocEngine engine(&app);
  TXMemoryStorageFile file;
  // Locals are destroyed in reverse order: the message goes first, then the container, then the
  // file it was opened on, and the engine last.
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  std::unique_ptr<TXResourceMsg> msg(engine.CreateResourceMsg(&engine));
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->m_nTarget, TXBus::GetEngineId("USERDOCRES"));
  msg->m_pContainer = c.get();
  // 2 without a resource succeeds.
  msg->m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(*msg).Succeeded());
  // Commands 1 and 5 must both make a directory. Each round ends with a release that empties the
  // slot, so the second round cannot pass on the directory of the first.
  for (uint32_t command : {1u, 5u}) {
    msg->m_nCommand = command;
    ASSERT_TRUE(TXBus::SendMessage(*msg).Succeeded()) << command;
    auto* directory = dynamic_cast<TXUserDocStorage*>(msg->GetResource());
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->GetContainer(), c.get());
    EXPECT_EQ(directory->GetOwner(), &engine);
    msg->m_nCommand = 3;
    EXPECT_TRUE(TXBus::SendMessage(*msg).Failed());
    msg->m_nCommand = TXMsg::kCmdRelease;
    EXPECT_TRUE(TXBus::SendMessage(*msg).Succeeded());
    EXPECT_EQ(msg->GetResource(), nullptr);
  }
  // The directory's owner must be a document engine.
  TXUserDocResMsg fromApp(app.GetBusClient());
  fromApp.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(fromApp).Failed());
  EXPECT_EQ(fromApp.GetResource(), nullptr);
}

// Works without the fixture, since here the loader does the binding. Both configuration lines name
// the same module and entry, one for each engine, and after Stop the engine's id must read 0
// again.
TEST(EndpointsModuleTest, TheLoaderBindsBothEndpointsOfTheModule) {
  TXBus::ResetForTests();
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("USERDOCENG viewhost endpoints\nUSERDOCRES viewhost endpoints\n").Succeeded());
  // The streamed text is evaluated only when the assertion fails, so the error list is not indexed
  // after a successful start.
  ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
  EXPECT_TRUE(loader.IsServed("USERDOCENG"));
  EXPECT_TRUE(loader.IsServed("USERDOCRES"));
  loader.Stop();
  EXPECT_EQ(TXBus::GetEngineId("USERDOCENG"), 0u);
  TXBus::ResetForTests();
}

}  // namespace
