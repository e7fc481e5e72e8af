/*
 * Keeps the structure of a block (items, filters, and levels, sorts and breaks for each of two
 * axes) and derives variable walks, sort keys, source sets and filter variables from it. Init
 * creates the lists; until then the list getters return null, which the derivations allow for.
 * ForEachVariable is the common walk behind WalkVariables and FindItemForVariable.
 * ComputeAxisOrder first builds a plain order and then lets PlaceMeasureSort insert measure keys
 * into a copy of it. A block with a parent also draws on the parent's sorts and items, while a
 * block without one prepares its nested blocks and gives them their level ranges.
 */
#include "calcweave/block_descr.h"

#include <algorithm>
#include <iterator>

#include "calcweave/dictionary_calls.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_entry.h"

TXBlockDescr::TXBlockDescr() = default;

// A nested block that is destroyed also removes the item that holds it from the parent's list. The
// parent must therefore still be alive, or m_pParent be null.
TXBlockDescr::~TXBlockDescr() {
  if (m_pParent && m_pParent->m_pItems) {
    TXBlockItemList& items = *m_pParent->m_pItems;
    for (int i = 0; i < items.GetSize(); ++i) {
      TXBlockItem* item = items.GetAt(i);
      if (item && item->m_nKind == TXBlockItem::kNestedBlock && item->m_pNested.get() == this) {
        // The item has to let go of this block first; deleting it while it still held the block
        // would destroy the block a second time.
        item->DetachNestedBlock();
        items.SetAt(i, nullptr);  // deletes the item; the slot stays
      }
    }
  }
  // reset() empties the pointer before it deletes the list. Nested blocks destroyed along with it
  // then find a parent without items and skip the search above.
  m_pItems.reset();
  m_pFilters.reset();
  for (int axis = 0; axis < 2; ++axis) {
    m_pSorts[axis].reset();
    m_pLevels[axis].reset();
    m_pBreaks[axis].reset();
  }
  m_pExtraVariables.reset();
}

TXSuccess TXBlockDescr::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  // Both lists are built in locals and moved in only after both have initialised, so a failure
  // leaves the block's current lists in place. The dictionary pointer is already replaced by then.
  auto items = std::make_unique<TXBlockItemList>();
  auto filters = std::make_unique<TXFilterList>();
  if (items->Init(this).Failed() || filters->Init(dictionary).Failed()) return TXSuccess::Failure();
  m_pItems = std::move(items);
  m_pFilters = std::move(filters);
  for (int axis = 0; axis < 2; ++axis) {
    m_pSorts[axis] = std::make_unique<TXSortDescrList>();
    m_pLevels[axis] = std::make_unique<TXMetricDescrList>();
    m_pBreaks[axis] = std::make_unique<TXBreakDescrList>();
    (void)m_pBreaks[axis]->Init(nullptr);
  }
  m_pExtraVariables = std::make_unique<TXDWordSet>();
  m_nKind = 1;
  return TXSuccess::Success();
}

// Returns a new block that the caller owns. The dictionary and owner pointers are shared; the
// lists are cloned. The parent, level range, sources and computed orders are not copied here.
TXBlockDescr* TXBlockDescr::Clone() {
  auto* c = new TXBlockDescr;
  c->m_pDictionary = m_pDictionary;
  c->m_nKind = m_nKind;
  c->m_strName = m_strName;
  c->m_nNumber = m_nNumber;
  c->m_nAxisCount = m_nAxisCount;
  if (m_pItems) c->m_pItems.reset(m_pItems->Clone(c));
  if (m_pFilters) c->m_pFilters.reset(m_pFilters->Clone());
  for (int axis = 0; axis < 2; ++axis) {
    if (m_pSorts[axis]) c->m_pSorts[axis].reset(m_pSorts[axis]->Clone());
    if (m_pLevels[axis]) c->m_pLevels[axis].reset(m_pLevels[axis]->Clone());
    if (m_pBreaks[axis]) c->m_pBreaks[axis].reset(m_pBreaks[axis]->Clone(nullptr));
  }
  // Must follow the loop above: the break lists were cloned with a null owner and receive the real
  // one through this call.
  c->SetOwner(m_pOwner);
  if (m_pExtraVariables) {
    c->m_pExtraVariables = std::make_unique<TXDWordSet>();
    for (uint32_t v : *m_pExtraVariables) c->m_pExtraVariables->Add(v);
  }
  m_pLastClone = c;
  return c;
}

