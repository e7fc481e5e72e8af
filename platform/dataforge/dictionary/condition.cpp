/*
 * Tests a value against a condition's list and moves the condition into and out of an archive.
 * Writing and reading must keep the same order: the two variables, the value count, then the
 * values.
 */
#include "dataforge/dictionary/condition.h"

#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXCondition, TXFirst)

int32_t TXCondition::TestValue(const TXTypedValue& value) const {
  for (const TXTypedValue& v : m_values)
    if (v == value) return 1;
  return 0;
}

TXSuccess TXCondition::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint32_t>(m_first) << static_cast<uint32_t>(m_second) << static_cast<uint32_t>(m_values.size());
  for (const TXTypedValue& v : m_values)
    if (!v.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXCondition::SerializeIn(TXArchiveIn& ar) {
  uint32_t first = 0;
  uint32_t second = 0;
  ar >> first >> second;
  // A stored typed value takes at least its kind byte.
  const uint32_t count = ar.ReadCount(1);
  if (!ar.IsValid()) return TXSuccess::Failure();
  std::vector<TXTypedValue> values(count);
  for (TXTypedValue& v : values)
    if (!v.SerializeIn(ar).Succeeded() || !ar.IsValid()) return TXSuccess::Failure();
  // The members are assigned only after the last value was read, so a failure at the third of four
  // values still leaves the old variables and the old list together.
  m_first = first;
  m_second = second;
  m_values = std::move(values);
  return TXSuccess::Success();
}
