/*
 * Builds a bar from a registered button list and runs its layout, clicks and tool tips.
 * GetItemRect is the single source of geometry: hit tests, painting, child windows and the bar's
 * length all follow from it. An item with a maker also has a child window, created in AddItem or,
 * if the bar has no window yet, at WM_CREATE. Tips go from RelayToolTipEvent through a delay timer
 * to ShowTipAtCursor, after which a second timer watches for the cursor leaving. Clicks pair a
 * press with a release on the same item and end as WM_COMMAND to the parent.
 */
#include "widgetkit/frame/tool_bar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "fndkit/first.h"
#include "mfc/frame_wnd.h"
#include "widgetkit/command_table.h"
#include "widgetkit/frame/combo_box.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/gdi.h"
#include "win32/system.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/timer.h"

IMPLEMENT_DYNAMIC(TXToolBar, CControlBar)

namespace {

struct Resources {
  // Guards byId; each access below holds it.
  std::mutex mu;
  std::map<UINT, std::vector<TXBarButton>> byId;
};
Resources& R() {
  // Never deleted, so the registry stays usable while other static objects are being destroyed.
  static auto* r = new Resources();
  return *r;
}

constexpr const char* kTipClass = "TXBarTipWnd";

// A tip is its text on the info colours inside a thin frame.
LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  TXShownWindows::Paint(hwnd, [hwnd](HDC dc) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    TXClassicStyle::Fill(dc, r, GetSysColor(COLOR_INFOBK));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
    FrameRect(dc, &r, frame);
    // FrameRect does not take the brush over, so each paint frees the one it made.
    DeleteObject(frame);
    char text[256] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    TXDialogFontScope font(dc);
    RECT t{r.left + 3, r.top, r.right - 2, r.bottom};
    TXClassicStyle::Text(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true,
                         GetSysColor(COLOR_INFOTEXT));
  });
  return 0;
}

void RegisterTipClass() {
  WNDCLASS wc;
  // The class is registered on the first tip; later calls find it and stop here.
  if (GetClassInfo(nullptr, kTipClass, &wc)) return;
  wc.lpfnWndProc = TipProc;
  wc.lpszClassName = kTipClass;
  RegisterClass(&wc);
}

}  // namespace

void TXBarResources::Register(UINT resourceId, std::vector<TXBarButton> buttons) {
  std::lock_guard lk(R().mu);
  // A second registration replaces the list for later loads; bars already loaded keep the items
  // they built.
  R().byId[resourceId] = std::move(buttons);
}

bool TXBarResources::Find(UINT resourceId, std::vector<TXBarButton>* out) {
  std::lock_guard lk(R().mu);
  auto it = R().byId.find(resourceId);
  if (it == R().byId.end()) return false;
  // The list is copied under the lock, so the caller's copy is unaffected by later changes. A null
  // out just asks whether the id exists.
  if (out) *out = it->second;
  return true;
}

void TXBarResources::ResetForTests() {
  std::lock_guard lk(R().mu);
  R().byId.clear();
}

TXToolBar::TXToolBar() = default;

TXToolBar::~TXToolBar() {
  // Done while m_hWnd is still set, as HideTip needs it to stop the watch timer. The WM_DESTROY
  // that follows calls HideTip again, which then finds no tip.
  HideTip();
  if (m_hWnd) DestroyWindow();
}

BOOL TXToolBar::CreateBar(CWnd* frame, DWORD style, UINT id) {
  if (!frame || m_hWnd) return FALSE;
  SetBarStyle(style & CBRS_ALL);
  // Only the upper 16 bits go to the window as its style; the lower ones are the bar's own flags.
  // WS_CHILD is added whatever the caller passed.
  const DWORD windowStyle = (style & 0xFFFF0000u) | WS_CHILD;
  if (!CreateEx(0, nullptr, "", windowStyle, RECT{0, 0, 2 * kBorder, kButtonHeight + 2 * kBorder}, frame, id))
    return FALSE;
  return TRUE;
}

