/*
 * Keeps an owned, ordered array of sort descriptors and walks it with a filter on their kind.
 * Lookups scan from the front, so the first match wins, and removal and storage go through the
 * owning base array. The iterator borrows the list and reads its size once, at construction, so
 * the list must outlive the walk and must not shrink during it.
 */
#include "calcweave/sort_descr_list.h"

TX_IMPLEMENT_DYNCREATE(TXSortDescrList, TXOwnedPtrArray)

TXSortDescrList::TXSortDescrList() = default;
TXSortDescrList::~TXSortDescrList() = default;

TXSuccess TXSortDescrList::AddSort(TXVariableDictionnary* dictionary, TXVariable variable, int32_t direction) {
  return InsertSort(GetSize(), dictionary, variable, direction);
}

TXSuccess TXSortDescrList::InsertSort(int position, TXVariableDictionnary* dictionary, TXVariable variable,
                                      int32_t direction) {
  auto* s = new TXSortDescr;
  (void)s->Init(dictionary, TXFalse);
  s->m_nKind = 1;
  s->SetVariable(variable);
  s->m_nDirection = direction;
  InsertAt(position, s);
  return TXSuccess::Success();
}

TXSortDescrList* TXSortDescrList::Clone() const {
  auto* c = new TXSortDescrList;
  // Null slots are dropped, so positions can shift: {A, null, B} clones to {A, B}.
  for (int i = 0; i < GetSize(); ++i)
    if (const TXSortDescr* s = GetAt(i)) c->Add(s->Clone());
  return c;
}

int TXSortDescrList::IndexOf(const TXSortDescr* descr) const { return descr ? Find(descr) : -1; }

int TXSortDescrList::IndexOfVariable(TXVariable variable, const TXCalcContext* context) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXSortDescr* s = GetAt(i);
    if (!s) continue;
    bool match = s->GetVariable() == variable;
    if (!match && s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr)))
      match = static_cast<const TXRankingDescr*>(s)->m_nRankedVariable == variable;
    // A wrong context only rejects this element; the scan goes on, as a later one may match.
    if (match && context && !(s->GetContext() == *context)) match = false;
    if (match) return i;
  }
  return -1;
}

TXSortDescr* TXSortDescrList::FindByVariable(TXVariable variable, const TXCalcContext* context) const {
  return GetAt(IndexOfVariable(variable, context));
}

void TXSortDescrList::Remove(TXSortDescr** descr) {
  if (!descr || !*descr) return;
  int i = Find(*descr);
  if (i < 0) return;
  TXOwnedPtrArray::RemoveAt(i);
  *descr = nullptr;
}

TXSuccess TXSortDescrList::RemoveVariable(TXVariable variable, bool strict) {
  for (int i = 0; i < GetSize(); ++i) {
    const TXSortDescr* s = GetAt(i);
    if (s && s->GetVariable() == variable) {
      // The element is deleted here and later positions shift, so the loop must end.
      TXOwnedPtrArray::RemoveAt(i);
      return TXSuccess::Success();
    }
  }
  return TXSuccess::From(!strict);
}

void TXSortDescrList::RemoveAt(int position) { TXOwnedPtrArray::RemoveAt(position); }

TXSuccess TXSortDescrList::SerializeIn(TXArchiveIn& ar) { return TXOwnedPtrArray::SerializeIn(ar); }
TXSuccess TXSortDescrList::SerializeOut(TXArchiveOut& ar) { return TXOwnedPtrArray::SerializeOut(ar); }

TXSortDescrIter::TXSortDescrIter(const TXSortDescrList* list, int32_t filter)
    : m_pList(list), m_nFilter(filter), m_nCount(list ? list->GetSize() : 0) {
  Seek();
}

void TXSortDescrIter::Seek() {
  // Cleared first, so a scan that finds no match leaves null, which Next reports as the end.
  m_pCurrent = nullptr;
  while (m_nNext < m_nCount) {
    TXSortDescr* s = m_pList->GetAt(m_nNext++);
    if (!s) continue;
    bool ranking = s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr));
    if (m_nFilter == kAll || (m_nFilter == kRankings && ranking) || (m_nFilter == kSorts && !ranking)) {
      m_pCurrent = s;
      return;
    }
  }
}

TXSortDescr* TXSortDescrIter::Next() {
  TXSortDescr* current = m_pCurrent;
  // The next match is fetched before the current one is returned, so deleting that following
  // element would leave m_pCurrent dangling. After the end, no further scan is made.
  if (current) Seek();
  return current;
}
