/*
 * Puts one question to the user agent and turns the name it answers with into a reference of the
 * dictionary. Anything short of an acceptable choice ends as 2 and leaves the current variable as
 * it was.
 */
#include "dataforge/dictionary/variable_chooser.h"

#include <algorithm>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "widgetkit/user_agent.h"

TXVariableChooser::TXVariableChooser(const TXVariableDictionnary* dictionary, TXVariable current)
    : m_dictionary(dictionary), m_start(current), m_variable(current) {}

int TXVariableChooser::DoModal() {
  if (!m_dictionary) return 2;
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXVariableChooser";
  const TXVariableEntry* shown = m_dictionary->GetEntry(m_variable);
  q.text = shown ? shown->m_name : TXString();
  q.defaultAnswer = 2;
  q.choices = {1, 2};
  TXString name;
  if (TXUserAgent::Get().Ask(q, nullptr, &name) != 1) return 2;
  const TXVariable chosen = m_dictionary->FindByName(name.str());
  if (chosen == kTXNoVariable) return 2;
  // After Offer with an empty list no name is accepted; without a call to Offer the list is not
  // consulted.
  if (m_limited && std::find(m_offered.begin(), m_offered.end(), chosen) == m_offered.end()) return 2;
  m_variable = chosen;
  return 1;
}
