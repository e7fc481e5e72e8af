#pragma once
// Test helper: a temporary settings folder (TX_CONFIG_HOME) for the life of
// the object, so that preferences and configuration written by a test never
// reach the user's own; the settings store is reset on entry and on exit.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "settingsreg/settings_store.h"

class TXSettingsSandbox {
 public:
  TXSettingsSandbox() {
    char tmpl[] = "/tmp/tx_settings_XXXXXX";
    const char* made = mkdtemp(tmpl);
    m_folder = made ? made : "";
    if (!m_folder.empty()) setenv("TX_CONFIG_HOME", m_folder.c_str(), 1);
    TXSettingsStore::ResetForTests();
  }
  ~TXSettingsSandbox() {
    TXSettingsStore::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    std::error_code ec;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
  }
  TXSettingsSandbox(const TXSettingsSandbox&) = delete;
  TXSettingsSandbox& operator=(const TXSettingsSandbox&) = delete;

  // False when no folder could be made (the test should stop).
  bool IsReady() const { return !m_folder.empty(); }

 private:
  std::string m_folder;
};
