/*
 * Checks the bus through its public calls: name lookup, the three kinds of receiver, nested and
 * threaded sends, the posted queue, removal and the log. Most tests register a receiver, build a
 * message for it by name and then read the answer, the message or the log. The bus state is shared
 * by the whole process, so the fixture resets it around each of its tests. The last test needs no
 * bus and covers agent naming alone.
 */
#include "eventwire/bus.h"

#include <gtest/gtest.h>

#include <thread>

#include "eventwire/agent_registration.h"
#include "eventwire/bus_client.h"
#include "eventwire/bus_endpoint.h"
#include "tx/msg.h"

namespace {

// A bus object an engine creates for command 1.
struct Thing : TXFirst {
  // Counts live objects, so a test can tell that command 2 really deleted what command 1 made.
  static int alive;
  explicit Thing(const TXBusClient* o) : owner(o) { ++alive; }
  ~Thing() override { --alive; }
  const TXBusClient* owner;
};
int Thing::alive = 0;

// The procedure every engine of the system follows for commands 1 and 2.
TXSuccess ThingProcedure(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew:
      // The new object travels back in the message's result slot, and the sender becomes its
      // owner.
      msg.SetResult(new Thing(msg.m_pSender));
      return TXSuccess::Success();
    case TXMsg::kCmdRelease:
      delete static_cast<Thing*>(msg.GetResult());
      // Clearing the slot keeps a repeated release from deleting the object twice.
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

TX_DECLARE_BUS_MSG(TXThingMsg, "THING", Thing, GetThing, SetThing)

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override { TXBus::ResetForTests(); }
  // Handlers registered by a test may refer to its local variables, so they must not outlive it in
  // the bus.
  void TearDown() override { TXBus::ResetForTests(); }
  TXBusClient client;
};

TEST_F(BusTest, UnknownNamesResolveToZeroAndSendsToThemFail) {
  EXPECT_EQ(TXBus::GetEngineId("NOSUCH"), 0u);
  TXMsg msg(&client, "NOSUCH");
  // The name is resolved when the message is built, not when it is sent.
  EXPECT_EQ(msg.m_nTarget, 0u);
  msg.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());
  EXPECT_EQ(msg.GetResult(), nullptr);

  // A name that is known but has no receiver also fails.
  uint32_t id = TXBus::DeclareEngine("DECLARED");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(TXBus::DeclareEngine("DECLARED"), id);
  TXMsg toDeclared(&client, "DECLARED");
  EXPECT_EQ(toDeclared.m_nTarget, id);
  EXPECT_TRUE(TXBus::SendMessage(toDeclared).Failed());
  // 999 lies beyond the engine table, a different path from id 0 and from a declared engine
  // without a receiver.
  EXPECT_TRUE(TXBus::SendMessage(*std::make_unique<TXMsg>(&client, 999u)).Failed());
}

TEST_F(BusTest, AgentProcedureAnswersCommandsForItsSender) {
  TXDynamicAgent agent;
  TXDynamicAgentRegistration reg{"THING", 1, &ThingProcedure, &agent, 0};
  ASSERT_TRUE(TXBus::RegisterAgent(&reg, 0).Succeeded());
  EXPECT_EQ(TXBus::GetEngineId("THING"), reg.m_nEngineId);
  // A second receiver for the same engine is refused.
  TXDynamicAgentRegistration other{"THING", 1, &ThingProcedure, &agent, 0};
  EXPECT_TRUE(TXBus::RegisterAgent(&other, 0).Failed());

  TXThingMsg msg(&client);
  msg.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
  ASSERT_NE(msg.GetThing(), nullptr);
  EXPECT_EQ(msg.GetThing()->owner, &client);
  EXPECT_EQ(Thing::alive, 1);

  // These reach the procedure's default branch, which fails without touching the result, so the
  // object must still be there.
  for (uint32_t cmd : {3u, 4u, 5u, 77u}) {
    msg.m_nCommand = cmd;
    EXPECT_TRUE(TXBus::SendMessage(msg).Failed()) << cmd;
    EXPECT_NE(msg.GetThing(), nullptr) << cmd;
  }
  msg.m_nCommand = TXMsg::kCmdRelease;
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(msg.GetThing(), nullptr);
  EXPECT_EQ(Thing::alive, 0);

  ASSERT_TRUE(TXBus::UnregisterAgent(&reg).Succeeded());
  // The first call set the record's id to 0, which no engine has.
  EXPECT_TRUE(TXBus::UnregisterAgent(&reg).Failed());
  msg.m_nCommand = TXMsg::kCmdNew;
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());

  auto log = TXBus::GetLog();
  // Seven sends: one new, four refused commands, one release, and one new after unregistering. The
  // last counts too, since sends without a receiver are logged.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0].engine, "THING");
  EXPECT_EQ(log[0].answer, 1u);
  EXPECT_EQ(log[1].command, 3u);
  EXPECT_EQ(log[1].answer, 0u);
}

TEST_F(BusTest, RegistrationWithoutProcedureOrNameFails) {
  TXDynamicAgentRegistration noProc{"X", 1, nullptr, nullptr, 0};
  TXDynamicAgentRegistration noName{"", 1, &ThingProcedure, nullptr, 0};
  EXPECT_TRUE(TXBus::RegisterAgent(&noProc).Failed());
  EXPECT_TRUE(TXBus::RegisterAgent(&noName).Failed());
  EXPECT_TRUE(TXBus::RegisterAgent(nullptr).Failed());
  // The record is checked before its name is declared, so a refused registration leaves no trace
  // in the tables.
  EXPECT_EQ(TXBus::GetEngineId("X"), 0u);
}

