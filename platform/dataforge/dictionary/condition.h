#pragma once
// TXCondition: a data condition on two variables with a list of typed
// values. The calculator fills the value list from the computed values of
// the first variable (TXReportCalculator::FillConditionValues); sections
// keep the condition by value and store it with their own stored form.
//
//   TXCondition c(v1, v2);
//   c.AddValue(TXTypedValue::FromLong(3));
//   c.SerializeOut(ar);           // later: c.SerializeIn(in)

#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"

class TXArchiveIn;
class TXArchiveOut;

class TXCondition {
 public:
  TXCondition() = default;
  TXCondition(TXVariable first, TXVariable second) : m_first(first), m_second(second) {}

  // The variable whose values the condition lists, and the second variable
  // whose column the first one's script is evaluated with.
  TXVariable GetFirstVariable() const { return m_first; }
  TXVariable GetSecondVariable() const { return m_second; }
  void SetVariables(TXVariable first, TXVariable second) {
    m_first = first;
    m_second = second;
  }

  // The value list, in insertion order.
  int32_t GetValueCount() const { return static_cast<int32_t>(m_values.size()); }
  const TXTypedValue& GetValue(int32_t i) const { return m_values.at(static_cast<size_t>(i)); }
  const std::vector<TXTypedValue>& GetValues() const { return m_values; }
  void AddValue(const TXTypedValue& v) { m_values.push_back(v); }
  void RemoveAllValues() { m_values.clear(); }

  bool operator==(const TXCondition& o) const {
    return m_first == o.m_first && m_second == o.m_second && m_values == o.m_values;
  }

  // Stored form: first variable, second variable (32-bit each), value count,
  // then each typed value's own stored form. Reading checks the count against
  // what remains and leaves the condition unchanged on any failure.
  TXSuccess SerializeOut(TXArchiveOut& ar) const;
  TXSuccess SerializeIn(TXArchiveIn& ar);

 private:
  TXVariable m_first = kTXNoVariable;
  TXVariable m_second = kTXNoVariable;
  std::vector<TXTypedValue> m_values;
};
