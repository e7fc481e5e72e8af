// The session's rights table and the client-to-session road.
#include "appframe/session.h"

#include <gtest/gtest.h>

#include "appframe/app_engine.h"
#include "eventwire/bus_client.h"
#include "settingsreg/registery_section.h"
#include "settings_sandbox.h"
#include "widgetkit/user_rights.h"

namespace {

TEST(SessionTest, RightsComeFromTheTableThenTheConfigurationThenAreHeld) {
  TXSettingsSandbox settings;
  ASSERT_TRUE(settings.IsReady());
  TXRegisterySection rights = TXCfg_GetRootSection().GetSubSection(TXSession::kRightsSection, TXTrue);
  ASSERT_TRUE(rights.SetLongValue("27", 2).Succeeded());
  ASSERT_TRUE(rights.SetLongValue("32", 9).Succeeded());  // not a right's answer: refused
  {
    TXAppEngine app("deskapp");
    TXSession& session = app.GetSession();
    session.SetRight(40, 3);
    session.SetRight(27, 1);  // the table wins over the configuration
    const struct {
      uint32_t right;
      int answer;
    } cases[] = {{27, 1}, {32, 3}, {40, 3}, {120, 1}};
    for (const auto& c : cases) {
      EXPECT_EQ(session.GetRight(c.right), c.answer) << c.right;
      EXPECT_EQ(TXCheckUserRight(c.right), c.answer) << c.right;  // widgetkit's test reads the same table
    }
    session.ClearRights();
    EXPECT_EQ(TXCheckUserRight(27), 2);

    EXPECT_EQ(TXGetClientSession(app.GetBusClient()), &session);
    TXBusClient stranger;
    EXPECT_EQ(TXGetClientSession(&stranger), nullptr);
    EXPECT_EQ(TXGetClientSession(nullptr), nullptr);
  }
  EXPECT_EQ(TXCheckUserRight(27), kTXRightHeld);  // no session left: every right is held
}

}  // namespace
