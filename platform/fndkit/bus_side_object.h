#pragma once
// Base of bus-side objects: an object created for a bus client by command 1
// remembers that client as its owner.

#include "fndkit/first.h"

class TXBusClient;

class TXBusSideObject : public TXFirst {
  TX_DECLARE_DYNAMIC(TXBusSideObject)
 public:
  TXBusSideObject() = default;
  explicit TXBusSideObject(const TXBusClient* owner) : m_pOwner(owner) {}
  const TXBusClient* GetOwner() const { return m_pOwner; }
  void SetOwner(const TXBusClient* owner) { m_pOwner = owner; }

 private:
  const TXBusClient* m_pOwner = nullptr;
};
