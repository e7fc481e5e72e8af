#pragma once
// TXExpressionNode: one node of the expression tree that the formula
// compiler makes of a formula, as the calculator places it in frames.
//
// Each node carries a script text of the engine's language with
// placeholders that the calculator substitutes:
//   variable leaf     "$LOCALFRAME$/$VARIABLE<ref>$[]"
//   constant          "$CONST<index>$"   (index into the tree's constants)
//   operator          "ADD($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN1$[])"
//   aggregate         "AGG(\"SUM\",$PREVFRAME0$/$PREVCOLUMN0$)"  with Aggregates()
//   own context       "CTX($PREVFRAME0$/$PREVCOLUMN0$$ROWPARAM$)" with HasOwnContext()
// and beside the text: the node's calculation context (the dimensions of its
// "In" clause when it has one), its context modifier, the variable it carries
// of its own (0 none), the where entries of its own context, the
// two-operand comparison form with its first-operand flag, the operands and
// the value kind of its result (a cubestore kind; 0 when unknown).
//
// The root owns the formula's constants; placeholders number them in order.
//
//   std::unique_ptr<TXExpressionNode> root = ...;   // from TXCompileFormula
//   root->GetScript();          // e.g. "ADD($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$)"
//   root->Flatten();            // one script with the operands' texts inlined

#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/filter_list.h"
#include "fndkit/tx_string.h"

class TXExpressionNode {
 public:
  TXExpressionNode() = default;
  TXExpressionNode(const TXExpressionNode&) = delete;
  TXExpressionNode& operator=(const TXExpressionNode&) = delete;

  const TXString& GetScript() const { return m_script; }
  void SetScript(const TXString& s) { m_script = s; }

  TXCalcContext& GetContext() { return m_context; }
  const TXCalcContext& GetContext() const { return m_context; }
  const TXContextModifier& GetModifier() const { return m_modifier; }
  void SetModifier(const TXContextModifier& m) { m_modifier = m; }

  // The variable this node names of its own (a variable leaf); 0 otherwise.
  TXVariable GetOwnVariable() const { return m_ownVariable; }
  void SetOwnVariable(TXVariable v) { m_ownVariable = v; }
  bool CarriesOwnVariable() const { return m_ownVariable != kTXNoVariable; }

  bool Aggregates() const { return m_aggregates; }
  void SetAggregates(bool b) { m_aggregates = b; }
  // The aggregate name written in the script ("SUM", "COUNT", ...); empty
  // when the node does not aggregate.
  const TXString& GetAggregateName() const { return m_aggregateName; }
  void SetAggregateName(const TXString& s) { m_aggregateName = s; }

  // A node with a context of its own evaluates its operand at the rows whose
  // keys equal the current row's, restricted by its where entries.
  bool HasOwnContext() const { return m_ownContext; }
  void SetOwnContext(bool b) { m_ownContext = b; }
  // The where entries (a filter list, possibly empty); null unless
  // HasOwnContext().
  const TXFilterList* GetWhere() const { return m_where.get(); }
  TXFilterList* GetWhere() { return m_where.get(); }
  void SetWhere(std::unique_ptr<TXFilterList> w) { m_where = std::move(w); }

  bool HasComparisonForm() const { return m_comparisonForm; }
  void SetComparisonForm(bool b) { m_comparisonForm = b; }
  int GetFirstOperandFlag() const { return m_firstOperandFlag; }
  void SetFirstOperandFlag(int f) { m_firstOperandFlag = f; }

  int GetOperandCount() const { return static_cast<int>(m_operands.size()); }
  TXExpressionNode* GetOperand(int i) const;
  void AddOperand(std::unique_ptr<TXExpressionNode> n) { m_operands.push_back(std::move(n)); }

  TXValueKind GetValueKind() const { return m_valueKind; }
  void SetValueKind(TXValueKind k) { m_valueKind = k; }

  // The formula's constants (held by the root).
  std::vector<TXTypedValue>& GetConstants() { return m_constants; }
  const std::vector<TXTypedValue>& GetConstants() const { return m_constants; }

  // The whole tree as one script: every "$PREVFRAMEi$/$PREVCOLUMNi$[]" and
  // "$PREVFRAMEi$/$PREVCOLUMNi$" of a node replaced by the flattened text of
  // operand i. Constants and variable placeholders stay.
  TXString Flatten() const;

  // A readable dump used by tests and traces: the script, then the flags
  // in brackets, then the operands indented.
  TXString Describe(int indent = 0) const;

 private:
  TXString m_script;
  TXCalcContext m_context;
  TXContextModifier m_modifier;
  TXVariable m_ownVariable = kTXNoVariable;
  bool m_aggregates = false;
  TXString m_aggregateName;
  bool m_ownContext = false;
  std::unique_ptr<TXFilterList> m_where;
  bool m_comparisonForm = false;
  int m_firstOperandFlag = 0;
  std::vector<std::unique_ptr<TXExpressionNode>> m_operands;
  TXValueKind m_valueKind = kTXValueEmpty;
  std::vector<TXTypedValue> m_constants;
};
