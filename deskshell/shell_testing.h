#pragma once
// The program's tests' fixture: fresh settings in a folder of its own, the
// sample data as data root, the shipped modules loaded as the program
// loads them (less the engines a test fakes), and in-process fakes that
// record what reaches them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "appframe/application.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "modloader/module_loader.h"
#include "settingsreg/settings_store.h"
#include "tx/msg.h"
#include "utilkit/app_mode.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/user_agent.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tx_shell_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("TX_CONFIG_HOME", tmpl, 1);
    TXSettingsStore::ResetForTests();
    TXBus::ResetForTests();
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    TXBusyState::ResetForTests();
    TXAppMode::ResetForTests();
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    samples = std::filesystem::path(top) / "samples";
    TXSetDataRoot(samples.string());
  }
  void TearDown() override {
    TXSetSuiteComponentSource(nullptr);
    loader.Stop();
    TXBus::ResetForTests();
    TXUserAgent::ResetForTests();
    TXSetDataRoot("");
    TXSettingsStore::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The shipped configuration without the engines named in `faked`.
  void StartModules(const std::set<std::string>& faked = {}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(TXFileDescriptor(TXModuleLoader::DefaultConfigurationPath()).ReadAll(bytes).Succeeded());
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string text;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string engine;
      words >> engine;
      if (!faked.count(engine)) text += line + "\n";
    }
    ASSERT_TRUE(loader.ParseConfiguration(text).Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    TXSetSuiteComponentSource([this](const TXString& name) { return loader.HasComponent(name.str()); });
    TXBus::ClearLog();
  }

  // An in-process engine answering `answer(msg)`.
  static void Fake(const char* engine, std::function<TXSuccess(TXMsg&)> answer) {
    TXBus::RegisterHandler(engine, std::move(answer));
  }

  // "ENGINE command" of every send to the engines named, in order.
  static std::vector<std::string> Sends(const std::set<std::string>& engines) {
    std::vector<std::string> out;
    for (const auto& e : TXBus::GetLog())
      if (engines.count(e.engine.str())) out.push_back(e.engine.str() + " " + std::to_string(e.command));
    return out;
  }

  static int Asked(TXQuestionKind kind, const char* className = nullptr) {
    int n = 0;
    for (const auto& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == kind && (!className || r.question.className == className)) ++n;
    return n;
  }

  std::filesystem::path dir;
  std::filesystem::path samples;
  TXModuleLoader loader;
};
