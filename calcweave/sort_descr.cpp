/*
 * Descriptors for ordering an axis, with the bookkeeping of the dictionary uses they hold. The
 * sorted variable and the context variable are each taken in the dictionary when bound and given
 * back when replaced, reassigned, reread or destroyed, always against the dictionary pointer held
 * at that moment. The usual order of calls is Init, SetVariable, then SetContext, because the
 * context variable is derived from the sorted one. Reading and writing mirror each other field by
 * field, with newer fields behind version gates, and a ranking appends its own part after the
 * sort's.
 */
#include "calcweave/sort_descr.h"

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"
#include "tx/archive_versions.h"

TX_IMPLEMENT_DYNCREATE(TXSortDescr, TXCalcObject)
TX_IMPLEMENT_DYNCREATE(TXRankingDescr, TXSortDescr)

TXSortDescr::TXSortDescr() = default;

TXSortDescr::~TXSortDescr() { ReleaseUses(); }

// Clearing the fields after the release keeps a later call, such as the destructor's after a
// failed read, from giving the same use back twice. The dictionary pointer must still be the one
// the uses were taken in.
void TXSortDescr::ReleaseUses() {
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  txcalc::ReleaseUse(m_pDictionary, m_nContextVariable);
  m_nVariable = kTXNoVariable;
  m_nContextVariable = kTXNoVariable;
}

TXSuccess TXSortDescr::Init(TXVariableDictionnary* dictionary, TXBool ranking) {
  m_pDictionary = dictionary;
  m_bRanking = ranking;
  m_nKind = 1;
  m_nDirection = 0;
  m_nContextVariable = kTXNoVariable;
  return TXSuccess::Success();
}

// Setting the variable already held is harmless: its use goes up by one and down by one, without
// passing through zero in between. The context variable is not rebuilt, so SetContext has to
// follow if the sort has a context.
void TXSortDescr::SetVariable(TXVariable variable) {
  // The new use first: a refused variable leaves the field and its use as
  // they were (releasing first would leave a field without a use, released
  // again by the destructor).
  if (!txcalc::TakeUse(m_pDictionary, variable)) return;
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  m_nVariable = variable;
}

void TXSortDescr::SetVariableIn(TXVariable variable, TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  // The dictionary has been switched by now even if the variable is refused; only the variable
  // field then stays as it was.
  if (txcalc::TakeUse(m_pDictionary, variable)) m_nVariable = variable;
}

void TXSortDescr::SetContext(const TXCalcContext& context) {
  m_context = context;
  // The formula text comes from the sorted variable, for example revenue evaluated per country, so
  // that variable has to be bound before this call.
  TXString text = txcalc::MakeFormulaInContext(m_pDictionary, m_nVariable, context);
  txcalc::ReleaseUse(m_pDictionary, m_nContextVariable);
  m_nContextVariable = kTXNoVariable;
  TXVariable created = txcalc::CreateVariableFromText(m_pDictionary, text);
  // The field holds a use like every other reference of the descriptor.
  if (txcalc::TakeUse(m_pDictionary, created)) m_nContextVariable = created;
}

const TXVariableEntry* TXSortDescr::GetDictionaryEntry() const {
  return txcalc::GetEntry(m_pDictionary, m_nVariable);
}

// The copy takes its own uses through the assignment, so original and copy can be destroyed in
// either order. The caller owns the result.
TXSortDescr* TXSortDescr::Clone() const {
  auto* c = new TXSortDescr;
  *c = *this;
  return c;
}

void TXSortDescr::SetDictionary(TXVariableDictionnary* dictionary) { m_pDictionary = dictionary; }

TXSortDescr& TXSortDescr::operator=(const TXSortDescr& other) {
  // Without this test, self-assignment would release the uses first and then try to take them
  // again, when the dictionary might already have dropped the variables.
  if (this == &other) return *this;
  // Release in the dictionary the uses were taken in, before switching.
  TXVariableDictionnary* old = m_pDictionary;
  txcalc::ReleaseUse(old, m_nVariable);
  txcalc::ReleaseUse(old, m_nContextVariable);
  m_pDictionary = other.m_pDictionary;
  m_nKind = other.m_nKind;
  // Both fields hold a use or nothing: the old uses are gone already.
  m_nVariable = txcalc::TakeUse(m_pDictionary, other.m_nVariable) ? other.m_nVariable : kTXNoVariable;
  m_nContextVariable =
      txcalc::TakeUse(m_pDictionary, other.m_nContextVariable) ? other.m_nContextVariable : kTXNoVariable;
  m_nDirection = other.m_nDirection;
  m_context = other.m_context;
  m_bRanking = other.m_bRanking;
  return *this;
}

// Dictionaries are compared by address, so two descriptors with equal fields bound to different
// dictionaries are not equal.
bool TXSortDescr::operator==(const TXSortDescr& other) const {
  return m_pDictionary == other.m_pDictionary && m_nKind == other.m_nKind && m_nVariable == other.m_nVariable &&
         m_nContextVariable == other.m_nContextVariable && m_nDirection == other.m_nDirection &&
         m_bRanking == other.m_bRanking && m_context == other.m_context;
}

