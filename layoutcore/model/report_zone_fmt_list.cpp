/*
 * Owns the zones of a block in a plain sequence and finds one by comparing its two band pointers,
 * front to back. Create and Add append without looking for an existing zone with the same bands,
 * so with duplicates Find returns the earliest. Zones taken out by RemoveAt or the destructor
 * leave the vector before they die.
 */
#include "layoutcore/model/report_zone_fmt_list.h"

#include <memory>

#include "fndkit/archive.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXReportZoneFmtList, TXFirst)

TXReportZoneFmtList::~TXReportZoneFmtList() {
  while (!m_zones.empty()) {
    std::unique_ptr<TXReportZoneFmt> z = std::move(m_zones.back());
    m_zones.pop_back();  // out of the list before it is deleted
  }
}

TXSuccess TXReportZoneFmtList::Create(TXReportBlockFmt* block, TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand) {
  // A missing band counts as nothing to do, so success does not prove that a zone was added. A
  // null block, by contrast, fails in Init.
  if (!rowBand || !columnBand) return TXSuccess::Success();
  auto zone = std::make_unique<TXReportZoneFmt>();
  if (!zone->Init(block, rowBand, columnBand).Succeeded()) return TXSuccess::Failure();
  m_zones.push_back(std::move(zone));
  return TXSuccess::Success();
}

// Takes ownership: the zone must come from new and must not be deleted by the caller or added
// twice.
TXSuccess TXReportZoneFmtList::Add(TXReportZoneFmt* zone) {
  if (!zone) return TXSuccess::Failure();
  m_zones.emplace_back(zone);
  return TXSuccess::Success();
}

TXReportZoneFmt* TXReportZoneFmtList::Find(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const {
  for (const auto& z : m_zones)
    if (z->GetRowBand() == rowBand && z->GetColumnBand() == columnBand) return z.get();
  return nullptr;
}

TXSuccess TXReportZoneFmtList::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return TXSuccess::Failure();
  std::unique_ptr<TXReportZoneFmt> z = std::move(m_zones[static_cast<size_t>(index)]);
  // Later zones move down by one, so after removing index 1 the former index 2 is at 1. The zone
  // itself is deleted on return.
  m_zones.erase(m_zones.begin() + index);  // out of the list before it is deleted
  return TXSuccess::Success();
}

TXReportZoneFmt* TXReportZoneFmtList::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? m_zones[static_cast<size_t>(i)].get() : nullptr;
}

TXSuccess TXReportZoneFmtList::InsertCellInZones(TXSectionCapFmt* rowBand, int rowLine, TXSectionCapFmt* columnBand,
                                                 int columnLine, TXSectionCapItemFmt* item, int check) {
  if (!rowBand || !columnBand) return TXSuccess::Failure();
  // For a band of 3 lines, -1, 0, 1 and 2 pass, while 3 and -2 do not; -1 needs at least one line.
  auto matches = [](int want, int count) { return want == -1 ? count > 0 : want >= 0 && want < count; };
  for (const auto& z : m_zones) {
    if (z->GetRowBand() != rowBand || z->GetColumnBand() != columnBand) continue;
    // One item object goes into a zone once, whatever the number of line pairs.
    if (!matches(rowLine, rowBand->GetLineCount()) || !matches(columnLine, columnBand->GetLineCount())) continue;
    if (!z->AddCell(item, -1, -1, check).Succeeded()) return TXSuccess::Failure();
    return TXSuccess::Success();
  }
  // Success is also returned when no zone took the item, for instance with rowLine 3 in a band of
  // 3 lines.
  return TXSuccess::Success();
}

TXSuccess TXReportZoneFmtList::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint32_t>(m_zones.size());
  for (const auto& z : m_zones) ar.WriteObject(z.get());
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportZoneFmtList::SerializeIn(TXArchiveIn& ar) {
  uint32_t n = ar.ReadCount(1);
  std::vector<std::unique_ptr<TXReportZoneFmt>> read;
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    std::unique_ptr<TXReportZoneFmt> z;
    if (ar.ReadOwnedObject(z) && z) read.push_back(std::move(z));
  }
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Reached only after a complete read; a failure keeps the present zones.
  m_zones = std::move(read);
  return TXSuccess::Success();
}

// Affects just the alternative in use of each zone; the two zeros are ignored there.
void TXReportZoneFmtList::RemoveEmptyLines() {
  for (const auto& zone : m_zones)
    if (zone) zone->RemoveEmptyLines(0, 0);
}
