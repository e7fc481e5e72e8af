/*
 * Shows rows in a topmost popup window and blocks until one is chosen or the popup is dismissed.
 * Run sizes and creates the window, stores this object in it and loops; Proc finds the object
 * again and passes messages to Handle, which moves m_hot or calls End to stop the loop. The Menu
 * look shows all its rows, while DropDown shows m_shownRows of them starting at m_first. Hit tests
 * and drop-down painting both take their places from Rows, so they agree.
 */
#include "widgetkit/show/popup_list.h"

#include <algorithm>
#include <cctype>

#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/paint.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {

constexpr const char* kPopupClass = "TXPopupList";
constexpr int kDropDownRows = 8;
// The innermost popup running. Run keeps the previous one in m_outer and puts it back, so nested
// popups unwind in order.
TXPopupList* g_active = nullptr;

void EnsureClass(WNDPROC proc) {
  WNDCLASS wc;
  // The class is registered by the first popup and found by later ones.
  if (GetClassInfo(nullptr, kPopupClass, &wc)) return;
  wc = WNDCLASS{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

}  // namespace

TXPopupList::TXPopupList(Look look, std::vector<TXMenuItemLook> items) : m_look(look), m_items(std::move(items)) {}

TXPopupList::~TXPopupList() {
  // Run destroys its own window on its normal way out and clears m_hwnd, so this acts only on one
  // still standing.
  if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

TXPopupList* TXPopupList::Active() { return g_active; }

bool TXPopupList::Choosable(int row) const {
  return row >= 0 && row < static_cast<int>(m_items.size()) && !m_items[static_cast<size_t>(row)].separator &&
         m_items[static_cast<size_t>(row)].enabled;
}

std::vector<RECT> TXPopupList::Rows() const {
  std::vector<RECT> rows;
  HDC dc = GetDC(nullptr);
  {
    TXDialogFontScope font(dc);
    if (m_look == Look::Menu) {
      rows = TXClassicStyle::MenuItemRects(dc, RECT{0, 0, m_width, m_height}, m_items);
    } else {
      const int h = TXClassicStyle::RowHeight(dc);
      for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // Rows scrolled off the top get places above the window instead of being left out, so that
        // an index here is still an item index. With h = 16 and m_first = 3, row 2 starts at 1 -
        // 16 = -15.
        const int y = 1 + (i - m_first) * h;
        rows.push_back(RECT{1, y, m_width - 1, y + h});
      }
    }
  }
  ReleaseDC(nullptr, dc);
  return rows;
}

bool TXPopupList::GetRowRect(int row, RECT* rect) const {
  const std::vector<RECT> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  *rect = rows[static_cast<size_t>(row)];
  return true;
}

int TXPopupList::RowAt(POINT p) const {
  const std::vector<RECT> rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The captured mouse also reports points outside the window, where scrolled-off rows have
    // their places. Without this test such a point could hit a row nobody sees.
    if (m_look == Look::DropDown &&
        (static_cast<int>(i) < m_first || static_cast<int>(i) >= m_first + m_shownRows))
      continue;
    if (TXShownWindows::Inside(rows[i], p)) return static_cast<int>(i);
  }
  return -1;
}

