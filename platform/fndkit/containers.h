#pragma once
// Containers of the foundation library, each with its stored form: a 32-bit
// count, then the elements (texts as strings, objects through the object
// writer).
//
// Positions are 0-based ints; an index out of range is ignored by setters and
// answers an empty value from getters, never undefined behaviour.

#include <cstdint>
#include <list>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/tx_string.h"

template <class T>
class TXArrayOf {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  T GetAt(int i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : T{}; }
  void SetAt(int i, const T& v) {
    if (InRange(i)) m_items[static_cast<size_t>(i)] = v;
  }
  // Grows the array when needed, like SetAtGrow.
  void SetAtGrow(int i, const T& v) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= m_items.size()) m_items.resize(static_cast<size_t>(i) + 1);
    m_items[static_cast<size_t>(i)] = v;
  }
  int Add(const T& v) {
    m_items.push_back(v);
    return GetSize() - 1;
  }
  void InsertAt(int i, const T& v) {
    if (i < 0) i = 0;
    if (i > GetSize()) i = GetSize();
    m_items.insert(m_items.begin() + i, v);
  }
  void RemoveAt(int i, int count = 1) {
    if (!InRange(i) || count <= 0) return;
    int end = std::min(GetSize(), i + count);
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
  }
  void RemoveAll() { m_items.clear(); }
  int Find(const T& v) const {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i] == v) return static_cast<int>(i);
    return -1;
  }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  std::vector<T>& items() { return m_items; }
  const std::vector<T>& items() const { return m_items; }
  bool operator==(const TXArrayOf&) const = default;

 protected:
  bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_items.size(); }
  std::vector<T> m_items;
};

class TXArrayULong : public TXArrayOf<uint32_t> {
 public:
  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar);
};

class TXArrayTXString : public TXArrayOf<TXString> {
 public:
  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar);
};

class TXListTXString {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void AddTail(const TXString& s) { m_items.push_back(s); }
  void AddHead(const TXString& s) { m_items.push_front(s); }
  TXString GetHead() const { return m_items.empty() ? TXString() : m_items.front(); }
  TXString GetTail() const { return m_items.empty() ? TXString() : m_items.back(); }
  TXString RemoveHead();
  TXString RemoveTail();
  void RemoveAll() { m_items.clear(); }
  bool Contains(const TXString& s) const;
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  bool operator==(const TXListTXString&) const = default;

  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar);

 private:
  std::list<TXString> m_items;
};

// A list of object pointers; it does not own them unless the owner says so
// (DeleteAll).
class TXListLPTXFirst {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  void AddTail(TXFirst* p) { m_items.push_back(p); }
  void AddHead(TXFirst* p) { m_items.push_front(p); }
  TXFirst* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
  TXFirst* GetTail() const { return m_items.empty() ? nullptr : m_items.back(); }
  TXFirst* RemoveHead();
  TXFirst* RemoveTail();
  bool Remove(TXFirst* p);  // first occurrence
  void RemoveAll() { m_items.clear(); }
  void DeleteAll();  // deletes every element, then empties the list
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Objects through the object writer. An owning reader refuses
  // back-references and deletes what it read when the read fails; a
  // non-owning one only empties the list.
  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar, const TXRuntimeClass* expected = nullptr, bool owned = true);

 private:
  std::list<TXFirst*> m_items;
};
