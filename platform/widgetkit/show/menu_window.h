#pragma once
// Menus shown: a popup menu at a screen point, and a menu bar's titles with
// their popups and keyboard navigation.
//
//   UINT id = TXTrackMenu(menu, owner, POINT{x, y});   // 0: dismissed
//
// The menu bar (TXMenuBar) keeps which title is lit and opens the title's
// popup: Alt or F10 lights the first title, Left and Right move (also from
// an open popup to the next title's), Down, Enter or a title's letter
// opens, Escape leaves (from a popup: back to its lit title), Alt+letter
// opens the title with that mnemonic; a click on a title opens it. A popup
// opened from the keyboard has its first entry lit. The chosen command
// goes to the bar's window as WM_COMMAND, as a window's menu sends it.
// Accelerators ("&Save\tCtrl+S") are made from the items' texts
// (TXMenuAccelerators) for TranslateAccelerator.

#include <functional>
#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/show/classic_style.h"
#include "win32/menu.h"
#include "win32/win_types.h"

// Shows the menu and answers the chosen enabled item's command id, 0 when
// the menu was dismissed.
UINT TXTrackMenu(const TXPopupMenu& menu, HWND owner, POINT screenAt);

// The accelerators the items' shortcut texts name ("Ctrl+S", "Shift+F5",
// "Del", "Ctrl+Shift+Z"), for CreateAcceleratorTable.
std::vector<ACCEL> TXMenuAccelerators(const TXPopupMenu& menu);

class TXMenuBar {
 public:
  // The window that receives WM_COMMAND; the bar's place in its client area.
  TXMenuBar(HWND window, const RECT& place);
  // The menus are not owned.
  void AddMenu(const TXString& title, const TXPopupMenu* menu);
  void SetPlace(const RECT& place) { m_place = place; }

  void Paint(HDC dc);
  // The window's mouse and key messages: true when the bar took them.
  // While a title is lit every key is the bar's; unlit, only Alt (VK_MENU,
  // told when it was pressed and released alone), F10 and, with `alt`, a
  // title's letter.
  bool OnPress(POINT client);
  bool OnKey(int key, bool alt);
  // Unlights the bar (the user went elsewhere).
  void Leave();
  // Asked for each entry's command as its popup opens: an entry it answers
  // false for shows disabled and cannot be chosen. Unset, the menus' own
  // flags hold.
  void SetCommandState(std::function<bool(UINT command)> enabled) { m_enabled = std::move(enabled); }
  // The lit title (-1: the bar is not active).
  int GetHot() const { return m_hot; }
  bool GetTitleRect(int index, RECT* rect) const;

 private:
  // Opens title `index`, following Left and Right into the neighbours;
  // sends the chosen command.
  void Open(int index, bool keyboard);
  // The title whose mnemonic is the key, -1 when none.
  int TitleOf(int key) const;
  std::vector<TXString> Titles() const;

  HWND m_window;
  RECT m_place;
  std::vector<std::pair<TXString, const TXPopupMenu*>> m_menus;
  std::function<bool(UINT)> m_enabled;
  int m_hot = -1;
  bool m_open = false;
};
