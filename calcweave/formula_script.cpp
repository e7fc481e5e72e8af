/*
 * Turns a compiled expression tree into script text that a frame can evaluate. The tree is
 * flattened first; its constants then go into a column and are referenced by position, and the
 * variable and frame placeholders become names. A condition text takes the same path once it is
 * compiled and put into a temporary entry. A placeholder that survives marks a script that cannot
 * be evaluated as it stands, so the replacements have to run before the checks for leftovers.
 */
#include "calcweave/formula_script.h"

#include "calcweave/frame_names.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/requests.h"

TXSuccess TXWriteFormulaConstants(TXFrame* frame, const TXString& column, const std::vector<TXTypedValue>& values,
                                  const TXTypedValue* special) {
  if (!frame || column.IsEmpty()) return TXSuccess::Failure();
  // A column that already exists keeps its rows: cells beyond the values written here still hold
  // what an earlier, longer list put there.
  TXColumn* c = frame->FindColumn(std::string_view(column));
  if (!c) c = frame->CreateColumn(TXColumnRequest(column, kTXColumnTypeAnyValue, 2, 0, 1, 0));
  if (!c) return TXSuccess::Failure();
  // Two constants and a special value need three rows: 0 and 1 for the constants, 2 for the
  // special value. The frame only grows, because its other columns may reach further down.
  const int64_t needed = static_cast<int64_t>(values.size()) + (special ? 1 : 0);
  if (frame->GetRowCount() < needed && !frame->SetRowCount(needed).Succeeded()) return TXSuccess::Failure();
  for (size_t i = 0; i < values.size(); ++i)
    if (!c->SetValue(static_cast<int64_t>(i), values[i]).Succeeded()) return TXSuccess::Failure();
  if (special && !c->SetValue(static_cast<int64_t>(values.size()), *special).Succeeded())
    return TXSuccess::Failure();
  return TXSuccess::Success();
}

void TXReplaceConstPlaceholders(TXString& script, const TXString& frameName, const TXString& column, uint32_t count) {
  // The closing "$" belongs to the searched text, so replacing "$CONST1$" leaves "$CONST10$"
  // untouched.
  for (uint32_t i = 0; i < count; ++i)
    script.Replace(std::string_view(TXString::Formatted("$CONST%u$", i)),
                   std::string_view(TXString::Formatted("%s/%s[%u]", frameName, column, i)));
}

bool TXReplaceVariablePlaceholders(const TXVariableDictionnary* dict, TXString& script, int32_t joined) {
  static constexpr std::string_view kOpen = "$VARIABLE";
  int pos = 0;
  for (;;) {
    const int at = script.Find(kOpen, pos);
    // Reached at once for a script without placeholders, which therefore succeeds even without a
    // dictionary.
    if (at < 0) return true;
    const int digits = at + static_cast<int>(kOpen.size());
    const int close = script.Find('$', digits);
    // Covers both a missing closing "$" (a negative position) and an empty number, as in
    // "$VARIABLE$".
    if (!dict || close <= digits) return false;
    bool ok = false;
    const int64_t ref = script.Mid(digits, close - digits).ToLong(&ok);
    // The range is tested before the cast, so a number beyond 32 bits cannot wrap round to some
    // other variable's reference.
    if (!ok || ref <= 0 || ref > UINT32_MAX || !dict->Contains(static_cast<TXVariable>(ref))) return false;
    const TXString column = dict->GetColumnName(static_cast<TXVariable>(ref), joined);
    script = script.Left(at) + column + script.Mid(close + 1);
    // The search resumes behind the inserted name, so a column name is not itself scanned for
    // placeholders: a name of 5 characters put at 4 continues the search at 9.
    pos = at + static_cast<int>(std::string_view(column).size());
  }
}

TXSuccess TXMakeFormulaScript(const TXVariableDictionnary* dict, const TXString& frameName, TXFrame* frame,
                              const TXVariableEntry* entry, TXString& out, int32_t joined) {
  out = TXString();
  if (!entry || !frame) return TXSuccess::Failure();
  if (entry->GetKind() != kTXKindFormula && entry->GetKind() != kTXKindConstant) return TXSuccess::Failure();
  const TXExpressionNode* tree = entry->GetExpression();
  if (!tree) return TXSuccess::Failure();
  out = tree->Flatten();
  const TXString constColumn = txnames::ConstantColumn(entry->GetColumnName(joined));
  const auto& constants = tree->GetConstants();
  if (!constants.empty()) {
    if (!TXWriteFormulaConstants(frame, constColumn, constants).Succeeded()) return TXSuccess::Failure();
    // The references use the name of the frame that holds the constants, which may differ from
    // `frameName`, the frame whose rows are computed.
    TXReplaceConstPlaceholders(out, frame->GetName(), constColumn, static_cast<uint32_t>(constants.size()));
  }
  TXReplaceVariablePlaceholders(dict, out, joined);
  out.Replace("$LOCALFRAME$", std::string_view(frameName));
  out.Replace("$SORTFRAME$", std::string_view(frameName));
  if (out.Find("$PREVCOLUMN") >= 0 || out.Find("$PREVFRAME") >= 0) return TXSuccess::Failure();
  return TXSuccess::Success();
}

TXSuccess TXMakeConditionScript(const TXVariableDictionnary* dict, const TXString& condition,
                                const TXString& frameName, TXFrame* constantFrame, TXString& out, int32_t joined) {
  out = TXString();
  if (!dict || !constantFrame) return TXSuccess::Failure();
  TXFormulaInfo info;
  TXFormulaError err;
  if (!TXCompileFormula(*dict, std::string_view(condition), info, err).Succeeded() || !info.m_tree)
    return TXSuccess::Failure();
  // A condition is no variable: it stands in an entry of its own, outside
  // the dictionary, under reference 0 (which no variable has).
  TXVariableEntry entry(kTXNoVariable);
  // The kind must be copied, since TXMakeFormulaScript refuses an entry that is neither a formula
  // nor a constant.
  entry.m_kind = info.m_kind;
  entry.m_role = info.m_role;
  entry.m_dataType = info.m_dataType;
  entry.m_dependsOn = info.m_dependsOn;
  entry.m_expression = std::move(info.m_tree);
  // Built in a local, because TXMakeFormulaScript can leave text in its output when it fails,
  // while `out` has to stay empty then.
  TXString script;
  // Looking for any "$" is stricter than the test in TXMakeFormulaScript: it also catches a
  // variable placeholder that was left unreplaced.
  if (!TXMakeFormulaScript(dict, frameName, constantFrame, &entry, script, joined).Succeeded() ||
      script.IsEmpty() || script.Find('$') >= 0)
    return TXSuccess::Failure();
  out = script;
  return TXSuccess::Success();
}
