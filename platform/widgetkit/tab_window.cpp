/*
 * Keeps a strip of tabs with one current index and a selection flag per tab, and turns mouse
 * messages into changes of that state. Proc finds the object through the window's user data, and
 * Handle asks the installed look which tab was hit, then calls the same action methods a program
 * can call itself. Actions update the state first and notify the target afterwards, so the target
 * reads the new state. The item list works without a window.
 */
#include "widgetkit/tab_window.h"

#include <algorithm>

#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

// One look serves all tab windows of the process.
TXTabWindow::Look g_look;

}  // namespace

void TXTabWindow::SetLook(Look look) { g_look = look; }

LRESULT TXTabWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The user data is 0 while CreateWindowEx is still running and again once the destructor has
  // cleared it; messages then take the default handling.
  auto* tabs = reinterpret_cast<TXTabWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  return tabs ? tabs->Handle(msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT TXTabWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The 16-bit casts keep negative coordinates negative, as 0xFFFF becomes -1.
  const POINT at{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
  // Without a look the answer is -1, which the actions below ignore as an invalid index.
  auto hit = [&] { return g_look.hit ? g_look.hit(m_hWnd, *this, at) : -1; };
  switch (msg) {
    case WM_PAINT:
      // Leaving the switch hands WM_PAINT to DefWindowProc, which validates the area; otherwise
      // the message would keep coming.
      if (!g_look.paint) break;
      g_look.paint(m_hWnd, *this);
      return 0;
    case WM_LBUTTONDOWN:
      ClickTab(hit(), (wParam & MK_CONTROL) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      DoubleClickTab(hit());
      return 0;
    case WM_RBUTTONDOWN:
      RightClickTab(hit());
      return 0;
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT track;
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = m_hWnd;
      (void)TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE:
      Notify(kMouseLeave);
      return 0;
    default:
      break;
  }
  return DefWindowProc(m_hWnd, msg, wParam, lParam);
}

void TXTabWindow::Changed() {
  // This only marks the window; painting follows when WM_PAINT is handled.
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

namespace {

void RegisterTabClass(WNDPROC proc) {
  WNDCLASS wc;
  // The class is registered once and reused by later tab windows.
  if (GetClassInfo(nullptr, TXTabWindow::kClassName, &wc)) return;
  wc = WNDCLASS{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = TXTabWindow::kClassName;
  (void)RegisterClass(&wc);
}

}  // namespace

TXTabWindow::~TXTabWindow() {
  // The window may already be gone, for instance destroyed with its parent. Clearing the user data
  // first keeps messages sent during DestroyWindow from reaching an object that is being
  // destroyed.
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
}

bool TXTabWindow::Create(HWND parent, DWORD style, UINT id) {
  if (m_hWnd) return false;
  RegisterTabClass(&TXTabWindow::Proc);
  // Created with no width and the fixed strip height; whoever lays out the parent has to size it.
  m_hWnd = CreateWindowEx(0, kClassName, "", style, 0, 0, 0, kHeight, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  if (m_hWnd) SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_nId = id;
  m_dwStyle = style;
  m_bShown = (style & WS_VISIBLE) != 0;
  return m_hWnd != nullptr;
}

void TXTabWindow::Show(bool show) {
  m_bShown = show;
  if (m_hWnd) ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

int TXTabWindow::InsertItem(int index, const TXString& text) {
  index = std::clamp(index, 0, GetItemCount());
  Item item;
  item.text = text;
  m_items.insert(m_items.begin() + index, item);
  // The current tab keeps its identity: with tab 1 current, inserting at 1 makes it tab 2. With
  // none current, -1 stays below any clamped index.
  if (m_nCurrent >= index) ++m_nCurrent;
  Changed();
  return index;
}

bool TXTabWindow::DeleteItem(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  // Deleting the current tab leaves none current; no neighbour takes its place.
  if (m_nCurrent == index)
    m_nCurrent = -1;
  else if (m_nCurrent > index)
    --m_nCurrent;
  Changed();
  return true;
}

void TXTabWindow::DeleteAllItems() {
  m_items.clear();
  m_nCurrent = -1;
  Changed();
}

bool TXTabWindow::SetItemText(int index, const TXString& text) {
  if (!Valid(index)) return false;
  m_items[index].text = text;
  Changed();
  return true;
}

TXString TXTabWindow::GetItemText(int index) const { return Valid(index) ? m_items[index].text : TXString(); }

bool TXTabWindow::SetItemData(int index, int32_t data) {
  if (!Valid(index)) return false;
  m_items[index].data = data;
  return true;
}

int32_t TXTabWindow::GetItemData(int index) const { return Valid(index) ? m_items[index].data : 0; }

bool TXTabWindow::SetItemImage(int index, int image) {
  if (!Valid(index)) return false;
  m_items[index].image = image;
  return true;
}

int TXTabWindow::GetItemImage(int index) const { return Valid(index) ? m_items[index].image : -1; }

int TXTabWindow::SetCurSel(int index) {
  const int previous = m_nCurrent;
  for (Item& item : m_items) item.selected = false;
  // An invalid index clears both the selection and the current tab.
  m_nCurrent = Valid(index) ? index : -1;
  if (m_nCurrent >= 0) m_items[m_nCurrent].selected = true;
  Changed();
  return previous;
}

bool TXTabWindow::IsSelected(int index) const { return Valid(index) && m_items[index].selected; }

void TXTabWindow::SetSelected(int index, bool selected) {
  // The current tab is skipped, so a Ctrl click cannot deselect it.
  if (Valid(index) && index != m_nCurrent) m_items[index].selected = selected;
  Changed();
}

std::vector<int> TXTabWindow::GetSelectedItems() const {
  std::vector<int> out;
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[i].selected) out.push_back(i);
  return out;
}

void TXTabWindow::Notify(int code) {
  if (m_pTarget) (void)m_pTarget->OnNotify(m_nId, code);
}

void TXTabWindow::ClickTab(int index, bool ctrl) {
  if (!Valid(index)) return;
  if (ctrl) {
    // A Ctrl click changes the selection only and sends no notification.
    SetSelected(index, !IsSelected(index));
    return;
  }
  (void)SetCurSel(index);
  Notify(kSelChange);
}

void TXTabWindow::DoubleClickTab(int index) {
  if (!Valid(index)) return;
  Notify(kDoubleClick);
}

void TXTabWindow::RightClickTab(int index) {
  if (!Valid(index)) return;
  // A right click inside a multiple selection keeps that selection and just moves the current
  // index.
  if (!IsSelected(index)) (void)SetCurSel(index);
  m_nCurrent = index;
  Notify(kRightClick);
}

void TXTabWindow::DragTab(int from, int to) {
  to = std::clamp(to, 0, GetItemCount());
  // Dropping a tab before itself or before its right neighbour changes nothing, so no notification
  // goes out.
  if (!Valid(from) || to == from || to == from + 1) return;
  Item moved = m_items[from];
  m_items.erase(m_items.begin() + from);
  // Erasing shifted later positions down by one. Dragging A from 0 to 3 in A B C D leaves B C D,
  // inserts at 2 and gives B C A D; if C was current, its index goes from 2 to 1.
  if (to > from) --to;
  m_items.insert(m_items.begin() + to, moved);
  // The current tab moves with the dragged one or makes room for it.
  if (m_nCurrent == from)
    m_nCurrent = to;
  else if (m_nCurrent > from && m_nCurrent <= to)
    --m_nCurrent;
  else if (m_nCurrent < from && m_nCurrent >= to)
    ++m_nCurrent;
  Notify(kReordered);
}
