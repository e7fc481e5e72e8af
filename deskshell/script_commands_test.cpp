// The script commands through the application engine, over the loaded
// "SCRIPTER" and a temporary settings file: what is sent to the engine,
// which action runs, and the command states.
#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "deskshell/preferences_holder.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "widgetkit/command_table.h"

namespace {

// Drives OnScriptCommand and OnUpdateScriptCommand on a real application engine and checks three
// traces: the commands sent to "SCRIPTER" on the bus, the scripter's own call log and the enabled
// flag. In the bus log 4 is the probe, 5 the request for the shared object and 2 its release. Each
// test starts with empty logs and a small script file on disk, and loops that change the
// scripter's state reset both the scripter and the client's cached pointer.
class ScriptCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TXScripter::ResetForTests();
    StartModules();
    engine = std::make_unique<TXUserAppEngine>();
    ASSERT_TRUE(engine->InitEngine().Succeeded());
    engine->SetPreferences(std::make_unique<TXPreferencesHolder>());
    script = (dir / "slot.bas").string();
    std::ofstream(script) << "sub main\nend sub\n";
    // Cleared last, since starting the modules and the engine may send messages of their own that
    // would upset the exact lists compared below.
    TXBus::ClearLog();
    TXScripter::ClearCallLog();
  }
  void TearDown() override {
    // The engine goes first, while the modules are still loaded; the base class stops the loader.
    engine.reset();
    TXScripter::ResetForTests();
    ShellTest::TearDown();
  }
  static void Keep(int value) {
    ASSERT_TRUE(GetApplicationSection().SetLongValue("KeepScriptingLoaded", value).Succeeded());
  }
  bool Run(uint16_t id) { return engine->OnScriptCommand(TXCommand{id}); }
  TXCommandStatus Update(uint16_t id) {
    // Starts disabled, so an enabled result can only have been set by the handler.
    TXCommandStatus s{id, false, false};
    EXPECT_TRUE(engine->OnUpdateScriptCommand(s));
    return s;
  }
  std::unique_ptr<TXUserAppEngine> engine;
  std::string script;
};

TEST_F(ScriptCommandsTest, KeepScriptingLoadedSharesTheObjectOnce) {
  TXPreferencesHolder* prefs = engine->GetPreferencesHolder();
  const TXFileDescriptor location(script);
  ASSERT_TRUE(prefs->SetScript1(TXTrue).Succeeded());
  ASSERT_TRUE(prefs->SetScript1Location(&location).Succeeded());
  // Order matters: the pass with 0 leaves the client without an object, so the pass with 1 has to
  // ask once. Two runs then send 5, 2, 5, 2 in the first pass and a single 5 in the second.
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Keep(keep);
    TXBus::ClearLog();
    EXPECT_TRUE(Run(37870));
    EXPECT_TRUE(Run(37870));
    const std::vector<std::string> kept{"SCRIPTER 5"};
    const std::vector<std::string> released{"SCRIPTER 5", "SCRIPTER 2", "SCRIPTER 5", "SCRIPTER 2"};
    EXPECT_EQ(Sends({"SCRIPTER"}), keep ? kept : released);
  }
  // A slot without location runs nothing but still lets the object go.
  Keep(0);
  TXScripter::ClearCallLog();
  ASSERT_TRUE(prefs->SetScript2Location(nullptr).Succeeded());
  EXPECT_TRUE(Run(37869));
  EXPECT_EQ(engine->GetUserBusClient()->m_pScriptingObject, nullptr);
  for (const TXString& line : TXScripter::GetCallLog()) EXPECT_EQ(line.Find("run file"), -1) << line.str();
}

// 37955 runs the chosen file and lets the object go only when it was idle
// before the run.
TEST_F(ScriptCommandsTest, RunningAFileReleasesOnlyAnIdleObject) {
  for (int state : {0, 3}) {
    SCOPED_TRACE(state);
    TXScripter::ResetForTests();
    // A pointer left from the previous pass would make GetScriptingObject skip command 5, and the
    // expected list would not match.
    engine->GetUserBusClient()->m_pScriptingObject = nullptr;
    if (state) TXScripter::SetStateForTests(state);
    // Queues the answer to the file dialog: OK with the script's path.
    TXUserAgent::Get().Script({TXQuestionKind::FileDialog, 0, {}, IDOK, script, {}});
    TXBus::ClearLog();
    EXPECT_TRUE(Run(37955));
    const std::vector<TXString> log = TXScripter::GetCallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "run file " + script), log.end());
    const std::vector<std::string> kept{"SCRIPTER 5"}, released{"SCRIPTER 5", "SCRIPTER 2"};
    EXPECT_EQ(Sends({"SCRIPTER"}), state ? kept : released);
  }
}

