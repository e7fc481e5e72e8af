#include "mfc/wnd.h"

#include <gtest/gtest.h>

#include "mfc/mfc.h"
#include "win32/win32.h"

namespace {

std::vector<std::string> g_log;

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("deskapp") {}
  BOOL InitInstance() override {
    g_log.push_back("init");
    ::PostMessage(nullptr, WM_USER, 0, 0);
    return TRUE;
  }
  BOOL OnIdle(LONG count) override {
    g_log.push_back("idle " + std::to_string(count));
    if (count == 1) ::PostQuitMessage(7);
    return count < 1;
  }
  BOOL OnCommand(UINT id) override {
    g_log.push_back("app " + std::to_string(id));
    return id == 200;
  }
  BOOL OnUpdateCommand(CCmdUI* ui) override {
    if (ui->m_nID != 200) return FALSE;
    ui->SetCheck(2);
    return TRUE;
  }
  int ExitInstance() override {
    g_log.push_back("exit");
    return CWinApp::ExitInstance();
  }
};

class CTestView : public CWnd {
 public:
  BOOL OnCommand(UINT id) override {
    g_log.push_back("view " + std::to_string(id));
    return id == 100;
  }
  CCmdTarget* GetNextCommandTarget() const override { return AfxGetApp(); }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_USER + 1) return 41;
    return CWnd::WindowProc(msg, w, l);
  }
  void PostNcDestroy() override {
    g_log.push_back("gone");
    delete this;
  }
};

class MfcWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    g_log.clear();
  }
  void TearDown() override {
    CWnd::ResetForTests();
    TXWin32::ResetForTests();
  }
};

TEST_F(MfcWndTest, CommandsRouteAlongTheChainAndSelfDeletingWindowsGo) {
  CTestApp app;
  auto* view = new CTestView;
  ASSERT_TRUE(view->CreateEx(0, nullptr, "Sheet1", WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  HWND h = view->m_hWnd;
  EXPECT_EQ(CWnd::FromHandle(h), view);
  EXPECT_EQ(view->SendMessage(WM_USER + 1), 41);
  EXPECT_EQ(view->GetWindowText(), "Sheet1");

  ::SendMessage(h, WM_COMMAND, 100, 0);  // the view's
  ::SendMessage(h, WM_COMMAND, 200, 0);  // passed on to the application
  ::SendMessage(h, WM_COMMAND, 300, 0);  // nobody's
  EXPECT_EQ(g_log, (std::vector<std::string>{"view 100", "view 200", "app 200", "view 300", "app 300"}));

  CCmdUI known(200), unknown(300);
  EXPECT_TRUE(view->RouteUpdateCommand(&known));
  EXPECT_EQ(known.m_nCheck, 2);
  EXPECT_FALSE(view->RouteUpdateCommand(&unknown));
  EXPECT_FALSE(unknown.m_bHandled);

  g_log.clear();
  ::DestroyWindow(h);
  EXPECT_EQ(g_log, (std::vector<std::string>{"gone"}));
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

LRESULT OldProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 2) return 5;
  return DefWindowProc(h, m, w, l);
}

TEST_F(MfcWndTest, SubclassedWindowsFallBackToTheirOldProcedure) {
  WNDCLASS wc;
  wc.lpfnWndProc = OldProc;
  wc.lpszClassName = "Edit";
  RegisterClass(&wc);
  {
    CWnd edit;
    ASSERT_TRUE(edit.CreateEx(0, "Edit", "", 0, RECT{0, 0, 10, 10}, nullptr, 0));
    EXPECT_EQ(edit.SendMessage(WM_USER + 2), 5);  // through Default()
    CWnd other;
    EXPECT_FALSE(other.SubclassWindow(edit.m_hWnd));  // bound already
  }
  EXPECT_EQ(TXWindowCount(), 0);  // the object's end destroyed its window
}

TEST_F(MfcWndTest, RunPumpsIdlesAndEndsWithTheQuitCode) {
  TXWinClock::UseTestClock(true);
  CTestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(), 7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"init", "idle 0", "idle 1", "exit"}));
}

}  // namespace
