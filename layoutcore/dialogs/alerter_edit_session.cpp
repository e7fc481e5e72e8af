/*
 * Edits alerters on a private copy, so nothing reaches the report's manager until Apply. Begin
 * copies that manager and derives one row state per alerter from the cells' id lists; adding and
 * removing then touch only the copy, and Apply pushes the copy and the states out. Row states
 * match alerters by position, so both must keep the same order.
 */
#include "layoutcore/dialogs/alerter_edit_session.h"

#include <algorithm>

#include "layoutcore/document/report.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "utilkit/dword_list.h"

TXAlerterEditSession::TXAlerterEditSession() = default;
TXAlerterEditSession::~TXAlerterEditSession() = default;

TXSuccess TXAlerterEditSession::Begin(TXBlockFmt* block, const std::vector<TXCellFmt*>& cells,
                                      _TXAlerterManager* manager) {
  m_pBlock = block;
  m_pManager = manager;
  m_cells.clear();
  m_rowStates.clear();
  m_pCurrent = nullptr;
  if (!manager) return TXSuccess::Failure();
  if (manager->CopyTo(m_working).Failed()) return TXSuccess::Failure();
  // Nulls are dropped here, so m_cells.size() is the true total for the kAll test and later loops
  // need no check.
  for (TXCellFmt* cell : cells)
    if (cell) m_cells.push_back(cell);
  std::vector<TXDWordList> used(m_cells.size());
  for (size_t c = 0; c < m_cells.size(); ++c) m_cells[c]->GetAlerterIds(used[c]);
  for (int i = 0; i < m_working.GetAlerterCount(); ++i) {
    const TXAlerter* alerter = m_working.GetAt(i);
    const auto id = static_cast<uint32_t>(alerter ? alerter->GetId() : -1);
    const size_t users = static_cast<size_t>(
        std::count_if(used.begin(), used.end(), [&](const TXDWordList& ids) { return alerter && ids.Find(id) >= 0; }));
    // With three cells, an id found in two gives kSome, in all three kAll. Zero is tested first,
    // so an empty selection yields kNone although 0 also equals the cell count; a null alerter
    // counts as unused.
    m_rowStates.push_back(users == 0 ? kNone : users == m_cells.size() ? kAll : kSome);
  }
  return TXSuccess::Success();
}

TXSuccess TXAlerterEditSession::Apply() {
  if (!m_pManager) return TXSuccess::Failure();
  if (_TXReport* report = GetBlockReport()) report->EndUserAction(1);
  // The copy carries the working counter over the report's: one more on
  // the working counter first, so that every apply (a second one too) is a
  // change the reports see.
  m_working.MarkChanged();
  if (m_working.CopyTo(*m_pManager).Failed()) return TXSuccess::Failure();
  for (TXCellFmt* cell : m_cells) cell->SyncAlerters(m_working, m_rowStates);
  if (m_pBlock) TXBlockFmt::PropagateChangeLevel(m_pBlock, 6);
  m_nApplied = 1;
  return TXSuccess::Success();
}

int TXAlerterEditSession::AddAlerter(TXAlerter* alerter) { return m_working.AddAlerter(alerter); }

void TXAlerterEditSession::RemoveAlerter(TXAlerter** alerter) {
  if (!alerter || !*alerter) return;
  // Compared before Remove deletes the alerter; m_pCurrent would otherwise dangle.
  if (*alerter == m_pCurrent) m_pCurrent = nullptr;
  m_working.Remove(*alerter);
}

uint32_t TXAlerterEditSession::GetSingleCellVariable() const {
  return m_cells.size() == 1 ? m_cells[0]->GetVariable() : 0;
}

_TXReport* TXAlerterEditSession::GetBlockReport() const {
  return m_pBlock ? dynamic_cast<_TXReport*>(m_pBlock->GetOwnerReport()) : nullptr;
}

void TXAlerterEditSession::StoreCurrentAlerter(const TXAlerter* alerter) {
  if (m_pCurrent && alerter && alerter != m_pCurrent) m_pCurrent->Assign(alerter);
}
