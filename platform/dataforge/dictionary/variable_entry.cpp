#include "dataforge/dictionary/variable_entry.h"

#include "dataforge/script_quote.h"

TXString TXVariableEntry::GetColumnName(int joined) const {
  // "V" + reference never begins with one of the calculator's reserved
  // prefixes, and is a valid engine name whatever the variable is called.
  TXString s = TXString("V") + TXString::FromULong(m_reference);
  if (joined == 1 && !m_providerFrameName.IsEmpty()) s += TXString("_") + TXQuoteScriptName(m_providerFrameName);
  return s;
}
