/*
 * Builds, compares and merges the nodes of a calculation, where a node's kind decides which of its
 * fields carry meaning. The Make functions copy or clone what they are given, so a node does not
 * depend on the lists it was built from. Equal tests whether two nodes describe the same step,
 * Serves whether the row order of one is good enough for the other, and the merge functions change
 * a node in place. Key arrays and their direction arrays run in parallel throughout and must grow
 * together.
 */
#include "calcweave/calc_node.h"

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/frame_names.h"

// ---- TXRankingEntry

std::unique_ptr<TXRankingEntry> TXRankingEntry::From(const TXRankingDescr& ranking, int32_t axis) {
  // The context variable list is left empty here; MakeSort fills it in for its own entries.
  auto e = std::make_unique<TXRankingEntry>();
  e->m_nPercentage = ranking.m_nPercentage;
  e->m_nAxis = axis;
  e->m_nRankedVariable = ranking.m_nRankedVariable;
  e->m_nMeasureVariable = ranking.GetVariable();
  e->m_nContextVariable = ranking.GetContextVariable();
  e->m_nTopValue = ranking.m_nTopValue;
  e->m_nBottomValue = ranking.m_nBottomValue;
  return e;
}

bool TXRankingEntry::SameAs(const TXRankingEntry& o) const {
  return m_nPercentage == o.m_nPercentage && m_nAxis == o.m_nAxis && m_nRankedVariable == o.m_nRankedVariable &&
         m_nMeasureVariable == o.m_nMeasureVariable && m_nContextVariable == o.m_nContextVariable &&
         m_nTopValue == o.m_nTopValue && m_nBottomValue == o.m_nBottomValue;
}

namespace {

const TXRankingDescr* AsRanking(const TXSortDescr* s) {
  return (s && s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr))) ? static_cast<const TXRankingDescr*>(s) : nullptr;
}

bool SameArrays(const TXDWordArray* a, const TXDWordArray* b) {
  // Two missing arrays are equal, but a missing array differs from an empty one.
  if (!a || !b) return a == b;
  return *a == *b;
}

bool SameRankings(const TXRankingEntries& a, const TXRankingEntries& b) {
  // Positions past the end count as null, so a list ending in a null entry equals the same list
  // without it.
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const TXRankingEntry* x = i < a.size() ? a[i].get() : nullptr;
    const TXRankingEntry* y = i < b.size() ? b[i].get() : nullptr;
    if (!x || !y) {
      // At least one side is null here, so the pointers are equal only when both are.
      if (x != y) return false;
      continue;
    }
    if (!x->SameAs(*y)) return false;
  }
  return true;
}

bool IsSortOrProjection(TXNodeKind kind) { return kind == TXNodeKind::kSort || kind == TXNodeKind::kProjection; }

}  // namespace

TXDWordArray TXRankingEntry::SortContextOf(const TXRankingDescr& r) {
  TXDWordArray out;
  // Explicit lists win over the context: the preceding variables come first, then the break
  // variables.
  if (r.m_bHasContextLists != TXFalse) {
    out.Append(r.m_precedingVariables);
    out.Append(r.m_breakVariables);
    return out;
  }
  const TXVariableList& dims = r.GetContext().GetDimensions();
  // The last dimension is left out: {country, city, year} gives country and city. Writing the test
  // as i + 1 keeps an empty list from wrapping round below zero.
  for (size_t i = 0; i + 1 < dims.size(); ++i) out.Add(dims[i]);
  return out;
}

TXDWordArray TXRankingEntry::SectionsOf(const TXDWordArray& context, TXVariable ranked) {
  TXDWordArray sections;
  for (uint32_t v : context) {
    // Only what stands before the ranked variable forms sections. {country, country, city, year}
    // ranked on city gives {country}; if the ranked variable does not occur, every distinct
    // variable is kept.
    if (v == ranked) break;
    if (!sections.Contains(v)) sections.Add(v);
  }
  return sections;
}

// ---- Construction

TXCalcNode::TXCalcNode() = default;
TXCalcNode::~TXCalcNode() = default;

std::unique_ptr<TXCalcNode> TXCalcNode::MakeJoin(const TXStringSet& frameNames) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kJoin;
  n->m_frameNames.Copy(frameNames);
  return n;
}

