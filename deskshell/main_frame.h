#pragma once
// CGUIUserMainFrame: the program's main window, a widgetkit main frame (an
// MDI frame) made from resource 8500. It registers its own window class
// ("Tessellographix Main Window", the icon of the "IconFile" value when that
// file is a readable .ico or .bmp, else resource icon 8500), makes five
// tool bars through a bar manager and the formula bar, keeps the bars'
// layout in the user profile under "ToolBarState", shows the bar menu on a
// right click over a bar whose menu switch is on, shows the caps, num and
// scroll indicators, has a menu bar worked by the mouse and the keyboard
// (the shortcuts its entries name are the frame's accelerators), and tells
// a running script when the user sizes, moves, minimises, maximises or
// restores the window (events 16, 17, 18) or toggles a bar (21).
//
//   title  id     buttons  docks             initially
//   8504   59392  8501     top or bottom     top, shown
//   8505   59395  8503     top or bottom     top, hidden
//   8506   59396  8505     top or bottom     beside 8504, hidden
//   8507   59397  8507     any, dynamic      top, hidden
//   8510   59398  8506     any, dynamic      beside 8505, hidden
//   formula bar 59399      top or bottom     top, hidden

#include <cstdint>
#include <memory>

#include "mfc/control_bar.h"
#include "widgetkit/frame/bar_manager.h"
#include "widgetkit/frame/menu_row.h"
#include "widgetkit/popup_menu.h"

class TXFormulaEdit;

class CGUIUserMainFrame : public TXMainFrameWnd {
  DECLARE_DYNCREATE(CGUIUserMainFrame)
 public:
  static constexpr UINT kResourceId = 8500;
  static constexpr DWORD kStyle = 0x00CF8000;  // WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE
  static constexpr const char* kClassName = "Tessellographix Main Window";
  static constexpr const char* kStateName = "ToolBarState";
  // The bar menu's own commands (appended after the manager's entries).
  static constexpr UINT kFormulaBarCommand = 40841;
  static constexpr UINT kCustomizeCommand = 40839;
  static constexpr UINT kMenuCommand = 34842;
  // Script events.
  static constexpr int kEventSized = 16;
  static constexpr int kEventMoved = 17;
  static constexpr int kEventShowState = 18;
  static constexpr int kEventBarToggled = 21;

  CGUIUserMainFrame();
  ~CGUIUserMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnClose() override;
  BOOL OnCommand(UINT id) override;
  BOOL OnUpdateCommand(CCmdUI* ui) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  void CreateMenuRow();
  void CreateToolBars();
  void DestroyToolBars();
  void ArrangeToolBars();
  void CreateFormulaBar();
  void DestroyFormulaBar();
  void SaveToolBarState();
  void LoadToolBarState();
  // Every control bar's status update (the idle update).
  void UpdateControlBars();

  TXBarManager* GetBarManager() const { return m_pBarManager; }
  TXFormulaEdit* GetFormulaBar() const { return m_pFormulaBar; }
  TXMenuRow* GetMenuRow() const { return m_pMenuRow.get(); }
  int GetUserMoveState() const { return m_nUserMoveState; }

  // In each dock's id list, a second row mark right after another cuts the
  // list there (the second mark and all after it go).
  static void TrimDockState(CDockState& state);
  // "SCRIPTER" 4, 5, the event to an object in state 3, then 2 (no sender).
  static void NotifyScript(int event, const TXString& name, const void* value);

 private:
  void OnSysCommand(UINT command, LPARAM lParam) override;
  void OnExitSizeMove();
  void OnActivate(bool active);
  void OnUpdateKeyIndicator(CCmdUI* ui);

  TXFormulaEdit* m_pFormulaBar = nullptr;
  TXBarManager* m_pBarManager = nullptr;
  // The menu bar's File menu, and the row that shows it.
  TXPopupMenu m_fileMenu{8500};
  std::unique_ptr<TXMenuRow> m_pMenuRow;
  int m_nUserMoveState = 0;
  int m_lastExtent[2] = {0, 0};
};
