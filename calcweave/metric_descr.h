#pragma once
// TXMetricDescr: one level of a block axis, a set of dimension variables
// (the array's elements, in insertion order) with an optional drill filter;
// TXMetricDescrList: the levels of one axis, outermost first.
//
// A level holds a use of each of its variables in its dictionary: AddVariable
// takes it, removal and destruction release it.
//
//   auto* level = new TXMetricDescr;
//   level->Init(dict);                     // creates the drill filter
//   level->AddVariable(country);
//   levels.Add(level);
//
// Stored forms: a level is utilkit's array form of its variables, then its
// drill filter as an object (null written as null); reading binds to
// TXGetVariableDictionary() and takes a use of each variable read. A list is
// utilkit's object array of its levels.

#include <memory>

#include "calcweave/drill_filter.h"
#include "utilkit/dword_array.h"
#include "utilkit/ptr_array.h"

class TXVariableDictionnary;

class TXMetricDescr : public TXDWordArray {
  TX_DECLARE_DYNCREATE(TXMetricDescr)
 public:
  // Empty, no drill filter, no dictionary.
  TXMetricDescr();
  TXMetricDescr(const TXMetricDescr&) = delete;
  TXMetricDescr& operator=(const TXMetricDescr&) = delete;
  // Releases every variable's use and deletes the drill filter.
  ~TXMetricDescr() override;

  // Stores the dictionary and creates a new drill filter (kind 1).
  TXSuccess Init(TXVariableDictionnary* dictionary);
  // Takes a use of the variable and appends it; failure when refused.
  TXSuccess AddVariable(TXVariable variable);
  // AddVariable for each in order; stops at the first failure, keeping
  // those already added.
  TXSuccess AddVariables(const TXDWordArray& variables);
  // Position in the level; -1.
  int IndexOfVariable(TXVariable variable) const { return Find(variable); }
  // Releases and removes the variable at a position >= 0; a negative
  // position does nothing.
  void RemoveVariableAt(int position);
  // Releases and removes each variable of the array that the level holds.
  void RemoveVariables(const TXDWordArray& variables);

  TXDrillFilter* GetDrillFilter() const { return m_pDrillFilter.get(); }
  // Deletes the current filter and keeps `filter` (may be null).
  void SetDrillFilter(std::unique_ptr<TXDrillFilter> filter);
  // True when there is a filter whose kind is not 1.
  bool HasDrillSelection() const { return m_pDrillFilter && m_pDrillFilter->m_nKind != 1; }
  // Sets the filter's kind to 1 (the value stays).
  void ClearDrillSelection();
  // A new level with the same dictionary, every variable added again and a
  // clone of the drill filter.
  TXMetricDescr* Clone() const;

  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  void ReleaseAll();

  std::unique_ptr<TXDrillFilter> m_pDrillFilter;
  TXVariableDictionnary* m_pDictionary = nullptr;
};

class TXMetricDescrList : public TXOwnedPtrArrayOf<TXMetricDescr> {
  TX_DECLARE_DYNCREATE(TXMetricDescrList)
 public:
  TXMetricDescrList();
  ~TXMetricDescrList() override;

  // A new list holding a clone of every level, in order.
  TXMetricDescrList* Clone() const;
  // Position of the level; -1.
  int IndexOf(const TXMetricDescr* level) const { return level ? Find(level) : -1; }
  // Position of the first non-null level with exactly the array's variables
  // (in any order); -1.
  int FindLevel(const TXDWordArray& variables) const;
  // When *level is set: removes its slot, deletes it and clears *level.
  void Remove(TXMetricDescr** level);
  // Removes the slot, then deletes the level.
  void RemoveAt(int position);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
};
