#pragma once
// TXBlockEditSession: working copies of a block's filter list and of its
// two sort lists, edited by the filter dialogs and installed on the block
// in one step by Apply. Nothing reaches the block before Apply.
//
//   TXBlockEditSession session;
//   if (session.Init(block, country).Succeeded()) {
//     session.RemoveCurrentFilter();                // the filter on Country goes
//     (void)session.Apply(1);                       // block, recompute, action kept
//   }
//
// An apply callback set by SetWorkingState replaces the default apply.

#include <cstdint>
#include <memory>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXBlockFmt;
class TXFilterEntry;
class TXFilterList;
class TXReportInterface;
class TXSortDescrList;
class TXStructureNode;
class TXTypedValue;

class TXBlockEditSession : public TXFirst {
 public:
  using ApplyCallback = TXSuccess (*)(void* data, TXBlockEditSession* session, int recompute);

  TXBlockEditSession();
  ~TXBlockEditSession() override;

  // The block's apply (or the callback's): change level 6, the filter list
  // and both sort lists copied onto the block, drill filters aligned, with
  // `recompute` the report recomputed, the report's pending user action
  // ended and kept. Failure without a block.
  virtual TXSuccess Apply(int recompute);
  // Takes the three lists over (all three non-null, else failure and no
  // change), releasing each previous list not passed again.
  virtual TXSuccess SetWorkingState(ApplyCallback callback, void* data, uint32_t currentVariable,
                                    TXFilterList* filters, TXSortDescrList* sorts0, TXSortDescrList* sorts1);
  virtual TXSuccess InitFromNode(TXStructureNode* node, uint32_t currentVariable);
  // Copies of the block's lists; success when the filter copy exists.
  virtual TXSuccess Init(TXBlockFmt* block, uint32_t currentVariable);
  virtual TXReportInterface* GetReport() const { return m_pReport; }
  // Replaces the entry already on the same variable, else appends (a copy).
  virtual TXSuccess AddFilterEntry(const TXFilterEntry* entry);
  virtual void RemoveFilterEntry(const TXFilterEntry* entry);
  virtual TXFilterEntry* GetFilterEntry(int i) const;
  virtual void SetEntryActive(int active, int i);
  virtual void SetEntryVariable(uint32_t variable, int i);
  virtual void SetEntryValues(const TXTypedValue* values, int count, int i);
  virtual int IsEntryActive(int i) const;
  virtual uint32_t GetEntryVariable(int i) const;
  // The values of entry i (count in `count`); null past the end.
  virtual const TXTypedValue* GetEntryValues(int i, int* count) const;
  virtual int GetFilterCount() const;
  // The variable's name (the text unchanged without a dictionary entry).
  virtual TXSuccess GetVariableName(TXString& text, uint32_t variable) const;
  virtual TXFilterList* GetFilterList() const { return m_pFilters.get(); }
  // Axis flag 1: the axis-1 list; 0: axis 0.
  virtual TXSortDescrList* GetSortList(int axis) const;

  // 1 when the axis-0 working list holds no ranking of the variable, or it
  // held one and the user agreed (answer 2) to its removal; else 0.
  int RemoveRanking(uint32_t rankedVariable);
  // The first working filter entry on the current variable goes.
  void RemoveCurrentFilter();
  // A copy of the working entry on the variable; null when none.
  std::unique_ptr<TXFilterEntry> FindVariableInfo(uint32_t variable) const;

  TXBlockFmt* GetBlock() const { return m_pBlock; }
  uint32_t GetCurrentVariable() const { return m_nCurrentVariable; }

 private:
  uint32_t m_nCurrentVariable = 0;
  TXBlockFmt* m_pBlock = nullptr;
  TXReportInterface* m_pReport = nullptr;
  std::unique_ptr<TXFilterList> m_pFilters;
  std::unique_ptr<TXSortDescrList> m_pSorts0;
  std::unique_ptr<TXSortDescrList> m_pSorts1;
  ApplyCallback m_pCallback = nullptr;
  void* m_pCallbackData = nullptr;
};
