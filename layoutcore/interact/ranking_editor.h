#pragma once
// TXRankingEditor: a working copy of one ranking of a block (which
// dimension, by which measure, how many at the top or the bottom, counts or
// percentages), edited by the ranking dialog and put into the block's sort
// list by Apply. Nothing reaches the block before Apply.
//
//   TXRankingEditor editor;
//   editor.InitFromIndexes(block, countryItem, -1, -1);
//   editor.SetMeasure(revenue);
//   editor.SetTop(3);
//   editor.Apply();               // the top 3 countries by Revenue
//
// The ranking keeps a count per end (top, bottom): an end is on when its
// count is not 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXAxisEntry;
class TXBlockDescr;
class TXBlockFmt;
class TXBlockItemList;
class TXRankingDescr;
class TXReportInterface;
class TXSortDescrList;
class TXVariableDictionnary;

class TXRankingEditor {
 public:
  TXRankingEditor();
  // The variable reference's variable on the block (the reference's axis on
  // a crosstab); the working copy, null when it cannot be made.
  virtual TXRankingDescr* InitFromVariable(const TXAxisEntry* reference, TXBlockFmt* block);
  // The variable of the computed item at `item` (axis 1 for an item on the
  // column levels only), ranked by the variable of item `measure` when 0 or
  // more; a new ranking goes to `insertAt` in the sort list (-1 appends).
  virtual TXRankingDescr* InitFromIndexes(TXBlockFmt* block, int item, int measure, int insertAt);
  virtual ~TXRankingEditor();
  // Ends the report's pending action (kept), then: an existing ranking takes
  // the working values when an end is on, and goes when none is; a new one
  // is inserted only when an end is on. Change level 6; a fresh working copy.
  virtual void Apply();
  virtual int IsTop() const;
  virtual int IsBottom() const;
  // The counts of each end (0: off) and the larger of the two.
  virtual int GetTop() const;
  virtual int GetBottom() const;
  virtual int GetCount() const;
  virtual uint32_t GetRankedVariable() const;
  // A count below 0 counts as 0 (off).
  virtual void SetTop(int count);
  virtual void SetBottom(int count);
  // The count of each end that is on.
  virtual void SetCount(int count);
  virtual void SetRankedVariable(uint32_t variable);

  // Counts (0) or percentages (1).
  int GetPercentage() const;
  void SetPercentage(int percentage);
  TXReportInterface* GetReport() const;
  TXVariableDictionnary* GetDictionary() const;
  void GetRankedVariableName(TXString& text) const;
  void GetMeasure(uint32_t& variable, TXString& text) const;
  // The measures of the computed items (nested structures too), then those
  // the dictionary relates to the ranked variable, each once.
  void CollectMeasureCandidates(std::vector<uint32_t>& out) const;
  // The working copy's measure, its contexts refilled from the block.
  void SetMeasure(uint32_t variable);
  // 1 when no plain sort and no filter of the block is on the variable, or
  // the user agreed (2) to remove them (they go); else 0.
  int ConfirmMeasure(uint32_t variable);

  TXRankingDescr* GetWorkingCopy() const { return m_pWorking.get(); }
  TXRankingDescr* GetExisting() const { return m_pExisting; }
  int GetAxis() const { return m_nAxis; }

 private:
  TXRankingDescr* Setup();

  TXBlockDescr* m_pComputed = nullptr;
  TXBlockItemList* m_pItems = nullptr;
  int m_nItem = -1, m_nMeasureItem = -1, m_nInsertAt = -1;
  uint32_t m_nRanked = 0;
  uint32_t m_nMeasure = 0;
  TXSortDescrList* m_pSortList = nullptr;
  TXRankingDescr* m_pExisting = nullptr;  // owned by the sort list
  std::unique_ptr<TXRankingDescr> m_pWorking;
  TXBlockFmt* m_pBlock = nullptr;
  int m_bNotInserted = 1;
  int m_nAxis = 0;
};
