/*
 * Turns an expression tree into text by recursion over the operands. Flatten merges the operand
 * scripts into one script, and Describe prints one line per node for reading. Neither changes the
 * tree.
 */
#include "dataforge/dictionary/expression_node.h"

TXExpressionNode* TXExpressionNode::GetOperand(int i) const {
  if (i < 0 || i >= GetOperandCount()) return nullptr;
  return m_operands[static_cast<size_t>(i)].get();
}

TXString TXExpressionNode::Flatten() const {
  TXString s = m_script;
  // Highest index first so "$PREVFRAME1$" is not taken for a prefix of
  // "$PREVFRAME10$".
  for (int i = GetOperandCount() - 1; i >= 0; --i) {
    TXString inner = m_operands[static_cast<size_t>(i)]->Flatten();
    TXString frame = TXString::Formatted("$PREVFRAME%d$", i);
    TXString col = TXString::Formatted("$PREVCOLUMN%d$", i);
    // The form with "[]" must go first. Replacing the shorter text first would also match inside
    // the longer one and leave a stray "[]" after the inlined operand.
    s.Replace(std::string_view(frame + "/" + col + "[]"), std::string_view(inner));
    s.Replace(std::string_view(frame + "/" + col), std::string_view(inner));
  }
  return s;
}

TXString TXExpressionNode::Describe(int indent) const {
  TXString s(static_cast<size_t>(indent * 2), ' ');
  s += m_script;
  TXString flags;
  if (m_aggregates) flags += " agg";
  if (m_ownContext) flags += " ctx";
  if (m_comparisonForm) flags += TXString::Formatted(" cmp%d", m_firstOperandFlag);
  if (m_ownVariable) flags += TXString::Formatted(" var%u", m_ownVariable);
  if (m_modifier.GetKind() == TXContextModifier::kReplace) {
    flags += " in(";
    bool first = true;
    for (TXVariable v : m_modifier.GetDimensions()) {
      if (!first) flags += ",";
      flags += TXString::FromULong(v);
      first = false;
    }
    flags += ")";
  }
  if (m_where) flags += TXString::Formatted(" where%d", m_where->GetCount());
  flags += TXString::Formatted(" k%u", static_cast<unsigned>(m_valueKind));
  s += " [";
  // Each flag starts with a space, and substr(1) drops the first one: " var7 k5" prints as "[var7
  // k5]". The kind is appended for every node, so flags is never empty here.
  s += TXString(std::string_view(flags).substr(1));
  s += "]\n";
  for (auto& o : m_operands) s += o->Describe(indent + 1);
  return s;
}
