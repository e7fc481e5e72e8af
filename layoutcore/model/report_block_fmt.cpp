#include "layoutcore/model/report_block_fmt.h"

#include <map>
#include <set>
#include <vector>

#include "calcweave/variable_dictionary_registry.h"
#include "fndkit/archive.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/failed_read.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXReportBlockFmt, TXBlockFmt)

namespace {
std::vector<TXSectionCapFmt*> ChainBands(TXSectionFmt* head) {
  std::vector<TXSectionFmt*> chain;
  for (TXSectionFmt* s = head; s; s = s->GetNext()) chain.push_back(s);
  std::vector<TXSectionCapFmt*> bands;
  for (TXSectionFmt* s : chain)
    if (s->GetHeaderBand()) bands.push_back(s->GetHeaderBand());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->GetFooterBand()) bands.push_back((*it)->GetFooterBand());
  return bands;
}

// A chain that ends, with sections of this block met once each, each band
// hanging on its own section.
bool ChainIsSound(TXSectionFmt* head, const TXReportBlockFmt* block, std::set<const TXFirst*>& seen) {
  for (TXSectionFmt* s = head; s; s = s->GetNext()) {
    if (s->GetBlock() != block || !seen.insert(s).second) return false;
    for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
      if (band && (band->GetSection() != s || !seen.insert(band).second)) return false;
  }
  return true;
}

// Zones of this block between its own bands; items owned once, by the
// alternative they point back to.
bool ZonesAreSound(const TXReportZoneFmtList& zones, const TXReportBlockFmt* block,
                   const std::set<const TXFirst*>& bands) {
  std::set<const TXFirst*> seen;
  for (int i = 0; i < zones.GetCount(); ++i) {
    TXReportZoneFmt* z = zones.GetAt(i);
    if (z->GetBlock() != block || !bands.count(z->GetRowBand()) || !bands.count(z->GetColumnBand())) return false;
    for (int a = 0; a < z->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = z->GetAlternative(a);
      if (alt->GetZone() != z || !seen.insert(alt).second) return false;
      for (int l = 0; l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p) {
          TXSectionCapItemFmt* item = alt->GetCell(p, l);
          if (item && (item->m_pZoneAlt != alt || !seen.insert(item).second)) return false;
        }
    }
  }
  return true;
}
// Every section, band, zone list, zone, alternative and item of a tree
// (the chains from two heads and a zone list), nested blocks' trees
// included.
void CollectTree(TXSectionFmt* rowHead, TXSectionFmt* columnHead, const TXReportZoneFmtList* zones,
                 std::set<const TXFirst*>& out) {
  for (TXSectionFmt* head : {rowHead, columnHead})
    for (TXSectionFmt* s = head; s && out.insert(s).second; s = s->GetNext())
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (band) out.insert(band);
  if (!zones || !out.insert(zones).second) return;
  for (int i = 0; i < zones->GetCount(); ++i) {
    TXReportZoneFmt* z = zones->GetAt(i);
    out.insert(z);
    for (int a = 0; a < z->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = z->GetAlternative(a);
      out.insert(alt);
      for (int l = 0; l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p) {
          TXSectionCapItemFmt* item = alt->GetCell(p, l);
          if (!item || !out.insert(item).second) continue;
          if (auto* nested = dynamic_cast<TXReportBlockFmt*>(item))
            CollectTree(nested->GetRowHead(), nested->GetColumnHead(), nested->GetZoneList(), out);
        }
    }
  }
}

// True when every part of a tree the archive made since `mark` is in the
// tree: a part met only through a reference (a band's own zone list, a
// neighbour's item) and never placed would belong to no one.
bool NothingLeftOut(TXArchiveIn& ar, size_t mark, const std::set<const TXFirst*>& tree) {
  for (TXFirst* o : ar.GetObjectsCreatedSince(mark)) {
    const bool part = dynamic_cast<TXSectionFmt*>(o) || dynamic_cast<TXSectionCapFmt*>(o) ||
                      dynamic_cast<TXReportZoneFmtList*>(o) || dynamic_cast<TXReportZoneFmt*>(o) ||
                      dynamic_cast<TXReportZoneAltFmt*>(o) || dynamic_cast<TXSectionCapItemFmt*>(o);
    if (part && !tree.count(o)) return false;
  }
  return true;
}
}  // namespace

