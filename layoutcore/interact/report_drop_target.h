#pragma once
// The drop target of a report view's window: the platform drag's events
// over the window go to the report's controller in report units, with the
// drop effects of the views (1 move, 2 copy, 3 exchange, 4 link) from the
// keys: none moves, Ctrl copies, Shift exchanges, Ctrl+Shift links.
//
//   TXReportDropTarget target(controller, &view);
//   TXDragDrop::RegisterDropTarget(view.GetWindow(), &target);

#include "widgetkit/drag_drop.h"

class CGUIView;
class TXReportController;

class TXReportDropTarget : public TXDropTarget {
 public:
  TXReportDropTarget(TXReportController* controller, CGUIView* view) : m_pController(controller), m_pView(view) {}
  DWORD OnDragEnter(HWND window, const TXDataObject& data, DWORD keys, POINT point) override;
  DWORD OnDragOver(HWND window, const TXDataObject& data, DWORD keys, POINT point) override;
  void OnDragLeave(HWND window) override;
  DWORD OnDrop(HWND window, const TXDataObject& data, DWORD effect, POINT point) override;

  static int EffectOfKeys(DWORD keys);
  // The views' effects as the platform's and back (exchange is both
  // copy and move).
  static DWORD ToDropEffect(int effect);
  static int FromDropEffect(DWORD effect);

 private:
  TXReportController* m_pController;
  CGUIView* m_pView;
};
