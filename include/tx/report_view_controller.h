#pragma once
// TXReportViewController: the controller of one view of a report as the
// document's windows drive it. A report makes its controllers
// (TXReportInterface::CreateController) and hands out this side of them
// (TXReportInterface::GetViewController); the windows attach their drawing
// surfaces, forward paint, mouse and command input, and print through it:
//
//   TXReportController* made = nullptr;
//   if (report->CreateController(&made, 0, 1, 0).Succeeded()) {
//     TXReportViewController* c = report->GetViewController(made);
//     c->AttachView(&surface);
//     (void)report->UpdateLayout(nullptr);
//     c->Draw(&surface, clip);
//   }
//
// Surfaces are widgetkit's drawing surfaces (CGUIView) in twips; points
// are in report units.

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class CGUIView;
class TXCommandState;
class TXDropTarget;
struct TXKeyState;

class TXReportViewController {
 public:
  virtual ~TXReportViewController();

  // The surfaces that show the controller; attaching one twice keeps one.
  virtual TXSuccess AttachView(CGUIView* view) = 0;
  virtual bool DetachView(CGUIView* view) = 0;

  virtual void SetZoom(uint16_t percent) = 0;
  virtual uint16_t GetZoom() const = 0;
  // 0 results, 2 structure.
  virtual int GetDisplayMode() const = 0;
  // 1 without pages.
  virtual int GetContinuousMode() const = 0;
  // Set while a window of the controller is the active one.
  virtual void SetRefreshFlag(int flag) = 0;
  virtual int GetRefreshFlag() const = 0;

  // Paints what lies in the clip; prints page `pageNumber` (from 1) at the
  // surface's origin; the pages of the laid-out report (-1 without pages).
  virtual TXSuccess Draw(CGUIView* surface, const RECT& clip) = 0;
  virtual TXSuccess PrintPage(CGUIView* surface, int pageNumber) = 0;
  virtual int GetPageCount() const = 0;

  // Mouse input on a surface (the surface becomes the current one first
  // for presses).
  virtual void SetSurface(CGUIView* surface) = 0;
  virtual int OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) = 0;
  virtual int OnDrag(CGUIView* surface, POINT press, POINT previous, POINT point, const TXKeyState& keys,
                     int buttons) = 0;
  virtual int OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys) = 0;
  virtual int OnDoubleClick(CGUIView* surface, POINT point, const TXKeyState& keys) = 0;
  virtual int OnMouseMove(CGUIView* surface, POINT point) = 0;
  virtual int OnRightButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) = 0;

  // The drop target of a surface's window: the drags over the window reach
  // this controller (the report's drop sessions). Kept while the surface is
  // attached; null for a surface not attached.
  virtual TXDropTarget* GetDropTarget(CGUIView* surface) = 0;

  // 1 when the command was carried out / answered for.
  virtual int OnCommand(uint32_t command) = 0;
  virtual int OnUpdateCommand(TXCommandState* state) = 0;

  // Outline panes (kind 1 above the report, 0 beside it), their level
  // buttons and the scroll tip.
  virtual TXSuccess AttachOutlinePane(CGUIView* pane, int horizontal) = 0;
  virtual bool DetachOutlinePane(CGUIView* pane) = 0;
  virtual bool DrawOutlinePane(CGUIView* pane, const RECT& clip) = 0;
  virtual void GetOutlineLevels(int16_t* reportLevels0, int16_t* itemLevels0, int16_t* blockLevels0,
                                int16_t* reportLevels1, int16_t* itemLevels1, int16_t* blockLevels1) const = 0;
  virtual TXSuccess OnOutlineButton(int levelIndex, int axis, int kind) = 0;
  // Mouse input on an outline pane (its own coordinates); 1 when a level
  // button took it.
  virtual int OnPaneButtonDown(CGUIView* pane, POINT point) = 0;
  virtual int OnPaneDrag(CGUIView* pane, POINT point, POINT start, POINT previous) = 0;
  virtual int OnPaneButtonUp(CGUIView* pane, POINT point, POINT start) = 0;
  virtual int OnPaneDoubleClick(CGUIView* pane) const = 0;
  virtual int OnPaneMouseMove(CGUIView* pane, POINT point) const = 0;
  virtual bool GetScrollTipText(TXString& text, int32_t position, int templateRequest) = 0;
};
