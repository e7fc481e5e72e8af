#pragma once
// A fixture for tests of the Format pages: a sheet over a recording fake
// target (format_target_testing.h), run by a script that works the page of
// one kind, as a user would.
//
//   TXFakeFormatTarget target;
//   target.pages.font = 1;
//   RunPage(target, TXFormatPageKind::Font, [](TXDialogDriver& d) {
//     d.Select(1026, 5);
//     d.PressOK();
//   });
//   EXPECT_EQ(target.calls, ...);

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/formatdlg/format_target_testing.h"
#include "settingsreg/settings_store.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

class TXFormatPageTest : public ::testing::Test {
 protected:
  // The preferences go to a folder of the test's own (the number page saves
  // user formats, the size page reads the units).
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    char dir[] = "/tmp/format_pages_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_configDir = dir;
    setenv("TX_CONFIG_HOME", m_configDir.c_str(), 1);
    TXSettingsStore::ResetForTests();
  }
  void TearDown() override {
    TXWidgetKit::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    TXSettingsStore::ResetForTests();
    std::filesystem::remove_all(m_configDir);
  }

  // Builds the sheet over `target` (unset-allowed as given), makes the
  // page of `kind` the active tab and runs `script` on it; the sheet's
  // result comes back. The page is reachable through `page` while the
  // script runs.
  int RunPage(TXFakeFormatTarget& target, TXFormatPageKind kind, const std::function<void(TXDialogDriver&)>& script,
              int unsetAllowed = 0) {
    TXFormatSheet sheet(nullptr, nullptr, unsetAllowed);
    EXPECT_TRUE(sheet.BuildPages("Format", &target).Succeeded());
    page = sheet.GetFormatPage(kind);
    EXPECT_NE(page, nullptr);
    int tab = -1;
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
      for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i) == page) tab = i;
      ASSERT_TRUE(d.SelectPage(tab));
      script(d);
      if (!d.IsEnded()) d.PressCancel();
    });
    const int result = sheet.DoModal();
    page = nullptr;
    return result;
  }

  TXFormatPage* page = nullptr;
  std::string m_configDir;
};
