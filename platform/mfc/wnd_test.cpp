#include "mfc/wnd.h"

#include <gtest/gtest.h>

#include "mfc/edit.h"
#include "mfc/mfc.h"
#include "win32/gdi/paint.h"
#include "win32/gdi/surface.h"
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

// The bars learn their commands' states when the program goes idle: the
// first idle call of a spell tells a shown main window, and only that one.
TEST_F(MfcWndTest, TheFirstIdleCallHasAShownMainWindowUpdateItsBars) {
  class CIdleWindow : public CWnd {
   public:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg == WM_IDLEUPDATECMDUI) ++updates;
      return CWnd::WindowProc(msg, w, l);
    }
    int updates = 0;
  };
  CWinApp app("deskapp");
  CIdleWindow main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", 0, RECT{0, 0, 100, 100}, nullptr, 0));
  app.m_pMainWnd = &main;
  EXPECT_FALSE(app.OnIdle(0));
  EXPECT_EQ(main.updates, 0) << "a hidden window has no bars to show";
  ::ShowWindow(main.m_hWnd, SW_SHOW);
  EXPECT_FALSE(app.OnIdle(0));
  EXPECT_FALSE(app.OnIdle(1));
  EXPECT_EQ(main.updates, 1);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

// An edit control shows itself: its text in the window text colour on the
// field colour, its selection highlighted while it has the focus; a press
// puts the caret at the character pressed, a drag selects, a double click
// takes everything.
TEST_F(MfcWndTest, AnEditFieldPaintsItsTextAndThePointerPlacesTheCaret) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_VISIBLE, RECT{0, 0, 300, 60}, nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 210, 34}, &parent, 4660));
  TXRasterSurface surface(200, 24);
  TXSetWindowSurface(edit.m_hWnd, &surface);
  edit.SetWindowText("Revenue");
  auto count = [&](COLORREF colour) {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) n += surface.GetPixel(x, y) == colour;
    return n;
  };
  auto paint = [&] {
    ::InvalidateRect(edit.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(edit.m_hWnd);
  };
  paint();
  EXPECT_GT(count(GetSysColor(COLOR_WINDOW)), 100) << "the field";
  EXPECT_GT(count(GetSysColor(COLOR_WINDOWTEXT)), 10) << "the text";
  EXPECT_EQ(count(GetSysColor(COLOR_HIGHLIGHT)), 0);

  // A press far right of the text: the focus, and the caret after the text.
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(190, 12));
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELONG(190, 12));
  EXPECT_EQ(::GetFocus(), edit.m_hWnd);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 7);
  // Dragged to the field's left edge: all of it selected, and shown.
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(190, 12));
  edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(2, 12));
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELONG(2, 12));
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 7);
  paint();
  EXPECT_GT(count(GetSysColor(COLOR_HIGHLIGHT)), 50);
  // A press between the letters puts the caret between them.
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(4, 12));
  edit.SendMessage(WM_LBUTTONUP, 0, MAKELONG(4, 12));
  edit.GetSel(start, end);
  EXPECT_EQ(end, 0);
  edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(40, 12));
  edit.GetSel(start, end);
  EXPECT_EQ(end - start, 7);
  TXSetWindowSurface(edit.m_hWnd, nullptr);
  edit.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
