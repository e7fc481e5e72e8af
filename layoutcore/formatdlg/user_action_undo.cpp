#include "layoutcore/formatdlg/user_action_undo.h"

#include "layoutcore/document/report.h"
#include "layoutcore/model/report_fmt.h"

TXUserActionUndo::TXUserActionUndo(TXReportFmt* root, const TXString& description)
    : TXUndoRecord(description), m_report(root ? dynamic_cast<_TXReport*>(root->GetReport()) : nullptr) {
  if (!m_report) return;
  m_kept.reset(root->Clone(m_report));
  if (_TXAlerterManager* alerters = m_report->GetAlerterManager())
    (void)alerters->CopyTo(m_keptAlerters);  // copying into an empty manager cannot fail
}

TXUserActionUndo::~TXUserActionUndo() {
  m_kept.reset();
  m_keptAlerters.Clear();
}

int TXUserActionUndo::IsModified() { return m_report ? m_report->IsModified() : 0; }

void TXUserActionUndo::SetModified(int flag) {
  if (m_report) m_report->SetModified(flag);
}

void TXUserActionUndo::Swap() {
  if (!m_report || !m_kept) return;
  m_kept.reset(m_report->ExchangeFormatRoot(m_kept.release()));
  // The alerters are exchanged like the tree, so that a redo after an undo
  // brings the action's alerters back too.
  if (_TXAlerterManager* alerters = m_report->GetAlerterManager()) {
    _TXAlerterManager shown;
    (void)alerters->CopyTo(shown);
    (void)m_keptAlerters.CopyTo(*alerters);
    (void)shown.CopyTo(m_keptAlerters);
  }
  m_report->PropagateChangeLevel(6);
  // A failed compute keeps the old layout; the level stays for the next pass.
  (void)m_report->UpdateLayout(nullptr);
}
