// The controller's input half: mouse events of its views go to the
// selection, except while the user types in the formula bar.
#include <memory>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/interact/selection_controller.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/data_object.h"

namespace {
// While this holds, the left button, drag, double-click and move handlers return 0 and leave the
// selection untouched.
bool FormulaBarEditing() { return TXIsControlEditing(TXReportController::kFormulaBarControl); }
}  // namespace

int TXReportController::OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) {
  if (FormulaBarEditing() || !m_pSelection) return 0;
  m_pSelection->OnButtonDown(surface, point, keys);
  return 1;
}

int TXReportController::OnDrag(CGUIView* surface, POINT press, POINT previous, POINT point, const TXKeyState& keys,
                               int buttons) {
  // A press at (0, 0) counts as no press, so a drag that did not start with one is ignored. The
  // button value must be exactly 1; a combination of buttons is not a drag.
  if (FormulaBarEditing() || !m_pSelection || (press.x == 0 && press.y == 0) || buttons != 1) return 0;
  m_pSelection->OnDragMove(surface, press, previous, point, keys);
  return 1;
}

int TXReportController::OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys) {
  if (FormulaBarEditing() || !m_pSelection || (press.x == 0 && press.y == 0)) return 0;
  // The drill object hears of the release before the selection acts on it, and not at all when the
  // guard above returned.
  if (TXDrillObject* drill = m_pReport ? m_pReport->GetDrillObject() : nullptr) drill->OnMouseReleased();
  m_pSelection->OnButtonUp(surface, press, point, keys);
  return 1;
}

int TXReportController::OnDoubleClick(CGUIView* surface, POINT point, const TXKeyState& keys) {
  if (FormulaBarEditing() || !m_pSelection) return 0;
  return m_pSelection->OnDoubleClick(surface, point, keys);
}

int TXReportController::OnMouseMove(CGUIView* surface, POINT point) {
  if (FormulaBarEditing() || !m_pSelection) return 0;
  return m_pSelection->OnSetCursor(surface, point);
}

int TXReportController::OnRightButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) {
  // Unlike the left-button handlers, this one does not test for formula bar editing, so a right
  // click reaches the selection while the user types.
  if (!m_pSelection) return 0;
  m_pSelection->OnRightButtonDown(surface, point, keys);
  return 1;
}

void TXReportController::OnSurfaceRemoved(CGUIView* surface) {
  // The controller does not own the view; without this reset it would keep pointing at one that
  // has gone.
  if (m_pSurface == surface) m_pSurface = nullptr;
  if (TXDrillObject* drill = m_pReport ? m_pReport->GetDrillObject() : nullptr) drill->OnSurfaceRemoved(surface);
}

// The element under a drag's point and the item view it belongs to.
TXItemView* TXReportController::DropTargetAt(POINT point, TXCellPosition& hit) {
  hit.Reset();
  hit.SetController(this);
  TXPositionFinder finder;
  finder.SetBlockView(this);
  // A failed search may have filled part of the hit, so it is cleared again before it is read.
  if (!finder.Locate(point, hit, 0)) hit.Reset();
  if (auto* view = dynamic_cast<TXItemView*>(hit.GetCurrentItem())) return view;
  // With no item view under the point, the root view becomes the target. It can be null, so
  // callers test the result.
  return GetRootItemView();
}

int TXReportController::OnDragEnter(CGUIView* view, const TXDataObject* data) {
  m_pSurface = view;
  // One session exists at a time: if one is already running, such as an item drag, it is kept and
  // no second one is made.
  if (Get_GblDropTarget() || !data) return 0;
  // An embedded object first, then text; neither: the drag is refused.
  auto object = std::make_unique<TXObjectDropSession>();
  // Init decides whether the data is an embedded object. On success ownership moves to the global
  // drop target; otherwise the unique_ptr frees the session and text is tried.
  if (object->Init(m_pSelection.get(), view, data)) {
    Set_GblDropTarget(object.release());
    return 0;
  }
  if (!data->HasData(kTXTextTag)) return 0;
  auto* session = new TXTextDropSession();
  session->Init(m_pSelection.get(), view);
  Set_GblDropTarget(session);
  return 0;
}

int TXReportController::OnDragOver(CGUIView* view, const TXDataObject*) {
  if (!Get_GblDropTarget()) return 0;
  m_pSurface = view;
  return 0;
}

int TXReportController::OnDragOver(CGUIView* view, const TXDataObject* data, POINT point, int effect) {
  TXDragSession* session = Get_GblDropTarget();
  if (!session) return 0;
  m_pSurface = view;
  TXCellPosition hit;
  TXItemView* target = DropTargetAt(point, hit);
  return target ? target->OnDragOver(*session, data, view, hit, point, effect) : 0;
}

int TXReportController::OnDragLeave(CGUIView* view, const TXDataObject*) {
  TXDragSession* session = Get_GblDropTarget();
  if (!session) return 0;
  m_pSurface = view;
  // The feedback and hover marks are taken down first because both calls need the session, which
  // may be deleted below.
  TXItemView::EraseDropFeedback(*session);
  TXItemView::EndHoverMarks(*session);
  // A session not owned by the target stays alive and registered, since the drag can go on in
  // another view.
  if (session->IsOwnedByTarget()) {
    Set_GblDropTarget(nullptr);
    delete session;
  }
  return 0;
}

// A drop without a point: outside data is pasted into the selection (a
// session of the view ends first); an item drag drops nothing here.
int TXReportController::OnDrop(CGUIView* view, const TXDataObject* data, int) {
  m_pSurface = view;
  if (TXDragSession* session = Get_GblDropTarget()) {
    if (!session->IsOwnedByTarget()) return 0;
    TXItemView::EraseDropFeedback(*session);
    TXItemView::EndHoverMarks(*session);
    // The global pointer is cleared before the delete, so it does not refer to a freed session.
    Set_GblDropTarget(nullptr);
    delete session;
  }
  return m_pSelection && data && m_pSelection->PasteData(*data) ? 1 : 0;
}

int TXReportController::OnDrop(CGUIView* view, const TXDataObject* data, POINT point, int effect) {
  TXDragSession* session = Get_GblDropTarget();
  // With no session there is nothing to hit-test for, so the data is pasted into the selection and
  // the point is ignored.
  if (!session) return OnDrop(view, data, effect);
  m_pSurface = view;
  TXCellPosition hit;
  TXItemView* target = DropTargetAt(point, hit);
  // Set before the target's OnDrop runs, so that the drop can read it from the session.
  session->m_bAltAtDrop = TXIsAltKeyDown() ? 1 : 0;
  const int done = target ? target->OnDrop(*session, data, point, effect) : 0;
  // The session is ended after OnDrop has used it, and also when there was no target and the
  // result is 0.
  if (session->IsOwnedByTarget()) {
    Set_GblDropTarget(nullptr);
    delete session;
  }
  return done;
}
