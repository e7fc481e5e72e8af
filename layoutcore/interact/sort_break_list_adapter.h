#pragma once
// TXSortBreakListAdapter: the two break lists of a selected block shown to
// the breaks dialog, over a working copy of the whole report format that
// Commit installs. Nothing reaches the report before Commit.
//
//   TXSortBreakListAdapter adapter;
//   if (adapter.InitFromSelection(objects, selection).Succeeded()) {
//     (void)adapter.SetBreakLevel(1, adapter.GetItemCount(1), {country});
//     (void)adapter.Commit(0);              // the report takes the copy
//   }
//
// The list argument is a flag: 1 the axis-0 break list (the first axis), 0
// the axis-1 list. An item is one break; its variable entries carry value
// lists. Eleven option bits per item, in this order: bits 0-7 of its first
// flag byte, then bits 0, 1 and 6 of the second. Reported codes: 0 for a
// set bit (a ticked box), 1 for a clear one, 2 where the option does not
// apply (item 0: bits 3, 5, 7 and the second byte's 6; other items: bit 4,
// the second byte's 0 and 1, and its 6 unless the item holds exactly one
// variable).

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXAxisEntry;
class TXBlockDescr;
class TXBlockFmt;
class TXBreakDescriptor;
class TXBreakDescrList;
class TXCondition;
class TXReportCalculator;
class TXReportBlockFmt;
class TXSelectionController;
class TXStructureNode;
class TXTypedValue;
class _TXReport;

class TXSortBreakListAdapter : public TXFirst {
 public:
  static constexpr int kOptionCount = 11;
  static constexpr int kEntryOptionCount = 10;

  TXSortBreakListAdapter();
  ~TXSortBreakListAdapter() override;

  // The selected block (the first selected object when it is a block, else
  // the block of the selection's current hit), a working copy of the
  // report's format and its twin of the block; the selection position.
  // Failure without a block or its twin.
  TXSuccess InitFromSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection);
  // The report replaces its format by the copy (relaid out with `recompute`).
  virtual TXSuccess Commit(int recompute);
  // The name from the report's dictionary (its reference text when empty);
  // failure without an entry.
  virtual TXSuccess GetVariableName(TXString& text, uint32_t variable) const;
  virtual int GetItemCount(int list) const;
  virtual void GetItemOptions(int list, int index, int out[kOptionCount]) const;
  virtual int GetItemVariableCount(int list, int index) const;
  virtual void GetItemVariables(int list, int index, std::vector<uint32_t>& out) const;
  virtual uint32_t GetItemVariable(int list, int index, int j) const;
  virtual bool ContainsVariable(int list, uint32_t variable) const;
  // The dictionary's chooser (kind 4, mode 2) over the usable variables
  // that no item of either list uses (from the second item on, except the
  // excluded item of `list`) and, in a crosstab, none on the block's axis
  // `list`; failure when cancelled.
  virtual TXSuccess ChooseVariable(uint32_t& out, int list, int excluded) const;
  // The variables that chooser offers, in dictionary order.
  std::vector<uint32_t> GetUnusedVariables(int list, int excluded) const;
  // The candidates of a break at `index` of `list`: the unused variables
  // that may carry a break (those of the break itself stay candidates).
  std::vector<uint32_t> GetCandidateVariables(int list, int index) const;
  // The value filter of break `index`: the data condition of the section
  // at that position of the list's section chain; null when none.
  TXCondition* GetValueFilter(int list, int index) const;
  // The report's calculator and the calculation structure under which the
  // block's values are listed (null when the block was not computed).
  TXReportCalculator* GetCalculator() const;
  TXBlockDescr* GetCalcKey() const;
  virtual int GetEntryValueCount(int list, int index, int j) const;
  virtual const TXTypedValue* GetEntryValue(int list, int index, int j, int i) const;
  // The names of the break variables of the level (rows: the axis-0 list).
  virtual TXString GetSectionName(int rows, int level) const;
  // Three options of value i (1 unless the option byte is 1, then 0), the
  // other seven 2.
  virtual void GetEntryOptions(int list, int index, int j, int i, int out[kEntryOptionCount]) const;
  // The item index shared by the selected parts when they lie in `list`,
  // else 0 (also in `position`).
  virtual int GetSelectionPosition(int list, int* position) const;
  // A break at `level` on the variables the working block accepts (the
  // first sets it, the others join it); failure when none is accepted.
  virtual TXSuccess SetBreakLevel(int list, int level, const std::vector<uint32_t>& variables);
  // The item's variables become the given ones (added to, or taken out of,
  // its break).
  virtual TXSuccess UpdateBreakLevel(int list, int index, const std::vector<uint32_t>& variables);
  virtual TXSuccess RemoveBreak(int list, int index);
  virtual TXSuccess MoveBreak(int list, int index, int level);
  // Each value other than 2 sets its bit to the value's negation; the
  // working block applies the options to the item's break.
  virtual TXSuccess SetItemOptions(int list, int index, const int values[kOptionCount]);
  virtual bool IsCrosstab() const;

  TXReportBlockFmt* GetWorkingBlock() const { return m_pWorkingBlock; }
  TXBlockFmt* GetSelectedBlock() const { return m_pSelectedBlock; }

 private:
  TXBreakDescrList* List(int list) const;
  const TXBreakDescriptor* Item(int list, int index) const;
  // A reference for a variable of the list (owned by the caller).
  std::unique_ptr<TXAxisEntry> Reference(int list, uint32_t variable) const;
  void ComputeSelectionPosition(TXSelectionController* selection);

  _TXReport* m_pReport = nullptr;
  TXBlockFmt* m_pSelectedBlock = nullptr;
  TXSelectionController* m_pSelection = nullptr;
  TXReportBlockFmt* m_pWorkingBlock = nullptr;
  std::unique_ptr<TXStructureNode> m_pCopy;
  int m_nSelectionPosition = 0;
  int m_nSelectionList = -1;
};
