/*
 * Keeps a dictionary use in step with the variable held. SetVariable and SerializeIn both release
 * the old use before taking the new one.
 */
#include "calcweave/variable_descr.h"

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"
#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXVariableDescr, TXCalcObject)

TXVariableDescr::~TXVariableDescr() { txcalc::ReleaseUse(m_pDictionary, m_nVariable); }

bool TXVariableDescr::SetVariable(TXVariable variable) {
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  // Cleared before the attempt, so a refused variable leaves none held.
  m_nVariable = kTXNoVariable;
  if (!txcalc::TakeUse(m_pDictionary, variable)) return false;
  m_nVariable = variable;
  return true;
}

TXVariableDescr* TXVariableDescr::Clone() const {
  auto* c = new TXVariableDescr(m_pDictionary);
  c->SetVariable(m_nVariable);
  return c;
}

TXSuccess TXVariableDescr::SerializeOut(TXArchiveOut& ar) {
  ar << m_nVariable;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXVariableDescr::SerializeIn(TXArchiveIn& ar) {
  uint32_t variable = 0;
  ar >> variable;
  // A failed read leaves here, with the old variable and its use untouched.
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Must precede the rebinding, because the old use belongs to the old dictionary.
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  m_pDictionary = TXGetVariableDictionary();
  m_nVariable = variable;
  txcalc::TakeUse(m_pDictionary, m_nVariable);
  return TXSuccess::Success();
}
