/*
 * Configures one connection and looks it up by a known, an unknown and an empty name, and through
 * a named server, checking both the result and the output text.
 */
#include "serverkit/connections.h"

#include <gtest/gtest.h>

#include "settingsreg/registery_section.h"
#include "settings_sandbox.h"

namespace {

TEST(ConnectionsTest, AnswersTheNameNeverThePath) {
  TXSettingsSandbox settings;
  ASSERT_TRUE(settings.IsReady());
  ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Sales", "db/sales.db").Succeeded());
  const struct {
    const char* server;
    const char* connection;
    bool found;
    const char* name;
  } cases[] = {{"", "Sales", true, "Sales"}, {"", "Other", false, "kept"}, {"", "", false, "kept"},
               {"remote", "Sales", false, "kept"}};
  for (const auto& c : cases) {
    // Seeded so that a failed lookup can be seen to leave it alone: after asking for Other it must
    // still read kept.
    TXString name = "kept";
    EXPECT_EQ(TXGetConnectionName(c.server, c.connection, name).Succeeded(), c.found) << c.connection;
    EXPECT_EQ(name, c.name) << c.connection;
  }
}

}  // namespace
