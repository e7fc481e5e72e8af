/*
 * Keeps a list of titles and popups until a window exists, then hands it to a TXMenuBar bound to
 * that window. Create copies the list once, so AddMenu calls come before it. Input arrives two
 * ways: TranslateKey sees the frame's messages before dispatch, while WindowProc gets the row's
 * own paint, size and press messages.
 */
#include "widgetkit/frame/menu_row.h"

#include "mfc/frame_wnd.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/input_state.h"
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
  // The bar exists only after CreateEx returns, so messages sent during creation find m_pBar null;
  // hence the tests in WindowProc.
  m_pBar = std::make_unique<TXMenuBar>(m_hWnd, RECT{0, 0, 100, kHeight});
  for (const auto& [title, menu] : m_menus) m_pBar->AddMenu(title, menu);
  // An entry is enabled as the frame's road answers for its command (one
  // nobody takes is disabled), as a window's menu is before it opens.
  if (auto* owner = dynamic_cast<CFrameWnd*>(frame))
    m_pBar->SetCommandState([owner](UINT command) {
      CCmdUI state(command);
      (void)owner->UpdateCmdUI(&state);  // unknown: disabled by the frame
      return state.m_bEnabled;
    });
  return TRUE;
}

bool TXMenuRow::TranslateKey(const MSG& msg) {
  if (!m_pBar) return false;
  const bool lit = m_pBar->GetHot() >= 0;
  const int key = static_cast<int>(msg.wParam);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (key == VK_MENU) {
        // Bit 30 says the key was already down. A held Alt must not set the flag again after
        // another key or a press cleared it.
        if (!(msg.lParam & (1L << 30))) m_bAltAlone = true;  // not a repeat
        return lit;
      }
      m_bAltAlone = false;
      if (lit) return m_pBar->OnKey(key, false);
      if (msg.message != WM_SYSKEYDOWN) return false;
      // Shift+F10 is the context menu's, Ctrl+Alt+letter a character.
      if (key == VK_F1 + 9) return GetKeyState(VK_SHIFT) >= 0 && m_pBar->OnKey(key, false);
      const bool alt = (msg.lParam & (1L << 29)) != 0;
      // Both Alt down (bit 29) and Ctrl up are needed before a letter may open a title.
      return alt && GetKeyState(VK_CONTROL) >= 0 && m_pBar->OnKey(key, true);
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Alt down then up reaches OnKey; Alt, F, Alt up does not, as F cleared the flag.
      if (key == VK_MENU && m_bAltAlone) {
        m_bAltAlone = false;
        return m_pBar->OnKey(VK_MENU, false);
      }
      return lit;
    case WM_CHAR:
    case WM_SYSCHAR:
      return lit;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      m_bAltAlone = false;
      if (msg.hwnd != m_hWnd) m_pBar->Leave();  // a press on the row itself opens a title
      // The press is only observed, so its own window still receives it.
      return false;
    default:
      return false;
  }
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
      // The casts keep the sign: a low word of 0xFFFF is x = -1, not 65535.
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
