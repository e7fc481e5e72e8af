/*
 * Walks zones cell by cell and appends the accepted items to a collector. The entry points note
 * where they start, and the walk itself takes two collectors: one receives the items, the other
 * decides which are kept. Both are the same object at the top level and part ways inside nested
 * blocks. Sorting is a separate, later step that needs the block noted by CollectFromBlock, so
 * cells gathered from a bare zone or section alone cannot be sorted.
 */
#include "layoutcore/model/item_collector.h"

#include <memory>

#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"

TXItemCollector* TXItemCollector::CreateSub(TXReportBlockFmt* block, bool recurse) const {
  return MakeSub<TXItemCollector>(block, recurse);
}

TXSuccess TXItemCollector::CollectFromBlock(TXReportBlockFmt* block, bool recurse) {
  if (!block) return TXSuccess::Failure();
  // A chart counts as done with nothing collected. The return comes before the assignment, so the
  // current block stays what it was.
  if (block->GetBlockKind() == TXBlockFmt::kChart) return TXSuccess::Success();
  m_pBlock = block;
  TXReportZoneFmtList* zones = block->GetZoneList();
  if (!zones) return TXSuccess::Failure();
  for (int i = 0; i < zones->GetCount(); ++i) {
    m_pZone = zones->GetAt(i);
    if (!WalkZone(m_pZone, recurse, *this, *this).Succeeded()) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXItemCollector::CollectFromZone(TXReportZoneFmt* zone, bool recurse) {
  if (!zone) return TXSuccess::Failure();
  m_pZone = zone;
  return WalkZone(zone, recurse, *this, *this);
}

TXSuccess TXItemCollector::CollectFromSection(TXSectionFmt* section, bool recurse) {
  if (!section) return TXSuccess::Failure();
  m_pSection = section;
  TXReportBlockFmt* block = section->GetBlock();
  if (!block || !block->GetZoneList() || !block->GetColumnHead()) return TXSuccess::Failure();
  TXReportZoneFmt* zone =
      block->GetZoneList()->Find(section->GetHeaderBand(), block->GetColumnHead()->GetHeaderBand());
  return CollectFromZone(zone, recurse);
}

TXSuccess TXItemCollector::WalkZone(TXReportZoneFmt* zone, bool recurse, TXItemCollector& target,
                                    const TXItemCollector& filter) {
  for (int a = 0; a < zone->GetAlternativeCount(); ++a) {
    TXReportZoneAltFmt* alt = zone->GetAlternative(a);
    for (int l = 0; l < alt->GetLineCount(); ++l)
      for (int p = 0; p < alt->GetCellCount(l); ++p) {
        TXSectionCapItemFmt* item = alt->GetCell(p, l);
        if (!item) continue;
        if (filter.Accept(item)) target.Add(item);
        auto* nested = item->m_nKind == TXSectionCapItemFmt::kBlockItem ? dynamic_cast<TXReportBlockFmt*>(item) : nullptr;
        if (!recurse || !nested || nested->GetBlockKind() == TXBlockFmt::kChart) continue;
        // The sub-collector gives the filter; the nested zones are walked into the target.
        std::unique_ptr<TXItemCollector> sub(filter.CreateSub(nested, recurse));
        // A nested block without a zone list stops the whole walk, not just its own branch.
        if (!sub || !nested->GetZoneList()) return TXSuccess::Failure();
        for (int z = 0; z < nested->GetZoneList()->GetCount(); ++z)
          if (!WalkZone(nested->GetZoneList()->GetAt(z), recurse, target, *sub).Succeeded()) return TXSuccess::Failure();
      }
  }
  return TXSuccess::Success();
}

// Two items at the same place count as ordered and are not swapped. The block test comes first, so
// nothing is located without a block.
bool TXCellCollector::CompareItems(int a, int b) {
  TXCellPlace pa, pb;
  const bool located = m_pBlock && m_pBlock->LocateCell(pa, GetAt(a)).Succeeded() &&
                       m_pBlock->LocateCell(pb, GetAt(b)).Succeeded();
  // Cells the block cannot place keep their order.
  if (!located || (pb.blockLine >= pa.blockLine && pb.cellIndex >= pa.cellIndex)) return false;
  Swap(a, b);
  return true;
}

TXSuccess TXCellCollector::SortByPosition() {
  if (!m_pBlock) return TXSuccess::Failure();
  const int n = GetSize();
  // For 10 items the gaps are 5, 2 and 1. CompareItems does the exchange itself, so the inner loop
  // has an empty body, and its first false ends the sift of that item.
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && CompareItems(j, j + gap); j -= gap) {
      }
  return TXSuccess::Success();
}
