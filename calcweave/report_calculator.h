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
// The plan's execution makes one frame per plan node (an unchanged plan
// reuses the frames of the previous computation), places every cell
// variable in some node's frame and records for each block which frames
// hold it (TXBlockFrameInfo, GetBlockInfo); the results operations read
// the values back:
//
//   TXTypedValue v;
//   calc.GetValue(country, /*row=*/2, /*column=*/0, v, -1);
//   int32_t rows = calc.GetCount(root, 0, 0, 0);

#include <cstdint>
#include <memory>

#include <map>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_frame_info.h"
#include "calcweave/calc_object.h"
#include "calcweave/calc_plan.h"
#include "calcweave/frame_access.h"
#include "calcweave/plan_block_map.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"
#include "utilkit/ordered_set.h"

class TXBlockDescr;
class TXBlockItem;
class TXColumn;
class TXCondition;
class TXDrillFilter;
class TXFilterEntry;
class TXTreeNode;
class TXTypedValue;
class TXComputeProgress;
class TXDataManager;
class TXFrame;
class TXLocalResultStore;
class TXReportInterface;
class TXVariableDictionnary;
class TXVariableEntry;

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
  // Records the report whose document variables the calculator serves and
  // adds the document keywords (document_variables.h) whose names are free
  // in the dictionary. Fails, changing nothing, without a report or a
  // dictionary.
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

  // ---- Results of the last computation.
  // The frame record of a block; null when the block was not computed.
  const TXBlockFrameInfo* GetBlockInfo(const TXBlockDescr* block) const;
  // The structure computed for `block`: itself when it was computed, else
  // its latest clone that was (a nested block keeps its own structure while
  // the enclosing block's structure holds a copy, which is what is
  // computed); `block` when none was.
  TXBlockDescr* ResolveComputed(TXBlockDescr* block) const;
  // The plan node whose frame holds the item's value; null when none.
  TXTreeNode* FindItemNode(const TXBlockItem* item) const;
  // "R<n>ConstantFrame", made by the first execution and kept.
  TXFrame* GetConstantFrame() const { return m_pConstantFrame; }
  // A value of the root block at (row position, column position); the item
  // is found by variable when `itemPosition` is -1. The value is set to an
  // error code when it cannot be read (18 none, 16 missing frame or
  // column, 14/15/1 variables that are not computed in blocks).
  TXSuccess GetValue(TXVariable variable, int32_t p0, int32_t p1, TXTypedValue& value, int32_t itemPosition);
  // A value of any block: the outer positions place a nested block in the
  // root, the inner ones count within it (unused for the root).
  TXSuccess GetValueInBlock(TXBlockDescr* block, TXVariable variable, int32_t outer0, int32_t outer1,
                            int32_t inner0, int32_t inner1, TXTypedValue& value, int32_t itemPosition);
  // Rows of the root's detail frame of the axis; 0 when none.
  int32_t GetSize(int axis) const;
  // Positions on the axis: of the root (at least 1), or of a nested block
  // at the outer positions.
  int32_t GetCount(TXBlockDescr* block, int axis, int32_t p0, int32_t p1);
  // True without a record or when its block frame is empty; for a nested
  // block with its own filter below a root level, when it has no rows at
  // the outer positions.
  bool IsBlockEmpty(TXBlockDescr* block, int32_t p0, int32_t p1);
  // What an empty block shows for the variable: a numeric zero for
  // counting aggregates, else an empty value. Always success.
  TXSuccess GetEmptyBlockValue(TXVariable variable, TXTypedValue& value) const;
  // Fills the condition's value list with the values of its first variable
  // over that variable's single provider frame: the first entry's script
  // (its formula, or its column for a provider variable) with the frame,
  // the constant frame and the variable columns in place of its
  // placeholders, evaluated row by row in a temporary frame that is deleted
  // afterwards. Both variables need dictionary entries. Failure without
  // condition or when any step fails; the list is then left unchanged.
  TXSuccess FillConditionValues(TXBlockDescr* block, TXCondition* condition);
  // Evaluates a filter record that holds a condition: its value list
  // becomes the distinct values of its variable (ascending) over the rows
  // of the variable's data for the block where the condition holds.
  // Failure, the list unchanged, without a condition or when the condition
  // cannot be compiled or evaluated.
  TXSuccess EvaluateFilterRecord(TXBlockDescr* block, TXFilterEntry* record);
  // The distinct values of a variable (ascending) in a temporary frame
  // that the next request replaces: `count` rows of `column`.
  TXSuccess GetListOfValues(TXBlockDescr* block, TXVariable variable, int32_t& count, TXColumn*& column,
                            int32_t flag);
  // The distinct values of a variable under the drill selections of the
  // root's levels other than the one on the variable, taken from the
  // frame above the block's drill (the variable's provider frame without
  // a block or a record).
  TXSuccess GetDrillListOfValues(TXBlockDescr* block, TXVariable variable, int32_t& count, TXColumn*& column);
  // The values of the drill filters up to the one on `variable`, and the
  // best-matching values for the filters after it (or, with `other`, the
  // count of its values under the selection).
  TXSuccess GetDrillEqualSelection(TXBlockDescr* block, void* ignored,
                                   const std::vector<TXDrillFilter*>& filters, TXVariable variable,
                                   int32_t firstLevel, std::vector<TXTypedValue>& values, TXVariable other,
                                   int32_t& count);
  // "PROJECTION(S,S/col)" of one variable over a source frame into
  // "ProjectionOnVariable<v>"; null on failure. When S lacks the variable's
  // column and a block is given, a formula variable is placed from the
  // plan node whose frame is S (with its context at the block's last
  // levels), projected from the frame that then holds its column, and the
  // columns placed for it are removed again.
  TXFrame* MakeOneVariableProjection(TXFrame* source, TXVariable variable, TXBlockDescr* block);
  // The same, answering in `column` the name of the variable's column in
  // the projection.
  TXFrame* ProjectOneVariable(TXFrame* source, TXVariable variable, TXBlockDescr* block, TXString& column);
  // The "FilterIndex_" + name column of the frame, else "Index", else
  // "Index1", else null.
  static TXColumn* FindIndexColumn(TXFrame* frame, const TXString& name);
  // Copies the values at rows 0..n-1 (nothing when either is null).
  static void CopyColumnValues(TXColumn* target, TXColumn* source, int64_t n);

 private:
  struct Walk;
  void ExecuteTree(TXTreeNode* t, Walk& w);
  void ExecuteNode(TXTreeNode* t, Walk& w);
  void MakeProjectors(TXTreeNode* t, const TXString& name);
  bool SamePlan() const;
  // Marks every node for deletion, deletes the frames they name and the
  // plan.
  void DeletePlan(std::unique_ptr<TXCalcPlan>& plan);
  void PlaceItemValues();
  void PlaceRowFormulas(TXTreeNode* t);
  void PlaceItem(TXBlockDescr* block, TXBlockItem* item);
  void BuildBlockRecords();
  void BuildRootRecord(TXBlockDescr* block, TXTreeNode* node, TXBlockFrameInfo& info);
  void BuildNestedRecord(TXBlockDescr* block, TXTreeNode* node, TXBlockFrameInfo& info);
  void ComputeFilterDecrements();
  TXSuccess ReadRootValue(TXBlockDescr* root, TXBlockItem* item, TXVariable variable, int32_t p0, int32_t p1,
                          TXTypedValue& value);
  TXSuccess ReadConstant(TXVariable variable, TXTypedValue& value);
  // The value of a variable whose subtype is not computed per block (codes
  // 14, 15 and 1; the constant frame's for report constants; code 18 and
  // failure for an unknown subtype): true with `value` and `result` set;
  // false for the subtypes read from a block's frames.
  bool ValueOutsideBlocks(const TXVariableEntry& e, TXVariable variable, TXTypedValue& value, TXSuccess& result);
  int64_t GetSectionStart(const TXBlockFrameInfo* a, const TXBlockFrameInfo* b, int64_t row) const;
  int64_t GetSectionBounds(int axis, int64_t sortRow, const TXBlockFrameInfo& info, int64_t offset,
                           const TXBlockItem& item, const TXBlockDescr& block, int64_t& first,
                           int64_t& end) const;
  // The row GetSectionBounds answers, as the start of a route that adds the
  // offset as the inner position of `axis`; false when the item's level
  // has a level frame (the row then depends on it).
  bool RouteSectionRow(int axis, int64_t sortRow, const TXBlockFrameInfo& info, const TXBlockItem& item,
                       txframes::TXValueRoute& route) const;
  TXString SourceNameFor(TXBlockDescr* block, TXVariable variable, bool drill) const;

  // ---- The second pass: measure re-sorts and ranking cuts.
  // Re-sorts and cuts the executed (previous) plan's frames (ranking_pass.h)
  // and brings the block records' empty flags up to date.
  void RunSecondPass();

  // ---- Filter conditions.
  // Columns (frame, name) made for one value-list request only.
  using TemporaryColumns = std::vector<std::pair<TXFrame*, TXString>>;
  // The node whose frame is `frame`: in the plan being executed, else in
  // the plan of the last computation; null when none.
  TXTreeNode* FindPlanNodeOfFrame(const TXFrame* frame) const;
  // Places the formula of `variable` from `node` with the context of a
  // temporary item of the block at the last levels of both axes (the item
  // is removed again). `placed` receives every column the placement made;
  // `holder` the node whose frame holds the variable's column. False when
  // the variable is no formula or its column could not be made.
  bool PlaceTemporaryFormula(TXTreeNode* node, TXVariable variable, TXBlockDescr* block,
                             TemporaryColumns& placed, TXTreeNode*& holder);
  // Removes the columns, last made first.
  static void RemoveTemporaryColumns(TemporaryColumns& placed);

  void CollectMeasureSorts(TXBlockDescr* block);
  void SetProgress(int32_t position);
  // Runs the plan into the store (always success).
  TXSuccess ExecutePlan();
  // The constant frame of this report's number, found or made; the
  // calculator deletes it only when it made it.
  TXFrame* TakeConstantFrame();

  std::unique_ptr<TXDWordSet> m_pMeasureSorts;
  TXComputeProgress* m_pProgress = nullptr;
  // Set when the indicator asked for a stop: the plan's remaining steps
  // are skipped and the computation fails.
  bool m_bStopped = false;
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
  TXFrame* m_pConstantFrame = nullptr;
  bool m_bMadeConstantFrame = false;
  std::map<const TXBlockItem*, TXTreeNode*> m_itemMap;
  std::map<const TXBlockDescr*, std::unique_ptr<TXBlockFrameInfo>> m_blockInfos;
  TXCornerContextCache m_cornerContexts;  // cleared with m_blockInfos
  mutable txframes::TXColumnLookup m_columns;  // likewise
  txframes::TXValueRoutes m_routes;            // likewise
};

// The calculator that last recorded itself on the calling thread; null
// when none (or after it was deleted).
TXReportCalculator* TXGetVariableContext();
// Records the calculator for the calling thread, replacing any earlier one.
void TXSetVariableContext(TXReportCalculator* calculator);
