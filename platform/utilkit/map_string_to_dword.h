#pragma once
// TXMapStringToDWord: a dictionary from texts to 32-bit values (section
// fold states, cell-style dictionaries, name indexes), a persistent object
// with its stored form: a 32-bit count, then each key (string) and value
// (32-bit) in key order.
//
// Keys compare as bytes. Iteration runs in key order.
//
//   TXMapStringToDWord m;
//   m.SetAt("@|#A@|#", 0);
//   uint32_t v;
//   if (m.Lookup("@|#A@|#", v)) ...

#include <cstdint>
#include <map>

#include "fndkit/archive.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXMapStringToDWord : public TXFirst {
  TX_DECLARE_DYNCREATE(TXMapStringToDWord)
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // True and the value when the key is present; false (value untouched)
  // otherwise.
  bool Lookup(const TXString& key, uint32_t& value) const;
  bool Contains(const TXString& key) const { return m_items.count(key) > 0; }
  // Adds the key or replaces its value.
  void SetAt(const TXString& key, uint32_t value) { m_items[key] = value; }
  // The value stored under the key, created as 0 when missing.
  uint32_t& operator[](const TXString& key) { return m_items[key]; }
  // Answers whether the key was there.
  bool RemoveKey(const TXString& key) { return m_items.erase(key) > 0; }
  void RemoveAll() { m_items.clear(); }
  void Copy(const TXMapStringToDWord& other) { m_items = other.m_items; }

  bool operator==(const TXMapStringToDWord& other) const { return m_items == other.m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Stored form: count, then (key, value) pairs. A stream that repeats a key
  // is damaged: the read fails and leaves the map unchanged.
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  std::map<TXString, uint32_t> m_items;
};
