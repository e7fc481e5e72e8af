/*
 * Keeps an ordered list of filter entries and, while a dictionary is set, holds a use on each
 * entry's variable and context variable. Entries come in through AddCopy, which takes the uses,
 * and leave through RemoveAt or RemoveAll, which give them back. Init moves the uses from one
 * dictionary to another. Loading from an archive goes through the same AddCopy path, so loaded
 * entries are counted like added ones.
 */
#include "dataforge/dictionary/filter_list.h"

#include <algorithm>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXFilterList, TXFirst)

TXTypedValue TXFilterEntry::GetValue(int i) const {
  if (i < 0 || i >= GetValueCount()) return TXTypedValue();
  return m_values[static_cast<size_t>(i)];
}

int TXFilterEntry::FindValue(const TXTypedValue& v) const {
  for (size_t i = 0; i < m_values.size(); ++i)
    if (TXTypedValue::Equals(m_values[i], v)) return static_cast<int>(i);
  return -1;
}

// Values are compared by position, so the same values in another order make the entries unequal.
bool operator==(const TXFilterEntry& a, const TXFilterEntry& b) {
  if (a.m_active != b.m_active || a.m_variable != b.m_variable || a.m_contextVariable != b.m_contextVariable ||
      a.m_condition != b.m_condition || a.m_values.size() != b.m_values.size())
    return false;
  for (size_t i = 0; i < a.m_values.size(); ++i) {
    if (!TXTypedValue::Equals(a.m_values[i], b.m_values[i])) return false;
  }
  return true;
}

// Gives the uses back, so a dictionary set on the list must still be alive at this point.
TXFilterList::~TXFilterList() { RemoveAll(); }

// No variable, or no dictionary, counts as taken. This lets an entry go without a context variable
// and a list work without a dictionary.
bool TXFilterList::Take(TXVariable v) {
  if (v == kTXNoVariable) return true;
  return !m_dict || m_dict->TakeUse(v);
}

void TXFilterList::Release(TXVariable v) {
  if (v != kTXNoVariable && m_dict) m_dict->ReleaseUse(v);
}

void TXFilterList::ReleaseEntry(const TXFilterEntry& e) {
  Release(e.m_variable);
  Release(e.m_contextVariable);
}

TXSuccess TXFilterList::Init(TXVariableDictionnary* dict) {
  if (dict == m_dict) return TXSuccess::Success();
  // Must run before m_dict changes, because Release works on the current dictionary.
  for (auto& e : m_entries) ReleaseEntry(*e);
  m_dict = dict;
  std::vector<std::unique_ptr<TXFilterEntry>> kept;
  for (auto& e : m_entries) {
    if (!Take(e->m_variable)) continue;
    if (!Take(e->m_contextVariable)) {
      // Gives back the first use when the second is refused, so a dropped entry leaves no use
      // behind. Init still reports success after dropping entries.
      Release(e->m_variable);
      continue;
    }
    kept.push_back(std::move(e));
  }
  m_entries = std::move(kept);
  return TXSuccess::Success();
}

TXFilterEntry* TXFilterList::GetAt(int i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(i)].get();
}

// Takes both uses or neither, and returns null when the entry is refused. The list owns the
// returned entry; it is allocated separately, so the pointer survives growth of the list until
// that entry is removed.
TXFilterEntry* TXFilterList::AddCopy(const TXFilterEntry& src) {
  if (src.m_variable == kTXNoVariable || !Take(src.m_variable)) return nullptr;
  if (!Take(src.m_contextVariable)) {
    Release(src.m_variable);
    return nullptr;
  }
  m_entries.push_back(std::make_unique<TXFilterEntry>(src));
  return m_entries.back().get();
}

TXFilterEntry* TXFilterList::AddEntry(TXVariable v, TXVariable contextVariable) {
  TXFilterEntry e;
  e.m_variable = v;
  e.m_contextVariable = contextVariable;
  return AddCopy(e);
}

// The caller owns the returned list. The dictionary is set before copying so that the clone takes
// uses of its own.
TXFilterList* TXFilterList::Clone() const {
  auto* c = new TXFilterList();
  c->m_dict = m_dict;
  c->CopyFrom(*this);
  return c;
}

void TXFilterList::CopyFrom(const TXFilterList& other) {
  // Without this check, RemoveAll would empty the source before it is copied.
  if (&other == this) return;
  RemoveAll();
  // A dictionary already set is kept, and entries it refuses are left out of the copy.
  if (!m_dict) m_dict = other.m_dict;
  for (auto& e : other.m_entries) AddCopy(*e);
}

int TXFilterList::IndexOfVariable(TXVariable v) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->m_variable == v) return static_cast<int>(i);
  return -1;
}

