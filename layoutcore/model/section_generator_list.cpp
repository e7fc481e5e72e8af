/*
 * Keeps an ordered array of variable references in step with the uses counted in a dictionary. Add
 * takes a use before it stores, and the removal methods all pass through RemoveAtIndex, which
 * gives the use back before the element goes. A dictionary must be set first, by Init, CopyTo or
 * SerializeIn.
 */
#include "layoutcore/model/section_generator_list.h"

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"

TX_IMPLEMENT_DYNCREATE(TXSectionGeneratorList, TXDWordArray)

TXSectionGeneratorList::~TXSectionGeneratorList() { RemoveAllVariables(); }

TXSuccess TXSectionGeneratorList::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  return TXSuccess::Success();
}

TXSuccess TXSectionGeneratorList::Add(TXVariable variable, int position) {
  // A refused variable is not stored, yet the result is still success, so callers can't tell from
  // it whether the list grew.
  if (!txcalc::TakeUse(m_pDictionary, variable)) return TXSuccess::Success();
  // The base class is named because a plain Add would call this method again.
  if (position < 0) TXDWordArray::Add(variable);
  else InsertAt(position, variable);
  return TXSuccess::Success();
}

TXSuccess TXSectionGeneratorList::RemoveAtIndex(int index) {
  if (index < 0 || index >= GetSize()) return TXSuccess::Failure();
  txcalc::ReleaseUse(m_pDictionary, GetAt(index));
  RemoveAt(index);
  return TXSuccess::Success();
}

TXSuccess TXSectionGeneratorList::RemoveVariable(TXVariable variable) {
  int i = Find(variable);
  if (i < 0) return TXSuccess::Failure();
  return RemoveAtIndex(i);
}

void TXSectionGeneratorList::RemoveAllVariables() {
  // Back to front, so a removal never shifts elements still to be visited.
  for (int i = GetSize() - 1; i >= 0; --i) (void)RemoveAtIndex(i);
}

void TXSectionGeneratorList::CopyTo(TXSectionGeneratorList& target) const {
  target.m_pDictionary = m_pDictionary;
  target.m_nFlag = m_nFlag;
  for (uint32_t v : *this) (void)target.Add(v);
}

void TXSectionGeneratorList::Replace(TXVariable oldVariable, TXVariable newVariable) {
  for (int i = 0; i < GetSize(); ++i) {
    if (GetAt(i) != oldVariable) continue;
    if (newVariable == static_cast<TXVariable>(-1)) {
      SetAt(i, newVariable);
      continue;
    }
    txcalc::ReleaseUse(m_pDictionary, oldVariable);
    // The slot stays 0 if the new use is refused, so positions hold: replacing 5 by 9 in 5, 7, 5
    // gives 9, 7, 9, or 0, 7, 0 on refusal.
    SetAt(i, 0);
    if (txcalc::TakeUse(m_pDictionary, newVariable)) SetAt(i, newVariable);
  }
}

TXSuccess TXSectionGeneratorList::SerializeOut(TXArchiveOut& ar) {
  if (!TXDWordArray::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << static_cast<int16_t>(m_nFlag);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXSectionGeneratorList::SerializeIn(TXArchiveIn& ar) {
  TXDWordArray read;
  if (!read.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  int16_t flag = 0;
  ar >> flag;
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Must precede the dictionary change, since uses go back to the dictionary that granted them.
  RemoveAllVariables();
  m_pDictionary = TXGetVariableDictionary();
  m_nFlag = flag;
  // Every variable held holds a use; without a dictionary none can be taken.
  for (uint32_t v : read) (void)Add(v);
  return TXSuccess::Success();
}
