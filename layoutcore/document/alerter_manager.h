#pragma once
// _TXAlerterManager: the alerters of one document. Reports compare its
// version counter with the one they saw at their last layout.
//
// This first form holds the version counter, the dictionary and the ids of
// the alerters in order (what cells keep in sync with); the alerters' own
// definitions come with the alerter work. Until then the stream holds an
// empty list: a stream with alerters is refused, and so is saving a manager
// that lists any (refused, not lost silently).

#include <cstdint>
#include <vector>

#include "fndkit/bus_side_object.h"
#include "tx/manager_interfaces.h"

class _TXAlerterManager : public TXBusSideObject, public TXAlerterManagerInterface {
 public:
  _TXAlerterManager() = default;
  explicit _TXAlerterManager(const TXBusClient* owner) : TXBusSideObject(owner) {}
  ~_TXAlerterManager() override;

  // Grows by one at every change of the alerters.
  int GetVersion() const { return m_nVersion; }
  void IncrementVersion() { ++m_nVersion; }

  // The alerters by position.
  int GetAlerterCount() const { return static_cast<int>(m_ids.size()); }
  // The id at a position; -1 out of range.
  int32_t GetAlerterId(int position) const {
    return position >= 0 && position < GetAlerterCount() ? m_ids[static_cast<size_t>(position)] : -1;
  }
  // The position of an alerter, -1 when it does not exist.
  int FindAlerter(int32_t id) const;
  // Appends an alerter (false when the id is listed already); removes one.
  // Each change grows the version.
  bool AddAlerter(int32_t id);
  bool RemoveAlerter(int32_t id);

  _TXAlerterManager* GetManager() override { return this; }
  void InitDictionary(TXVariableDictionnary* dictionary) override { m_pDictionary = dictionary; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  // The stream "AlerterManager": an archive without a format header.
  TXSuccess SaveToStorage(TXVirtualOutputStream& stream) override;
  TXSuccess LoadFromStorage(TXVirtualInputStream& stream) override;

 private:
  int m_nVersion = 0;
  std::vector<int32_t> m_ids;
  TXVariableDictionnary* m_pDictionary = nullptr;
};
