/*
 * Keeps a cell's list of alerters with their item records, and stores and reads that list through
 * an archive. Lookups return pointers into the vectors, so adding or removing entries can
 * invalidate them.
 */
#include "layoutaid/alerter_info.h"

#include "fndkit/archive.h"

namespace {
// Stored sizes, not sizes in memory: two 32-bit values per item, three per entry before its items.
// SerializeIn passes them to ReadCount to bound each count.
constexpr uint32_t kItemBytes = 8;   // variable, index
constexpr uint32_t kEntryBytes = 12;  // id, result index, record count
}  // namespace

const TXAlerterItemInfo* TXAlerterInfo::GetItem(int i) const {
  return i >= 0 && i < GetItemCount() ? &m_items[i] : nullptr;
}

void TXAlerterInfo::SetItem(const TXAlerterItemInfo& item) {
  // Replacing in place keeps the record's position and, as long as records enter through here, one
  // record per variable. SerializeIn appends directly, without this check.
  for (auto& it : m_items) {
    if (it.GetVariable() == item.GetVariable()) {
      it = item;
      return;
    }
  }
  m_items.push_back(item);
}

const TXAlerterItemInfo* TXAlerterInfo::FindByFormulaID(uint32_t formulaId) const {
  for (const auto& it : m_items)
    if (it.GetVariable() == formulaId) return &it;
  return nullptr;
}

TXAlerterInfo* TXArrayAlerterInfo::GetAt(int i) { return i >= 0 && i < GetCount() ? &m_entries[i] : nullptr; }

const TXAlerterInfo* TXArrayAlerterInfo::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? &m_entries[i] : nullptr;
}

void TXArrayAlerterInfo::RemoveAt(int i) {
  if (i >= 0 && i < GetCount()) m_entries.erase(m_entries.begin() + i);
}

void TXArrayAlerterInfo::SetAlerterResultIndex(int i, int32_t index) {
  if (TXAlerterInfo* e = GetAt(i)) e->SetResultIndex(index);
}

TXAlerterInfo* TXArrayAlerterInfo::FindByAlerterID(int32_t id) {
  for (auto& e : m_entries)
    if (e.GetAlerterID() == id) return &e;
  return nullptr;
}

const TXAlerterInfo* TXArrayAlerterInfo::FindByAlerterID(int32_t id) const {
  return const_cast<TXArrayAlerterInfo*>(this)->FindByAlerterID(id);
}

TXSuccess TXArrayAlerterInfo::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<uint32_t>(m_entries.size());
  for (const auto& e : m_entries) {
    // The order of fields here must match the reads in SerializeIn, since nothing in the stream
    // names them.
    ar << e.m_nAlerterId << e.m_nResultIndex << static_cast<uint32_t>(e.m_items.size());
    for (const auto& it : e.m_items) ar << it.GetVariable() << it.GetIndex();
  }
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXArrayAlerterInfo::SerializeIn(TXArchiveIn& ar) {
  // The old entries go first and the new ones are gathered in `read`, so a failure partway leaves
  // an empty list, not a partial one.
  m_entries.clear();
  std::vector<TXAlerterInfo> read;
  const uint32_t n = ar.ReadCount(kEntryBytes);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXAlerterInfo e;
    ar >> e.m_nAlerterId >> e.m_nResultIndex;
    const uint32_t items = ar.ReadCount(kItemBytes);
    for (uint32_t k = 0; k < items && ar.IsValid(); ++k) {
      uint32_t variable = 0;
      int32_t index = 0;
      ar >> variable >> index;
      e.m_items.emplace_back(variable, index);
    }
    read.push_back(std::move(e));
  }
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_entries = std::move(read);
  return TXSuccess::Success();
}