std::unique_ptr<TXCalcNode> TXCalcNode::MakeDrill(const TXString& key, const std::vector<const TXDrillFilter*>& filters) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kDrill;
  n->m_strKey = key;
  // Null filters are dropped, so Equal can dereference each stored filter without a test.
  for (const TXDrillFilter* f : filters)
    if (f) n->m_drillFilters.emplace_back(f->Clone());
  return n;
}

std::unique_ptr<TXCalcNode> TXCalcNode::MakeFilter(const TXString& key, const TXFilterList* filters, const TXSortDescrList* sorts0,
                                   const TXSortDescrList* sorts1) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kFilter;
  n->m_strKey = key;
  if (filters) n->m_pFilters.reset(filters->Clone());
  // The rankings of axis 0 are stored before those of axis 1, and Equal compares them by position,
  // so this order is part of the node's identity.
  const TXSortDescrList* lists[2] = {sorts0, sorts1};
  for (int axis = 0; axis < 2; ++axis)
    for (int i = 0; lists[axis] && i < lists[axis]->GetSize(); ++i)
      if (const TXRankingDescr* r = AsRanking(lists[axis]->GetAt(i)))
        n->m_rankings.push_back(TXRankingEntry::From(*r, axis));
  return n;
}

std::unique_ptr<TXCalcNode> TXCalcNode::MakeSort(const TXDWordArray& keys, const TXSortDescrList* sorts,
                                 const TXDWordArray* extendedKeys, std::span<const TXSortDescrList* const> further) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kSort;
  n->m_keys.Copy(keys);
  // One direction is added per key to keep the arrays parallel. A key is descending (1) as soon as
  // one sort on that variable has direction 1; a key without such a sort gets 0.
  for (uint32_t k : keys) {
    bool descending = false;
    for (int i = 0; sorts && i < sorts->GetSize() && !descending; ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      descending = s && s->GetVariable() == k && s->m_nDirection == 1;
    }
    n->m_descending.Add(descending ? 1 : 0);
  }
  if (extendedKeys) {
    n->m_pExtendedKeys = std::make_unique<TXDWordArray>();
    n->m_pExtendedDescending = std::make_unique<TXDWordArray>();
    n->m_pExtendedKeys->Copy(*extendedKeys);
    for (uint32_t k : *extendedKeys) {
      // The main list is searched first, and the further lists only supply the direction and
      // context when it has no match. The ranking below is taken from `s`, so a ranking found only
      // in a further list adds no ranking entry.
      const TXSortDescr* s = FindRankingSource(sorts, k);
      const TXSortDescr* d = s;
      for (size_t i = 0; !d && i < further.size(); ++i) d = FindRankingSource(further[i], k);
      const bool descending = d && d->m_nDirection == 1;
      n->m_pExtendedDescending->Add(descending ? 1 : 0);
      // This holds when the key is the descriptor's context variable rather than its plain one.
      // The dimensions recorded here are what KeepsGroupsWhole later reads to judge whether the
      // key may stand between group variables.
      if (d && d->GetContextVariable() == k) {
        TXDWordSet& context = n->m_measureContexts[k];
        for (TXVariable v : d->GetContext().GetDimensions()) context.Add(v);
      }
      if (const TXRankingDescr* r = AsRanking(s)) {
        auto e = TXRankingEntry::From(*r, 0);
        e->m_contextVariables = TXRankingEntry::SortContextOf(*r);
        n->m_rankings.push_back(std::move(e));
        n->m_nHasRanking = 1;
      }
      // The key text grows by one part per extended key, so both the order and the directions of
      // the keys shape it.
      n->m_strKey += txnames::SortKeyPart(k, descending);
    }
  }
  return n;
}

std::unique_ptr<TXCalcNode> TXCalcNode::MakeProjection(const TXDWordArray& keys) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kProjection;
  n->m_keys.Copy(keys);
  return n;
}

std::unique_ptr<TXCalcNode> TXCalcNode::MakeContext(const TXDWordSet& variables) {
  auto n = std::make_unique<TXCalcNode>();
  n->m_cKind = TXNodeKind::kContext;
  n->m_contextVariables.Copy(variables);
  return n;
}

// ---- Comparison

