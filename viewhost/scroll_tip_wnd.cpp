/*
 * Shows a line of text in a small pop-up placed left of a screen point. Create makes the window
 * hidden and ties it to its object, and ShowAt then measures the text, sizes the window and shows
 * it. Painting happens later, when WM_PAINT reaches WindowProc, and uses the text and font that
 * ShowAt left behind. Hide drops both, so the font exists only between a ShowAt and the next Hide.
 */
#include "viewhost/scroll_tip_wnd.h"

#include <cstring>

#include "widgetkit/frame/bar_manager.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/system.h"
#include "win32/win_messages.h"
#include "win32/window.h"

namespace {

bool OldLook() { return TXWidgetSettings::GetPlatformKind() < 4; }

COLORREF BackgroundColor() { return OldLook() ? RGB(255, 255, 128) : GetSysColor(COLOR_INFOBK); }

// Asked at each creation: a class made before answers 0 and stays.
void RegisterTipClass() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = TXScrollTipWnd::kClassName;
  wc.hbrBackground = CreateSolidBrush(BackgroundColor());
  // A registered class owns its background brush, so the brush is deleted here only when
  // registration fails, as it does on each repeat.
  if (!RegisterClass(&wc)) (void)DeleteObject(wc.hbrBackground);
}

// The icon-title font of the old look and the status-bar font of the
// non-client metrics share one face here.
HFONT MakeTipFont() {
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::strncpy(lf.lfFaceName, "MS Sans Serif", sizeof(lf.lfFaceName) - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace

TXScrollTipWnd::~TXScrollTipWnd() {
  DestroyFont();
  // An owned window is destroyed along with its owner, so the handle may already be dead here.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

bool TXScrollTipWnd::Create(HWND owner) {
  RegisterTipClass();
  m_hWnd = CreateWindowEx(WS_EX_TOPMOST, kClassName, kWindowName, WS_POPUP | WS_BORDER, 0, 0, 1, 1, owner, nullptr,
                          nullptr, nullptr);
  if (!m_hWnd) return false;
  // The object pointer goes in before the procedure is swapped. Messages sent during creation
  // still reach DefWindowProc, the class's own procedure.
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  return true;
}

LRESULT TXScrollTipWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* tip = reinterpret_cast<TXScrollTipWnd*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (tip && msg == WM_PAINT) {
    tip->Paint();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void TXScrollTipWnd::Paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  HBRUSH background = CreateSolidBrush(BackgroundColor());
  (void)FillRect(dc, &client, background);
  (void)DeleteObject(background);
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  (void)SetBkMode(dc, TRANSPARENT);
  (void)SetTextColor(dc, GetSysColor(OldLook() ? COLOR_WINDOWTEXT : COLOR_INFOTEXT));
  (void)TextOut(dc, 2, 0, m_strText.c_str(), static_cast<int>(m_strText.GetLength()));
  if (old) (void)SelectObject(dc, old);
  EndPaint(m_hWnd, &ps);
}

void TXScrollTipWnd::ShowAt(const TXString& text, POINT cursor) {
  if (!m_hWnd) return;
  if (text != m_strText) {
    m_strText = text;
    InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  // Made before measuring, so that the size comes from the same font Paint selects.
  if (!m_hFont) m_hFont = MakeTipFont();
  SIZE size{0, 0};
  HDC dc = GetDC(m_hWnd);
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  (void)GetTextExtentPoint32(dc, m_strText.c_str(), static_cast<int>(m_strText.GetLength()), &size);
  if (old) (void)SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  m_nTextHeight = size.cy;
  const int border = GetSystemMetrics(SM_CXBORDER);
  // For a cursor at (500, 300) and text of 100 by 14, this gives 365, 293, 470, 307. One-pixel
  // borders widen it to 364, 292, 471, 308, so the window becomes 107 wide and 18 high.
  RECT r{cursor.x - size.cx - 35, cursor.y - size.cy / 2, cursor.x - 30, cursor.y + size.cy / 2};
  r.left -= border, r.top -= border, r.right += border, r.bottom += border;
  (void)SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top + 2,
                     SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void TXScrollTipWnd::Hide() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
  DestroyFont();
  m_strText = TXString();
}

bool TXScrollTipWnd::IsShown() const { return m_hWnd && IsWindowVisible(m_hWnd); }

void TXScrollTipWnd::DestroyFont() {
  if (m_hFont) (void)DeleteObject(m_hFont);
  m_hFont = nullptr;
}
