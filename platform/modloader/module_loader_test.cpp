/*
 * Takes the module loader from configuration text through Start() to Stop() against small test
 * modules and checks what the bus answers at each stage. The test modules report their steps to an
 * engine that the fixture registers, so the numbers gathered in events show which entry ran and in
 * what order. Other cases feed damaged or incomplete configurations and check the error texts, and
 * that the engines which did load still work.
 */
#include "modloader/module_loader.h"

#include <gtest/gtest.h>

#include "eventwire/bus.h"
#include "tx/msg.h"

namespace {

class LoaderTest : public ::testing::Test {
 protected:
  // The handler captures this, so the bus is reset before each test and again in TearDown; a
  // handler left behind would write into a fixture that is gone.
  void SetUp() override {
    TXBus::ResetForTests();
    TXBus::RegisterHandler("TESTLOG", [this](TXMsg& m) {
      events.push_back(m.m_nArgument);
      return TXSuccess::Success();
    });
  }
  void TearDown() override { TXBus::ResetForTests(); }

  // The pointer behind result travels both ways: its value goes out with the message and the
  // message's result comes back into it, also when sending fails. A release message needs this to
  // hand over the object and get null in return.
  static TXSuccess Send(const char* engine, uint32_t command, void** result = nullptr) {
    TXMsg msg(nullptr, engine);
    msg.m_nCommand = command;
    if (result) msg.SetResult(*result);
    TXSuccess r = TXBus::SendMessage(msg);
    if (result) *result = msg.GetResult();
    return r;
  }

  // Event numbers in order of arrival, a base plus a type or tag: 101 is kEvInit + type 1, 402 is
  // kEvEndpointUnload + tag 2.
  std::vector<uint32_t> events;
};

TEST_F(LoaderTest, BadConfigurationLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"A mod agent", "needs a component type"},
      {"A mod agent x", "bad component type"},
      {"A mod agent 70000", "bad component type"},
      {"A mod agent1 3", "takes no component type"},
      {"A mod plugin", "unknown kind"},
      {"A ../evil agent 1", "not a plain name"},
      {"A /abs/path agent 1", "not a plain name"},
      {"A mod", "expected"},
      {"OK other agent 2", "configured twice"},
      {"B good endpoints", "two kinds"},
  };
  for (const Case& c : cases) {
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("# comment\n\nOK good agent 1\n" + std::string(c.text)).Failed())
        << c.text;
    ASSERT_EQ(loader.GetErrors().size(), 1u) << c.text;
    EXPECT_NE(loader.GetErrors()[0].Find(c.message), -1) << loader.GetErrors()[0].str();
    EXPECT_NE(loader.GetErrors()[0].Find("line 4"), -1) << loader.GetErrors()[0].str();
    EXPECT_TRUE(loader.GetConfiguration().empty());
  }
  TXModuleLoader loader;
  EXPECT_TRUE(loader.LoadConfiguration("/nonexistent/modules.conf").Failed());
  EXPECT_EQ(loader.GetErrors().size(), 1u);
}

// One library serves three component types with different fates, so a failing type must not take
// its neighbour down.
TEST_F(LoaderTest, AgentModuleIsResolvedByOrdinalInitialisedAndReleased) {
  {
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("THING txtest_agent agent 1\n"
                                          "BROKEN txtest_agent agent 2\n"
                                          "NOPROC txtest_agent agent 3\n")
                    .Succeeded());
    EXPECT_TRUE(loader.Start().Failed());  // types 2 and 3 fail, type 1 stands
    EXPECT_EQ(loader.GetErrors().size(), 2u);
    EXPECT_TRUE(loader.IsServed("THING"));
    EXPECT_FALSE(loader.IsServed("BROKEN"));
    EXPECT_EQ(loader.GetAgentName("THING"), "tester");
    EXPECT_EQ(TXBus::GetEngineId("BROKEN"), 0u);  // failed engines are forgotten
    EXPECT_EQ(TXBus::GetEngineId("NOPROC"), 0u);

    void* result = nullptr;
    ASSERT_TRUE(Send("THING", TXMsg::kCmdNew, &result).Succeeded());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int*>(result), 42);
    // The module made the integer, so the module deletes it; its procedure then sets the result to
    // null.
    ASSERT_TRUE(Send("THING", TXMsg::kCmdRelease, &result).Succeeded());
    EXPECT_EQ(result, nullptr);
    // There is no 103: type 3 has no procedure, and its initialisation is not reached.
    EXPECT_EQ(events, (std::vector<uint32_t>{101, 102}));
  }  // the destructor stops the loader
  // 201 comes alone, because type 2 failed its initialisation and gets no release call.
  EXPECT_EQ(events, (std::vector<uint32_t>{101, 102, 201}));
  EXPECT_EQ(TXBus::GetEngineId("THING"), 0u);
}

