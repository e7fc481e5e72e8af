#pragma once
// A fixture for the Options sheet's tests: the shipped modules and an
// application engine with a preferences holder of its own.
#include <memory>

#include "deskshell/preferences_holder.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_kinds.h"
#include "widgetkit/frame/widgetkit_frame.h"
#include "widgetkit/widgetkit.h"

class OptionsEngineTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TXWidgetKit::ResetForTests();
    TXWidgetKitFrame::ResetForTests();
    TXResetFileKindsForTests();
    StartModules();
    engine = std::make_unique<TXUserAppEngine>();
    ASSERT_TRUE(engine->InitEngine().Succeeded());
    engine->SetPreferences(std::make_unique<TXPreferencesHolder>());
    prefs = engine->GetPreferencesHolder();
  }
  void TearDown() override {
    engine.reset();
    TXResetFileKindsForTests();
    ShellTest::TearDown();
  }

  std::unique_ptr<TXUserAppEngine> engine;
  TXPreferencesHolder* prefs = nullptr;
};