TEST_F(ScriptCommandsTest, RunningAndStopCommandsFollowTheState) {
  // State 1 enables 38119 but still runs the other action; only state 3 enables 38120.
  const struct {
    int state;
    bool enabled38119, enabled38120;
    const char* action38119;
  } cases[] = {{0, false, false, "other action 38119"},
               {1, true, false, "other action 38119"},
               {3, true, true, "running action 38119"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TXScripter::ResetForTests();
    engine->GetUserBusClient()->m_pScriptingObject = nullptr;
    TXScripter::SetStateForTests(c.state);
    EXPECT_EQ(Update(38119).enabled, c.enabled38119);
    EXPECT_EQ(Update(38120).enabled, c.enabled38120);
    EXPECT_EQ(Update(37950).enabled, c.state == 0);
    TXScripter::ClearCallLog();
    EXPECT_TRUE(Run(38119));
    EXPECT_TRUE(Run(38120));
    // The single "command 2" comes from 38120, as 38119 does not release the object.
    EXPECT_EQ(TXScripter::GetCallLog(), (std::vector<TXString>{c.action38119, "action 38120", "command 2"}));
  }
  // Ids between and around the listed ones are not handled.
  for (uint16_t id : {37865, 37871, 37951, 37954, 38118, 38121}) EXPECT_FALSE(Run(id)) << id;
}

TEST_F(ScriptCommandsTest, WithoutTheScripterTheStatesFallBack) {
  // Stopping the modules and resetting the bus takes the engine away, so both the id lookup and
  // the probe come back negative.
  loader.Stop();
  TXBus::ResetForTests();
  EXPECT_TRUE(Update(37950).enabled);
  EXPECT_FALSE(Update(38119).enabled);
  EXPECT_FALSE(Update(38120).enabled);
  TXCommandStatus left{37953, false, false};
  EXPECT_TRUE(engine->OnUpdateScriptCommand(left));
  EXPECT_FALSE(left.enabled);  // left as it came
}

// Updates never show the refusal box; a chosen command does, once.
TEST_F(ScriptCommandsTest, TheRefusalIsShownOnlyForAChosenCommand) {
  // Any value but 1 refuses the right, so 2 is enough here.
  engine->GetSession().SetRight(120, 2);
  for (uint16_t id : {37950, 38119, 38120}) (void)Update(id);
  EXPECT_EQ(Asked(TXQuestionKind::MessageBox), 0);
  EXPECT_TRUE(Run(38120));
  EXPECT_EQ(Asked(TXQuestionKind::MessageBox), 1);
  // One probe for each of the three updates and no command 5: the missing right stops the fetch
  // before a message is sent, for the chosen command too.
  EXPECT_EQ(Sends({"SCRIPTER"}), (std::vector<std::string>{"SCRIPTER 4", "SCRIPTER 4", "SCRIPTER 4"}));
}

TEST_F(ScriptCommandsTest, ToolTipsComeFromTheirSlots) {
  TXPreferencesHolder* prefs = engine->GetPreferencesHolder();
  ASSERT_TRUE(prefs->SetScript3ToolTip("Third").Succeeded());
  ASSERT_TRUE(prefs->SetScript1ToolTip("First").Succeeded());
  engine->CreateScriptToolTips();
  // Slot 3 is 37870 - 3 + 1 = 37868, and kind 1 is the tool tip.
  EXPECT_EQ(TXCommandTable::GetText(37868, 1), "Third");
  EXPECT_EQ(TXCommandTable::GetText(37870, 1), "First");
  ASSERT_TRUE(prefs->SetScript3ToolTip("Changed").Succeeded());
  EXPECT_EQ(engine->RefreshScriptSettings(), 1);
  EXPECT_EQ(TXCommandTable::GetText(37868, 1), "Changed");
}

}  // namespace