void TXBlockDescr::SetOwner(void* owner) {
  m_pOwner = owner;
  for (auto& breaks : m_pBreaks)
    if (breaks) breaks->SetOwner(owner);
}

void TXBlockDescr::SetLevelRange(int32_t level0, int32_t level1) {
  m_nLevelRange[0] = level0;
  m_nLevelRange[1] = level1;
}

int32_t TXBlockDescr::GetLevelRange(int axis) const { return IsAxis(axis) ? m_nLevelRange[axis] : 0; }

TXSuccess TXBlockDescr::GetNumberText(TXString& text) const {
  text = TXString::FromLong(m_nNumber);
  return TXSuccess::Success();
}

// Returns null for an axis other than 0 or 1 as well as for a list not yet created, so callers
// need one test for both.
TXSortDescrList* TXBlockDescr::GetSortList(int axis) const { return IsAxis(axis) ? m_pSorts[axis].get() : nullptr; }
TXMetricDescrList* TXBlockDescr::GetLevelList(int axis) const {
  return IsAxis(axis) ? m_pLevels[axis].get() : nullptr;
}

// Three levels give 2. A missing or empty list gives 0, the same answer as a single level.
int32_t TXBlockDescr::GetLastLevel(int axis) const {
  const TXMetricDescrList* levels = GetLevelList(axis);
  return levels ? std::max(levels->GetSize() - 1, 0) : 0;
}
TXBreakDescrList* TXBlockDescr::GetBreakList(int axis) const {
  return IsAxis(axis) ? m_pBreaks[axis].get() : nullptr;
}

namespace {

// A plain sort yields kTXNoVariable; the cast is made only once the runtime class is known to be a
// ranking.
TXVariable RankedVariable(const TXSortDescr& s) {
  return s.IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr)) ? static_cast<const TXRankingDescr&>(s).m_nRankedVariable
                                                      : kTXNoVariable;
}

// The direction is not compared, so an ascending and a descending sort on the same variable and
// context count as the same.
bool SameSort(const TXSortDescr& a, const TXSortDescr& b) {
  return a.GetVariable() == b.GetVariable() && a.GetContextVariable() == b.GetContextVariable() &&
         a.GetContext() == b.GetContext() && RankedVariable(a) == RankedVariable(b);
}

// Appends v with its flag when the order does not hold v yet.
void AppendOrder(TXDWordArray& order, TXDWordArray& flags, TXVariable v, uint32_t flag) {
  // The two arrays run in parallel, so both grow or neither does. The first occurrence of a
  // variable decides its place and its flag.
  if (order.Contains(v)) return;
  order.Add(v);
  flags.Add(flag);
}

}  // namespace

// Returns a new list that the caller must delete, or null for a bad axis. It starts with the
// parent's sorts of axis 0, whichever axis is asked for, and then adds this block's own.
TXSortDescrList* TXBlockDescr::GetEffectiveSortList(int axis) const {
  if (!IsAxis(axis)) return nullptr;
  TXSortDescrList* out = (m_pParent && m_pParent->GetSortList(0)) ? m_pParent->GetSortList(0)->Clone()
                                                                   : new TXSortDescrList;
  const TXSortDescrList* own = GetSortList(axis);
  for (int i = 0; own && i < own->GetSize(); ++i) {
    const TXSortDescr* s = own->GetAt(i);
    if (!s) continue;
    bool present = false;
    // Compares against the growing result, so a repeat within the block's own list is dropped too.
    // Where a parent sort matches, the parent's copy stays, with its direction.
    for (int j = 0; j < out->GetSize() && !present; ++j) present = out->GetAt(j) && SameSort(*out->GetAt(j), *s);
    if (!present) out->Add(s->Clone());
  }
  return out;
}

void TXBlockDescr::WalkVariables(int axis, int lastLevel, TXDWordArray& out) const {
  ForEachVariable(&TXBlockDescr::AppendVariable, &out, axis, lastLevel, false);
}

// Returning 1 keeps the walk going; a callback stops it with 0.
int TXBlockDescr::AppendVariable(int /*axis*/, TXVariable variable, void* context) {
  auto* out = static_cast<TXDWordArray*>(context);
  if (out && !out->Contains(variable)) out->Add(variable);
  return 1;
}

