#include "widgetkit/tab_window.h"

#include <algorithm>

#include "win32/window.h"

namespace {

void RegisterTabClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, TXTabWindow::kClassName, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = TXTabWindow::kClassName;
  (void)RegisterClass(&wc);
}

}  // namespace

TXTabWindow::~TXTabWindow() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

bool TXTabWindow::Create(HWND parent, DWORD style, UINT id) {
  if (m_hWnd) return false;
  RegisterTabClass();
  m_hWnd = CreateWindowEx(0, kClassName, "", style, 0, 0, 0, kHeight, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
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
  if (m_nCurrent >= index) ++m_nCurrent;
  return index;
}

bool TXTabWindow::DeleteItem(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  if (m_nCurrent == index)
    m_nCurrent = -1;
  else if (m_nCurrent > index)
    --m_nCurrent;
  return true;
}

void TXTabWindow::DeleteAllItems() {
  m_items.clear();
  m_nCurrent = -1;
}

bool TXTabWindow::SetItemText(int index, const TXString& text) {
  if (!Valid(index)) return false;
  m_items[index].text = text;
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
  m_nCurrent = Valid(index) ? index : -1;
  if (m_nCurrent >= 0) m_items[m_nCurrent].selected = true;
  return previous;
}

bool TXTabWindow::IsSelected(int index) const { return Valid(index) && m_items[index].selected; }

void TXTabWindow::SetSelected(int index, bool selected) {
  if (Valid(index) && index != m_nCurrent) m_items[index].selected = selected;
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
  if (!IsSelected(index)) (void)SetCurSel(index);
  m_nCurrent = index;
  Notify(kRightClick);
}

void TXTabWindow::DragTab(int from, int to) {
  to = std::clamp(to, 0, GetItemCount());
  if (!Valid(from) || to == from || to == from + 1) return;
  Item moved = m_items[from];
  m_items.erase(m_items.begin() + from);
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