TEST_F(LoaderTest, SingleAgentByNameTakesItsSecondRegistrationStep) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("SINGLE txtest_named agent1").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded()) << (loader.GetErrors().empty() ? "" : loader.GetErrors()[0].str());
  EXPECT_EQ(loader.GetAgentName("SINGLE"), "single");
  EXPECT_TRUE(Send("SINGLE", TXMsg::kCmdProbe).Succeeded());
  // The module's procedure accepts the probe command and nothing else.
  EXPECT_TRUE(Send("SINGLE", TXMsg::kCmdNew).Failed());
  loader.Stop();
  // Plain 100 and 200, as a single-component agent adds no type to the event.
  EXPECT_EQ(events, (std::vector<uint32_t>{100, 200}));
  EXPECT_TRUE(Send("SINGLE", TXMsg::kCmdProbe).Failed());
}

TEST_F(LoaderTest, EndpointsAreBoundLoadedAndUnloadedInReverse) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("EPONE txtest_endpoints endpoints\n"
                                        "EPTWO txtest_endpoints endpoints\n")
                  .Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded());
  TXMsg one(nullptr, "EPONE"), two(nullptr, "EPTWO");
  EXPECT_TRUE(TXBus::SendMessage(one).Succeeded());
  EXPECT_TRUE(TXBus::SendMessage(two).Succeeded());
  EXPECT_EQ(one.m_nArgument, 1u);
  EXPECT_EQ(two.m_nArgument, 2u);
  loader.Stop();
  // Loading follows the order in which the module appended its endpoints, and unloading runs the
  // other way round.
  EXPECT_EQ(events, (std::vector<uint32_t>{301, 302, 402, 401}));
}

// The module also offers EPTWO, for which there is no line here. That makes Start() fail with one
// error, yet EPONE stays served.
TEST_F(LoaderTest, EndpointThatIsNotConfiguredIsReported) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("EPONE txtest_endpoints endpoints").Succeeded());
  EXPECT_TRUE(loader.Start().Failed());
  EXPECT_TRUE(loader.IsServed("EPONE"));
  EXPECT_EQ(loader.GetErrors().size(), 1u);
}

// GHOST has no library file, while WRONG names a real library whose table has no agent entries.
// The errors are expected in configuration order.
TEST_F(LoaderTest, MissingModuleOrEntryIsAClearErrorAndOthersStillLoad) {
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration("GHOST txtest_missing agent 1\n"
                                        "WRONG txtest_endpoints agent 1\n"
                                        "THING txtest_agent agent 1\n")
                  .Succeeded());
  EXPECT_TRUE(loader.Start().Failed());
  ASSERT_EQ(loader.GetErrors().size(), 2u);
  EXPECT_NE(loader.GetErrors()[0].Find("not found"), -1);
  EXPECT_NE(loader.GetErrors()[1].Find("lacks an entry"), -1);
  EXPECT_EQ(TXBus::GetEngineId("GHOST"), 0u);
  EXPECT_TRUE(Send("THING", TXMsg::kCmdProbe).Failed());  // loaded, answers its own way
  EXPECT_TRUE(loader.IsServed("THING"));
}

TEST_F(LoaderTest, ShippedConfigurationParses) {
  TXModuleLoader loader;
  EXPECT_TRUE(loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Succeeded())
      << TXModuleLoader::DefaultConfigurationPath().str();
}

}  // namespace
