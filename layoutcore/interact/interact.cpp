/*
 * Keeps together what the views on one report share: the selection, the page grid and the undo
 * list, which the controller owns. Init stores the report before it starts the selection, which
 * works through this controller. Views are attached and detached by pointer, and a drop target is
 * made for an attached view when first asked for.
 */
#include "layoutcore/formatdlg/user_action_undo.h"
#include "layoutcore/interact/block_dialog_service.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/report_drop_target.h"
#include "layoutcore/interact/selection_controller.h"

#include <algorithm>

#include "widgetkit/undo_record.h"

TXReportController::TXReportController()
    : m_pSelection(std::make_unique<TXSelectionController>()),
      m_pPageGrid(std::make_unique<TXPageGrid>()),
      m_pUndo(std::make_unique<TXUndoList>()) {}
TXReportController::~TXReportController() = default;

TXSuccess TXReportController::Init(_TXReport* report) {
  if (!report) return TXSuccess::Failure();
  m_pReport = report;
  return m_pSelection->Init(this);
}

bool TXReportController::ShowsItem(const TXFirst* item) const {
  return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

bool TXReportController::AdoptUserAction(TXUserActionUndo* action) {
  // Ownership passes only when the answer is true; after false the action is still the caller's.
  if (!HasView() || !action) return false;
  m_pUndo->Add(std::unique_ptr<TXUndoRecord>(action));
  return true;
}

TXSuccess TXReportController::AttachView(CGUIView* view) {
  if (!view) return TXSuccess::Failure();
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
  return TXSuccess::Success();
}

bool TXReportController::DetachView(CGUIView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return false;
  m_views.erase(it);
  // Deletes the drop target, so a pointer from GetDropTarget must not be used after this.
  m_dropTargets.erase(view);
  return true;
}

TXDropTarget* TXReportController::GetDropTarget(CGUIView* surface) {
  if (std::find(m_views.begin(), m_views.end(), surface) == m_views.end()) return nullptr;
  std::unique_ptr<TXDropTarget>& target = m_dropTargets[surface];
  if (!target) target = std::make_unique<TXReportDropTarget>(this, surface);
  return target.get();
}

