#pragma once
// A shown popup of rows, the one behind popup menus and combo boxes'
// drop-down lists: an owned top-level window at a screen point with its
// own modal loop, which answers the chosen row.
//
// Keys: Up and Down move over the rows that can be chosen (separators and
// disabled menu items are passed over), Home and End, Enter chooses,
// Escape dismisses; in a menu a mnemonic letter ("&Open": O) chooses its
// item, in a drop-down list a letter moves to the next row beginning with
// it. The pointer lights the row under it and a release on a row chooses
// it; a press outside the popup dismisses it. Within a menu bar, Left and
// Right close the popup with kMovedLeft / kMovedRight, Escape with
// kEscaped (back to the bar's lit title).
//
//   TXPopupList menu(TXPopupList::Look::Menu, items);
//   int row = menu.Run(owner, POINT{x, y});     // -1: dismissed

#include <vector>

#include "widgetkit/show/classic_style.h"
#include "win32/win_types.h"

class TXPopupList {
 public:
  enum class Look { Menu, DropDown };
  static constexpr int kDismissed = -1;
  static constexpr int kMovedLeft = -2;
  static constexpr int kMovedRight = -3;
  static constexpr int kEscaped = -4;

  TXPopupList(Look look, std::vector<TXMenuItemLook> items);
  ~TXPopupList();
  TXPopupList(const TXPopupList&) = delete;
  TXPopupList& operator=(const TXPopupList&) = delete;

  // Within a menu bar Left and Right leave the popup (see above).
  void SetBarNavigation(bool on) { m_barNavigation = on; }
  // Shows the popup with its top-left at the screen point (moved to stay on
  // the screen), at least `minWidth` wide, `current` lit, and runs it.
  int Run(HWND owner, POINT screenAt, int minWidth = 0, int current = -1);

  // While it runs: its window and the lit row (-1: none).
  HWND GetWindow() const { return m_hwnd; }
  int GetHot() const { return m_hot; }
  // The row's rectangle in the popup's client pixels.
  bool GetRowRect(int row, RECT* rect) const;
  void Paint(HDC dc);
  // The innermost popup running, null when none.
  static TXPopupList* Active();

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  bool Choosable(int row) const;
  void Move(int from, int step);
  void SetHot(int row);
  int RowAt(POINT p) const;
  void End(int result);
  std::vector<RECT> Rows() const;

  Look m_look;
  std::vector<TXMenuItemLook> m_items;
  bool m_barNavigation = false;
  HWND m_hwnd = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_hot = -1;
  int m_first = 0;  // drop-down lists: the first row shown
  int m_shownRows = 0;
  bool m_done = false;
  int m_result = kDismissed;
  TXPopupList* m_outer = nullptr;
};
