/*
 * Serves the placing of variables in a block through the dictionary, which judges compatibility
 * and compiles copies, while the name check and the filtering of the list are done here.
 */
#include "dataforge/dictionary/block_variables.h"

#include <algorithm>
#include <string>

#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"

bool TXCanUseTogether(const TXVariableDictionnary& dictionary, const TXVariableList& variables) {
  return dictionary.AcceptsList(variables);
}

TXVariable TXCopyVariableAs(TXVariableDictionnary& dictionary, TXVariable source, const TXString& name) {
  const TXVariableEntry* entry = dictionary.GetEntry(source);
  if (!entry || name.IsEmpty() || dictionary.NameExists(name.str())) return kTXNoVariable;
  // A formula's own text is reused, so copying a copy does not chain references; a variable
  // without one, such as Country, gets "=<Country>". Compile errors stay in err, and the caller
  // sees only kTXNoVariable.
  const std::string definition = entry->IsFormula() && !entry->m_formulaText.IsEmpty()
                                    ? entry->m_formulaText.str()
                                    : "=<" + entry->m_name.str() + ">";
  TXFormulaError err;
  return dictionary.CreateFormulaVariable(definition, name, err);
}

TXVariableList TXVariablesExcept(const TXVariableDictionnary& dictionary, const TXVariableList& except) {
  TXVariableList out;
  for (TXVariable v : dictionary.GetVariables())
    if (std::find(except.begin(), except.end(), v) == except.end()) out.push_back(v);
  return out;
}
