#pragma once
// TXBlockItem and TXBlockItemList: what a block structure computes at the
// crossing of one axis-0 level and one axis-1 level: the values of one
// variable (a variable item, kind 1) or a whole nested block (kind 2, which
// owns its nested TXBlockDescr).
//
// Items are not stored; layoutcore recreates them whenever it rebuilds the
// structures of a report.
//
//   TXBlockItem* item = structure->GetItemList()->CreateItem(revenue, 0, 1, 0);
//   TXCalcContext q;
//   item->Resolve(q);                      // the context revenue is computed in
//
//   auto* nested = new TXBlockItem;
//   nested->Init(dict);
//   nested->m_nKind = TXBlockItem::kNestedBlock;
//   nested->SetNestedBlock(std::move(inner));   // its parent becomes the item's structure
//   structure->GetItemList()->Add(nested);

#include <cstdint>
#include <memory>

#include "calcweave/calc_object.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "utilkit/ordered_set.h"
#include "utilkit/ptr_array.h"

class TXBlockDescr;
class TXCornerContextCache;
class TXMetricDescr;
class TXVariableDescr;
class TXVariableDictionnary;
class TXVariableEntry;

class TXBlockItem : public TXCalcObject {
 public:
  enum Kind : int32_t { kFresh = 0, kVariableItem = 1, kNestedBlock = 2 };

  // Kind 0, everything else 0 or null (level indexes included).
  TXBlockItem();
  // A variable item: kind 1, the dictionary, SetVariable(variable), the two
  // level indexes.
  TXBlockItem(TXVariableDictionnary* dictionary, TXVariable variable, int32_t level0, int32_t level1);
  TXBlockItem(const TXBlockItem&) = delete;
  TXBlockItem& operator=(const TXBlockItem&) = delete;
  // Deletes the variable descriptor and the nested structure (its parent is
  // cleared first, so it does not detach itself from this item).
  ~TXBlockItem() override;

  // Stores the dictionary; success exactly when it is not null.
  TXSuccess Init(TXVariableDictionnary* dictionary);
  // Success with the variable when the item has a variable descriptor.
  TXSuccess GetVariable(TXVariable& variable) const;
  // The dictionary's entry of the item's variable; null without one.
  const TXVariableEntry* GetDictionaryEntry() const;
  // The variable descriptor; null for items not of kind 1. With `create`, a
  // variable item without one first gets a new one with the item's dictionary.
  TXVariableDescr* GetVariableDescr(bool create);
  // Binds the variable through the descriptor (made when missing); a refused
  // variable still succeeds. Failure for an item that is not a variable item.
  TXSuccess SetVariable(TXVariable variable);
  // Deletes the current descriptor and keeps `descr`.
  void SetVariableDescr(std::unique_ptr<TXVariableDescr> descr);

  // The nested structure for kind 2, else null.
  TXBlockDescr* GetNestedBlock() const;
  // Deletes the current nested structure, keeps `nested` and sets its parent
  // to the item's block structure.
  void SetNestedBlock(std::unique_ptr<TXBlockDescr> nested);

  // The level index on axis 0 or 1; -1 for any other axis.
  int32_t GetLevelIndex(int axis) const;
  // Only axes 0 and 1.
  void SetLevelIndex(int axis, int32_t index);
  // The level at the item's index in its structure's level list of `axis`;
  // null for another axis, a negative or too large index, or no structure.
  TXMetricDescr* GetLevel(int axis) const;
  // The index becomes the level's position in that list (-1 when absent).
  void SetLevel(int axis, const TXMetricDescr* level);

  // Stores the structure and makes it the nested structure's parent.
  void SetParentBlock(TXBlockDescr* structure);
  TXBlockDescr* GetParentBlock() const { return m_pBlock; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }

  // A new item of the same kind, dictionary and level indexes, with clones of
  // the variable descriptor and the nested structure, bound to `structure`.
  // Layout flag and option are 0.
  TXBlockItem* Clone(TXBlockDescr* structure) const;

  // Fills `context` with the calculation context the item's variable is
  // evaluated in: its dimensions, block-variable list and counters.
  TXSuccess Resolve(TXCalcContext& context) const;
  // Fills `context` with the context `variable` would be evaluated in as a
  // cell at the item's two level indexes (through a temporary item of the
  // item's structure, removed again). False without a structure.
  TXSuccess ResolveAt(TXVariable variable, TXCalcContext& context) const;
  // The axis whose corner context holds the item's variable (the axis of the
  // item's higher level index first); false and -1 when neither does.
  // With a cache, the corner-context answers come from it.
  static bool FindVariableAxis(const TXBlockItem* item, int& axis, TXCornerContextCache* cache = nullptr);

  int32_t m_nKind = kFresh;
  // 1 on the items layoutcore makes for its cells.
  int32_t m_nLayoutFlag = 0;
  // Chooses how the calculator builds a measure's frame (0 in the system).
  int32_t m_nOption = 0;

 private:
  friend class TXBlockDescr;
  // Hands the nested structure back without deleting it.
  TXBlockDescr* DetachNestedBlock();

  TXVariableDictionnary* m_pDictionary = nullptr;
  int32_t m_nLevel0 = 0;
  int32_t m_nLevel1 = 0;
  // A nested structure is deleted with its parent cleared first, so that it
  // does not detach itself from this item.
  struct NestedDeleter {
    void operator()(TXBlockDescr* nested) const;
  };

  std::unique_ptr<TXVariableDescr> m_pVariable;
  std::unique_ptr<TXBlockDescr, NestedDeleter> m_pNested;
  TXBlockDescr* m_pBlock = nullptr;
};

class TXBlockItemList : public TXOwnedPtrArrayOf<TXBlockItem> {
 public:
  // Empty, no structure.
  TXBlockItemList() = default;
  ~TXBlockItemList() override;

  // Binds the list like SetParentBlock; success exactly for a structure.
  TXSuccess Init(TXBlockDescr* structure);
  // SetParentBlock on every item, then stores the structure.
  void SetParentBlock(TXBlockDescr* structure);
  TXBlockDescr* GetParentBlock() const { return m_pBlock; }

  // Binds the item to the list's structure and appends it; failure for null.
  TXSuccess Add(TXBlockItem* item);
  // A new variable item (with the structure's dictionary) appended with the
  // option; null for variable 0 (nothing is left behind).
  TXBlockItem* CreateItem(TXVariable variable, int32_t level0, int32_t level1, int32_t option);
  // Deletes the item at the position and removes the slot.
  void RemoveAt(int position);
  // A variable item holds the variable at both level indexes.
  bool Contains(TXVariable variable, int32_t level0, int32_t level1) const;
  // The rank among variable items of the first that holds the variable with
  // that level index on that axis; -1.
  int IndexOf(TXVariable variable, int32_t levelIndex, int axis) const;
  // A new list of clones of every item, bound to `structure`.
  TXBlockItemList* Clone(TXBlockDescr* structure) const;
  // Adds the data-provider keys of every variable item whose entry is valid.
  TXSuccess CollectSources(TXStringSet& sources) const;

 private:
  TXBlockDescr* m_pBlock = nullptr;
};
