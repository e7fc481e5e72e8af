#include "widgetkit/frame/menu_row.h"

#include "mfc/frame_wnd.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/message_queue.h"
#include "win32/window.h"

TXMenuRow::~TXMenuRow() {
  if (m_hWnd) DestroyWindow();
}

void TXMenuRow::AddMenu(const TXString& title, const TXPopupMenu* menu) { m_menus.emplace_back(title, menu); }

BOOL TXMenuRow::Create(CWnd* frame) {
  if (!frame || m_hWnd) return FALSE;
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, kHeight}, frame, AFX_IDW_MENUBAR))
    return FALSE;
  m_pBar = std::make_unique<TXMenuBar>(m_hWnd, RECT{0, 0, 100, kHeight});
  for (const auto& [title, menu] : m_menus) m_pBar->AddMenu(title, menu);
  return TRUE;
}

LRESULT TXMenuRow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hWnd, [this](HDC dc) {
        if (m_pBar) m_pBar->Paint(dc);
      });
      return 0;
    case WM_SIZE: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      if (m_pBar) m_pBar->SetPlace(client);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    }
    case WM_LBUTTONDOWN:
      if (m_pBar) (void)m_pBar->OnPress(POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
      return 0;
    case WM_COMMAND:
      ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, wParam, lParam);
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}
