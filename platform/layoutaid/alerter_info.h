#pragma once
// Alerter descriptions kept by cells.
//
// TXAlerterItemInfo: a replacement formula (variable id, 0 none) and the
// index at which its value is read (-1 none). It is also the alerter result
// that a cell's alerter application hands to its display text.
//
// TXAlerterInfo: one alerter attached to a cell: the alerter's id (ids, never
// positions, cross from cells to the alerter manager), the result index (-1
// none) and the item records of its replacement formulas.
//
// TXArrayAlerterInfo: the cell's list of them, in order.
//
//   TXArrayAlerterInfo list;
//   list.Add(TXAlerterInfo(7));                  // alerter 7, result index -1
//   if (list.FindByAlerterID(7) == nullptr) ...  // null: not listed
//   list.SerializeOut(ar);                       // the list's own form
//
// Equality compares every field in order.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"

class TXArchiveIn;
class TXArchiveOut;

class TXAlerterItemInfo {
 public:
  // Variable 0, index -1.
  TXAlerterItemInfo() = default;
  explicit TXAlerterItemInfo(uint32_t variable, int32_t index = -1) : m_nVariable(variable), m_nIndex(index) {}

  uint32_t GetVariable() const { return m_nVariable; }
  void SetVariable(uint32_t variable) { m_nVariable = variable; }
  int32_t GetIndex() const { return m_nIndex; }
  void SetIndex(int32_t index) { m_nIndex = index; }
  // Variable 0, index -1.
  void Reset() { *this = TXAlerterItemInfo(); }

  bool operator==(const TXAlerterItemInfo&) const = default;

 private:
  uint32_t m_nVariable = 0;
  int32_t m_nIndex = -1;
};

class TXAlerterInfo {
 public:
  // Id -1, result index -1, no item records.
  TXAlerterInfo() = default;
  explicit TXAlerterInfo(int32_t alerterId, int32_t resultIndex = -1)
      : m_nAlerterId(alerterId), m_nResultIndex(resultIndex) {}

  int32_t GetAlerterID() const { return m_nAlerterId; }
  void SetAlerterID(int32_t id) { m_nAlerterId = id; }
  int32_t GetResultIndex() const { return m_nResultIndex; }
  void SetResultIndex(int32_t index) { m_nResultIndex = index; }

  // Item records of replacement formulas.
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Record i, or null outside the list.
  const TXAlerterItemInfo* GetItem(int i) const;
  // Replaces the record of the same variable, or appends.
  void SetItem(const TXAlerterItemInfo& item);
  // The record of that formula variable, or null.
  const TXAlerterItemInfo* FindByFormulaID(uint32_t formulaId) const;

  bool operator==(const TXAlerterInfo&) const = default;

 private:
  friend class TXArrayAlerterInfo;
  int32_t m_nAlerterId = -1;
  int32_t m_nResultIndex = -1;
  std::vector<TXAlerterItemInfo> m_items;
};

class TXArrayAlerterInfo {
 public:
  TXArrayAlerterInfo() = default;

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Entry i, or null outside the list.
  TXAlerterInfo* GetAt(int i);
  const TXAlerterInfo* GetAt(int i) const;

  // Appends an entry (a second entry of the same id is the caller's choice).
  void Add(const TXAlerterInfo& info) { m_entries.push_back(info); }
  // Removes entry i; nothing outside the list.
  void RemoveAt(int i);
  void RemoveAll() { m_entries.clear(); }
  // This list becomes a copy of `other`.
  void Set(const TXArrayAlerterInfo& other) { m_entries = other.m_entries; }
  // The result index of entry i; nothing outside the list.
  void SetAlerterResultIndex(int i, int32_t index);

  // The first entry of that alerter id, or null when the list has none.
  TXAlerterInfo* FindByAlerterID(int32_t id);
  const TXAlerterInfo* FindByAlerterID(int32_t id) const;

  bool operator==(const TXArrayAlerterInfo&) const = default;

  // Stored form: a 32-bit entry count, then per entry: alerter id and
  // result index (32-bit signed), a 32-bit record count, and per record the
  // variable (32-bit unsigned) and index (32-bit signed). The reader checks
  // each count against what remains; on failure the archive is failed and
  // the list left empty.
  TXSuccess SerializeIn(TXArchiveIn& ar);
  TXSuccess SerializeOut(TXArchiveOut& ar) const;

 private:
  std::vector<TXAlerterInfo> m_entries;
};
