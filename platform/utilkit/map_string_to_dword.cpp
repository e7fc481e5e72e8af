/*
 * Looks up keys without creating them and moves the map to and from an archive, reading into a
 * separate map first.
 */
#include "utilkit/map_string_to_dword.h"

#include "utilkit/dword_array.h"

TX_IMPLEMENT_DYNCREATE(TXMapStringToDWord, TXFirst)

bool TXMapStringToDWord::Lookup(const TXString& key, uint32_t& value) const {
  auto it = m_items.find(key);
  if (it == m_items.end()) return false;
  value = it->second;
  return true;
}

TXSuccess TXMapStringToDWord::SerializeOut(TXArchiveOut& ar) {
  if (!txutilkit::WriteElementCount(ar, m_items.size())) return TXSuccess::Failure();
  for (const auto& [key, value] : m_items) ar << key << value;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXMapStringToDWord::SerializeIn(TXArchiveIn& ar) {
  // Each pair takes at least a string length and a value.
  uint32_t n = ar.ReadCount(8);
  std::map<TXString, uint32_t> read;
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXString key;
    uint32_t value = 0;
    ar >> key >> value;
    // emplace refuses a key already read, so the repeat fails the archive, which also ends the
    // loop.
    if (ar.IsValid() && !read.emplace(std::move(key), value).second) ar.SetFailed("a stored map repeats a key");
  }
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Reached only after the whole read succeeded, so a failure leaves the old contents.
  m_items.swap(read);
  return TXSuccess::Success();
}
