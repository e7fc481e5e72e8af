// The in-place frame inside a window that plays the container.
#include "viewhost/ole_ip_frame.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "mfc/document.h"
#include "mfc/view.h"
#include "settingsreg/report_user_preferences.h"
#include "settingsreg/settings_store.h"
#include "win32/win32.h"

namespace {

class CPaneView : public CView {
 public:
  // CView declares OnDraw pure virtual, so even a view that paints nothing has to define it.
  void OnDraw(CDC*) override {}
};

// Builds container, frame and pane as nested windows with known positions. The container's client
// area starts at screen (100, 100) and measures 600 x 400, the frame sits at (10, 10) inside it,
// and the pane carries kPaneId, by which the frame finds it.
class InPlaceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    char tmpl[] = "/tmp/tx_inplace_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // Set before the settings store is reset, so that the preferences a test changes belong to the
    // temporary folder.
    setenv("TX_CONFIG_HOME", tmpl, 1);
    TXSettingsStore::ResetForTests();
    ASSERT_TRUE(container.CreateEx(0, nullptr, "container", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{100, 100, 700, 500}, nullptr, 0));
    frame = new CTXUserOleIPFrameWnd;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 210}, &container, 0));
    view = new CPaneView;
    ASSERT_TRUE(view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 180}, frame,
                               CTXUserOleIPFrameWnd::kPaneId));
    // A CDocument with this flag set deletes itself when its last view goes, which must not happen
    // to a member.
    doc.m_bAutoDelete = FALSE;  // the fixture owns it
    doc.AddView(view);
    frame->SetActiveView(view, FALSE);
  }
  void TearDown() override {
    // The frame lets go of the view before both windows are destroyed.
    frame->SetActiveView(nullptr, FALSE);
    container.DestroyWindow();  // the frame and the view go with their windows
    TXWin32::ResetForTests();
    TXSettingsStore::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    std::filesystem::remove_all(dir);
  }
  // Drags the resize bar from (50, 5) through the moves; answers the
  // WM_SIZECHILD requests the frame got.
  int Drag(std::initializer_list<POINT> moves, UINT end) {
    HWND bar = frame->GetResizeBar().m_hWnd;
    // The moves and the ending are posted before the press is sent, because the press returns only
    // when tracking is over. The tracking loop then finds them waiting in the queue.
    for (POINT p : moves) ::PostMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(p.x, p.y));
    // Without moves the drag ends where it began, at (50, 5).
    POINT last = moves.size() ? *(moves.end() - 1) : POINT{50, 5};
    if (end == WM_KEYDOWN)
      ::PostMessage(bar, WM_KEYDOWN, VK_ESCAPE, 0);
    else
      ::PostMessage(bar, end, 0, MAKELONG(last.x, last.y));
    // Counting from here makes the answer the requests of this drag alone, so one fixture can run
    // several drags.
    const int before = frame->GetSizeChildCount();
    ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(50, 5));
    return frame->GetSizeChildCount() - before;
  }
  std::string dir;
  CWnd container;
  CTXUserOleIPFrameWnd* frame = nullptr;
  CPaneView* view = nullptr;
  CDocument doc;
};

TEST_F(InPlaceFrameTest, TheTabPreferenceShowsOrHidesTheBarAndAsksForThePaneLowered) {
  // The request is expected in both rounds: hiding the tab bar asks the container once, just as
  // showing it does.
  for (bool tabs : {false, true}) {
    TXReportUserPreferences prefs;
    ASSERT_TRUE(prefs.SetWindowReportTabs(TXToBool(tabs)).Succeeded());
    const int asked = frame->GetPositionRequestCount();
    frame->UpdateTabBar();
    EXPECT_EQ(frame->GetSheetTabBar()->IsShown(), tabs);
    EXPECT_EQ(frame->GetPositionRequestCount(), asked + 1);
    RECT pane{};
    ::GetWindowRect(view->m_hWnd, &pane);
    const RECT r = frame->GetLastPositionRequest();
    EXPECT_EQ(r.left, pane.left - 100);  // in the container's client coordinates
    EXPECT_EQ(r.top, pane.top - 100);
    // The height is added with the tab bar hidden too, since GetTabBarHeight goes by the window's
    // existence and not its visibility.
    EXPECT_EQ(r.bottom - r.top, pane.bottom - pane.top + TXTabWindow::kHeight);
  }
}

TEST_F(InPlaceFrameTest, AResizeDragAsksTheOwnerAndACancelledOneAsksNothing) {
  CTXUserOleResizeBar& bar = frame->GetResizeBar();
  // A known start of 100 x 10 lets the expected sizes below be worked out by hand.
  bar.m_tracker.m_rect = RECT{0, 0, 100, 10};
  const struct {
    UINT end;
    int requests;
  } ends[] = {{WM_KEYDOWN, 0}, {WM_RBUTTONDOWN, 0}, {WM_LBUTTONUP, 1}};
  // Escape and the right button cancel the drag, and only releasing the left button completes it.
  for (const auto& e : ends) {
    SCOPED_TRACE(e.end);
    EXPECT_EQ(Drag({{60, 15}, {90, 45}}, e.end), e.requests);
    // Each round depends on this: a completed drag would otherwise leave 140 here.
    EXPECT_EQ(bar.m_tracker.m_rect.right, 100);  // the tracker's own rectangle is kept
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));  // the confinement ended
  }
  // Only the last round sent a request, so the recorded id and rectangle are from the completed
  // drag.
  EXPECT_EQ(frame->GetLastSizeChildId(), static_cast<int>(AFX_IDW_RESIZE_BAR));
  RECT asked = frame->GetLastSizeChild();
  RECT barRect{};
  ::GetWindowRect(bar.m_hWnd, &barRect);
  RECT frameRect{};
  ::GetWindowRect(frame->m_hWnd, &frameRect);
  // 40 right and 40 down, the tab bar's height below, in the frame's client coordinates.
  EXPECT_EQ(asked.right, barRect.left - frameRect.left + 140);
  // The pointer goes from (50, 5) to (90, 45), so the width grows from 100 to 140 and the height
  // from 10 to 50, before the tab bar's height is added.
  EXPECT_EQ(asked.bottom, barRect.top - frameRect.top + 50 + TXTabWindow::kHeight);
}

TEST_F(InPlaceFrameTest, TheCursorStaysInTheContainerWhileTheBarIsDragged) {
  CTXUserOleResizeBar& bar = frame->GetResizeBar();
  bar.m_tracker.m_rect = RECT{0, 0, 100, 10};
  // The release is posted at (5000, 5000) as well, far outside the container, and the drag still
  // counts as completed.
  ASSERT_EQ(Drag({{5000, 5000}}, WM_LBUTTONUP), 1);
  POINT cursor{};
  GetCursorPos(&cursor);  // held at the container's last pixel
  // The right and bottom edges of a clip rectangle are exclusive, so limits of 700 and 500 hold
  // the cursor at 699 and 499.
  EXPECT_EQ(cursor.x, 699);
  EXPECT_EQ(cursor.y, 499);
  RECT asked = frame->GetLastSizeChild();
  RECT frameRect{};
  ::GetWindowRect(frame->m_hWnd, &frameRect);
  // The container's client area ends at 600 x 400 (screen 700, 500).
  EXPECT_LE(asked.right + frameRect.left, 700);
  // The tab bar's height is added after tracking and is not subject to the confinement, so it is
  // taken off before comparing.
  EXPECT_LE(asked.bottom - TXTabWindow::kHeight + frameRect.top, 500);
}

}  // namespace
