#pragma once
// Arrays of fixed-width numbers, each a persistent object with its stored
// form: a 32-bit count, then the elements at their own width.
//
//   TXDWordArray   32-bit unsigned (variable references, ids)
//   TXIntArray     32-bit signed (sizes, pairings)
//   TXWordArray    16-bit unsigned (outline indices)
//   TXByteArray    8-bit unsigned (0/1 flags)
//
// Positions are 0-based ints. An index out of range is ignored by setters
// and answers 0 from getters; nothing here has undefined behaviour for a bad
// index. Classes of other libraries derive from these arrays (their runtime
// classes name the array's class as base):
//
//   TXDWordArray keys;
//   keys.Add(7);
//   keys.InsertAt(0, 3);               // 3, 7
//   keys.SerializeOut(ar);
//
// TXDWordArrayCursor walks an array: `c++` answers the element under the
// cursor and moves on.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/first.h"

namespace txutilkit {
// Writes a container's element count; fails the archive when the count could
// not be read back (above the reader's limit).
bool WriteElementCount(TXArchiveOut& ar, size_t n);
}  // namespace txutilkit

template <class T>
class TXNumArray : public TXFirst {
 public:
  using value_type = T;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  // Element i, or 0 when i is out of range.
  T GetAt(int i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : T{}; }
  T operator[](int i) const { return GetAt(i); }
  void SetAt(int i, T v) {
    if (InRange(i)) m_items[static_cast<size_t>(i)] = v;
  }
  // Sets element i, growing the array with zeros when needed (i >= 0).
  void SetAtGrow(int i, T v) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= m_items.size()) m_items.resize(static_cast<size_t>(i) + 1);
    m_items[static_cast<size_t>(i)] = v;
  }
  // Appends; answers the new element's index.
  int Add(T v) {
    m_items.push_back(v);
    return GetSize() - 1;
  }
  // Inserts before position i (clamped to 0..size).
  void InsertAt(int i, T v) {
    i = std::clamp(i, 0, GetSize());
    m_items.insert(m_items.begin() + i, v);
  }
  // Removes `count` elements from i (as many as there are).
  void RemoveAt(int i, int count = 1) {
    if (!InRange(i) || count <= 0) return;
    int end = std::min(GetSize(), i + count);
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
  }
  // Removes the first element equal to v; answers whether there was one.
  bool Remove(T v) {
    int i = Find(v);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
  }
  void RemoveAll() { m_items.clear(); }
  // Resizes to n elements (new ones 0); a negative n empties the array.
  void SetSize(int n) { m_items.resize(static_cast<size_t>(std::max(n, 0))); }
  // Index of the first element equal to v, or -1.
  int Find(T v) const {
    auto it = std::find(m_items.begin(), m_items.end(), v);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
  }
  bool Contains(T v) const { return Find(v) >= 0; }
  // Replaces the content by a copy of another array's.
  void Copy(const TXNumArray& other) { m_items = other.m_items; }
  // Appends another array's elements.
  void Append(const TXNumArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }

  bool operator==(const TXNumArray& other) const { return m_items == other.m_items; }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  const std::vector<T>& items() const { return m_items; }

  // Stored form: count (32-bit), then each element at its width. A failed
  // read leaves the array as it was and fails the archive.
  TXSuccess SerializeOut(TXArchiveOut& ar) override {
    if (!txutilkit::WriteElementCount(ar, m_items.size())) return TXSuccess::Failure();
    for (T v : m_items) ar << v;
    return TXSuccess::From(ar.IsOk());
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override {
    uint32_t n = ar.ReadCount(sizeof(T));
    std::vector<T> read(n);
    for (T& v : read) ar >> v;
    if (!ar.IsValid()) return TXSuccess::Failure();
    m_items.swap(read);
    return TXSuccess::Success();
  }

 protected:
  bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_items.size(); }
  std::vector<T> m_items;
};

class TXDWordArray : public TXNumArray<uint32_t> {
  TX_DECLARE_DYNCREATE(TXDWordArray)
};

class TXIntArray : public TXNumArray<int32_t> {
  TX_DECLARE_DYNCREATE(TXIntArray)
};

class TXWordArray : public TXNumArray<uint16_t> {
  TX_DECLARE_DYNCREATE(TXWordArray)
};

class TXByteArray : public TXNumArray<uint8_t> {
  TX_DECLARE_DYNCREATE(TXByteArray)
};

// A cursor over a 32-bit array. The array must outlive the cursor; elements
// appended while it walks are reached, removed ones end the walk early.
class TXDWordArrayCursor {
 public:
  explicit TXDWordArrayCursor(const TXNumArray<uint32_t>& array) : m_array(array) {}
  // The element under the cursor (0 at the end), then moves one element on.
  uint32_t operator++(int) { return IsAtEnd() ? 0 : m_array.GetAt(m_pos++); }
  bool IsAtEnd() const { return m_pos >= m_array.GetSize(); }
  int GetPosition() const { return m_pos; }
  void Reset() { m_pos = 0; }

 private:
  const TXNumArray<uint32_t>& m_array;
  int m_pos = 0;
};