bool TXCalcNode::Equal(const TXCalcNode& a, const TXCalcNode& b) {
  // Kinds must match first, because the cases below read both nodes through the kind of `a`.
  if (a.m_cKind != b.m_cKind) return false;
  switch (a.m_cKind) {
    case TXNodeKind::kRoot:
      return true;
    case TXNodeKind::kContext:
      return a.m_contextVariables == b.m_contextVariables;
    case TXNodeKind::kDrill: {
      if (a.m_drillFilters.size() != b.m_drillFilters.size()) return false;
      for (size_t i = 0; i < a.m_drillFilters.size(); ++i)
        if (!(*a.m_drillFilters[i] == *b.m_drillFilters[i])) return false;
      return true;
    }
    case TXNodeKind::kFilter: {
      const int na = a.m_pFilters ? a.m_pFilters->GetCount() : 0;
      const int nb = b.m_pFilters ? b.m_pFilters->GetCount() : 0;
      if (na != nb) return false;
      // Filters are compared position by position, so the same filters in another order make a
      // different node.
      for (int i = 0; i < na; ++i)
        if (!(*a.m_pFilters->GetAt(i) == *b.m_pFilters->GetAt(i))) return false;
      // Equal counts plus containment one way prove that two sets are equal. {1, 2} and {2, 3}
      // have the same count, but 1 is missing from the second.
      if (a.m_filterVariables.GetCount() != b.m_filterVariables.GetCount() ||
          !b.m_filterVariables.ContainsAll(a.m_filterVariables))
        return false;
      return a.m_keys == b.m_keys && SameRankings(a.m_rankings, b.m_rankings);
    }
    case TXNodeKind::kJoin:
      return a.m_frameNames.GetCount() == b.m_frameNames.GetCount() && b.m_frameNames.ContainsAll(a.m_frameNames);
    case TXNodeKind::kProjection:
      return a.m_keys == b.m_keys;
    case TXNodeKind::kSort:
      return a.m_keys == b.m_keys && a.m_descending == b.m_descending &&
             SameArrays(a.m_pExtendedKeys.get(), b.m_pExtendedKeys.get()) &&
             SameArrays(a.m_pExtendedDescending.get(), b.m_pExtendedDescending.get()) &&
             SameRankings(a.m_rankings, b.m_rankings);
    default:
      // A kind not listed above never compares equal, not even with itself.
      return false;
  }
}

