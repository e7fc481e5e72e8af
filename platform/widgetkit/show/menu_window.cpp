/*
 * Shows popup menus through TXPopupList, drives a menu bar, and turns shortcut texts into
 * accelerators. Menu items become looks one for one, so the row a popup answers is the item's
 * index in the menu and gives its command id. OnPress and OnKey decide when a title opens; Open
 * then blocks while its popup runs and sends the chosen command. m_hot and m_open hold what Paint
 * shows, so each change to them is followed by an InvalidateRect of the bar.
 */
#include "widgetkit/show/menu_window.h"

#include <cctype>

#include "widgetkit/show/popup_list.h"
#include "win32/gdi/paint.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

std::vector<TXMenuItemLook> LooksOf(const TXPopupMenu& menu) {
  std::vector<TXMenuItemLook> items;
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    const UINT flags = menu.GetItemFlags(i);
    // Only an item with neither id nor text is a separator. It still gets a look of its own, since
    // skipping it would shift the later rows away from their items.
    const bool separator = menu.GetItemId(i) == 0 && menu.GetItemText(i).IsEmpty();
    items.push_back(TXMenuItemLook{separator, menu.GetItemText(i), (flags & TXPopupMenu::kChecked) != 0,
                                   !separator && !(flags & TXPopupMenu::kDisabled)});
  }
  return items;
}

// "Ctrl+Shift+F5" -> modifiers and the virtual key; false when unknown.
bool ParseShortcut(const std::string& text, ACCEL* out) {
  // Built in a local and copied out only at the end, so *out is unchanged when the text is not
  // understood. For "Ctrl+Shift+F5" the loop strips "Ctrl" and "Shift" into fVirt and leaves "F5",
  // which gives VK_F1 + 4.
  ACCEL a{};
  a.fVirt = FVIRTKEY;
  std::string rest = text;
  for (;;) {
    const size_t plus = rest.find('+');
    // A plus at the very end is not a separator: it stays in rest as the key's text.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "Ctrl")
      a.fVirt |= FCONTROL;
    else if (mod == "Shift")
      a.fVirt |= FSHIFT;
    else if (mod == "Alt")
      a.fVirt |= FALT;
    else
      return false;
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    // The virtual keys of letters and digits equal their upper-case ASCII codes, so "s" and "S"
    // give the same key. A lone "F" is also taken here, as a letter.
    a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
  } else if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    const int n = std::atoi(rest.c_str() + 1);
    if (n < 1 || n > 24) return false;
    a.key = static_cast<WORD>(VK_F1 + n - 1);
  } else if (rest == "Del" || rest == "Delete") {
    a.key = VK_DELETE;
  } else if (rest == "Ins" || rest == "Insert") {
    a.key = VK_INSERT;
  } else if (rest == "Esc") {
    a.key = VK_ESCAPE;
  } else if (rest == "Enter") {
    a.key = VK_RETURN;
  } else if (rest == "Backspace") {
    a.key = VK_BACK;
  } else {
    return false;
  }
  *out = a;
  return true;
}

}  // namespace

UINT TXTrackMenu(const TXPopupMenu& menu, HWND owner, POINT screenAt) {
  TXPopupList list(TXPopupList::Look::Menu, LooksOf(menu));
  const int row = list.Run(owner, screenAt);
  return row >= 0 ? menu.GetItemId(row) : 0;
}

std::vector<ACCEL> TXMenuAccelerators(const TXPopupMenu& menu) {
  std::vector<ACCEL> out;
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    const TXString text = menu.GetItemText(i);
    const int tab = text.Find('\t');
    ACCEL a{};
    // For "&Save\tCtrl+S" the tab is at 5 and "Ctrl+S" is parsed. Items without a tab or with an
    // unknown shortcut add no accelerator.
    if (tab < 0 || !ParseShortcut(text.Mid(tab + 1).str(), &a)) continue;
    // ACCEL carries a 16-bit command, so ids have to fit in a WORD.
    a.cmd = static_cast<WORD>(menu.GetItemId(i));
    out.push_back(a);
  }
  return out;
}

TXMenuBar::TXMenuBar(HWND window, const RECT& place) : m_window(window), m_place(place) {}

void TXMenuBar::AddMenu(const TXString& title, const TXPopupMenu* menu) { m_menus.emplace_back(title, menu); }

std::vector<TXString> TXMenuBar::Titles() const {
  std::vector<TXString> titles;
  for (const auto& m : m_menus) titles.push_back(m.first);
  return titles;
}

void TXMenuBar::Paint(HDC dc) {
  // GetTitleRect measures in this same font; a different one here would move the drawn titles away
  // from the places that clicks are tested against.
  TXDialogFontScope font(dc);
  TXClassicStyle::PaintMenuBar(dc, m_place, Titles(), m_hot, m_open);
}

