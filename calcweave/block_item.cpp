/*
 * Holds what a block computes where two levels cross, a variable or a nested block, and works out
 * the context in which each variable is calculated. An item keeps level indexes, not levels, so
 * they mean something only once SetParentBlock has bound it to a block. Resolve gathers the keys
 * of the enclosing block and of the item's own block, then takes them all or filters them by what
 * the dictionary relates to the variable. The list owns its items and passes its block on to them;
 * ResolveAt briefly adds an item to that list.
 */
#include "calcweave/block_item.h"

#include <algorithm>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/dictionary_calls.h"
#include "calcweave/metric_descr.h"
#include "calcweave/variable_descr.h"

TXBlockItem::TXBlockItem() = default;

// The kind has to be set before the body runs, because SetVariable fails for an item that is not a
// variable item.
TXBlockItem::TXBlockItem(TXVariableDictionnary* dictionary, TXVariable variable, int32_t level0, int32_t level1)
    : m_nKind(kVariableItem), m_pDictionary(dictionary), m_nLevel0(level0), m_nLevel1(level1) {
  (void)SetVariable(variable);
}

TXBlockItem::~TXBlockItem() = default;

void TXBlockItem::NestedDeleter::operator()(TXBlockDescr* nested) const {
  nested->SetParent(nullptr);
  delete nested;
}

TXSuccess TXBlockItem::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  return TXSuccess::From(dictionary != nullptr);
}

// On failure the argument keeps its former value, so callers here set it to kTXNoVariable first.
TXSuccess TXBlockItem::GetVariable(TXVariable& variable) const {
  if (!m_pVariable) return TXSuccess::Failure();
  variable = m_pVariable->GetVariable();
  return TXSuccess::Success();
}

const TXVariableEntry* TXBlockItem::GetDictionaryEntry() const {
  return m_pVariable ? txcalc::GetEntry(m_pDictionary, m_pVariable->GetVariable()) : nullptr;
}

TXVariableDescr* TXBlockItem::GetVariableDescr(bool create) {
  if (m_nKind != kVariableItem) return nullptr;
  if (!m_pVariable && create) m_pVariable = std::make_unique<TXVariableDescr>(m_pDictionary);
  return m_pVariable.get();
}

TXSuccess TXBlockItem::SetVariable(TXVariable variable) {
  TXVariableDescr* d = GetVariableDescr(true);
  if (!d) return TXSuccess::Failure();
  d->SetVariable(variable);
  return TXSuccess::Success();
}

void TXBlockItem::SetVariableDescr(std::unique_ptr<TXVariableDescr> descr) { m_pVariable = std::move(descr); }

TXBlockDescr* TXBlockItem::GetNestedBlock() const { return m_nKind == kNestedBlock ? m_pNested.get() : nullptr; }

void TXBlockItem::SetNestedBlock(std::unique_ptr<TXBlockDescr> nested) {
  // When the caller passes the block this item already holds, two owners point to one object. The
  // argument then lets go without deleting, as a reset to the same pointer would destroy the block
  // and keep its address.
  if (nested.get() == m_pNested.get())
    (void)nested.release();  // already held
  else
    m_pNested.reset(nested.release());
  // An item not yet bound to a block gives its nested block a null parent here; SetParentBlock
  // passes the real one down later.
  if (m_pNested) m_pNested->SetParent(m_pBlock);
}

// Ownership goes to the caller, and the nested block's parent is left as it was.
TXBlockDescr* TXBlockItem::DetachNestedBlock() { return m_pNested.release(); }

int32_t TXBlockItem::GetLevelIndex(int axis) const {
  return axis == 0 ? m_nLevel0 : axis == 1 ? m_nLevel1 : -1;
}

void TXBlockItem::SetLevelIndex(int axis, int32_t index) {
  if (axis == 0) m_nLevel0 = index;
  if (axis == 1) m_nLevel1 = index;
}

