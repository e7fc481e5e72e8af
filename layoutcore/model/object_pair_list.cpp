/*
 * Holds the pairs as two parallel vectors in which equal indexes belong together. Add extends both
 * at once, so an index found in one is valid in the other. Searches run linearly from the front
 * and compare addresses, so among duplicates the earliest pair wins.
 */
#include "layoutcore/model/object_pair_list.h"

TXSuccess TXObjectPairList::Add(TXFirst* first, TXFirst* second) {
  m_firsts.push_back(first);
  m_seconds.push_back(second);
  return TXSuccess::Success();
}

int TXObjectPairList::IndexOfPair(const TXFirst* first, const TXFirst* second) const {
  for (size_t i = 0; i < m_firsts.size(); ++i)
    if (m_firsts[i] == first && m_seconds[i] == second) return static_cast<int>(i);
  return -1;
}

TXFirst* TXObjectPairList::GetFirst(int position) const {
  // The range is tested while the position is still signed; a negative one cast to size_t would
  // become a huge index.
  return position >= 0 && position < GetCount() ? m_firsts[static_cast<size_t>(position)] : nullptr;
}

TXFirst* TXObjectPairList::GetSecond(int position) const {
  return position >= 0 && position < GetCount() ? m_seconds[static_cast<size_t>(position)] : nullptr;
}

TXFirst* TXObjectPairList::FindFirst(const TXFirst* second) const {
  for (size_t i = 0; i < m_seconds.size(); ++i)
    if (m_seconds[i] == second) return m_firsts[i];
  return nullptr;
}

TXFirst* TXObjectPairList::FindSecond(const TXFirst* first) const {
  for (size_t i = 0; i < m_firsts.size(); ++i)
    if (m_firsts[i] == first) return m_seconds[i];
  return nullptr;
}

bool TXObjectPairList::HasFirst(const TXFirst* first) const {
  for (auto* p : m_firsts)
    if (p == first) return true;
  return false;
}

bool TXObjectPairList::HasSecond(const TXFirst* second) const {
  for (auto* p : m_seconds)
    if (p == second) return true;
  return false;
}
