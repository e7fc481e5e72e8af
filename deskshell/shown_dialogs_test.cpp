// The program's dialogs on a display: the Options sheet (command 32961,
// with the modules loaded as the program loads them) shown through the
// user agent's display front end, painted on a surface and worked by
// clicks and keys sent to its window.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "deskshell/preferences_holder.h"
#include "deskshell/options_testing.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_kinds.h"
#include "widgetkit/frame/widgetkit_frame.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/dialog_window.h"
#include "widgetkit/show/shown_front_end.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/input_driver.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {

// Shows the Options sheet in a real window, painted on an off-screen surface, and works it with
// simulated clicks and keys. A show hook gives each window its surface and then calls the test's
// onShow, which queues the input steps. The tests judge the result by the pixels of a check box,
// the preference behind it and the user agent's log. The page index and control id must match the
// sheet's layout.
constexpr int kScriptsPage = 6;  // with every right held
constexpr int kScript4Box = 1003;

class ShownOptionsTest : public OptionsEngineTest {
 protected:
  void SetUp() override {
    TXShownWindows::ResetForTests();
    OptionsEngineTest::SetUp();
    // Set after the base class has prepared its state. The user agent gets a plain pointer to a
    // member of this fixture, so TearDown has to take it back.
    TXUserAgent::Get().SetFrontEnd(&frontEnd);
    TXShownWindows::SetStopWhenIdle(true);
    TXShownWindows::SetShowHook([this](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      // Sized to the whole window. The fixture owns the surface and the window gets a bare
      // pointer, so a later window replaces the surface of an earlier one.
      surface = std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top);
      TXSetWindowSurface(w, surface.get());
      if (onShow) onShow(w);
    });
  }
  void TearDown() override {
    // Windows and front end are detached before the base class tears down and before the members
    // they point to are destroyed.
    TXShownWindows::ResetForTests();
    TXUserAgent::Get().SetFrontEnd(nullptr);
    OptionsEngineTest::TearDown();
  }
  static void ClickCentre(HWND w, const RECT& r) {
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    TXInputDriver::Press(w, p);
    TXInputDriver::Release(w, p);
  }
  // The dark pixels inside a check box's edge: its tick.
  int TickPixels(HWND w, int id) {
    // Paints what is pending first; otherwise the count could come from the picture before the
    // click.
    UpdateWindow(w);
    RECT r{};
    // A missing control gives -1, which cannot be mistaken for an empty box with 0 dark pixels.
    if (!TXDialogWindow::FromWindow(w)->GetControlRect(id, &r)) return -1;
    const RECT box = TXClassicStyle::CheckBox(r);
    int n = 0;
    // The two pixels left out on each side keep the box's edge out of the count.
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
      for (int x = box.left + 2; x < box.right - 2; ++x) n += surface->GetPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
    return n;
  }

  TXShownFrontEnd frontEnd;
  std::unique_ptr<TXRasterSurface> surface;
  std::function<void(HWND)> onShow;
};

TEST_F(ShownOptionsTest, ClicksOnAPageTabAndABoxAndEnterChangeThePreferences) {
  ASSERT_TRUE(prefs->SetScript4(TXTrue).Succeeded());
  // Starting at -1 makes the checks at the end fail if the queued steps did not run.
  int tickBefore = -1, tickAfter = -1;
  onShow = [&](HWND w) {
    RECT tab{};
    ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetPageTabRect(kScriptsPage, &tab));
    ClickCentre(w, tab);
    // The handle is captured by value, because the hook's parameter is gone once the hook returns.
    // Each further step is queued from the one before, so the tick is counted after the click has
    // been handled.
    TXInputDriver::Then([&, w] {
      tickBefore = TickPixels(w, kScript4Box);
      RECT box{};
      ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(kScript4Box, &box));
      ClickCentre(w, box);
      TXInputDriver::Then([&, w] {
        tickAfter = TickPixels(w, kScript4Box);
        TXInputDriver::Key(w, VK_RETURN);  // the default button: OK
      });
    });
  };
  EXPECT_TRUE(engine->OnCommand(TXCommand{TXUserAppEngine::kCmdOptions}));
  EXPECT_FALSE(prefs->GetScript4());
  EXPECT_GT(tickBefore, 10);
  EXPECT_EQ(tickAfter, 0);
  const auto log = TXUserAgent::Get().GetLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().question.kind, TXQuestionKind::PropertySheet);
  EXPECT_EQ(log.back().source, TXAnswerSource::FrontEnd);
  // 1 is IDOK; the Escape test expects 2, IDCANCEL.
  EXPECT_EQ(log.back().answer, 1);
}

TEST_F(ShownOptionsTest, EscapeLeavesThePreferencesAsTheyWere) {
  ASSERT_TRUE(prefs->SetScript4(TXTrue).Succeeded());
  onShow = [](HWND w) {
    RECT tab{};
    ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetPageTabRect(kScriptsPage, &tab));
    ClickCentre(w, tab);
    TXInputDriver::Then([w] {
      RECT box{};
      ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(kScript4Box, &box));
      ClickCentre(w, box);
      // The box has been clicked by now, so this shows that a changed control alone does not write
      // the preference.
      TXInputDriver::Key(w, VK_ESCAPE);
    });
  };
  EXPECT_TRUE(engine->OnCommand(TXCommand{TXUserAppEngine::kCmdOptions}));
  EXPECT_TRUE(prefs->GetScript4());
  EXPECT_EQ(TXUserAgent::Get().GetLog().back().answer, 2);
}

}  // namespace
