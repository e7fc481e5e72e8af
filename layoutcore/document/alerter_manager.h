#pragma once
// _TXAlerterManager: the alerters of one document. Reports compare its
// version counter with the one they saw at their last layout.
//
// This first form holds the version counter and the dictionary; the
// alerters and their ids come with the alerter work, and until then the
// stream holds an empty list (a stream with alerters is refused, not lost
// silently).

#include <cstdint>

#include "fndkit/bus_object.h"
#include "tx/manager_interfaces.h"

class _TXAlerterManager : public TXBusObject, public TXAlerterManagerInterface {
 public:
  _TXAlerterManager() = default;
  explicit _TXAlerterManager(const TXBusClient* owner) : TXBusObject(owner) {}
  ~_TXAlerterManager() override;

  // Grows by one at every change of the alerters.
  int GetVersion() const { return m_nVersion; }
  void IncrementVersion() { ++m_nVersion; }

  _TXAlerterManager* GetManager() override { return this; }
  void InitDictionary(TXVariableDictionnary* dictionary) override { m_pDictionary = dictionary; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  // The stream "AlerterManager": an archive without a format header.
  TXSuccess SaveToStorage(TXVirtualOutputStream& stream) override;
  TXSuccess LoadFromStorage(TXVirtualInputStream& stream) override;

 private:
  int m_nVersion = 0;
  TXVariableDictionnary* m_pDictionary = nullptr;
};
