#pragma once
// The class library's in-place editing helpers: the rectangle tracker, the
// resize bar of an in-place frame and the drop-target registration.
//
// CRectTracker::Track runs a tracking loop on the messages waiting in the
// thread's queue (injected input, headless): mouse moves drag the
// rectangle's bottom-right corner, the button's release ends the drag with
// TRUE, Escape, a right click, WM_CANCELMODE or an empty queue end it with
// FALSE. The cursor is moved with the mouse (SetCursorPos), so a ClipCursor
// confinement holds for the drag.
//
//   CRectTracker tracker(RECT{0, 0, 200, 100}, CRectTracker::resizeOutside);
//   if (tracker.Track(bar, point, FALSE, container)) use(tracker.m_rect);

#include "mfc/control_bar.h"

class CRectTracker {
 public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16 };
  CRectTracker() = default;
  CRectTracker(const RECT& rect, UINT style) : m_rect(rect), m_nStyle(style) {}

  // `point` in the client coordinates of `wnd`, as is m_rect; `clipTo`
  // (may be null) keeps the rectangle inside its client area (in `wnd`'s
  // coordinates). m_rect holds the tracked rectangle afterwards, also when
  // the drag was cancelled.
  BOOL Track(CWnd* wnd, POINT point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);

  RECT m_rect{};
  UINT m_nStyle = 0;
};

// The bar an in-place frame resizes itself with (control-bar id 59395).
class COleResizeBar : public CControlBar {
  DECLARE_DYNAMIC(COleResizeBar)
 public:
  COleResizeBar() = default;
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_RESIZE_BAR);
  CRectTracker m_tracker;
};

// The drop-target registration of a window.
class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  // FALSE for a window without a handle or one already registered.
  BOOL Register(CWnd* wnd);
  void Revoke() { m_hWnd = nullptr; }
  HWND GetRegisteredWindow() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};
