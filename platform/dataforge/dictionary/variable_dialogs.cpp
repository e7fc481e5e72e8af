#include "dataforge/dictionary/variable_dialogs.h"

#include <algorithm>

#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_chooser.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "widgetkit/user_agent.h"

namespace {
// Asks the outside dialog; the answer counts only when offered.
uint32_t AskForVariable(const char* className, const TXString& text, const std::vector<uint32_t>& offered) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = className;
  q.text = text;
  q.defaultAnswer = 0;
  q.choices.push_back(0);
  for (uint32_t v : offered) q.choices.push_back(static_cast<int>(v));
  const int answer = TXUserAgent::Get().Ask(q);
  return std::find(offered.begin(), offered.end(), static_cast<uint32_t>(answer)) != offered.end()
             ? static_cast<uint32_t>(answer)
             : 0;
}
}  // namespace

uint32_t TXChooseVariable(const TXVariableDictionnary& dict, const std::vector<uint32_t>& offered) {
  TXVariableChooser chooser(&dict, kTXNoVariable);
  chooser.Offer(std::vector<TXVariable>(offered.begin(), offered.end()));
  return chooser.DoModal() == 1 ? chooser.GetVariable() : 0;
}

uint32_t TXRunVariableDialog(const std::vector<uint32_t>& offered, uint32_t start) {
  return AskForVariable("TXVariableDialog", TXString::Formatted("variable %u", static_cast<uint64_t>(start)), offered);
}

bool TXRedefineVariable(TXVariableDictionnary& dict, uint32_t variable) {
  const TXVariableEntry* e = dict.GetEntry(variable);
  if (!e || !e->IsFormula()) return false;
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXVariableEditor";
  q.text = e->m_formulaText;
  q.defaultAnswer = 0;
  TXString text;
  if (TXUserAgent::Get().Ask(q, nullptr, &text) != 1 || text.IsEmpty() || text == e->m_formulaText) return false;
  TXFormulaError err;
  return dict.ReplaceFormula(variable, text.str(), err).Succeeded();
}
