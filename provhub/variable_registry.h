#pragma once
// TX31VariableRegistry: the variables of one version 3.1 report file, by
// the index the file gives them, with two name indexes (upper-cased name ->
// index). One exists while a report file is read (TX31Registries).
//
//   TX31Variable* v = registry.GetOrCreate(3);   // null past kMaxIndex
//   v->name = "Revenue";
//   registry.RebuildIndexes();
//   int i = registry.Find("REVENUE");            // 3

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fndkit/tx_string.h"

struct TX31Variable {
  TXString name;
  int32_t kind = 1;  // 1 plain, 2 formula
  TXString formula;
  TXString translated;
  TXString second;  // the ">" text: the placeholders of a 3.1 formula
  uint32_t dmVariable = 0;
  std::vector<int16_t> levels[2];
  int32_t aggregateCount = 0;
  int32_t functionCount = 0;
  bool aggregated = false;
  bool calculation = false;
  bool created = false;
  int16_t sectionLevel = -1;
  int16_t breakLevel = -1;
  int16_t axis = -1;
  int32_t mark = 0;
  int32_t oldArguments = 0;
};

class TX31VariableRegistry {
 public:
  static constexpr int32_t kMaxIndex = 1'000'000;

  // The record at the index, made when first used; null for an index
  // outside 0 .. kMaxIndex.
  TX31Variable* GetOrCreate(int32_t index);
  // Null for an index never used.
  TX31Variable* Get(int32_t index) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_records.size()); }
  // The next index after the last one used.
  int32_t NextIndex() const { return GetCount(); }
  // -1 when absent (names compare without case).
  int32_t Find(const TXString& name) const;
  void Clear();
  void RebuildIndexes();
  void Rename(int32_t index, const TXString& newName);

 private:
  std::vector<std::unique_ptr<TX31Variable>> m_records;
  std::unordered_map<std::string, int32_t> m_byName;
};

std::string TX31Upper(std::string_view s);
