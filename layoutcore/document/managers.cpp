#include "layoutcore/document/alerter_manager.h"

#include "fndkit/archive.h"

namespace {

// The list part of a manager's stream: its count, which this first form
// only writes as 0 (it keeps no listed objects of its own yet).
TXSuccess WriteEmptyList(TXVirtualOutputStream& stream, uint32_t count) {
  TXArchiveOut ar(stream, kTXHeaderlessVersion);
  if (count != 0) return TXSuccess();
  ar << count;
  return TXSuccess::From(ar.Flush() && ar.IsOk());
}

TXSuccess ReadEmptyList(TXVirtualInputStream& stream) {
  TXArchiveIn ar(stream, kTXHeaderlessVersion);
  uint32_t count = 0;
  ar >> count;
  return TXSuccess::From(ar.IsValid() && count == 0);
}

}  // namespace

_TXAlerterManager::~_TXAlerterManager() = default;

TXSuccess _TXAlerterManager::SaveToStorage(TXVirtualOutputStream& stream) {
  if (!m_ids.empty()) return TXSuccess();  // their definitions cannot be written yet
  return WriteEmptyList(stream, 0);
}

int _TXAlerterManager::FindAlerter(int32_t id) const {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return static_cast<int>(i);
  return -1;
}

bool _TXAlerterManager::AddAlerter(int32_t id) {
  if (FindAlerter(id) >= 0) return false;
  m_ids.push_back(id);
  IncrementVersion();
  return true;
}

bool _TXAlerterManager::RemoveAlerter(int32_t id) {
  const int i = FindAlerter(id);
  if (i < 0) return false;
  m_ids.erase(m_ids.begin() + i);
  IncrementVersion();
  return true;
}

TXSuccess _TXAlerterManager::LoadFromStorage(TXVirtualInputStream& stream) {
  if (!m_pDictionary) return TXSuccess();
  return ReadEmptyList(stream);
}

