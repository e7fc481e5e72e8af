#pragma once
// TXFormulaPlacer: places a formula variable's expression tree into the
// frames of an executed calculation plan.
//
// Each expression node is computed in the frame of the plan node that
// serves its calculation context (a projection whose keys are exactly the
// context's dimensions, a where-filter node for a node with a context of
// its own, the given node itself in row mode). Operand values reach their
// parent's frame through the row-index columns; each node becomes a
// calculated column made on the fly, the root under the variable's column
// name, inner nodes as "ResDesc<col>_<n>". Nodes that cannot be computed
// or whose context is not covered read a special value (error 17 or 16)
// from the formula's constant column, just after its constants.
//
//   TXFormulaPlacer placer(dict, constantFrame);
//   TXTreeNode* node = nullptr;
//   placer.Place(entry, blockNode, itemContext, /*rowMode=*/false, node);
//   // node's frame now holds the formula's column

#include <cstdint>
#include <memory>
#include <vector>

#include "dataforge/dictionary/calc_context.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXBlockItem;
class TXExpressionNode;
class TXFrame;
class TXTreeNode;
class TXVariableDictionnary;
class TXVariableEntry;

class TXFormulaPlacer {
 public:
  TXFormulaPlacer(TXVariableDictionnary* dict, TXFrame* constantFrame);

  // Places the formula of `entry` (a valid formula or constant with an
  // expression tree, or a provider measure: see MakeVariableLeaf) for a
  // value whose context is `context`, searching from plan node `q`. `out`
  // receives the plan node whose frame holds the root column (null when the
  // value went to the constant frame). With `item` (the block item whose
  // value this is), a variable the formula names takes the context it has
  // at the item's levels, and a formula measure it names is placed there
  // first. Fails when the entry has no tree or the root column could not be
  // made.
  TXSuccess Place(const TXVariableEntry* entry, TXTreeNode* q, const TXCalcContext& context, bool rowMode,
                  TXTreeNode*& out, const TXBlockItem* item = nullptr);

  // A measure defined by a formula of its own, which a formula naming it
  // reads as a column placed like a cell's.
  static bool IsFormulaMeasure(const TXVariableEntry& entry);
  // How deep formula measures naming formula measures are placed.
  static constexpr int kMaxNamedDepth = 16;

  // The expression tree of a variable without a compiled formula (a
  // provider measure): one leaf "$LOCALFRAME$/$VARIABLE<ref>$[]" carrying
  // the variable, so that it is planned and placed as any formula.
  static std::unique_ptr<TXExpressionNode> MakeVariableLeaf(const TXVariableEntry& entry);

  // Carries the measure column `column` of node `n`'s frame up to the sort
  // frames that a measure re-sort orders by: a "Measure<k>" column in the
  // nearest sort ancestor's frame, then in each further ancestor's frame
  // the column "<frame>_<measureName>" (stopping after the first filter
  // node with `stopAtFilters`). A failed column stops the climb; answers
  // whether the first column was made.
  static bool CarryMeasureToSortFrames(TXTreeNode* n, const TXVariableEntry& entry, const TXString& column,
                                       const TXString& measureName, bool stopAtFilters);

  // ---- Plan searches (exposed for tests and the calculator).
  // The first projection below q (sort children first, each child's
  // subtree in pre-order) whose keys are exactly the dimensions.
  static TXTreeNode* FirstProjection(TXTreeNode* q, const TXCalcContext& context);
  // The first projection in q's subtree, q itself first.
  static TXTreeNode* FirstProjectionFrom(TXTreeNode* q, const TXCalcContext& context);

 private:
  struct Result {
    TXTreeNode* node = nullptr;
    TXString frame;
    TXString column;
    TXCalcContext context;
    bool cannot = false;
    bool ownContext = false;
  };
  bool WalkNode(TXExpressionNode* e, const TXCalcContext& h, TXTreeNode* q, TXExpressionNode* x,
                const TXCalcContext* z, bool isRoot, Result& r);
  TXTreeNode* StackSearch(TXTreeNode* q) const;
  bool ChainTest(TXTreeNode* p, size_t top) const;
  TXTreeNode* WhereNode(TXTreeNode* q, const TXExpressionNode& e) const;
  // Carries an operand's value into `n`'s frame; false when a step failed
  // (`frame` and `column` then stay as they were).
  bool Carry(const Result& operand, TXTreeNode* n, int32_t valueKind, TXString& frame, TXString& column);
  // The context `variable` has as a cell at the item's levels (a temporary
  // item of the item's block); false without an item.
  bool ContextAtItem(TXVariable variable, TXCalcContext& context) const;
  // Places the formula measure `own` names (when it is one) from `q` at the
  // item's levels, for a node that reads its column; the node whose frame
  // holds it, or null.
  TXTreeNode* PlaceNamedMeasure(const TXVariableEntry& own, TXTreeNode* q);

  TXVariableDictionnary* m_pDictionary;
  TXFrame* m_pConstantFrame;
  TXString m_strConstantFrame;
  const TXVariableEntry* m_pEntry = nullptr;
  TXString m_strVariableColumn;
  TXString m_strConstantColumn;
  uint32_t m_nConstants = 0;
  bool m_bRowMode = false;
  const TXBlockItem* m_pItem = nullptr;
  // How deep this placer is in the placements of formula measures named by
  // formulas (a guard against a formula that names itself).
  int m_nDepth = 0;
  // The aggregation contexts; back() is the top.
  std::vector<TXCalcContext> m_stack;
};