// Reports each variable of an axis once: first those of the upper levels, then sort variables,
// then the last level. A negative axis walks axis 0 and then axis 1, and a negative lastLevel
// means all levels. The result is 0 only when the callback stopped the walk.
int TXBlockDescr::ForEachVariable(VariableCallback callback, void* context, int axis, int lastLevel,
                                  bool collectMeasureSorts) const {
  if (axis < 0) {
    if (!ForEachVariable(callback, context, 0, lastLevel, collectMeasureSorts)) return 0;
    return ForEachVariable(callback, context, 1, lastLevel, collectMeasureSorts);
  }
  // A lastLevel of 0 visits nothing and also leaves the break counts alone; it does not mean the
  // first level.
  if (lastLevel == 0 || !IsAxis(axis)) return 1;
  // The flag decides what context is taken for. With it set, the caller must pass a
  // MeasureSortWalk, since the cast is unchecked.
  auto* walk = collectMeasureSorts ? static_cast<MeasureSortWalk*>(context) : nullptr;
  if (walk) {
    const TXBreakDescrList* breaks = GetBreakList(axis);
    if (breaks && breaks->GetSize() >= 1) {
      // The break at index 0 is left out, both here and in the loop below: three breaks add 2.
      walk->breakCount += breaks->GetSize() - 1;
      TXDWordArray held;
      for (int i = 1; i < breaks->GetSize(); ++i)
        if (const TXBreakDescriptor* brk = breaks->GetAt(i)) (void)brk->CollectVariables(held);
      walk->breakVariableCount += held.GetSize();
    }
  }
  const TXMetricDescrList* levels = GetLevelList(axis);
  if (!levels || levels->IsEmpty()) return 1;
  const int count = levels->GetSize();
  if (lastLevel < 0) lastLevel = count - 1;
  // Variables are gathered first and reported at the end, so one that occurs in several levels or
  // sorts reaches the callback once.
  TXDWordArray collected;
  auto add = [&](TXVariable v) {
    if (!collected.Contains(v)) collected.Add(v);
  };
  // Stops before the last level, which is handled below. With four levels, lastLevel 3 takes
  // levels 0 to 2 here, and lastLevel 1 takes 0 and 1.
  for (int i = 0; i <= std::min(lastLevel, count - 2); ++i)
    if (const TXMetricDescr* level = levels->GetAt(i))
      for (uint32_t v : *level) add(v);
  // Sorts apply only when the walk reaches the last level. Their variables go in ahead of that
  // level's own, so the sorting keys come first.
  if (lastLevel == count - 1) {
    const TXSortDescrList* sorts = GetSortList(axis);
    for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      if (!s) continue;
      // A ranking keys on its ranked variable and, ranking by a measure,
      // is also a measure sort (its context variable goes into the
      // extended keys in front of the ranked variable).
      const bool ranking = s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr));
      if (ranking) add(RankedVariable(*s));
      // A measure is never added as a key here. It is recorded for the walk, or passed over when
      // no walk was asked for.
      if (txcalc::GetEntryType(m_pDictionary, s->GetVariable()) == kTXRoleMeasure) {
        if (walk) walk->measureSorts.push_back(s);
      } else if (!ranking) {
        add(s->GetVariable());
      }
    }
    if (const TXMetricDescr* last = levels->GetAt(count - 1))
      for (uint32_t v : *last)
        if (txcalc::GetEntry(m_pDictionary, v)) add(v);
  }
  // In a measure walk the callback receives the walk's key target and not the walk itself, so the
  // same callback serves both modes.
  void* target = walk ? static_cast<void*>(walk->keys) : context;
  for (uint32_t v : collected)
    if (txcalc::IsEntryValid(m_pDictionary, v) && callback && !callback(axis, v, target)) return 0;
  return 1;
}

// Answers two separate questions. The axis is the first whose walk holds the variable, or -1; the
// item is the first variable item bound to it. The return value speaks for the item only, so the
// axis can be set even when the result is false.
bool TXBlockDescr::FindItemForVariable(TXVariable variable, int& axis, TXBlockItem*& item) const {
  axis = -1;
  for (int a = 0; a < 2 && axis < 0; ++a) {
    TXDWordArray walked;
    WalkVariables(a, -1, walked);
    if (walked.Contains(variable)) axis = a;
  }
  item = nullptr;
  for (int i = 0; m_pItems && i < m_pItems->GetSize() && !item; ++i) {
    TXBlockItem* candidate = m_pItems->GetAt(i);
    TXVariable v = kTXNoVariable;
    if (candidate && candidate->m_nKind == TXBlockItem::kVariableItem && candidate->GetVariable(v).Succeeded() &&
        v == variable)
      item = candidate;
  }
  return item != nullptr;
}

