/*
 * Stores a user's variable either as a prompt answer in the provider or as a constant formula in
 * the dictionary. Prompt and list variables go the first way, with their values joined; others go
 * the second, with only the first value written as a literal. A variable without a name or value
 * is refused before either is touched.
 */
#include "symtab/symtab.h"

#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_provider.h"

namespace {

// The answer of a prompt: its values separated by ";".
TXString Answer(const std::vector<TXString>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ";" : "") + values[i].str();
  return TXString(text);
}

}  // namespace

bool TXSymtabAdd(TXVariableDictionnary& dictionary, TXDataProvider& provider, const TXSymtabVariable& variable) {
  if (variable.name.IsEmpty() || variable.values.empty()) return false;
  if (variable.prompt || variable.list) {
    std::vector<TXString>& prompts = provider.GetPrompts();
    std::vector<TXString>& answers = provider.GetAnswers();
    // Brings the answers to the prompts' length, so both lists stay paired by index: with 2
    // prompts and no answers, a new prompt and its answer both land at index 2.
    answers.resize(prompts.size());
    bool answered = false;
    for (size_t i = 0; i < prompts.size(); ++i)
      if (prompts[i] == variable.name) answers[i] = Answer(variable.values), answered = true;
    if (!answered) {
      prompts.push_back(variable.name);
      answers.push_back(Answer(variable.values));
    }
    return true;
  }
  // Indexed by Kind, so the order must follow kText, kNumber, kDate.
  static constexpr int32_t kDataTypes[] = {kTXDataText, kTXDataNumber, kTXDataDate};
  TXString literal;
  if (!TXWriteFormulaLiteral(kDataTypes[variable.kind], variable.values.front().str(), literal)) return false;
  const std::string formula = "=" + literal.str();
  TXFormulaError err;
  if (const TXVariable existing = dictionary.FindByName(variable.name.str()))
    return dictionary.ReplaceFormula(existing, formula, err).Succeeded();
  return dictionary.CreateFormulaVariable(formula, variable.name, err) != kTXNoVariable;
}
