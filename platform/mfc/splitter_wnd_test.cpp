/*
 * Drives a splitter inside a 400 x 300 host window and checks its pane layout, refused splits,
 * scroll routing, painting and mouse drags. The pane view writes what it receives into file-level
 * records keyed by window handle, and the tests compare those with the expected codes. The
 * painting tests attach a raster surface to the splitter and read pixels back. Mouse input is sent
 * as messages straight to the splitter, in its client coordinates.
 */
#include "mfc/splitter_wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "mfc/mfc.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "widgetkit/show/classic_style.h"
#include "win32/gdi/surface.h"
#include "win32/scroll_info.h"
#include "win32/system.h"
#include "win32/win32.h"

namespace {

// Which pane views were told what: initial updates and scroll codes.
std::vector<HWND> g_updated;
// The low word of wParam for each scroll message, in order of arrival, so a test can check the
// sequence as well as the codes.
std::map<HWND, std::vector<int>> g_scrolled;
// Filled from the high word of wParam, and only for SB_THUMBTRACK.
std::map<HWND, int> g_thumbs;  // the last thumb position tracked

class CPaneView : public CView {
  DECLARE_DYNCREATE(CPaneView)
 public:
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override { g_updated.push_back(m_hWnd); }
  // Records first and then passes the message on, so the view still behaves as a normal CView.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
      g_scrolled[m_hWnd].push_back(static_cast<int>(wParam & 0xFFFF));
      if ((wParam & 0xFFFF) == SB_THUMBTRACK) g_thumbs[m_hWnd] = static_cast<int>((wParam >> 16) & 0xFFFF);
    }
    return CView::WindowProc(msg, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class SplitterTest : public ::testing::Test {
 protected:
  // The window state is reset before anything is created, and the records are emptied so that
  // updates and codes from an earlier test are not counted.
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    g_updated.clear();
    g_scrolled.clear();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, RECT{0, 0, 400, 300}, nullptr, 0));
    context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
    // Only WS_VSCROLL is given: the panes lose a strip at the right but reach down to the full 300
    // pixels.
    ASSERT_TRUE(split.Create(&host, 2, 2, SIZE{10, 10}, &context, WS_CHILD | WS_VISIBLE | WS_VSCROLL));
  }
  // The splitter is a child of the host and goes first; both windows are gone before the window
  // state is reset.
  void TearDown() override {
    split.DestroyWindow();
    host.DestroyWindow();
    TXWin32::ResetForTests();
  }
  // Window rectangles are in screen coordinates, so the splitter's own origin is taken off to
  // compare with plain layout numbers. A pane that does not exist gives an empty rectangle.
  RECT PaneRect(int row, int col) {
    RECT r{};
    CWnd* pane = split.GetPane(row, col);
    if (!pane) return r;
    pane->GetWindowRect(&r);
    RECT origin{};
    split.GetWindowRect(&origin);
    return RECT{r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
  }

  CWnd host;
  CCreateContext context;
  CSplitterWnd split;
};

TEST_F(SplitterTest, PanesAreNumberedByRowAndColumnAndShareTheArea) {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_EQ(split.GetRowCount(), 1);
  ASSERT_NE(split.GetPane(0, 0), nullptr);
  EXPECT_EQ(split.GetPane(0, 0)->GetDlgCtrlID(), 59648);
  EXPECT_EQ(PaneRect(0, 0).right, 400 - bar) << "the vertical bar's strip stays free";
  EXPECT_EQ(PaneRect(0, 0).bottom, 300) << "no horizontal bar";

  ASSERT_TRUE(split.SplitRow(100));
  ASSERT_TRUE(split.SplitColumn(150));
  struct Pane {
    int row, col, id;
    RECT rect;
  };
  const int gap = CSplitterWnd::kSplitterGap;
  // Ids step by 16 for a row and by 1 for a column: 59648 + 16 + 1 = 59665 for pane (1, 1). With a
  // gap of 6, the second column starts at 156 and the second row at 106.
  const Pane panes[] = {
      {0, 0, 59648, {0, 0, 150, 100}},
      {0, 1, 59649, {150 + gap, 0, 400 - bar, 100}},
      {1, 0, 59664, {0, 100 + gap, 150, 300}},
      {1, 1, 59665, {150 + gap, 100 + gap, 400 - bar, 300}},
  };
  for (const Pane& p : panes) {
    SCOPED_TRACE(p.id);
    ASSERT_NE(split.GetPane(p.row, p.col), nullptr);
    EXPECT_EQ(split.GetPane(p.row, p.col)->GetDlgCtrlID(), p.id);
    const RECT r = PaneRect(p.row, p.col);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{p.rect.left, p.rect.top, p.rect.right, p.rect.bottom}));
  }
  // The row split makes one pane and the column split two, one for each row. The first pane, made
  // by Create, is not among them.
  EXPECT_EQ(g_updated.size(), 3u) << "each new pane had its initial update";
  int current = 0, minimum = 0;
  split.GetRowInfo(0, current, minimum);
  EXPECT_EQ(current, 100);
  EXPECT_EQ(minimum, 10);

  // Deleting the upper row moves the lower one up under the first ids.
  HWND lower = split.GetPane(1, 0)->m_hWnd;
  split.DeleteRow(0);
  EXPECT_EQ(split.GetRowCount(), 1);
  ASSERT_NE(split.GetPane(0, 0), nullptr);
  // The same window handle shows that the lower view was kept and given a new id, not made again.
  EXPECT_EQ(split.GetPane(0, 0)->m_hWnd, lower);
  EXPECT_EQ(PaneRect(0, 0).bottom, 300);
  EXPECT_EQ(split.GetPane(1, 0), nullptr);
}

