#pragma once
// The main frame's menu bar: a row along the top of the frame's client area,
// above the docked bars (the frame lays out its child AFX_IDW_MENUBAR
// first, at the row's height). It paints the titles, opens a title's popup
// on a click or from the keyboard and posts the chosen command to the frame
// as WM_COMMAND, as a window's menu does: posted, so a command that closes
// the frame does not pull the row away under its own handler. As a popup
// opens, its entries are enabled as the frame's command road answers for
// them (a command nobody takes shows disabled).
//
// The keys reach it through the frame's PreTranslateMessage, whichever of
// the frame's windows has the focus (TranslateKey): Alt pressed and released
// alone or F10 lights the first title, Alt+letter opens a title, and while a
// title is lit every key is the bar's. A press anywhere unlights it.
//
//   TXMenuRow row;
//   row.AddMenu("&File", &fileMenu);   // the menus are not owned
//   row.Create(frame);
//   ...in the frame's PreTranslateMessage:
//   if (row.TranslateKey(*msg)) return TRUE;

#include <memory>

#include "fndkit/tx_string.h"
#include "mfc/wnd.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/show/menu_window.h"

class TXMenuRow : public CWnd {
 public:
  static constexpr int kHeight = 20;

  TXMenuRow() = default;
  ~TXMenuRow() override;
  void AddMenu(const TXString& title, const TXPopupMenu* menu);
  // FALSE when the window cannot be made.
  BOOL Create(CWnd* frame);
  TXMenuBar* GetBar() const { return m_pBar.get(); }
  // A message on its way to one of the frame's windows: true when it was
  // the bar's (it must not be dispatched then).
  bool TranslateKey(const MSG& msg);

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::pair<TXString, const TXPopupMenu*>> m_menus;
  std::unique_ptr<TXMenuBar> m_pBar;
  // Alt is down and no other key came since: its release lights the bar.
  bool m_bAltAlone = false;
};
