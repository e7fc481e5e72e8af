#include "serverkit/connections.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "settingsreg/registery_section.h"
#include "settingsreg/settings_store.h"

namespace {

TEST(ConnectionsTest, AnswersTheNameNeverThePath) {
  char tmpl[] = "/tmp/tx_connections_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("TX_CONFIG_HOME", tmpl, 1);
  TXSettingsStore::ResetForTests();
  ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Sales", "db/sales.db").Succeeded());
  const struct {
    const char* server;
    const char* connection;
    bool found;
    const char* name;
  } cases[] = {{"", "Sales", true, "Sales"}, {"", "Other", false, "kept"}, {"", "", false, "kept"},
               {"remote", "Sales", false, "kept"}};
  for (const auto& c : cases) {
    TXString name = "kept";
    EXPECT_EQ(TXGetConnectionName(c.server, c.connection, name).Succeeded(), c.found) << c.connection;
    EXPECT_EQ(name, c.name) << c.connection;
  }
  TXSettingsStore::ResetForTests();
  unsetenv("TX_CONFIG_HOME");
  std::filesystem::remove_all(tmpl);
}

}  // namespace