struct EchoEndpoint : TXBusEndpoint {
  explicit EchoEndpoint(TXBusContext* ctx) : TXBusEndpoint(ctx, "ECHO") {}
  TXSuccess OnMessage(TXMsg& msg) override {
    // The receiver works on the sender's own message, so the sender can see this change.
    msg.m_nArgument += 1;
    return TXSuccess::Success();
  }
};

TEST_F(BusTest, EndpointsResolveTheirIdAtConstructionAndReceive) {
  TXBusContext ctx;
  EchoEndpoint early(&ctx);  // name not yet known: serves nothing
  EXPECT_EQ(early.GetEndpointId(), 0u);
  EXPECT_TRUE(TXBus::BindEndpoint(&early).Failed());

  uint32_t id = TXBus::DeclareEngine("ECHO");
  // A second endpoint is needed because the early one keeps id 0 even now that the name is
  // declared.
  EchoEndpoint ep(&ctx);
  EXPECT_EQ(ep.GetEndpointId(), id);
  ASSERT_TRUE(TXBus::BindEndpoint(&ep).Succeeded());
  TXMsg msg(&client, "ECHO");
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(msg.m_nArgument, 1u);
  EXPECT_TRUE(TXBus::UnbindEndpoint(&ep).Succeeded());
  // Unbinding leaves the engine declared; only its receiver is gone.
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());
}

TEST_F(BusTest, ReceiversMaySendAndRunOnTheSendersThread) {
  std::thread::id ranOn;
  TXBus::RegisterHandler("INNER", [&](TXMsg&) {
    ranOn = std::this_thread::get_id();
    return TXSuccess::Success();
  });
  TXBus::RegisterHandler("OUTER", [&](TXMsg& m) {
    TXMsg inner(m.m_pSender, "INNER");
    // This nested send would deadlock if the bus held its mutex while a receiver runs.
    return TXBus::SendMessage(inner);
  });
  // The name is taken, so the second handler is dropped and the first still answers below.
  EXPECT_EQ(TXBus::RegisterHandler("OUTER", [](TXMsg&) { return TXSuccess::Failure(); }), 0u);

  TXMsg msg(&client, "OUTER");
  EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  std::thread::id worker;
  std::thread t([&] {
    worker = std::this_thread::get_id();
    TXMsg m(&client, "OUTER");
    EXPECT_TRUE(TXBus::SendMessage(m).Succeeded());
  });
  // Joining first makes it sound to read ranOn and worker, which the other thread wrote without a
  // lock.
  t.join();
  EXPECT_EQ(ranOn, worker);
}

TEST_F(BusTest, PostedMessagesWaitForThePumpAndAreDeliveredInOrder) {
  std::vector<uint32_t> seen;
  TXBus::RegisterHandler("SINK", [&](TXMsg& m) {
    seen.push_back(m.m_nArgument);
    // Failing on purpose shows that a failed answer does not stop the pump from delivering the
    // rest.
    return TXSuccess::Failure();
  });
  for (uint32_t i = 1; i <= 3; ++i) {
    // Allocated with new because the bus deletes each message after delivery.
    auto* m = new TXMsg(&client, "SINK");
    m->m_nArgument = i;
    EXPECT_TRUE(TXBus::PostMessage(m).Succeeded());
  }
  EXPECT_TRUE(TXBus::PostMessage(nullptr).Failed());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(TXBus::GetPostedCount(), 3u);
  EXPECT_EQ(TXBus::DeliverPosted(), 3);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(TXBus::DeliverPosted(), 0);
  // The failed answers are logged although nobody reads them.
  auto log = TXBus::GetLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[2].posted);
  EXPECT_EQ(log[2].answer, 0u);
}

TEST_F(BusTest, RemovedEnginesNoLongerResolve) {
  TXBus::RegisterHandler("GONE", [](TXMsg&) { return TXSuccess::Success(); });
  // Built before the removal, the message still carries the old id, so this tests the removed mark
  // and not just the name lookup.
  TXMsg msg(&client, "GONE");
  TXBus::RemoveEngine("GONE");
  EXPECT_EQ(TXBus::GetEngineId("GONE"), 0u);
  EXPECT_TRUE(TXBus::SendMessage(msg).Failed());
}

TEST(DynamicAgentTest, NamingAndSecondStep) {
  TXDynamicAgent agent;
  // Completing fails while the agent has no name; the same call succeeds below once it is named.
  EXPECT_TRUE(agent.CompleteRegistration(0).Failed());
  EXPECT_TRUE(agent.SetAgentName("").Failed());
  EXPECT_TRUE(agent.SetAgentName("report").Succeeded());
  EXPECT_TRUE(agent.SetAgentName("report").Succeeded());
  EXPECT_TRUE(agent.SetAgentName("other").Failed());
  EXPECT_EQ(agent.GetAgentName(), "report");
  EXPECT_TRUE(agent.CompleteRegistration(0).Succeeded());
  EXPECT_TRUE(agent.IsRegistrationComplete());
}

}  // namespace
