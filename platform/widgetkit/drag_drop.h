#pragma once
// Drag and drop: drop targets registered per window, and a drag loop that
// follows the mouse of a display (front_end.h) or runs a test's script of
// drag-over, leave and drop steps. On a display the drag goes where the
// pointer goes, Ctrl and Shift held as the keys say, until the button is
// let go (a drop) or Escape or another button cancels it. Headless and
// without a script the drag ends at once with no drop (DROPEFFECT_NONE),
// as when the user lets go outside every target.
//
//   TXDragDrop::RegisterDropTarget(canvas, &target);
//   TXDragDrop::ScriptDrag({{TXDragStep::Over, canvas, {10, 10}},
//                           {TXDragStep::Drop, canvas, {12, 10}}});
//   DWORD effect = TXDragDrop::DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE);
//
// A step over a window reaches the target registered for it or its nearest
// ancestor; entering a new target first leaves the old one. A target's
// answer is narrowed to the effects the source allows.

#include <vector>

#include "widgetkit/data_object.h"
#include "win32/win_types.h"

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

class TXDropTarget {
 public:
  virtual ~TXDropTarget() = default;
  // Points are in the window's client coordinates; `keys` are MK_ flags.
  virtual DWORD OnDragEnter(HWND window, const TXDataObject& data, DWORD keys, POINT point) = 0;
  virtual DWORD OnDragOver(HWND window, const TXDataObject& data, DWORD keys, POINT point) = 0;
  virtual void OnDragLeave(HWND window) = 0;
  virtual DWORD OnDrop(HWND window, const TXDataObject& data, DWORD effect, POINT point) = 0;
};

struct TXDragStep {
  enum Kind { Over, Leave, Drop, Cancel };
  Kind kind = Over;
  HWND window = nullptr;
  POINT point;
  DWORD keys = 0;
};

class TXDragDrop {
 public:
  // Not owned. False for a bad window or one that has a target already.
  static bool RegisterDropTarget(HWND window, TXDropTarget* target);
  static bool RevokeDropTarget(HWND window);
  // The steps the next drag follows (one script per drag).
  static void ScriptDrag(std::vector<TXDragStep> steps);
  // Whether a script waits: without one no drag follows a press (the
  // mouse never moves far enough to start one).
  static bool HasScript();
  // Runs the drag; answers the effect of the drop, DROPEFFECT_NONE when
  // nothing was dropped.
  static DWORD DoDragDrop(const TXDataObject& data, DWORD allowedEffects);
  // Called on a press of the left button: whether the mouse, held down,
  // goes further than the drag distance (SM_CXDRAG, SM_CYDRAG) before it is
  // let go. The release, another press or a key ends it (false) and stays
  // queued for the window. Always false without a display.
  static bool DetectDrag();
  static void ResetForTests();
};

// The drag-and-drop part of a view: it runs the drag of the data a press
// offers. A drag starts from a press when the drag loop has steps to
// follow or, on a display, when the mouse moves far enough (DetectDrag).
class TXDragDropPart {
 public:
  virtual ~TXDragDropPart() = default;
  virtual bool AcceptsPress(POINT point) const;
  // The drag loop over the data; the effect of the drop.
  virtual DWORD RunDrag(const TXDataObject& data, DWORD allowedEffects);
};

// Data offered by a drag from a view, bound to the view's drag-and-drop
// part, which runs the drag.
class TXDataSource : public TXDataObject {
 public:
  explicit TXDataSource(TXDragDropPart* part) : m_pPart(part) {}
  TXDragDropPart* GetPart() const { return m_pPart; }
  // False (no drag) without a part or when the part does not start a drag
  // from the press point; the drop's effect goes to `effect`.
  bool DoDragDrop(POINT press, DWORD allowedEffects, DWORD* effect);

 private:
  TXDragDropPart* m_pPart;
};