TXMetricDescr* TXBlockItem::GetLevel(int axis) const {
  if (!m_pBlock) return nullptr;
  TXMetricDescrList* levels = m_pBlock->GetLevelList(axis);
  int32_t index = GetLevelIndex(axis);
  if (!levels || index < 0 || index >= levels->GetSize()) return nullptr;
  return levels->GetAt(index);
}

// Only the position is stored, so if the level list is reordered later, GetLevel answers whichever
// level then stands at that position.
void TXBlockItem::SetLevel(int axis, const TXMetricDescr* level) {
  TXMetricDescrList* levels = m_pBlock ? m_pBlock->GetLevelList(axis) : nullptr;
  SetLevelIndex(axis, levels ? levels->IndexOf(level) : -1);
}

void TXBlockItem::SetParentBlock(TXBlockDescr* structure) {
  m_pBlock = structure;
  if (m_pNested) m_pNested->SetParent(structure);
}

TXBlockItem* TXBlockItem::Clone(TXBlockDescr* structure) const {
  auto* c = new TXBlockItem;
  c->m_nKind = m_nKind;
  c->m_pDictionary = m_pDictionary;
  c->m_nLevel0 = m_nLevel0;
  c->m_nLevel1 = m_nLevel1;
  if (m_pVariable) c->m_pVariable.reset(m_pVariable->Clone());
  if (m_pNested) c->m_pNested.reset(m_pNested->Clone());
  // This comes last because the cloned nested block was stored directly, without SetNestedBlock,
  // and gets its new parent only through this call.
  c->SetParentBlock(structure);
  return c;
}

