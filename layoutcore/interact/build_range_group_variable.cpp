/*
 * Translates the rows of an alerter into one chained If formula and stores it as a variable. Each
 * row is checked and written in turn: its bounds become literals or references, two conditions are
 * tested as a range, and the text is appended to a local string. The first faulty row ends the
 * work before the alerter or the dictionary is changed. Only a complete formula redefines the
 * existing formula variable or is handed to SetFormula.
 */
#include "layoutcore/interact/build_range_group_variable.h"

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/alerter.h"

namespace {

constexpr uint32_t kKeywordIf = 28455;
constexpr uint32_t kKeywordThen = 28456;
constexpr uint32_t kKeywordElse = 28457;
constexpr uint32_t kKeywordAnd = 28458;

// The position in the array is the operator code, so the order of the texts must not change: 1 is
// ">", 4 is "<>", 6 is "<=".
const char* OperatorText(int op) {
  static constexpr const char* kTexts[] = {"None", ">", ">=", "=", "<>", "<", "<="};
  return op >= 0 && op <= 6 ? kTexts[op] : "****";
}

bool IsLower(int op) { return op == TXAlerterItem::kLess || op == TXAlerterItem::kLessOrEqual; }
bool IsUpper(int op) { return op == TXAlerterItem::kGreater || op == TXAlerterItem::kGreaterOrEqual; }

struct Bound {
  TXString literal;
  TXTypedValue value;
  bool isVariable = false;
};

// A variable named as "<name>" is written as its reference; any other value
// as a literal of the source's data type.
bool WriteBound(const TXVariableDictionnary& dict, int32_t dataType, const TXString& typed, Bound& out) {
  // The reference is tried before the literal. A bound that names a variable leaves `value` unset,
  // and CheckRange therefore must not compare it.
  const TXVariable named = TXFindReferencedVariable(dict, typed.str());
  if (named != kTXNoVariable) {
    out.literal = TXQuoteFormulaName(dict.GetEntry(named)->m_name.str());
    out.isVariable = true;
    return true;
  }
  return TXWriteFormulaLiteral(dataType, typed.str(), out.literal, &out.value);
}

// The range check of a row with two conditions: 0 when they fit, else the
// code of class 2.
int CheckRange(int32_t dataType, int o1, const Bound& a, int o2, const Bound& b) {
  // The first condition has to open the range, so "<", "<=" and "=" are refused in that place.
  if (IsLower(o1) || o1 == TXAlerterItem::kEqual) return 3;
  if (o2 < 0 || o2 > 6) return 3;
  if (!IsUpper(o1)) return 0;  // "<>" takes any second condition
  if (IsUpper(o2)) return 3;
  // Only a pair such as ">" and "<" with two literal bounds has an order to check. What a variable
  // holds is not known here, so such a row passes.
  if (!IsLower(o2) || a.isVariable || b.isVariable) return 0;
  int order = 0;
  if (dataType == kTXDataText || dataType == kTXDataNumber || dataType == kTXDataDate)
    order = TXTypedValue::Compare(a.value, b.value);
  // ">= 20" with "< 10" gives 2, and ">= 10" with "< 20" gives 0. Equal bounds go on: ">= 10" with
  // "<= 10" gives 6, any strict operator 5.
  if (order > 0) return 2;
  if (order < 0) return 0;
  const bool closed = o1 == TXAlerterItem::kGreaterOrEqual && o2 == TXAlerterItem::kLessOrEqual;
  return closed ? 6 : 5;
}

void Report(int* row, int* errorClass, int* errorCode, int r, int c, int code) {
  if (row) *row = r;
  if (errorClass) *errorClass = c;
  if (errorCode) *errorCode = code;
}

}  // namespace

int TXBuildRangeGroupVariable(TXAlerter* definition, int* row, int* errorClass, int* errorCode) {
  if (!definition || !definition->GetDictionary()) return 0;
  TXVariableDictionnary& dict = *definition->GetDictionary();
  const TXVariableEntry* source = dict.GetEntry(definition->GetVariable());
  if (!source) return 0;
  const TXString reference =
      source->m_name.IsEmpty() ? source->m_referenceText : TXQuoteFormulaName(source->m_name.str());
  const int32_t dataType = source->GetDataType();
  const TXString kwIf = TXFormulaKeyword(kKeywordIf), kwThen = TXFormulaKeyword(kKeywordThen),
                 kwElse = TXFormulaKeyword(kKeywordElse), kwAnd = TXFormulaKeyword(kKeywordAnd);

  TXString formula = "=";
  const TXAlerterItemList& rows = definition->GetItems();
  for (int i = 0; i < rows.GetSize(); ++i) {
    const TXAlerterItem& item = *rows.GetAt(i);
    const int o1 = item.GetOperator1(), o2 = item.GetOperator2();
    // Fills the caller's outs with the current row and returns 0, so that each check can report
    // and leave in one statement.
    auto fail = [&](int c, int code) {
      Report(row, errorClass, errorCode, i, c, code);
      return 0;
    };
    if (o1 < 1 || o1 > 6) return fail(1, 4);
    Bound a, b;
    if (!WriteBound(dict, dataType, item.GetValue1(), a)) return fail(1, 1);
    TXString text;
    if (o2 != TXAlerterItem::kNone) {
      if (!WriteBound(dict, dataType, item.GetValue2(), b)) return fail(2, 1);
      if (const int code = CheckRange(dataType, o1, a, o2, b)) return fail(2, code);
      text = TXString::Formatted("%b ((%b %b %b) %b (%b %b %b)) %b (%l) ", kwIf, reference, TXString(OperatorText(o1)),
                                 a.literal, kwAnd, reference, TXString(OperatorText(o2)), b.literal, kwThen,
                                 static_cast<int64_t>(i));
    } else {
      text = TXString::Formatted("%b (%b %b %b) %b (%l) ", kwIf, reference, TXString(OperatorText(o1)), a.literal,
                                 kwThen, static_cast<int64_t>(i));
    }
    // Chaining with Else lets the first matching row win: with 10 to 20 in row 0 and 15 to 30 in
    // row 1, the value 17 gives 0.
    if (i > 0) formula += kwElse + " ";
    formula += text;
  }
  formula += kwElse + "(99)";

  const TXVariable target = definition->GetFormulaVariable();
  const TXVariableEntry* targetEntry = target ? dict.GetEntry(target) : nullptr;
  if (targetEntry && targetEntry->IsFormula()) {
    // The grouping variable already exists: redefine it in place, so that
    // every cell and block showing it follows.
    TXFormulaError err;
    if (!dict.ReplaceFormula(target, formula.str(), err).Succeeded()) return 0;
    // The text is kept only after the dictionary has accepted the formula, so a refused one does
    // not replace the alerter's text.
    return definition->KeepFormulaText(formula) ? 1 : 0;
  }
  // Reached when there is no formula variable yet, or when the recorded one is not a formula in
  // the dictionary.
  return definition->SetFormula(formula) ? 1 : 0;
}