BOOL TXToolBar::LoadButtons(UINT resourceId) {
  std::vector<TXBarButton> buttons;
  // An unknown resource returns before anything is touched, so the bar keeps its present items.
  if (!TXBarResources::Find(resourceId, &buttons)) return FALSE;
  for (Item& item : m_items)
    if (item.window && item.window->m_hWnd) item.window->DestroyWindow();
  // Clearing the items deletes their makers, so the windows those made are destroyed first.
  m_items.clear();
  m_nResource = resourceId;
  // An item whose maker cannot be created is skipped and the load still succeeds; the items after
  // it then have lower indexes than in the resource.
  for (const TXBarButton& b : buttons) (void)AddItem(b.id, b.maker);
  return TRUE;
}

BOOL TXToolBar::AddItem(UINT id, const TXString& maker) {
  Item item;
  item.id = id;
  item.maker = maker;
  if (!maker.IsEmpty()) {
    const TXRuntimeClass* rc = TXRuntimeClass::FromName(maker.str());
    TXFirst* made = rc ? rc->CreateObject() : nullptr;
    // The cast gives null both for an unknown class and for an object of another type; deleting a
    // null pointer below does nothing.
    auto* m = dynamic_cast<TXComboBoxMaker*>(made);
    if (!m) {
      delete made;
      return FALSE;  // a resource naming no maker: the item is left out
    }
    // From here the item owns the maker.
    item.made.reset(m);
  }
  m_items.push_back(std::move(item));
  if (m_items.back().made && m_hWnd) {
    RECT r{};
    // Asked for after push_back, because GetItemRect reads the widths from m_items.
    GetItemRect(GetItemCount() - 1, &r);
    m_items.back().window = m_items.back().made->Create(this, r, id);
  }
  LayoutItemWindows();
  return TRUE;
}

UINT TXToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].id : 0;
}

BOOL TXToolBar::GetItemRect(int index, RECT* rect) const {
  if (!rect || index < 0 || index >= GetItemCount()) return FALSE;
  // Places are added up from the left on each call, nothing is cached. Two buttons, a separator
  // and a maker of width 10 start at 2, 25, 48 and 56, and the last ends at 56 + 10 * 8 = 136.
  int x = kBorder;
  // Needs no end condition: the check above guarantees that i reaches index.
  for (int i = 0;; ++i) {
    const Item& item = m_items[static_cast<size_t>(i)];
    int width = item.id == kTXBarSeparator ? kSeparatorWidth : kButtonWidth;
    if (item.made) width = item.made->GetWidth() * kWidthUnit;
    if (i == index) {
      *rect = RECT{x, kBorder, x + width, kBorder + kButtonHeight};
      return TRUE;
    }
    x += width;
  }
}

CWnd* TXToolBar::GetItemWindow(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].window : nullptr;
}

TXComboBoxMaker* TXToolBar::GetItemMaker(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].made.get() : nullptr;
}

void TXToolBar::LayoutItemWindows() {
  for (int i = 0; i < GetItemCount(); ++i) {
    CWnd* w = m_items[static_cast<size_t>(i)].window;
    RECT r{};
    if (!w || !w->m_hWnd || !GetItemRect(i, &r)) continue;
    RECT now{};
    ::GetWindowRect(w->m_hWnd, &now);
    // Keep a combo box's drop-down height; move it into its item's place.
    ::SetWindowPos(w->m_hWnd, nullptr, r.left, r.top, r.right - r.left, now.bottom - now.top, SWP_NOZORDER);
  }
}

SIZE TXToolBar::CalcFixedLayout(BOOL, BOOL horz) {
  int length = 2 * kBorder;
  RECT r{};
  // Two buttons end at 48, which gives a length of 50 and a thickness of 26. An empty bar is just
  // its two borders, 4 long.
  if (GetItemCount() > 0 && GetItemRect(GetItemCount() - 1, &r)) length = r.right + kBorder;
  const int thickness = kButtonHeight + 2 * kBorder;
  return horz ? SIZE{length, thickness} : SIZE{thickness, length};
}