// Counts entries, not distinct variables: levels {1, 2} and {2} give 3.
int TXBlockDescr::CountLevelVariables(int axis) const {
  const TXMetricDescrList* levels = GetLevelList(axis);
  int n = 0;
  for (int i = 0; levels && i < levels->GetSize(); ++i)
    if (const TXMetricDescr* level = levels->GetAt(i)) n += level->GetSize();
  return n;
}

// Builds, for each axis, the order of upper levels, sorts and last level, and then the sort keys
// from it. The order arrays are added to and not cleared here, so variables already in them keep
// their places.
void TXBlockDescr::ComputeAxisOrder(int /*prefixCount*/, int levelOffset) {
  for (int k = 0; k < 2; ++k) {
    TXDWordArray& order = m_order[k];
    TXDWordArray& flags = m_orderFlags[k];
    const TXMetricDescrList* levels = GetLevelList(k);
    const TXSortDescrList* sorts = GetSortList(k);
    const int count = levels ? levels->GetSize() : 0;
    for (int i = 0; i + 1 < count; ++i)
      if (const TXMetricDescr* level = levels->GetAt(i))
        for (uint32_t v : *level) AppendOrder(order, flags, v, 0);
    // Holds measures that were already in the order when their sort came up; the second loop gives
    // them no context key.
    TXDWordSet skipped;
    for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      if (!s) continue;
      if (s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr))) AppendOrder(order, flags, RankedVariable(*s), 0);
      // A negative type passes the sort over, but the ranked variable of a ranking has been added
      // by then.
      const int type = txcalc::GetEntryType(m_pDictionary, s->GetVariable());
      if (type < 0) continue;
      if (type == kTXRoleMeasure && order.Contains(s->GetVariable()))
        skipped.Add(s->GetVariable());
      else
        AppendOrder(order, flags, s->GetVariable(), s->m_nDirection == 1 ? 1 : 0);
    }
    if (count > 0)
      if (const TXMetricDescr* last = levels->GetAt(count - 1))
        for (uint32_t v : *last) AppendOrder(order, flags, v, 0);
    // The keys start as a copy, and the order itself stays unchanged from here on, because
    // PlaceMeasureSort looks up positions in it while the keys grow.
    m_sortKeys[k].Copy(order);
    m_sortKeyFlags[k].Copy(flags);
    for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      if (s && txcalc::GetEntryType(m_pDictionary, s->GetVariable()) == kTXRoleMeasure &&
          !skipped.Contains(s->GetVariable()))
        PlaceMeasureSort(order, m_sortKeys[k], m_sortKeyFlags[k], *s, levelOffset);
    }
  }
}

// Inserts the context variable of one measure sort into the keys, with its flag at the same index.
// Where no place is found, the keys stay as they were.
void TXBlockDescr::PlaceMeasureSort(const TXDWordArray& order, TXDWordArray& keys, TXDWordArray& flags,
                                    const TXSortDescr& sort, int levelOffset) {
  int n = sort.GetContext().GetDimensionCount() - 1;
  if (n < levelOffset) return;
  if (sort.IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr))) {
    // The context variable goes directly in front of the ranked variable: keys 10, 20 with ranked
    // variable 20 and context variable 30 become 10, 30, 20.
    int j = keys.Find(RankedVariable(sort));
    if (j < 0) return;
    keys.InsertAt(j, sort.GetContextVariable());
    flags.InsertAt(j, 1);
    return;
  }
  // The position is one past the order entry that completes n matches. With order 10, 11, 12, n =
  // 2 and a context holding 10 and 12, the loop ends at 3. With n = 0 the position stays 0.
  int position = 0;
  if (n > 0) {
    int i = 0;
    for (; i < order.GetSize() && n > 0; ++i)
      if (sort.GetContext().HasDimension(order.GetAt(i))) --n;
    if (n > 0) return;  // the order ended first
    position = i;
  }
  if (sort.GetContextVariable() == kTXNoVariable || position < levelOffset) return;
  // The order still counts the leading levelOffset entries, so they are subtracted: position 3
  // with offset 1 inserts at index 2. The test above keeps the index from going negative.
  keys.InsertAt(position - levelOffset, sort.GetContextVariable());
  flags.InsertAt(position - levelOffset, sort.m_nDirection == 1 ? 1 : 0);
}

