#include "mfc/cmd_target.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

BOOL CCmdTarget::OnCommand(UINT) { return FALSE; }

BOOL CCmdTarget::OnUpdateCommand(CCmdUI*) { return FALSE; }

BOOL CCmdTarget::RouteCommand(UINT id) {
  // A chain is short; the bound stops a chain that loops back on itself.
  int hops = 0;
  for (CCmdTarget* t = this; t && hops < 64; t = t->GetNextCommandTarget(), ++hops)
    if (t->OnCommand(id)) return TRUE;
  return FALSE;
}

BOOL CCmdTarget::RouteUpdateCommand(CCmdUI* ui) {
  if (!ui) return FALSE;
  int hops = 0;
  for (CCmdTarget* t = this; t && hops < 64; t = t->GetNextCommandTarget(), ++hops)
    if (t->OnUpdateCommand(ui)) return TRUE;
  return FALSE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bHandled = false;
  BOOL known = target && target->OnCmdMsg(m_nID, this);
  if (!known && disableIfNoHandler) {
    m_bEnabled = false;
    m_bHandled = false;  // the disabling is the library's, not a target's
  }
  return known;
}
