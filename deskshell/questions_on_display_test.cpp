// A question asked on a real display (a private X server): the message box
// is a window of the display with its buttons painted, and keys typed on
// the display answer it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "widgetkit/dialog.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/show/shown_front_end.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/gdi.h"
#include "win32/input_driver.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/win32.h"
#include "x11/x11_front_end.h"
#include "x11/xvfb.h"

namespace {

// The program's layers on a private X server: the display front end
// installed and questions asked through the shown front end.
class QuestionsOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server.Start(640, 480, &why)) GTEST_SKIP() << "no X server for the display tests: " << why;
    TXWin32::ResetForTests();
    TXUserAgent::ResetForTests();
    TXShownWindows::ResetForTests();
    TXDialogTemplates::ResetForTests();
    TXString whyNot;
    display = TXX11FrontEnd::Open(server.Display().c_str(), &whyNot);
    ASSERT_TRUE(display) << whyNot.c_str();
    display->Install();
    TXUserAgent::Get().SetFrontEnd(&questions);
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  void TearDown() override {
    TXUserAgent::Get().SetFrontEnd(nullptr);
    TXDialogTemplates::ResetForTests();
    TXShownWindows::ResetForTests();
    display.reset();
    TXWin32::ResetForTests();
  }

  TXXvfb server;
  std::unique_ptr<TXX11FrontEnd> display;
  TXShownFrontEnd questions;
};

// The box is answered by keys typed on the display; once answered, its
// window is gone from the display, whichever key ended it.
TEST_F(QuestionsOnDisplay, AMessageBoxIsShownAnsweredFromTheKeyboardAndLeavesNoWindow) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool to type on the display";
  struct Case {
    const char* keys;
    int answer;
  };
  // Yes has the focus; Tab goes to No and Enter presses it. Escape cancels.
  for (const Case& c : {Case{"key Tab key Return", IDNO}, Case{"key Escape", IDCANCEL}}) {
    SCOPED_TRACE(c.keys);
    HWND box = nullptr;
    TXShownWindows::SetShowHook([&](HWND w) { box = w; });
    std::thread typist;
    std::atomic<int> faceShare{-1};
    unsigned long boxId = 0;
    TXInputDriver::Then([&] {
      // The box runs: from another thread, look at it on the screen and type.
      const unsigned long id = boxId = display->XWindowOf(box);
      const std::string screen = server.Display();
      const HWND target = box;
      const std::string keys = c.keys;
      typist = std::thread([&faceShare, id, screen, target, keys] {
        TXRasterSurface shot(1, 1);
        for (int i = 0; i < 100; ++i) {
          if (TXXScreenshot(screen, id, &shot)) {
            int face = 0;
            for (int y = 0; y < shot.Height(); ++y)
              for (int x = 0; x < shot.Width(); ++x) face += shot.GetPixel(x, y) == GetSysColor(COLOR_BTNFACE);
            if (face > shot.Width() * shot.Height() / 2) {
              faceShare = 100 * face / (shot.Width() * shot.Height());
              break;
            }
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string command = "DISPLAY=" + screen + " xdotool mousemove --window " + std::to_string(id) +
                                    " 5 5 " + keys + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) PostMessage(target, WM_CLOSE, 0, 0);  // ends the box: Cancel
      });
    });
    const int answer = TXMessageBox("Save the changes?", "Report", MB_YESNOCANCEL | MB_ICONQUESTION);
    typist.join();
    EXPECT_EQ(answer, c.answer);
    EXPECT_GT(faceShare.load(), 50) << "the box shows in the button colour";
    EXPECT_EQ(TXUserAgent::Get().GetLog().back().source, TXAnswerSource::FrontEnd);
    EXPECT_EQ(display->XWindowCount(), 0);
    for (const TXXWindowInfo& w : TXXListWindows(server.Display())) EXPECT_NE(w.id, boxId) << "the box's window is left";
  }
}

// A dialog its answers drive runs without a window on the display: the
// user sees nothing flash by.
TEST_F(QuestionsOnDisplay, ADialogTheAnswersDriveIsNeverShown) {
  TXDialogTemplate t;
  t.id = 20999;
  t.caption = "Scripted";
  t.controls = {TXControlTemplate(1, TXControlKind::Button, "OK"),
                TXControlTemplate(2, TXControlKind::Button, "Cancel")};
  TXDialogTemplates::Register(t);
  int windowsWhileRunning = -1;
  bool mappedWhileRunning = true;
  TXUserAgent::Get().ScriptDialog(20999, [&](TXDialogDriver& d) {
    display->Present();
    windowsWhileRunning = display->XWindowCount();
    mappedWhileRunning = false;
    for (const TXXWindowInfo& w : TXXListWindows(server.Display())) mappedWhileRunning |= w.mapped;
    d.PressOK();
  });
  TXDialog dialog(nullptr, 20999);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(windowsWhileRunning, 0);
  EXPECT_FALSE(mappedWhileRunning);
}

}  // namespace
