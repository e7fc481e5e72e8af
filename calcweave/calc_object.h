#pragma once
// TXCalcObject: the one base through which every calcweave class derives
// from TXFirst.
//
// Its stored form is empty and its common operation only reports success, so
// a calcweave class without a runtime-class record of its own stores nothing
// when written to an archive. Derive from it instead of TXFirst:
//
//   class TXBlockItem : public TXCalcObject { ... };

#include "fndkit/first.h"

class TXCalcObject : public TXFirst {
  TX_DECLARE_DYNAMIC(TXCalcObject)
 public:
  TXCalcObject() = default;
  ~TXCalcObject() override;

  // Read and write nothing; success.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  // Success.
  TXSuccess Common() override;
};