namespace {

// A list of references without repeats, in the order first added.
void AddOnce(std::vector<TXVariable>& list, TXVariable v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}
bool Holds(const std::vector<TXVariable>& list, TXVariable v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

TXSuccess TXBlockItem::Resolve(TXCalcContext& context) const {
  const TXBlockDescr* block = m_pBlock;
  const TXBlockDescr* parent = block ? block->GetParent() : nullptr;
  // l1 collects the keys that may become dimensions, l2 the enclosing block's keys alone. With A
  // from the parent and B from this block, l1 is A, B and l2 is A.
  std::vector<TXVariable> l1, l2;

  // The parent's keys up to the level this structure sits in.
  if (parent) {
    for (int axis = 0; axis < 2; ++axis) {
      if (!parent->GetLevelList(axis)) continue;
      TXDWordArray walked;
      parent->WalkVariables(axis, block->GetLevelRange(axis), walked);
      for (uint32_t v : walked) {
        AddOnce(l1, v);
        AddOnce(l2, v);
      }
    }
  }
  // This structure's keys up to the item's own level on each axis.
  if (block) {
    for (int axis = 0; axis < 2; ++axis) {
      const TXMetricDescrList* levels = block->GetLevelList(axis);
      int32_t index = GetLevelIndex(axis);
      // An index outside the level list adds no keys on this axis and is not treated as an error.
      if (!levels || index < 0 || index >= levels->GetSize()) continue;
      TXDWordArray walked;
      block->WalkVariables(axis, index, walked);
      for (uint32_t v : walked) AddOnce(l1, v);
    }
  }

  // The independent case applies when the dictionary as a whole says so, when the variable has no
  // entry or no related variables, or when one of its related variables is in the extra set.
  bool independent = txcalc::IsIndependent(m_pDictionary);
  std::vector<TXVariable> s;
  if (!independent) {
    TXVariable v = m_pVariable ? m_pVariable->GetVariable() : kTXNoVariable;
    if (!txcalc::GetEntry(m_pDictionary, v)) {
      independent = true;
    } else {
      TXVariableList related = txcalc::GetRelatedVariables(m_pDictionary, v);
      TXDWordSet extra;
      if (block && block->GetExtraVariableSet()) extra.Copy(*block->GetExtraVariableSet());
      // The parent's extra set narrows the block's own unless nothing would remain. Block X, Y
      // with parent Y, Z gives Y; with parent Z alone the intersection is empty, so X, Y is
      // restored.
      if (parent && parent->GetExtraVariableSet()) {
        extra.Intersect(*parent->GetExtraVariableSet());
        if (extra.IsEmpty() && block->GetExtraVariableSet()) extra.Copy(*block->GetExtraVariableSet());
      }
      independent = related.empty() ||
                    std::any_of(related.begin(), related.end(), [&](TXVariable r) { return extra.Contains(r); });
      // s gathers, without repeats, the variables the dictionary relates to v by way of each extra
      // variable. It is the filter applied to the keys in the dependent case below.
      if (!independent) {
        for (TXVariable x : extra)
          for (TXVariable r : txcalc::GetVariablesRelatedThrough(m_pDictionary, v, related, x)) AddOnce(s, r);
      }
    }
  }

  context.Reset();
  context.m_firstCounter = 0;
  context.m_secondCounter = 0;
  // Here each gathered key becomes a dimension. The block variables are the parent's keys followed
  // by those of all this block's levels, even levels deeper than the item's. With parent key A and
  // levels B and C, the list is A, B, C and the first counter is 1, the number of leading parent
  // keys.
  if (independent) {
    for (TXVariable v : l1) context.AddDimension(v);
    std::vector<TXVariable> blockVars = l2;
    if (block) {
      for (int axis = 0; axis < 2; ++axis) {
        const TXMetricDescrList* levels = block->GetLevelList(axis);
        for (int i = 0; levels && i < levels->GetSize(); ++i)
          if (const TXMetricDescr* level = levels->GetAt(i))
            for (uint32_t v : *level) AddOnce(blockVars, v);
      }
    }
    context.m_blockVariables = blockVars;
    context.m_firstCounter = static_cast<int32_t>(l2.size());
  } else {
    // Only the parent's keys that pass the filter are counted: l2 of A, D against s of A, B gives
    // 1.
    context.m_firstCounter =
        static_cast<int32_t>(std::count_if(l2.begin(), l2.end(), [&](TXVariable v) { return Holds(s, v); }));
    // Dimensions follow the order of s, not that of the levels. The two tests are separate, so a
    // variable can become a dimension, a block variable, both or neither.
    for (TXVariable v : s) {
      if (Holds(l1, v)) context.AddDimension(v);
      if ((block && block->GetBlockVariableSet().Contains(v)) ||
          (parent && parent->GetBlockVariableSet().Contains(v)))
        context.m_blockVariables.push_back(v);
    }
  }
  return TXSuccess::Success();
}

// Although const, this changes the block's item list during the call, so a walk over the same list
// must not be relying on its size at that moment.
TXSuccess TXBlockItem::ResolveAt(TXVariable variable, TXCalcContext& context) const {
  TXBlockItemList* items = m_pBlock ? m_pBlock->GetItemList() : nullptr;
  TXBlockItem* temporary = items ? items->CreateItem(variable, m_nLevel0, m_nLevel1, 0) : nullptr;
  if (!temporary) return TXSuccess::Failure();
  const TXSuccess resolved = temporary->Resolve(context);
  // CreateItem appends, so the search from the end meets the temporary item first. RemoveAt also
  // deletes it, which is why the result was saved beforehand.
  for (int i = items->GetSize() - 1; i >= 0; --i)
    if (items->GetAt(i) == temporary) {
      items->RemoveAt(i);
      break;
    }
  return resolved;
}

bool TXBlockItem::FindVariableAxis(const TXBlockItem* item, int& axis, TXCornerContextCache* cache) {
  axis = -1;
  TXVariable v = kTXNoVariable;
  if (!item || !item->m_pBlock || item->GetVariable(v).Failed()) return false;
  // Equal indexes start with axis 0. Levels 2 and 1 try axis 0 and then 1; levels 0 and 1 try axis
  // 1 and then 0.
  const int first = item->m_nLevel0 >= item->m_nLevel1 ? 0 : 1;
  for (int c : {first, 1 - first}) {
    if (cache ? cache->IsVariableInCornerContext(item->m_pBlock, v, c) : item->m_pBlock->IsVariableInCornerContext(v, c)) {
      axis = c;
      return true;
    }
  }
  return false;
}

TXBlockItemList::~TXBlockItemList() = default;

TXSuccess TXBlockItemList::Init(TXBlockDescr* structure) {
  if (!structure) return TXSuccess::Failure();
  SetParentBlock(structure);
  return TXSuccess::Success();
}

void TXBlockItemList::SetParentBlock(TXBlockDescr* structure) {
  for (int i = 0; i < GetSize(); ++i)
    if (TXBlockItem* item = GetAt(i)) item->SetParentBlock(structure);
  m_pBlock = structure;
}

TXSuccess TXBlockItemList::Add(TXBlockItem* item) {
  if (!item) return TXSuccess::Failure();
  item->SetParentBlock(m_pBlock);
  // The base class is named because a plain Add would call this method again.
  TXOwnedPtrArray::Add(item);
  return TXSuccess::Success();
}

TXBlockItem* TXBlockItemList::CreateItem(TXVariable variable, int32_t level0, int32_t level1, int32_t option) {
  if (variable == kTXNoVariable) return nullptr;
  auto* item = new TXBlockItem(m_pBlock ? m_pBlock->GetDictionary() : nullptr, variable, level0, level1);
  item->m_nOption = option;
  (void)Add(item);
  // The list owns the item, so the pointer is valid only until the item is removed or the list is
  // destroyed.
  return item;
}

void TXBlockItemList::RemoveAt(int position) { TXOwnedPtrArray::RemoveAt(position); }

bool TXBlockItemList::Contains(TXVariable variable, int32_t level0, int32_t level1) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXBlockItem* item = GetAt(i);
    TXVariable v = kTXNoVariable;
    if (item && item->m_nKind == TXBlockItem::kVariableItem && item->GetVariable(v).Succeeded() && v == variable &&
        item->GetLevelIndex(0) == level0 && item->GetLevelIndex(1) == level1)
      return true;
  }
  return false;
}

