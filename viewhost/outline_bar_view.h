#pragma once
// The outline bars of a document window: beside the pane rows (kind 0, the
// vertical outline) and above the pane columns (kind 1). Each bar is a
// TXOutlineBarView window holding one TXOutlineBarCanvas, which draws the
// shown sheet's outline pane and passes mouse input to the controller of
// the window's document view:
//
//   auto* bar = new TXOutlineBarView;                       // deletes itself with its window
//   bar->Create(frame, RECT{0, 40, 24, 300}, gui, docView, 0);
//   controller->AttachOutlinePane(&bar->GetCanvas()->GetView(), 0);
//
// Painting is deferred while the document's worker refreshes or computes
// (status 3-5) and done in full afterwards; input is dropped while the
// engine is busy or the view shows no sheet.

#include "mfc/wnd.h"
#include "widgetkit/draw/canvas_window.h"

class _TXUserDocGUI;
class _TXUserDocView;

// The background of the outline bands' windows (bars and button strips):
// the system's button face over the whole client area.
void TXEraseWithButtonFace(HWND hwnd, HDC dc);

class TXOutlineBarCanvas : public TXCanvasWindow {
 public:
  TXOutlineBarCanvas(_TXUserDocGUI* gui, _TXUserDocView* view, int kind);
  // Taken away from the controller it was given to.
  ~TXOutlineBarCanvas() override;

  int GetBarKind() const { return m_nBarKind; }
  bool IsPaintDeferred() const { return m_bDeferred; }

  void Paint(const RECT& clip) override;
  int OnMouseMove(POINT point) override;
  int OnButtonDown(POINT point, const TXKeyState& keys) override;
  int OnDrag(POINT press, POINT previous, POINT point, const TXKeyState& keys, int buttons) override;
  int OnButtonUp(POINT press, POINT point, const TXKeyState& keys) override;
  int OnDoubleClick(POINT point, const TXKeyState& keys) override;

 private:
  class TXReportViewController* Tool() const;

  _TXUserDocGUI* m_pGUI;
  _TXUserDocView* m_pView;
  int m_nBarKind;
  bool m_bDeferred = false;
};

class TXOutlineBarView : public CWnd {
 public:
  TXOutlineBarView() = default;
  ~TXOutlineBarView() override;

  // The window as a child of `frame` and its canvas over the whole client
  // area; false when either cannot be made.
  bool Create(CWnd* frame, const RECT& rect, _TXUserDocGUI* gui, _TXUserDocView* view, int kind);
  TXOutlineBarCanvas* GetCanvas() const { return m_pCanvas; }

  // Button-face background; never activated by a click; the focus goes
  // straight back; the MDI child forgets the bar when its window goes.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  TXOutlineBarCanvas* m_pCanvas = nullptr;
};
