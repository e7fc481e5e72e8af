#include "viewhost/ole_ip_frame.h"

#include "settingsreg/report_user_preferences.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(TXInPlaceTabBar, CControlBar)
IMPLEMENT_DYNAMIC(CTXUserOleResizeBar, COleResizeBar)
IMPLEMENT_DYNCREATE(CTXUserOleIPFrameWnd, COleIPFrameWnd)

namespace {
// The low style bits of the tab bar (its tab window's kind).
constexpr DWORD kTabBarStyleBits = 0x11;
}  // namespace

LRESULT TXInPlaceTabBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZEPARENT && IsVisible()) {
    // Along the bottom of what the other bars left.
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    RECT& r = layout->rect;
    const RECT place{r.left, r.bottom - kHeight, r.right, r.bottom};
    r.bottom -= kHeight;
    if (layout->hDWP)
      layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, place.left, place.top, place.right - place.left,
                                      kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  return CControlBar::WindowProc(msg, wParam, lParam);
}

LRESULT CTXUserOleResizeBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) {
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
    confine = RECT{tl.x, tl.y, br.x, br.y};
    ::ClipCursor(&confine);
  }
  const RECT before = m_tracker.m_rect;
  const BOOL tracked = m_tracker.Track(this, point, FALSE, container);
  RECT rect = m_tracker.m_rect;
  m_tracker.m_rect = before;
  rect.bottom += m_pFrame->GetTabBar().m_hWnd ? m_pFrame->GetTabBar().GetHeight() : 0;
  ::ClipCursor(nullptr);
  if (!tracked) return;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  POINT tl{rect.left, rect.top}, br{rect.right, rect.bottom};
  ::ClientToScreen(m_hWnd, &tl);
  ::ClientToScreen(m_hWnd, &br);
  ::ScreenToClient(owner, &tl);
  ::ScreenToClient(owner, &br);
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
  if (!m_tabBar.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | kTabBarStyleBits,
                         RECT{0, 0, 0, TXInPlaceTabBar::kHeight}, this, TXInPlaceTabBar::kId))
    return FALSE;
  AddControlBar(&m_tabBar);  // a bar of this frame
  const BOOL made = COleIPFrameWnd::OnCreateClient(cs, context);
  if (made) UpdateTabBar();
  return made;
}

void CTXUserOleIPFrameWnd::UpdateTabBar() {
  TXReportUserPreferences prefs;
  if (m_tabBar.m_hWnd) m_tabBar.ShowWindow(prefs.GetWindowReportTabs() ? SW_SHOWNA : SW_HIDE);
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
  RECT asked{tl.x, tl.y, br.x, br.y + (m_tabBar.m_hWnd ? m_tabBar.GetHeight() : 0)};
  RequestPositionChange(asked);
}

SIZE CTXUserOleIPFrameWnd::GetFrameSize() const {
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}