// The rank skips nested blocks and null slots, so it is not a position for GetAt: in a list of a
// nested block, A and B, B has rank 1 but position 2.
int TXBlockItemList::IndexOf(TXVariable variable, int32_t levelIndex, int axis) const {
  int rank = 0;
  for (int i = 0; i < GetSize(); ++i) {
    const TXBlockItem* item = GetAt(i);
    if (!item || item->m_nKind != TXBlockItem::kVariableItem) continue;
    TXVariable v = kTXNoVariable;
    if (item->GetVariable(v).Succeeded() && v == variable && item->GetLevelIndex(axis) == levelIndex) return rank;
    ++rank;
  }
  return -1;
}

TXBlockItemList* TXBlockItemList::Clone(TXBlockDescr* structure) const {
  auto* c = new TXBlockItemList;
  c->m_pBlock = structure;
  for (int i = 0; i < GetSize(); ++i) {
    const TXBlockItem* item = GetAt(i);
    // Null slots are copied to keep positions equal in both lists. The base Add is used since this
    // class's own Add refuses null, and Clone has already bound the item.
    c->TXOwnedPtrArray::Add(item ? item->Clone(structure) : nullptr);
  }
  return c;
}

// An item without a usable variable is skipped and does not make the call fail.
TXSuccess TXBlockItemList::CollectSources(TXStringSet& sources) const {
  for (int i = 0; i < GetSize(); ++i) {
    const TXBlockItem* item = GetAt(i);
    TXVariable v = kTXNoVariable;
    if (!item || item->m_nKind != TXBlockItem::kVariableItem || item->GetVariable(v).Failed()) continue;
    if (txcalc::IsEntryValid(item->GetDictionary(), v)) txcalc::AddProviderKeys(item->GetDictionary(), v, sources);
  }
  return TXSuccess::Success();
}
