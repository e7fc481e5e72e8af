/*
 * Copies, compares and stores one drill selection. Kind decides whether variable and value count:
 * they are copied and stored in every state but compared only while kind is 0.
 */
#include "calcweave/drill_filter.h"

#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXDrillFilter, TXCalcObject)

TXDrillFilter::~TXDrillFilter() = default;

void TXDrillFilter::Set(TXVariable variable, const TXTypedValue* value) {
  m_nKind = 0;
  m_nVariable = variable;
  if (value) m_value = *value;
}

TXDrillFilter* TXDrillFilter::Clone() const {
  // The copy constructor is deleted, so the copy is default-built and then assigned. The caller
  // owns it.
  auto* c = new TXDrillFilter;
  *c = *this;
  return c;
}

TXDrillFilter& TXDrillFilter::operator=(const TXDrillFilter& other) {
  m_nKind = other.m_nKind;
  m_nVariable = other.m_nVariable;
  m_value = other.m_value;
  return *this;
}

bool TXDrillFilter::operator==(const TXDrillFilter& other) const {
  if (m_nKind != other.m_nKind) return false;
  // Without a selection, leftover variables and values make no difference.
  if (m_nKind != 0) return true;
  return m_nVariable == other.m_nVariable && TXTypedValue::Equals(m_value, other.m_value);
}

TXSuccess TXDrillFilter::SerializeOut(TXArchiveOut& ar) {
  // SerializeIn must read in this same order; kind is narrowed to 16 bits.
  ar.WriteShort(m_nKind);
  ar << m_nVariable;
  if (m_value.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXDrillFilter::SerializeIn(TXArchiveIn& ar) {
  m_nKind = ar.ReadShort();
  ar >> m_nVariable;
  if (!ar.IsValid()) return TXSuccess::Failure();
  return m_value.SerializeIn(ar);
}
