/*
 * Compiles a formula text in three steps, tokens, syntax tree and expression tree, then derives
 * what the dictionary records about it. Each step runs only if the one before succeeded, and the
 * first failure ends the compilation with the reason in err. Role, kind and aggregate code come
 * from the flags of the code generator, the variables the formula names and the shape of the
 * finished tree.
 */
#include "dataforge/dictionary/formula_compiler.h"

#include "dataforge/dictionary/internal/formula_codegen.h"
#include "dataforge/dictionary/formula_lexer.h"
#include "dataforge/dictionary/internal/formula_parser.h"
#include "dataforge/dictionary/variable_dictionnary.h"

using namespace txformula;

// Not reversible: a long maps to number, and TXKindOfDataType turns number into a double; likewise
// a date-time comes back as a date.
int32_t TXDataTypeOfKind(TXValueKind kind) {
  switch (kind) {
    case kTXValueCharacter:
    case kTXValueString:
      return kTXDataText;
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble:
      return kTXDataNumber;
    case kTXValueDate:
    case kTXValueTime:
    case kTXValueDateTime:
      return kTXDataDate;
    default:
      return kTXDataOther;
  }
}

TXValueKind TXKindOfDataType(int32_t dataType) {
  switch (dataType) {
    case kTXDataText:
      return kTXValueString;
    case kTXDataNumber:
      return kTXValueDouble;
    case kTXDataDate:
      return kTXValueDate;
    default:
      return kTXValueEmpty;
  }
}

TXSuccess TXCompileFormula(const TXVariableDictionnary& dict, std::string_view text, TXFormulaInfo& out,
                           TXFormulaError& err) {
  out = TXFormulaInfo();
  err.Clear();
  std::vector<TXFormulaToken> tokens;
  if (!TXTokenizeFormula(text, tokens, err).Succeeded()) return TXSuccess::Failure();
  FormulaAstPtr ast = ParseFormula(dict, text, tokens, err, out);
  if (!ast) {
    out.m_dependsOn.clear();
    return TXSuccess::Failure();
  }
  FormulaCode code;
  if (!GenerateFormula(dict, *ast, err, out, code)) {
    out = TXFormulaInfo();
    return TXSuccess::Failure();
  }
  out.m_tree = std::move(code.m_tree);
  // The type of the syntax tree's root tells the two uses apart: the level measure alone gives 1,
  // the level measure inside a sum gives 2.
  if (code.m_levelMeasure) out.m_levelMeasure = ast->type == FormulaAst::kLevelMeasure ? 1 : 2;
  out.m_dataType = TXDataTypeOfKind(code.m_kind);
  out.m_role = (code.m_aggregates || code.m_usesMeasure || code.m_levelMeasure) ? kTXRoleMeasure : kTXRoleDimension;
  // Function variables do not count as data, so a formula that names nothing else stays a
  // constant. The level measure is no dictionary variable and has to be counted separately.
  bool readsData = code.m_levelMeasure;
  for (TXVariable v : out.m_dependsOn) {
    const TXVariableEntry* e = dict.GetEntry(v);
    if (e && !e->IsFunction()) readsData = true;
  }
  out.m_kind = readsData ? kTXKindFormula : kTXKindConstant;
  // An aggregate of one plain measure is recorded as such (kind 7), so that
  // the aggregates placed in blocks are recognised from their entries.
  const TXExpressionNode* t = out.m_tree.get();
  if (t->Aggregates() && t->GetModifier().IsKeep() && t->GetOperandCount() >= 1) {
    const TXExpressionNode* leaf = t->GetOperand(0);
    const TXVariableEntry* me = dict.GetEntry(leaf->GetOwnVariable());
    // Sum(<Revenue>) qualifies, but Sum(<Revenue>*2) does not, because its operand has an operand
    // of its own. For a percentage only the numerator is examined, so an "In" clause on the
    // denominator does not matter.
    bool plain = leaf->GetOperandCount() == 0 && leaf->GetModifier().IsKeep() && me && me->IsMeasure();
    static const struct {
      const char* name;
      int32_t code;
    } kCodes[] = {{"SUM", kTXAggSum}, {"COUNT", kTXAggCount}, {"AVG", kTXAggAverage},
                  {"MIN", kTXAggMin}, {"MAX", kTXAggMax}};
    if (plain && t->HasComparisonForm()) {
      out.m_kind = kTXKindAggregate;
      out.m_aggMeasure = leaf->GetOwnVariable();
      out.m_aggCode = kTXAggPercent;
    } else if (plain) {
      for (auto& c : kCodes) {
        if (t->GetAggregateName() == c.name) {
          out.m_kind = kTXKindAggregate;
          out.m_aggMeasure = leaf->GetOwnVariable();
          out.m_aggCode = c.code;
        }
      }
    }
  }
  return TXSuccess::Success();
}
