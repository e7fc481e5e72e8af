/*
 * Drags the bottom-right corner of a rectangle in a message loop of its own, and holds the
 * creation of the resize bar and the record of a drop target's window. Track brings the limit into
 * the window's client coordinates, takes the capture and then works through the queue. Each
 * position is reckoned from the starting rectangle and cursor, not from the previous move, so
 * clamping on one move does not shift the next.
 */
#include "mfc/ole_frame.h"

#include <algorithm>

#include "win32/input_state.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(COleResizeBar, CControlBar)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

BOOL CRectTracker::Track(CWnd* wnd, POINT point, BOOL, CWnd* clipTo) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  RECT limit{};
  const bool clipped = clipTo && clipTo->m_hWnd;
  if (clipped) {
    ::GetClientRect(clipTo->m_hWnd, &limit);
    POINT tl{limit.left, limit.top}, br{limit.right, limit.bottom};
    ::ClientToScreen(clipTo->m_hWnd, &tl);
    ::ClientToScreen(clipTo->m_hWnd, &br);
    ::ScreenToClient(wnd->m_hWnd, &tl);
    ::ScreenToClient(wnd->m_hWnd, &br);
    limit = RECT{tl.x, tl.y, br.x, br.y};
  }
  const RECT start = m_rect;
  POINT from = point;
  ::ClientToScreen(wnd->m_hWnd, &from);
  (void)::SetCursorPos(from.x, from.y);
  ::GetCursorPos(&from);
  ::SetCapture(wnd->m_hWnd);
  BOOL done = FALSE;
  MSG msg;
  for (;;) {
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;  // nothing more will come
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      // The coordinates are signed: with the capture held the mouse can be left of or above the
      // window, and 0xFFFF must read as -1, not 65535.
      POINT at{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
      ::ClientToScreen(msg.hwnd ? msg.hwnd : wnd->m_hWnd, &at);
      (void)::SetCursorPos(at.x, at.y);
      ::GetCursorPos(&at);  // where a confinement lets it go
      // With a right edge of 200 and the cursor gone from 500 to 530 on the screen, the edge
      // becomes 230.
      m_rect.right = start.right + (at.x - from.x);
      m_rect.bottom = start.bottom + (at.y - from.y);
      if (clipped) {
        // The lower bound is at least the rectangle's own left edge, so a clipped drag cannot turn
        // it inside out.
        m_rect.right = std::clamp(m_rect.right, std::max(m_rect.left, limit.left), limit.right);
        m_rect.bottom = std::clamp(m_rect.bottom, std::max(m_rect.top, limit.top), limit.bottom);
      }
      // Checked after the update, so the release point counts as the last position.
      if (msg.message == WM_LBUTTONUP) {
        done = TRUE;
        break;
      }
      continue;
    }
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN ||
        msg.message == WM_CANCELMODE)
      break;
    ::DispatchMessage(&msg);
  }
  // A dispatched message may have moved the capture to another window, which then keeps it.
  if (::GetCapture() == wnd->m_hWnd) ::ReleaseCapture();
  return done;
}

BOOL COleResizeBar::Create(CWnd* parent, DWORD style, UINT id) {
  RECT r{0, 0, 0, 0};
  if (parent && parent->m_hWnd) ::GetClientRect(parent->m_hWnd, &r);
  return CreateEx(0, nullptr, "", style | WS_CHILD, r, parent, id);
}

BOOL COleDropTarget::Register(CWnd* wnd) {
  // A target holds one window at a time; Revoke must come before it can register again.
  if (!wnd || !wnd->m_hWnd || m_hWnd) return FALSE;
  m_hWnd = wnd->m_hWnd;
  return TRUE;
}
