#pragma once
// Popup menus: items with command ids, separators, checks and disabled
// items; Track asks the user agent (kind PopupMenu, template id the menu's
// id) and answers the chosen command id, 0 when the menu was dismissed. Only
// an enabled item's id can be chosen.

#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXPopupMenu {
 public:
  static constexpr UINT kChecked = 0x8;
  static constexpr UINT kDisabled = 0x2;
  explicit TXPopupMenu(int menuId = 0) : m_menuId(menuId) {}

  void AppendItem(UINT commandId, const TXString& text, UINT flags = 0);
  void AppendSeparator();
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // The command id of an item, 0 for a separator or a bad index.
  UINT GetItemId(int index) const;
  // An item's text and flags; empty and 0 for a separator or a bad index.
  TXString GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].text : TXString();
  }
  UINT GetItemFlags(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].flags : 0;
  }
  bool IsChecked(UINT commandId) const;

  int Track(HWND owner, POINT at);

 private:
  struct Item {
    UINT id = 0;
    TXString text;
    UINT flags = 0;
    bool separator = false;
  };
  int m_menuId;
  std::vector<Item> m_items;
};
