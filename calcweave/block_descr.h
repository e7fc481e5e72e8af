#pragma once
// TXBlockDescr: the calculation structure of one block of a report. Per
// axis a sort list, a level list and a break list; the block items at the
// crossings of levels (some holding nested structures, so the structures of
// a report form a tree); the block's filter list; and what preparation and
// the calculator's analysis derive from them (source keys, level ranges,
// axis orders, sort keys).
//
// Structures are not stored; layoutcore rebuilds them from the formats:
//
//   auto* s = new TXBlockDescr;
//   if (s->Init(dict).Failed()) { delete s; return; }
//   s->m_nKind = 3; s->m_strName = "Block1"; s->m_nAxisCount = 2; s->m_nNumber = 1;
//   s->GetLevelList(0)->Add(level);        // levels, breaks, sorts, items
//   s->Prepare();                          // on the root, after building the tree
//
// Deleting a nested structure detaches it from its parent: the parent's
// item that held it is deleted and its slot set to null. Deleting a
// structure deletes its items and, with them, every nested structure.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "calcweave/block_item.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/calc_object.h"
#include "calcweave/metric_descr.h"
#include "calcweave/sort_descr_list.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"
#include "utilkit/ordered_set.h"

class TXFilterList;
class TXVariableDictionnary;

class TXBlockDescr : public TXCalcObject {
 public:
  // Arrays and sets empty, pointers null, kind 0, name "none", axis count
  // 0, level range 0, 0, number -1.
  TXBlockDescr();
  TXBlockDescr(const TXBlockDescr&) = delete;
  TXBlockDescr& operator=(const TXBlockDescr&) = delete;
  ~TXBlockDescr() override;

  // Stores the dictionary; creates the item list (bound to this structure),
  // the filter list (bound to the dictionary), two sort, two level and two
  // break lists (each with its default break, owner null) and the extra
  // set; kind 1. Failure leaves nothing half-created.
  TXSuccess Init(TXVariableDictionnary* dictionary);

  // A new structure with the same dictionary, kind, name, number and axis
  // count, clones of the items (nested structures cloned, their parents in
  // the new tree), of the filter list and of the six lists, no parent, this
  // structure's owner and a copy of the extra set. The order arrays, level
  // range, block variable set and source set are not copied. Records the
  // new structure as this one's last clone.
  TXBlockDescr* Clone();

  // Stores the owner (the block format using the structure) and hands it to
  // both break lists.
  void SetOwner(void* owner);
  void* GetOwner() const { return m_pOwner; }
  void SetLevelRange(int32_t level0, int32_t level1);
  int32_t GetLevelRange(int axis) const;
  // The number as decimal text. Success.
  TXSuccess GetNumberText(TXString& text) const;

  // A new list (the caller owns it): a clone of the parent's axis-0 sorts
  // when there is a parent, then a clone of each of this axis's sorts unless
  // an equivalent one is already there. Null for an axis other than 0 or 1.
  TXSortDescrList* GetEffectiveSortList(int axis) const;
  // `axis`: the axis whose levels hold the variable (-1 on none); `item`:
  // the first variable item of the variable. True when there is such an item.
  bool FindItemForVariable(TXVariable variable, int& axis, TXBlockItem*& item) const;
  // The number of variables over the levels of the axis (0 for a bad axis),
  // and the sum of both axes.
  int CountLevelVariables(int axis) const;
  int CountAllLevelVariables() const { return CountLevelVariables(0) + CountLevelVariables(1); }

  // Appends, per axis, the dimension order (levels but the last, ranked and
  // sorted dimensions, the last level) with descending flags, then the sort
  // keys: that order with the measure sorts placed among it. Only appends.
  void ComputeAxisOrder(int prefixCount, int levelOffset);
  // Places one measure sort into the sort keys `keys`/`flags` given the
  // order variables `order`.
  static void PlaceMeasureSort(const TXDWordArray& order, TXDWordArray& keys, TXDWordArray& flags,
                               const TXSortDescr& sort, int levelOffset);
  // Fills the source sets and, on the root, the level ranges of the nested
  // structures. Always success.
  TXSuccess Prepare();
  // The variables of the block's filter frame keys: gathered from the
  // layout items of the parent and of this structure, grouped by key text
  // and combined as the dimensions and measures require. Success.
  TXSuccess CollectFilterVariables(TXDWordSet& out) const;
  // Whether the variable is among the dimensions of the calculation context
  // of a temporary item at the corner of `axis` (last level of that axis,
  // level 0 of the other).
  bool IsVariableInCornerContext(TXVariable variable, int axis);

  // The variables of `axis` up to level `lastLevel` in the calculator's key
  // order (the walk without measure-sort collection): levels 0 up to
  // min(lastLevel, count - 2); when lastLevel is the last level, then the
  // ranked and non-measure sorted variables of the axis's sorts and the
  // last level's variables. -1 walks every level, 0 none. Variables without
  // a valid entry are skipped; each variable is appended once.
  void WalkVariables(int axis, int lastLevel, TXDWordArray& out) const;
  TXDWordArray WalkVariables(int axis, int lastLevel) const {
    TXDWordArray out;
    WalkVariables(axis, lastLevel, out);
    return out;
  }