INT_PTR TXToolBar::OnToolHitTest(POINT point, TXToolInfo* info) {
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT r{};
    const UINT id = GetItemID(i);
    if (id == kTXBarSeparator || !GetItemRect(i, &r)) continue;
    // Right and bottom edges are outside, so x = 25 belongs to the second button and not also to
    // the first.
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
    if (info) {
      info->hwnd = m_items[static_cast<size_t>(i)].window ? m_items[static_cast<size_t>(i)].window->m_hWnd : m_hWnd;
      info->uId = id;
      info->rect = r;
      info->text = TXCommandTable::GetText(id, 1);
    }
    return static_cast<INT_PTR>(id);
  }
  return -1;
}

void TXToolBar::RelayToolTipEvent(const MSG& msg) {
  if (!(m_dwStyle & CBRS_TOOLTIPS) || msg.message != WM_MOUSEMOVE || !m_hWnd) return;
  POINT at;
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  TXToolInfo info;
  const INT_PTR tool = OnToolHitTest(at, &info);
  if (tool == -1) {
    // Off every tool, the pending tip is cancelled as well as a shown one.
    m_nLastTool = -1;
    ::KillTimer(m_hWnd, kTXToolTipTimer);
    HideTip();
    return;
  }
  if (tool != m_nLastTool || !m_hTip) {
    m_nLastTool = tool;
    // Setting a timer that is already running restarts it, so while no tip shows each move begins
    // the delay again and the tip waits for the cursor to rest.
    if (!m_hTip) ::SetTimer(m_hWnd, kTXToolTipTimer, kTipDelayMs, nullptr);
  }
}

BOOL TXToolBar::PreTranslateMessage(MSG* msg) {
  if (msg) RelayToolTipEvent(*msg);
  return FALSE;
}

void TXToolBar::HideTip() {
  if (m_hTip && m_hWnd) ::KillTimer(m_hWnd, kTXToolTipWatchTimer);
  // The tip is owned by the bar's window and may already have gone with it, hence the IsWindow
  // test.
  if (m_hTip && ::IsWindow(m_hTip)) ::DestroyWindow(m_hTip);
  m_hTip = nullptr;
}

void TXToolBar::ShowTipAtCursor(const TXToolInfo& info) {
  // The flag lets an override of OnToolHitTest show a tip that has no text yet.
  if (info.text.IsEmpty() && !(info.uFlags & TTF_IDISHWND)) return;  // nothing to tell
  RegisterTipClass();
  POINT at;
  ::GetCursorPos(&at);
  // An estimate of 6 pixels a character plus 6: four characters give 30, an empty text the minimum
  // of 8.
  const int width = std::max(8, info.text.GetLength() * 6 + 6);
  // Below the cursor, where the system puts its tips.
  m_hTip = CreateWindowEx(0, kTipClass, info.text.c_str(), WS_POPUP, at.x, at.y + 20, width, 18, m_hWnd, nullptr,
                          nullptr, nullptr);
  if (!m_hTip) return;
  ::ShowWindow(m_hTip, SW_SHOWNA);
  // The bar hears no moves once the cursor is off it.
  ::SetTimer(m_hWnd, kTXToolTipWatchTimer, kTipWatchMs, nullptr);
  // The record lives on this stack frame, so it has to be sent, not posted. It comes back through
  // WindowProc to OnToolTipShow.
  NMHDR header{m_hTip, info.uId, TTN_SHOW};
  ::SendMessage(m_hWnd, WM_NOTIFY, info.uId, reinterpret_cast<LPARAM>(&header));
}

void TXToolBar::OnTimer(UINT_PTR id) {
  if (id == kTXToolTipWatchTimer) {
    POINT cursor;
    RECT bar{};
    ::GetCursorPos(&cursor);
    ::GetWindowRect(m_hWnd, &bar);
    // Both the cursor and the bar's rectangle are in screen coordinates here.
    if (cursor.x < bar.left || cursor.x >= bar.right || cursor.y < bar.top || cursor.y >= bar.bottom) {
      m_nLastTool = -1;
      HideTip();
    }
    return;
  }
  // The delay timer would keep firing, so it is stopped at its first tick.
  if (id != kTXToolTipTimer) return;
  ::KillTimer(m_hWnd, kTXToolTipTimer);
  POINT at;
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hWnd, &at);
  TXToolInfo info;
  // The cursor may have left the tool during the delay, so it is tested again; a tip already
  // showing is not doubled.
  if (OnToolHitTest(at, &info) == -1 || m_hTip) return;
  ShowTipAtCursor(info);
}

