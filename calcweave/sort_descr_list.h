#pragma once
// TXSortDescrList: the sorts and rankings of one block axis, in order, and
// TXSortDescrIter, the walk over them that filters by kind.
//
// The list owns its descriptors (removal deletes them). Its stored form is
// utilkit's object array, each element stored with its class, so plain sorts
// and rankings keep their class.
//
//   TXSortDescrList sorts;
//   sorts.AddSort(dict, city, 1);                  // city descending
//   TXSortDescrIter it(&sorts, TXSortDescrIter::kRankings);
//   while (TXSortDescr* s = it.Next()) ...

#include "calcweave/sort_descr.h"
#include "utilkit/ptr_array.h"

class TXSortDescrList : public TXOwnedPtrArrayOf<TXSortDescr> {
  TX_DECLARE_DYNCREATE(TXSortDescrList)
 public:
  TXSortDescrList();
  ~TXSortDescrList() override;

  // Appends a new plain sort on `variable` in `dictionary` with the
  // direction; failure only when it cannot be created.
  TXSuccess AddSort(TXVariableDictionnary* dictionary, TXVariable variable, int32_t direction);
  // The same, inserted before `position`.
  TXSuccess InsertSort(int position, TXVariableDictionnary* dictionary, TXVariable variable, int32_t direction);
  // A new list holding a clone of every non-null element, in order.
  TXSortDescrList* Clone() const;
  // Position of the object; -1 when absent or null.
  int IndexOf(const TXSortDescr* descr) const;
  // The first element whose sorted variable is `variable`, or that is a
  // ranking whose ranked variable is `variable`; with a context, the
  // element's context must also equal it. -1 / null when none.
  int IndexOfVariable(TXVariable variable, const TXCalcContext* context) const;
  TXSortDescr* FindByVariable(TXVariable variable, const TXCalcContext* context) const;
  // When *descr is in the list: deletes it, clears *descr and removes the
  // slot; otherwise nothing.
  void Remove(TXSortDescr** descr);
  // Deletes the first element sorted on `variable` (rankings are not matched
  // by their ranked variable). None found: success unless `strict`.
  TXSuccess RemoveVariable(TXVariable variable, bool strict);
  // Deletes the element at the position and removes the slot.
  void RemoveAt(int position);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
};

class TXSortDescrIter {
 public:
  enum Filter : int32_t { kAll = 0, kRankings = 1, kSorts = 2 };

  // Positions on the first non-null element that passes the filter. A null
  // list yields nothing.
  TXSortDescrIter(const TXSortDescrList* list, int32_t filter);
  // The current element (null at the end), then moves to the next match.
  TXSortDescr* Next();

 private:
  void Seek();

  const TXSortDescrList* m_pList;
  int32_t m_nFilter;
  int m_nCount;
  int m_nNext = 0;
  TXSortDescr* m_pCurrent = nullptr;
};