// A block without a parent also collects the providers of the variables that define this one; a
// nested block records only the direct ones. Prepare compares the two sets.
void TXBlockDescr::AddLevelSources(TXVariable variable) {
  txcalc::AddProviderKeys(m_pDictionary, variable, m_sources);
  if (m_pParent) return;
  for (TXVariable d : txcalc::GetDefinitionVariables(m_pDictionary, variable))
    txcalc::AddProviderKeys(m_pDictionary, d, m_sources);
}

// Collects the sources of levels and items, then, in a block without a parent, prepares the nested
// blocks. A block with a parent stops after its own sources, so this goes one step down and no
// further.
TXSuccess TXBlockDescr::Prepare() {
  for (int axis = 0; axis < 2; ++axis) {
    const TXMetricDescrList* levels = GetLevelList(axis);
    for (int i = 0; levels && i < levels->GetSize(); ++i)
      if (const TXMetricDescr* level = levels->GetAt(i))
        for (uint32_t v : *level) AddLevelSources(v);
  }
  if (m_pItems) (void)m_pItems->CollectSources(m_sources);
  if (!m_pParent) {
    SetLevelRange(0, 0);
    for (int i = 0; m_pItems && i < m_pItems->GetSize(); ++i) {
      TXBlockItem* item = m_pItems->GetAt(i);
      TXBlockDescr* nested = item ? item->GetNestedBlock() : nullptr;
      // The nested block must be prepared before the comparison below, which reads its sources. If
      // that fails, its level range stays as it was.
      if (!nested || nested->Prepare().Failed()) continue;
      // A nested block takes the levels of its item only when all its sources occur in this block.
      // With sources P and Q here, one that uses Q inherits them; one that uses Q and R starts at
      // 0, 0.
      if (m_sources.ContainsAll(nested->m_sources))
        nested->SetLevelRange(item->GetLevelIndex(0), item->GetLevelIndex(1));
      else
        nested->SetLevelRange(0, 0);
    }
  }
  return TXSuccess::Success();
}

namespace {

// Merges T into R: shared keys by union or intersection, T's other keys
// moved over; T ends empty.
void MergeKeyMap(txcalc::KeyMap& r, txcalc::KeyMap& t, bool byUnion) {
  // Keys found on one side only survive in both modes. Merging {k: 2, 3; m: 4} into {k: 1, 2}
  // gives k = 1, 2, 3 by union or k = 2 by intersection, and m = 4 either way.
  for (auto& [key, set] : t) {
    auto it = r.find(key);
    if (it == r.end()) {
      r.emplace(key, std::move(set));
    } else if (byUnion) {
      it->second.Union(set);
    } else {
      it->second.Intersect(set);
    }
  }
  t.clear();
}

void GatherLayoutVariables(const TXBlockItemList* items, const TXVariableDictionnary* dict, TXDWordSet& out) {
  for (int i = 0; items && i < items->GetSize(); ++i) {
    const TXBlockItem* item = items->GetAt(i);
    TXVariable v = kTXNoVariable;
    // GetVariable has to succeed before v is looked up. What is gathered is the filter variable
    // belonging to v, not v itself.
    if (!item || item->m_nLayoutFlag == 0 || item->GetVariable(v).Failed() || !txcalc::GetEntry(dict, v)) continue;
    TXVariable f = txcalc::GetFilterVariable(dict, v);
    if (f != kTXNoVariable) out.Add(f);
  }
}

}  // namespace

