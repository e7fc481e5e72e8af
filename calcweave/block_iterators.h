#pragma once
// Small walks over the lists of a block structure.
//
//   TXBlockItemIter       the non-null items of an item list, of one kind (0: all)
//   TXItemEntryIter       the dictionary entries of the variable items
//   TXLevelListEntryIter  the entries of every variable of every level
//   TXListCursor          a position over any utilkit pointer array
//   TXSortListCursor      a cursor over a sort list
//
// The first three find their first element at construction; Next answers
// the current element (null at the end) and moves to the next one:
//
//   TXBlockItemIter it(structure->GetItemList(), TXBlockItem::kNestedBlock);
//   while (TXBlockItem* item = it.Next()) ...

#include "calcweave/block_item.h"
#include "calcweave/metric_descr.h"
#include "calcweave/sort_descr_list.h"

class TXBlockItemIter {
 public:
  TXBlockItemIter(const TXBlockItemList* list, int32_t kind);
  TXBlockItem* Next();

 private:
  void Seek();
  const TXBlockItemList* m_pList;
  int32_t m_nKind;
  int m_nNext = 0;
  TXBlockItem* m_pCurrent = nullptr;
};

class TXItemEntryIter {
 public:
  // The two last arguments are accepted for the callers' sake and ignored.
  explicit TXItemEntryIter(const TXBlockItemList* list, int32_t unused1 = 0, int32_t unused2 = 0);
  const TXVariableEntry* Next();

 private:
  void Seek();
  const TXBlockItemList* m_pList;
  int m_nNext = 0;
  const TXVariableEntry* m_pCurrent = nullptr;
};

class TXLevelListEntryIter {
 public:
  // Entries come from each level's own dictionary.
  explicit TXLevelListEntryIter(const TXMetricDescrList* levels);
  const TXVariableEntry* Next();

 private:
  void Seek();
  const TXMetricDescrList* m_pLevels;
  int m_nLevel = 0;
  int m_nVariable = 0;
  const TXVariableEntry* m_pCurrent = nullptr;
};

class TXListCursor {
 public:
  explicit TXListCursor(const TXPtrArray& array) : m_array(array) {}
  virtual ~TXListCursor() = default;
  // The element at the position, then advances. The caller checks the
  // position against the count.
  TXFirst* Next() { return m_array.GetAt(m_nPos++); }
  // Advances, then answers the element at the new position.
  TXFirst* Advance() { return m_array.GetAt(++m_nPos); }
  int GetPosition() const { return m_nPos; }
  int GetCount() const { return m_array.GetSize(); }

 protected:
  const TXPtrArray& m_array;
  int m_nPos = 0;
};

class TXSortListCursor : public TXListCursor {
 public:
  explicit TXSortListCursor(const TXSortDescrList& list) : TXListCursor(list) {}
  ~TXSortListCursor() override = default;
  TXSortDescr* NextSort() { return static_cast<TXSortDescr*>(Next()); }
};
