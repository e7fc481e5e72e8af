#pragma once
// TXReportPageMap: the pages of an item view (its outline helper): one
// TXReportPage per pair of band records, made on demand and owned by the
// map.
//
//   TXReportPageMap pages;
//   pages.AddPage(&rowBand, &columnBand);
//   TXReportPage* page = pages.FindPage(&rowBand, &columnBand);
//
// The double-keyed map holds 8-byte keys, too small for two pointers on a
// 64-bit system, so this map keys on the pair of pointers itself (a key
// with its own hash); its operations are those of the page map.

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

#include "fndkit/success.h"

class TXPagePos;
class TXReportPage;

class TXReportPageMap {
 public:
  TXReportPageMap();
  // Deletes every page.
  virtual ~TXReportPageMap();
  TXReportPageMap(const TXReportPageMap&) = delete;
  TXReportPageMap& operator=(const TXReportPageMap&) = delete;

  // No effect; success.
  TXSuccess Init() { return TXSuccess::Success(); }
  // A new page initialised with the pair (vertical, horizontal), stored
  // under it (replacing and deleting an earlier one); failure, and nothing
  // stored, when the page cannot be initialised.
  TXSuccess AddPage(TXPagePos* first, TXPagePos* second);
  // The page of the pair; null when none. (7, 9) and (9, 7) are different.
  virtual TXReportPage* FindPage(const TXPagePos* first, const TXPagePos* second) const;
  int GetCount() const { return static_cast<int>(m_pages.size()); }
  // Every page, in no particular order.
  void ForEach(const std::function<void(TXReportPage*)>& visit) const;

 private:
  struct Key {
    const TXPagePos* first;
    const TXPagePos* second;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      const size_t a = std::hash<const void*>()(k.first), b = std::hash<const void*>()(k.second);
      return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };
  std::unordered_map<Key, std::unique_ptr<TXReportPage>, KeyHash> m_pages;
};
