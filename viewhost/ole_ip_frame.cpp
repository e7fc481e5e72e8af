/*
 * Runs the in-place frame: its tab bar below the pane, and the resize bar whose drags become size
 * requests. Changes of size are asked for rather than made: UpdateTabBar goes through
 * RequestPositionChange, and the resize bar sends WM_SIZECHILD to its owner. Both requests add the
 * tab bar's height to the bottom edge, while RecalcLayout takes that height off the pane when the
 * tab bar is shown.
 */
#include "viewhost/ole_ip_frame.h"

#include "settingsreg/report_user_preferences.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(CTXUserOleResizeBar, COleResizeBar)
IMPLEMENT_DYNCREATE(CTXUserOleIPFrameWnd, COleIPFrameWnd)

namespace {
// The low style bits of the tab bar (its tab window's kind) and its id.
constexpr DWORD kTabBarStyleBits = 0x11;
constexpr UINT kTabBarId = 9005;
}  // namespace

LRESULT CTXUserOleResizeBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) {
    // The casts to int16_t keep the sign, so a coordinate word of 0xFFFF arrives as -1 and not
    // 65535.
    OnLButtonDown(static_cast<UINT>(wParam),
                  POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    return 0;
  }
  return COleResizeBar::WindowProc(msg, wParam, lParam);
}

void CTXUserOleResizeBar::OnLButtonDown(UINT, POINT point) {
  CWnd* frame = GetParent();
  if (!frame || !m_pFrame) return;
  CWnd* container = frame->GetParent();
  HWND containerWnd = container ? container->m_hWnd : ::GetParent(frame->m_hWnd);
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (containerWnd) ::RedrawWindow(containerWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT confine{};
  if (containerWnd) {
    ::GetClientRect(containerWnd, &confine);
    POINT tl{confine.left, confine.top}, br{confine.right, confine.bottom};
    ::ClientToScreen(containerWnd, &tl);
    ::ClientToScreen(containerWnd, &br);
    // ClipCursor takes screen coordinates, hence both corners are converted first.
    confine = RECT{tl.x, tl.y, br.x, br.y};
    ::ClipCursor(&confine);
  }
  const RECT before = m_tracker.m_rect;
  const BOOL tracked = m_tracker.Track(this, point, FALSE, container);
  RECT rect = m_tracker.m_rect;
  // Track leaves the dragged size in the tracker. It is put back whether or not the drag was
  // completed, and the result lives on in rect only.
  m_tracker.m_rect = before;
  rect.bottom += m_pFrame->GetTabBarHeight();
  ::ClipCursor(nullptr);
  // The cursor has been released by now, so a cancelled drag does not leave it confined.
  if (!tracked) return;
  // A child window has no owner, in which case the parent gets the request.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  POINT tl{rect.left, rect.top}, br{rect.right, rect.bottom};
  ::ClientToScreen(m_hWnd, &tl);
  ::ClientToScreen(m_hWnd, &br);
  ::ScreenToClient(owner, &tl);
  ::ScreenToClient(owner, &br);
  // SendMessage returns only after the message is handled, so passing the address of a local is
  // enough.
  RECT asked{tl.x, tl.y, br.x, br.y};
  ::SendMessage(owner, WM_SIZECHILD, static_cast<WPARAM>(::GetDlgCtrlID(m_hWnd)), reinterpret_cast<LPARAM>(&asked));
}

CTXUserOleIPFrameWnd::CTXUserOleIPFrameWnd() : m_resizeBar(this) {}

int CTXUserOleIPFrameWnd::OnCreate(CREATESTRUCT* cs) {
  if (COleIPFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_resizeBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_RESIZE_BAR)) return -1;
  if (!m_dropTarget.Register(this)) return -1;
  return 0;
}

BOOL CTXUserOleIPFrameWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) {
  if (!m_tabs.Create(m_hWnd, WS_CHILD | WS_VISIBLE | kTabBarStyleBits, kTabBarId)) return FALSE;
  m_tabs.SetFrameBar(true);
  const BOOL made = COleIPFrameWnd::OnCreateClient(cs, context);
  // Waits for the client area, since UpdateTabBar lays the frame out and looks up the pane by its
  // id.
  if (made) UpdateTabBar();
  return made;
}

void CTXUserOleIPFrameWnd::UpdateTabBar() {
  TXReportUserPreferences prefs;
  if (m_tabs.GetHwnd()) {
    m_tabs.Show(prefs.GetWindowReportTabs() != 0);
    // The layout has to run before the pane is measured below, so that the request starts from the
    // pane's new height.
    RecalcLayout();
  }
  if (!GetActiveDocument()) return;
  CWnd* pane = GetDescendantWindow(static_cast<int>(kPaneId));
  HWND container = ::GetParent(m_hWnd);
  if (!pane || !container) return;
  RECT r{};
  pane->GetClientRect(&r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ClientToScreen(pane->m_hWnd, &tl);
  ::ClientToScreen(pane->m_hWnd, &br);
  ::ScreenToClient(container, &tl);
  ::ScreenToClient(container, &br);
  RECT asked{tl.x, tl.y, br.x, br.y + GetTabBarHeight()};
  RequestPositionChange(asked);
}

void CTXUserOleIPFrameWnd::RecalcLayout(BOOL notify) {
  // The base class first gives the pane all the room the bars leave. The strip is then cut from
  // that, so repeated calls do not shrink the pane further.
  COleIPFrameWnd::RecalcLayout(notify);
  if (!m_hWnd || !m_tabs.GetHwnd() || !m_tabs.IsShown()) return;
  CWnd* pane = GetDescendantWindow(static_cast<int>(kPaneId));
  if (!pane) return;
  RECT r{};
  pane->GetWindowRect(&r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ScreenToClient(m_hWnd, &tl);
  ::ScreenToClient(m_hWnd, &br);
  const int h = TXTabWindow::kHeight;
  ::MoveWindow(m_tabs.GetHwnd(), tl.x, br.y - h, br.x - tl.x, h, TRUE);
  pane->MoveWindow(RECT{tl.x, tl.y, br.x, br.y - h});
}

SIZE CTXUserOleIPFrameWnd::GetFrameSize() const {
  RECT r{};
  // Without a window the rectangle stays zero, and so does the size.
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}
