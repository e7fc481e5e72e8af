#pragma once
// The frame of a document active in place inside a container, and its
// resize bar.
//
// CTXUserOleIPFrameWnd holds the sheet tab bar (control 9005, the tab
// window the document view binds, as in the MDI child), a drop-target
// registration and a CTXUserOleResizeBar. Its
// pane keeps its size with the tab bar below it: UpdateTabBar shows or hides
// the tab bar by the user preference and asks the container for the pane's
// rectangle lowered by the tab bar's height. Dragging the resize bar asks
// the owner for a new size with WM_SIZECHILD (0x0369); a cancelled drag asks
// nothing. Without a container here, a test window plays it: the frame's
// parent window.

#include "mfc/ole_frame.h"
#include "mfc/ole_server.h"
#include "widgetkit/tab_window.h"

class CTXUserOleIPFrameWnd;

class CTXUserOleResizeBar : public COleResizeBar {
  DECLARE_DYNAMIC(CTXUserOleResizeBar)
 public:
  explicit CTXUserOleResizeBar(CTXUserOleIPFrameWnd* frame = nullptr) : m_pFrame(frame) {}
  // The left button pressed on the bar (client coordinates).
  void OnLButtonDown(UINT flags, POINT point);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CTXUserOleIPFrameWnd* m_pFrame;
};

class CTXUserOleIPFrameWnd : public COleIPFrameWnd {
  DECLARE_DYNCREATE(CTXUserOleIPFrameWnd)
 public:
  static constexpr UINT kPaneId = 59648;
  CTXUserOleIPFrameWnd();

  int OnCreate(CREATESTRUCT* cs) override;
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  // Shows or hides the tab bar (the report-tabs preference) and, with an
  // active document, asks the container for the pane lowered by the tab
  // bar's height.
  void UpdateTabBar();
  // The width and height of the frame's position rectangle.
  SIZE GetFrameSize() const;
  // The bars, then the tab bar along the bottom of what they left (when
  // shown) and the pane above it.
  void RecalcLayout(BOOL notify = TRUE) override;

  TXTabWindow* GetSheetTabBar() { return &m_tabs; }
  // The height the tab bar takes below the pane (0 before it exists).
  int GetTabBarHeight() const { return m_tabs.GetHwnd() ? TXTabWindow::kHeight : 0; }
  CTXUserOleResizeBar& GetResizeBar() { return m_resizeBar; }
  COleDropTarget& GetDropTarget() { return m_dropTarget; }

 private:
  COleDropTarget m_dropTarget;
  TXTabWindow m_tabs;
  CTXUserOleResizeBar m_resizeBar;
};
