/*
 * Runs the variable dialogs by building a question for the user agent and checking the answer
 * before it is used. Choices come back as references, with 0 for none. Two of the functions also
 * change the dictionary from the text that comes with the answer, and they leave it to the
 * dictionary to compile or refuse a formula.
 */
#include "dataforge/dictionary/variable_dialogs.h"

#include <algorithm>
#include <string>
#include <string_view>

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
  // 0 stands among the choices, so that cancelling is a regular answer and not one outside the
  // list.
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

TXVariableDialogOutcome TXRunVariableDialog(TXVariableDictionnary& dict, uint32_t start,
                                            const std::vector<uint32_t>& dimensions) {
  TXString text = TXString::Formatted("variable %u; dimensions", static_cast<uint64_t>(start));
  for (uint32_t v : dimensions) text += TXString::Formatted(" %u", static_cast<uint64_t>(v));
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXVariableDialog";
  q.text = text;
  q.defaultAnswer = 0;
  TXString done;
  const int answer = TXUserAgent::Get().Ask(q, nullptr, &done);
  TXVariableDialogOutcome outcome;
  const std::string lines = done.str();
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(at, end - at);
    at = end + 1;
    static constexpr std::string_view kDefine = "define ";
    if (line == "data changed") {
      outcome.dataChanged = true;
    } else if (line.compare(0, kDefine.size(), kDefine) == 0) {
      // The first blank after the keyword ends the name, so a name defined here cannot hold a
      // blank while the formula can: "define Net =<A> - <B>" gives the name "Net" and the text
      // "=<A> - <B>".
      const size_t blank = line.find(' ', kDefine.size());
      if (blank == std::string::npos) continue;
      TXFormulaError err;
      (void)dict.CreateFormulaVariable(line.substr(blank + 1),
                                       TXString(line.substr(kDefine.size(), blank - kDefine.size())), err);
    }
  }
  // Tested after the lines are carried out, so the answer may be a variable that one of them has
  // just defined. The sign test keeps a negative answer from becoming a large reference in the
  // cast.
  if (answer > 0 && dict.Contains(static_cast<uint32_t>(answer))) outcome.variable = static_cast<uint32_t>(answer);
  return outcome;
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
  // An unchanged text counts as no redefinition and is not compiled again.
  if (TXUserAgent::Get().Ask(q, nullptr, &text) != 1 || text.IsEmpty() || text == e->m_formulaText) return false;
  TXFormulaError err;
  return dict.ReplaceFormula(variable, text.str(), err).Succeeded();
}
