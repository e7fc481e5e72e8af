/*
 * Reads the view's origin and zoom on construction and writes both back on Restore; a null view
 * turns both into no-ops.
 */
#include "layoutcore/dialogs/saved_element_state.h"

#include "widgetkit/draw/gui_view.h"

TXSavedElementState::TXSavedElementState(CGUIView* view) : m_pView(view) {
  if (!m_pView) return;
  m_origin = m_pView->GetOrigin();
  m_nValue = m_pView->GetZoom();
}

void TXSavedElementState::Restore() const {
  if (!m_pView) return;
  m_pView->SetOrigin(m_origin);
  m_pView->SetZoom(m_nValue);
}