TEST_F(SplitterTest, SplitsThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    bool rows;
    int at;
  };
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // Each case misses the minimum of 10 by one pixel. For the second, 300 - 6 leaves 294, and an
  // upper row of 285 would leave 9 for the lower one.
  const Case refused[] = {
      {"an upper row under the minimum", true, 9},
      {"a lower row under the minimum", true, 300 - CSplitterWnd::kSplitterGap - 9},
      {"a right column under the minimum", false, 400 - bar - CSplitterWnd::kSplitterGap - 9},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.rows ? split.SplitRow(c.at) : split.SplitColumn(c.at));
  }
  EXPECT_EQ(split.GetRowCount(), 1);
  EXPECT_EQ(split.GetColumnCount(), 1);
  // A split that fits must still work after the refusals. The next one, at 20, would fit by size
  // and fails only because there are two rows already.
  ASSERT_TRUE(split.SplitRow(50));
  EXPECT_FALSE(split.SplitRow(20)) << "two rows at most";
}

// A scroll bar's message reaches the panes of its row (column) only.
TEST_F(SplitterTest, ScrollMessagesGoToThePanesOfTheirRowOrColumn) {
  ASSERT_TRUE(split.SplitRow(100));
  ASSERT_TRUE(split.SplitColumn(150));
  // The last argument picks the line: row 1 for the vertical message, column 0 for the horizontal
  // one. Pane (1, 0) lies in both and gets both codes, in that order.
  split.SendMessage(WM_VSCROLL, SB_THUMBTRACK, 1);
  split.SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
  // Looking up a pane that recorded nothing adds an empty list, which is what (0, 1) is compared
  // with.
  auto codes = [&](int row, int col) { return g_scrolled[split.GetPane(row, col)->m_hWnd]; };
  EXPECT_EQ(codes(0, 0), (std::vector<int>{SB_ENDSCROLL}));
  EXPECT_EQ(codes(0, 1), (std::vector<int>{}));
  EXPECT_EQ(codes(1, 0), (std::vector<int>{SB_THUMBTRACK, SB_ENDSCROLL}));
  EXPECT_EQ(codes(1, 1), (std::vector<int>{SB_THUMBTRACK}));
}

