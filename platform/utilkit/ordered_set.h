#pragma once
// Ordered sets: TXDWordSet (32-bit values, ascending) and TXStringSet
// (texts, in byte order). Each is a persistent object with its stored form:
// a 32-bit count, then the elements in the set's order.
//
// Union and intersection change the set in place; the free functions make
// new sets.
//
//   TXDWordSet a, b;
//   a.Add(1); a.Add(2); b.Add(2); b.Add(3);
//   a.Intersect(b);                     // {2}
//   a.ContainsAll(b);                   // false: 3 is missing

#include <cstdint>
#include <initializer_list>
#include <set>

#include "fndkit/archive.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"

template <class T>
class TXOrderedSet : public TXFirst {
 public:
  using value_type = T;

  TXOrderedSet() = default;
  TXOrderedSet(std::initializer_list<T> values) : m_items(values) {}

  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // Answers whether v was new.
  bool Add(const T& v) { return m_items.insert(v).second; }
  // Answers whether v was there.
  bool Remove(const T& v) { return m_items.erase(v) > 0; }
  bool Contains(const T& v) const { return m_items.count(v) > 0; }
  // True when every element of `other` is in this set.
  bool ContainsAll(const TXOrderedSet& other) const {
    for (const T& v : other.m_items)
      if (!Contains(v)) return false;
    return true;
  }
  void RemoveAll() { m_items.clear(); }
  void Copy(const TXOrderedSet& other) { m_items = other.m_items; }
  // This set becomes the union of itself and `other`.
  void Union(const TXOrderedSet& other) { m_items.insert(other.m_items.begin(), other.m_items.end()); }
  // This set keeps only the elements that `other` holds too.
  void Intersect(const TXOrderedSet& other) {
    for (auto it = m_items.begin(); it != m_items.end();)
      it = other.Contains(*it) ? std::next(it) : m_items.erase(it);
  }

  bool operator==(const TXOrderedSet& other) const { return m_items == other.m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Stored form: count, then the elements in order. A stream that repeats an
  // element is damaged: the read fails and leaves the set unchanged.
  TXSuccess SerializeOut(TXArchiveOut& ar) override {
    if (!txutilkit::WriteElementCount(ar, m_items.size())) return TXSuccess::Failure();
    for (const T& v : m_items) ar << v;
    return TXSuccess::From(ar.IsOk());
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override {
    uint32_t n = ar.ReadCount(4);
    std::set<T> read;
    for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
      T v{};
      ar >> v;
      if (ar.IsValid() && !read.insert(std::move(v)).second) ar.SetFailed("a stored set repeats an element");
    }
    if (!ar.IsValid()) return TXSuccess::Failure();
    m_items.swap(read);
    return TXSuccess::Success();
  }

 protected:
  std::set<T> m_items;
};

class TXDWordSet : public TXOrderedSet<uint32_t> {
  TX_DECLARE_DYNCREATE(TXDWordSet)
 public:
  using TXOrderedSet::TXOrderedSet;
};

class TXStringSet : public TXOrderedSet<TXString> {
  TX_DECLARE_DYNCREATE(TXStringSet)
 public:
  using TXOrderedSet::TXOrderedSet;
};

// New sets from two others.
TXDWordSet TXUnion(const TXDWordSet& a, const TXDWordSet& b);
TXDWordSet TXIntersection(const TXDWordSet& a, const TXDWordSet& b);
TXStringSet TXUnion(const TXStringSet& a, const TXStringSet& b);
TXStringSet TXIntersection(const TXStringSet& a, const TXStringSet& b);