void TXPopupList::SetHot(int row) {
  if (row == m_hot) return;
  m_hot = row;
  // Scrolls just far enough to show the row: with 8 rows shown from 0, lighting row 9 sets m_first
  // to 2, so rows 2 to 9 are visible.
  if (m_look == Look::DropDown && row >= 0) {
    if (row < m_first) m_first = row;
    if (row >= m_first + m_shownRows) m_first = row - m_shownRows + 1;
  }
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Looks for the next choosable row after `from`, wrapping round and trying `from` itself last.
// With 5 rows, from -1 stepping 1 starts at row 0, and from 0 stepping -1 starts at row 4. If no
// row can be chosen, the lit one stays.
void TXPopupList::Move(int from, int step) {
  const int n = static_cast<int>(m_items.size());
  for (int i = 1; i <= n; ++i) {
    const int row = ((from + step * i) % n + n) % n;
    if (Choosable(row)) {
      SetHot(row);
      return;
    }
  }
}

// Only sets the flag that Run's loop tests. The window stays until that loop returns, so a handler
// may still use m_hwnd after calling this.
void TXPopupList::End(int result) {
  m_result = result;
  m_done = true;
}

void TXPopupList::Paint(HDC dc) {
  TXDialogFontScope font(dc);
  const RECT all{0, 0, m_width, m_height};
  if (m_look == Look::Menu) {
    TXClassicStyle::PaintMenu(dc, all, m_items, m_hot);
    return;
  }
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &all, frame);
  DeleteObject(frame);
  const std::vector<RECT> rows = Rows();
  TXClassicStyle::Fill(dc, RECT{1, 1, m_width - 1, m_height - 1}, GetSysColor(COLOR_WINDOW));
  // The item count bounds the loop too, since an empty list still has m_shownRows at 1.
  for (int i = m_first; i < std::min<int>(m_first + m_shownRows, static_cast<int>(m_items.size())); ++i) {
    const RECT& r = rows[static_cast<size_t>(i)];
    const bool lit = i == m_hot;
    if (lit) TXClassicStyle::Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    RECT t = r;
    t.left += 3;
    TXClassicStyle::Text(dc, m_items[static_cast<size_t>(i)].text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                         true, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
  }
}

LRESULT TXPopupList::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TXPopupList*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // Messages sent during creation arrive before the object is stored, and those of destruction
  // after Run has cleared m_hwnd. Both get default handling and do not reach Handle.
  if (!self || self->m_hwnd != hwnd) return DefWindowProc(hwnd, msg, wParam, lParam);
  return self->Handle(msg, wParam, lParam);
}

LRESULT TXPopupList::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hwnd, [this](HDC dc) { Paint(dc); });
      return 0;
    case WM_MOUSEMOVE: {
      const int row = RowAt(TXShownWindows::PointOf(lParam));
      // Over a separator, a disabled entry or no row at all, the last lit row stays lit.
      if (row >= 0 && Choosable(row)) SetHot(row);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const POINT p = TXShownWindows::PointOf(lParam);
      // A press outside arrives here because of the capture, and dismisses. A press inside waits
      // for the button's release to choose.
      if (!TXShownWindows::Inside(RECT{0, 0, m_width, m_height}, p)) End(kDismissed);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const int row = RowAt(TXShownWindows::PointOf(lParam));
      // A release off the choosable rows is ignored, so letting go of the click that opened the
      // popup does not close it.
      if (Choosable(row)) End(row);
      return 0;
    }
    case WM_CANCELMODE:
    case WM_CLOSE:
      End(kDismissed);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (static_cast<int>(wParam)) {
        case VK_UP:
          // With nothing lit, Up starts from row 0 and so wraps to the last choosable row; Down
          // starts from -1 and reaches the first.
          Move(m_hot < 0 ? 0 : m_hot, -1);
          return 0;
        case VK_DOWN:
          Move(m_hot < 0 ? -1 : m_hot, 1);
          return 0;
        case VK_HOME:
          Move(-1, 1);
          return 0;
        case VK_END:
          Move(0, -1);
          return 0;
        case VK_RETURN:
        case VK_SPACE:
          if (Choosable(m_hot)) End(m_hot);
          return 0;
        case VK_ESCAPE:
          End(m_barNavigation ? kEscaped : kDismissed);
          return 0;
        case VK_MENU:
          End(kDismissed);  // Alt closes a menu as it opened it
          return 0;
        case VK_LEFT:
        case VK_RIGHT:
          if (m_barNavigation) End(static_cast<int>(wParam) == VK_LEFT ? kMovedLeft : kMovedRight);
          return 0;
        default:
          break;
      }
      return 0;
    case WM_CHAR: {
      const char typed = static_cast<char>(std::toupper(static_cast<int>(wParam & 0xFF)));
      // Enter, Escape and Space also come as characters, and were already dealt with as key
      // presses.
      if (typed <= ' ') return 0;
      const int n = static_cast<int>(m_items.size());
      if (m_look == Look::Menu) {
        for (int i = 0; i < n; ++i)
          if (Choosable(i) && TXMnemonicOf(m_items[static_cast<size_t>(i)].text) == typed) {
            End(i);
            return 0;
          }
        return 0;
      }
      // The search begins after the lit row, so repeating a letter steps through the rows that
      // start with it. With row 4 of 6 lit the order is 5, 0, 1, 2, 3, 4. The row is only lit, not
      // chosen.
      for (int k = 1; k <= n; ++k) {
        const int i = ((m_hot < 0 ? -1 : m_hot) + k) % n;
        const std::string& t = m_items[static_cast<size_t>(i)].text.str();
        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == typed) {
          SetHot(i);
          return 0;
        }
      }
      return 0;
    }
    default:
      return DefWindowProc(m_hwnd, msg, wParam, lParam);
  }
}

