/*
 * Walks item lists and level lists one element ahead: the constructor seeks the first match, and
 * Next hands out the stored element after seeking the following one. A null list gives an empty
 * walk. Because the following element is already held, it must not be deleted from the list
 * between two calls of Next.
 */
#include "calcweave/block_iterators.h"

#include "calcweave/dictionary_calls.h"

TXBlockItemIter::TXBlockItemIter(const TXBlockItemList* list, int32_t kind) : m_pList(list), m_nKind(kind) {
  Seek();
}

void TXBlockItemIter::Seek() {
  m_pCurrent = nullptr;
  while (m_pList && m_nNext < m_pList->GetSize()) {
    TXBlockItem* item = m_pList->GetAt(m_nNext++);
    if (item && (m_nKind == 0 || item->m_nKind == m_nKind)) {
      m_pCurrent = item;
      return;
    }
  }
}

TXBlockItem* TXBlockItemIter::Next() {
  TXBlockItem* current = m_pCurrent;
  // Once the end is reached Seek is not called again, so Next keeps answering null even if items
  // are appended later.
  if (current) Seek();
  return current;
}

TXItemEntryIter::TXItemEntryIter(const TXBlockItemList* list, int32_t, int32_t) : m_pList(list) { Seek(); }

void TXItemEntryIter::Seek() {
  m_pCurrent = nullptr;
  while (m_pList && m_nNext < m_pList->GetSize()) {
    TXBlockItem* item = m_pList->GetAt(m_nNext++);
    if (!item || item->m_nKind != TXBlockItem::kVariableItem) continue;
    TXVariable v = kTXNoVariable;
    if (item->GetVariable(v).Failed() || v == kTXNoVariable) continue;
    if (const TXVariableEntry* e = item->GetDictionaryEntry()) {
      m_pCurrent = e;
      return;
    }
  }
}

const TXVariableEntry* TXItemEntryIter::Next() {
  const TXVariableEntry* current = m_pCurrent;
  if (current) Seek();
  return current;
}

TXLevelListEntryIter::TXLevelListEntryIter(const TXMetricDescrList* levels) : m_pLevels(levels) { Seek(); }

void TXLevelListEntryIter::Seek() {
  m_pCurrent = nullptr;
  while (m_pLevels && m_nLevel < m_pLevels->GetSize()) {
    const TXMetricDescr* level = m_pLevels->GetAt(m_nLevel);
    // A null, empty or used-up level moves the walk to the next one with the variable index back
    // at 0: levels A, B then none then C give A, B, C.
    if (!level || m_nVariable >= level->GetSize()) {
      ++m_nLevel;
      m_nVariable = 0;
      continue;
    }
    const TXVariableEntry* e = txcalc::GetEntry(level->GetDictionary(), level->GetAt(m_nVariable++));
    if (e) {
      m_pCurrent = e;
      return;
    }
  }
}

const TXVariableEntry* TXLevelListEntryIter::Next() {
  const TXVariableEntry* current = m_pCurrent;
  if (current) Seek();
  return current;
}