  // Called for each variable of a walk; answering 0 stops the walk.
  using VariableCallback = int (*)(int axis, TXVariable variable, void* context);
  // The context of a walk that collects measure sorts: the callback gets
  // `keys` (the first member); the walk adds the breaks besides the default
  // one of each walked axis to `breakCount`, and the variables those breaks
  // hold to `breakVariableCount`, and appends each sort on a measure of a
  // walked last level to `measureSorts`.
  struct MeasureSortWalk {
    TXDWordArray* keys = nullptr;
    int32_t breakCount = 0;
    int32_t breakVariableCount = 0;
    std::vector<const TXSortDescr*> measureSorts;
  };
  // The calculator's variable walk, which decides the key order of every
  // axis. Axis -1 walks axis 0 then 1; last level -1 every level, 0
  // nothing. Per axis: the variables of levels 0 up to min(lastLevel,
  // count - 2), each once; at the last level also the ranked variables of
  // rankings and the sorted variables of other sorts in list order (a sort
  // or ranking on a measure is collected as a measure sort with
  // `collectMeasureSorts`; a plain sort on one is skipped), then the last
  // level's variables. The callback
  // gets (axis, variable, context) for each one with a valid entry, or
  // (axis, variable, walk->keys) with `collectMeasureSorts`, where
  // `context` is a MeasureSortWalk. Answers 1, or 0 when a callback did.
  int ForEachVariable(VariableCallback callback, void* context, int axis, int lastLevel,
                      bool collectMeasureSorts) const;
  // The calculator's callback: appends the variable to the TXDWordArray
  // `context` when it does not hold it yet; answers 1.
  static int AppendVariable(int axis, TXVariable variable, void* context);

  TXBlockDescr* GetParent() const { return m_pParent; }
  void SetParent(TXBlockDescr* parent) { m_pParent = parent; }
  TXBlockDescr* GetLastClone() const { return m_pLastClone; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  TXBlockItemList* GetItemList() const { return m_pItems.get(); }
  TXFilterList* GetFilterList() const { return m_pFilters.get(); }
  // Null for an axis other than 0 or 1 (or before Init).
  TXSortDescrList* GetSortList(int axis) const;
  TXMetricDescrList* GetLevelList(int axis) const;
  // The index of the axis's last level; 0 without levels.
  int32_t GetLastLevel(int axis) const;
  TXBreakDescrList* GetBreakList(int axis) const;
  // The derived arrays of an axis (axis 0 for anything but 1).
  const TXDWordArray& GetOrderVariables(int axis) const { return m_order[Ax(axis)]; }
  const TXDWordArray& GetOrderFlags(int axis) const { return m_orderFlags[Ax(axis)]; }
  const TXDWordArray& GetSortKeys(int axis) const { return m_sortKeys[Ax(axis)]; }
  const TXDWordArray& GetSortKeyFlags(int axis) const { return m_sortKeyFlags[Ax(axis)]; }
  TXDWordSet& GetBlockVariableSet() { return m_blockVariables; }
  const TXDWordSet& GetBlockVariableSet() const { return m_blockVariables; }
  TXDWordSet* GetExtraVariableSet() const { return m_pExtraVariables.get(); }
  const TXStringSet& GetSourceSet() const { return m_sources; }

  // Written by the builder after Init.
  int32_t m_nKind = 0;
  TXString m_strName = "none";
  int32_t m_nAxisCount = 0;
  int32_t m_nNumber = -1;

 private:
  static int Ax(int axis) { return axis == 1 ? 1 : 0; }
  static bool IsAxis(int axis) { return axis == 0 || axis == 1; }
  void AddLevelSources(TXVariable variable);

  TXDWordArray m_order[2];
  TXDWordArray m_orderFlags[2];
  TXDWordArray m_sortKeys[2];
  TXDWordArray m_sortKeyFlags[2];
  int32_t m_nLevelRange[2] = {0, 0};
  TXVariableDictionnary* m_pDictionary = nullptr;
  std::unique_ptr<TXBlockItemList> m_pItems;
  std::unique_ptr<TXFilterList> m_pFilters;
  std::unique_ptr<TXSortDescrList> m_pSorts[2];
  std::unique_ptr<TXMetricDescrList> m_pLevels[2];
  std::unique_ptr<TXBreakDescrList> m_pBreaks[2];
  TXDWordSet m_blockVariables;
  std::unique_ptr<TXDWordSet> m_pExtraVariables;
  TXStringSet m_sources;
  TXBlockDescr* m_pParent = nullptr;
  void* m_pOwner = nullptr;
  TXBlockDescr* m_pLastClone = nullptr;
};

// TXBlockDescr::IsVariableInCornerContext answers kept for one computation:
// an answer depends only on the structures' levels and the dictionary, both
// fixed until the next computation, and reading values asks it for every
// cell. Cleared whenever the structures may have been replaced.
class TXCornerContextCache {
 public:
  bool IsVariableInCornerContext(TXBlockDescr* block, TXVariable variable, int axis);
  void Clear() {
    m_answers.clear();
    for (Recent& r : m_recent) r = Recent{};
  }

 private:
  // The answers asked for last, by variable and axis: a value read for
  // every cell asks for the same few again and again.
  struct Recent {
    const TXBlockDescr* block = nullptr;
    TXVariable variable = 0;
    int axis = -1;
    bool answer = false;
  };
  std::map<std::tuple<const TXBlockDescr*, TXVariable, int>, bool> m_answers;
  Recent m_recent[16];
};
