#pragma once
// TXDrillFilter: the drill selection of one level: while its kind is 0 the
// level is restricted to one value of one of its variables; kind 1 means no
// value is selected (the state after construction). No use is registered for
// the variable.
//
//   filter.Set(country, &france);          // drill on France
//   level->ClearDrillSelection();          // kind 1 again; the value stays
//
// Stored form: kind (16), variable (32), the typed value.

#include "calcweave/calc_object.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"

class TXDrillFilter : public TXCalcObject {
  TX_DECLARE_DYNCREATE(TXDrillFilter)
 public:
  TXDrillFilter() = default;
  TXDrillFilter(const TXDrillFilter&) = delete;
  ~TXDrillFilter() override;

  // Kind 0, the variable, and a copy of the value when one is given (the
  // previous value stays otherwise).
  void Set(TXVariable variable, const TXTypedValue* value);
  // A new filter with kind, variable and value copied.
  TXDrillFilter* Clone() const;
  TXDrillFilter& operator=(const TXDrillFilter& other);
  // Kinds differ: false; both kinds non-zero: true; kind 0: same variable
  // and typed-equal values.
  bool operator==(const TXDrillFilter& other) const;
  bool operator!=(const TXDrillFilter& other) const { return !(*this == other); }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  int32_t m_nKind = 1;
  TXVariable m_nVariable = kTXNoVariable;
  TXTypedValue m_value;
};
