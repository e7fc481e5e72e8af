/*
 * Turns the user agent's answer into variables that are kept twice: in the wizard's own column
 * list and in the caller's array. The message handler builds the wizard around the request's
 * dictionary and array, Run fills both lists, and GetTableDescription then reports the own list,
 * so it answers false until a Run has found a known variable.
 */
#include "blockwiz/add_block_wizard.h"

#include <new>
#include <sstream>
#include <string>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/instance_engine.h"
#include "widgetkit/user_agent.h"

TXAddBlockWizardStandIn::TXAddBlockWizardStandIn(TXVariableDictionnary* dictionary, TXArrayULong* chosen)
    : m_pDictionary(dictionary), m_pChosen(chosen) {}

int TXAddBlockWizardStandIn::Run(int kind) {
  if (kind < 1 || kind > 3 || !m_pDictionary || !m_pChosen) return kCancelled;
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = kDialogClass;
  q.text = kind == 1 ? "Choose the variables of the new chart" : "Choose the variables of the new block";
  q.defaultAnswer = kCancelled;
  q.choices = {kFinished, kCancelled};
  TXString choice;
  if (TXUserAgent::Get().Ask(q, nullptr, &choice) != kFinished) return kCancelled;
  // Cleared only after a finished answer, so a cancelled dialog leaves the columns of an earlier
  // Run in place.
  m_columns.RemoveAll();
  std::istringstream lines(choice.str());
  std::string name;
  while (std::getline(lines, name)) {
    // Text with CRLF line ends would otherwise fail the lookup by name.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (const TXVariable v = m_pDictionary->FindByName(name)) m_columns.Add(v);
  }
  if (m_columns.GetCount() == 0) return kCancelled;
  // The caller's array is appended to, not cleared, and stays untouched on cancel.
  for (int i = 0; i < m_columns.GetCount(); ++i) m_pChosen->Add(m_columns.GetAt(i));
  return kFinished;
}

bool TXAddBlockWizardStandIn::GetTableDescription(TXArrayULong& sections, TXArrayULong& columns) {
  sections.RemoveAll();
  columns.RemoveAll();
  for (int i = 0; i < m_columns.GetCount(); ++i) columns.Add(m_columns.GetAt(i));
  return columns.GetCount() > 0;
}

TXSuccess TXAddBlockWizardProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXAddBlockWizard>(msg, [](TXMsg& m) -> TXAddBlockWizard* {
    auto* w = dynamic_cast<TXAddBlockWizardMsg*>(&m);
    if (!w) return nullptr;
    return new (std::nothrow)
        TXAddBlockWizardStandIn(static_cast<TXVariableDictionnary*>(w->m_pDataSource), w->m_pVariables);
  });
}

TX_SINGLE_AGENT_MODULE("blockwiz", TXAddBlockWizardProcessMessage)
