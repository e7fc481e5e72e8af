/*
 * Shows the application's status object as a row of panes. OnUpdateCmdUI takes a fresh snapshot,
 * compares it with m_panes and invalidates the window on a difference; Paint draws from m_panes
 * alone. The bar claims its place when WM_SIZEPARENT brings the rectangle to be shared.
 */
#include "widgetkit/frame/status_bar.h"

#include <algorithm>

#include "mfc/frame_wnd.h"
#include "mfc/wnd.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/status_object.h"
#include "win32/gdi/gdi.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

// This order fixes both the panes after the text and their widths in Paint, so the two lists stay
// in step.
constexpr UINT kIndicators[] = {TXStatusObject::kCapsIndicator, TXStatusObject::kNumIndicator,
                                TXStatusObject::kScrollIndicator};

std::vector<TXString> ShownPanes() {
  const TXStatusObject& status = TXGetApplicationStatusObject();
  std::vector<TXString> panes{status.GetText()};
  for (UINT id : kIndicators) panes.push_back(status.GetIndicatorText(id));
  return panes;
}

}  // namespace

TXStatusBar::~TXStatusBar() {
  if (m_hWnd) DestroyWindow();
}

BOOL TXStatusBar::Create(CWnd* frame) {
  if (!frame || m_hWnd) return FALSE;
  SetBarStyle(CBRS_ALIGN_BOTTOM);
  // Filled before the window exists, so the first paint already has its panes.
  m_panes = ShownPanes();
  return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, kHeight}, frame, AFX_IDW_STATUS_BAR);
}

void TXStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  // The frame answers the indicators' updates by setting the status
  // object's texts from the keyboard's toggles.
  for (UINT id : kIndicators) {
    CCmdUI ui(id);
    (void)ui.DoUpdate(target, FALSE);
  }
  // Read after the loop, because the updates may have changed the indicator texts.
  std::vector<TXString> now = ShownPanes();
  if (now == m_panes) return;
  m_panes = std::move(now);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void TXStatusBar::Paint() {
  TXShownWindows::Paint(m_hWnd, [this](HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    TXDialogFontScope font(dc);
    // Each indicator as wide as its text when on.
    std::vector<int> widths{0};
    for (UINT id : kIndicators) {
      const TXString text = TXResourceTexts::Get(id);
      SIZE size{};
      (void)GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.GetLength()), &size);
      // A text 20 pixels wide gets 28; one of 5, or one that could not be measured, gets 24.
      widths.push_back(std::max<int>(size.cx, 16) + 8);
    }
    TXClassicStyle::PaintStatusBar(dc, client, m_panes, widths);
  });
}

LRESULT TXStatusBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZEPARENT: {
      // The bottom of what the frame's bars leave.
      auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
      // A hidden bar leaves the rectangle untouched and so takes no room.
      if (!layout || !IsVisible()) return 0;
      RECT& r = layout->rect;
      // With top 0 and bottom 300 the bar starts at 280; with top 290 it starts at 290 and is only
      // 10 high.
      const int top = std::max<int>(r.top, r.bottom - kHeight);
      if (layout->hDWP)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, r.left, top, r.right - r.left, r.bottom - top,
                                        SWP_NOZORDER | SWP_NOACTIVATE);
      // The rectangle shrinks even without hDWP, when nothing is moved and only the remaining
      // space is worked out.
      r.bottom = top;
      return 0;
    }
    case WM_SIZE:
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(msg, wParam, lParam);
}
