// The controller's input half: mouse events of its views go to the
// selection, except while the user types in the formula bar.
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/selection_controller.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/data_object.h"

namespace {
bool FormulaBarEditing() { return TXIsControlEditing(TXReportController::kFormulaBarControl); }
}  // namespace

int TXReportController::OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) {
  if (FormulaBarEditing() || !m_pSelection) return 0;
  m_pSelection->OnButtonDown(surface, point, keys);
  return 1;
}

int TXReportController::OnDrag(CGUIView* surface, POINT press, POINT previous, POINT point, const TXKeyState& keys,
                               int buttons) {
  if (FormulaBarEditing() || !m_pSelection || (press.x == 0 && press.y == 0) || buttons != 1) return 0;
  m_pSelection->OnDragMove(surface, press, previous, point, keys);
  return 1;
}

int TXReportController::OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys) {
  if (FormulaBarEditing() || !m_pSelection || (press.x == 0 && press.y == 0)) return 0;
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
  if (!m_pSelection) return 0;
  m_pSelection->OnRightButtonDown(surface, point, keys);
  return 1;
}

void TXReportController::OnSurfaceRemoved(CGUIView* surface) {
  if (m_pSurface == surface) m_pSurface = nullptr;
  if (TXDrillObject* drill = m_pReport ? m_pReport->GetDrillObject() : nullptr) drill->OnSurfaceRemoved(surface);
}

// Object and text drop sessions come with mouse editing: without one
// registered nothing is proposed, and a drop goes to the selection's paste
// of outside data.
int TXReportController::OnDragEnter(CGUIView* view, const TXDataObject*) {
  m_pSurface = view;
  return 0;
}

int TXReportController::OnDragOver(CGUIView* view, const TXDataObject*) {
  if (!Get_GblDropTarget()) return 0;
  m_pSurface = view;
  return 0;
}

int TXReportController::OnDragLeave(CGUIView* view, const TXDataObject*) {
  TXDropSession* session = Get_GblDropTarget();
  if (!session) return 0;
  m_pSurface = view;
  if (session->IsFinished()) {
    delete session;
    Set_GblDropTarget(nullptr);
  }
  return 0;
}

int TXReportController::OnDrop(CGUIView* view, const TXDataObject* data, int /*effect*/) {
  m_pSurface = view;
  if (!Get_GblDropTarget()) return m_pSelection && data && m_pSelection->PasteData(*data) ? 1 : 0;
  return 0;
}