bool TXCalcNode::IsPrefix(const TXDWordArray& a, const TXDWordArray& b) {
  // The second array is the prefix, not the first: {1, 2, 3} with {1, 2} is true, and the reverse
  // is false. An empty `b` is a prefix of everything.
  if (a.GetSize() < b.GetSize()) return false;
  for (int i = 0; i < b.GetSize(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

int TXCalcNode::Compare(const TXCalcNode& a, const TXCalcNode& b) {
  if (a.m_cKind == TXNodeKind::kContext && b.m_cKind == TXNodeKind::kContext) {
    const int x = a.m_contextVariables.GetCount(), y = b.m_contextVariables.GetCount();
    return x > y ? 1 : (x < y ? -1 : 0);
  }
  const bool sa = IsSortOrProjection(a.m_cKind), sb = IsSortOrProjection(b.m_cKind);
  if (sa && sb) {
    // Equal lengths give 0 without a look at the keys. Otherwise 1 means that `a` extends `b`: {1,
    // 2, 3} against {1, 2} gives 1, but against {4} it gives -1 although it is longer.
    if (a.m_keys.GetSize() == b.m_keys.GetSize()) return 0;
    return IsPrefix(a.m_keys, b.m_keys) ? 1 : -1;
  }
  // What remains is a pair in which at least one node is neither sort nor projection. A sort or
  // projection as `a` gives 1, and the rest give -1.
  if (a.m_cKind == b.m_cKind) return -1;
  if (!sa) return -1;
  return 1;
}

int TXCalcNode::GetKeyCount() const {
  if (m_cKind == TXNodeKind::kContext) return m_contextVariables.GetCount();
  if (IsSortOrProjection(m_cKind)) return m_keys.GetSize();
  // Other kinds count as having no keys, even a filter whose key array is filled.
  return 0;
}

int TXCalcNode::CompareKeyCount(const TXCalcNode& a, const TXCalcNode& b) {
  const int x = a.GetKeyCount(), y = b.GetKeyCount();
  return x == y ? 0 : (y < x ? 1 : -1);
}

bool TXCalcNode::Serves(const TXCalcNode& a, const TXCalcNode& b) {
  if (a.m_cKind == TXNodeKind::kSort && b.m_cKind == TXNodeKind::kContext) {
    const int n = b.m_contextVariables.GetCount();
    if (n > a.m_keys.GetSize()) return false;
    // Grouping needs the context variables to come first, in whatever order. Keys {city, country,
    // year} serve the context {country, city}, but not {country, year}.
    TXDWordSet first;
    for (int i = 0; i < n; ++i) first.Add(a.m_keys[i]);
    return first == b.m_contextVariables && KeepsGroupsWhole(a, b.m_contextVariables);
  }
  if (IsSortOrProjection(a.m_cKind) && b.m_cKind == TXNodeKind::kSort) {
    // With a projection as `a`, the keys alone decide; directions and extended keys are not
    // compared.
    if (a.m_cKind == TXNodeKind::kProjection) return IsPrefix(a.m_keys, b.m_keys);
    if (!IsPrefix(a.m_keys, b.m_keys) || !IsPrefix(a.m_descending, b.m_descending)) return false;
    // Extended keys must be present on both sides or on neither, and those of `b` must lead those
    // of `a` in both key and direction.
    if (a.m_pExtendedKeys || b.m_pExtendedKeys) {
      if (!a.m_pExtendedKeys || !b.m_pExtendedKeys || !a.m_pExtendedDescending || !b.m_pExtendedDescending)
        return false;
      if (!IsPrefix(*a.m_pExtendedKeys, *b.m_pExtendedKeys) ||
          !IsPrefix(*a.m_pExtendedDescending, *b.m_pExtendedDescending))
        return false;
    }
    // Rankings must match in full; a leading part is not enough.
    return SameRankings(a.m_rankings, b.m_rankings);
  }
  if (a.m_cKind == TXNodeKind::kSort && b.m_cKind == TXNodeKind::kProjection) return IsPrefix(a.m_keys, b.m_keys);
  // A context can stand in for a plain sort when it contains all the sort's keys; extended keys
  // rule it out.
  if (a.m_cKind == TXNodeKind::kContext && b.m_cKind == TXNodeKind::kSort && !b.m_pExtendedKeys) {
    if (a.m_contextVariables.GetCount() < b.m_keys.GetSize()) return false;
    for (uint32_t k : b.m_keys)
      if (!a.m_contextVariables.Contains(k)) return false;
    return true;
  }
  return false;
}

bool TXCalcNode::KeepsGroupsWhole(const TXCalcNode& s, const TXDWordSet& variables) {
  if (!s.m_pExtendedKeys) return true;
  int seen = 0;
  for (uint32_t k : *s.m_pExtendedKeys) {
    // Once all the group variables have been met, later keys only order rows inside a group and
    // cannot split it.
    if (seen == variables.GetCount()) return true;
    if (variables.Contains(k)) {
      ++seen;
      continue;
    }
    // A foreign key ahead of the last group variable is accepted only if it is a measure whose
    // context lies within the group variables. For {country, city}, the keys country, revenue per
    // country, city pass, while country, year, city fail.
    auto measure = s.m_measureContexts.find(k);
    if (measure == s.m_measureContexts.end() || !variables.ContainsAll(measure->second)) return false;
  }
  return true;
}

// ---- Merging

void TXCalcNode::MergeIntoSort(TXCalcNode& a, const TXCalcNode& b) {
  // Keys already in `a` keep their place and direction, and new ones go to the end, so the order
  // `a` had remains a prefix of the result. Context variables have no direction and are added with
  // 0.
  if (b.m_cKind == TXNodeKind::kContext) {
    for (uint32_t v : b.m_contextVariables)
      if (!a.m_keys.Contains(v)) {
        a.m_keys.Add(v);
        a.m_descending.Add(0);
      }
  } else if (IsSortOrProjection(b.m_cKind)) {
    const bool sort = b.m_cKind == TXNodeKind::kSort;
    for (int i = 0; i < b.m_keys.GetSize(); ++i)
      if (!a.m_keys.Contains(b.m_keys[i])) {
        a.m_keys.Add(b.m_keys[i]);
        // The direction array of `b` is read only for a sort, since MakeProjection leaves it
        // empty.
        a.m_descending.Add(sort ? b.m_descending[i] : 0);
      }
    if (sort && b.m_pExtendedKeys) {
      if (!a.m_pExtendedKeys) a.m_pExtendedKeys = std::make_unique<TXDWordArray>();
      if (!a.m_pExtendedDescending) a.m_pExtendedDescending = std::make_unique<TXDWordArray>();
      for (int i = 0; i < b.m_pExtendedKeys->GetSize(); ++i) {
        const uint32_t k = b.m_pExtendedKeys->GetAt(i);
        // A key that `a` already has also keeps its own measure context, because the copy below is
        // skipped.
        if (a.m_pExtendedKeys->Contains(k)) continue;
        a.m_pExtendedKeys->Add(k);
        a.m_pExtendedDescending->Add(b.m_pExtendedDescending ? b.m_pExtendedDescending->GetAt(i) : 0);
        if (auto measure = b.m_measureContexts.find(k); measure != b.m_measureContexts.end())
          a.m_measureContexts[k] = measure->second;
      }
    }
  }
  // Block axis keys are merged whatever the kind of `b`.
  a.AddBlockAxisKeys(b.m_pBlockAxisKeys.get());
}

void TXCalcNode::MakeSortFrom(TXCalcNode& a, const TXCalcNode& b) {
  // `a` and `b` must be different nodes: everything in `a` is emptied before the keys of `b` are
  // read.
  a.m_frameNames.RemoveAll();
  a.m_filterVariables.RemoveAll();
  a.m_pFilters.reset();
  a.m_drillFilters.clear();
  a.m_strKey = TXString();
  a.m_keys.RemoveAll();
  a.m_pExtendedKeys.reset();
  a.m_descending.RemoveAll();
  a.m_pExtendedDescending.reset();
  a.m_measureContexts.clear();
  a.m_rankings.clear();
  a.m_contextVariables.RemoveAll();
  a.m_strFrameName = TXString();
  a.m_pFrame = nullptr;
  a.m_nJoined = a.m_nHasRanking = a.m_nResorted = 0;
  a.m_pBlockAxisKeys.reset();
  a.m_filterFrames.clear();
  a.m_cKind = TXNodeKind::kSort;
  if (b.m_cKind == TXNodeKind::kContext)
    for (uint32_t v : b.m_contextVariables) a.m_keys.Add(v);
  else
    a.m_keys.Copy(b.m_keys);
  // All keys start with direction 0, even when `b` is a sort with descending keys.
  for (int i = 0; i < a.m_keys.GetSize(); ++i) a.m_descending.Add(0);
}

void TXCalcNode::MakePrefixProjection(TXCalcNode& a, const TXCalcNode& s, const TXCalcNode& k) {
  a.m_cKind = TXNodeKind::kProjection;
  a.m_keys.RemoveAll();
  // The count comes from the context `k` but the keys come from the sort `s`, in its order: {city,
  // country, year} with a context of two gives {city, country}. `s` must not be `a`, whose keys
  // have just been emptied. Fields other than the kind and the keys are left alone.
  const int n = std::min(k.m_contextVariables.GetCount(), s.m_keys.GetSize());
  for (int i = 0; i < n; ++i) a.m_keys.Add(s.m_keys[i]);
}

TXSortDescr* TXCalcNode::FindRankingSource(const TXSortDescrList* sorts, TXVariable v) {
  for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
    TXSortDescr* s = sorts->GetAt(i);
    if (!s) continue;
    // A descriptor with a context variable is known by that one alone, so a search for its plain
    // variable passes it over. The first match wins, and the result still belongs to the list.
    const TXVariable own = s->GetContextVariable() != kTXNoVariable ? s->GetContextVariable() : s->GetVariable();
    if (own == v) return s;
  }
  return nullptr;
}

void TXCalcNode::AppendDistinctKeys(const TXDWordArray& variables) {
  for (uint32_t v : variables)
    if (!m_keys.Contains(v)) m_keys.Add(v);
}

void TXCalcNode::AddBlockAxisKey(uint32_t value) {
  // The set is created on first use, so a null pointer means that no key was ever added.
  if (!m_pBlockAxisKeys) m_pBlockAxisKeys = std::make_unique<TXDWordSet>();
  m_pBlockAxisKeys->Add(value);
}

void TXCalcNode::AddBlockAxisKeys(const TXDWordSet* values) {
  // A null argument leaves the node without a set, whereas an empty set passed in still creates
  // one.
  if (!values) return;
  if (!m_pBlockAxisKeys) m_pBlockAxisKeys = std::make_unique<TXDWordSet>();
  m_pBlockAxisKeys->Union(*values);
}
