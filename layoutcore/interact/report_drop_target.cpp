/*
 * Feeds drag events to the controller in the units and effects it works with. Client pixel points
 * become report coordinates, the modifier keys become an effect, and the controller's answer goes
 * back as platform flags. Entering announces the data first and then runs the same path as a move,
 * so the effect returned on entry comes from OnDragOver.
 */
#include "layoutcore/interact/report_drop_target.h"

#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drag_tracker.h"
#include "layoutcore/interact/report_controller.h"
#include "win32/win_messages.h"

int TXReportDropTarget::EffectOfKeys(DWORD keys) {
  const bool ctrl = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
  if (ctrl && shift) return TXDragSession::kLink;
  if (ctrl) return TXDragSession::kCopy;
  if (shift) return TXDragSession::kExchange;
  return TXDragSession::kMove;
}

DWORD TXReportDropTarget::ToDropEffect(int effect) {
  switch (effect) {
    case TXDragSession::kMove: return DROPEFFECT_MOVE;
    case TXDragSession::kCopy: return DROPEFFECT_COPY;
    case TXDragSession::kExchange: return DROPEFFECT_MOVE | DROPEFFECT_COPY;
    case TXDragSession::kLink: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
  }
}

// The exact move-plus-copy test has to come first, since the single-bit tests below would report
// that pair as a plain move. A value with the link bit set gives link whatever else it holds, and
// no known bit gives 0.
int TXReportDropTarget::FromDropEffect(DWORD effect) {
  if (effect == (DROPEFFECT_MOVE | DROPEFFECT_COPY)) return TXDragSession::kExchange;
  if (effect & DROPEFFECT_LINK) return TXDragSession::kLink;
  if (effect & DROPEFFECT_MOVE) return TXDragSession::kMove;
  if (effect & DROPEFFECT_COPY) return TXDragSession::kCopy;
  return 0;
}

DWORD TXReportDropTarget::OnDragEnter(HWND window, const TXDataObject& data, DWORD keys, POINT point) {
  (void)m_pController->OnDragEnter(m_pView, &data);
  return OnDragOver(window, data, keys, point);
}

DWORD TXReportDropTarget::OnDragOver(HWND, const TXDataObject& data, DWORD keys, POINT point) {
  const POINT at = TXClientPixelsToReport(m_pView, point);
  return ToDropEffect(m_pController->OnDragOver(m_pView, &data, at, EffectOfKeys(keys)));
}

void TXReportDropTarget::OnDragLeave(HWND) { (void)m_pController->OnDragLeave(m_pView, nullptr); }

DWORD TXReportDropTarget::OnDrop(HWND, const TXDataObject& data, DWORD effect, POINT point) {
  const POINT at = TXClientPixelsToReport(m_pView, point);
  return ToDropEffect(m_pController->OnDrop(m_pView, &data, at, FromDropEffect(effect)));
}
