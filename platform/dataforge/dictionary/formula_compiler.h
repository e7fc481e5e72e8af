#pragma once
// The formula compiler: turns a formula text of the user's formula language
// (FORMULAS.md in this folder) into an expression tree, with what the
// dictionary records of the formula beside it.
//
//   TXFormulaInfo info;
//   TXFormulaError err;
//   if (TXCompileFormula(dict, "=Sum(<Revenue>) In Report", info, err).Succeeded())
//     info.m_tree->GetScript();   // "AGG(\"SUM\",$PREVFRAME0$/$PREVCOLUMN0$)"
//   else
//     err.m_message, err.m_begin, err.m_end;   // what and where
//
// Names are resolved in the dictionary: `<name>` exactly, bare names as the
// longest run of words (single blanks) that names a variable; function names
// against the library, the aggregates, then the dictionary's function
// variables (case-insensitive). Texts and names from the formula never reach
// a script unquoted: literals become constants ($CONST placeholders) and
// variables become $VARIABLE placeholders.
//
// Two steps: the parser (internal/formula_parser.h) makes the syntax tree
// with every name resolved, the code generator (internal/formula_codegen.h)
// the expression tree.

#include <memory>
#include <string_view>

#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable.h"

class TXVariableDictionnary;

struct TXFormulaInfo {
  std::unique_ptr<TXExpressionNode> m_tree;
  // Every variable the formula names (leaves, "In" lists, where entries,
  // function variables), without repeats, in text order.
  TXVariableList m_dependsOn;
  // 2 measure when the formula aggregates or uses a measure; 0 otherwise.
  int32_t m_role = kTXRoleDimension;
  // Data type of the result (1 text, 2 number, 3 date, 4 other).
  int32_t m_dataType = kTXDataOther;
  // 4 report constant (no variable but function variables); 7 an aggregate
  // of one measure (Sum(<M>), ..., Percentage(<M>...)): see m_aggMeasure;
  // else 6.
  int32_t m_kind = kTXKindFormula;
  // For kind 7: the measure and the aggregate code (SUM 3, COUNT 1, AVG 7,
  // MIN 5, MAX 6, PERCENT 0).
  TXVariable m_aggMeasure = kTXNoVariable;
  int32_t m_aggCode = kTXAggSum;
  // True when the formula calls a function variable (re-evaluated at each read).
  bool m_volatile = false;
  // How the formula reads its block's level measure: not (0), as the whole
  // formula (1, the level measure itself) or within a larger formula (2).
  int32_t m_levelMeasure = 0;
};

TXSuccess TXCompileFormula(const TXVariableDictionnary& dict, std::string_view text, TXFormulaInfo& out,
                           TXFormulaError& err);

// Function names the language does not know are offered to this resolver
// (the user functions declared to cubestore's host): it answers whether the
// name is declared, with its parameter count and result kind. A declared
// function compiles to CALL("name",args...) (volatile). By default, and after
// setting null, the resolver is cubestore's host.
struct TXUserFunctionSignature {
  int m_arity = 0;
  TXValueKind m_result = kTXValueEmpty;
};
using TXUserFunctionResolver = bool (*)(std::string_view name, TXUserFunctionSignature& out);
void TXSetUserFunctionResolver(TXUserFunctionResolver resolver);

// The data type (1-4) of a cubestore value kind, and back.
int32_t TXDataTypeOfKind(TXValueKind kind);
TXValueKind TXKindOfDataType(int32_t dataType);