bool TXMenuBar::GetTitleRect(int index, RECT* rect) const {
  HDC dc = GetDC(nullptr);
  // Measured anew on each call, so changes of place or titles need no cache to be kept in step.
  // The inner block makes the font scope end before its DC is released.
  std::vector<RECT> rects;
  {
    TXDialogFontScope font(dc);
    // Painting into the screen surface measures the titles and draws nothing.
    TXClassicStyle::PaintMenuBar(dc, m_place, Titles(), -1, false, &rects);
  }
  ReleaseDC(nullptr, dc);
  if (index < 0 || index >= static_cast<int>(rects.size())) return false;
  *rect = rects[static_cast<size_t>(index)];
  return true;
}

void TXMenuBar::Open(int index, bool keyboard) {
  const int n = static_cast<int>(m_menus.size());
  // Each round shows one popup. Left or Right picks the next index and goes round again, and any
  // other result returns from inside the loop.
  while (index >= 0 && index < n) {
    m_hot = index;
    m_open = true;
    InvalidateRect(m_window, &m_place, FALSE);
    RECT title{};
    if (!GetTitleRect(index, &title)) break;
    POINT at{title.left, title.bottom};
    ClientToScreen(m_window, &at);
    const TXPopupMenu& menu = *m_menus[static_cast<size_t>(index)].second;
    std::vector<TXMenuItemLook> looks = LooksOf(menu);
    // The callback can only take entries away: one disabled by the menu's own flags is not asked
    // about and stays disabled.
    for (size_t i = 0; m_enabled && i < looks.size(); ++i)
      if (looks[i].enabled && !m_enabled(menu.GetItemId(static_cast<int>(i)))) looks[i].enabled = false;
    // From the keyboard the first entry that can be chosen is lit, so that
    // Enter chooses it at once.
    int first = -1;
    for (size_t i = 0; keyboard && first < 0 && i < looks.size(); ++i)
      if (looks[i].enabled) first = static_cast<int>(i);
    TXPopupList list(TXPopupList::Look::Menu, std::move(looks));
    list.SetBarNavigation(true);
    const int row = list.Run(m_window, at, 0, first);
    if (row == TXPopupList::kMovedLeft || row == TXPopupList::kMovedRight) {
      // Wraps at both ends: with 3 titles, Left from 0 gives (-1 + 3) % 3 = 2 and Right from 2
      // gives 0.
      index = ((index + (row == TXPopupList::kMovedLeft ? -1 : 1)) % n + n) % n;
      // From here on the keyboard is in use, so the next popup lights its first entry even if a
      // click opened the bar.
      keyboard = true;
      continue;
    }
    // Escape goes back to the lit title; a choice or a dismissal leaves the bar.
    m_open = false;
    m_hot = row == TXPopupList::kEscaped ? index : -1;
    InvalidateRect(m_window, &m_place, FALSE);
    // Sent last, when the bar is already closed and unlit, because the handler runs inside this
    // call and may open windows of its own.
    if (row >= 0 && menu.GetItemId(row) != 0) SendMessage(m_window, WM_COMMAND, menu.GetItemId(row), 0);
    return;
  }
  // Reached when the index is no title or its place could not be found.
  Leave();
}

void TXMenuBar::Leave() {
  if (m_hot < 0 && !m_open) return;
  m_hot = -1;
  m_open = false;
  InvalidateRect(m_window, &m_place, FALSE);
}

bool TXMenuBar::OnPress(POINT client) {
  for (int i = 0; i < static_cast<int>(m_menus.size()); ++i) {
    RECT r{};
    if (GetTitleRect(i, &r) && client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) {
      Open(i, false);
      return true;
    }
  }
  return false;
}

int TXMenuBar::TitleOf(int key) const {
  // When two titles share a mnemonic, the earlier one wins.
  for (size_t i = 0; i < m_menus.size(); ++i)
    if (TXMnemonicOf(m_menus[i].first) == static_cast<char>(key)) return static_cast<int>(i);
  return -1;
}

bool TXMenuBar::OnKey(int key, bool alt) {
  const int n = static_cast<int>(m_menus.size());
  if (n == 0) return false;
  // The Alt key itself is let through to the code below, which lights or leaves the bar. Alt with
  // a letter no title has is refused, so the window can use it.
  if (alt && key != VK_MENU) {
    const int title = TitleOf(key);
    if (title < 0) return false;
    Open(title, true);
    return true;
  }
  if (m_hot < 0) {
    if (key != VK_MENU && key != VK_F1 + 9) return false;  // Alt or F10
    // Only lights the title; its popup waits for Down, Enter or a letter.
    m_hot = 0;
    InvalidateRect(m_window, &m_place, FALSE);
    return true;
  }
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      m_hot = ((m_hot + (key == VK_LEFT ? -1 : 1)) % n + n) % n;
      InvalidateRect(m_window, &m_place, FALSE);
      return true;
    case VK_DOWN:
    case VK_RETURN:
      Open(m_hot, true);
      return true;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F1 + 9:
      Leave();
      return true;
    default:
      // A title's letter opens it while the bar is lit; other keys are the
      // bar's too.
      if (const int title = TitleOf(key); title >= 0) Open(title, true);
      return true;
  }
}