// Unlike OnToolHitTest this gives an index, not a command id, and finds separators too; the
// button-down handler filters them out.
int TXToolBar::ItemAt(POINT point) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT r{};
    if (GetItemRect(i, &r) && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return i;
  }
  return -1;
}

void TXToolBar::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  TXDialogFontScope font(dc);
  // Buttons without pictures show the first letters of their tool tip.
  std::vector<TXToolButtonLook> looks;
  for (int i = 0; i < GetItemCount(); ++i) {
    const Item& item = m_items[static_cast<size_t>(i)];
    TXToolButtonLook look;
    RECT r{};
    GetItemRect(i, &r);
    look.width = r.right - r.left;
    look.separator = item.id == kTXBarSeparator;
    look.pressed = i == m_nPressed;
    // Separators and control items get no caption; the second loop draws the control items.
    if (!look.separator && !item.made) look.caption = TXCommandTable::GetText(item.id, 1).Left(2);
    looks.push_back(look);
  }
  TXClassicStyle::PaintToolBar(dc, client, looks);
  // A control item is drawn as the combo box it holds: its text and drop button.
  for (int i = 0; i < GetItemCount(); ++i) {
    const Item& item = m_items[static_cast<size_t>(i)];
    RECT r{};
    if (!item.made || !GetItemRect(i, &r)) continue;
    TXControl combo(static_cast<int>(item.id), TXControlKind::Combo);
    if (item.window && item.window->m_hWnd) {
      char text[256] = {};
      ::GetWindowText(item.window->m_hWnd, text, sizeof text);
      combo.SetText(text);
    }
    TXClassicStyle::PaintControl(dc, combo, r, TXControlLook{});
  }
}

LRESULT TXToolBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hWnd, [this](HDC dc) { Paint(dc); });
      return 0;
    case WM_COMMAND:
      // A control of the bar (a combo box) sends its command on to the frame.
      if (lParam) return ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, wParam & 0xFFFF, 0);
      break;
    case WM_LBUTTONDOWN: {
      const int i = ItemAt(TXShownWindows::PointOf(lParam));
      // Only plain buttons can be pressed; a press on a gap, separator or control item ends here.
      if (i < 0 || GetItemID(i) == kTXBarSeparator || m_items[static_cast<size_t>(i)].made) return 0;
      // The capture taken next brings the release here even when it happens outside the bar.
      m_nPressed = i;
      ::SetCapture(m_hWnd);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = m_nPressed;
      // Cleared before the command goes out, so a handler that looks at the bar finds no button
      // held.
      m_nPressed = -1;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      // The press began elsewhere, so there is no click to finish.
      if (pressed < 0) return 0;
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      // Sliding off before letting go cancels the click: pressed on item 0 and released over item
      // 1, nothing is sent.
      if (ItemAt(TXShownWindows::PointOf(lParam)) == pressed)
        ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, GetItemID(pressed), 0);
      return 0;
    }
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == TTN_SHOW) OnToolTipShow(*header);
      return 0;
    }
    case WM_SIZE: {
      LRESULT r = CControlBar::WindowProc(msg, wParam, lParam);
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return r;
    }
    case WM_CREATE: {
      LRESULT r = CControlBar::WindowProc(msg, wParam, lParam);
      // The base refused the window, so no children are made in it.
      if (r == -1) return r;
      // Items added before the window existed get their windows now.
      for (int i = 0; i < GetItemCount(); ++i) {
        Item& item = m_items[static_cast<size_t>(i)];
        RECT rect{};
        // The test for an existing window keeps an item from getting a second one.
        if (item.made && !item.window && GetItemRect(i, &rect)) item.window = item.made->Create(this, rect, item.id);
      }
      return r;
    }
    case WM_DESTROY:
      // The window handle is still valid here, so the watch timer can be stopped.
      HideTip();
      for (Item& item : m_items) item.window = nullptr;  // the children go with the bar
      // The makers are deleted with the items. A bar created again starts empty and needs
      // LoadButtons or AddItem.
      m_items.clear();
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(msg, wParam, lParam);
}
