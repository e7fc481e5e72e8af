#pragma once
// _TXAlerterManager: the alerters of one document. Reports compare its
// version counter with the one they saw at their last layout.
//
// This first form holds the version counter; the alerters, their ids and
// their streams come with the alerter work.

#include <cstdint>

#include "fndkit/bus_object.h"

class _TXAlerterManager : public TXBusObject {
 public:
  _TXAlerterManager() = default;
  explicit _TXAlerterManager(const TXBusClient* owner) : TXBusObject(owner) {}
  ~_TXAlerterManager() override;

  // Grows by one at every change of the alerters.
  int GetVersion() const { return m_nVersion; }
  void IncrementVersion() { ++m_nVersion; }

 private:
  int m_nVersion = 0;
};
