/*
 * Turns a typed answer such as "> 1000" into a condition formula on one variable. The dialog
 * function asks the user agent and hands the answer to the formula builder, which splits off the
 * operator, checks the operand and writes both behind the variable's quoted name. A refusal comes
 * back as a message that the dialog shows, and the caller's formula is written only on success.
 */
#include "dataforge/dictionary/condition_dialog.h"

#include <array>

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "textpool/text_pool.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_agent.h"

namespace {

constexpr uint32_t kNoOperator = 28700;
constexpr uint32_t kNoValue = 28701;
constexpr uint32_t kBadValue = 28702;
constexpr uint32_t kUnknownName = 28703;
constexpr uint32_t kCaption = 28704;

const TXTextEntry kConditionTexts[] = {
    {kNoOperator, "The condition needs an operator: = <> > >= < or <=."},
    {kNoValue, "The condition needs a value after its operator."},
    {kBadValue, "\"%s\" is not a value of the type of %s."},
    {kUnknownName, "No variable is named %s."},
    {kCaption, "Condition"},
};
// The texts are registered while static objects are initialized, before a dialog can ask for one
// by its number.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("dataforge condition", kConditionTexts);

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool TXMakeConditionFormula(const TXVariableDictionnary& dict, TXVariable variable, std::string_view answer,
                            TXString& formula, TXString& message) {
  const TXVariableEntry* e = dict.GetEntry(variable);
  // An unknown variable fails without a message, which is why the dialog tests for an empty
  // message before it opens an error box.
  if (!e) return false;
  // A variable without a name goes by its reference text, both in the formula and in the error
  // message.
  const TXString name = e->m_name.IsEmpty() ? e->m_referenceText : e->m_name;
  answer = Trim(answer);
  // The longest operator first, so that ">=" is not read as ">" and "=".
  static constexpr std::array<std::string_view, 6> kOperators = {"<>", ">=", "<=", "=", ">", "<"};
  std::string_view op;
  for (std::string_view o : kOperators)
    if (answer.substr(0, o.size()) == o) {
      op = o;
      break;
    }
  if (op.empty()) {
    message = TXTextPool::Get(kNoOperator);
    return false;
  }
  // Trimmed a second time because the first Trim cannot reach blanks behind the operator: ">=  5"
  // leaves "  5", which becomes "5".
  const std::string_view value = Trim(answer.substr(op.size()));
  if (value.empty()) {
    message = TXTextPool::Get(kNoValue);
    return false;
  }
  TXString operand;
  // The size test keeps a bare "<>" from counting as a reference with an empty name; it goes to
  // the literal writer instead.
  if (value.front() == '<' && value.back() == '>' && value.size() > 2) {
    // A reference compares with another variable, whatever its type.
    const TXVariable other = TXFindReferencedVariable(dict, value);
    const TXVariableEntry* o = other != kTXNoVariable ? dict.GetEntry(other) : nullptr;
    if (!o) {
      message = TXTextPool::Format(kUnknownName, {TXString(value)});
      return false;
    }
    // The operand is written with the other variable's own name, or its reference text when it has
    // none, rather than with the text the user typed.
    operand = TXQuoteFormulaName(std::string_view(o->m_name.IsEmpty() ? o->m_referenceText : o->m_name));
  } else if (!TXWriteFormulaLiteral(e->GetDataType(), value, operand)) {
    message = TXTextPool::Format(kBadValue, {TXString(value), name});
    return false;
  }
  formula = TXString("=") + TXQuoteFormulaName(std::string_view(name)) + " " + TXString(op) + " " + operand;
  return true;
}

int TXRunConditionDialog(const TXVariableDictionnary& dict, TXVariable variable, const TXString& current,
                         TXString& formula) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXConditionDialog";
  q.text = current;
  // The default answer is the cancelling one, 2.
  q.defaultAnswer = 2;
  TXString answer;
  // Any answer other than 1 leaves before the text is looked at, so `formula` keeps what the
  // caller had in it.
  if (TXUserAgent::Get().Ask(q, nullptr, &answer) != 1) return 2;
  TXString made, message;
  if (!TXMakeConditionFormula(dict, variable, std::string_view(answer), made, message)) {
    if (!message.IsEmpty()) (void)TXMessageBox(message, TXTextPool::Get(kCaption));
    return 2;
  }
  formula = made;
  return 1;
}