// The order and widths here are the stored format and have to match SerializeIn exactly. Each gate
// tests the archive's version, so an older target gets just the fields it knows.
TXSuccess TXSortDescr::SerializeOut(TXArchiveOut& ar) {
  ar.WriteShort(m_nKind);
  ar << m_nVariable;
  ar.WriteShort(m_nDirection);
  if (TXVersionGateAbove(ar, kTXVersionSortCustomOrder)) {
    if (m_context.SerializeOut(ar).Failed()) return TXSuccess::Failure();
    ar.WriteShort(m_bRanking);
  }
  if (TXVersionGateAbove(ar, kTXVersionSortSecondVariable)) ar << m_nContextVariable;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXSortDescr::SerializeIn(TXArchiveIn& ar) {
  // Has to come before the dictionary is replaced, since the old uses belong to the old one. It
  // also leaves the context variable empty for archives that do not store one.
  ReleaseUses();
  m_pDictionary = TXGetVariableDictionary();
  m_nKind = ar.ReadShort();
  uint32_t variable = 0;
  ar >> variable;
  m_nDirection = ar.ReadShort();
  // The value sits in a local until the archive proves valid, so a truncated read leaves the
  // descriptor without a variable and with nothing to release.
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_nVariable = variable;
  txcalc::TakeUse(m_pDictionary, m_nVariable);
  if (TXVersionGateAbove(ar, kTXVersionSortCustomOrder)) {
    if (m_context.SerializeIn(ar).Failed()) return TXSuccess::Failure();
    // The flag is still read, to keep the archive position right for the fields after it.
    ar.ReadShort();  // the class decides whether this is a ranking
  }
  if (TXVersionGateAbove(ar, kTXVersionSortSecondVariable)) {
    uint32_t contextVariable = 0;
    ar >> contextVariable;
    if (!ar.IsValid()) return TXSuccess::Failure();
    if (m_pDictionary && contextVariable != kTXNoVariable) {
      if (txcalc::TakeUse(m_pDictionary, contextVariable)) m_nContextVariable = contextVariable;
    } else {
      // Reached with no dictionary or a stored value of none. Without a dictionary the number is
      // kept as read and no use is taken.
      m_nContextVariable = contextVariable;
    }
  }
  return TXSuccess::From(ar.IsValid());
}

TXRankingDescr::TXRankingDescr() { m_bRanking = TXTrue; }

TXRankingDescr::~TXRankingDescr() = default;

TXSuccess TXRankingDescr::Init(TXVariableDictionnary* dictionary) {
  (void)TXSortDescr::Init(dictionary, TXTrue);
  // Set after the base Init, which resets the direction to 0.
  m_nDirection = 1;
  return TXSuccess::Success();
}

TXSortDescr* TXRankingDescr::Clone() const {
  // The object and the assignment are both of the ranking type, so the ranked variable, limits and
  // arrays are copied too, even when Clone is called through a TXSortDescr pointer.
  auto* c = new TXRankingDescr;
  *c = *this;
  return c;
}

TXRankingDescr& TXRankingDescr::operator=(const TXRankingDescr& other) {
  if (this == &other) return *this;
  TXSortDescr::operator=(other);
  m_nRankedVariable = other.m_nRankedVariable;
  m_nTopValue = other.m_nTopValue;
  m_nBottomValue = other.m_nBottomValue;
  m_nPercentage = other.m_nPercentage;
  m_bHasContextLists = other.m_bHasContextLists;
  // The arrays are emptied first because Append adds to what is there; otherwise repeated
  // assignment would pile up entries.
  m_precedingVariables.RemoveAll();
  m_precedingVariables.Append(other.m_precedingVariables);
  m_breakVariables.RemoveAll();
  m_breakVariables.Append(other.m_breakVariables);
  return *this;
}

// Not virtual: comparing two rankings through TXSortDescr references checks the sort part only.
bool TXRankingDescr::operator==(const TXRankingDescr& other) const {
  return TXSortDescr::operator==(other) && m_nRankedVariable == other.m_nRankedVariable &&
         m_nTopValue == other.m_nTopValue && m_nBottomValue == other.m_nBottomValue &&
         m_nPercentage == other.m_nPercentage && m_precedingVariables == other.m_precedingVariables &&
         m_breakVariables == other.m_breakVariables;
}

TXSuccess TXRankingDescr::SerializeOut(TXArchiveOut& ar) {
  if (TXSortDescr::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << m_nRankedVariable << m_nTopValue << m_nBottomValue;
  ar.WriteShort(m_nPercentage);
  if (TXVersionGateAbove(ar, kTXVersionRankingArrays)) {
    if (m_precedingVariables.SerializeOut(ar).Failed() || m_breakVariables.SerializeOut(ar).Failed())
      return TXSuccess::Failure();
  }
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXRankingDescr::SerializeIn(TXArchiveIn& ar) {
  if (TXSortDescr::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  // The base reader discards the stored flag, so the ranking sets it again itself.
  m_bRanking = TXTrue;
  ar >> m_nRankedVariable >> m_nTopValue >> m_nBottomValue;
  m_nPercentage = ar.ReadShort();
  // Stays false until both arrays have been read, so an older archive or a failure partway leaves
  // them marked as not valid.
  m_bHasContextLists = TXFalse;
  if (!ar.IsValid()) return TXSuccess::Failure();
  if (TXVersionGateAbove(ar, kTXVersionRankingArrays)) {
    if (m_precedingVariables.SerializeIn(ar).Failed() || m_breakVariables.SerializeIn(ar).Failed())
      return TXSuccess::Failure();
    m_bHasContextLists = TXTrue;
  }
  return TXSuccess::From(ar.IsValid());
}
