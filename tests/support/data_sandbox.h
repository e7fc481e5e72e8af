#pragma once
// Test helper: a temporary folder that serves as the data root and, in its
// "config" subfolder, as the settings folder, for the life of the object.
// The data manager's, the settings' and the data root's state is reset on
// entry and on exit.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/settings_store.h"

class TXDataSandbox {
 public:
  TXDataSandbox() {
    char tmpl[] = "/tmp/tx_data_XXXXXX";
    const char* made = mkdtemp(tmpl);
    m_root = made ? made : "/tmp";
    std::filesystem::create_directories(m_root + "/config");
    setenv("TX_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    TXSettingsStore::ResetForTests();
    TXSetDataRoot(m_root);
    TXGeneralDataManager::ResetForTests();
  }
  ~TXDataSandbox() {
    TXGeneralDataManager::ResetForTests();
    TXSetDataRoot("");
    TXSettingsStore::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  TXDataSandbox(const TXDataSandbox&) = delete;
  TXDataSandbox& operator=(const TXDataSandbox&) = delete;

  const std::string& Root() const { return m_root; }
  // Writes a file under the root.
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_root + "/" + name, std::ios::binary) << text;
  }

 private:
  std::string m_root;
};
