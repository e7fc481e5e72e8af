#pragma once
// The syntax tree of a formula, as the parser hands it to the code
// generator: names already resolved in the dictionary, texts and numbers as
// typed values, every node with its byte range in the text (for errors).

#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

namespace txformula {

struct FormulaAst {
  enum Type { kConst, kVar, kUnary, kBinary, kIf, kLibrary, kAggregate, kPercentage, kCall, kUserCall, kLevelMeasure } type;
  TXString op;                 // operator text, aggregate script name, library script name
  TXTypedValue value;          // kConst
  TXVariable var = 0;          // kVar, kCall
  TXValueKind libResult = kTXValueEmpty;
  std::vector<std::unique_ptr<FormulaAst>> kids;
  int depth = 1;  // of the subtree
  int begin = 0;
  int end = 0;
  // Postfix clauses.
  bool hasIn = false;
  TXContextModifier modifier;
  struct WhereEntry {
    TXVariable var;
    TXTypedValue value;
  };
  bool hasWhere = false;
  std::vector<WhereEntry> where;
};
using FormulaAstPtr = std::unique_ptr<FormulaAst>;

inline bool IsNumericKind(TXValueKind k) {
  return k == kTXValueBoolean || k == kTXValueLong || k == kTXValueULong || k == kTXValueDouble;
}
inline bool IsDateKind(TXValueKind k) { return k == kTXValueDate || k == kTXValueTime || k == kTXValueDateTime; }
inline bool IsTextKind(TXValueKind k) { return k == kTXValueString || k == kTXValueCharacter; }

}  // namespace txformula