int TXPopupList::Run(HWND owner, POINT screenAt, int minWidth, int current) {
  EnsureClass(&TXPopupList::Proc);
  HDC dc = GetDC(nullptr);
  {
    TXDialogFontScope font(dc);
    if (m_look == Look::Menu) {
      const SIZE s = TXClassicStyle::MenuSize(dc, m_items);
      m_width = std::max<int>(s.cx, minWidth);
      m_height = s.cy;
    } else {
      // Between 1 and 8 rows, so an empty list still has a visible height. The 2 added to the
      // height below is the frame, one pixel at top and bottom.
      m_shownRows = std::max(1, std::min<int>(kDropDownRows, static_cast<int>(m_items.size())));
      m_width = std::max(minWidth, 40);
      m_height = m_shownRows * TXClassicStyle::RowHeight(dc) + 2;
    }
  }
  ReleaseDC(nullptr, dc);
  // On the screen: a popup that would run off the bottom opens upwards.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  POINT at = screenAt;
  if (at.x + m_width > sw) at.x = std::max(0, sw - m_width);
  // The popup is moved up until its bottom meets the screen's edge: with a screen height of 768
  // and a popup 200 high, y = 700 becomes 568.
  if (at.y + m_height > sh) at.y = std::max(0, sh - m_height);
  m_done = false;
  // The answer when the loop ends because the window was destroyed without a call to End.
  m_result = kDismissed;
  m_hot = -1;
  m_first = 0;
  m_hwnd = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, at.x, at.y, m_width, m_height,
                          owner && IsWindow(owner) ? owner : nullptr, nullptr, nullptr, nullptr);
  if (!m_hwnd) return kDismissed;
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Has to follow the setting of m_shownRows and m_first, because SetHot scrolls a drop-down to
  // the current row. A row that cannot be chosen leaves nothing lit.
  if (Choosable(current)) SetHot(current);
  m_outer = g_active;
  g_active = this;
  TXShownWindows::Shown(m_hwnd);
  ShowWindow(m_hwnd, SW_SHOW);
  // Read before SetFocus takes the focus away, so it can be given back at the end.
  HWND focusBefore = GetFocus();
  SetFocus(m_hwnd);
  SetCapture(m_hwnd);
  InvalidateRect(m_hwnd, nullptr, FALSE);
  TXShownWindows::RunLoop([this] { return m_done || !IsWindow(m_hwnd); });
  // Another window may have taken the capture meanwhile, and it must not lose it here.
  if (GetCapture() == m_hwnd) ReleaseCapture();
  g_active = m_outer;
  HWND gone = m_hwnd;
  // Cleared before DestroyWindow so that Proc no longer routes the window's last messages to this
  // object.
  m_hwnd = nullptr;
  if (IsWindow(gone)) DestroyWindow(gone);
  // The window that had the focus may have been destroyed while the popup ran.
  if (focusBefore && IsWindow(focusBefore)) SetFocus(focusBefore);
  return m_result;
}
