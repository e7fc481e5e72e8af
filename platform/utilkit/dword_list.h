#pragma once
// TXDWordList: a list of 32-bit values (alerter ids, sort keys, page runs,
// variable ids), a persistent object with its stored form: a 32-bit count,
// then the values.
//
// Elements are reached by 0-based position; bad positions answer 0 and
// change nothing.
//
//   TXDWordList ids;
//   ids.AddTail(4);
//   ids.AddHead(2);                     // 2, 4
//   for (uint32_t id : ids) Use(id);

#include <cstdint>
#include <deque>

#include "fndkit/archive.h"
#include "fndkit/first.h"

class TXDWordList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXDWordList)
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void AddTail(uint32_t v) { m_items.push_back(v); }
  void AddHead(uint32_t v) { m_items.push_front(v); }
  // Appends every value of another list, in its order.
  void AddTail(const TXDWordList& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
  // Head and tail (0 for an empty list); the removals answer what they removed.
  uint32_t GetHead() const { return m_items.empty() ? 0 : m_items.front(); }
  uint32_t GetTail() const { return m_items.empty() ? 0 : m_items.back(); }
  uint32_t RemoveHead();
  uint32_t RemoveTail();
  uint32_t GetAt(int i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : 0; }
  void SetAt(int i, uint32_t v) {
    if (InRange(i)) m_items[static_cast<size_t>(i)] = v;
  }
  void InsertAt(int i, uint32_t v);  // position clamped to 0..count
  void RemoveAt(int i);
  // Position of the first value equal to v, or -1.
  int Find(uint32_t v) const;
  bool Contains(uint32_t v) const { return Find(v) >= 0; }
  // Removes the first value equal to v; answers whether there was one.
  bool Remove(uint32_t v);
  void RemoveAll() { m_items.clear(); }

  bool operator==(const TXDWordList& other) const { return m_items == other.m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Stored form: count, then each value (32-bit). A failed read leaves the
  // list unchanged and fails the archive.
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_items.size(); }
  std::deque<uint32_t> m_items;
};
