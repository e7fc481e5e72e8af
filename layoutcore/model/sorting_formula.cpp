/*
 * Keeps sort keys and their directions in two parallel containers, matched by position. AddKey and
 * Clear change both together, and reading replaces both or neither.
 */
#include "layoutcore/model/sorting_formula.h"

TX_IMPLEMENT_DYNCREATE(_TXSortingFormula, TXFirst)

void _TXSortingFormula::Clear() {
  m_keys.RemoveAll();
  m_descending.RemoveAll();
}

void _TXSortingFormula::AddKey(uint32_t key, int ascending) {
  m_keys.AddTail(key);
  // The flag is the inverse of the argument: 0 stores 1 (descending), any other value stores 0.
  m_descending.Add(ascending == 0 ? 1 : 0);
}

uint32_t _TXSortingFormula::GetKey(int position) const { return m_keys.GetAt(position); }

void _TXSortingFormula::SetAscending(int position, int ascending) {
  m_descending.SetAt(position, ascending == 0 ? 1 : 0);
}

TXSuccess _TXSortingFormula::SerializeOut(TXArchiveOut& ar) {
  if (!m_keys.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  return m_descending.SerializeOut(ar);
}

TXSuccess _TXSortingFormula::SerializeIn(TXArchiveIn& ar) {
  TXDWordList keys;
  TXByteArray descending;
  // Reading into locals leaves the current formula untouched when either part fails or when, say,
  // 3 keys come with 2 flags.
  if (!keys.SerializeIn(ar).Succeeded() || !descending.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  // Both containers always have the same length.
  if (keys.GetCount() != descending.GetCount()) {
    ar.SetFailed("sorting formula: key and flag counts differ");
    return TXSuccess::Failure();
  }
  m_keys.RemoveAll();
  m_keys.AddTail(keys);
  m_descending.Copy(descending);
  return TXSuccess::Success();
}
