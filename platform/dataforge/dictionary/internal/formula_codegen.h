#pragma once
// The code generator of the formula compiler: a parsed formula to the
// expression tree the calculator places in frames (expression_node.h).
// Subtrees without variables, aggregates or clauses are written inline in
// their parent's script; literals become $CONST placeholders numbered into
// the root's constants, so that no text of the formula reaches a script.

#include <memory>

#include "dataforge/dictionary/internal/formula_ast.h"
#include "dataforge/dictionary/formula_compiler.h"

namespace txformula {

struct FormulaCode {
  std::unique_ptr<TXExpressionNode> m_tree;  // owns the constants
  TXValueKind m_kind = kTXValueEmpty;         // of the result
  bool m_aggregates = false;                  // an aggregate anywhere
  bool m_usesMeasure = false;                 // a measure variable anywhere
  bool m_levelMeasure = false;                // LevelMeasure() anywhere
};

// Generates the tree of `ast`; info.m_volatile is set when it calls a
// function. Answers false with `err` set when operand types do not fit.
bool GenerateFormula(const TXVariableDictionnary& dict, const FormulaAst& ast, TXFormulaError& err,
                     TXFormulaInfo& info, FormulaCode& out);

}  // namespace txformula
