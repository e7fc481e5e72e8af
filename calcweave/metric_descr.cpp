/*
 * Keeps a level's variables in step with the uses it holds in its dictionary: a use is taken
 * before a variable is stored and released when it goes. Init, Clone and SerializeIn bind the
 * dictionary, and the uses must be released against that same one. The list owns its levels, so
 * its deep copy relies on the level's Clone and its removals delete what they detach.
 */
#include "calcweave/metric_descr.h"

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"

TX_IMPLEMENT_DYNCREATE(TXMetricDescr, TXDWordArray)
TX_IMPLEMENT_DYNCREATE(TXMetricDescrList, TXOwnedPtrArray)

TXMetricDescr::TXMetricDescr() = default;

TXMetricDescr::~TXMetricDescr() { ReleaseAll(); }

// Leaves m_items filled, so a caller other than the destructor must clear the array afterwards or
// the same uses would be released twice.
void TXMetricDescr::ReleaseAll() {
  for (uint32_t v : m_items) txcalc::ReleaseUse(m_pDictionary, v);
}

TXSuccess TXMetricDescr::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  m_pDrillFilter = std::make_unique<TXDrillFilter>();
  return TXSuccess::Success();
}

TXSuccess TXMetricDescr::AddVariable(TXVariable variable) {
  // The use comes first, so a refused variable leaves the array unchanged.
  if (!txcalc::TakeUse(m_pDictionary, variable)) return TXSuccess::Failure();
  Add(variable);
  return TXSuccess::Success();
}

TXSuccess TXMetricDescr::AddVariables(const TXDWordArray& variables) {
  for (uint32_t v : variables)
    if (AddVariable(v).Failed()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

void TXMetricDescr::RemoveVariableAt(int position) {
  if (position < 0 || position >= GetSize()) return;
  // Must precede RemoveAt, after which this position no longer gives the variable.
  txcalc::ReleaseUse(m_pDictionary, GetAt(position));
  RemoveAt(position);
}

void TXMetricDescr::RemoveVariables(const TXDWordArray& variables) {
  // A variable the level lacks gives -1, which RemoveVariableAt ignores.
  for (uint32_t v : variables) RemoveVariableAt(IndexOfVariable(v));
}

void TXMetricDescr::SetDrillFilter(std::unique_ptr<TXDrillFilter> filter) { m_pDrillFilter = std::move(filter); }

void TXMetricDescr::ClearDrillSelection() {
  if (m_pDrillFilter) m_pDrillFilter->m_nKind = 1;
}

TXMetricDescr* TXMetricDescr::Clone() const {
  auto* c = new TXMetricDescr;
  c->m_pDictionary = m_pDictionary;
  // Going through AddVariable gives the clone its own uses, which its destructor will release.
  for (uint32_t v : m_items) (void)c->AddVariable(v);
  if (m_pDrillFilter) c->m_pDrillFilter.reset(m_pDrillFilter->Clone());
  return c;
}

TXSuccess TXMetricDescr::SerializeOut(TXArchiveOut& ar) {
  if (TXDWordArray::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteObject(m_pDrillFilter.get());
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXMetricDescr::SerializeIn(TXArchiveIn& ar) {
  // Both parts are read into locals first, so a failed read leaves the level's variables, filter
  // and dictionary as they were.
  TXDWordArray read;
  if (read.SerializeIn(ar).Failed()) return TXSuccess::Failure();
  TXDrillFilter* raw = nullptr;
  if (!ar.ReadObjectAs(raw, true)) return TXSuccess::Failure();
  std::unique_ptr<TXDrillFilter> filter(raw);
  // Must run before m_pDictionary changes, since the old uses belong to the old dictionary.
  ReleaseAll();
  m_items.clear();
  m_pDictionary = TXGetVariableDictionary();
  // Every variable read holds a use, so that destruction stays balanced.
  for (uint32_t v : read) (void)AddVariable(v);
  SetDrillFilter(std::move(filter));
  return TXSuccess::Success();
}

TXMetricDescrList::TXMetricDescrList() = default;
TXMetricDescrList::~TXMetricDescrList() = default;

TXMetricDescrList* TXMetricDescrList::Clone() const {
  auto* c = new TXMetricDescrList;
  for (int i = 0; i < GetSize(); ++i) {
    const TXMetricDescr* l = GetAt(i);
    // Null slots are copied as null, which keeps positions equal in both lists.
    c->Add(l ? l->Clone() : nullptr);
  }
  return c;
}

int TXMetricDescrList::FindLevel(const TXDWordArray& variables) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXMetricDescr* l = GetAt(i);
    // Containment alone would let level {1,2,3} match the array {1,2}; the size test rules that
    // out.
    if (!l || l->GetSize() != variables.GetSize()) continue;
    bool all = true;
    for (uint32_t v : variables) all = all && l->Contains(v);
    if (all) return i;
  }
  return -1;
}

void TXMetricDescrList::Remove(TXMetricDescr** level) {
  if (!level || !*level) return;
  int i = Find(*level);
  if (i >= 0) {
    delete DetachAt(i);
  } else {
    // Not held by this list: deleting it is still what the caller asked.
    delete *level;
  }
  *level = nullptr;
}

void TXMetricDescrList::RemoveAt(int position) { delete DetachAt(position); }

TXSuccess TXMetricDescrList::SerializeIn(TXArchiveIn& ar) { return TXOwnedPtrArray::SerializeIn(ar); }
TXSuccess TXMetricDescrList::SerializeOut(TXArchiveOut& ar) { return TXOwnedPtrArray::SerializeOut(ar); }