// Works in two passes over the layout variables of this block and its parent. Dimensions build a
// map from key to variables, narrowed by intersection; measures build a second map, which is
// merged in at the end. The variables left in the map are added to out, which is not cleared.
TXSuccess TXBlockDescr::CollectFilterVariables(TXDWordSet& out) const {
  const TXVariableDictionnary* d = m_pDictionary;
  TXDWordSet variables;
  if (m_pParent) GatherLayoutVariables(m_pParent->GetItemList(), d, variables);
  GatherLayoutVariables(GetItemList(), d, variables);
  TXStringSet keys = txcalc::MakeKeyTexts(d, variables);

  txcalc::KeyMap result;
  TXDWordSet dimensionVariables;
  // Becomes true as soon as one dimension is not covered, and then makes the measures widen the
  // shared keys instead of narrowing them.
  bool loose = false;
  for (TXVariable v : variables) {
    const TXVariableEntry* e = txcalc::GetEntry(d, v);
    if (!e || e->GetType() != kTXRoleDimension || e->m_subtype == kTXSubtypeReportConstant) continue;
    bool notCovered = false;
    txcalc::KeyMap t = txcalc::MakeKeyMap(d, v, variables, keys, notCovered);
    loose = loose || notCovered;
    // Has to come before the merge, which empties t.
    for (auto& entry : t) dimensionVariables.Union(entry.second);
    MergeKeyMap(result, t, false);
  }
  txcalc::KeyMap measures;
  for (TXVariable v : variables) {
    const TXVariableEntry* e = txcalc::GetEntry(d, v);
    if (!e || e->GetType() != kTXRoleMeasure || e->m_subtype == kTXSubtypeReportConstant) continue;
    // front() is reached only when the list is not empty.
    const TXVariableList& listed = e->m_dependsOn;
    if (e->m_ownTest && e->m_subtype == kTXSubtypeBlockMeasure && e->m_flags == 1 &&
        (listed.empty() || txcalc::GetEntryType(d, listed.front()) == kTXRoleDimension))
      continue;
    // A measure counts only if everything it depends on was found by the dimension pass. Without
    // any dimension variables the test is waived and each remaining measure counts.
    bool inside = true;
    for (TXVariable x : listed) inside = inside && dimensionVariables.Contains(x);
    if (!dimensionVariables.IsEmpty() && !inside) continue;
    for (TXVariable x : listed) measures[txcalc::GetKeyText(d, x)].Add(x);
  }
  MergeKeyMap(result, measures, loose);
  for (auto& entry : result) out.Union(entry.second);
  result.clear();
  return TXSuccess::Success();
}

// Looks in a small array of recent answers first, then in the full map, and asks the block only
// when both miss. No answer is dropped here and the key is the block's address, so a block must
// not change or be replaced while the cache is in use.
bool TXCornerContextCache::IsVariableInCornerContext(TXBlockDescr* block, TXVariable variable, int axis) {
  // The two axes of a variable get neighbouring slots: variable 5 on axis 1 gives 11, taken modulo
  // the array size. Different keys may share a slot, so all three fields are compared before the
  // answer is used.
  Recent& recent = m_recent[(static_cast<size_t>(variable) * 2 + static_cast<size_t>(axis & 1)) % std::size(m_recent)];
  if (recent.block == block && recent.variable == variable && recent.axis == axis) return recent.answer;
  const auto key = std::make_tuple(static_cast<const TXBlockDescr*>(block), variable, axis);
  auto it = m_answers.find(key);
  if (it == m_answers.end()) it = m_answers.emplace(key, block->IsVariableInCornerContext(variable, axis)).first;
  recent = Recent{block, variable, axis, it->second};
  return it->second;
}

// Finds the answer by trial: a temporary item for the variable is added to the list and resolved,
// and the resulting context is examined. The item list therefore changes during the call, and it
// must not be run while something else walks that list.
bool TXBlockDescr::IsVariableInCornerContext(TXVariable variable, int axis) {
  if (!m_pItems || !IsAxis(axis)) return false;
  const int last0 = m_pLevels[0] ? m_pLevels[0]->GetSize() - 1 : -1;
  const int last1 = m_pLevels[1] ? m_pLevels[1]->GetSize() - 1 : -1;
  // The probe takes the last level on the axis asked about and 0 on the other. A missing or empty
  // level list gives -1.
  TXBlockItem* probe = axis == 0 ? m_pItems->CreateItem(variable, last0, 0, 0)
                                 : m_pItems->CreateItem(variable, 0, last1, 0);
  if (!probe) return false;
  TXCalcContext context;
  (void)probe->Resolve(context);
  // Removes the probe, which is expected at the end of the list. The context is a separate local,
  // so it can still be read afterwards.
  m_pItems->RemoveAt(m_pItems->GetSize() - 1);
  return context.HasDimension(variable);
}