TEST_F(SplitterTest, TheBarIsPaintedAndDraggedToMoveTheRows) {
  ASSERT_TRUE(split.SplitRow(120));
  const RECT top = PaneRect(0, 0);
  TXRasterSurface surface(400, 300);
  TXSetWindowSurface(split.m_hWnd, &surface);
  InvalidateRect(split.m_hWnd, nullptr, FALSE);
  UpdateWindow(split.m_hWnd);
  // The bar under the top row: a highlight edge over the face, in the system colours.
  EXPECT_EQ(surface.GetPixel(50, top.bottom), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(surface.GetPixel(50, top.bottom + 2), GetSysColor(COLOR_BTNFACE));
  // The scroll strip at the right shows its arrow buttons.
  EXPECT_EQ(surface.GetPixel(400 - GetSystemMetrics(SM_CXVSCROLL) / 2, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  // A press in the bar, 3 pixels down into it, then a move: the row follows.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(50, top.bottom + 3));
  split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(50, top.bottom + 3 + 30));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELONG(50, top.bottom + 3 + 30));
  int current = 0, minimum = 0;
  split.GetRowInfo(0, current, minimum);
  EXPECT_EQ(current, (top.bottom - top.top) + 30);
  EXPECT_EQ(PaneRect(1, 0).top, PaneRect(0, 0).bottom + CSplitterWnd::kSplitterGap);
  // Dragged past the end, the lower row keeps its minimum.
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(50, PaneRect(0, 0).bottom + 1));
  // The pointer's 1000 is held to 300 - 6 - 10 = 284, which leaves the lower row 10 high.
  split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(50, 1000));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELONG(50, 1000));
  EXPECT_EQ(PaneRect(1, 0).bottom - PaneRect(1, 0).top, 10);
  // Moves without a press leave the rows alone.
  split.SendMessage(WM_MOUSEMOVE, 0, MAKELONG(50, 40));
  // The button was released, so the move to 40 must not be taken as a drag.
  EXPECT_EQ(PaneRect(1, 0).bottom - PaneRect(1, 0).top, 10);
  // The surface is a local of this test while the splitter lives on until TearDown, so it is
  // detached before it goes out of scope.
  TXSetWindowSurface(split.m_hWnd, nullptr);
}

// The strip shows the thumb of its pane's scroll info and scrolls the
// panes of its row: the arrows by a line, the track by a page, and the
// thumb dragged to the strip's middle to the middle position.
TEST_F(SplitterTest, TheScrollStripShowsThePanesThumbAndScrollsThem) {
  host.ShowWindow(SW_SHOW);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND pane = split.GetPane(0, 0)->m_hWnd;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // A range of 0 to 99 with a page of 10 leaves positions 0 to 90.
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  (void)SetScrollInfo(pane, SB_VERT, &si, FALSE);
  TXRasterSurface surface(400, 300);
  TXSetWindowSurface(split.m_hWnd, &surface);
  ::InvalidateRect(split.m_hWnd, nullptr, FALSE);
  ::UpdateWindow(split.m_hWnd);
  const RECT strip{400 - bar, 0, 400, 300};
  // The expected thumb comes from the same function the splitter paints with, so the test does not
  // depend on the width of the system's scroll bar.
  const RECT thumb = TXClassicStyle::ScrollThumb(strip, true, 0, 99, 10, 0);
  EXPECT_EQ(surface.GetPixel(400 - bar / 2, (thumb.top + thumb.bottom) / 2), GetSysColor(COLOR_BTNFACE)) << "the thumb";
  EXPECT_EQ(surface.GetPixel(400 - bar / 2, 200), GetSysColor(COLOR_SCROLLBAR)) << "the track below it";

  auto press = [&](int y) {
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(400 - bar / 2, y));
    split.SendMessage(WM_LBUTTONUP, 0, MAKELONG(400 - bar / 2, y));
  };
  press(5);            // the up arrow
  press(295);          // the down arrow
  press(200);          // the track below the thumb
  // Each press sends its step and SB_ENDSCROLL together; the button release that follows adds
  // nothing.
  EXPECT_EQ(g_scrolled[pane], (std::vector<int>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN,
                                                SB_ENDSCROLL}));
  g_scrolled.clear();
  // Gripping the thumb in the middle and moving it by half of its free travel, the strip less two
  // arrows and the thumb, should give half of the 90 positions.
  const int grab = (thumb.top + thumb.bottom) / 2;
  split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(400 - bar / 2, grab));
  split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(400 - bar / 2, grab + (300 - 2 * bar - (thumb.bottom - thumb.top)) / 2));
  split.SendMessage(WM_LBUTTONUP, 0, MAKELONG(400 - bar / 2, 150));
  // Pressing the thumb sends nothing by itself. The final position is that of the last move, so
  // the 150 given with the button release plays no part.
  EXPECT_EQ(g_scrolled[pane], (std::vector<int>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Whole-number halving of the travel may shift the result by one.
  EXPECT_NEAR(g_thumbs[pane], 45, 1) << "half of the 90 positions the page leaves";
  TXSetWindowSurface(split.m_hWnd, nullptr);
}

}  // namespace