TXReportBlockFmt::TXReportBlockFmt(int blockKind) { SetBlockKind(blockKind); }

TXReportBlockFmt::~TXReportBlockFmt() {
  // Zones first: the bands then find no zones to remove.
  m_pZones.reset();
  m_pRowHead.reset();
  m_pColumnHead.reset();
}

TXSuccess TXReportBlockFmt::InitChains(TXVariableDictionnary* dictionary) {
  SetDictionary(dictionary);
  if (!m_pZones) m_pZones = std::make_unique<TXReportZoneFmtList>();
  auto row = std::make_unique<TXSectionFmt>();
  auto column = std::make_unique<TXSectionFmt>();
  if (!row->Init(this, 1, m_pZones.get(), 1, 1).Succeeded() || !column->Init(this, 0, m_pZones.get(), 1, 1).Succeeded())
    return TXSuccess();
  m_pRowHead = std::move(row);
  m_pColumnHead = std::move(column);
  for (TXSectionCapFmt* band : ChainBands(m_pRowHead.get()))
    if (!CreateZonesForBand(band).Succeeded()) return TXSuccess();
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::CreateZonesForBand(TXSectionCapFmt* band) {
  if (!band || !m_pZones || !band->GetSection()) return TXSuccess();
  const bool row = band->GetSection()->IsRowAxis();
  for (TXSectionCapFmt* other : ChainBands(row ? m_pColumnHead.get() : m_pRowHead.get())) {
    TXSuccess ok = row ? m_pZones->Create(this, band, other) : m_pZones->Create(this, other, band);
    if (!ok.Succeeded()) return ok;
  }
  return TXSuccess::Success();
}

void TXReportBlockFmt::RemoveBandZones(TXSectionCapFmt* band, int) {
  if (!m_pZones || !band) return;
  for (int i = m_pZones->GetCount() - 1; i >= 0; --i) {
    TXReportZoneFmt* z = m_pZones->GetAt(i);
    if (z->GetRowBand() == band || z->GetColumnBand() == band) m_pZones->RemoveAt(i);
  }
}

int32_t TXReportBlockFmt::GetContentWidth() const { return m_pColumnHead ? m_pColumnHead->GetExtent() : 0; }
int32_t TXReportBlockFmt::GetContentHeight() const { return m_pRowHead ? m_pRowHead->GetExtent() : 0; }

void TXReportBlockFmt::SyncSizeWithAxes() {
  if (GetContentWidth() != m_nWidth) SetWidth(GetContentWidth());
  if (GetContentHeight() != m_nHeight) SetHeight(GetContentHeight());
}

TXSuccess TXReportBlockFmt::SerializeOut(TXArchiveOut& ar) {
  if (!TXBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess();
  ar.WriteObject(m_pRowHead.get());
  ar.WriteObject(m_pColumnHead.get());
  ar.WriteObject(m_pZones.get());
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (!TXBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess();
  // Everything the archive creates from here on is this block's tree.
  const size_t mark = ar.GetObjectMark();
  // The heads and the zone list may have been met before as references.
  TXSectionFmt* rowHead = nullptr;
  TXSectionFmt* columnHead = nullptr;
  TXReportZoneFmtList* zones = nullptr;
  ar.ReadObjectAs(rowHead);
  ar.ReadObjectAs(columnHead);
  ar.ReadObjectAs(zones);
  bool sound = ar.IsValid();
  if (sound) {
    std::set<const TXFirst*> seen;
    sound = ChainIsSound(rowHead, this, seen) && ChainIsSound(columnHead, this, seen) &&
            (!zones || ZonesAreSound(*zones, this, seen));
  }
  if (sound) {
    std::set<const TXFirst*> tree;
    CollectTree(rowHead, columnHead, zones, tree);
    sound = NothingLeftOut(ar, mark, tree);
  }
  if (!sound) {
    // Links may name objects owned elsewhere: drop them rather than delete them.
    if (ar.IsValid()) ar.SetFailed("block: its chains or zones belong elsewhere");
    TXDeleteFormatsReadSince(ar, mark);
    return TXSuccess();
  }
  m_pRowHead.reset(rowHead);
  m_pColumnHead.reset(columnHead);
  m_pZones.reset(zones);
  return TXSuccess::Success();
}

void TXReportBlockFmt::CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>& out) const {
  if (!m_pZones || GetBlockKind() == kChart) return;
  for (int i = 0; i < m_pZones->GetCount(); ++i) {
    TXReportZoneFmt* z = m_pZones->GetAt(i);
    for (int a = 0; a < z->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = z->GetAlternative(a);
      for (int l = 0; l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p)
          if (TXSectionCapItemFmt* item = alt->GetCell(p, l)) out.Add(item);
    }
  }
}

void TXReportBlockFmt::ClearChangeLevel() {
  TXBlockFmt::ClearChangeLevel();
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i)
    if (auto* block = dynamic_cast<TXBlockFmt*>(items.GetAt(i))) block->ClearChangeLevel();
}

TXSuccess TXReportBlockFmt::CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report) {
  TXBlockFmt::CopyFrom(source, report);
  // The new frame is built aside and only then replaces the old one.
  auto zones = std::make_unique<TXReportZoneFmtList>();
  std::unique_ptr<TXSectionFmt> row(source.m_pRowHead ? source.m_pRowHead->MakeCopy(zones.get(), this) : nullptr);
  std::unique_ptr<TXSectionFmt> column(
      source.m_pColumnHead ? source.m_pColumnHead->MakeCopy(zones.get(), this) : nullptr);
  if ((source.m_pRowHead && !row) || (source.m_pColumnHead && !column)) return TXSuccess::Failure();
  // Each band of the source's chains and its copy, at the same place.
  std::map<const TXSectionCapFmt*, TXSectionCapFmt*> bands;
  for (auto [from, to] : {std::pair{source.m_pRowHead.get(), row.get()},
                          std::pair{source.m_pColumnHead.get(), column.get()}})
    for (; from && to; from = from->GetNext(), to = to->GetNext()) {
      bands[from->GetHeaderBand()] = to->GetHeaderBand();
      bands[from->GetFooterBand()] = to->GetFooterBand();
    }
  bands.erase(nullptr);
  if (source.m_pZones)
    for (int i = 0; i < source.m_pZones->GetCount(); ++i) {
      const TXReportZoneFmt* zone = source.m_pZones->GetAt(i);
      auto rowBand = bands.find(zone->GetRowBand());
      auto columnBand = bands.find(zone->GetColumnBand());
      if (rowBand == bands.end() || columnBand == bands.end()) return TXSuccess::Failure();
      TXReportZoneFmt* copy = zone->Clone(this, rowBand->second, columnBand->second);
      if (!copy || !zones->Add(copy).Succeeded()) {
        delete copy;
        return TXSuccess::Failure();
      }
    }
  // Zones first: the old bands then find no zones to remove.
  m_pZones.reset();
  m_pRowHead = std::move(row);
  m_pColumnHead = std::move(column);
  m_pZones = std::move(zones);
  return TXSuccess::Success();
}

TXBlockFmt* TXReportBlockFmt::Clone(TXReportInterface* report) const {
  if (!report) report = GetOwnerReport();
  auto copy = std::make_unique<TXReportBlockFmt>(GetBlockKind());
  if (!copy->Init(report).Succeeded() || !copy->CopyFrom(*this, report).Succeeded()) return nullptr;
  return copy.release();
}

void TXReportBlockFmt::CollectBlocks(std::vector<TXBlockFmt*>& out, bool nested) const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* block = dynamic_cast<TXBlockFmt*>(items.GetAt(i));
    if (!block) continue;
    out.push_back(block);
    if (auto* inner = dynamic_cast<TXReportBlockFmt*>(block); inner && nested) inner->CollectBlocks(out, true);
  }
}

void TXReportBlockFmt::CollectCells(std::vector<TXCellFmt*>& out, bool nested) const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i) {
    if (auto* cell = dynamic_cast<TXCellFmt*>(items.GetAt(i))) out.push_back(cell);
    if (auto* inner = dynamic_cast<TXReportBlockFmt*>(items.GetAt(i)); inner && nested) inner->CollectCells(out, true);
  }
}
