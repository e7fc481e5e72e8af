#pragma once
// The frame of a document active in place inside a container, and its
// resize bar.
//
// CTXUserOleIPFrameWnd holds the sheet tab bar (control 9005) as the MDI
// child does, a drop-target registration and a CTXUserOleResizeBar. Its
// pane keeps its size with the tab bar below it: UpdateTabBar shows or hides
// the tab bar by the user preference and asks the container for the pane's
// rectangle lowered by the tab bar's height. Dragging the resize bar asks
// the owner for a new size with WM_SIZECHILD (0x0369); a cancelled drag asks
// nothing. Without a container here, a test window plays it: the frame's
// parent window.

#include "mfc/ole_frame.h"
#include "mfc/ole_server.h"

class CTXUserOleIPFrameWnd;

// The tab bar's place below the pane; the tab windows are the document
// view's.
class TXInPlaceTabBar : public CControlBar {
  DECLARE_DYNAMIC(TXInPlaceTabBar)
 public:
  static constexpr UINT kId = 9005;
  static constexpr int kHeight = 20;
  int GetHeight() const { return kHeight; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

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

  TXInPlaceTabBar& GetTabBar() { return m_tabBar; }
  CTXUserOleResizeBar& GetResizeBar() { return m_resizeBar; }
  COleDropTarget& GetDropTarget() { return m_dropTarget; }

 private:
  COleDropTarget m_dropTarget;
  TXInPlaceTabBar m_tabBar;
  CTXUserOleResizeBar m_resizeBar;
};
