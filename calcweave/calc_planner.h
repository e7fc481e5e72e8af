#pragma once
// TXCalcPlanner: turns a report's block structure into a calculation plan.
// For the root block and each block nested directly in it: the join of its
// data-provider frames, a filter (its filters and rankings), the root's
// drill selection, one sort per axis in use with the projection on its
// keys, the projections of shorter level prefixes (root) or of break
// prefixes (nested blocks), and, for the formulas of the cells, the
// calculation-context and where-filter nodes that pruning later hands to
// sorts. Blocks nested two levels deep are not planned.
//
//   TXCalcPlan plan;
//   TXPlanBlockMap blocks;
//   TXCalcPlanner planner(plan, blocks, dict, "0", trace);
//   if (planner.Plan(root).Failed()) ...   // no root structure
//
// Every node goes in through TXCalcPlan::Insert; a merged node that comes
// back is destroyed at once.

#include <functional>
#include <vector>

#include "calcweave/calc_plan.h"
#include "calcweave/plan_block_map.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"

class TXBlockDescr;
class TXBlockItem;
class TXExpressionNode;
class TXCalcContext;
class TXVariableDictionnary;

class TXCalcPlanner {
 public:
  using Trace = std::function<void(const TXString&)>;

  TXCalcPlanner(TXCalcPlan& plan, TXPlanBlockMap& blocks, TXVariableDictionnary* dictionary,
                const TXString& reportNumber, Trace trace);

  // Plans the root and its nested blocks into the plan and the block map
  // (both as given: the caller starts them empty). Failure, traced, without
  // a root structure.
  TXSuccess Plan(TXBlockDescr* root);

  // The ranking key of a block: ref + "T", "B" or "TB" for each ranking of
  // axis 0, then of axis 1.
  static TXString MakeRankingKey(const TXBlockDescr& block);
  // Appends the variables of the block's parent that lead every key list of
  // a nested block: those of the parent's axis 0 up to `levels[0]`, then of
  // its axis 1 up to `levels[1]` (nothing for a root).
  static void AddParentVariables(const TXBlockDescr& block, const int32_t levels[2], TXDWordArray& keys);

 private:
  // The node's place in the plan (a merged node is destroyed).
  TXTreeNode* InsertNode(TXTreeNode* at, std::unique_ptr<TXCalcNode> node);
  void PlanJoins(TXBlockDescr* root);
  void PlanFilter(TXBlockDescr* block);
  void PlanDrill(TXBlockDescr* block);
  TXTreeNode* PlanSort(TXBlockDescr* block, int axis, bool nested);
  void PlanLevelProjections(TXBlockDescr* root, TXTreeNode* const sorts[2]);
  void PlanNestedBlock(TXBlockDescr* block);
  void PlanFormulaContexts(TXBlockDescr* block, const TXBlockItem& item);
  // The contexts of `variable`'s formula as a cell at the item's levels,
  // then of the formula measures it names (`depth` of them so far).
  void PlanVariableContexts(TXBlockDescr* block, const TXBlockItem& item, TXVariable variable, int depth);
  void WalkExpression(const TXExpressionNode& node, const TXExpressionNode* parent, TXTreeNode* current,
                      const TXCalcContext& context, bool inAggregation, TXTreeNode* aggregationNode);
  // The filter node's key array.
  TXDWordArray MakeFilterKeys(const TXBlockDescr& block, const TXDWordSet& filterVariables) const;
  // The parent's variables up to the block's levels in the block map.
  void AddParentVariables(const TXBlockDescr& block, TXDWordArray& keys) const;
  TXString BlockNumberText(const TXBlockDescr& block) const;

  TXCalcPlan& m_plan;
  TXPlanBlockMap& m_blocks;
  TXVariableDictionnary* m_pDictionary;
  TXString m_strReportNumber;
  Trace m_trace;
  TXBlockDescr* m_pRoot = nullptr;
  // The formula measures the walk of a formula met outside aggregations.
  std::vector<TXVariable> m_namedMeasures;
};
