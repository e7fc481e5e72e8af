#pragma once
// TXReportCalculator: computes every block of one report through the
// calculation engine. It reads the report's block structure, plans the
// derived frames (calc_planner.h), prunes and merges the plan
// (calc_plan.h), and has the plan executed into named frames of the data
// manager's local result store.
//
// The report creates one, initialises it before every computation with the
// data manager and its root block structure, registers its document
// variables on it and computes:
//
//   TXReportCalculator calc;
//   if (calc.Init(dm, rootStructure, "Sheet1", "0").Succeeded() &&
//       calc.RegisterDocumentVariables(report).Succeeded())
//     calc.Compute();
//
// A computation reports its progress through TXComputeProgress and its
// milestones and failures through TXCalcTrace. The calculator that last
// started an analysis on the calling thread is TXGetVariableContext().
// The plan's execution is not part of this version: a computation plans,
// prunes and keeps the plan as the previous one, and creates no frame.

#include <cstdint>
#include <memory>

#include "calcweave/calc_object.h"
#include "calcweave/calc_plan.h"
#include "calcweave/plan_block_map.h"
#include "fndkit/tx_string.h"
#include "utilkit/ordered_set.h"

class TXBlockDescr;
class TXComputeProgress;
class TXDataManager;
class TXFrame;
class TXLocalResultStore;
class TXReportInterface;
class TXVariableDictionnary;

class TXReportCalculator : public TXCalcObject {
 public:
  // Nothing bound, no plans, both texts empty.
  TXReportCalculator();
  TXReportCalculator(const TXReportCalculator&) = delete;
  TXReportCalculator& operator=(const TXReportCalculator&) = delete;
  // Deletes the plans and the block map, and leaves the calling thread's
  // variable context when it names this calculator.
  ~TXReportCalculator() override;

  // Fails (traced) without a data manager; binds it (SetDataManager) and
  // stores both texts; fails (traced) without a root structure or with one
  // that has a parent (what was stored stays); stores the root and drops
  // the block map. The previous plan stays. May be repeated.
  TXSuccess Init(TXDataManager* dataManager, TXBlockDescr* root, const TXString& name,
                 const TXString& numberText);
  // Binds the data manager, its dictionary and its store; answers the
  // store's identity (0 without one), good only for equality.
  uintptr_t SetDataManager(TXDataManager* dataManager);
  // Binds the report whose document variables the calculator serves.
  TXSuccess RegisterDocumentVariables(TXReportInterface* report);
  // The whole computation: progress, busy state, measure-sort set,
  // analysis, pruning, execution. Fails without a root, store or
  // dictionary, or when the analysis fails.
  TXSuccess Compute();

  // The analysis step: a new current plan and block map (deleting a
  // leftover current plan), the calculator recorded as variable context,
  // then the planner. Fails without a root structure.
  TXSuccess AnalyseBlocks();
  // Prunes and merges the current plan, reporting 40, 60 and 80. Success
  // (failure without a current plan).
  TXSuccess PruneAndMergePlan();
  // True when a block's plan node has a frame that is not up to date.
  bool HasPendingFrames() const;

  TXDataManager* GetDataManager() const { return m_pDataManager; }
  TXLocalResultStore* GetStore() const { return m_pStore; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  TXBlockDescr* GetRootStructure() const { return m_pRoot; }
  TXReportInterface* GetReport() const { return m_pReport; }
  const TXString& GetNameText() const { return m_strName; }
  const TXString& GetNumberText() const { return m_strNumber; }
  // The plan being built (null between computations) and that of the last
  // computation.
  TXCalcPlan* GetCurrentPlan() const { return m_pCurrentPlan.get(); }
  TXCalcPlan* GetPreviousPlan() const { return m_pPreviousPlan.get(); }
  // Null before the first analysis.
  const TXPlanBlockMap* GetBlockMap() const { return m_pBlockMap.get(); }
  // The measures some block sorts on, as collected by the last Compute
  // (null outside a computation and after Init).
  const TXDWordSet* GetMeasureSortSet() const { return m_pMeasureSorts.get(); }

 private:
  void CollectMeasureSorts(TXBlockDescr* block);
  void SetProgress(int32_t position);
  // Runs the plan into the store. Not part of this version: keeps the plan
  // as the previous one and reports success.
  TXSuccess ExecutePlan();

  std::unique_ptr<TXDWordSet> m_pMeasureSorts;
  TXComputeProgress* m_pProgress = nullptr;
  TXBlockDescr* m_pRoot = nullptr;
  TXDataManager* m_pDataManager = nullptr;
  TXLocalResultStore* m_pStore = nullptr;
  TXVariableDictionnary* m_pDictionary = nullptr;
  TXReportInterface* m_pReport = nullptr;
  TXString m_strNumber;
  TXString m_strName;
  std::unique_ptr<TXCalcPlan> m_pCurrentPlan;
  std::unique_ptr<TXPlanBlockMap> m_pBlockMap;
  std::unique_ptr<TXCalcPlan> m_pPreviousPlan;
};

// The calculator that last recorded itself on the calling thread; null
// when none (or after it was deleted).
TXReportCalculator* TXGetVariableContext();
// Records the calculator for the calling thread, replacing any earlier one.
void TXSetVariableContext(TXReportCalculator* calculator);
