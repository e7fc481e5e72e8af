#pragma once
// TXSortsDlgData: the model of the sorts dialog and of the quick sorts.
// It works on copies of the block's two sort lists, so a cancelled dialog
// leaves the block untouched; each apply hands the block fresh copies and
// raises it to level 6.
//
//   TXSortsDlgData data;
//   if (data.Init(block, revenue, itemIndex).Succeeded()) {
//     (void)data.AddSortIfAllowed(data.GetCurrentAxis(), nullptr);   // quick ascending
//     data.Apply(0);
//   }
//
// A measure is sorted in a value context: the values of the axis context
// it is sorted in (the block gives it for the current item or entry).

#include <memory>
#include <vector>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"

class TXAxisEntry;
class TXBlockFmt;
class TXSortDescr;
class TXSortDescrList;
class TXVariableDictionnary;
class _TXReport;

// A variable the sorts dialog offers, with its value context (empty for a
// variable that is no measure).
struct TXSortCandidate {
  TXVariable variable = kTXNoVariable;
  TXCalcContext context;
};

class TXSortsDlgData {
 public:
  TXSortsDlgData();
  virtual ~TXSortsDlgData();
  TXSortsDlgData(const TXSortsDlgData&) = delete;
  TXSortsDlgData& operator=(const TXSortsDlgData&) = delete;

  // Copies both sort lists of the block (failure when either is missing)
  // and stores the block, the current variable, its item index in the
  // computed structure (-1 none) and the block's report.
  virtual TXSuccess Init(TXBlockFmt* block, TXVariable variable, int itemIndex);
  // The same with an axis entry in place of the index.
  virtual TXSuccess InitForEntry(TXBlockFmt* block, TXVariable variable, const TXAxisEntry* entry);
  // Level 6, then the block takes a copy of each working list; with flag 1
  // the report recomputes; the user action is kept.
  virtual void Apply(int flag);

  // The variables of the computed structure's items, without repeats of a
  // variable in the same context: axis -1 and 0 take every item, axis 1
  // only the items on axis 1; measures go at the end, others at the front.
  TXSuccess CollectCandidates(std::vector<TXSortCandidate>& list, int axis, bool measuresOnly) const;
  bool IsSortableKind(TXVariable variable) const;
  // Whether a descriptor of either working list sorts on the variable (in
  // the context, when one is given) or uses it as its context variable.
  bool IsSorted(TXVariable variable, const TXCalcContext* context) const;
  // A free-form block's or crosstab's section breaks on the variable.
  bool IsSectionVariable(TXVariable variable) const;
  int GetCurrentAxis() const;
  TXVariable GetCurrentVariable() const { return m_variable; }
  bool HasSecondAxis() const;
  TXVariableDictionnary* GetDictionary() const;

  // The working list of the axis (0 or 1).
  TXSortDescrList* GetSortList(int axis) const;
  int GetSortCount(int axis) const;
  int IndexOfSort(int axis, const TXSortDescr* descr) const;
  void InsertSort(int axis, int index, TXSortDescr* descr);  // the list takes it
  void RemoveSort(int axis, TXSortDescr* descr);

  // No ranking of the variable on the axis's working list: true. Else the
  // user is asked; agreed, the ranking leaves the working list (true).
  bool ConfirmRankingRemoval(TXVariable variable, int axis);
  // Quick ascending sort on the current variable (after the ranking
  // question) unless it is sorted already; always success.
  TXSuccess AddSortIfAllowed(int axis, const TXCalcContext* values);
  // Quick descending sort, without the question; a measure is sorted in
  // its context from the block, as the ascending one is.
  TXSuccess AddSort(int axis, const TXCalcContext* values);
  // An ascending sort on a chosen candidate; null when the ranking question
  // is refused or the variable is sorted already.
  TXSortDescr* AddCandidateSort(int axis, TXVariable variable, const TXCalcContext* context);
  // What the sort-variable picker chose, in its row order.
  std::vector<TXSortCandidate>& GetChosenCandidates() { return m_chosen; }

 private:
  TXSuccess Bind(TXBlockFmt* block, TXVariable variable);
  // The block's value context of the current item or entry; null when none.
  std::unique_ptr<TXCalcContext> CurrentContext();
  // The quick sorts' common part: direction 0 ascending, 1 descending.
  void AddQuickSort(int axis, const TXCalcContext* values, int direction);
  TXSortDescr* Append(int axis, TXVariable variable, const TXCalcContext* values, int direction);
  bool IsMeasure(TXVariable variable) const;

  TXVariable m_variable = kTXNoVariable;
  _TXReport* m_report = nullptr;
  const TXAxisEntry* m_entry = nullptr;
  int m_itemIndex = -1;
  TXBlockFmt* m_block = nullptr;
  std::unique_ptr<TXSortDescrList> m_sorts[2];
  std::vector<TXSortCandidate> m_chosen;
};
