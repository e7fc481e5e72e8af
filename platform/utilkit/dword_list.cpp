/*
 * Keeps 32-bit values in a deque, so both ends can be removed cheaply, and stores them in the same
 * form as TXDWordArray: a count, then the elements. Bad positions are clamped on insertion and
 * ignored on removal.
 */
#include "utilkit/dword_list.h"

#include <algorithm>

#include "utilkit/dword_array.h"

TX_IMPLEMENT_DYNCREATE(TXDWordList, TXFirst)

uint32_t TXDWordList::RemoveHead() {
  // An empty list answers 0, just as a stored 0 would; callers that need the difference must check
  // the count first.
  if (m_items.empty()) return 0;
  uint32_t v = m_items.front();
  m_items.pop_front();
  return v;
}

uint32_t TXDWordList::RemoveTail() {
  if (m_items.empty()) return 0;
  uint32_t v = m_items.back();
  m_items.pop_back();
  return v;
}

void TXDWordList::InsertAt(int i, uint32_t v) {
  i = std::clamp(i, 0, GetCount());
  m_items.insert(m_items.begin() + i, v);
}

void TXDWordList::RemoveAt(int i) {
  if (InRange(i)) m_items.erase(m_items.begin() + i);
}

int TXDWordList::Find(uint32_t v) const {
  auto it = std::find(m_items.begin(), m_items.end(), v);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool TXDWordList::Remove(uint32_t v) {
  int i = Find(v);
  if (i < 0) return false;
  RemoveAt(i);
  return true;
}

TXSuccess TXDWordList::SerializeOut(TXArchiveOut& ar) {
  if (!txutilkit::WriteElementCount(ar, m_items.size())) return TXSuccess::Failure();
  for (uint32_t v : m_items) ar << v;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXDWordList::SerializeIn(TXArchiveIn& ar) {
  uint32_t n = ar.ReadCount(4);
  // Read into a local and swapped in at the end, so a failed read leaves the list unchanged.
  std::deque<uint32_t> read(n);
  for (uint32_t& v : read) ar >> v;
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_items.swap(read);
  return TXSuccess::Success();
}
