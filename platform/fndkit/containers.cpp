/*
 * Moves the arrays and lists to and from an archive and takes elements off the lists. A reader
 * empties its container, takes the count, then reads that many elements in the order the writer
 * stored them. Success is judged by the archive's state after the loop, and a failed read leaves
 * the container empty, so a caller sees either the whole content or none.
 */
#include "fndkit/containers.h"

#include <algorithm>

void TXArrayULong::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_items.size());
  for (uint32_t v : m_items) ar << v;
}

bool TXArrayULong::SerializeIn(TXArchiveIn& ar) {
  m_items.clear();
  uint32_t n = ar.ReadCount(4);
  m_items.resize(n);
  for (uint32_t& v : m_items) ar >> v;
  if (!ar.IsValid()) m_items.clear();
  return ar.IsValid();
}

void TXArrayTXString::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_items.size());
  for (const TXString& s : m_items) ar << s;
}

bool TXArrayTXString::SerializeIn(TXArchiveIn& ar) {
  m_items.clear();
  uint32_t n = ar.ReadCount(4);
  m_items.resize(n);
  for (TXString& s : m_items) ar >> s;
  if (!ar.IsValid()) m_items.clear();
  return ar.IsValid();
}

TXString TXListTXString::RemoveHead() {
  if (m_items.empty()) return TXString();
  // Moved out before pop_front, which destroys the front element.
  TXString s = std::move(m_items.front());
  m_items.pop_front();
  return s;
}

TXString TXListTXString::RemoveTail() {
  if (m_items.empty()) return TXString();
  TXString s = std::move(m_items.back());
  m_items.pop_back();
  return s;
}

bool TXListTXString::Contains(const TXString& s) const {
  return std::find(m_items.begin(), m_items.end(), s) != m_items.end();
}

void TXListTXString::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_items.size());
  for (const TXString& s : m_items) ar << s;
}

bool TXListTXString::SerializeIn(TXArchiveIn& ar) {
  m_items.clear();
  uint32_t n = ar.ReadCount(4);
  // Stops at the first failed read, unlike the arrays: with a count of 5 and a failure on the
  // third text, the last two are not tried.
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXString s;
    ar >> s;
    m_items.push_back(std::move(s));
  }
  if (!ar.IsValid()) m_items.clear();
  return ar.IsValid();
}

TXFirst* TXListLPTXFirst::RemoveHead() {
  if (m_items.empty()) return nullptr;
  TXFirst* p = m_items.front();
  m_items.pop_front();
  return p;
}

TXFirst* TXListLPTXFirst::RemoveTail() {
  if (m_items.empty()) return nullptr;
  TXFirst* p = m_items.back();
  m_items.pop_back();
  return p;
}

bool TXListLPTXFirst::Remove(TXFirst* p) {
  auto it = std::find(m_items.begin(), m_items.end(), p);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  return true;
}

void TXListLPTXFirst::DeleteAll() {
  // An object may be listed only once here, since a second entry would delete it again.
  for (TXFirst* p : m_items) delete p;
  m_items.clear();
}

void TXListLPTXFirst::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_items.size());
  for (TXFirst* p : m_items) ar.WriteObject(p);
}

bool TXListLPTXFirst::SerializeIn(TXArchiveIn& ar, const TXRuntimeClass* expected, bool owned) {
  // Earlier elements are dropped, not deleted, even when `owned` is true; a caller that owns them
  // calls DeleteAll first.
  m_items.clear();
  uint32_t n = ar.ReadCount(1);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXFirst* p = ar.ReadObject(expected, owned);
    // The result of a failed read stays out of the list, so DeleteAll below meets only pointers
    // from successful reads.
    if (ar.IsValid()) m_items.push_back(p);
  }
  if (!ar.IsValid()) {
    if (owned) DeleteAll();
    m_items.clear();
  }
  return ar.IsValid();
}