// An unknown variable gives index -1, which GetAt turns into null.
TXFilterEntry* TXFilterList::FindByVariable(TXVariable v) const { return GetAt(IndexOfVariable(v)); }

int TXFilterList::IndexOf(const TXFilterEntry* e) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].get() == e) return static_cast<int>(i);
  return -1;
}

bool TXFilterList::RemoveAt(int i) {
  if (i < 0 || i >= GetCount()) return false;
  ReleaseEntry(*m_entries[static_cast<size_t>(i)]);
  m_entries.erase(m_entries.begin() + i);
  return true;
}

bool TXFilterList::Remove(const TXFilterEntry* e) { return RemoveAt(IndexOf(e)); }

bool TXFilterList::RemoveByVariable(TXVariable v) {
  bool any = false;
  // Runs backwards because RemoveAt shifts later entries down. RemoveAt stands left of the "||" so
  // that it still runs after a first match. Only the entry's main variable is matched, not its
  // context variable.
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (m_entries[static_cast<size_t>(i)]->m_variable == v) any = RemoveAt(i) || any;
  }
  return any;
}

void TXFilterList::RemoveAll() {
  for (auto& e : m_entries) ReleaseEntry(*e);
  m_entries.clear();
}

// Lists each variable once, in order of first appearance, with an entry's own variable before its
// context variable.
TXVariableList TXFilterList::CollectVariables() const {
  TXVariableList out;
  auto add = [&out](TXVariable v) {
    if (v != kTXNoVariable && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  };
  for (auto& e : m_entries) {
    add(e->m_variable);
    add(e->m_contextVariable);
  }
  return out;
}

// Returns how many entries were dropped. An entry goes when either of its variables is unknown to
// the dictionary.
int TXFilterList::Recheck() {
  if (!m_dict) return 0;
  int dropped = 0;
  for (int i = GetCount() - 1; i >= 0; --i) {
    const TXFilterEntry& e = *m_entries[static_cast<size_t>(i)];
    bool known = m_dict->Contains(e.m_variable) &&
                 (e.m_contextVariable == kTXNoVariable || m_dict->Contains(e.m_contextVariable));
    if (!known) {
      RemoveAt(i);
      ++dropped;
    }
  }
  return dropped;
}

// Order counts here too, while the dictionaries of the two lists are not compared.
bool operator==(const TXFilterList& a, const TXFilterList& b) {
  if (a.m_entries.size() != b.m_entries.size()) return false;
  for (size_t i = 0; i < a.m_entries.size(); ++i)
    if (!(*a.m_entries[i] == *b.m_entries[i])) return false;
  return true;
}

TXSuccess TXFilterList::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint32_t>(m_entries.size());
  for (auto& e : m_entries) {
    // SerializeIn reads the fields in this same order, with the condition after the values, so
    // both must change together.
    ar << static_cast<int16_t>(e->m_active ? 1 : 0) << e->m_variable << e->m_contextVariable;
    ar << static_cast<uint32_t>(e->m_values.size());
    for (const TXTypedValue& v : e->m_values) (void)v.SerializeOut(ar);
    ar << e->m_condition;
  }
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXFilterList::SerializeIn(TXArchiveIn& ar) {
  // The old entries go first, even if reading fails later.
  RemoveAll();
  if (!m_dict) m_dict = TXVariableDictionnary::GetCurrent();
  // An entry takes at least 2 + 4 + 4 + 4 + 4 bytes.
  uint32_t n = ar.ReadCount(18);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXFilterEntry e;
    int16_t active = 0;
    ar >> active >> e.m_variable >> e.m_contextVariable;
    uint32_t nv = ar.ReadCount(2);  // a typed value takes at least its kind
    for (uint32_t k = 0; k < nv && ar.IsValid(); ++k) {
      TXTypedValue v;
      if (!v.SerializeIn(ar).Succeeded()) {
        // A value can fail while the archive still counts as valid. The steps after this loop look
        // only at the archive's state, so the failure is recorded there.
        if (ar.IsValid()) ar.SetFailed("damaged filter value");
        break;
      }
      e.m_values.push_back(v);
    }
    ar >> e.m_condition;
    if (!ar.IsValid()) break;
    e.m_active = active != 0;
    // An entry on a variable the dictionary does not know is dropped: its
    // filter could not be computed.
    if (m_dict && (!m_dict->Contains(e.m_variable) ||
                   (e.m_contextVariable != kTXNoVariable && !m_dict->Contains(e.m_contextVariable))))
      continue;
    AddCopy(e);
  }
  if (!ar.IsValid()) {
    // A failed read leaves an empty list, and the entries added before the failure give back their
    // uses.
    RemoveAll();
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}
