#pragma once
// TXCondition: a data condition on two variables with a list of typed
// values. The calculator fills the value list from the computed values of
// the first variable (TXReportCalculator::FillConditionValues); a section
// keeps its condition by value, stores it as an object of its stored form
// and hides the break instances whose value the condition does not accept.
//
//   TXCondition c(v1, v2);
//   c.AddValue(TXTypedValue::FromLong(3));
//   c.TestValue(TXTypedValue::FromDouble(3));   // 1: listed
//   c.GetState();                               // 1: it lists a value
//   ar.WriteObject(&c);                         // or c.SerializeOut(ar)

#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/first.h"
#include "fndkit/success.h"

class TXArchiveIn;
class TXArchiveOut;

class TXCondition : public TXFirst {
  TX_DECLARE_DYNCREATE(TXCondition)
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

  // The value test: 1 when `value` equals one of the listed values (typed
  // equality of TXTypedValue: numbers by value, a text never equals a
  // number), else 0. An empty list accepts nothing.
  int32_t TestValue(const TXTypedValue& value) const;
  // The state query: 1 when the condition lists at least one value (it has
  // been set), 0 for an empty condition.
  int32_t GetState() const { return m_values.empty() ? 0 : 1; }

  bool operator==(const TXCondition& o) const {
    return m_first == o.m_first && m_second == o.m_second && m_values == o.m_values;
  }

  // Stored form: first variable, second variable (32-bit each), value count,
  // then each typed value's own stored form. Reading checks the count against
  // what remains and leaves the condition unchanged on any failure.
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  TXVariable m_first = kTXNoVariable;
  TXVariable m_second = kTXNoVariable;
  std::vector<TXTypedValue> m_values;
};
